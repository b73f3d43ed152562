#include "run/memory_run.h"

#include <gtest/gtest.h>

#include "sample/generate.h"
#include "support/run_fixture.h"

namespace korvane {
namespace {

MemoryFiles sample_files() {
    return {to_bytes(make_sample_game(3)), to_bytes(make_sample_catalogue(3)), FileBytes(10, std::byte{1})};
}

TEST(MemoryRun, GivesWhatTheRunOnTheSeamGives) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"d", "l"}, {"p"}}) {
        testing::RunFixture fixture;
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

TEST(MemoryRun, AStopLeavesTheOldOutputAndSaysWhy) {
    auto files = sample_files();
    files.species.reset();
    const auto result = run_in_memory({}, 1, files);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.transcript.find("Cannot open species file."), std::string::npos);
    ASSERT_TRUE(result.output.has_value());
    EXPECT_EQ(*result.output, *files.output);
}

}  // namespace
}  // namespace korvane
