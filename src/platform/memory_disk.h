// Files held in memory behind the program's file seam, for tests and the
// fuzzer. Any one call can be made to fail, to prove that no failure leaves a
// damaged save6.gam behind.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace korvane {

class MemoryDisk final : public Disk {
public:
    using Bytes = std::vector<std::byte>;

    std::map<std::string, Bytes> files;

    // Makes the call with this number (counted from 1 over every call) fail
    // with the given error number.
    void fail_call(int number, int error_code) {
        fail_at_ = number;
        fail_code_ = error_code;
    }
    int calls() const { return calls_; }
    // Names of the calls made, in order ("open_read", "write", ...).
    const std::vector<std::string>& call_log() const { return log_; }
    bool any_open() const { return !open_.empty(); }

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
    struct OpenFile {
        std::string name;
        std::size_t position = 0;
        bool writing = false;
    };

    // Counts the call; false when it is the one to fail.
    bool enter(const char* call);
    bool fail(int code);

    std::map<Handle, OpenFile> open_;
    Handle next_ = 1;
    int calls_ = 0;
    int fail_at_ = 0;
    int fail_code_ = 0;
    int error_ = 0;
    std::vector<std::string> log_;
};

}  // namespace korvane
