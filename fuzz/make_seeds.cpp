// Writes the fuzz target's seed corpus into a directory: inputs that run the
// generated sample games under every shape, the command-line letters, old
// and stale output files, failing calls of the file seam, and a first edit of
// each kind of field the passes read.
//
//   korvane_fuzz_seeds DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fields.h"
#include "fuzz_input.h"

namespace korvane::fuzz {
namespace {

constexpr std::uint8_t value_of(std::int32_t v) {
    for (std::size_t i = 0; i < std::size(interesting_values); ++i)
        if (interesting_values[i] == v) return static_cast<std::uint8_t>(i);
    throw "not an interesting value";
}

constexpr std::uint8_t field(std::string_view name) {
    return static_cast<std::uint8_t>(field_number(game_fields, name));
}

constexpr std::uint8_t species_field(std::string_view name) {
    return static_cast<std::uint8_t>(field_number(species_fields, name));
}

std::uint8_t choices(unsigned seed, unsigned shape, std::uint8_t extra = 0) {
    return static_cast<std::uint8_t>((seed & 3) | ((shape & 3) << sample_shape_shift) | extra);
}

struct Corpus {
    std::filesystem::path dir;
    int written = 0;

    void add(const InputWriter& input) {
        const auto path = dir / ("seed-" + std::to_string(++written));
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(input.bytes().data()),
                  static_cast<std::streamsize>(input.bytes().size()));
    }

    // The default sample game with the given letters and one edit made by `edit`.
    template <class Edit>
    void edited(const std::string& letters, Edit edit, std::uint16_t clock = 77) {
        InputWriter in(choices(0, 0, old_output), clock);
        in.command_line(letters);
        edit(in);
        add(in);
    }
};

void write_corpus(Corpus& c) {
    // Every sample game and shape, untouched.
    for (unsigned seed = 0; seed < 4; ++seed)
        for (unsigned shape = 0; shape < 4; ++shape) {
            InputWriter in(choices(seed, shape), static_cast<std::uint16_t>(1000 * seed + shape));
            in.command_line("");
            c.add(in);
        }

    // The command-line letters.
    for (const char* letters : {"d", "l", "l p", "lp", "d z a h o", "-scm", "s+ c- m", "n r t", "pp", "p p", "ln",
                                "d l z a h o n r t p s c m", "DZAHO+"}) {
        InputWriter in(choices(1, 0), 4242);
        in.command_line(letters);
        c.add(in);
    }

    // Old and stale output files.
    for (const int extra : {int{old_output}, int{stale_temporary}, old_output | stale_temporary}) {
        InputWriter in(choices(2, 0, static_cast<std::uint8_t>(extra)), 9);
        in.command_line("d");
        c.add(in);
    }

    // A failing call early, in each section and at the very end.
    for (const std::uint16_t call : {1, 2, 3, 22, 23, 24, 25, 30, 40, 200, 290, 300, 600, 1000, 1200, 1300}) {
        InputWriter in(choices(0, 0, static_cast<std::uint8_t>(failing_call | old_output)), 5);
        in.failing(call, static_cast<std::uint8_t>(call % std::size(fault_errors)));
        in.command_line("");
        c.add(in);
    }

    // Counts at and past their limits.
    for (const auto& [count, values] : std::vector<std::pair<std::string_view, std::vector<std::int32_t>>>{
             {"planet_n", {-1, 0, 360, 361}},
             {"star_n", {-1, 0, 72, 73}},
             {"player_n", {-1, 0, 8, 9}},
             {"ship_n", {-1, 0, 88, 89}},
             {"s_save_start.current_colony_count", {-1, 0, 8, 9}},
         })
        for (const auto v : values)
            c.edited("", [&, name = count](InputWriter& in) { in.set_field(field(name), 0, 0, value_of(v)); });

    // Owners and indexes at the edges of a player slot.
    for (const std::string_view name :
         {"s_colony.owner", "s_colony.planet", "s_planet_data.colony_index", "s_planet_data.star_index",
          "s_star_data.owner", "s_star_data.colonize_player", "s_leader_data.player_index", "s_ship_data.owner",
          "s_ship_data.location", "s_player.home_planet_id", "s_star_data.planet_index"})
        for (const auto v : {-128, -1, 0, 7, 8, 127})
            c.edited("", [&](InputWriter& in) {
                in.set_field(field(name), static_cast<std::uint16_t>(v & 7), 0, value_of(v));
            });

    // A colony after the first ten, seeds that differ, another level.
    c.edited("", [](InputWriter& in) { in.set_field(field("s_colony.owner"), 12, 0, value_of(3)); });
    c.edited("", [](InputWriter& in) { in.set_field(field("s_save_start.random_seed"), 0, 0, value_of(1)); });
    c.edited("d", [](InputWriter& in) { in.set_field(field("s_save_start.game_difficulty"), 0, 0, value_of(2)); });
    c.edited("d", [](InputWriter& in) { in.set_field(field("s_save_start.game_type"), 0, 0, value_of(1)); });

    // Names that fill their field with no zero.
    for (const std::string_view name : {"s_save_start.description", "s_star_data.name", "s_leader_data.name",
                                        "s_player.name", "s_player.race_name", "s_ship_data.d.name"})
        c.edited("d", [&](InputWriter& in) { in.fill_field(field(name), 1, 'W'); });
    c.edited("", [](InputWriter& in) {
        in.set_species(species_field("s_species.name"), 3, 0, value_of(127));
        in.set_species(species_field("s_species.profile"), 5, 0, value_of(-128));
        in.fill_field(field("s_player.name"), 2, 'Q');
    });

    // Skill bits and technology applications of leaders.
    for (const std::uint8_t bit : {0, 1, 30, 31})
        c.edited("", [&](InputWriter& in) { in.flip_bit(field("s_leader_data.general_skills"), bit, 0, bit); });
    c.edited("t", [](InputWriter& in) { in.set_field(field("s_leader_data.tech_application"), 4, 2, value_of(255)); });

    // Files one byte short, long, and cut anywhere.
    for (std::uint8_t file = 0; file < 3; ++file)
        for (std::uint8_t how = 0; how < 4; ++how)
            c.edited("", [&](InputWriter& in) { in.resize(file, how, static_cast<std::uint16_t>(1000 * how)); });
}

}  // namespace
}  // namespace korvane::fuzz

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    korvane::fuzz::Corpus corpus{argv[1]};
    std::filesystem::create_directories(corpus.dir);
    korvane::fuzz::write_corpus(corpus);
    std::printf("%d seed inputs written to %s\n", corpus.written, argv[1]);
    return 0;
}
