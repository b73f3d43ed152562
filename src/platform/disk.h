// The files of the working directory, behind one narrow seam: every file
// operation of a run goes through here, so tests can make any call fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

class Disk {
public:
    using Handle = int;
    virtual ~Disk() = default;

    // Opens an existing file for binary reading.
    virtual std::optional<Handle> open_read(std::string_view name) = 0;
    // Creates a new, empty file for binary writing; fails if it exists.
    virtual std::optional<Handle> create_new(std::string_view name) = 0;
    // The length of an open file in bytes, when it can be told.
    virtual std::optional<std::uint64_t> size(Handle file) = 0;
    // Reads exactly dst.size() bytes; false when fewer could be read, with
    // error_code() 0 when the file simply ended and the error number when the
    // read itself failed.
    virtual bool read(Handle file, std::span<std::byte> dst) = 0;
    virtual bool write(Handle file, std::span<const std::byte> src) = 0;
    virtual bool flush(Handle file) = 0;
    // Closes the file; the handle is gone whatever the result.
    virtual bool close(Handle file) = 0;
    // Replaces `to` by `from` in one step.
    virtual bool rename(std::string_view from, std::string_view to) = 0;
    virtual bool remove(std::string_view name) = 0;
    // The error number (errno) of the last failed call, and the system's text for it.
    virtual int error_code() const = 0;
    std::string error_text() const;
};

// The real files of a directory, through the C library's streams.
class StdioDisk final : public Disk {
public:
    explicit StdioDisk(std::filesystem::path directory = {});
    ~StdioDisk() override;
    StdioDisk(const StdioDisk&) = delete;
    StdioDisk& operator=(const StdioDisk&) = delete;

    std::optional<Handle> open_read(std::string_view name) override;
    std::optional<Handle> create_new(std::string_view name) override;
    std::optional<std::uint64_t> size(Handle file) override;
    bool read(Handle file, std::span<std::byte> dst) override;
    bool write(Handle file, std::span<const std::byte> src) override;
    bool flush(Handle file) override;
    bool close(Handle file) override;
    bool rename(std::string_view from, std::string_view to) override;
    bool remove(std::string_view name) override;
    int error_code() const override { return error_; }

private:
    std::filesystem::path path_of(std::string_view name) const;
    std::optional<Handle> keep(std::FILE* file);
    bool fail();

    std::filesystem::path directory_;
    std::map<Handle, std::FILE*> open_;
    Handle next_ = 1;
    int error_ = 0;
};

}  // namespace korvane
