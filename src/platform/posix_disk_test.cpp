// Complete runs on real files in a scratch directory.
#include "platform/posix_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "run/memory_run.h"
#include "sample/generate.h"
#include "support/scratch_directory.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

TEST_F(ScratchDirectory, CompleteRunOnRealFiles) {
    put("save5.gam", to_bytes(make_sample_game(2)));
    put("species.new", to_bytes(make_sample_catalogue(2)));
    const auto input = get("save5.gam");
    ASSERT_EQ(run_here(), exit_complete) << console.transcript;
    EXPECT_EQ(get("save6.gam").size(), save_file_size);
    EXPECT_EQ(get("save5.gam"), input);
    // Byte for byte the run on files in memory, whose seam moves each record as it comes.
    const MemoryRunResult in_memory =
        run_in_memory({}, 777, {to_bytes(make_sample_game(2)), to_bytes(make_sample_catalogue(2)), std::nullopt});
    ASSERT_TRUE(in_memory.output);
    const auto output = get("save6.gam");
    EXPECT_TRUE(std::equal(output.begin(), output.end(), reinterpret_cast<const char*>(in_memory.output->data()),
                           reinterpret_cast<const char*>(in_memory.output->data() + in_memory.output->size())));
    EXPECT_EQ(console.transcript, in_memory.transcript);
    EXPECT_EQ(names(), (std::vector<std::string>{"save5.gam", "save6.gam", "species.new"}));

    // The finished file has the permissions of any newly created file.
    put("fresh", {});
    EXPECT_EQ(fs::status(dir / "save6.gam").permissions(), fs::status(dir / "fresh").permissions());
}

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

TEST_F(ScratchDirectory, StopsReportTheSystemError) {
    ASSERT_EQ(run_here(), exit_stopped);
    EXPECT_EQ(console.err, "fopen: No such file or directory\n");
    EXPECT_TRUE(names().empty());
}

TEST_F(ScratchDirectory, AnUnwritableDirectoryLeavesTheOldOutput) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    put("save5.gam", to_bytes(make_sample_game(2)));
    put("species.new", to_bytes(make_sample_catalogue(2)));
    put("save6.gam", {std::byte{1}, std::byte{2}});
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const int status = run_here();
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(status, exit_stopped);
    EXPECT_EQ(console.err, "fopen: Permission denied\n");
    EXPECT_EQ(get("save6.gam"), (std::vector<char>{1, 2}));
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
