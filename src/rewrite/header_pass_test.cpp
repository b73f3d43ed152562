/*
 * Checks the header pass by running it on a made-up header and comparing three results: the text
 * shown on a recording console, the level kept in the run state, and the bytes of the header
 * afterwards. Most tests start from start_header and quiet_state, which together give a run
 * without warnings, stops or edits, and then change the fields they are about. The expected
 * transcripts follow the order of the pass: description, game type warning, seed check, colony
 * count check, difficulty warning, edits. A stop is returned rather than printed, so its text is
 * read from the outcome and not from the transcript.
 */
#include "rewrite/header_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "savegame/record.h"
#include "savegame/text.h"
#include "support/record_bytes.h"

namespace korvane {
namespace {

// The header pass as the run driver runs it: the level it hands on is kept
// in the run state, for the checks (and the player pass) to read.
Outcome pass_header(s_save_start& header, RunState& state, Console& console) {
    // After a stop the pass hands back level 0, which was not read from the header. It is
    // therefore kept out of the state, and state.level stays as it was.
    const HeaderPassed passed = header_pass(header, state, console);
    if (!passed.stop) state.level = passed.level;
    return passed.stop;
}

// Put into the transcript at each wait, so that one comparison proves both the text and the place
// where the user is made to wait.
constexpr std::string_view wait_mark = "<wait>";

// Records everything the pass shows, in order; each wait leaves a marker.
class TranscriptConsole : public Console {
public:
    std::string transcript;
    int waits = 0;

