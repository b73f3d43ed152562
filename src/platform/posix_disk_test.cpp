// The POSIX disk on real files in a scratch directory.
#include "platform/posix_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test_support::ScratchDirectory;

// Pieces of every size around the disk's own buffer, written and read back
// in pieces of other sizes: the bytes come back as they went, in order.
TEST_F(ScratchDirectory, TransfersOfAnySizeKeepTheBytesInOrder) {
    constexpr std::size_t buffer = PosixDisk::transfer_size;
    const std::vector<std::size_t> writes{1, 7, buffer - 9, buffer, 3, buffer + 5, 2 * buffer + 1, 11};
    const std::vector<std::size_t> reads{buffer + 1, 2, buffer - 1, 5 * buffer};
    std::vector<std::byte> all;
    for (std::size_t n : writes)
        for (std::size_t i = 0; i < n; ++i)
            all.push_back(static_cast<std::byte>((all.size() * 7 + all.size() / 251) & 0xFF));

    PosixDisk disk(dir.string());
    const auto out = disk.create_new("pieces");
    ASSERT_TRUE(out);
    std::size_t at = 0;
    for (std::size_t n : writes) {
        ASSERT_TRUE(disk.write(*out, std::span(all).subspan(at, n)));
        at += n;
    }
    ASSERT_TRUE(disk.flush(*out));
    ASSERT_TRUE(disk.sync(*out));
    ASSERT_TRUE(disk.close(*out));

    const auto in = disk.open_read("pieces");
    ASSERT_TRUE(in);
    const auto status = disk.status(*in);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->size, all.size());
    EXPECT_EQ(status->kind, FileKind::regular);
    std::vector<std::byte> back(all.size());
    at = 0;
    for (std::size_t n : reads) {
        const std::size_t take = std::min(n, back.size() - at);
        ASSERT_TRUE(disk.read(*in, std::span(back).subspan(at, take)));
        at += take;
    }
    EXPECT_EQ(at, all.size());
    EXPECT_EQ(back, all);
    std::array<std::byte, 1> more{};
    const auto past_the_end = disk.read(*in, more);
    EXPECT_FALSE(past_the_end);
    EXPECT_EQ(past_the_end.error(), 0);
    EXPECT_TRUE(disk.close(*in));
}

TEST_F(ScratchDirectory, CreatingNeverTruncatesAnExistingFile) {
    put("taken", {std::byte{5}});
    PosixDisk disk(dir.string());
    const auto created = disk.create_new("taken");
    EXPECT_FALSE(created);
    EXPECT_EQ(created.error(), EEXIST);
    EXPECT_EQ(get("taken"), (std::vector<char>{5}));
}

// A read that finds the file ended is told apart from a read that fails:
// the first says the file is short (error 0), the second gives the system's error.
TEST_F(ScratchDirectory, AShortReadIsNotAFailedRead) {
    put("short", {std::byte{1}, std::byte{2}});
    fs::create_directory(dir / "folder");
    PosixDisk disk(dir.string());
    std::array<std::byte, 3> buffer{};

    const auto file = disk.open_read("short");
    ASSERT_TRUE(file);
    const auto short_read = disk.read(*file, buffer);
    EXPECT_FALSE(short_read);
    EXPECT_EQ(short_read.error(), 0);

    const auto folder = disk.open_read("folder");  // opens, but cannot be read
    ASSERT_TRUE(folder);
    const auto failed_read = disk.read(*folder, buffer);
    EXPECT_FALSE(failed_read);
    EXPECT_EQ(failed_read.error(), EISDIR);
}

// Where a write in place of a name goes: the descriptor the name stands
// for, however it is reached, or the regular file at the end of its links,
// named from the disk's directory; any other name is itself.
TEST_F(ScratchDirectory, NamesLeadToTheirDescriptorOrTheRegularFileTheirLinksEndAt) {
    fs::create_directories(dir / "deep");
    put("plain", {});
    put("deep/file", {});
    put("deep/7", {});
    put("deep/stdout", {});
    fs::create_symlink("/dev/stdout", dir / "to-stdout");
    fs::create_symlink("/proc/self/fd/2", dir / "deep/to-fd");
    fs::create_symlink("deep/../deep/to-fd", dir / "chain");
    fs::create_symlink("deep/file", dir / "to-file");
    fs::create_symlink(dir / "deep/file", dir / "absolute");
    fs::create_symlink("deep", dir / "via");
    fs::create_symlink("nowhere", dir / "dangling");
    fs::create_symlink("deep", dir / "to-directory");
    fs::create_symlink("/dev/null", dir / "to-null");
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    struct Case {
        std::string name;
        std::optional<int> descriptor;
        std::string end;
    };
    const std::string absolute_file = (dir / "deep/file").string();
    const std::vector<Case> cases{
        {"/dev/stdout", 1, "/dev/stdout"},
        {"/dev/stderr", 2, "/dev/stderr"},
        {"/dev/fd/7", 7, "/dev/fd/7"},
        {"/proc/self/fd/1", 1, "/proc/self/fd/1"},
        {"/proc/thread-self/fd/0", 0, "/proc/thread-self/fd/0"},
        {"/proc/" + std::to_string(::getpid()) + "/fd/2", 2, "/proc/" + std::to_string(::getpid()) + "/fd/2"},
        {"to-stdout", 1, "to-stdout"},
        {"chain", 2, "chain"},
        {"plain", std::nullopt, "plain"},
        {"deep/7", std::nullopt, "deep/7"},
        {"deep/stdout", std::nullopt, "deep/stdout"},
        {"to-file", std::nullopt, "deep/file"},
        {"absolute", std::nullopt, absolute_file},
        {"via/file", std::nullopt, "via/file"},
        {"dangling", std::nullopt, "dangling"},
        {"to-directory", std::nullopt, "to-directory"},
        {"to-null", std::nullopt, "to-null"},
        {"loop-a", std::nullopt, "loop-a"},
        {"/dev/fd", std::nullopt, "/dev/fd"},
        {"/proc/self/fdinfo/1", std::nullopt, "/proc/self/fdinfo/1"},
    };
    PosixDisk disk(dir.string());
    for (const Case& c : cases) {
        EXPECT_EQ(disk.descriptor_named(c.name), c.descriptor) << c.name;
        EXPECT_EQ(*disk.link_end(c.name), c.end) << c.name;
    }
}

}  // namespace
}  // namespace korvane
