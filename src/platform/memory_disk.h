// Files held in memory behind the program's file seam: the runs of the page
// and of `rolls`, the tests and the fuzzer. Any one call can be made to fail,
// to prove that no failure leaves a damaged save6.gam behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace korvane {

class MemoryDisk final : public Disk {
public:
    using Bytes = std::vector<std::byte>;

    std::map<std::string, Bytes> files;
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
    std::string tag = "4242";  // the process tag

    // Makes the call with this number (counted from 1 over every call) fail
    // with the given error number.
    void fail_call(int number, int error_code) {
        fail_at_ = number;
        fail_code_ = error_code;
    }
    int calls() const { return calls_; }
    // Names of the calls made, in order ("open_read", "write", ...).
    const std::vector<std::string>& call_log() const { return log_; }
    bool any_open() const { return !open_.empty(); }
    Permissions permissions_of(const std::string& name) const;

    std::optional<Handle> open_read(std::string_view name) override;
    std::optional<Handle> create_new(std::string_view name) override;
    std::optional<FileStatus> status(Handle file) override;
    std::optional<FileStatus> status_of(std::string_view name) override;
    bool read(Handle file, std::span<std::byte> dst) override;
    bool write(Handle file, std::span<const std::byte> src) override;
    bool flush(Handle file) override;
    bool sync(Handle file) override;
    bool copy_owner(Handle file, const FileStatus& like) override;
    bool copy_mode(Handle file, const FileStatus& like) override;
    bool close(Handle file) override;
    bool rename(std::string_view from, std::string_view to) override;
    bool rename_new(std::string_view from, std::string_view to) override;
    bool sync_directory() override;
    bool remove(std::string_view name) override;
    std::optional<std::vector<std::string>> list() override;
    std::string process_tag() const override { return tag; }
    int error_code() const override { return error_; }

private:
    struct OpenFile {
        std::string name;
        std::size_t position = 0;
        bool writing = false;
    };

    // Counts the call; false when it is the one to fail.
    bool enter(const char* call);
    bool fail(int code);
    // Gives a file, with all that is told of it, another name.
    bool move_file(std::string_view from, std::string_view to);
    FileStatus status_of_file(const std::string& name) const;

    std::map<Handle, OpenFile> open_;
    Handle next_ = 1;
    int calls_ = 0;
    int fail_at_ = 0;
    int fail_code_ = 0;
    int error_ = 0;
    std::vector<std::string> log_;
};

}  // namespace korvane
