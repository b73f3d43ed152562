#include "savegame/stream.h"

namespace korvane {

Outcome SectionStream::read_bytes(std::span<std::byte> dst) {
    if (!disk_.read(input_, dst))
        return disk_.error_code() == 0 ? file_stop(input_too_short)
                                       : file_stop(input_unreadable, "fread", disk_.error_text());
    return std::nullopt;
}

Outcome SectionStream::write_bytes(std::span<const std::byte> src) {
    if (!disk_.write(output_, src)) return file_stop(output_unwritable, "fwrite", disk_.error_text());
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
