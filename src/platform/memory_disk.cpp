/*
 * Answers the file calls from maps keyed by name and reports failures with the system's own error
 * numbers. Each public call that returns a Result passes through enter first, which numbers and
 * logs it and may make it fail, so a test can break a run at a chosen step. An open handle
 * remembers a name and a position, not the bytes: reads and writes look the name up again, so a
 * file should be closed before it is renamed or removed. Lent bytes are copied into the disk's own
 * files before a rename or a write through a descriptor.
 */
#include "platform/memory_disk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace korvane {
namespace {

template <typename Map>
void move_entry(Map& map, const std::string& from, const std::string& to) {
    // Inserting a node under a key already there would leave the old entry in place. Erasing first
    // also drops what was told of the replaced file when the moved one has no entry of its own.
    map.erase(to);
    // Extracting the node changes the key without copying the value, so a file's bytes stay where
    // they are.
    if (auto node = map.extract(from)) {
        node.key() = to;
        map.insert(std::move(node));
    }
}

// A directory's name as the disk keeps it: "." for the names without one.
std::string directory_part(std::string_view name) {
    // "saves/" and "saves/." both become "saves", and an empty name becomes "."; a lone "/" is
    // kept.
    std::string path(name.empty() ? "." : name);
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    if (path.ends_with("/.")) path.resize(path.size() - 2);
    return path;
}

}  // namespace

std::optional<DiskError> MemoryDisk::enter(const char* call) {
    log_.emplace_back(call);
    // Counted before the lookup, so the first call is number 1. After fail_calls_after(3, EIO) and
    // fail_call(5, ENOSPC), calls 1 to 3 pass, 4 fails with EIO, 5 with ENOSPC and 6 with EIO
    // again.
    const auto failing = failing_.find(++calls_);
    if (failing != failing_.end()) return DiskError{failing->second};
    if (fail_after_ > 0 && calls_ > fail_after_) return DiskError{error_after_};
    return std::nullopt;
}

// The name must exist: one in neither map makes at() throw. The span is good only until the file
// grows or goes.
std::span<const std::byte> MemoryDisk::bytes_of(const std::string& name) const {
    const auto it = files.find(name);
    return it != files.end() ? std::span<const std::byte>(it->second) : lent.at(name);
}

void MemoryDisk::own(const std::string& name) {
    // A name that is not lent yields no node, so calling this for a file already owned does
    // nothing.
    if (const auto node = lent.extract(name)) files[name].assign(node.mapped().begin(), node.mapped().end());
}

MemoryDisk::Permissions MemoryDisk::permissions_of(const std::string& name) const {
    const auto it = permissions.find(name);
    return it != permissions.end() ? it->second : Permissions{};
}

FileStatus MemoryDisk::status_of_file(const std::string& name) const {
    const auto kind = kinds.find(name);
    const auto link = same_file.find(name);
    // One step only: with same_file[a] = b, both names report b's permissions and the same
    // identity, while kind and size are looked up under the name asked for.
    const std::string& file = link != same_file.end() ? link->second : name;
    const Permissions p = permissions_of(file);
    return FileStatus{kind != kinds.end() ? kind->second : FileKind::regular, bytes_of(name).size(),
                      FileIdentity{1, std::hash<std::string>{}(file)}, p.bits, p.group};
}

Result<Disk::Handle> MemoryDisk::open_read(std::string_view name) {
    if (const auto error = enter("open_read")) return *error;
    if (!exists(std::string(name))) return DiskError{ENOENT};
    open_[next_] = {std::string(name), 0, false};
    return next_++;
}

Result<Disk::Handle> MemoryDisk::create_new(std::string_view name) {
    if (const auto error = enter("create_new")) return *error;
    if (exists(std::string(name))) return DiskError{EEXIST};
    files[std::string(name)].reserve(new_file_room);
    open_[next_] = {std::string(name), 0, true};
    return next_++;
}

Result<FileStatus> MemoryDisk::status(Handle h) {
    if (const auto error = enter("status")) return *error;
    return status_of_file(open_.at(h).name);
}

