/*
 * Checks the step from clock to seed and back, and the shell commands that repeat a roll.
 */
#include "seeds/seed.h"

#include <gtest/gtest.h>

#include <set>

#include "seeds/repeat.h"

namespace korvane::tools {
namespace {

TEST(Roll, SeedOfClockTakesTheSignedLowHalfModuloAThousand) {
    struct Case {
        std::int64_t clock;
        int seed;
    };
    // 0x17FFF loses its high bits and leaves 32767, so 767; 0x8000 reads as -32768, and the
    // remainder keeps the sign, so -768.
    const Case cases[] = {{999, 999},     {1000, 0}, {0xFFFF, -1},      {0x8000, -768},
                          {0x17FFF, 767}, {-1, -1},  {1766577600, -816}};
    for (const auto& c : cases) EXPECT_EQ(seed_of_clock(c.clock), c.seed) << c.clock;
}

TEST(Roll, EverySeedHasAClockThatGivesIt) {
    // A set drops duplicates, so a size of 1999 at the end proves that no two seeds share a clock.
    std::set<std::int64_t> clocks;
    for (int seed = lowest_seed; seed <= highest_seed; ++seed) {
        const auto clock = clock_for_seed(seed);
        EXPECT_EQ(seed_of_clock(clock), seed);
        EXPECT_GE(clock, 0);
        clocks.insert(clock);
    }
    EXPECT_EQ(clocks.size(), 1999u);
    EXPECT_FALSE(is_seed(1000));
    EXPECT_FALSE(is_seed(-1000));
}

TEST(Roll, RepeatCommandQuotesWhatTheShellWouldChange) {
    struct Case {
        std::vector<std::string> letters;
        std::string command;
    };
    // A word that begins with a dash brings "--" before the letters. A single quote inside a word
    // closes the quoting, stands escaped and opens it again; an empty word must be written '' or
    // the shell would drop it.
    const Case cases[] = {
        {{}, "korvane-tools roll --seed 7"},
        {{"d", "z"}, "korvane-tools roll --seed 7 d z"},
        {{"scm+"}, "korvane-tools roll --seed 7 scm+"},
        {{"d", "-s"}, "korvane-tools roll --seed 7 -- d -s"},
        {{"a b", ""}, "korvane-tools roll --seed 7 'a b' ''"},
        {{"it's"}, "korvane-tools roll --seed 7 'it'\\''s'"},
        {{"$HOME;*"}, "korvane-tools roll --seed 7 '$HOME;*'"},
    };
    for (const auto& c : cases) EXPECT_EQ(repeat_command(c.letters, 7), c.command);
}

// korvane takes no options: a word with a dash needs no "--" before it.
TEST(Roll, KorvaneCommandQuotesEachWordAndNeedsNoSeparator) {
    EXPECT_EQ(korvane_command({}), "korvane");
    EXPECT_EQ(korvane_command({"dz", "-s", "q'", ""}), "korvane dz -s 'q'\\''' ''");
}

}  // namespace
}  // namespace korvane::tools
