#include "platform/disk.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace korvane {

StdioDisk::StdioDisk(std::filesystem::path directory) : directory_(std::move(directory)) {}

StdioDisk::~StdioDisk() {
    for (auto& [handle, file] : open_) std::fclose(file);
}

std::filesystem::path StdioDisk::path_of(std::string_view name) const {
    return directory_.empty() ? std::filesystem::path(name) : directory_ / name;
}

// Records the error of a failed call; a call that failed without saying why
// counts as an input/output error.
bool StdioDisk::fail() {
    error_ = errno != 0 ? errno : EIO;
    return false;
}

std::optional<Disk::Handle> StdioDisk::keep(std::FILE* file) {
    if (file == nullptr) {
        fail();
        return std::nullopt;
    }
    const Handle h = next_++;
    open_[h] = file;
    return h;
}

std::optional<Disk::Handle> StdioDisk::open_read(std::string_view name) {
    errno = 0;
    return keep(std::fopen(path_of(name).c_str(), "rb"));
}

std::optional<Disk::Handle> StdioDisk::create_new(std::string_view name) {
    errno = 0;
    // "x": exclusive creation, so an existing file is never truncated.
    return keep(std::fopen(path_of(name).c_str(), "wbx"));
}

std::optional<std::uint64_t> StdioDisk::size(Handle h) {
    std::FILE* f = open_.at(h);
    errno = 0;
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) {
        fail();
        return std::nullopt;
    }
    const long end = std::ftell(f);
    if (end < 0 || std::fseek(f, here, SEEK_SET) != 0) {
        fail();
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(end);
}

bool StdioDisk::read(Handle h, std::span<std::byte> dst) {
    std::FILE* f = open_.at(h);
    errno = 0;
    if (std::fread(dst.data(), 1, dst.size(), f) == dst.size()) return true;
    if (std::ferror(f) == 0) {  // the file ended: not an error of the system
        error_ = 0;
        return false;
    }
    return fail();
}

bool StdioDisk::write(Handle h, std::span<const std::byte> src) {
    errno = 0;
    if (std::fwrite(src.data(), 1, src.size(), open_.at(h)) != src.size()) return fail();
    return true;
}

bool StdioDisk::flush(Handle h) {
    errno = 0;
    if (std::fflush(open_.at(h)) != 0) return fail();
    return true;
}

bool StdioDisk::close(Handle h) {
    const auto it = open_.find(h);
    if (it == open_.end()) return true;
    std::FILE* f = it->second;
    open_.erase(it);
    errno = 0;
    if (std::fclose(f) != 0) return fail();
    return true;
}

bool StdioDisk::rename(std::string_view from, std::string_view to) {
    errno = 0;
    if (std::rename(path_of(from).c_str(), path_of(to).c_str()) != 0) return fail();
    return true;
}

bool StdioDisk::remove(std::string_view name) {
    errno = 0;
    if (std::remove(path_of(name).c_str()) != 0) return fail();
    return true;
}

std::string Disk::error_text() const { return std::strerror(error_code()); }

}  // namespace korvane