Result<FileStatus> MemoryDisk::status_of(std::string_view name) {
    if (const auto error = enter("status_of")) return *error;
    const std::string path = directory_part(name);
    // The 2 here, against 1 for files, keeps a directory from ever sharing a file's identity.
    if (is_directory(path)) return FileStatus{FileKind::directory, 0, FileIdentity{2, std::hash<std::string>{}(path)}};
    if (!exists(std::string(name))) return DiskError{ENOENT};
    return status_of_file(std::string(name));
}

bool MemoryDisk::is_directory(const std::string& name) const {
    if (name == "." || directories.contains(name)) return true;
    const auto under = [&](const auto& map) {
        // The slash keeps "save" from counting as a directory because "save5.gam" exists. The name
        // must already be trimmed by directory_part.
        return std::any_of(map.begin(), map.end(),
                           [&](const auto& entry) { return entry.first.starts_with(name + "/"); });
    };
    return under(files) || under(lent);
}

Result<std::vector<std::string>> MemoryDisk::list_in(std::string_view directory) {
    if (const auto error = enter("list")) return *error;
    const std::string path = directory_part(directory);
    if (!is_directory(path)) return DiskError{ENOENT};
    std::vector<std::string> names;
    const auto add = [&](const auto& map) {
        for (const auto& [name, bytes] : map) {
            const auto slash = name.rfind('/');
            // Only direct entries match: for "dir", "dir/save5.gam" gives "save5.gam", while
            // "dir/sub/x" has the parent "dir/sub" and is passed over.
            const std::string parent = slash == std::string::npos ? "." : name.substr(0, slash);
            if (parent == path) names.push_back(slash == std::string::npos ? name : name.substr(slash + 1));
        }
    };
    add(files);
    add(lent);
    std::sort(names.begin(), names.end());
    return names;
}

Result<bool> MemoryDisk::is_link(std::string_view name) {
    if (const auto error = enter("is_link")) return *error;
    return symbolic.contains(std::string(name));
}

Result<std::string> MemoryDisk::link_end(std::string_view name) {
    if (const auto error = enter("link_end")) return *error;
    const std::string at(name);
    const auto link = same_file.find(at);
    // A name that is no symbolic link, or whose link leads to no file, is its own end.
    if (!symbolic.contains(at) || link == same_file.end() || !exists(link->second)) return at;
    return link->second;
}

