// Complete runs and stops on real files of a Windows directory (under Wine
// in the test script).
#include <windows.h>
// after windows.h, which it needs
#include <gtest/gtest.h>

#include <array>
#include <cerrno>

#include "sample/generate.h"
#include "support/scratch_directory.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

class WindowsDirectory : public testing::ScratchDirectory {
protected:
    void put_game() {
        put("save5.gam", to_bytes(make_sample_game(4)));
        put("species.new", to_bytes(make_sample_catalogue(4)));
    }
};

// The C library's rename would refuse here: save6.gam is there already.
TEST_F(WindowsDirectory, ACompleteRunReplacesTheOldOutput) {
    put_game();
    put("save6.gam", {std::byte{1}, std::byte{2}});
    const auto input = get("save5.gam");
    ASSERT_EQ(run_here(), exit_complete) << console.transcript;
    EXPECT_EQ(get("save6.gam").size(), save_file_size);
    EXPECT_EQ(get("save5.gam"), input);
    EXPECT_EQ(names(), (std::vector<std::string>{"save5.gam", "save6.gam", "species.new"}));
}

TEST_F(WindowsDirectory, StopsReportTheSystemErrorAsOnEverySystem) {
    ASSERT_EQ(run_here(), exit_stopped);
    EXPECT_EQ(console.err, "fopen: No such file or directory\n");
    EXPECT_TRUE(names().empty());
}

TEST_F(WindowsDirectory, AFolderIsRefusedAsAnInput) {
    put_game();
    fs::remove(dir / "save5.gam");
    fs::create_directory(dir / "save5.gam");
    ASSERT_EQ(run_here(), exit_stopped);
    EXPECT_EQ(console.err, "fopen: Not a regular file: save5.gam is a directory\n");
    EXPECT_FALSE(fs::exists(dir / "save6.gam"));
}

TEST_F(WindowsDirectory, AHardLinkToTheInputIsNotReplaced) {
    put_game();
    ASSERT_TRUE(CreateHardLinkW((dir / "save6.gam").wstring().c_str(), (dir / "save5.gam").wstring().c_str(), nullptr));
    const auto input = get("save5.gam");
    ASSERT_EQ(run_here(), exit_stopped);
    EXPECT_NE(console.out.find("save6.gam is the same file as save5.gam"), std::string::npos) << console.transcript;
    EXPECT_EQ(get("save5.gam"), input);
    EXPECT_EQ(names(), (std::vector<std::string>{"save5.gam", "save6.gam", "species.new"}));
}

TEST_F(WindowsDirectory, CreatingNeverOpensAnExistingFile) {
    put("taken", {std::byte{5}});
    WindowsDisk disk(dir.string());
    EXPECT_FALSE(disk.create_new("taken"));
    EXPECT_EQ(disk.error_code(), EEXIST);
    EXPECT_EQ(get("taken"), (std::vector<char>{5}));
}

TEST_F(WindowsDirectory, StatusTellsSizeAndIdentityWithoutReading) {
    put("short", {std::byte{1}, std::byte{2}});
    WindowsDisk disk(dir.string());
    const auto file = disk.open_read("short");
    ASSERT_TRUE(file);
    const auto status = disk.status(*file);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->kind, FileKind::regular);
    EXPECT_EQ(status->size, 2u);
    EXPECT_EQ(disk.status_of("short")->identity, status->identity);
    EXPECT_FALSE(disk.status_of("missing"));
    EXPECT_EQ(disk.error_code(), ENOENT);

    // A read that finds the file ended is no failure of the system.
    std::array<std::byte, 3> buffer{};
    EXPECT_FALSE(disk.read(*file, buffer));
    EXPECT_EQ(disk.error_code(), 0);
}

}  // namespace
}  // namespace korvane
