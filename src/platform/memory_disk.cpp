#include "platform/memory_disk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korvane {

bool MemoryDisk::enter(const char* call) {
    log_.emplace_back(call);
    return ++calls_ != fail_at_;
}

bool MemoryDisk::fail(int code) {
    error_ = code;
    return false;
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

std::optional<std::uint64_t> MemoryDisk::size(Handle h) {
    if (!enter("size")) return fail(fail_code_), std::nullopt;
    return files.at(open_.at(h).name).size();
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

bool MemoryDisk::close(Handle h) {
    const bool ok = enter("close");
    open_.erase(h);
    return ok ? true : fail(fail_code_);
}

bool MemoryDisk::rename(std::string_view from, std::string_view to) {
    if (!enter("rename")) return fail(fail_code_);
    auto it = files.find(std::string(from));
    if (it == files.end()) return fail(ENOENT);
    Bytes data = std::move(it->second);
    files.erase(it);
    files[std::string(to)] = std::move(data);
    return true;
}

bool MemoryDisk::remove(std::string_view name) {
    if (!enter("remove")) return fail(fail_code_);
    return files.erase(std::string(name)) == 1 ? true : fail(ENOENT);
}

}  // namespace korvane
