#include "platform/replacing_file.h"

#include <cerrno>

namespace korvane {

ReplacingFile::Result ReplacingFile::create() {
    const std::string stem = target_ + '.' + disk_.process_tag();
    // Every name taken is a file of the directory, so a free one comes
    // however many leftovers there are.
    for (unsigned long long attempt = 0;; ++attempt) {
        std::string name = stem;
        if (attempt > 0) name.append("-").append(std::to_string(attempt));
        name.append(".tmp");
        if (auto file = disk_.create_new(name)) {
            file_ = *file;
            name_ = std::move(name);
            return std::nullopt;
        }
        if (disk_.error_code() != EEXIST) return failed(Call::create);
    }
}

ReplacingFile::Result ReplacingFile::keep_permissions(const FileStatus& replaced) {
    if (!disk_.copy_owner(*file_, replaced)) return failed(Call::chown);
    if (!disk_.copy_mode(*file_, replaced)) return failed(Call::chmod);
    return std::nullopt;
}

ReplacingFile::Result ReplacingFile::finish() {
    if (!disk_.flush(*file_)) return failed(Call::write);
    if (!disk_.sync(*file_)) return failed(Call::sync);
    const bool closed = disk_.close(*file_);
    file_.reset();
    if (!closed) return failed(Call::close);
    return std::nullopt;
}

ReplacingFile::Result ReplacingFile::commit(bool replace) {
    if (!(replace ? disk_.rename(name_, target_) : disk_.rename_new(name_, target_))) return failed(Call::rename);
    name_.clear();
    if (!disk_.sync_directory_of(target_)) return failed(Call::sync_directory);
    return std::nullopt;
}

void ReplacingFile::discard() {
    if (file_) disk_.close(*file_);
    file_.reset();
    if (!name_.empty()) disk_.remove(name_);
    name_.clear();
}

}  // namespace korvane
