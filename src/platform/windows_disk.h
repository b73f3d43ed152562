// The real files of a directory on Windows, through the system's own file
// calls: exclusive creation, a status from the open handle, data flushed to
// the disk by the system's flush, and a rename that replaces the file it
// lands on (the C library's rename refuses an existing target).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace korvane {

class WindowsDisk final : public Disk {
public:
    // The files of `directory` (UTF-8); the current directory when it is empty.
    explicit WindowsDisk(std::string directory = {});
    ~WindowsDisk() override;
    WindowsDisk(const WindowsDisk&) = delete;
    WindowsDisk& operator=(const WindowsDisk&) = delete;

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
    Result<> remove(std::string_view name) override;
    Result<> make_directory(std::string_view name) override;
    Result<std::vector<std::string>> list() override;
    Result<std::vector<std::string>> list_in(std::string_view directory) override;
    Result<Handle> open_descriptor(int descriptor) override;
    std::string process_tag() const override;

private:
    std::string path_of(std::string_view name) const;
    Result<Handle> keep(void* file);
    Result<> move(std::string_view from, std::string_view to, unsigned long flags);
    // The file an interruption removes is no longer there under this name.
    void forget_temporary(const std::string& path);

    std::string directory_;
    std::map<Handle, void*> open_;
    std::set<Handle> descriptors_;  // the handles open_descriptor made
    Handle next_ = 1;
    std::string temporary_;  // the file made by create_new, until renamed or removed
};

}  // namespace korvane
