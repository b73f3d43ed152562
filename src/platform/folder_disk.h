// The files of one folder of another disk, named from that folder: korvane's
// run in a folder of whatever disk a command has (the system's files, or
// files held in memory), as `korvane-tools roll -C DIR` runs it. A name that
// is absolute, or names a descriptor, is the other disk's as it is.
#pragma once

#include <string>

#include "platform/forwarding_disk.h"

namespace korvane {

class FolderDisk final : public ForwardingDisk {
public:
    // The folder as the other disk names it; the other disk's own when empty.
    FolderDisk(Disk& inner, std::string folder) : ForwardingDisk(inner), folder_(std::move(folder)) {}

    Result<Handle> open_read(std::string_view name) override { return ForwardingDisk::open_read(in_folder(name)); }
    Result<Handle> create_new(std::string_view name) override { return ForwardingDisk::create_new(in_folder(name)); }
    Result<FileStatus> status_of(std::string_view name) override { return ForwardingDisk::status_of(in_folder(name)); }
    Result<> rename(std::string_view from, std::string_view to) override {
        return ForwardingDisk::rename(in_folder(from), in_folder(to));
    }
    Result<> rename_new(std::string_view from, std::string_view to) override {
        return ForwardingDisk::rename_new(in_folder(from), in_folder(to));
    }
    Result<> sync_directory() override;
    Result<> sync_directory_of(std::string_view name) override {
        return ForwardingDisk::sync_directory_of(in_folder(name));
    }
    Result<> remove(std::string_view name) override { return ForwardingDisk::remove(in_folder(name)); }
    Result<> make_directory(std::string_view name) override { return ForwardingDisk::make_directory(in_folder(name)); }
    Result<std::vector<std::string>> list() override { return ForwardingDisk::list_in(folder_); }
    Result<std::vector<std::string>> list_in(std::string_view directory) override;
    Result<bool> is_link(std::string_view name) override { return ForwardingDisk::is_link(in_folder(name)); }
    // The file the links lead to, named from the folder where it lies in it.
    Result<std::string> link_end(std::string_view name) override;
    std::optional<int> descriptor_named(std::string_view name) override {
        return ForwardingDisk::descriptor_named(in_folder(name));
    }

private:
    // The other disk's name for a name of the folder.
    std::string in_folder(std::string_view name) const;
    // The folder's name with the separator after it, as names in it begin.
    std::string prefix() const;

    std::string folder_;
};

}  // namespace korvane
