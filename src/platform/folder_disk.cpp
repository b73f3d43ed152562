#include "platform/folder_disk.h"

namespace korvane {
namespace {

bool is_separator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// A name that does not start from the disk's directory.
bool is_absolute(std::string_view name) {
#ifdef _WIN32
    if (name.size() >= 2 && name[1] == ':') return true;
#endif
    return !name.empty() && is_separator(name.front());
}

}  // namespace

std::string FolderDisk::prefix() const {
    return folder_.empty() || is_separator(folder_.back()) ? folder_ : folder_ + "/";
}

std::string FolderDisk::in_folder(std::string_view name) const {
    if (is_absolute(name)) return std::string(name);
    return prefix() + std::string(name);
}

// The folder itself, as the directory that holds its names.
Result<> FolderDisk::sync_directory() {
    if (folder_.empty()) return ForwardingDisk::sync_directory();
    return ForwardingDisk::sync_directory_of(in_folder("."));
}

Result<std::vector<std::string>> FolderDisk::list_in(std::string_view directory) {
    if (directory.empty()) return list();
    return ForwardingDisk::list_in(in_folder(directory));
}

// The other disk tells the file from its own directory: one in the folder
// (or reached from it by "..") is named from the folder again, an absolute
// one as it is. A name the folder cannot give (only a disk in memory, whose
// names are not paths, tells one) counts as a link that leads nowhere.
Result<std::string> FolderDisk::link_end(std::string_view name) {
    auto end = ForwardingDisk::link_end(in_folder(name));
    if (!end || is_absolute(*end)) return end;
    const std::string start = prefix();
    if (start.empty()) return end;
    if (end->starts_with(start)) return end->substr(start.size());
    return std::string(name);
}

}  // namespace korvane
