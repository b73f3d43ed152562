// The files of a run under the names a player's directory gives them: the
// game writes its saves in capitals (SAVE5.GAM), players write Save5.gam or
// SPECIES.NEW, and the run finds each as it is spelled there.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "savegame/layout.h"
#include "support/run_fixture.h"

namespace korvane {
namespace {

using test_support::RunFixture;
using Bytes = MemoryDisk::Bytes;

void rename_file(MemoryDisk& disk, const std::string& from, const std::string& to) {
    disk.files[to] = disk.files.at(from);
    disk.files.erase(from);
}

const Bytes old_output(3, std::byte{7});

// The fixture's file under two other spellings, and not under its own.
std::function<void(MemoryDisk&)> two_spellings(std::string name, std::string one, std::string other) {
    return [=](MemoryDisk& d) {
        rename_file(d, name, one);
        d.files[other] = d.files.at(one);
    };
}

// The spellings of a complete run: it reads the files found, writes the game
// that a directory of small-letter names gives at the same clock, draw for
// draw and byte for byte, under the name it should have, and changes no
// other file.
TEST(SpelledNames, EachFileIsFoundAsTheDirectorySpellsIt) {
    RunFixture plain;
    ASSERT_EQ(plain.run(), exit_complete);
    struct Case {
        const char* what;
        std::function<void(MemoryDisk&)> arrange;
        std::string output;  // the file that holds the new game
    };
    const Case cases[] = {
        {"all in capitals: the output in capitals too",
         [](MemoryDisk& d) {
             rename_file(d, "save5.gam", "SAVE5.GAM");
             rename_file(d, "species.new", "SPECIES.NEW");
         },
         "SAVE6.GAM"},
        {"capitalised: the output in small letters",
         [](MemoryDisk& d) {
             rename_file(d, "save5.gam", "Save5.gam");
             rename_file(d, "species.new", "Species.New");
         },
         "save6.gam"},
        {"an old save6 keeps its spelling, whatever the input's",
         [](MemoryDisk& d) {
             rename_file(d, "save5.gam", "SAVE5.GAM");
             d.files["sAVE6.gAM"] = old_output;
             d.permissions["sAVE6.gAM"] = {0600, 31};
         },
         "sAVE6.gAM"},
        {"the small-letter names first, the other spellings left alone",
         [](MemoryDisk& d) {
             d.files["SAVE5.GAM"] = Bytes(5, std::byte{1});
             d.files["Species.new"] = Bytes(6, std::byte{2});
             d.files["save6.gam"] = old_output;
             d.files["SAVE6.GAM"] = old_output;
             d.files["Save6.gam"] = old_output;
         },
         "save6.gam"},
    };
    for (const auto& c : cases) {
        RunFixture f;
        c.arrange(f.disk);
        auto after = f.disk.files;
        after[c.output] = plain.file("save6.gam");
        const auto permissions = f.disk.permissions_of(c.output);
        EXPECT_EQ(f.run(), exit_complete) << c.what;
        EXPECT_EQ(f.console.transcript, plain.console.transcript) << c.what;
        EXPECT_EQ(f.disk.files, after) << c.what;
        EXPECT_EQ(f.disk.permissions_of(c.output), permissions) << c.what;
    }
}

// Names that cannot be told apart, and a save6 that is the game itself under
// other spellings: the run stops before it creates anything, and no file
// changes.
TEST(SpelledNames, SpellingsThatLeaveTheChoiceOpenStopTheRun) {
    const std::string open_stop = " Fatal error. Cannot proceed [wait]";
    const std::string check_stop = " Fatal error. Cannot proceed \n[wait]";
    struct Case {
        std::function<void(MemoryDisk&)> arrange;
        std::string shown;
    };
    const Case cases[] = {
        {two_spellings("species.new", "SPECIES.NEW", "Species.New"),
         "[stderr fopen: species.new is spelled more than one way here: SPECIES.NEW, Species.New; keep only one]"
         "Cannot open species file.\n" +
             open_stop},
        {two_spellings("save5.gam", "Save5.gam", "SAVE5.GAM"),
         "[stderr fopen: save5.gam is spelled more than one way here: SAVE5.GAM, Save5.gam; keep only one]"
         "Cannot open input file.\n" +
             open_stop},
        {[](MemoryDisk& d) {
             d.files["Save6.gam"] = old_output;
             d.files["SAVE6.GAM"] = old_output;
         },
         " save6.gam is spelled more than one way here: SAVE6.GAM, Save6.gam; keep only one \n" + check_stop},
        {[](MemoryDisk& d) {
             rename_file(d, "save5.gam", "SAVE5.GAM");
             d.files["Save6.Gam"] = d.files.at("SAVE5.GAM");
             d.same_file["Save6.Gam"] = "SAVE5.GAM";
         },
         " Save6.Gam is the same file as SAVE5.GAM \n" + check_stop},
    };
    for (const auto& c : cases) {
        RunFixture f;
        c.arrange(f.disk);
        const auto before = f.disk.files;
        EXPECT_EQ(f.run(), exit_stopped) << c.shown;
        EXPECT_TRUE(f.console.transcript.ends_with(c.shown)) << f.console.transcript;
        EXPECT_EQ(f.disk.files, before);
        const auto& log = f.disk.call_log();
        EXPECT_EQ(std::count(log.begin(), log.end(), "create_new"), 0) << c.shown;
        EXPECT_EQ(std::count(log.begin(), log.end(), "list"), 1) << "the directory is listed once";
        EXPECT_FALSE(f.disk.any_open());
    }
}

}  // namespace
}  // namespace korvane
