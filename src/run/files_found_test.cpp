// What a run does about the files it finds: inputs that are not regular
// files, a save6.gam that is an input under another name, the permissions
// of the save6.gam it replaces, and the two words it answers without a run.
#include <gtest/gtest.h>

#include <map>

#include "savegame/layout.h"
#include "support/run_fixture.h"

namespace korvane {
namespace {

using test_support::RunFixture;
using Bytes = MemoryDisk::Bytes;

const std::string open_stop = " Fatal error. Cannot proceed [wait]";

// Refused at its open, before anything is read from it or shown of it, and
// before any other file is touched.
TEST(FilesFound, AnInputThatIsNotARegularFileIsRefusedAtItsOpen) {
    struct Case {
        const char* file;
        FileKind kind;
        std::string shown;
    };
    const Case cases[] = {
        {"species.new", FileKind::pipe,
         "[stderr fopen: Not a regular file: species.new is a named pipe]Cannot open species file.\n" + open_stop},
        {"species.new", FileKind::directory,
         "[stderr fopen: Not a regular file: species.new is a directory]Cannot open species file.\n" + open_stop},
        {"save5.gam", FileKind::character_device,
         "[stderr fopen: Not a regular file: save5.gam is a character device]Cannot open input file.\n" + open_stop},
        {"save5.gam", FileKind::socket,
         "[stderr fopen: Not a regular file: save5.gam is a socket]Cannot open input file.\n" + open_stop},
    };
    for (const auto& c : cases) {
        RunFixture f;
        f.disk.files["save6.gam"] = Bytes(3, std::byte{7});
        f.disk.kinds[c.file] = c.kind;
        const auto before = f.disk.files;
        EXPECT_EQ(f.run(), exit_stopped) << c.file;
        EXPECT_EQ(f.console.transcript.substr(f.console.transcript.find("[stderr")), c.shown);
        EXPECT_EQ(f.disk.files, before) << c.file;
        EXPECT_FALSE(f.disk.any_open());
        const auto& log = f.disk.call_log();
        // Nothing of the refused file is read; the catalogue before it, in one read.
        EXPECT_EQ(std::count(log.begin(), log.end(), "read"), std::string(c.file) == "save5.gam" ? 1 : 0);
    }
}

// save6.gam one file with an input through a link, either way, or as the
// directory spells them: the run stops before it creates anything, naming
// both files as found, and every name still leads to the file as it was.
TEST(FilesFound, AnOutputThatIsAnInputStopsBeforeAnythingIsWritten) {
    struct Case {
        std::string output, input;  // as the directory spells them
        std::map<std::string, std::string> renamed;
        bool output_is_link = true;  // else the input is the link to the output
    };
    const Case cases[] = {
        {"save6.gam", "save5.gam", {}},
        {"save6.gam", "save5.gam", {}, false},
        {"save6.gam", "species.new", {}},
        {"save6.gam", "species.new", {}, false},
        {"SAVE6.GAM", "SPECIES.NEW", {{"save5.gam", "SAVE5.GAM"}, {"species.new", "SPECIES.NEW"}}},
        {"Save6.gam", "Species.New", {{"species.new", "Species.New"}}},
    };
    for (const auto& c : cases) {
        RunFixture f;
        for (const auto& [from, to] : c.renamed) {
            f.disk.files[to] = f.file(from);
            f.disk.files.erase(from);
        }
        f.disk.files[c.output] = f.file(c.input);
        if (c.output_is_link)
            f.disk.same_file[c.output] = c.input;
        else
            f.disk.same_file[c.input] = c.output;
        const auto before = f.disk.files;
        EXPECT_EQ(f.run(), exit_stopped);
        EXPECT_EQ(f.console.transcript,
                  " " + c.output + " is the same file as " + c.input + " \n Fatal error. Cannot proceed \n[wait]");
        EXPECT_EQ(f.console.err, "");
        EXPECT_EQ(f.disk.files, before);
        const auto& log = f.disk.call_log();
        EXPECT_EQ(std::count(log.begin(), log.end(), "create_new"), 0) << c.output << " " << c.input;
        EXPECT_FALSE(f.disk.any_open());
    }
}

// The new save6.gam has the permissions and group of the one it replaces;
// with none, those of any new file.
TEST(FilesFound, TheReplacedOutputsPermissionsAreKept) {
    RunFixture kept;
    kept.disk.files["save6.gam"] = Bytes(3, std::byte{7});
    kept.disk.permissions["save6.gam"] = {0600, 31};
    ASSERT_EQ(kept.run(), exit_complete);
    EXPECT_EQ(kept.file("save6.gam").size(), save_file_size);
    EXPECT_EQ(kept.disk.permissions_of("save6.gam"), (MemoryDisk::Permissions{0600, 31}));

    RunFixture fresh;
    ASSERT_EQ(fresh.run(), exit_complete);
    EXPECT_EQ(fresh.disk.permissions_of("save6.gam"), MemoryDisk::Permissions{});
}

// Exactly "--help" or "--version", anywhere: the text on standard output,
// status 0, no file opened (none is there to open). Everything else is letters.
TEST(FilesFound, HelpAndVersionAnswerWithoutARun) {
    const std::string version = "korvane " KORVANE_VERSION "\n";
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"l", "--help"}, {"--version"}, {"d", "--version", "--help"}}) {
        RunFixture f;
        f.disk.files.clear();
        EXPECT_EQ(f.run(args), exit_complete);
        const bool help =
            std::find(args.begin(), args.end(), "--help") < std::find(args.begin(), args.end(), "--version");
        if (help) {
            EXPECT_EQ(f.console.out.rfind("Usage: korvane [LETTERS]...\n", 0), 0u) << f.console.out;
            EXPECT_NE(f.console.out.find("  z        remove space monsters\n"), std::string::npos);
        } else {
            EXPECT_EQ(f.console.out, version);
        }
        EXPECT_EQ(f.console.transcript, f.console.out);  // no report, no wait
        EXPECT_TRUE(f.disk.call_log().empty());
    }
    for (const auto& word : {"-h", "help", "lhp", "--HELP", "--help=1", "-version", "--versions"}) {
        RunFixture f;
        f.disk.files.clear();
        EXPECT_EQ(f.run({word}), exit_stopped) << word;
        EXPECT_EQ(f.disk.call_log(), (std::vector<std::string>{"list", "open_read"})) << word;
    }
}

}  // namespace
}  // namespace korvane
