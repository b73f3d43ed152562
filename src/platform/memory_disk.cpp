#include "platform/memory_disk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace korvane {
namespace {

template <typename Map>
void move_entry(Map& map, const std::string& from, const std::string& to) {
    map.erase(to);
    if (auto node = map.extract(from)) {
        node.key() = to;
        map.insert(std::move(node));
    }
}

}  // namespace

bool MemoryDisk::enter(const char* call) {
    log_.emplace_back(call);
    return ++calls_ != fail_at_;
}

bool MemoryDisk::fail(int code) {
    error_ = code;
    return false;
}

MemoryDisk::Permissions MemoryDisk::permissions_of(const std::string& name) const {
    const auto it = permissions.find(name);
    return it != permissions.end() ? it->second : Permissions{};
}

FileStatus MemoryDisk::status_of_file(const std::string& name) const {
    const auto kind = kinds.find(name);
    const auto link = same_file.find(name);
    const std::string& file = link != same_file.end() ? link->second : name;
    const Permissions p = permissions_of(file);
    return FileStatus{kind != kinds.end() ? kind->second : FileKind::regular, files.at(name).size(),
                      FileIdentity{1, std::hash<std::string>{}(file)}, p.bits, p.group};
}

std::optional<Disk::Handle> MemoryDisk::open_read(std::string_view name) {
    if (!enter("open_read")) return fail(fail_code_), std::nullopt;
    if (!files.contains(std::string(name))) return fail(ENOENT), std::nullopt;
    open_[next_] = {std::string(name), 0, false};
    return next_++;
}

std::optional<Disk::Handle> MemoryDisk::create_new(std::string_view name) {
    if (!enter("create_new")) return fail(fail_code_), std::nullopt;
    if (files.contains(std::string(name))) return fail(EEXIST), std::nullopt;
    files[std::string(name)];
    open_[next_] = {std::string(name), 0, true};
    return next_++;
}

std::optional<FileStatus> MemoryDisk::status(Handle h) {
    if (!enter("status")) return fail(fail_code_), std::nullopt;
    return status_of_file(open_.at(h).name);
}

std::optional<FileStatus> MemoryDisk::status_of(std::string_view name) {
    if (!enter("status_of")) return fail(fail_code_), std::nullopt;
    if (!files.contains(std::string(name))) return fail(ENOENT), std::nullopt;
    return status_of_file(std::string(name));
}

bool MemoryDisk::read(Handle h, std::span<std::byte> dst) {
    if (!enter("read")) return fail(fail_code_);
    OpenFile& f = open_.at(h);
    const Bytes& data = files.at(f.name);
    const std::size_t n = std::min(dst.size(), data.size() - std::min(f.position, data.size()));
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(f.position), n, dst.begin());
    f.position += n;
    return n == dst.size() ? true : fail(0);  // 0: the file ended
}

bool MemoryDisk::write(Handle h, std::span<const std::byte> src) {
    if (!enter("write")) return fail(fail_code_);
    OpenFile& f = open_.at(h);
    Bytes& data = files.at(f.name);
    data.insert(data.end(), src.begin(), src.end());
    f.position = data.size();
    return true;
}

bool MemoryDisk::flush(Handle) { return enter("flush") ? true : fail(fail_code_); }

bool MemoryDisk::sync(Handle) { return enter("sync") ? true : fail(fail_code_); }

bool MemoryDisk::copy_owner(Handle h, const FileStatus& like) {
    if (!enter("copy_owner")) return fail(fail_code_);
    const std::string& name = open_.at(h).name;
    permissions[name] = Permissions{permissions_of(name).bits, like.group};
    return true;
}

bool MemoryDisk::copy_mode(Handle h, const FileStatus& like) {
    if (!enter("copy_mode")) return fail(fail_code_);
    const std::string& name = open_.at(h).name;
    permissions[name] = Permissions{like.permissions, permissions_of(name).group};
    return true;
}

bool MemoryDisk::close(Handle h) {
    const bool ok = enter("close");
    open_.erase(h);
    return ok ? true : fail(fail_code_);
}

bool MemoryDisk::rename(std::string_view from, std::string_view to) {
    if (!enter("rename")) return fail(fail_code_);
    return move_file(from, to);
}

bool MemoryDisk::move_file(std::string_view from_name, std::string_view to_name) {
    const std::string from(from_name), to(to_name);
    if (!files.contains(from)) return fail(ENOENT);
    move_entry(files, from, to);
    move_entry(kinds, from, to);
    move_entry(same_file, from, to);
    move_entry(permissions, from, to);
    return true;
}

bool MemoryDisk::sync_directory() { return enter("sync_directory") ? true : fail(fail_code_); }

bool MemoryDisk::rename_new(std::string_view from, std::string_view to) {
    if (!enter("rename_new")) return fail(fail_code_);
    if (files.contains(std::string(to))) return fail(EEXIST);
    return move_file(from, to);
}

bool MemoryDisk::remove(std::string_view name) {
    if (!enter("remove")) return fail(fail_code_);
    permissions.erase(std::string(name));
    return files.erase(std::string(name)) == 1 ? true : fail(ENOENT);
}

std::optional<std::vector<std::string>> MemoryDisk::list() {
    if (!enter("list")) return fail(fail_code_), std::nullopt;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names;
}

}  // namespace korvane
