/*
 * Steps share two pieces of state, the open handle and the temporary name, and discard() undoes
 * whatever they still record. create() must succeed before the other steps, which dereference the
 * handle; finish() gives it up and commit() gives up the name.
 */
#include "platform/replacing_file.h"

#include <cerrno>
#include <utility>

namespace korvane {

ReplacingFile::Step ReplacingFile::create() {
    auto end = disk_.link_end(target_);
    if (!end) return end.failed_as(Call::link);
    target_ = std::move(*end);
    // With target "save6.gam" and tag "41" the names tried are save6.gam.41.tmp,
    // save6.gam.41-1.tmp, save6.gam.41-2.tmp.
    const std::string stem = target_ + '.' + disk_.process_tag();
    // Every name taken is a file of the directory, so a free one comes
    // however many leftovers there are.
    for (unsigned long long attempt = 0;; ++attempt) {
        std::string name = stem;
        if (attempt > 0) name.append("-").append(std::to_string(attempt));
        name.append(".tmp");
        const auto file = disk_.create_new(name);
        if (file) {
            // Recorded only on success, so discard() cannot remove a leftover that merely had the
            // same name.
            file_ = *file;
            name_ = std::move(name);
            return std::nullopt;
        }
        if (file.error() != EEXIST) return file.failed_as(Call::create);
    }
}

ReplacingFile::Step ReplacingFile::keep_permissions(const FileStatus& replaced) {
    // Owner first: on POSIX systems chown may clear set-ID mode bits.
    if (const auto owned = disk_.copy_owner(*file_, replaced); !owned) return owned.failed_as(Call::chown);
    if (const auto moded = disk_.copy_mode(*file_, replaced); !moded) return moded.failed_as(Call::chmod);
    return std::nullopt;
}

ReplacingFile::Step ReplacingFile::finish() {
    if (const auto flushed = disk_.flush(*file_); !flushed) return flushed.failed_as(Call::write);
    if (const auto synced = disk_.sync(*file_); !synced) return synced.failed_as(Call::sync);
    const auto closed = disk_.close(*file_);
    // Dropped even when close failed, so discard() does not close it twice.
    file_.reset();
    if (!closed) return closed.failed_as(Call::close);
    return std::nullopt;
}

ReplacingFile::Step ReplacingFile::commit(bool replace) {
    const auto renamed = replace ? disk_.rename(name_, target_) : disk_.rename_new(name_, target_);
    if (!renamed) return renamed.failed_as(Call::rename);
    // Cleared before the directory sync, whose failure must not make discard() remove anything.
    name_.clear();
    if (const auto synced = disk_.sync_directory_of(target_); !synced) return synced.failed_as(Call::sync_directory);
    return std::nullopt;
}

void ReplacingFile::discard() {
    if (file_) disk_.close(*file_);
    file_.reset();
    if (!name_.empty()) disk_.remove(name_);
    name_.clear();
}

}  // namespace korvane
