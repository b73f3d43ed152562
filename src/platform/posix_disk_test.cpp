// The POSIX disk on real files in a scratch directory.
#include "platform/posix_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "support/scratch_directory.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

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
    EXPECT_FALSE(disk.read(*in, more));
    EXPECT_EQ(disk.error_code(), 0);
    EXPECT_TRUE(disk.close(*in));
}

TEST_F(ScratchDirectory, CreatingNeverTruncatesAnExistingFile) {
    put("taken", {std::byte{5}});
    PosixDisk disk(dir.string());
    EXPECT_FALSE(disk.create_new("taken"));
    EXPECT_EQ(disk.error_code(), EEXIST);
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
    EXPECT_FALSE(disk.read(*file, buffer));
    EXPECT_EQ(disk.error_code(), 0);

    const auto folder = disk.open_read("folder");  // opens, but cannot be read
    ASSERT_TRUE(folder);
    EXPECT_FALSE(disk.read(*folder, buffer));
    EXPECT_EQ(disk.error_code(), EISDIR);
}

}  // namespace
}  // namespace korvane
