/*
 * Moves bytes between the game and the output file, returning nothing on success and otherwise a
 * FileStop that names the file and, for a failed call, the error.
 */
#include "savegame/stream.h"

namespace korvane {

Outcome SectionStream::read_bytes(std::span<std::byte> dst) {
    const auto read = disk_.read(input_, dst);
    if (read) return std::nullopt;
    // No error: the game simply ended before its layout.
    if (read.error() == 0) return FileStop{RunFile::game, std::nullopt};
    return FileStop{RunFile::game, read.failed_as(Call::read)};
}

Outcome SectionStream::write_bytes(std::span<const std::byte> src) {
    if (const auto written = disk_.write(output_, src); !written)
        return FileStop{RunFile::output, written.failed_as(Call::write)};
    return std::nullopt;
}

Outcome SectionStream::read(std::int16_t& count) {
    le16 word;
    // Returning before the assignment leaves the caller's count unchanged when the read stops.
    if (auto stop = read(word)) return stop;
    count = word;
    return std::nullopt;
}

Outcome SectionStream::write(std::int16_t count) {
    le16 word;
    word = count;
    return write(word);
}

}  // namespace korvane
