#include "platform/disk.h"

#include <cerrno>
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

namespace {

FatalStop::Report not_regular(std::string_view name, FileKind kind) {
    return FatalStop::Report{"fopen",
                             "Not a regular file: " + std::string(name) + " is " + std::string(kind_name(kind))};
}

}  // namespace

std::variant<OpenInput, FatalStop::Report> open_input(Disk& disk, std::string_view name) {
    const auto file = disk.open_read(name);
    if (!file) {
        FatalStop::Report report{"fopen", disk.error_text()};
        // A file that cannot be opened for its kind (a socket: "No such
        // device or address") is refused for that kind, as any other.
        if (disk.error_code() == ENXIO)
            if (const auto status = disk.status_of(name); status && status->kind != FileKind::regular)
                return not_regular(name, status->kind);
        return report;
    }
    const auto status = disk.status(*file);
    if (!status) {
        FatalStop::Report report{"fstat", disk.error_text()};
        disk.close(*file);
        return report;
    }
    if (status->kind != FileKind::regular) {
        disk.close(*file);
        return not_regular(name, status->kind);
    }
    return OpenInput{*file, *status};
}

}  // namespace korvane
