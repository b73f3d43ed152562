// Whole runs on real files of a Windows directory (under Wine in the test
// script).
#include <windows.h>
// after windows.h, which it needs
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_directory.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using WindowsRealFiles = test_support::RunDirectory;

// The C library's rename would refuse here: save6.gam is there already.
TEST_F(WindowsRealFiles, ACompleteRunReplacesTheOldOutput) {
    // put_game lays down the inputs first, so the two-byte save6.gam written next stands in for
    // the output of an earlier run.
    put_game(4);
    put("save6.gam", {std::byte{1}, std::byte{2}});
    // Read before the run, so the comparison below shows that the input was left as it was.
    const auto input = get("save5.gam");
    ASSERT_EQ(run_here(), exit_complete) << console.transcript;
    EXPECT_EQ(get("save6.gam").size(), save_file_size);
    EXPECT_EQ(get("save5.gam"), input);
    // The exact list also fails if the run leaves a further file behind.
    EXPECT_EQ(names(), (std::vector<std::string>{"save5.gam", "save6.gam", "species.new"}));
}

// Nothing is put in the directory, so the first input to be opened is missing.
TEST_F(WindowsRealFiles, StopsReportTheSystemErrorAsOnEverySystem) {
    ASSERT_EQ(run_here(), exit_stopped);
    EXPECT_EQ(console.err, "fopen: No such file or directory\n");
    EXPECT_TRUE(names().empty());
}

TEST_F(WindowsRealFiles, AFolderIsRefusedAsAnInput) {
    put_game(4);
    // The file has to go first, because a directory cannot be created under a name that a file
    // still holds.
    fs::remove(dir / "save5.gam");
    fs::create_directory(dir / "save5.gam");
    ASSERT_EQ(run_here(), exit_stopped);
    EXPECT_EQ(console.err, "fopen: Not a regular file: save5.gam is a directory\n");
    EXPECT_FALSE(fs::exists(dir / "save6.gam"));
}

TEST_F(WindowsRealFiles, AHardLinkToAnInputIsNotReplaced) {
    for (const std::string input : {"save5.gam", "species.new"}) {
        put_game(4);
        // In the second round save6.gam is still the link made in the first, and CreateHardLinkW
        // fails when the new name exists. In the first round there is nothing to remove, which
        // fs::remove accepts.
        fs::remove(dir / "save6.gam");
        ASSERT_TRUE(CreateHardLinkW((dir / "save6.gam").wstring().c_str(), (dir / input).wstring().c_str(), nullptr));
        const auto before = get(input);
        // Cleared so that the second round is judged by its own messages alone.
        console = {};
        ASSERT_EQ(run_here(), exit_stopped);
        EXPECT_NE(console.out.find("save6.gam is the same file as " + input), std::string::npos) << console.transcript;
        EXPECT_EQ(get(input), before);
        EXPECT_EQ(names(), (std::vector<std::string>{"save5.gam", "save6.gam", "species.new"}));
    }
}

}  // namespace
}  // namespace korvane
