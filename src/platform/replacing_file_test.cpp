// The all-or-nothing file, on real files: it replaces its target only when
// asked to, replaces the regular file a link at the target's name leads to
// (a link that leads nowhere is replaced itself), and leaves nothing behind
// when it is not committed.
#include "platform/replacing_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/system_disk.h"
#include "support/scratch_directory.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

class ReplacingFileTest : public test_support::ScratchDirectory {
protected:
    void SetUp() override {
        ScratchDirectory::SetUp();
        disk = std::make_unique<SystemDisk>(dir.string());
    }

    std::string text_of(const std::string& name) {
        const auto bytes = get(name);
        return {bytes.begin(), bytes.end()};
    }

    // Writes `text` as `target`; the failed call, if any.
    ReplacingFile::Step write(const std::string& target, std::string_view text, bool replace) {
        ReplacingFile file(*disk, target);
        if (auto failure = file.create()) return failure;
        disk->write(file.handle(), std::as_bytes(std::span(text.data(), text.size())));
        if (auto failure = file.finish()) return failure;
        return file.commit(replace);
    }

    std::unique_ptr<SystemDisk> disk;
};

TEST_F(ReplacingFileTest, KeepsAnExistingFileOrLinkUnlessToldToReplaceIt) {
    std::ofstream(dir / "taken") << "old";
#ifndef _WIN32  // symbolic links need a privilege there
    fs::create_symlink(dir / "nowhere", dir / "dangling");
#endif

    const auto kept = write("taken", "new", false);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->name(), "rename");
    EXPECT_EQ(kept->error_number, EEXIST);
    EXPECT_EQ(text_of("taken"), "old");

#ifndef _WIN32
    EXPECT_TRUE(write("dangling", "new", false).has_value());
    EXPECT_FALSE(fs::exists(dir / "nowhere")) << "the link was followed";
#endif

    EXPECT_FALSE(write("fresh", "new", false).has_value());
    EXPECT_EQ(text_of("fresh"), "new");
    EXPECT_FALSE(write("taken", "newer", true).has_value());
    EXPECT_EQ(text_of("taken"), "newer");
#ifndef _WIN32
    // Replacing a link replaces the link itself.
    EXPECT_FALSE(write("dangling", "linked", true).has_value());
    EXPECT_FALSE(fs::is_symlink(dir / "dangling"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
#endif

    std::size_t names = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++names;
    EXPECT_EQ(names, fs::exists(dir / "dangling") ? 3u : 2u) << "a temporary file was left behind";
}

#ifndef _WIN32
// A link to a regular file stands for the file: the file is replaced, its
// temporary made beside it in its own directory, and the link stays.
TEST_F(ReplacingFileTest, ReplacesTheRegularFileALinkLeadsToAndKeepsTheLink) {
    fs::create_directories(dir / "elsewhere");
    std::ofstream(dir / "elsewhere" / "real") << "old";
    fs::create_symlink("elsewhere/real", dir / "linked");
    EXPECT_FALSE(write("linked", "new", true).has_value());
    EXPECT_TRUE(fs::is_symlink(dir / "linked"));
    EXPECT_EQ(fs::read_symlink(dir / "linked"), "elsewhere/real");
    EXPECT_EQ(text_of("elsewhere/real"), "new");
    std::size_t names = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir / "elsewhere")) ++names;
    EXPECT_EQ(names, 1u) << "a temporary file was left beside the file";
}
#endif

}  // namespace
}  // namespace korvane
