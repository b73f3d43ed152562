// A whole roll on a disk in memory: it reads save5.gam and species.new, runs
// korvane's run, replaces save6.gam (or the output named), writes the log and
// tells the roll, byte for byte as on real files; and a failure of any one
// of its calls leaves the inputs as they were, no part of a game or a log,
// and a status and message that name the failure.
#include "roll/roll.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "platform/memory_disk.h"
#include "platform/system_disk.h"
#include "platform/transcript_console.h"
#include "sample/generate.h"
#include "support/scratch_directory.h"

namespace korvane::tools {
namespace {

using Bytes = MemoryDisk::Bytes;
using Folder = std::map<std::string, Bytes>;

constexpr std::string_view standard_output_file = "stdout.txt";

struct RollCase {
    const char* what;
    RollOptions options;
    std::string written;  // the game the roll writes
};

const RollCase roll_cases[] = {
    {"save6.gam and a log", {{"d", "z"}, std::nullopt, 5, "r", "", std::nullopt, "log.txt"}, "save6.gam"},
    {"--output, over an old file", {{"l"}, std::nullopt, -212, "r", "new.gam", std::nullopt, "log.txt"}, "new.gam"},
};

Folder inputs() {
    return {{"save5.gam", to_bytes(make_sample_game(7))},
            {"species.new", to_bytes(bundled_catalogue())},
            {"new.gam", Bytes(100, std::byte{1})}};
}

// What a roll leaves and tells.
struct Rolled {
    int status = -1;
    std::string refusal;  // a ToolError's text
    Folder folder;        // the files of the roll's directory
    std::string console;  // korvane's run, as shown
    std::string told;     // roll's own lines on standard output
};

int roll_on(const RollCase& c, Disk& disk, TranscriptConsole& console, std::string& refusal) {
    CommandFiles files(disk);
    try {
        return run_roll(
            c.options, [] { return std::int64_t{0}; }, files, console);
    } catch (const ToolError& e) {
        refusal = e.what();
        return 1;
    }
}

Rolled roll_in_memory(const RollCase& c, MemoryDisk& disk) {
    for (const auto& [name, bytes] : inputs()) disk.files["r/" + name] = bytes;
    disk.files[std::string(standard_output_file)] = {};
    disk.descriptors[1] = standard_output_file;
    TranscriptConsole console;
    Rolled rolled;
    rolled.status = roll_on(c, disk, console, rolled.refusal);
    rolled.console = console.transcript;
    for (const auto& [name, bytes] : disk.files)
        if (name.starts_with("r/")) rolled.folder[name.substr(2)] = bytes;
    const Bytes& told = disk.files.at(std::string(standard_output_file));
    rolled.told.assign(reinterpret_cast<const char*>(told.data()), told.size());
    EXPECT_FALSE(disk.any_open());
    return rolled;
}

class WholeRollOnFiles : public test_support::ScratchDirectory {
protected:
    // The same roll on the system's files, its standard output a file.
    Rolled roll_on_real_files(const RollCase& c) {
        std::filesystem::create_directories(dir / "r");
        for (const auto& [name, bytes] : inputs()) put("r/" + name, bytes);
        const int told = ::open((dir / standard_output_file).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int saved = ::dup(1);
        ::dup2(told, 1);
        SystemDisk disk(dir.string());
        TranscriptConsole console;
        Rolled rolled;
        rolled.status = roll_on(c, disk, console, rolled.refusal);
        ::dup2(saved, 1);
        ::close(saved);
        ::close(told);
        rolled.console = console.transcript;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "r")) {
            const std::vector<char> bytes = get("r/" + entry.path().filename().string());
            const auto span = std::as_bytes(std::span(bytes));
            rolled.folder[entry.path().filename().string()] = Bytes(span.begin(), span.end());
        }
        const std::vector<char> out = get(std::string(standard_output_file));
        rolled.told.assign(out.begin(), out.end());
        return rolled;
    }
};

TEST_F(WholeRollOnFiles, InMemoryIsTheRollOnRealFilesByteForByte) {
    for (const RollCase& c : roll_cases) {
        SCOPED_TRACE(c.what);
        const Rolled real = roll_on_real_files(c);
        std::filesystem::remove_all(dir / "r");
        MemoryDisk disk;
        const Rolled memory = roll_in_memory(c, disk);
        ASSERT_EQ(real.status, 0) << real.refusal << real.console;
        EXPECT_EQ(memory.status, 0) << memory.refusal;
        EXPECT_EQ(memory.refusal, "");
        EXPECT_EQ(memory.console, real.console);
        EXPECT_EQ(memory.told, real.told);
        EXPECT_NE(real.told.find(c.written + ": SHA-256 "), std::string::npos) << real.told;
        ASSERT_TRUE(real.folder.contains(c.written) && real.folder.contains("log.txt"));
        EXPECT_EQ(real.folder.at(c.written).size(), to_bytes(make_sample_game(7)).size());
        EXPECT_EQ(memory.folder, real.folder);
    }
}

// Each call of the roll fails in turn, with EIO and with ENOSPC. The inputs
// stay as they were; the game and the log are each there whole, as the
// roll without a failure writes them, or not there (the old output kept);
// no temporary file stays. A roll that does not complete says why, with
// the system's reason: korvane's run in its own report and status, roll in
// its message.
TEST(WholeRoll, AFailedCallLeavesTheInputsAndNoPartOfAGameOrALog) {
    for (const RollCase& c : roll_cases) {
        MemoryDisk clean_disk;
        const Rolled clean = roll_in_memory(c, clean_disk);
        ASSERT_EQ(clean.status, 0) << clean.refusal;
        const Folder before = inputs();
        for (int number = 1; number <= clean_disk.calls(); ++number) {
            for (const int error : {EIO, ENOSPC}) {
                MemoryDisk disk;
                disk.fail_call(number, error);
                const Rolled rolled = roll_in_memory(c, disk);
                const std::string reason = error_text_of(error);
                SCOPED_TRACE(std::string(c.what) + ": call " + std::to_string(number) + " (" +
                             disk.call_log().at(static_cast<std::size_t>(number) - 1) + ") failing with " + reason +
                             ": " + rolled.refusal);
                EXPECT_EQ(rolled.folder.at("save5.gam"), before.at("save5.gam"));
                EXPECT_EQ(rolled.folder.at("species.new"), before.at("species.new"));
                for (const std::string& name : {c.written, std::string("log.txt")}) {
                    const auto kept = before.find(name);
                    if (!rolled.folder.contains(name) || rolled.folder.at(name) == clean.folder.at(name)) continue;
                    EXPECT_TRUE(kept != before.end() && rolled.folder.at(name) == kept->second) << name;
                }
                for (const auto& [name, bytes] : rolled.folder) EXPECT_FALSE(name.ends_with(".tmp")) << name;
                const bool complete = rolled.status == 0 && rolled.folder == clean.folder && rolled.told == clean.told;
                if (complete) continue;
                EXPECT_EQ(rolled.status, 1);
                if (rolled.refusal.empty()) {
                    EXPECT_NE(rolled.console.find(": " + reason + "]"), std::string::npos);
                    EXPECT_NE(rolled.told.find("the run stopped and wrote nothing"), std::string::npos);
                } else {
                    EXPECT_NE(rolled.refusal.find(reason), std::string::npos);
                }
            }
        }
    }
}

}  // namespace
}  // namespace korvane::tools