    void print(std::string_view text) override { transcript += text; }
    // Reports are recorded in a form of their own, so an unexpected one makes the transcript
    // comparison fail instead of passing unseen.
    void report(std::string_view prefix, std::string_view error) override {
        transcript += "<report ";
        transcript += prefix;
        transcript += ": ";
        transcript += error;
        transcript += ">";
    }
    // Returns at once, so the tests need no key press. The count is kept apart from the marker for
    // checks on the number of waits alone.
    void wait() override {
        transcript += wait_mark;
        ++waits;
    }
};

// A single-player header saved at its start, at the hard level, with eight
// colonies; every other byte carries a varied value so that any stray write
// shows up when images are compared.
s_save_start start_header() {
    s_save_start header;
    auto image = image_of(header);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::byte>((i * 37 + 11) & 0xFF);
    // The fields the pass reads are set after the fill, which would otherwise overwrite them.
    // Equal seeds, eight colonies, game type 0 and level 3 are what lets the pass run through
    // without a word beyond the description.
    set_text(header.description, "Orion Run");
    header.game_type = 0;
    header.start_of_game_seed = 123456u;
    header.random_seed = 123456u;
    header.current_colony_count = 8;
    header.game_difficulty = 3;
    header.xenons_exist_flag = 1;
    return header;
}

RunState quiet_state() {
    RunState state;
    state.settings.reduce_players = false;
    state.settings.remove_xenon_raids = false;
    // Every entry is 1, so an application taken out by the pass would show as a changed entry when
    // the table is compared with its copy.
    state.tech.fill(1);
    return state;
}

using test_support::first_difference;

const std::string description_line = " description = Orion Run\n";
// The pass prints this in several pieces, and only the joined text is compared. The last blank
// before the wait mark is the single space given to msg, which shows it and then waits.
const std::string single_player_warning =
    std::string(" Well, you can try, but this utility is meant \n  for single player games.\n") +
    " I suggest you use the l parameter and do not turn on p. \n  " + std::string(wait_mark);
const std::string difficulty_warning =
    std::string(" Korvane is built to work on games at \n the hard or impossible levels. \n ") +
    " Odd things could happen.  \n" + std::string(wait_mark);

TEST(HeaderPass, GameSavedAtItsStartAtHardLevelsShowsOnlyTheDescriptionAndIsWrittenAsRead) {
    // Covers both levels named in the difficulty warning: 3 is the lowest that draws no warning,
    // and 4 lies above it.
    for (const std::int8_t difficulty : {3, 4}) {
        SCOPED_TRACE(difficulty);
        s_save_start header = start_header();
        header.game_difficulty = difficulty;
        const s_save_start as_read = header;
        RunState state = quiet_state();
        const auto tech_as_built = state.tech;
        TranscriptConsole console;

        EXPECT_FALSE(pass_header(header, state, console).has_value());

        EXPECT_EQ(console.transcript, description_line);
        EXPECT_EQ(state.level, difficulty);
        EXPECT_EQ(state.tech, tech_as_built);
        EXPECT_EQ(first_difference(header, as_read), -1);
    }
}

TEST(HeaderPass, DescriptionEndsAtItsZeroOrAtTheEndOfItsField) {
    struct Case {
        std::string_view stored;
        std::string_view shown;
    };
    const std::string full(35, 'Q');
    // The 35 letters fill the description field completely, which is the case where reading up to
    // a zero would run into the next field.
    const Case cases[] = {
        {"Short", "Short"}, {"", ""}, {full, full},  // no terminating zero: the next field's bytes are not shown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored));
        s_save_start header = start_header();
        header.description.fill('#');  // bytes after the zero must not be shown
        set_text(header.description, c.stored);
        header.game_type = 0x4141;  // "AA" right after the field, should the text run on
        RunState state = quiet_state();
        TranscriptConsole console;

        pass_header(header, state, console);

        // Compares just the first line. The game type set above is not 0, so the single player
        // warning follows the description in the transcript.
        EXPECT_EQ(console.transcript.substr(0, console.transcript.find('\n') + 1),
                  " description = " + std::string(c.shown) + "\n");
    }
}

TEST(HeaderPass, MultiPlayerGameIsWarnedAboutWithOneWaitAndGoesOn) {
    // Any type but 0 draws the warning, negative values included. It does not end the run, so no
    // stop is expected here.
    for (const std::int16_t game_type : {1, 2, -1}) {
        SCOPED_TRACE(game_type);
        s_save_start header = start_header();
        header.game_type = game_type;
        RunState state = quiet_state();
        TranscriptConsole console;

        EXPECT_FALSE(pass_header(header, state, console).has_value());

        EXPECT_EQ(console.transcript, description_line + single_player_warning);
        EXPECT_EQ(console.waits, 1);
    }
}

TEST(HeaderPass, SeedsThatDifferStopTheRunWithBothValuesInFull) {
    struct Case {
        std::uint32_t random_seed;
        std::uint32_t start_of_game_seed;
        std::string_view shown;  // empty: the seeds match and the run goes on
    };
    // The pairs try the full 32 bits. 70000 - 65536 = 4464, so these two share their lower half
    // and must still stop the run. Values from 2147483648 up would be shown as negative if they
    // were formatted as signed numbers.
    const Case cases[] = {
        {70000u, 70000u, ""},
        {4294967295u, 4294967295u, ""},
        {70000u, 70001u, " random seed = 70000 \n start of game_seed = 70001 \n"},
        // Equal in their lower 16 bits: a 16-bit comparison would let them pass.
        {70000u, 4464u, " random seed = 70000 \n start of game_seed = 4464 \n"},
        {0x12345678u, 0x00005678u, " random seed = 305419896 \n start of game_seed = 22136 \n"},
        {4294967295u, 0u, " random seed = 4294967295 \n start of game_seed = 0 \n"},
        {2147483648u, 7u, " random seed = 2147483648 \n start of game_seed = 7 \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.random_seed);
        s_save_start header = start_header();
        header.random_seed = c.random_seed;
        header.start_of_game_seed = c.start_of_game_seed;
        RunState state = quiet_state();
        TranscriptConsole console;

        const Outcome outcome = pass_header(header, state, console);

        if (c.shown.empty()) {
            EXPECT_FALSE(outcome.has_value());
            continue;
        }
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(std::get<CheckStop>(*outcome).printed,
                  std::string(c.shown) + " At the start of a game these should match \n");
        EXPECT_TRUE(std::holds_alternative<CheckStop>(*outcome));  // the run ends it with the fatal text
        EXPECT_EQ(console.transcript, description_line);           // the stop's texts are the driver's to show
    }
}

TEST(HeaderPass, MultiPlayerGameWithDifferentSeedsWarnsWaitsThenStops) {
    s_save_start header = start_header();
    header.game_type = 1;
    // Differs from the starting seed 123456, so the run stops at the seed check. The single player
    // warning comes before that check and is therefore still shown, with its wait.
    header.random_seed = 5u;
    header.game_difficulty = 0;  // its warning never comes: the run has stopped
    RunState state = quiet_state();
    TranscriptConsole console;

    const Outcome outcome = pass_header(header, state, console);

    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(std::get<CheckStop>(*outcome).printed,
              " random seed = 5 \n start of game_seed = 123456 \n At the start of a game these should match \n");
    EXPECT_EQ(console.transcript, description_line + single_player_warning);
}

TEST(HeaderPass, MoreThanEightColoniesStopTheRun) {
    struct Case {
        std::int16_t count;
        bool stops;
    };
    // The limit has an upper side only: 8 is the last count let through and 9 the first that
    // stops. The count is signed, so -1 and -32768 are below the limit and pass.
    const Case cases[] = {{8, false}, {0, false}, {-1, false}, {-32768, false}, {9, true}, {250, true}, {32767, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        s_save_start header = start_header();
        header.current_colony_count = c.count;
        RunState state = quiet_state();
        TranscriptConsole console;

        const Outcome outcome = pass_header(header, state, console);

        ASSERT_EQ(outcome.has_value(), c.stops);
        if (!c.stops) continue;
        EXPECT_EQ(std::get<CheckStop>(*outcome).printed,
                  " n_colonies = " + std::to_string(c.count) +
                      " \n At the start of a game there should be no more than 8!!!\n");
        EXPECT_TRUE(std::holds_alternative<CheckStop>(*outcome));  // the run ends it with the fatal text
        EXPECT_EQ(console.transcript, description_line);
    }
}

// Both checks would fail on this header. The seeds are tested first and their stop returns at
// once, so the text must open with the seed line and say nothing of the colony count.
TEST(HeaderPass, SeedStopComesBeforeTheColonyCountStop) {
    s_save_start header = start_header();
    header.random_seed = 1u;
    header.current_colony_count = 20;
    RunState state = quiet_state();
    TranscriptConsole console;

    const Outcome outcome = pass_header(header, state, console);

    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(std::get<CheckStop>(*outcome).printed.find(" random seed = 1 \n"), 0u);
    EXPECT_EQ(std::get<CheckStop>(*outcome).printed.find("n_colonies"), std::string::npos);
}

TEST(HeaderPass, DifficultyBelowHardIsWarnedAboutWithOneWaitAndBecomesTheLevel) {
    struct Case {
        std::int8_t difficulty;
        bool warns;
    };
    // The warning is for levels below 3, which takes in negative ones. It changes nothing else:
    // the level is handed on as read, even -128 or 127, and is not brought into a range.
    const Case cases[] = {{0, true},  {1, true},  {2, true},  {-1, true},  {-128, true},
                          {3, false}, {4, false}, {5, false}, {127, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.difficulty));
        s_save_start header = start_header();
        header.game_difficulty = c.difficulty;
        RunState state = quiet_state();
        // No case uses 42, so finding the case's own value afterwards proves that the level was
        // handed on and not merely left over.
        state.level = 42;
        TranscriptConsole console;

        EXPECT_FALSE(pass_header(header, state, console).has_value());

        EXPECT_EQ(state.level, c.difficulty);
        EXPECT_EQ(console.transcript, description_line + (c.warns ? difficulty_warning : std::string()));
        EXPECT_EQ(console.waits, c.warns ? 1 : 0);
    }
}

TEST(HeaderPass, BothWarningsComeInOrderEachWithItsOwnWait) {
    s_save_start header = start_header();
    header.game_type = 3;
    header.game_difficulty = 1;
    RunState state = quiet_state();
    TranscriptConsole console;

    // Neither warning ends the run, and the seed and count checks between them pass on this
    // header, so both texts appear, the game type first.
    EXPECT_FALSE(pass_header(header, state, console).has_value());

    EXPECT_EQ(console.transcript, description_line + single_player_warning + difficulty_warning);
    EXPECT_EQ(console.waits, 2);
}

TEST(HeaderPass, PlayAndRaidSettingsEditOnlyTheirFields) {
    struct Case {
        bool reduce_players;
        bool remove_xenon_raids;
        std::int8_t players_in_play;
        std::int16_t count_as_read;
        std::int16_t count_written;
        std::int8_t xenons_written;
    };
    // With play reduction on, the count becomes the number of players in play whatever was read: 8
    // and -4 both give 5. With it off, a count of 3 stays 3 although five players are set. The
    // raid setting clears the flag and leaves the count alone.
    const Case cases[] = {
        {false, false, 5, 8, 8, 1}, {false, false, 5, 3, 3, 1}, {true, false, 5, 8, 5, 1}, {true, false, 5, -4, 5, 1},
        {true, false, 2, 7, 2, 1},  {true, false, 8, 8, 8, 1},  {false, true, 5, 8, 8, 0}, {true, true, 3, 6, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "play " << c.reduce_players << " raid " << c.remove_xenon_raids
                                          << " players " << int{c.players_in_play} << " count " << c.count_as_read);
        s_save_start header = start_header();
        header.current_colony_count = c.count_as_read;
        RunState state = quiet_state();
        state.settings.reduce_players = c.reduce_players;
        state.settings.remove_xenon_raids = c.remove_xenon_raids;
        state.players_in_play = c.players_in_play;
        state.tech[51] = 0;  // removed by the lock table: stays removed
        const auto tech_as_built = state.tech;
        TranscriptConsole console;

        EXPECT_FALSE(pass_header(header, state, console).has_value());

        // start_header gives the same bytes each time, so a second one with just the two expected
        // fields changed shows up any other byte the pass touched.
        s_save_start expected = start_header();
        expected.current_colony_count = c.count_written;
        expected.xenons_exist_flag = c.xenons_written;
        EXPECT_EQ(first_difference(header, expected), -1);

        EXPECT_EQ(state.tech, tech_as_built);  // start-up takes the raids' application out
        EXPECT_EQ(console.transcript, description_line);
    }
}

TEST(HeaderPass, EveryWarningPathLeavesTheRestOfTheHeaderAsRead) {
    // Warnings and the level only read the header; with play and raids off the
    // record goes out unchanged even when every warning is drawn.
    s_save_start header = start_header();
    // These values draw both warnings but no stop: the seeds still match and a count of -2 is
    // below the limit. The pass therefore reaches its last step, where the two settings are off.
    header.game_type = 7;
    header.game_difficulty = -3;
    header.current_colony_count = -2;
    const s_save_start as_read = header;
    RunState state = quiet_state();
    TranscriptConsole console;

    EXPECT_FALSE(pass_header(header, state, console).has_value());

    EXPECT_EQ(first_difference(header, as_read), -1);
}

}  // namespace
}  // namespace korvane
