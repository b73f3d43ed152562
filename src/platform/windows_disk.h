// The real files of a directory on Windows, through the system's own file
// calls: exclusive creation, a status from the open handle, data flushed to
// the disk by the system's flush, and a rename that replaces the file it
// lands on (the C library's rename refuses an existing target).
#pragma once

#include <map>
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

    std::optional<Handle> open_read(std::string_view name) override;
    std::optional<Handle> create_new(std::string_view name) override;
    std::optional<FileStatus> status(Handle file) override;
    std::optional<FileStatus> status_of(std::string_view name) override;
    bool read(Handle file, std::span<std::byte> dst) override;
    bool write(Handle file, std::span<const std::byte> src) override;
    bool flush(Handle file) override;
    bool sync(Handle file) override;
    bool copy_owner(Handle file, const FileStatus& like) override;
    bool copy_mode(Handle file, const FileStatus& like) override;
    bool close(Handle file) override;
    bool rename(std::string_view from, std::string_view to) override;
    bool rename_new(std::string_view from, std::string_view to) override;
    bool sync_directory() override;
    bool remove(std::string_view name) override;
    std::optional<std::vector<std::string>> list() override;
    std::string process_tag() const override;
    int error_code() const override { return error_; }

private:
    std::string path_of(std::string_view name) const;
    std::optional<Handle> keep(void* file);
    // Records the system's last error as the matching error number.
    bool fail();
    bool move(std::string_view from, std::string_view to, unsigned long flags);
    // The file an interruption removes is no longer there under this name.
    void forget_temporary(const std::string& path);

    std::string directory_;
    std::map<Handle, void*> open_;
    Handle next_ = 1;
    int error_ = 0;
    std::string temporary_;  // the file made by create_new, until renamed or removed
};

}  // namespace korvane
