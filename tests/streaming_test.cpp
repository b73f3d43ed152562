// The saved game streams through: a run never holds the whole file, nor
// moves more than one block of records at a time.
#include <gtest/gtest.h>

#include <algorithm>

#include "savegame/layout.h"
#include "support/run_fixture.h"

namespace korvane {
namespace {

// The program's file seam over files in memory, noting the largest read and
// write of each run.
class MeasuringDisk final : public Disk {
public:
    explicit MeasuringDisk(MemoryDisk& files) : files_(files) {}
    std::size_t largest_read = 0, largest_write = 0, bytes_written = 0;

    std::optional<Handle> open_read(std::string_view name) override { return files_.open_read(name); }
    std::optional<Handle> create_new(std::string_view name) override { return files_.create_new(name); }
    std::optional<FileStatus> status(Handle h) override { return files_.status(h); }
    std::optional<FileStatus> status_of(std::string_view name) override { return files_.status_of(name); }
    bool read(Handle h, std::span<std::byte> dst) override {
        largest_read = std::max(largest_read, dst.size());
        return files_.read(h, dst);
    }
    bool write(Handle h, std::span<const std::byte> src) override {
        largest_write = std::max(largest_write, src.size());
        bytes_written += src.size();
        return files_.write(h, src);
    }
    bool flush(Handle h) override { return files_.flush(h); }
    bool sync(Handle h) override { return files_.sync(h); }
    bool copy_permissions(Handle h, const FileStatus& like) override { return files_.copy_permissions(h, like); }
    bool close(Handle h) override { return files_.close(h); }
    bool rename(std::string_view from, std::string_view to) override { return files_.rename(from, to); }
    bool rename_new(std::string_view from, std::string_view to) override { return files_.rename_new(from, to); }
    bool sync_directory() override { return files_.sync_directory(); }
    bool remove(std::string_view name) override { return files_.remove(name); }
    std::optional<std::vector<std::string>> list() override { return files_.list(); }
    std::string process_tag() const override { return files_.process_tag(); }
    int error_code() const override { return files_.error_code(); }

private:
    MemoryDisk& files_;
};

// The largest transfer is the star block (72 records of 113 bytes), the
// largest table a pass holds whole; longer runs (the players, the ships, the
// colonies) move in pieces no larger.
TEST(Streaming, NoTransferIsLargerThanTheStarBlock) {
    for (const auto& args :
         {std::vector<std::string>{}, std::vector<std::string>{"l"}, std::vector<std::string>{"zaho"}}) {
        testing::RunFixture f;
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
