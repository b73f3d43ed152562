// The Windows disk on real files of a directory (under Wine in the test
// script).
#include <windows.h>
// after windows.h, which it needs
#include <gtest/gtest.h>

#include <array>
#include <cerrno>

#include "platform/windows_disk.h"
#include "support/scratch_directory.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using WindowsDirectory = test_support::ScratchDirectory;

TEST_F(WindowsDirectory, CreatingNeverOpensAnExistingFile) {
    put("taken", {std::byte{5}});
    WindowsDisk disk(dir.string());
    const auto created = disk.create_new("taken");
    EXPECT_FALSE(created);
    EXPECT_EQ(created.error(), EEXIST);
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
    const auto missing = disk.status_of("missing");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error(), ENOENT);

    // A read that finds the file ended is no failure of the system.
    std::array<std::byte, 3> buffer{};
    const auto short_read = disk.read(*file, buffer);
    EXPECT_FALSE(short_read);
    EXPECT_EQ(short_read.error(), 0);
}

}  // namespace
}  // namespace korvane
