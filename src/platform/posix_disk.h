// The real files of a directory on a POSIX system, through the system's own
// descriptors. Each open file has a buffer of its own, so the records the
// program streams one at a time move in a few large transfers; a file's
// length and kind come from fstat, never from reading it.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace korvane {

class PosixDisk final : public Disk {
public:
    // The files of `directory`; the current directory when it is empty.
    explicit PosixDisk(std::string directory = {});
    ~PosixDisk() override;
    PosixDisk(const PosixDisk&) = delete;
    PosixDisk& operator=(const PosixDisk&) = delete;

    // The bytes each transfer moves at most.
    static constexpr std::size_t transfer_size = 64 * 1024;

    Result<Handle> open_read(std::string_view name) override;
    Result<Handle> create_new(std::string_view name) override;
    Result<FileStatus> status(Handle file) override;
    Result<FileStatus> status_of(std::string_view name) override;
    Result<> read(Handle file, std::span<std::byte> dst) override;
    Result<std::size_t> read_up_to(Handle file, std::span<std::byte> dst) override;
    Result<> write(Handle file, std::span<const std::byte> src) override;
    Result<> flush(Handle file) override;
    Result<> sync(Handle file) override;
    Result<> copy_owner(Handle file, const FileStatus& like) override;
    Result<> copy_mode(Handle file, const FileStatus& like) override;
    Result<> close(Handle file) override;
    Result<> rename(std::string_view from, std::string_view to) override;
    Result<> rename_new(std::string_view from, std::string_view to) override;
    Result<> sync_directory() override;
    Result<> sync_directory_of(std::string_view name) override;
    Result<> remove(std::string_view name) override;
    Result<> make_directory(std::string_view name) override;
    Result<std::vector<std::string>> list() override;
    Result<std::vector<std::string>> list_in(std::string_view directory) override;
    Result<bool> is_link(std::string_view name) override;
    Result<std::string> link_end(std::string_view name) override;
    std::optional<int> descriptor_named(std::string_view name) override;
    Result<Handle> open_descriptor(int descriptor) override;
    std::string process_tag() const override;

private:
    struct OpenFile {
        int descriptor = -1;
        std::unique_ptr<std::byte[]> buffer;
        std::size_t start = 0;       // reading: the unread bytes of the buffer are [start, end)
        std::size_t end = 0;         // writing: the bytes waiting are [0, end)
        bool foreign_group = false;  // copy_owner could not give the group asked for
    };

    // Names are taken from the disk's directory; an absolute one is itself.
    std::string path_of(std::string_view name) const;
    Result<> sync_directory_at(const std::string& path);
    Result<Handle> keep(int descriptor);
    Result<> drain(OpenFile& file);
    // The file an interruption removes is no longer there under this name.
    void forget_temporary(const std::string& path);

    std::string directory_;
    std::map<Handle, OpenFile> open_;
    Handle next_ = 1;
    std::string temporary_;  // the file made by create_new, until renamed or removed
};

}  // namespace korvane
