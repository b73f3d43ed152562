// The files of the working directory, behind one narrow seam: every file
// operation of a run goes through here, so tests can make any call fail, and
// each platform gives one real implementation (platform/system_disk.h).
//
// Every call gives back a Result: its value, or the error number (errno) of
// its own failure. The error stays with the result, so a caller may close
// files and clean up before it reports the failure; no call changes what
// another call returned. The error numbers are the C library's on every
// platform (EEXIST, ENOENT, ...).
//
// What each call promises, on every platform:
//   open_read(name)        opens an existing file for reading, following links,
//                          and returns at once whatever the file is (a pipe
//                          with no writer, a device): status() tells its kind.
//   create_new(name)       creates a new, empty file for writing; fails with
//                          EEXIST when the name is taken, and never follows a
//                          link. Until it is renamed or removed, an
//                          interruption of the process removes it
//                          (platform/process_guard.h).
//   status(file)           kind, length, identity and permissions of an open
//                          file, told by the system without reading the file.
//   status_of(name)        the same for a name, following links; ENOENT when
//                          there is no such file.
//   read(file, dst)        exactly dst.size() bytes, in file order; a failure
//                          when fewer could be read, with the error 0 when
//                          the file simply ended and the error number when
//                          the read itself failed.
//   read_up_to(file, dst)  as read, but fewer bytes only where the file (a
//                          stream: what its writer gave) ended, and no
//                          failure for that: the count read.
//   write(file, src)       all of src, in order; the bytes may wait in the
//                          disk's own buffer until flush(), and a close
//                          without flush() may drop them.
//   flush(file)            every byte written so far has been handed to the
//                          system; a refused write shows here at the latest.
//   sync(file)             what flush() handed over is on stable storage.
//   copy_owner(file, like) gives the file the owner of the file `like`
//                          describes where the user is privileged, and its
//                          group where the user may set it; an owner or
//                          group that cannot be given is no failure.
//   copy_mode(file, like)  gives it the permission bits of `like`; the
//                          group's bits cleared when copy_owner could not
//                          give it `like`'s group.
//                          A platform or file system that keeps no owners
//                          or permission bits (FAT, exFAT): what it cannot
//                          keep is passed over.
//   close(file)            closes; the handle is gone whatever the result.
//   rename(from, to)       replaces `to` by `from` in one step: whoever looks
//                          finds the old `to` or the new one, never neither.
//   rename_new(from, to)   gives `from` the name `to` only when no file, nor a
//                          link, has that name: EEXIST otherwise. Also on a
//                          file system that cannot link (FAT, exFAT).
//   sync_directory()       the renames and removals made so far are on stable
//                          storage (a platform that keeps them so: no-op);
//                          a directory that cannot be opened for it fails
//                          as that step (Call::open_directory).
//   sync_directory_of(name)  the same for the directory that holds `name`.
//   link_end(name)         the name of the regular file that the links at
//                          `name` lead to, taken from the disk's directory;
//                          `name` itself when it is no link, or its links
//                          lead nowhere, to a file of another kind, or
//                          through a descriptor (a descriptor's file belongs
//                          to the descriptor, not to the name). A link on
//                          the way that cannot be looked up or read for
//                          another reason (EACCES, EIO) is a failure: where
//                          the links lead is then not known.
//   descriptor_named(name) the open descriptor of this process that `name`
//                          stands for, directly or through links
//                          (/dev/stdout, /dev/stderr, /dev/fd/N,
//                          /proc/self/fd/N); none for any other name.
//   open_descriptor(fd)    a new handle on an open descriptor, written as a
//                          file is but never synced (it may be a pipe).
//   make_directory(name)   makes an empty directory under the name, in a
//                          directory that exists; EEXIST when the name is
//                          taken, ENOENT when the directory above is missing.
//   remove(name)           removes the name.
//   list()                 the names of the directory's entries, "." and ".."
//                          left out, in no particular order.
//   list_in(directory)     the same for another directory, named as files
//                          are; the disk's own when empty.
//   is_link(name)          whether the name itself is a symbolic link (false
//                          for no such name).
//   process_tag()          a short text no other process running now has in
//                          the same way (the process number), for names of
//                          files unique to the run.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/outcome.h"

namespace korvane {

enum class FileKind { regular, directory, pipe, character_device, block_device, socket, other };

// Which file a name or handle leads to: equal for two names exactly when
// they are links to the same file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileStatus {
    FileKind kind = FileKind::regular;
    std::uint64_t size = 0;
    FileIdentity identity;
    std::uint32_t permissions = 0;  // the platform's permission bits
    std::uint32_t group = 0;        // the owning group, where the platform has one
    std::uint32_t owner = 0;        // the owning user, where the platform has one
};

