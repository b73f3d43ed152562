#include "platform/memory_disk.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace korvane {
namespace {

MemoryDisk::Bytes bytes(std::initializer_list<int> values) {
    MemoryDisk::Bytes out;
    for (const int v : values) out.push_back(static_cast<std::byte>(v));
    return out;
}

MemoryDisk::Bytes read_whole(MemoryDisk& disk, std::string_view name) {
    const auto handle = disk.open_read(name);
    EXPECT_TRUE(handle) << name;
    const auto status = disk.status(*handle);
    MemoryDisk::Bytes out(status ? status->size : 0);
    EXPECT_TRUE(disk.read(*handle, out));
    EXPECT_TRUE(disk.close(*handle));
    return out;
}

// A lent file reads, lists and tells its size as a file of the disk's own;
// changing it (a rename, a file made over it, a removal) changes the disk's
// files and never the lender's bytes.
TEST(MemoryDisk, ALentFileIsReadInPlaceAndChangedOnlyAsACopy) {
    const MemoryDisk::Bytes lender = bytes({1, 2, 3, 4});
    MemoryDisk disk;
    disk.lent["a.gam"] = lender;
    disk.lent["c.gam"] = lender;
    disk.files["b.gam"] = bytes({9});

    EXPECT_EQ(read_whole(disk, "a.gam"), lender);
    EXPECT_EQ(disk.status_of("a.gam")->size, 4u);
    EXPECT_EQ(*disk.list(), (std::vector<std::string>{"a.gam", "b.gam", "c.gam"}));
    EXPECT_EQ(disk.create_new("a.gam").error(), EEXIST);
    EXPECT_EQ(disk.rename_new("b.gam", "c.gam").error(), EEXIST);

    ASSERT_TRUE(disk.rename("a.gam", "moved.gam"));
    EXPECT_EQ(disk.open_read("a.gam").error(), ENOENT);
    EXPECT_EQ(read_whole(disk, "moved.gam"), lender);
    ASSERT_TRUE(disk.rename("b.gam", "c.gam"));  // over a lent file
    EXPECT_EQ(read_whole(disk, "c.gam"), bytes({9}));
    ASSERT_TRUE(disk.remove("c.gam"));
    EXPECT_EQ(disk.remove("c.gam").error(), ENOENT);
    EXPECT_EQ(*disk.list(), (std::vector<std::string>{"moved.gam"}));
    EXPECT_EQ(lender, bytes({1, 2, 3, 4}));
}

// A new file is given its room at once: what it holds never moves as it grows.
TEST(MemoryDisk, ANewFileHasItsRoomBeforeItsFirstWrite) {
    MemoryDisk disk;
    disk.new_file_room = 1000;
    const auto handle = disk.create_new("new.gam");
    ASSERT_TRUE(handle);
    const std::byte* start = disk.files.at("new.gam").data();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(disk.write(*handle, MemoryDisk::Bytes(100, std::byte{7})));
    EXPECT_EQ(disk.files.at("new.gam").data(), start);
    EXPECT_EQ(disk.files.at("new.gam").size(), 1000u);
}

}  // namespace
}  // namespace korvane
