#include "platform/posix_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/process_guard.h"

namespace korvane {
namespace {

// The system's calls, taken again when a signal interrupted them.
ssize_t read_some(int fd, std::byte* to, std::size_t n) {
    ssize_t got;
    do got = ::read(fd, to, n);
    while (got < 0 && errno == EINTR);
    return got;
}

bool write_all(int fd, const std::byte* from, std::size_t n) {
    while (n > 0) {
        const ssize_t put = ::write(fd, from, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        from += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

FileKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::regular;
    if (S_ISDIR(mode)) return FileKind::directory;
    if (S_ISFIFO(mode)) return FileKind::pipe;
    if (S_ISCHR(mode)) return FileKind::character_device;
    if (S_ISBLK(mode)) return FileKind::block_device;
    if (S_ISSOCK(mode)) return FileKind::socket;
    return FileKind::other;
}

FileStatus status_from(const struct stat& st) {
    return FileStatus{kind_of(st.st_mode),
                      static_cast<std::uint64_t>(st.st_size),
                      FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
                      static_cast<std::uint32_t>(st.st_mode & 0777),
                      static_cast<std::uint32_t>(st.st_gid),
                      static_cast<std::uint32_t>(st.st_uid)};
}

// A change of owner, group or mode that the user may not make (EPERM), or
// that the file system cannot keep (ENOSYS, EOPNOTSUPP, and EPERM again: FAT
// and exFAT through FUSE). The file is the process's own, so a refused
// change of its mode can only be the file system's.
bool cannot_keep(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP; }

// A file system that cannot make a name by the means tried (no
// RENAME_NOREPLACE, no hard links).
bool cannot_make_name_so(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// The error of a system call that failed; one that failed without saying
// why counts as an input/output error.
DiskError system_error() { return DiskError{errno != 0 ? errno : EIO}; }

Result<> checked(bool succeeded) {
    if (succeeded) return done;
    return system_error();
}

// No chain of links is followed further than the system itself would.
constexpr int max_links = 40;

// The directory part of a name ("." for none) and the name within it.
std::pair<std::string, std::string> split_name(const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos) return {".", name};
    return {slash == 0 ? std::string("/") : name.substr(0, slash), name.substr(slash + 1)};
}

// What the link `name` holds, as a name taken from the same place as `name`:
// a relative link is read from the link's own directory.
std::optional<std::string> link_destination(const std::string& name, const std::string& path) {
    std::string held(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), held.data(), held.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= held.size()) return std::nullopt;
    held.resize(static_cast<std::size_t>(length));
    if (held.front() == '/') return held;
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? held : name.substr(0, slash + 1) + held;
}

bool is_symbolic_link(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<int> descriptor_number(const std::string& text) {
    int number = -1;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || at != end || number < 0) return std::nullopt;
    return number;
}

// The descriptor of this process that the path itself names: /dev/stdin,
// /dev/stdout, /dev/stderr, or N in /dev/fd or in this process's own
// /proc/PID/fd or /proc/PID/task/TID/fd, however the directory is reached
// (/proc/self/fd, /proc/thread-self/fd, links to them).
std::optional<int> descriptor_at(const std::string& path) {
    constexpr std::pair<std::string_view, int> standard[] = {{"stdin", 0}, {"stdout", 1}, {"stderr", 2}};
    const auto [directory, leaf] = split_name(path);
    // Only a number or a standard stream's name can name one: any other
    // leaf is known not to without asking the system where its folder is.
    bool standard_name = false;
    for (const auto& entry : standard) standard_name = standard_name || leaf == entry.first;
    if (!standard_name && !descriptor_number(leaf)) return std::nullopt;
    char* found = ::realpath(directory.c_str(), nullptr);
    if (found == nullptr) return std::nullopt;
    const std::string real(found);
    std::free(found);
    if (real == "/dev") {
        for (const auto& [name, number] : standard)
            if (leaf == name) return number;
        return std::nullopt;
    }
    const std::string own = "/proc/" + std::to_string(::getpid());
    const bool own_task = real.starts_with(own + "/task/") && real.ends_with("/fd") &&
                          descriptor_number(real.substr(own.size() + 6, real.size() - own.size() - 9));
    if (real == "/dev/fd" || real == own + "/fd" || own_task) return descriptor_number(leaf);
    return std::nullopt;
}

}  // namespace

PosixDisk::PosixDisk(std::string directory) : directory_(std::move(directory)) {}

PosixDisk::~PosixDisk() {
    if (!temporary_.empty()) forget_on_interruption();
    for (auto& [handle, file] : open_) ::close(file.descriptor);
}

std::string PosixDisk::path_of(std::string_view name) const {
    return directory_.empty() || name.starts_with('/') ? std::string(name) : directory_ + "/" + std::string(name);
}

Result<Disk::Handle> PosixDisk::keep(int descriptor) {
    if (descriptor < 0) return system_error();
    const Handle h = next_++;
    open_[h] = OpenFile{descriptor, std::make_unique_for_overwrite<std::byte[]>(transfer_size)};
    return h;
}

Result<Disk::Handle> PosixDisk::open_read(std::string_view name) {
    errno = 0;
    // Without O_NONBLOCK, opening a pipe that has no writer would wait for
    // one; a regular file reads the same either way.
    return keep(::open(path_of(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

Result<Disk::Handle> PosixDisk::create_new(std::string_view name) {
    const std::string path = path_of(name);
    errno = 0;
    // Recorded for interruptions in the same breath as it is made.
    const InterruptionsHeld held;
    const auto h = keep(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (h) {
        temporary_ = path;
        remove_on_interruption(temporary_.c_str());
    }
    return h;
}

Result<FileStatus> PosixDisk::status(Handle h) {
    struct stat st {};
    errno = 0;
    if (::fstat(open_.at(h).descriptor, &st) != 0) return system_error();
    return status_from(st);
}

Result<FileStatus> PosixDisk::status_of(std::string_view name) {
    struct stat st {};
    errno = 0;
    if (::stat(path_of(name).c_str(), &st) != 0) return system_error();
    return status_from(st);
}

Result<> PosixDisk::read(Handle h, std::span<std::byte> dst) {
    const auto got = read_up_to(h, dst);
    if (!got) return DiskError{got.error()};
    if (*got < dst.size()) return DiskError{0};  // the file ended: not an error of the system
    return done;
}

Result<std::size_t> PosixDisk::read_up_to(Handle h, std::span<std::byte> dst) {
    OpenFile& f = open_.at(h);
    std::size_t filled = 0;
    while (filled < dst.size()) {
        if (f.start == f.end) {
            errno = 0;
            const ssize_t got = read_some(f.descriptor, f.buffer.get(), transfer_size);
            if (got < 0) return system_error();
            if (got == 0) break;  // the file ended
            f.start = 0;
            f.end = static_cast<std::size_t>(got);
        }
        const std::size_t n = std::min(dst.size() - filled, f.end - f.start);
        std::memcpy(dst.data() + filled, f.buffer.get() + f.start, n);
        f.start += n;
        filled += n;
    }
    return filled;
}

// Hands the waiting bytes to the system; they are gone from the buffer
// whether the system took them or not.
Result<> PosixDisk::drain(OpenFile& f) {
    const std::size_t n = std::exchange(f.end, 0);
    errno = 0;
    return checked(write_all(f.descriptor, f.buffer.get(), n));
}

Result<> PosixDisk::write(Handle h, std::span<const std::byte> src) {
    OpenFile& f = open_.at(h);
    if (f.end + src.size() > transfer_size)
        if (auto drained = drain(f); !drained) return drained;
    if (src.size() >= transfer_size) {
        errno = 0;
        return checked(write_all(f.descriptor, src.data(), src.size()));
    }
    std::memcpy(f.buffer.get() + f.end, src.data(), src.size());
    f.end += src.size();
    return done;
}

Result<> PosixDisk::flush(Handle h) { return drain(open_.at(h)); }

Result<> PosixDisk::sync(Handle h) {
    errno = 0;
    return checked(::fsync(open_.at(h).descriptor) == 0);
}

// Only a privileged user gives the file another owner (root in a player's
// directory leaves the game the player's); any other keeps the group where a
// member of it. When the group cannot be kept, the file stays in the user's
// own group, which copy_mode then gives none of the old group's access.
Result<> PosixDisk::copy_owner(Handle h, const FileStatus& like) {
    OpenFile& f = open_.at(h);
    const auto group = static_cast<gid_t>(like.group);
    errno = 0;
    if (::fchown(f.descriptor, static_cast<uid_t>(like.owner), group) == 0) return done;
    if (!cannot_keep(errno)) return system_error();
    errno = 0;
    if (::fchown(f.descriptor, static_cast<uid_t>(-1), group) == 0) return done;
    if (!cannot_keep(errno)) return system_error();
    f.foreign_group = true;
    return done;
}

// After copy_owner: a change of owner or group may clear bits that the mode
// sets.
Result<> PosixDisk::copy_mode(Handle h, const FileStatus& like) {
    const OpenFile& f = open_.at(h);
    auto bits = static_cast<mode_t>(like.permissions & 0777);
    if (f.foreign_group) bits &= ~static_cast<mode_t>(S_IRWXG);
    errno = 0;
    return checked(::fchmod(f.descriptor, bits) == 0 || cannot_keep(errno));
}

Result<> PosixDisk::close(Handle h) {
    const auto it = open_.find(h);
    if (it == open_.end()) return done;
    const int fd = it->second.descriptor;
    open_.erase(it);
    errno = 0;
    return checked(::close(fd) == 0);
}

void PosixDisk::forget_temporary(const std::string& path) {
    if (path != temporary_) return;
    forget_on_interruption();
    temporary_.clear();
}

Result<> PosixDisk::rename(std::string_view from, std::string_view to) {
    const std::string path = path_of(from);
    const InterruptionsHeld held;
    errno = 0;
    if (::rename(path.c_str(), path_of(to).c_str()) != 0) return system_error();
    forget_temporary(path);
    return done;
}

// The name given in one step where the file system can (RENAME_NOREPLACE);
// else a second name made exclusively and the first one dropped (link()
// never replaces a name nor follows a link found there); else, where the
// file system cannot link (FAT, exFAT), the name taken by an exclusive
// create and the file renamed over that empty file of its own. None of
// them replaces a file, nor follows a link, found under the name.
Result<> PosixDisk::rename_new(std::string_view from, std::string_view to) {
    const std::string path = path_of(from);
    const std::string target = path_of(to);
    const InterruptionsHeld held;
#ifdef RENAME_NOREPLACE
    errno = 0;
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        forget_temporary(path);
        return done;
    }
    if (!cannot_make_name_so(errno)) return system_error();
#endif
    errno = 0;
    if (::link(path.c_str(), target.c_str()) == 0) {
        // The file has its new name: a first name that stays is a second
        // name of the same file, not a failure of the renaming.
        if (::unlink(path.c_str()) == 0) forget_temporary(path);
        return done;
    }
    if (!cannot_make_name_so(errno)) return system_error();
    errno = 0;
    const int claimed = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (claimed < 0) return system_error();
    ::close(claimed);
    errno = 0;
    if (::rename(path.c_str(), target.c_str()) != 0) {
        const DiskError error = system_error();
        ::unlink(target.c_str());
        return error;
    }
    forget_temporary(path);
    return done;
}

Result<> PosixDisk::sync_directory() { return sync_directory_at(directory_.empty() ? "." : directory_); }

Result<> PosixDisk::sync_directory_of(std::string_view name) {
    return sync_directory_at(split_name(path_of(name)).first);
}

Result<> PosixDisk::sync_directory_at(const std::string& path) {
    errno = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return DiskError{system_error().number, Call::open_directory};
    // A file system that cannot sync a directory (EINVAL) keeps its entries
    // another way; there is nothing more to wait for.
    const Result<> synced = checked(::fsync(fd) == 0 || errno == EINVAL);
    ::close(fd);
    return synced;
}

Result<> PosixDisk::remove(std::string_view name) {
    const std::string path = path_of(name);
    const InterruptionsHeld held;
    errno = 0;
    const Result<> removed = checked(::unlink(path.c_str()) == 0);
    if (removed || removed.error() == ENOENT) forget_temporary(path);
    return removed;
}

// Everyone's access, less the user's umask, as mkdir(1) gives.
Result<> PosixDisk::make_directory(std::string_view name) {
    errno = 0;
    return checked(::mkdir(path_of(name).c_str(), 0777) == 0);
}

Result<std::vector<std::string>> PosixDisk::list() { return list_in({}); }

Result<std::vector<std::string>> PosixDisk::list_in(std::string_view directory) {
    const std::string path = directory.empty() ? (directory_.empty() ? "." : directory_) : path_of(directory);
    errno = 0;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return system_error();
    std::vector<std::string> names;
    // readdir tells the end from a failure only by errno.
    for (errno = 0; const dirent* entry = ::readdir(dir); errno = 0) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) return DiskError{error};
    return names;
}

Result<bool> PosixDisk::is_link(std::string_view name) {
    struct stat st {};
    errno = 0;
    if (::lstat(path_of(name).c_str(), &st) == 0) return S_ISLNK(st.st_mode);
    if (errno == ENOENT || errno == ENOTDIR) return false;
    return system_error();
}

// A link that leads to no file (ENOENT, ENOTDIR) or round in a loop (ELOOP)
// leads nowhere; any other failure leaves where it leads unknown.
Result<std::string> PosixDisk::link_end(std::string_view name) {
    std::string at(name);
    for (int hop = 0; hop <= max_links; ++hop) {
        const std::string path = path_of(at);
        struct stat st {};
        if (descriptor_at(path)) break;
        errno = 0;
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) break;
            return system_error();
        }
        if (!S_ISLNK(st.st_mode)) return S_ISREG(st.st_mode) ? at : std::string(name);
        errno = 0;
        const auto next = link_destination(at, path);
        if (!next) {
            if (errno == 0 || errno == ENAMETOOLONG) break;
            return system_error();
        }
        at = *next;
    }
    return std::string(name);
}

std::optional<int> PosixDisk::descriptor_named(std::string_view name) {
    std::string at(name);
    for (int hop = 0; hop <= max_links; ++hop) {
        const std::string path = path_of(at);
        if (const auto descriptor = descriptor_at(path)) return descriptor;
        const auto next = is_symbolic_link(path) ? link_destination(at, path) : std::nullopt;
        if (!next) break;
        at = *next;
    }
    return std::nullopt;
}

Result<Disk::Handle> PosixDisk::open_descriptor(int descriptor) {
    errno = 0;
    return keep(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
}

std::string PosixDisk::process_tag() const { return std::to_string(::getpid()); }

}  // namespace korvane
