// Whole runs on real files of a POSIX directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "run/memory_run.h"
#include "support/run_directory.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using RealFiles = test_support::RunDirectory;

TEST_F(RealFiles, CompleteRunOnRealFiles) {
    put_game(2);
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

TEST_F(RealFiles, StopsReportTheSystemError) {
    ASSERT_EQ(run_here(), exit_stopped);
    EXPECT_EQ(console.err, "fopen: No such file or directory\n");
    EXPECT_TRUE(names().empty());
}

TEST_F(RealFiles, AnUnwritableDirectoryLeavesTheOldOutput) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    put_game(2);
    put("save6.gam", {std::byte{1}, std::byte{2}});
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const int status = run_here();
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(status, exit_stopped);
    EXPECT_EQ(console.err, "fopen: Permission denied\n");
    EXPECT_EQ(get("save6.gam"), (std::vector<char>{1, 2}));
}

}  // namespace
}  // namespace korvane
