/*
 * Turns an open and a status call on a Disk into one answer: a regular file ready to read, or the
 * reason it was refused. open_regular_file makes the calls and closes the handle when it refuses a
 * file it had opened; open_input puts those refusals into the FailedCall form used for reports. On
 * success the handle stays open, and closing it falls to the caller.
 */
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

// Copied into a string because strerror may reuse its buffer on a later call.
std::string error_text_of(int number) { return std::strerror(number); }

std::optional<Result<FileStatus>> descriptor_status(Disk& disk, int descriptor) {
    const auto file = disk.open_descriptor(descriptor);
    if (!file) return std::nullopt;
    auto status = disk.status(*file);
    disk.close(*file);
    return status;
}

std::variant<OpenInput, InputRefusal> open_regular_file(Disk& disk, std::string_view name) {
    using Reason = InputRefusal::Reason;
    const auto file = disk.open_read(name);
    if (!file) {
        // A file that cannot be opened for its kind (a socket: "No such
        // device or address") is refused for that kind, as any other.
        if (file.error() == ENXIO)
            if (const auto status = disk.status_of(name); status && status->kind != FileKind::regular)
                return InputRefusal{Reason::not_regular, {}, status->kind};
        // Also reached after ENXIO when the status fails or tells a regular file; the open's own
        // error is the one kept.
        return InputRefusal{Reason::cannot_open, file.error_text()};
    }
    // Asked of the open handle, not the name, so a rename in between cannot swap the file that was
    // checked.
    const auto status = disk.status(*file);
    if (!status) {
        disk.close(*file);
        return InputRefusal{Reason::cannot_status, status.error_text()};
    }
    if (status->kind != FileKind::regular) {
        disk.close(*file);
        return InputRefusal{Reason::not_regular, {}, status->kind};
    }
    return OpenInput{*file, *status};
}

std::variant<OpenInput, FailedCall> open_input(Disk& disk, std::string_view name) {
    auto opened = open_regular_file(disk, name);
    if (auto* input = std::get_if<OpenInput>(&opened)) return *input;
    const InputRefusal& refused = std::get<InputRefusal>(opened);
    switch (refused.reason) {
        case InputRefusal::Reason::cannot_open:
            return FailedCall{Call::open, refused.error};
        case InputRefusal::Reason::cannot_status:
            return FailedCall{Call::status, refused.error};
        case InputRefusal::Reason::not_regular:
            break;
    }
    // The refusal's error is empty for this reason, so the text comes from the kind: "Not a
    // regular file: saves is a directory".
    return FailedCall{Call::open,
                      "Not a regular file: " + std::string(name) + " is " + std::string(kind_name(refused.kind))};
}

}  // namespace korvane
