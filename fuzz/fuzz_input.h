// The fuzz input's format, shared by the fuzz target (which decodes it) and
// the seed-corpus maker (which encodes it).
//
// An input is not a saved game: it is a small script that builds one. It
// chooses a generated start-of-game game and catalogue, the clock, the
// command line, optionally a pre-existing save6.gam, a stale temporary file
// and one failing call of the file seam, and then lists edits to apply to the
// generated files. Edits aimed at the fields the passes read (counts, owners,
// indexes, names, skill bits, ship names) let the fuzzer reach deep into the
// passes with a few bytes, instead of having to rediscover a 208,000-byte
// layout.
//
//   byte 0       choices: bits 0-1 sample seed, bits 2-3 sample shape,
//                bit 4 an old save6.gam exists, bit 5 a stale save6.gam.tmp
//                exists, bit 6 one call of the file seam fails
//   bytes 1-2    the clock (low 16 bits, all the seeding uses)
//   if bit 6:    2 bytes: number of the failing call; 1 byte: its error
//   1 byte       length n of the command line (taken modulo 32)
//   n bytes      the command line; blanks separate the arguments
//   the rest     edits, each an op byte and its operands (see Op)
//
// Missing bytes read as 0, so every byte string is a valid input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvane::fuzz {

enum Choice : std::uint8_t {
    sample_seed_mask = 0x03,
    sample_shape_shift = 2,
    sample_shape_mask = 0x0C,
    old_output = 0x10,
    stale_temporary = 0x20,
    failing_call = 0x40,
};

// Edits; the op byte is taken modulo op_count.
enum Op : std::uint8_t {
    // field(1) record(2) element(1) value(1): sets a field of the saved game
    // to one of the interesting values (value modulo their count), or, with
    // the value's top bit set, to the next bytes of the input as they are.
    set_field,
    // field(1) record(2) element(1) bit(1): flips one bit of a field.
    flip_bit,
    // field(1) record(2) fill(1): fills a text field (or any field) with one
    // non-zero byte, so that no zero ends it.
    fill_field,
    // section(1) record(2) at(2) value(1): sets any byte of a record.
    poke,
    // section(1) from(2) to(2): copies one record of a section over another.
    copy_record,
    // field(1) record(1) element(1) value(1): sets a field of a species
    // record, the same way as set_field.
    set_species,
    // file(1) how(1) amount(2): shortens or lengthens save5.gam,
    // species.new or the old save6.gam.
    resize,
    op_count
};

// Reads the input front to back; past its end every read gives 0.
class InputReader {
public:
    explicit InputReader(std::span<const std::uint8_t> data) : data_(data) {}
    bool done() const { return at_ >= data_.size(); }
    std::uint8_t u8() { return at_ < data_.size() ? data_[at_++] : 0; }
    std::uint16_t u16() {
        const std::uint16_t lo = u8();
        return static_cast<std::uint16_t>(lo | (u8() << 8));
    }
    std::uint32_t u32() {
        const std::uint32_t lo = u16();
        return lo | (static_cast<std::uint32_t>(u16()) << 16);
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
};

// Builds an input; the seed-corpus maker's side of the format.
class InputWriter {
public:
    InputWriter(std::uint8_t choices, std::uint16_t clock) {
        u8(choices);
        u16(clock);
    }
    void failing(std::uint16_t call, std::uint8_t error) {
        u16(call);
        u8(error);
    }
    void command_line(const std::string& text) {
        u8(static_cast<std::uint8_t>(text.size()));
        for (const char c : text) u8(static_cast<std::uint8_t>(c));
    }
    void set_field(std::uint8_t field, std::uint16_t record, std::uint8_t element, std::uint8_t value) {
        u8(Op::set_field), u8(field), u16(record), u8(element), u8(value);
    }
    void flip_bit(std::uint8_t field, std::uint16_t record, std::uint8_t element, std::uint8_t bit) {
        u8(Op::flip_bit), u8(field), u16(record), u8(element), u8(bit);
    }
    void fill_field(std::uint8_t field, std::uint16_t record, std::uint8_t fill) {
        u8(Op::fill_field), u8(field), u16(record), u8(fill);
    }
    void set_species(std::uint8_t field, std::uint8_t record, std::uint8_t element, std::uint8_t value) {
        u8(Op::set_species), u8(field), u8(record), u8(element), u8(value);
    }
    void resize(std::uint8_t file, std::uint8_t how, std::uint16_t amount) {
        u8(Op::resize), u8(file), u8(how), u16(amount);
    }
    const std::vector<std::uint8_t>& bytes() const { return out_; }

private:
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v & 0xFF));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    std::vector<std::uint8_t> out_;
};

// The error numbers a failing call may report, chosen by a byte modulo their count.
inline constexpr int fault_errors[] = {5 /*EIO*/,     28 /*ENOSPC*/, 27 /*EFBIG*/, 13 /*EACCES*/,
                                       17 /*EEXIST*/, 18 /*EXDEV*/,  4 /*EINTR*/,  2 /*ENOENT*/};

// The values set_field chooses among: the edges of signed bytes, words and
// player slots, the limits of the tables, and the values the passes test for.
inline constexpr std::int32_t interesting_values[] = {
    -128, -1, 0,  1,  2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  19,  20,    49,     50, 71, 72,        73,
    87,   88, 89, 99, 100, 127, 128, 211, 212, 255, 256, 359, 360, 361, 499, 500, 32767, -32768, -2, -9, 0x7FFFFFFF};

}  // namespace korvane::fuzz
