// A roll whose letters are not told is found under the letters the two
// games point to: the spoiler log names the seed and letters that make the
// game, or, for a game no letters make from the files, says so after trying
// every set the games point to.
#include <gtest/gtest.h>

#include "files/files.h"
#include "log/spoiler_log.h"
#include "run/memory_run.h"
#include "sample/generate.h"
#include "seeds/seed.h"

namespace korvane::tools {
namespace {

const std::string game_sha(64, 'a');
const std::string species_sha(64, 'c');

struct Made {
    SaveGame before, after;
};

Made made(std::uint32_t game, std::int64_t clock, const std::vector<std::string>& letters, const Catalogue& species) {
    Made m{make_sample_game(game), {}};
    const auto result = run_in_memory(letters, clock, {to_bytes(m.before), to_bytes(species), std::nullopt});
    EXPECT_TRUE(result.output.has_value()) << result.transcript;
    m.after = *game_from_bytes(result.output.value_or(FileBytes(save_file_size)));
    return m;
}

SpoilerLog traced(const Made& m, const Catalogue& species, RollLabel told) {
    return traced_spoiler_log(m.before, m.after, species, {to_bytes(species), species_sha, false},
                              {"save5.gam", game_sha}, {"save6.gam", std::string(64, 'b')}, std::move(told));
}

// D only prints, so a set without it serves; L shows in the leaders' skills,
// the other letters in what they set.
TEST(LettersFound, WithoutLettersTheSetsTheGamesPointToAreTried) {
    struct Case {
        std::uint32_t game;
        std::int64_t clock;
        std::vector<std::string> letters;
    };
    const Case cases[] = {
        {1, 1766577600, {"d", "z"}},
        {2, 512, {"l"}},
        {2, 512, {"l", "p", "n"}},
        {11, 7, {"l", "h", "n"}},
        {1, 65136, {"z", "a", "h"}},
        {11, 40, {"t", "r"}},
        {1, 300, {"s-", "c+"}},
        {2, 77, {"l", "z", "a"}},
        {11, 512, {"n"}},
        {1, 7, {"p"}},
        {2, 999, {"l", "t", "s-"}},
    };
    const Catalogue species = bundled_catalogue();
    for (const auto& c : cases) {
        std::string letters;
        for (const auto& w : c.letters) letters += w + " ";
        SCOPED_TRACE("game " + std::to_string(c.game) + ", clock " + std::to_string(c.clock) + ", letters " + letters);
        const Made m = made(c.game, c.clock, c.letters, species);
        const RollTrace& t = traced(m, species, {}).trace;
        ASSERT_EQ(t.known, RollKnown::found);
        EXPECT_LE(*t.seed, seed_of_clock(c.clock)) << "the first seed that makes it";
        EXPECT_EQ(t.letters_read_from_games, !t.args.empty());
        const auto again =
            run_in_memory(t.args, clock_for_seed(*t.seed), {to_bytes(m.before), to_bytes(species), std::nullopt});
        EXPECT_EQ(again.output, to_bytes(m.after)) << "the letters found make the game";
    }
}

TEST(LettersFound, AGameNoLettersMakeIsUnknownAfterEverySetIsTried) {
    const Made m = made(3, 33, {"z", "a"}, make_sample_catalogue(3));
    const Catalogue other = bundled_catalogue();
    const SpoilerLog log = traced(m, other, {});
    EXPECT_EQ(log.trace.known, RollKnown::unknown);
    EXPECT_GT(log.trace.letter_sets_tried, 0);
    EXPECT_LE(log.trace.letter_sets_tried, 96);
    EXPECT_NE(spoiler_text(log, false).find("nor " + std::to_string(log.trace.letter_sets_tried) + " letter sets"),
              std::string::npos);
    // Letters told are the only ones tried.
    EXPECT_EQ(traced(m, other, {"l", std::nullopt, std::nullopt}).trace.letter_sets_tried, 0);
}

}  // namespace
}  // namespace korvane::tools
