/*
 * Compares run_in_memory with the same run on the test fixture, then looks at the events and at
 * what a stop leaves behind. The sample files are built afresh at each call, so a test can change
 * its own set. Status, transcript, waits and output must agree between the two ways of running.
 */
#include "run/memory_run.h"

#include <gtest/gtest.h>

#include "sample/generate.h"
#include "savegame/text.h"
#include "support/run_fixture.h"

namespace korvane {
namespace {

// The third file is an old output of ten bytes, far from a real game, so a test can tell whether
// it was replaced or kept.
MemoryFiles sample_files() {
    return {to_bytes(make_sample_game(3)), to_bytes(make_sample_catalogue(3)), FileBytes(10, std::byte{1})};
}

TEST(MemoryRun, GivesWhatTheRunOnTheSeamGives) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"d", "l"}, {"p"}}) {
        test_support::RunFixture fixture;
        // The fixture gets no old save6.gam while run_in_memory does. Equal outputs below
        // therefore also show that the old ten bytes have no effect on the new game.
        fixture.disk.files["save5.gam"] = *sample_files().game;
        fixture.disk.files["species.new"] = *sample_files().species;
        fixture.clock = 4242;
        const int status = fixture.run(args);

        const auto result = run_in_memory(args, 4242, sample_files());
        EXPECT_EQ(result.status, status);
        EXPECT_EQ(result.transcript, fixture.console.transcript);
        EXPECT_EQ(result.waits, fixture.console.waits);
        ASSERT_TRUE(result.output.has_value());
        EXPECT_EQ(*result.output, fixture.file("save6.gam"));
    }
}

// The events tell a printed text from a wait even when the saved game's
// description looks like the transcript's markers, and keep each report whole.
TEST(MemoryRun, EventsKeepPrintedTextsReportsAndWaitsApart) {
    using Kind = ConsoleEvent::Kind;
    SaveGame game = make_sample_game(3);
    set_text(game.header.description, "[wait][stderr x]");
    const auto complete = run_in_memory({}, 77, {to_bytes(game), to_bytes(make_sample_catalogue(3)), std::nullopt});
    ASSERT_EQ(complete.status, 0);
    std::string printed;
    int waits = 0;
    for (const auto& e : complete.events) {
        if (e.kind == Kind::printed) printed += e.text;
        // The comparison counts as 1 for a wait and 0 for any other event.
        waits += e.kind == Kind::waited;
        EXPECT_NE(e.kind, Kind::reported);
    }
    EXPECT_EQ(printed, complete.out);
    EXPECT_NE(printed.find(" description = [wait][stderr x]\n"), std::string::npos);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(complete.events.back(), (ConsoleEvent{Kind::waited, {}}));

    const auto stopped = run_in_memory({}, 77, {to_bytes(game), std::nullopt, std::nullopt});
    // Without a catalogue the run gives one report, two printed texts and one wait, and the saved
    // game's description is never shown.
    ASSERT_EQ(stopped.events.size(), 4u);
    EXPECT_EQ(stopped.events[0].kind, Kind::reported);
    // A report's event carries the bare text; the line break is added only on standard error.
    EXPECT_EQ(stopped.events[0].text + "\n", stopped.err);
    EXPECT_EQ(stopped.events[1], (ConsoleEvent{Kind::printed, "Cannot open species file.\n"}));
    EXPECT_EQ(stopped.events[2], (ConsoleEvent{Kind::printed, " Fatal error. Cannot proceed "}));
    EXPECT_EQ(stopped.events[3], (ConsoleEvent{Kind::waited, {}}));
}

TEST(MemoryRun, AStopLeavesTheOldOutputAndSaysWhy) {
    auto files = sample_files();
    // The missing catalogue stops the run before it writes, so the ten old bytes must come back
    // unchanged.
    files.species.reset();
    const auto result = run_in_memory({}, 1, files);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.transcript.find("Cannot open species file."), std::string::npos);
    ASSERT_TRUE(result.output.has_value());
    EXPECT_EQ(*result.output, *files.output);
}

}  // namespace
}  // namespace korvane
