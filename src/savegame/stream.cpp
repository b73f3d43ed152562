#include "savegame/stream.h"

namespace korvane {

FatalStop input_too_short() {
    return FatalStop{std::nullopt, "Input file is too short.\n", std::string(fatal_text_no_newline)};
}

FatalStop cannot_read(std::string_view prefix, std::string error) {
    return FatalStop{FatalStop::Report{std::string(prefix), std::move(error)}, "Cannot read input file.\n",
                     std::string(fatal_text_no_newline)};
}

FatalStop cannot_write(std::string_view prefix, std::string error) {
    return FatalStop{FatalStop::Report{std::string(prefix), std::move(error)}, "Cannot write output file.\n",
                     std::string(fatal_text)};
}

Outcome SectionStream::read_bytes(std::span<std::byte> dst) {
    if (!disk_.read(input_, dst))
        return disk_.error_code() == 0 ? input_too_short() : cannot_read("fread", disk_.error_text());
    return std::nullopt;
}

Outcome SectionStream::write_bytes(std::span<const std::byte> src) {
    if (!disk_.write(output_, src)) return cannot_write("fwrite", disk_.error_text());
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
