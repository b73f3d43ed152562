// The tools' file rules on a disk in memory: no output of a command lands on
// a file it reads, by any name, spelling, link or descriptor, and a failure
// of any one call leaves every file as it was or the output whole.
#include "files/files.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include "platform/memory_disk.h"
#include "sample/generate.h"

namespace korvane::tools {
namespace {

using Bytes = MemoryDisk::Bytes;

Bytes bytes_of(std::string_view text) {
    const auto span = std::as_bytes(std::span(text.data(), text.size()));
    return Bytes(span.begin(), span.end());
}

const Bytes old_bytes = bytes_of("the old file");

// A directory with a game and a catalogue as korvane reads them, a JSON
// catalogue, and a game beside a folder.
MemoryDisk game_folder() {
    MemoryDisk disk;
    disk.files["save5.gam"] = to_bytes(make_sample_game(1));
    disk.files["species.new"] = to_bytes(make_sample_catalogue(1));
    disk.files["s.json"] = bytes_of("{}");
    disk.files["old/save6.gam"] = to_bytes(make_sample_game(2));
    return disk;
}

std::size_t count_of(const MemoryDisk& disk, std::string_view call) {
    const auto& log = disk.call_log();
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), call));
}

// What a command does with its files: it reads, then writes.
using Command = std::function<void(CommandFiles&)>;

const Command map_of_save5_to(const std::string& output) {
    return [output](CommandFiles& f) {
        f.load_game("save5.gam");
        f.write_text(output, "<svg/>");
    };
}

