// The saved game streams through: a run never holds the whole file, nor
// moves more than one block of records at a time.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/forwarding_disk.h"
#include "savegame/layout.h"
#include "support/run_fixture.h"

namespace korvane {
namespace {

// The program's file seam over files in memory, noting the largest read and
// write of each run.
class MeasuringDisk final : public ForwardingDisk {
public:
    using ForwardingDisk::ForwardingDisk;
    std::size_t largest_read = 0, largest_write = 0, bytes_written = 0;

    Result<> read(Handle h, std::span<std::byte> dst) override {
        largest_read = std::max(largest_read, dst.size());
        return ForwardingDisk::read(h, dst);
    }
    Result<> write(Handle h, std::span<const std::byte> src) override {
        largest_write = std::max(largest_write, src.size());
        bytes_written += src.size();
        return ForwardingDisk::write(h, src);
    }
};

// The largest transfer is the star block (72 records of 113 bytes); longer
// runs, held whole by their pass (the players, the first hundred ships) or
// copied through (the other ships and colonies), move in pieces no larger.
TEST(Streaming, NoTransferIsLargerThanTheStarBlock) {
    for (const auto& args :
         {std::vector<std::string>{}, std::vector<std::string>{"l"}, std::vector<std::string>{"zaho"}}) {
        test_support::RunFixture f;
        MeasuringDisk disk(f.disk);
        Environment env{f.console, disk, [] { return std::int64_t{5}; }};
        ASSERT_EQ(run(args, env), exit_complete);
        EXPECT_EQ(disk.largest_read, stars_size);
        EXPECT_EQ(disk.largest_write, stars_size);
        EXPECT_EQ(disk.bytes_written, save_file_size);
    }
}

}  // namespace
}  // namespace korvane
