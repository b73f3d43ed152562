#include "platform/disk.h"

#include <cstring>

namespace korvane {

std::string_view kind_name(FileKind kind) {
    switch (kind) {
        case FileKind::regular:
            return "a regular file";
        case FileKind::directory:
            return "a directory";
        case FileKind::pipe:
            return "a named pipe";
        case FileKind::character_device:
            return "a character device";
        case FileKind::block_device:
            return "a block device";
        case FileKind::socket:
            return "a socket";
        case FileKind::other:
            break;
    }
    return "a special file";
}

std::string Disk::error_text() const { return std::strerror(error_code()); }

std::variant<OpenInput, FatalStop::Report> open_input(Disk& disk, std::string_view name) {
    const auto file = disk.open_read(name);
    if (!file) return FatalStop::Report{"fopen", disk.error_text()};
    const auto status = disk.status(*file);
    if (!status) {
        FatalStop::Report report{"fstat", disk.error_text()};
        disk.close(*file);
        return report;
    }
    if (status->kind != FileKind::regular) {
        disk.close(*file);
        return FatalStop::Report{
            "fopen", "Not a regular file: " + std::string(name) + " is " + std::string(kind_name(status->kind))};
    }
    return OpenInput{*file, *status};
}

}  // namespace korvane