// An output onto an input is refused before anything is made, whatever
// names the input: itself, another spelling (there or not), a symbolic or
// hard link, a descriptor open on it, or standard output.
TEST(ToolFiles, NoOutputLandsOnAnInput) {
    struct Case {
        const char* what;
        std::function<void(MemoryDisk&)> arrange;
        Command command;
        std::string refusal;
    };
    const Case cases[] = {
        {"the input itself", [](MemoryDisk&) {}, map_of_save5_to("save5.gam"),
         "save5.gam: is the same file as the input save5.gam; choose another output"},
        {"a link to the input",
         [](MemoryDisk& d) { d.files["link5"] = d.files.at("save5.gam"), d.same_file["link5"] = "save5.gam"; },
         map_of_save5_to("link5"), "link5: is the same file as the input save5.gam; choose another output"},
        {"a catalogue beside the game", [](MemoryDisk&) {}, map_of_save5_to("species.new"),
         "species.new: is the species.new beside the game save5.gam that this command reads; choose another output"},
        {"another spelling, missing", [](MemoryDisk&) {}, map_of_save5_to("SPECIES.NEW"),
         "SPECIES.NEW: is the SPECIES.NEW beside the game save5.gam that this command reads; choose another output"},
        {"the game's own name in a game's folder", [](MemoryDisk&) {},
         [](CommandFiles& f) {
             f.load_game("old/save6.gam");
             f.write_text("old/Save5.Gam", "<svg/>");
         },
         "old/Save5.Gam: is the Save5.Gam beside the game old/save6.gam that this command reads; choose another "
         "output"},
        {"roll's output spelled as its catalogue",
         [](MemoryDisk& d) {
             d.files["SAVE5.GAM"] = d.files.at("save5.gam");
             d.files["Species.New"] = d.files.at("species.new");
             d.files.erase("save5.gam");
             d.files.erase("species.new");
         },
         [](CommandFiles& f) {
             f.will_read_game_in("", f.names_in("", true));
             f.write_text("species.new", "game");
         },
         "species.new: is the species.new beside the game SAVE5.GAM that this command reads; choose another output"},
        {"a descriptor open on the input", [](MemoryDisk& d) { d.descriptors[3] = "s.json"; },
         [](CommandFiles& f) {
             f.read_text("s.json");
             f.write_text("/dev/fd/3", "packed");
         },
         "/dev/fd/3: is the same file as the input s.json; choose another output"},
        {"standard output appending to the input", [](MemoryDisk& d) { d.descriptors[1] = "save5.gam"; },
         [](CommandFiles& f) {
             f.load_game("save5.gam");
             f.print("a summary");
         },
         "standard output: is the same file as the input save5.gam; choose another output"},
        {"an output onto standard input's file", [](MemoryDisk& d) { d.descriptors[0] = "s.json"; },
         [](CommandFiles& f) {
             f.read_text("-");
             f.write_text("s.json", "packed");
         },
         "s.json: is the same file as the input standard input; choose another output"},
        {"- for standard output on the input", [](MemoryDisk& d) { d.descriptors[1] = "species.new"; },
         [](CommandFiles& f) {
             f.load_catalogue("species.new");
             f.write_text("-", "{}");
         },
         "standard output: is the same file as the input species.new; choose another output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryDisk disk = game_folder();
        c.arrange(disk);
        const auto before = disk.files;
        CommandFiles files(disk);
        try {
            c.command(files);
            ADD_FAILURE() << "written";
        } catch (const ToolError& e) {
            EXPECT_EQ(std::string(e.what()), c.refusal);
        }
        EXPECT_EQ(disk.files, before);
        EXPECT_EQ(count_of(disk, "create_new"), 0u);
        EXPECT_EQ(count_of(disk, "write"), 0u);
        EXPECT_FALSE(disk.any_open());
    }
}

// What the rules let through: a catalogue packed beside no game, under any
// name; standard output open on another file, or on the terminal (or pipe)
// that standard input reads.
TEST(ToolFiles, OutputsBesideNoInputAreWritten) {
    MemoryDisk disk = game_folder();
    disk.descriptors[1] = "out.txt";
    disk.files["out.txt"] = {};
    CommandFiles files(disk);
    files.read_text("s.json");
    EXPECT_TRUE(files.write_text("SPECIES.NEW", "packed"));
    EXPECT_NO_THROW(files.require_standard_output());
    EXPECT_EQ(disk.files.at("SPECIES.NEW"), bytes_of("packed"));

    for (const FileKind kind : {FileKind::character_device, FileKind::pipe}) {
        MemoryDisk terminal = game_folder();
        terminal.files["tty"] = bytes_of("{}");
        terminal.kinds["tty"] = kind;
        terminal.descriptors[0] = terminal.descriptors[1] = "tty";
        CommandFiles typed(terminal);
        EXPECT_EQ(typed.read_text("-"), "{}");
        EXPECT_FALSE(typed.write_text("-", "packed"));
        EXPECT_EQ(terminal.files.at("tty"), bytes_of("{}packed"));
    }
}

// Standard input is read through the disk's descriptor, from its start and
// no further than the kind needs: a game's bytes, a catalogue's, or one more
// than a file may hold, which tells one that is too long.
TEST(ToolFiles, StandardInputIsReadAsFarAsItsKindNeeds) {
    MemoryDisk disk = game_folder();
    disk.files["in"] = disk.files.at("save5.gam");
    disk.files["in"].resize(save_file_size + 9);
    disk.kinds["in"] = FileKind::pipe;
    disk.descriptors[0] = "in";
    CommandFiles files(disk);
    EXPECT_EQ(to_bytes(files.load_game("-")), disk.files.at("save5.gam"));
    try {
        CommandFiles(disk).read_file("-", 1000);
        ADD_FAILURE() << "read whole";
    } catch (const ToolError& e) {
        EXPECT_EQ(std::string(e.what()), "standard input: more than 1,000 bytes; at most 1,000 are read");
    }
    disk.files["in"].resize(1000);
    EXPECT_EQ(CommandFiles(disk).read_file("-", 1000).size(), 1000u);
}

// Every call of a command made to fail in turn: the command either reports
// the failure, with the old output as it was (or, when only the flush after
// the rename failed, the new one whole), or completes with the new output
// whole. A failed look-up is never passed over: it is reported.
TEST(ToolFiles, AFailedCallLeavesTheOldOutputOrTheNewOneWhole) {
    const Bytes new_bytes = bytes_of("the new file");
    // The input named, or on standard input.
    for (const std::string input : {"s.json", "-"}) {
        SCOPED_TRACE(input);
        const auto command = [&](CommandFiles& f) {
            f.read_text(input);
            f.write_file("out.new", new_bytes);
        };
        const auto folder = [] {
            MemoryDisk disk = game_folder();
            disk.files["out.new"] = old_bytes;
            disk.descriptors[0] = "s.json";
            return disk;
        };
        std::size_t calls = 0;
        {
            MemoryDisk disk = folder();
            CommandFiles files(disk);
            command(files);
            calls = static_cast<std::size_t>(disk.calls());
        }
        ASSERT_GT(calls, 8u);
        for (int number = 1; number <= static_cast<int>(calls); ++number) {
            for (const int error : {EIO, ENOSPC}) {
                MemoryDisk disk = folder();
                disk.fail_call(number, error);
                CommandFiles files(disk);
                std::string refusal;
                try {
                    command(files);
                } catch (const ToolError& e) {
                    refusal = e.what();
                }
                const std::string failed = disk.call_log().at(static_cast<std::size_t>(number) - 1);
                SCOPED_TRACE("call " + std::to_string(number) + " (" + failed + ") failing: " + refusal);
                EXPECT_EQ(disk.files.at("s.json"), bytes_of("{}"));
                EXPECT_FALSE(disk.any_open());
                for (const auto& [name, bytes] : disk.files) EXPECT_FALSE(name.ends_with(".tmp")) << name;
                const bool look_up = failed == "status_of" || failed == "is_link" || failed == "status" ||
                                     failed == "open_read" || failed == "read" || failed == "open_descriptor" ||
                                     failed == "read_up_to";
                if (look_up) {
                    EXPECT_FALSE(refusal.empty());
                }
                if (refusal.empty() || refusal.find("may not survive a power cut") != std::string::npos)
                    EXPECT_EQ(disk.files.at("out.new"), new_bytes);
                else
                    EXPECT_EQ(disk.files.at("out.new"), old_bytes);
            }
        }
    }
}

// sample makes its folder and the ones above it through the disk; with any
// one call failing, it says why, and each file is there whole or not at all.
TEST(ToolFiles, ASampleMakesItsFoldersAndAFailedCallLeavesNoPartOfAFile) {
    const std::string game = "new/deeper/save5.gam", species = "new/deeper/species.new";
    const Bytes game_bytes = to_bytes(make_sample_game(3)), species_bytes = to_bytes(bundled_catalogue());
    MemoryDisk clean;
    CommandFiles(clean).write_sample("new/deeper", 3, false);
    EXPECT_EQ(clean.directories, (std::set<std::string>{"new", "new/deeper"}));
    ASSERT_EQ(clean.files.at(game), game_bytes);
    ASSERT_EQ(clean.files.at(species), species_bytes);
    for (int number = 1; number <= clean.calls(); ++number) {
        for (const int error : {EIO, ENOSPC}) {
            MemoryDisk disk;
            disk.fail_call(number, error);
            std::string refusal;
            try {
                CommandFiles(disk).write_sample("new/deeper", 3, false);
            } catch (const ToolError& e) {
                refusal = e.what();
            }
            SCOPED_TRACE("call " + std::to_string(number) + " (" +
                         disk.call_log().at(static_cast<std::size_t>(number) - 1) + ") failing: " + refusal);
            if (!refusal.empty()) {
                EXPECT_NE(refusal.find(error_text_of(error)), std::string::npos);
            }
            for (const auto& [name, bytes] : {std::pair{game, game_bytes}, std::pair{species, species_bytes}}) {
                if (refusal.empty() || disk.files.contains(name)) {
                    EXPECT_EQ(disk.files.at(name), bytes) << name;
                }
            }
            for (const auto& [name, bytes] : disk.files) EXPECT_FALSE(name.ends_with(".tmp")) << name;
            EXPECT_FALSE(disk.any_open());
        }
    }
}

}  // namespace
}  // namespace korvane::tools
