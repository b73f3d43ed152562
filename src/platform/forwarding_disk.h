// A file seam that hands every call on to another one: a disk that watches
// or changes a few calls derives from it and overrides only those.
#pragma once

#include "platform/disk.h"

namespace korvane {

class ForwardingDisk : public Disk {
public:
    explicit ForwardingDisk(Disk& inner) : inner_(inner) {}

    Result<Handle> open_read(std::string_view name) override { return inner_.open_read(name); }
    Result<Handle> create_new(std::string_view name) override { return inner_.create_new(name); }
    Result<FileStatus> status(Handle file) override { return inner_.status(file); }
    Result<FileStatus> status_of(std::string_view name) override { return inner_.status_of(name); }
    Result<> read(Handle file, std::span<std::byte> dst) override { return inner_.read(file, dst); }
    Result<std::size_t> read_up_to(Handle file, std::span<std::byte> dst) override {
        return inner_.read_up_to(file, dst);
    }
    Result<> write(Handle file, std::span<const std::byte> src) override { return inner_.write(file, src); }
    Result<> flush(Handle file) override { return inner_.flush(file); }
    Result<> sync(Handle file) override { return inner_.sync(file); }
    Result<> copy_owner(Handle file, const FileStatus& like) override { return inner_.copy_owner(file, like); }
    Result<> copy_mode(Handle file, const FileStatus& like) override { return inner_.copy_mode(file, like); }
    Result<> close(Handle file) override { return inner_.close(file); }
    Result<> rename(std::string_view from, std::string_view to) override { return inner_.rename(from, to); }
    Result<> rename_new(std::string_view from, std::string_view to) override { return inner_.rename_new(from, to); }
    Result<> sync_directory() override { return inner_.sync_directory(); }
    Result<> sync_directory_of(std::string_view name) override { return inner_.sync_directory_of(name); }
    Result<> remove(std::string_view name) override { return inner_.remove(name); }
    Result<> make_directory(std::string_view name) override { return inner_.make_directory(name); }
    Result<std::vector<std::string>> list() override { return inner_.list(); }
    Result<std::vector<std::string>> list_in(std::string_view directory) override { return inner_.list_in(directory); }
    Result<bool> is_link(std::string_view name) override { return inner_.is_link(name); }
    // Links and descriptors as the other disk sees them: a run through this
    // one replaces the file a linked save6.gam leads to, as it would there.
    Result<std::string> link_end(std::string_view name) override { return inner_.link_end(name); }
    std::optional<int> descriptor_named(std::string_view name) override { return inner_.descriptor_named(name); }
    Result<Handle> open_descriptor(int descriptor) override { return inner_.open_descriptor(descriptor); }
    std::string process_tag() const override { return inner_.process_tag(); }

private:
    Disk& inner_;
};

}  // namespace korvane
