// A file seam that hands every call on to another one: a disk that watches
// or changes a few calls derives from it and overrides only those.
#pragma once

#include "platform/disk.h"

namespace korvane {

class ForwardingDisk : public Disk {
public:
    explicit ForwardingDisk(Disk& inner) : inner_(inner) {}

    std::optional<Handle> open_read(std::string_view name) override { return inner_.open_read(name); }
    std::optional<Handle> create_new(std::string_view name) override { return inner_.create_new(name); }
    std::optional<FileStatus> status(Handle file) override { return inner_.status(file); }
    std::optional<FileStatus> status_of(std::string_view name) override { return inner_.status_of(name); }
    bool read(Handle file, std::span<std::byte> dst) override { return inner_.read(file, dst); }
    bool write(Handle file, std::span<const std::byte> src) override { return inner_.write(file, src); }
    bool flush(Handle file) override { return inner_.flush(file); }
    bool sync(Handle file) override { return inner_.sync(file); }
    bool copy_owner(Handle file, const FileStatus& like) override { return inner_.copy_owner(file, like); }
    bool copy_mode(Handle file, const FileStatus& like) override { return inner_.copy_mode(file, like); }
    bool close(Handle file) override { return inner_.close(file); }
    bool rename(std::string_view from, std::string_view to) override { return inner_.rename(from, to); }
    bool rename_new(std::string_view from, std::string_view to) override { return inner_.rename_new(from, to); }
    bool sync_directory() override { return inner_.sync_directory(); }
    bool remove(std::string_view name) override { return inner_.remove(name); }
    std::optional<std::vector<std::string>> list() override { return inner_.list(); }
    std::string process_tag() const override { return inner_.process_tag(); }
    int error_code() const override { return inner_.error_code(); }

private:
    Disk& inner_;
};

}  // namespace korvane
