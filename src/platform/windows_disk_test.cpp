// The Windows disk on real files of a directory (under Wine in the test
// script).
#include <windows.h>
// after windows.h, which it needs
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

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

// What `korvane >>save5.gam` gives the program as its standard output: the
// descriptor is save5.gam, and no other file; NUL is no file at all.
TEST_F(WindowsDirectory, ADescriptorIsTheFileItWasOpenedOn) {
    put("save5.gam", {std::byte{1}});
    put("species.new", {std::byte{2}});
    WindowsDisk disk(dir.string());
    const int appending = _wopen((dir / "save5.gam").wstring().c_str(), _O_WRONLY | _O_APPEND | _O_BINARY);
    const int nothing = _wopen(L"NUL", _O_WRONLY | _O_BINARY);
    ASSERT_GE(appending, 0);
    ASSERT_GE(nothing, 0);

    const auto written = descriptor_status(disk, appending);
    ASSERT_TRUE(written && *written);
    EXPECT_EQ((*written)->kind, FileKind::regular);
    EXPECT_EQ((*written)->identity, disk.status_of("save5.gam")->identity);
    EXPECT_NE((*written)->identity, disk.status_of("species.new")->identity);

    const auto device = descriptor_status(disk, nothing);
    ASSERT_TRUE(device && *device);
    EXPECT_EQ((*device)->kind, FileKind::character_device);
    for (const char* input : {"save5.gam", "species.new"})
        EXPECT_NE((*device)->identity, disk.status_of(input)->identity) << input;

    // Looking at a descriptor leaves it open.
    EXPECT_EQ(_write(appending, "x", 1), 1);
    EXPECT_EQ(_close(appending), 0);
    EXPECT_EQ(_close(nothing), 0);
    EXPECT_EQ(get("save5.gam"), (std::vector<char>{1, 'x'}));
}

}  // namespace
}  // namespace korvane
