// Files held in memory behind the program's file seam: the runs of the page
// and of `rolls`, the tests and the fuzzer. Any one call can be made to fail,
// to prove that no failure leaves a damaged save6.gam behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace korvane {

class MemoryDisk final : public Disk {
public:
    using Bytes = std::vector<std::byte>;

    std::map<std::string, Bytes> files;
    // Files read in place, not copied: bytes the caller keeps for as long as
    // the disk. A name is in `files` or here, not both; a call that would
    // change a lent file (a rename, a removal) first takes a copy of it.
    std::map<std::string, std::span<const std::byte>> lent;
    // The room each new file is given at once, for a writer that knows how
    // much it will write: its writes then never move what it wrote before.
    std::size_t new_file_room = 0;
    // Files that are not regular files (a file missing here is one).
    std::map<std::string, FileKind> kinds;
    // Names that are links to the file of another name: `same_file[a] = b`
    // makes a the same file as b.
    std::map<std::string, std::string> same_file;
    // Permission bits and group; a file missing here has new-file permissions.
    struct Permissions {
        std::uint32_t bits = 0644;
        std::uint32_t group = 100;
        bool operator==(const Permissions&) const = default;
    };
    std::map<std::string, Permissions> permissions;
    // Directories made that need not hold a file (a name that files lie
    // under is a directory too).
    std::set<std::string> directories;
    // Names that are symbolic links themselves (their file is told by
    // same_file, or by none when they lead nowhere).
    std::set<std::string> symbolic;
    // The open descriptors of the process and the file each is open on,
    // read from its start (as `<` opens one) and written at its end (as
    // `>>` opens one). A name for a descriptor
    // (/dev/fd/N, /dev/stdout ...) stands for it.
    std::map<int, std::string> descriptors;
    std::string tag = "4242";  // the process tag

    // Makes the call with this number (counted from 1 over every call) fail
    // with the given error number; more than one call may be made to fail.
    void fail_call(int number, int error) { failing_[number] = error; }
    // Makes every call after the one with this number fail with the given
    // error number, but those fail_call names.
    void fail_calls_after(int number, int error) {
        fail_after_ = number;
        error_after_ = error;
    }
    int calls() const { return calls_; }
    // Names of the calls made, in order ("open_read", "write", ...).
    const std::vector<std::string>& call_log() const { return log_; }
    bool any_open() const { return !open_.empty(); }
    Permissions permissions_of(const std::string& name) const;

    Result<Handle> open_read(std::string_view name) override;
    Result<Handle> create_new(std::string_view name) override;
    Result<FileStatus> status(Handle file) override;
    Result<FileStatus> status_of(std::string_view name) override;
    Result<> read(Handle file, std::span<std::byte> dst) override;
    Result<std::size_t> read_up_to(Handle file, std::span<std::byte> dst) override;
    Result<> write(Handle file, std::span<const std::byte> src) override;
    Result<> flush(Handle file) override;
    Result<> sync(Handle file) override;
    Result<> copy_owner(Handle file, const FileStatus& like) override;
    Result<> copy_mode(Handle file, const FileStatus& like) override;
    Result<> close(Handle file) override;
    Result<> rename(std::string_view from, std::string_view to) override;
    Result<> rename_new(std::string_view from, std::string_view to) override;
    Result<> sync_directory() override;
    Result<> remove(std::string_view name) override;
    Result<> make_directory(std::string_view name) override;
    Result<std::vector<std::string>> list() override;
    // The names are paths: "dir/save5.gam" is an entry of "dir", and a
    // name that files lie under is a directory (so is ".").
    Result<std::vector<std::string>> list_in(std::string_view directory) override;
    Result<bool> is_link(std::string_view name) override;
    // A symbolic name leads to the file same_file names, when there is one.
    Result<std::string> link_end(std::string_view name) override;
    std::optional<int> descriptor_named(std::string_view name) override;
    Result<Handle> open_descriptor(int descriptor) override;
    std::string process_tag() const override { return tag; }

private:
    struct OpenFile {
        std::string name;
        std::size_t position = 0;
        bool writing = false;
    };

    // Counts the call; the error it is to fail with, if any.
    std::optional<DiskError> enter(const char* call);
    // Copies what the file holds from the handle's place on; the count.
    std::size_t take(Handle file, std::span<std::byte> dst);
    // A call that only counts itself, and fails when it is the one to.
    Result<> counted(const char* call);
    // Gives a file, with all that is told of it, another name.
    Result<> move_file(std::string_view from, std::string_view to);
    FileStatus status_of_file(const std::string& name) const;
    // Whether files lie under the name, or it is the directory of the
    // names without one.
    bool is_directory(const std::string& name) const;
    bool exists(const std::string& name) const { return files.contains(name) || lent.contains(name); }
    std::span<const std::byte> bytes_of(const std::string& name) const;
    // A lent file becomes one of `files`, to be changed.
    void own(const std::string& name);

    std::map<Handle, OpenFile> open_;
    Handle next_ = 1;
    int calls_ = 0;
    std::map<int, int> failing_;  // call number -> error number
    int fail_after_ = 0;          // 0: no call fails but those in failing_
    int error_after_ = 0;
    std::vector<std::string> log_;
};

}  // namespace korvane