// Why a call failed: the system's error number (errno); 0 for a read that
// failed only because the file ended.
struct DiskError {
    int number = 0;
    // The step that failed, where a call makes more than one the caller
    // cannot tell apart (sync_directory: the open of the directory).
    std::optional<Call> step = std::nullopt;
};

// The system's text for an error number.
std::string error_text_of(int number);

// What a call that gives back nothing but success gives back.
struct Done {};
inline constexpr Done done{};

// A call's outcome: its value, or the error of its failure.
template <class T = Done>
class Result {
public:
    // A value is a success, an error a failure.
    Result(T value) : value_(std::move(value)) {}
    Result(DiskError error) : error_(error.number), step_(error.step) {}

    explicit operator bool() const { return value_.has_value(); }
    // REQUIRES: the call succeeded.
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // The value, or none when the call failed.
    std::optional<T> to_optional() && { return std::move(value_); }

    // The error number of a failed call; 0 when it succeeded (or a read met
    // the file's end).
    int error() const { return error_; }
    std::string error_text() const { return error_text_of(error_); }
    // The report of the failed call as `call`.
    // The report of the failed call as `call`, or as the step of it that
    // failed.
    FailedCall failed_as(Call call) const { return FailedCall{step_.value_or(call), error_text(), error_}; }

private:
    std::optional<T> value_;
    int error_ = 0;
    std::optional<Call> step_;
};

class Disk {
public:
    using Handle = int;
    virtual ~Disk() = default;

    virtual Result<Handle> open_read(std::string_view name) = 0;
    virtual Result<Handle> create_new(std::string_view name) = 0;
    virtual Result<FileStatus> status(Handle file) = 0;
    virtual Result<FileStatus> status_of(std::string_view name) = 0;
    virtual Result<> read(Handle file, std::span<std::byte> dst) = 0;
    // A disk that reads no streams (a bench's) refuses.
    virtual Result<std::size_t> read_up_to(Handle, std::span<std::byte>) { return DiskError{ENOSYS}; }
    virtual Result<> write(Handle file, std::span<const std::byte> src) = 0;
    virtual Result<> flush(Handle file) = 0;
    virtual Result<> sync(Handle file) = 0;
    virtual Result<> copy_owner(Handle file, const FileStatus& like) = 0;
    virtual Result<> copy_mode(Handle file, const FileStatus& like) = 0;
    virtual Result<> close(Handle file) = 0;
    virtual Result<> rename(std::string_view from, std::string_view to) = 0;
    virtual Result<> rename_new(std::string_view from, std::string_view to) = 0;
    virtual Result<> sync_directory() = 0;
    virtual Result<> sync_directory_of(std::string_view) { return sync_directory(); }
    virtual Result<> remove(std::string_view name) = 0;
    // A disk that makes no directories (a bench's) refuses.
    virtual Result<> make_directory(std::string_view) { return DiskError{ENOSYS}; }
    virtual Result<std::vector<std::string>> list() = 0;
    virtual Result<std::vector<std::string>> list_in(std::string_view directory) {
        if (directory.empty()) return list();
        return DiskError{ENOSYS};
    }
    virtual Result<bool> is_link(std::string_view) { return false; }
    // A platform without links nor names for descriptors has these.
    virtual Result<std::string> link_end(std::string_view name) { return std::string(name); }
    virtual std::optional<int> descriptor_named(std::string_view) { return std::nullopt; }
    virtual Result<Handle> open_descriptor(int) { return DiskError{ENOSYS}; }
    virtual std::string process_tag() const = 0;
};

// "a directory", "a named pipe", ... for messages.
std::string_view kind_name(FileKind kind);

// What the system tells of the file an open descriptor of this process
// leads to (fstat); none when the descriptor cannot be had (it is not open,
// or the platform gives no descriptors), the failure when it cannot be told.
std::optional<Result<FileStatus>> descriptor_status(Disk& disk, int descriptor);

// An input opened for reading: its handle and what the system tells of it.
struct OpenInput {
    Disk::Handle file;
    FileStatus status;
};

// Why an input was not opened: the open or the status call failed, with
// the system's reason, or the file is of another kind than regular.
struct InputRefusal {
    enum class Reason { cannot_open, cannot_status, not_regular };
    Reason reason;
    std::string error;                // the system's reason, for a failed call
    FileKind kind = FileKind::other;  // for not_regular
};

// Opens an existing regular file for reading: a file of another kind (a
// directory, a pipe, a device) is refused at once, before anything is read
// or waited for. A refused file is left closed.
std::variant<OpenInput, InputRefusal> open_regular_file(Disk& disk, std::string_view name);

// open_regular_file as the run reports it. A failed open is reported as
// "fopen" with the system's reason, a failed status as "fstat"; a file of
// another kind (a directory, a pipe, a device) is refused at once, before
// anything is read or waited for, with a report that names its kind.
std::variant<OpenInput, FailedCall> open_input(Disk& disk, std::string_view name);

}  // namespace korvane
