// Files for the tools. Every input is a regular file (or standard input for
// "-"), read no further than its kind needs; every output appears whole or
// not at all (or goes to standard output for "-"); every problem is a
// ToolError whose text names the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "run/driver.h"
#include "savegame/save_game.h"
#include "species/species.h"
#include "state/run_state.h"

namespace korvane::tools {

// A problem the tool reports and stops on; the text names the file.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The name that stands for standard input or standard output.
inline constexpr std::string_view standard_stream = "-";

// What a message calls an input: "standard input" for "-", otherwise its
// path, shown printable.
std::string input_name(const std::filesystem::path& path);

// What a report calls an input it read: "standard input" for "-", otherwise
// the file's own name without its directories.
std::string input_file_name(const std::filesystem::path& path);

// A JSON catalogue of twenty species takes a few tens of kilobytes.
inline constexpr std::size_t json_size_limit = 1024 * 1024;

// The first bytes of an input, and the size of the whole file where the
// system tells it (not for standard input).
struct InputBytes {
    std::vector<std::byte> bytes;
    std::optional<std::uint64_t> size;
};

// Why an input longer than `limit` bytes is refused: its `size`, or, for a
// stream whose size is not told, that it held more.
std::string too_long_text(std::optional<std::uint64_t> size, std::size_t limit);

// What an output does to a file that has its name already (a link too).
enum class Existing { replace, keep };

// The files of one command, through one disk (the system's, named from the
// current directory, or one in memory): every input it reads is remembered,
// and no output it writes lands on one of them (check_output).
class CommandFiles {
public:
    explicit CommandFiles(Disk& disk) : disk_(disk) {}
    ~CommandFiles();
    CommandFiles(const CommandFiles&) = delete;
    CommandFiles& operator=(const CommandFiles&) = delete;

    // Reads at most `limit` bytes. Anything but a regular file (a
    // directory, a FIFO, a device, a socket) is refused before it is read,
    // without blocking; so is standard input closed at start, as - or by a
    // name for it. The file is remembered as read.
    InputBytes read_input(const std::filesystem::path& path, std::size_t limit);

    // The whole of a file of at most `limit` bytes; a longer one is refused.
    std::vector<std::byte> read_file(const std::filesystem::path& path, std::size_t limit = json_size_limit);
    std::string read_text(const std::filesystem::path& path, std::size_t limit = json_size_limit);

    // A saved game: the first 208,000 bytes of the file; a shorter file is
    // refused. The save5.gam and species.new beside it are no place for an
    // output either.
    SaveGame load_game(const std::filesystem::path& path);

    // A species catalogue: the first 1,420 bytes of the file; a shorter file
    // is refused. `extra` receives the number of bytes after them, which no
    // run reads (for standard input: 1 when there are any).
    Catalogue load_catalogue(const std::filesystem::path& path, std::size_t* extra = nullptr);

    // The game files korvane's run reads in `dir`, under the names found
    // (RunNames), counted as read by this command before it reads them. A
    // missing one is counted by its name alone.
    void will_read_game_in(const std::filesystem::path& dir, const RunNames& names);

    // Whether a file has the name (through links); a failure to look is a
    // ToolError.
    bool exists(const std::filesystem::path& path);

    // A directory, else a ToolError: "not a directory" when there is none
    // under the name, the system's reason when it cannot be looked up.
    void require_directory(const std::filesystem::path& path);

    // The disk the command's files are on.
    Disk& disk() { return disk_; }

    // Whether the name stands for an open descriptor of the process
    // (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, or a link to one).
    bool names_descriptor(const std::filesystem::path& path);

    // The checks a named output passes before anything is written; a failed
    // one is a ToolError. It may replace nothing, a regular file (through
    // the links that lead to it), or a link that leads nowhere; with
    // Existing::keep only nothing. It is none of the files the command has
    // read (the same file, through any link, or the file of the descriptor
    // it names), and not the save5.gam or species.new beside a game it
    // read, in any letter case, whether it exists or not. - and a name for a
    // descriptor pass, unless they stand for a standard descriptor closed at
    // start or a file read. With `dash_is_a_stream` a refusal tells that -
    // is standard output.
    void check_output(const std::filesystem::path& path, Existing existing = Existing::replace,
                      bool dash_is_a_stream = true);