// Does not go through enter, so asking never shifts the numbers of the calls to fail.
std::optional<int> MemoryDisk::descriptor_named(std::string_view name) {
    constexpr std::pair<std::string_view, int> standard[] = {{"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2}};
    for (const auto& [path, number] : standard)
        if (name == path) return number;
    // The size test leaves out the bare directory, whose empty rest would pass the digit test and
    // make stoi throw.
    for (const std::string_view directory : {"/dev/fd/", "/proc/self/fd/"})
        if (name.starts_with(directory) && name.size() > directory.size()) {
            const std::string digits(name.substr(directory.size()));
            if (digits.find_first_not_of("0123456789") == std::string::npos) return std::stoi(digits);
        }
    return std::nullopt;
}

Result<Disk::Handle> MemoryDisk::open_descriptor(int descriptor) {
    if (const auto error = enter("open_descriptor")) return *error;
    const auto it = descriptors.find(descriptor);
    if (it == descriptors.end()) return DiskError{EBADF};
    // Writing looks only in files, so a lent file must be owned before the handle is given out.
    own(it->second);
    open_[next_] = {it->second, 0, true};
    return next_++;
}

std::size_t MemoryDisk::take(Handle h, std::span<std::byte> dst) {
    OpenFile& f = open_.at(h);
    const std::span<const std::byte> data = bytes_of(f.name);
    // The inner min stops the unsigned subtraction from wrapping past the end. With 4 bytes held,
    // position 3 and room for 8, n is 1, and the next call gives 0.
    const std::size_t n = std::min(dst.size(), data.size() - std::min(f.position, data.size()));
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(f.position), n, dst.begin());
    f.position += n;
    return n;
}

Result<> MemoryDisk::read(Handle h, std::span<std::byte> dst) {
    if (const auto error = enter("read")) return *error;
    // Error number 0 tells an early end from a system failure; the bytes that were there are
    // already in dst and the position has moved past them.
    if (take(h, dst) < dst.size()) return DiskError{0};  // the file ended
    return done;
}

Result<std::size_t> MemoryDisk::read_up_to(Handle h, std::span<std::byte> dst) {
    if (const auto error = enter("read_up_to")) return *error;
    return take(h, dst);
}

Result<> MemoryDisk::write(Handle h, std::span<const std::byte> src) {
    if (const auto error = enter("write")) return *error;
    OpenFile& f = open_.at(h);
    Bytes& data = files.at(f.name);
    // Appends wherever the handle stood, then leaves it at the end.
    data.insert(data.end(), src.begin(), src.end());
    f.position = data.size();
    return done;
}

Result<> MemoryDisk::flush(Handle) { return counted("flush"); }

Result<> MemoryDisk::sync(Handle) { return counted("sync"); }

Result<> MemoryDisk::counted(const char* call) {
    if (const auto error = enter(call)) return *error;
    return done;
}

Result<> MemoryDisk::copy_owner(Handle h, const FileStatus& like) {
    if (const auto error = enter("copy_owner")) return *error;
    const std::string& name = open_.at(h).name;
    // This replaces only the group and copy_mode only the bits, so neither undoes the other.
    permissions[name] = Permissions{permissions_of(name).bits, like.group};
    return done;
}

Result<> MemoryDisk::copy_mode(Handle h, const FileStatus& like) {
    if (const auto error = enter("copy_mode")) return *error;
    const std::string& name = open_.at(h).name;
    permissions[name] = Permissions{like.permissions, permissions_of(name).group};
    return done;
}

// The handle is gone whatever the result.
Result<> MemoryDisk::close(Handle h) {
    // Held until the handle is erased, so a close made to fail does not leave any_open true.
    const auto error = enter("close");
    open_.erase(h);
    if (error) return *error;
    return done;
}

Result<> MemoryDisk::rename(std::string_view from, std::string_view to) {
    if (const auto error = enter("rename")) return *error;
    return move_file(from, to);
}

// Does not count itself, so rename and rename_new are one call each.
Result<> MemoryDisk::move_file(std::string_view from_name, std::string_view to_name) {
    const std::string from(from_name), to(to_name);
    if (!exists(from)) return DiskError{ENOENT};
    // Only files is moved below, so a lent source must be owned first; erasing a lent target keeps
    // the name out of both maps.
    own(from);
    lent.erase(to);
    move_entry(files, from, to);
    move_entry(kinds, from, to);
    move_entry(same_file, from, to);
    move_entry(permissions, from, to);
    return done;
}

Result<> MemoryDisk::sync_directory() { return counted("sync_directory"); }

Result<> MemoryDisk::rename_new(std::string_view from, std::string_view to) {
    if (const auto error = enter("rename_new")) return *error;
    if (exists(std::string(to))) return DiskError{EEXIST};
    return move_file(from, to);
}

Result<> MemoryDisk::remove(std::string_view name) {
    if (const auto error = enter("remove")) return *error;
    permissions.erase(std::string(name));
    // Adding the two counts tries both maps; zero means neither held the name.
    if (files.erase(std::string(name)) + lent.erase(std::string(name)) == 0) return DiskError{ENOENT};
    return done;
}

Result<> MemoryDisk::make_directory(std::string_view name) {
    if (const auto error = enter("make_directory")) return *error;
    const std::string path = directory_part(name);
    if (exists(path) || is_directory(path)) return DiskError{EEXIST};
    const auto slash = path.rfind('/');
    // The parent must exist: "a/b" needs "a", while a name without a slash needs nothing.
    if (slash != std::string::npos && !is_directory(directory_part(path.substr(0, slash)))) return DiskError{ENOENT};
    directories.insert(path);
    return done;
}

Result<std::vector<std::string>> MemoryDisk::list() {
    if (const auto error = enter("list")) return *error;
    std::vector<std::string> names;
    // Full names, so "dir/save5.gam" appears whole here, unlike in list_in.
    for (const auto& [name, bytes] : files) names.push_back(name);
    for (const auto& [name, bytes] : lent) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace korvane
