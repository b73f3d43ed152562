// A person at a terminal is told what each wait is for and, after a stop,
// what to do; a console that is not attended gets the run's texts alone.
#include "run/guide.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "support/run_fixture.h"

namespace korvane {
namespace {

using test_support::RunFixture;

// Printed text and the wait marker are joined here, so a match at the end of the transcript also
// shows that the hint stands directly before its wait.
const std::string go_on = "(press Enter to go on, Ctrl-C to stop; nothing has been written) [wait]";
const std::string nothing_written = "(press Enter to close; nothing has been written) [wait]";
// The line break is part of the stop text of a failed check. The file stops have none of their
// own, as FileStops in run_test.cpp shows, yet here they too must end in exactly one break before
// the advice or the hint.
const std::string check_stop = " Fatal error. Cannot proceed \n";
// The fixture's clock, 123, is seed 123.
const std::string written =
    "(save6.gam is written: seed 123; korvane-tools roll --seed 123 makes it again; press Enter to close) [wait]";

// Both settings are accepted with a warning, so the run pauses twice and still writes its game.
// That makes this the arrangement that reaches the go_on wait.
void two_warnings(MemoryDisk& d) {
    auto game = make_sample_game(1);
    game.header.game_type = 1;
    game.header.game_difficulty = 0;
    d.files["save5.gam"] = to_bytes(game);
}

// A sample game changed as a later turn would have it.
std::function<void(MemoryDisk&)> played(std::function<void(SaveGame&)> change) {
    // The lambda is called after played has returned, so it must hold change by value. It builds a
    // new game at each call, which lets the attended and the plain disk be arranged separately
    // with equal bytes.
    return [change](MemoryDisk& d) {
        auto game = make_sample_game(1);
        change(game);
        d.files["save5.gam"] = to_bytes(game);
    };
}

// The strings at namespace scope are built in the order they stand in, so this one has to stay
// below nothing_written, which it copies from.
const std::string first_turn_advice =
    "[advice This save was not made on the first turn of a game: start a new game, save it on its first turn, and "
    "use that save.]" +
    nothing_written;

// Where the run stands at each wait, and the advice after each stop that has
// some: the end of the transcript on an attended console.
TEST(Guide, EachWaitSaysWhatItIsForAndEachStopWhatToDo) {
    struct Case {
        const char* what;
        std::function<void(MemoryDisk&)> arrange;
        std::string shown_end;
    };
    // The numeric rows go just past the limit named in their text: 9 colonies against 8, 89 ships
    // against 88, seeds one apart. A row lists only the end of the transcript, so text shown
    // earlier, such as the game's description, need not be repeated. All four late-save rows end
    // in the same advice, whichever check stopped the run.
    const Case cases[] = {
        {"a complete run", [](MemoryDisk&) {}, std::string(banner) + written},
        {"two warnings, each on the blanks of its own line", two_warnings,
         " parameter and do not turn on p. \n  " + go_on + " Korvane is built to work on games at \n" +
             " the hard or impossible levels. \n  Odd things could happen.  \n" + go_on + std::string(banner) +
             written},
        {"the game's own capitals",
         [](MemoryDisk& d) {
             // The small-letter name has to go, because it is preferred when both are present.
             // With only SAVE5.GAM left the output is in capitals too, and the hint must name the
             // file as it was really written.
             d.files["SAVE5.GAM"] = d.files.at("save5.gam");
             d.files.erase("save5.gam");
         },
         std::string(banner) +
             "(SAVE6.GAM is written: seed 123; korvane-tools roll --seed 123 makes it again; press Enter to close) "
             "[wait]"},
        {"no catalogue", [](MemoryDisk& d) { d.files.erase("species.new"); },
         "Cannot open species file.\n Fatal error. Cannot proceed \n[advice No species.new here: korvane-tools "
         "catalogue writes the bundled catalogue into this directory.]" +
             nothing_written},
        {"a short catalogue", [](MemoryDisk& d) { d.files.at("species.new").resize(1000); },
         "Species file is too short.\n Fatal error. Cannot proceed \n[advice species.new is not a whole catalogue: "
         "korvane-tools catalogue --force replaces it with the bundled one.]" +
             nothing_written},
        {"no saved game", [](MemoryDisk& d) { d.files.erase("save5.gam"); },
         "Cannot open input file.\n Fatal error. Cannot proceed \n[advice No save5.gam here (looked for save5.gam, "
         "SAVE5.GAM and Save5.gam, in any case): copy the game's first-turn save into this directory under one of "
         "those names.]" +
             nothing_written},
        {"a short saved game: the page advises, the terminal has nothing to add",
         [](MemoryDisk& d) { d.files.at("save5.gam").resize(5000); },
         "Input file is too short.\n Fatal error. Cannot proceed \n" + nothing_written},
        {"two spellings of the saved game: the report says it all",
         [](MemoryDisk& d) {
             // Neither of these spellings is the preferred small-letter one, so erasing that one
             // leaves the run without a choice. Its report on standard error already names both
             // files, hence no advice in the expected end.
             d.files["SAVE5.GAM"] = d.files.at("save5.gam");
             d.files["Save5.gam"] = d.files.at("save5.gam");
             d.files.erase("save5.gam");
         },
         "Cannot open input file.\n Fatal error. Cannot proceed \n" + nothing_written},
        {"a game saved after its first turn: the seeds differ",
         played([](SaveGame& game) { game.header.random_seed = game.header.start_of_game_seed + 1; }),
         " At the start of a game these should match \n" + check_stop + first_turn_advice},
        {"a game saved after its first turn: more colonies than players",
         played([](SaveGame& game) { game.header.current_colony_count = 9; }),
         " be no more than 8!!!\n" + check_stop + first_turn_advice},
        {"a game saved after its first turn: a colony past the home colonies",
         played([](SaveGame& game) { game.colony[12].owner = 3; }),
         " be no more than 8\n!!!" + check_stop + first_turn_advice},
        {"a game saved after its first turn: more ships than a start has",
         played([](SaveGame& game) { game.ship_n = 89; }),
         " be no more than 88!!! \n" + check_stop + first_turn_advice},
    };
    for (const auto& c : cases) {
        // The two fixtures get the same arrangement and differ only in whether a person is at the
        // console. Whatever differs between the runs therefore comes from the guide.
        RunFixture attended, plain;
        attended.console.person = true;
        c.arrange(attended.disk);
        c.arrange(plain.disk);
        attended.run();
        plain.run();
        EXPECT_TRUE(attended.console.transcript.ends_with(c.shown_end))
            << c.what << "\nshown: " << attended.console.transcript << "\nexpected the end: " << c.shown_end;
        // The guide may add text at a wait but no wait of its own, and it must not change which
        // files exist or what they hold.
        EXPECT_EQ(attended.console.waits, plain.console.waits) << c.what;
        EXPECT_EQ(attended.disk.files, plain.disk.files) << c.what;
        // Unattended, not a byte more than the run's own texts.
        EXPECT_EQ(plain.console.transcript.find("(press"), std::string::npos) << c.what;
        // The two markers are looked for separately because a stop may have a hint and no advice,
        // as the short saved game does.
        EXPECT_EQ(plain.console.transcript.find("[advice"), std::string::npos) << c.what;
    }
}

// The last wait names the roll with the letters as given, in the command
// that makes the same game again; a negative clock gives a negative seed.
TEST(Guide, TheLastWaitNamesTheSeedAndTheCommandThatMakesTheGameAgain) {
    struct Case {
        std::int64_t clock;
        std::vector<std::string> letters;
        std::string roll;
    };
    // Clock 4242 gives seed 242. A positive clock can give a negative seed as well: the last row
    // agrees with taking the low sixteen bits of 1766577600 as a signed number, -10816, and then
    // the remainder by 1000, -816. The letters cover the three forms of repeat_command: plain
    // words, "--" before the words when one starts with a dash, and quotes around a word with a
    // blank in it.
    const Case cases[] = {
        {4242, {"d", "z"}, "seed 242; korvane-tools roll --seed 242 d z makes it again"},
        {-5, {"z", "-s"}, "seed -5; korvane-tools roll --seed -5 -- z -s makes it again"},
        {1766577600, {"z a"}, "seed -816; korvane-tools roll --seed -816 'z a' makes it again"},
    };
    for (const auto& c : cases) {
        RunFixture attended, plain;
        attended.console.person = true;
        // Both runs need the same clock, since the seed comes from it and the files are compared
        // below.
        attended.clock = plain.clock = c.clock;
        ASSERT_EQ(attended.run(c.letters), exit_complete);
        ASSERT_EQ(plain.run(c.letters), exit_complete);
        EXPECT_TRUE(attended.console.transcript.ends_with("(save6.gam is written: " + c.roll +
                                                          "; press Enter to close) [wait]"))
            << attended.console.transcript;
        EXPECT_EQ(attended.disk.files, plain.disk.files);
        EXPECT_EQ(plain.console.transcript.find("seed "), std::string::npos) << plain.console.transcript;
    }
}

// The one stop that comes after the rename: the game is in place, and the
// wait says so rather than that nothing was written.
TEST(Guide, AStopAfterTheRenameSaysTheGameIsWritten) {
    RunFixture probe;
    ASSERT_EQ(probe.run(), exit_complete);
    // This is a reference into the probe, and the iterators found in it are used in the loop
    // below. The probe must stay alive and must not run again until then.
    const auto& log = probe.disk.call_log();
    const auto sync = std::find(log.begin(), log.end(), "sync_directory");
    const auto rename = std::find(log.begin(), log.end(), "rename");
    ASSERT_NE(sync, log.end());
    // The two failures lie on either side of the moment the new game takes its name. A failed
    // rename leaves nothing written, while a failed directory sync comes when save6.gam is already
    // in place, so the status is the same but the last wait differs.
    for (const auto& [call, shown_end] : {std::pair{sync, "power cut \n" + written},
                                          std::pair{rename, " Fatal error. Cannot proceed \n" + nothing_written}}) {
        RunFixture f;
        f.console.person = true;
        // Calls are numbered from 1 and the log is indexed from 0, so the entry at index 4 is call
        // 5. The number found in the probe fits this run because an equal fixture makes the same
        // calls up to the failure.
        f.disk.fail_call(static_cast<int>(call - log.begin()) + 1, EIO);
        EXPECT_EQ(f.run(), exit_stopped);
        EXPECT_TRUE(f.console.transcript.ends_with(shown_end)) << f.console.transcript;
    }
}

}  // namespace
}  // namespace korvane