    // Writes beside the target under a temporary name and renames the
    // complete file over it; the target never holds a part of the bytes. A
    // link at the target's name that leads to a regular file stands for
    // that file, which is replaced (its temporary beside it) while the link
    // stays. A name that stands for a descriptor is written to the
    // descriptor, as - is to standard output. The output is checked first
    // (check_output). With Existing::keep a target that exists is left
    // alone and the write refused. True when a file was written, false for a
    // stream.
    bool write_file(const std::filesystem::path& path, std::span<const std::byte> bytes,
                    Existing existing = Existing::replace);
    bool write_text(const std::filesystem::path& path, std::string_view text, Existing existing = Existing::replace);

    // Standard output, through the disk's descriptor: refused when it is a
    // file the command reads (`show save5.gam >>save5.gam`) or closed at
    // start ("standard output is closed"); a failed write is a ToolError.
    void print(std::string_view text);
    // Standard output as it is, unchecked, the failure given back: korvane's
    // console, which a closed or failing standard output never stops.
    Result<> put_standard_output(std::string_view text);
    // The checks print makes first, for a command to make before its work.
    void require_standard_output();
    // Standard output is no file the command reads, as korvane's run shows
    // its texts there; closed at start, it holds the null device and passes.
    void refuse_console_onto_inputs();

    // species.new, save5.gam and save6.gam in `dir` under the names korvane
    // gives them there (RunNames): SAVE5.GAM as found, SPECIES.NEW beside
    // it. A name spelled more than one way is refused, as korvane refuses
    // it, unless the run is left to refuse it (`run_refuses`).
    RunNames names_in(const std::filesystem::path& dir, bool run_refuses = false);

    // Writes save5.gam (a generated start-of-game saved game) and
    // species.new (the bundled catalogue) into `dir`, creating it, each
    // under the name korvane finds there. Without `force` nothing is written
    // when either name is taken. Returns the paths written.
    std::vector<std::filesystem::path> write_sample(const std::filesystem::path& dir, std::uint32_t seed, bool force);

    // Writes the bundled species.new into `dir`, creating it, under the name
    // korvane finds there (SPECIES.NEW beside a SAVE5.GAM); an existing one
    // is replaced only with `force`. Returns the path written.
    std::filesystem::path write_bundled_catalogue(const std::filesystem::path& dir, bool force);

private:
    // A file the command reads, by the name given and, once found, its
    // identity; a game's directory too, for the files beside it.
    struct ReadFile {
        std::filesystem::path path;
        std::optional<FileIdentity> identity;
        bool game = false;
    };

    void remember(const std::filesystem::path& path, std::optional<FileIdentity> identity, bool game);
    InputBytes read_standard_input(std::size_t limit);
    std::filesystem::path link_end(const std::filesystem::path& path);
    std::optional<FileIdentity> directory_of(const std::filesystem::path& file);
    void refuse_beside_a_game(const std::filesystem::path& output, const std::filesystem::path& target);
    std::optional<FileIdentity> descriptor_file(int descriptor, const std::string& shown);
    void refuse_inputs(const std::string& shown, const std::optional<FileIdentity>& identity);
    void refuse_unless_replaceable(const std::filesystem::path& path, Existing existing, bool dash_is_a_stream);
    void check_file_output(const std::filesystem::path& path, Existing existing, bool dash_is_a_stream);
    void check_descriptor_output(int descriptor, const std::filesystem::path& path);
    void write_descriptor(int descriptor, const std::filesystem::path& path, std::span<const std::byte> bytes);
    void make_directory(const std::filesystem::path& dir);

    Disk& disk_;
    std::vector<ReadFile> read_;
    // How many of the files read standard output was last found none of.
    std::optional<std::size_t> standard_output_checked_;
    // Standard output's own handle, from its first write on.
    std::optional<Disk::Handle> standard_output_;
};

// The bundled catalogue, packed. It is checked by the tests, so a failure
// here means the build itself is broken.
Catalogue bundled_catalogue();

}  // namespace korvane::tools
