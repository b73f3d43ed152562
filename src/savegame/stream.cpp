#include "savegame/stream.h"

namespace korvane {

Outcome SectionStream::read_bytes(std::span<std::byte> dst) {
    if (disk_.read(input_, dst)) return std::nullopt;
    // No error: the game simply ended before its layout.
    if (disk_.error_code() == 0) return FileStop{RunFile::game, std::nullopt};
    return FileStop{RunFile::game, FailedCall{Call::read, disk_.error_text()}};
}

Outcome SectionStream::write_bytes(std::span<const std::byte> src) {
    if (!disk_.write(output_, src)) return FileStop{RunFile::output, FailedCall{Call::write, disk_.error_text()}};
    return std::nullopt;
}

Outcome SectionStream::read(std::int16_t& count) {
    le16 word;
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
