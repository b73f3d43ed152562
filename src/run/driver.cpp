#include "run/driver.h"

#include <cerrno>
#include <variant>

#include "platform/directory_names.h"
#include "platform/replacing_file.h"
#include "rewrite/colony_pass.h"
#include "rewrite/header_pass.h"
#include "rewrite/leader_pass.h"
#include "rewrite/planet_pass.h"
#include "rewrite/player_pass.h"
#include "rewrite/ship_pass.h"
#include "run/guide.h"
#include "run/startup.h"
#include "run/usage.h"
#include "savegame/header.h"
#include "savegame/layout.h"
#include "savegame/stream.h"
#include "species/species.h"

namespace korvane {

// KORVANE_VERSION is the project's version, set by the build.
const std::string_view banner = " Korvane v " KORVANE_VERSION " has altered your galaxy. \n";

namespace {

// A failed step of the all-or-nothing output (run/stop_texts.h says what
// each means to the player).
Stop output_stop(ReplacingFile::Failure failure) { return FileStop{RunFile::output, std::move(failure)}; }

Outcome stream_header(SectionStream& io, RunState& state, Console& console) {
    s_save_start header;
    if (auto stop = io.read(header)) return stop;
    const HeaderPassed passed = header_pass(header, state, console);
    if (passed.stop) return passed.stop;
    state.level = passed.level;
    return io.write(header);
}

Outcome stream_colonies(SectionStream& io, RunState& state) {
    HeldColonies held, out;
    if (auto stop = io.read(held)) return stop;
    ColoniesPassed passed = colony_pass(held, state, out);
    if (passed.stop) return passed.stop;
    state.homes = std::move(passed.homes);
    if (auto stop = io.write(out)) return stop;
    return io.copy_run<s_colony>(colony_count - held_colony_count, [](const s_colony& record, std::size_t n) {
        return check_tail_colony(record, static_cast<int>(held_colony_count + n));
    });
}

Outcome stream_planets_and_stars(SectionStream& io, RunState& state, Random& random) {
    std::int16_t planet_n = 0, star_n = 0;
    PlanetTable planet;
    StarTable star;
    if (auto stop = io.read(planet_n)) return stop;
    if (auto stop = io.read(planet)) return stop;
    if (auto stop = io.read(star_n)) return stop;
    if (auto stop = io.read(star)) return stop;
    const StagePassed passed = planet_star_stage(planet_n, planet, star_n, star, state, random);
    if (passed.stop) return passed.stop;
    state.names_taken = passed.names_taken;
    if (auto stop = io.write(planet_n)) return stop;
    if (auto stop = io.write(planet)) return stop;
    if (auto stop = io.write(star_n)) return stop;
    return io.write(star);
}

Outcome stream_leaders(SectionStream& io, const RunState& state, Random& random) {
    LeaderTable leader;
    if (auto stop = io.read(leader)) return stop;
    leader_pass(leader, state, random);
    return io.write(leader);
}

Outcome stream_players(SectionStream& io, const RunState& state, Random& random) {
    std::int16_t player_n = 0;
    PlayerTable player;
    if (auto stop = io.read(player_n)) return stop;
    if (auto stop = io.read(player)) return stop;
    return player_pass(player_n, player, state, random, [&io](const auto& piece) { return io.write(piece); });
}

Outcome stream_ships(SectionStream& io, const RunState& state) {
    std::int16_t ship_n = 0;
    if (auto stop = io.read(ship_n)) return stop;
    if (auto stop = check_ship_count(ship_n)) return stop;
    HeldShips ship;
    if (auto stop = io.read(ship)) return stop;
    ship_pass(ship, ship_n, state);
    if (auto stop = io.write(ship_n)) return stop;
    if (auto stop = io.write(ship)) return stop;
    return io.copy_run<s_ship_data>(ship_count - held_ship_count);
}

Outcome stream_trailer(SectionStream& io) { return io.copy_run<s_save_end>(1); }

Outcome stream_game(SectionStream& io, RunState& state, Random& random, Console& console) {
    if (auto stop = stream_header(io, state, console)) return stop;
    if (auto stop = stream_colonies(io, state)) return stop;
    if (auto stop = stream_planets_and_stars(io, state, random)) return stop;
    if (auto stop = stream_leaders(io, state, random)) return stop;
    if (auto stop = stream_players(io, state, random)) return stop;
    if (auto stop = stream_ships(io, state)) return stop;
    return stream_trailer(io);
}

// The save6.gam a complete run replaces, if there is one. It must not be
// save5.gam nor species.new, through any link: the run stops before writing
// anything, naming the two files as it found them.
Outcome find_replaced(Disk& disk, std::string_view target, const std::vector<FileRead>& inputs,
                      std::optional<FileStatus>& replaced) {
    auto status = disk.status_of(target);
    if (!status) {
        if (status.error() == ENOENT) return std::nullopt;
        return output_stop(status.failed_as(Call::status_of));
    }
    replaced = *status;
    for (const FileRead& input : inputs) {
        if (replaced->identity != input.identity) continue;
        std::string text(" ");
        text.append(target).append(" is the same file as ").append(input.name).append(" \n");
        return stop_with(std::move(text));
    }
    return std::nullopt;
}

// A file the run's directory gets: the one entry of that name in any case,
// else, beside a SAVE5.GAM, the name in capitals too, as the game writes its
// own.
std::string spelled_beside(const FoundName& found, const FoundName& game, std::string_view name) {
    const bool capitals_beside = found.kind == FoundName::Kind::none && game.name == in_capitals(input_file);
    return capitals_beside ? in_capitals(name) : found.name;
}

// save6.gam as the directory spells it: the one entry of that name in any
// case keeps its spelling; with none, the game's own style (SAVE6.GAM beside
// SAVE5.GAM, else save6.gam). Several spellings stop the run before anything
// is written: which one the player loads is not for the run to guess.
Outcome spell_output(DirectoryNames& names, const FoundName& game, std::string& target) {
    const FoundName found = names.find(output_file);
    if (found.kind == FoundName::Kind::several) return stop_with(" " + found.several_text() + " \n");
    target = spelled_beside(found, game, output_file);
    return std::nullopt;
}

// The open save5.gam; closed at the latest when the run ends.
class Input {
public:
    Input(Disk& disk, Disk::Handle file) : disk_(disk), file_(file) {}
    ~Input() {
        if (file_) disk_.close(*file_);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    Disk::Handle handle() const { return *file_; }

    // A failed close is an I/O error like any other: the run stops rather
    // than trust what it read.
    Outcome close() {
        const auto closed = disk_.close(*file_);
        file_.reset();
        if (!closed) return FileStop{RunFile::game, closed.failed_as(Call::close)};
        return std::nullopt;
    }

private:
    Disk& disk_;
    std::optional<Disk::Handle> file_;
};

// Every file is closed, and every close has succeeded, before the rename
// makes the new save6.gam visible.
Outcome stream_to_output(Disk& disk, Input& input, std::string_view target, const std::optional<FileStatus>& replaced,
                         RunState& state, Random& random, GuidedConsole& console) {
    ReplacingFile output(disk, target);
    if (auto failure = output.create()) return output_stop(*failure);
    if (replaced && replaced->kind == FileKind::regular)
        if (auto failure = output.keep_permissions(*replaced)) return output_stop(*failure);
    SectionStream io(disk, input.handle(), output.handle());
    if (auto stop = stream_game(io, state, random, console)) return stop;
    if (auto failure = output.finish()) return output_stop(*failure);
    if (auto stop = input.close()) return stop;
    const auto failure = output.commit();
    if (!failure || failure->in_place()) console.written(std::string(target));
    if (failure) return output_stop(*failure);
    return std::nullopt;
}

// Opening, streaming and closing; the output reaches save6.gam only whole.
// `target` becomes the name the output has; `catalogue` is the file the
// catalogue was read from.
Outcome rewrite_game(DirectoryNames& names, std::optional<std::string_view> output, const FileRead& catalogue,
                     std::string& target, RunState& state, Random& random, GuidedConsole& console) {
    Disk& disk = names.disk();
    const FoundName game = names.find(input_file);
    auto opened = open_found(disk, game);
    if (auto* failure = std::get_if<FailedCall>(&opened)) return FileStop{RunFile::game, std::move(*failure)};
    const OpenInput& file = std::get<OpenInput>(opened);
    Input input(disk, file.file);
    // A saved game shorter than its layout is refused before anything of it is shown.
    if (file.status.size < save_file_size) return FileStop{RunFile::game, std::nullopt};
    target = output.value_or("");
    if (!output)
        if (auto stop = spell_output(names, game, target)) return stop;
    std::optional<FileStatus> replaced;
    if (auto stop = find_replaced(disk, target, {{game.name, file.status.identity}, catalogue}, replaced)) return stop;
    return stream_to_output(disk, input, target, replaced, state, random, console);
}

}  // namespace

RunNames run_names(DirectoryNames& names) {
    const FoundName species = names.find(species_file), game = names.find(input_file), output = names.find(output_file);
    RunNames spelled{spelled_beside(species, game, species_file), game.name, spelled_beside(output, game, output_file),
                     std::nullopt};
    for (const FoundName* found : {&species, &game, &output})
        if (found->kind == FoundName::Kind::several && !spelled.several) spelled.several = found->several_text();
    return spelled;
}

int run(std::vector<std::string> args, Environment& env, std::optional<std::string_view> output) {
    // Asked for help or the version: nothing else is done, no file opened.
    // The text is all this run makes, so losing it is a failure.
    if (const auto text = usage_or_version(args)) {
        env.console.print(*text);
        if (const auto lost = env.console.deliver()) {
            env.console.report("fwrite", *lost);
            return exit_stopped;
        }
        return exit_complete;
    }
    const std::int64_t clock = env.clock();
    Random random(seed_from_time(clock));
    RunState state;
    DirectoryNames names(env.disk);
    GuidedConsole console(env.console);
    console.roll(seed_of_clock(clock), args);
    std::string target;
    FileRead catalogue;
    Outcome stop = build_run_state(state, random, std::move(args), names, &catalogue);
    if (!stop) {
        if (state.settings.print_settings) console.print(settings_summary(state));
        stop = rewrite_game(names, output, catalogue, target, state, random, console);
    }
    if (stop) {
        const auto trouble = trouble_of(*stop, names);
        if (trouble && env.trouble) *env.trouble = trouble->trouble;
        console.stopped(trouble ? advice_for(trouble->trouble, Reader::terminal, trouble->name) : std::string());
        show(console, *stop, target);
        return exit_stopped;
    }
    msg(console, banner);
    return exit_complete;
}

}  // namespace korvane
