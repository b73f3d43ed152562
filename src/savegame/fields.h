// The field table of a record: each field's name, offset, size and the kind
// of value it holds, written once beside the record's layout. The table is
// checked at compile time against the struct (every offset as the layout
// fixes it and as the compiler places it, the fields back to back over the
// whole record), and everything that reaches a field by name reads it from
// here: the tools' readings and words, the catalogue's JSON, the fuzzer's aim
// and the record tests.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "savegame/little.h"
#include "savegame/record.h"

namespace korvane {

// What one element of a field is: a signed or unsigned integer of the
// file's byte order, or a record with a field table of its own.
enum class Element : std::uint8_t { i8, u8, i16, u16, u32, record };

constexpr std::size_t width_of(Element e) noexcept {
    switch (e) {
        case Element::i16:
        case Element::u16:
            return 2;
        case Element::u32:
            return 4;
        default:
            return 1;
    }
}

struct Field {
    std::string_view name;
    std::size_t offset;  // in the record
    std::size_t size;    // bytes of the whole field
    Element element;
    std::size_t count;             // elements: 1 for a single value; an array's are counted through its inner arrays
    std::size_t rows;              // what an index steps over: the outer array's length, 1 for a single value
    std::span<const Field> parts;  // the fields of a record element

    constexpr std::size_t end() const noexcept { return offset + size; }
};

// The field table of record type R, in layout order; a record without one has none.
template <class R>
inline constexpr std::array<Field, 0> fields_of{};

namespace field_detail {

template <class T>
struct Shape {  // a record held as a field: one element with fields of its own
    static_assert(fields_of<T>.size() > 0, "a record held as a field needs a field table");
    static constexpr Element element = Element::record;
    static constexpr std::size_t count = 1;
    static constexpr std::span<const Field> parts() { return fields_of<T>; }
};

template <Element E>
struct ScalarShape {
    static constexpr Element element = E;
    static constexpr std::size_t count = 1;
    static constexpr std::span<const Field> parts() { return {}; }
};
template <>
struct Shape<std::int8_t> : ScalarShape<Element::i8> {};
template <>
struct Shape<std::uint8_t> : ScalarShape<Element::u8> {};
template <>
struct Shape<le16> : ScalarShape<Element::i16> {};
template <>
struct Shape<le_u16> : ScalarShape<Element::u16> {};
template <>
struct Shape<le_u32> : ScalarShape<Element::u32> {};

template <class E, std::size_t N>
struct Shape<std::array<E, N>> {
    static constexpr Element element = Shape<E>::element;
    static constexpr std::size_t count = N * Shape<E>::count;
    static constexpr std::span<const Field> parts() { return Shape<E>::parts(); }
};

template <class T>
struct Rows {
    static constexpr std::size_t value = 1;
};
template <class E, std::size_t N>
struct Rows<std::array<E, N>> {
    static constexpr std::size_t value = N;
};

}  // namespace field_detail

// One entry of a field table: the member of type M at `offset` as the
// compiler placed it, which must be `at`, the offset the layout fixes.
template <class M>
consteval Field field_entry(std::string_view name, std::size_t offset, std::size_t at) {
    if (offset != at) throw "the member is not at the offset the layout fixes";
    using S = field_detail::Shape<M>;
    return {name, at, sizeof(M), S::element, S::count, field_detail::Rows<M>::value, S::parts()};
}

// An entry of R's table for `member`, which the layout puts at byte `at`.
#define KORVANE_FIELD(R, member, at) ::korvane::field_entry<decltype(R::member)>(#member, offsetof(R, member), at)

// The table names every byte of R once: the fields follow one another from
// offset 0 with no gap and no overlap and end where the record ends.
template <Record R, std::size_t N>
consteval bool covers_record(const std::array<Field, N>& fields) {
    std::size_t at = 0;
    for (const Field& f : fields) {
        if (f.offset != at) return false;
        if (f.element != Element::record && f.size != width_of(f.element) * f.count) return false;
        at = f.end();
    }
    return at == sizeof(R);
}

// The field of `table` named `name`; none is an error where it is constant.
constexpr const Field& field_named(std::span<const Field> table, std::string_view name) {
    const auto found = std::find_if(table.begin(), table.end(), [&](const Field& f) { return f.name == name; });
    if (found == table.end()) throw "no such field";
    return *found;
}

// The name of R's field `name`, for a table kept elsewhere that names it;
// a name R has no field for does not compile.
template <class R>
consteval std::string_view field_name(std::string_view name) {
    return field_named(fields_of<R>, name).name;
}

// The bytes a path names in a record of `table`, as a field of its own:
// "planet", "d.previous_owner", "pop[41].silly", "player_tech_applications[1][0]".
constexpr Field locate(std::span<const Field> table, std::string_view path) {
    const std::size_t name_end = std::min(path.find_first_of(".["), path.size());
    Field f = field_named(table, path.substr(0, name_end));
    path.remove_prefix(name_end);
    while (!path.empty()) {
        if (path.front() == '.') {
            path.remove_prefix(1);
            const std::size_t end = std::min(path.find_first_of(".["), path.size());
            const Field part = field_named(f.parts, path.substr(0, end));
            f = {part.name, f.offset + part.offset, part.size, part.element, part.count, part.rows, part.parts};
            path.remove_prefix(end);
            continue;
        }
        std::size_t index = 0, digits = 1;
        for (; digits < path.size() && path[digits] != ']'; ++digits)
            index = index * 10 + static_cast<std::size_t>(path[digits] - '0');
        if (digits == path.size() || index >= f.rows) throw "no such element";
        path.remove_prefix(digits + 1);
        const std::size_t inner = f.count / f.rows;
        f = {f.name, f.offset + index * (f.size / f.rows),     f.size / f.rows, f.element,
             inner,  f.element == Element::record ? 1 : inner, f.parts};
    }
    return f;
}

// The width every integer of a field shares (a record's, through its
// parts), or 1 where they differ.
constexpr std::size_t common_width(const Field& f) {
    if (f.element != Element::record) return width_of(f.element);
    std::size_t width = 0;
    for (const Field& part : f.parts) {
        const std::size_t w = common_width(part);
        if (width != 0 && w != width) return 1;
        width = w;
    }
    return width == 0 ? 1 : width;
}

// Element k of an integer field, read from the record's image.
constexpr long long value_in(std::span<const std::byte> image, const Field& f, std::size_t k = 0) {
    const std::size_t at = f.offset + k * width_of(f.element);
    const auto bytes = [&]<std::size_t W>() {
        std::array<std::uint8_t, W> b{};
        for (std::size_t i = 0; i < W; ++i) b[i] = std::to_integer<std::uint8_t>(image[at + i]);
        return b;
    };
    switch (f.element) {
        case Element::i8:
            return static_cast<std::int8_t>(bytes.template operator()<1>()[0]);
        case Element::u8:
            return bytes.template operator()<1>()[0];
        case Element::i16:
            return le16{bytes.template operator()<2>()};
        case Element::u16:
            return le_u16{bytes.template operator()<2>()};
        case Element::u32:
            return le_u32{bytes.template operator()<4>()};
        case Element::record:
            break;
    }
    throw "a record is no integer";
}

template <Record R>
long long value_in(const R& record, const Field& f, std::size_t k = 0) {
    return value_in(image_of(record), f, k);
}

}  // namespace korvane
