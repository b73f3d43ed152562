// The section stream: moves the saved game from the input to the output in
// file order, one record or one block per transfer, never the whole file.
#pragma once

#include <cstdint>
#include <span>

#include "platform/console.h"
#include "platform/disk.h"
#include "savegame/little.h"
#include "savegame/record.h"

namespace korvane {

class SectionStream {
public:
    SectionStream(Disk& disk, Disk::Handle input, Disk::Handle output) noexcept
        : disk_(disk), input_(input), output_(output) {}

    // Reads one record, or a block of records in one transfer. Input that
    // ends early, or a read that fails, stops the run.
    template <Record R>
    Outcome read(R& record) {
        return read_bytes(image_of(record));
    }
    template <Record R, std::size_t N>
    Outcome read(std::array<R, N>& block) {
        return read_bytes(std::as_writable_bytes(std::span(block)));
    }
    Outcome read(std::int16_t& count);

    // Writes one record or block; a failed write stops the run.
    template <Record R>
    Outcome write(const R& record) {
        return write_bytes(image_of(record));
    }
    template <Record R, std::size_t N>
    Outcome write(const std::array<R, N>& block) {
        return write_bytes(std::as_bytes(std::span(block)));
    }
    Outcome write(std::int16_t count);

    // Reads a record and writes it unchanged.
    template <Record R>
    Outcome copy(R& buffer) {
        if (auto stop = read(buffer)) return stop;
        return write(buffer);
    }

private:
    Outcome read_bytes(std::span<std::byte> dst);
    Outcome write_bytes(std::span<const std::byte> src);

    Disk& disk_;
    Disk::Handle input_;
    Disk::Handle output_;
};

}  // namespace korvane
