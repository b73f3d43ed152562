// The section stream: moves the saved game from the input to the output in
// file order, a record or a run of records per transfer, never the whole file.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "platform/disk.h"
#include "platform/outcome.h"
#include "savegame/layout.h"
#include "savegame/little.h"
#include "savegame/record.h"

namespace korvane {

// The most bytes one transfer moves: the size of the star table. What is
// longer, whether a pass holds it whole (the player table, the first hundred
// ships) or it is copied through, moves in pieces of whole records no larger.
inline constexpr std::size_t largest_transfer = stars_size;

class SectionStream {
public:
    SectionStream(Disk& disk, Disk::Handle input, Disk::Handle output) noexcept
        : disk_(disk), input_(input), output_(output) {}

    // Reads one record, or a run of records in transfers of at most
    // largest_transfer bytes. Input that ends early, or a read that fails,
    // stops the run.
    template <Record R>
    Outcome read(R& record) {
        return read_bytes(image_of(record));
    }
    template <Record R>
    Outcome read(std::span<R> records) {
        return in_pieces(records, [this](std::span<R> piece) { return read_bytes(std::as_writable_bytes(piece)); });
    }
    template <Record R, std::size_t N>
    Outcome read(std::array<R, N>& records) {
        return read(std::span<R>(records));
    }
    Outcome read(std::int16_t& count);

    // Writes one record or a run of records; a failed write stops the run.
    template <Record R>
    Outcome write(const R& record) {
        return write_bytes(image_of(record));
    }
    template <Record R>
    Outcome write(std::span<const R> records) {
        return in_pieces(records, [this](std::span<const R> piece) { return write_bytes(std::as_bytes(piece)); });
    }
    template <Record R, std::size_t N>
    Outcome write(const std::array<R, N>& records) {
        return write(std::span<const R>(records));
    }
    Outcome write(std::int16_t count);

    // Copies the next `count` records unchanged, a transfer at a time;
    // `check(record, n)` sees the n-th of them (from 0) before it is
    // written, and the first stop it returns ends the copy.
    template <Record R, class Check>
    Outcome copy_run(std::size_t count, Check check) {
        std::array<R, per_transfer<R>> block;
        for (std::size_t done = 0; done < count;) {
            const std::span<R> piece = std::span<R>(block).first(std::min(block.size(), count - done));
            if (auto stop = read(piece)) return stop;
            for (const R& record : piece)
                if (auto stop = check(record, done++)) return stop;
            if (auto stop = write(std::span<const R>(piece))) return stop;
        }
        return std::nullopt;
    }
    template <Record R>
    Outcome copy_run(std::size_t count) {
        return copy_run<R>(count, [](const R&, std::size_t) -> Outcome { return std::nullopt; });
    }

private:
    template <Record R>
    static constexpr std::size_t per_transfer = largest_transfer / sizeof(R);

    // move(piece) for consecutive pieces of `records`, each of at most one
    // transfer, until one of them returns a stop.
    template <class R, class Move>
    static Outcome in_pieces(std::span<R> records, Move move) {
        constexpr std::size_t most = per_transfer<std::remove_const_t<R>>;
        static_assert(most >= 1, "a record fits one transfer");
        while (!records.empty()) {
            const std::size_t n = std::min(records.size(), most);
            if (auto stop = move(records.first(n))) return stop;
            records = records.subspan(n);
        }
        return std::nullopt;
    }

    Outcome read_bytes(std::span<std::byte> dst);
    Outcome write_bytes(std::span<const std::byte> src);

    Disk& disk_;
    Disk::Handle input_;
    Disk::Handle output_;
};

}  // namespace korvane
