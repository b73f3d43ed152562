/*
 * Turns typed filters, a sort and a limit into a checked query, and applies it to rows already
 * rolled. Reading comes first: column names are resolved to their full form and values are checked
 * against the kind of column, so the selection later relies on a number that parses and on an
 * operator the column takes. From the query alone it can also be told how many seeds must be
 * rolled and whether their hashes are needed. Selection then filters, sorts and cuts, in that
 * order, and hands back pointers into the caller's rows.
 */
#include "roll/rolls_query.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "words/printable.h"

namespace korvane::tools {
namespace {

constexpr std::string_view hash_column = "hash";

// The table's headings that are not a column's name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> headings = {{
    {"art", "artifacts"},
    {"tech", "technologies"},
    {"rival", "nearest_rival"},
    {"near", "rivals_near"},
}};

// Resolves a heading first, so "art" finds "artifacts", then looks for the exact name, case
// included. Gives null for an unknown name; otherwise the pointer is into the list roll_columns()
// returns.
const Column* column_named(std::string_view name) {
    for (const auto& [heading, column] : headings)
        if (name == heading) name = column;
    const auto& columns = roll_columns();
    const auto it = std::find_if(columns.begin(), columns.end(), [&](const Column& c) { return c.name == name; });
    return it == columns.end() ? nullptr : &*it;
}

std::string not_a_column(std::string_view name, Reader reader) {
    return "'" + shortened(name) + "' is not a column " + advice_for(Trouble::unknown_column, reader);
}

// The whole text must be the number: "12x", "+5", an empty text and a value too large for a long
// long all give nothing.
std::optional<long long> number_of(std::string_view text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The two-character operators stand before their one-character starts, since the first match is
// taken: with "<" ahead, "seed<=5" would read as "<" with the value "=5".
constexpr std::array<std::string_view, 7> operators = {"<=", ">=", "!=", "=", "<", ">", "~"};

bool ordering(std::string_view op) { return op == "<" || op == "<=" || op == ">" || op == ">="; }

// Whatever is not one of the five tested operators counts as ">=", so "~" must be dealt with
// before the call: refusal() rejects it for numbers and holds() answers it for texts.
template <class T>
bool compare(const T& a, std::string_view op, const T& b) {
    if (op == "=") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    return a >= b;
}

// Why a column does not take the operator and the value, or nothing.
std::optional<std::string> refusal(const Column& column, std::string_view op, std::string_view value) {
    const std::string name(column.name);
    if (value.empty()) return "'" + name + std::string(op) + "' has no value";
    if (column.numeric) {
        if (op == "~") return "'" + name + "' is a number: it takes =, !=, <, <=, >, >=, not ~";
        if (!number_of(value)) return "'" + name + "' is a number: '" + shortened(value) + "' is not";
        return std::nullopt;
    }
    // Tested before the general text rule, because a hash takes neither "~" nor an ordering. 64 is
    // the length of a whole SHA-256 in hexadecimal.
    if (column.name == hash_column) {
        if (op != "=" && op != "!=") return "'hash' takes = and != (the hash starts with the digits or not)";
        if (value.size() < least_hash_digits || value.size() > 64 || !is_hex(value))
            return "'hash' takes at least " + std::to_string(least_hash_digits) + " hexadecimal digits of a hash: '" +
                   shortened(value) + "' is not";
        return std::nullopt;
    }
    if (ordering(op)) return "'" + name + "' is a text: it takes =, != and ~ (contains), not " + std::string(op);
    return std::nullopt;
}

// Whether a row's hash starts with the digits given, as far as the row has
// digits (a whole SHA-256 pasted matches its first short_hash_digits).
bool hash_matches(std::string_view hash, std::string_view digits) {
    // Without this test the wanted digits would be cut to nothing, and a row with no hash would
    // match every prefix.
    if (hash.empty()) return false;
    // With the hash "3fa9c1", "3FA9" becomes "3fa9" and matches, and "3fa9c1d0" is cut to six
    // digits and matches too.
    const std::string wanted = lower_case(digits).substr(0, std::min(digits.size(), hash.size()));
    return hash.starts_with(wanted);
}

}  // namespace

std::optional<Condition> parse_condition(std::string_view text, std::string* error, Reader reader) {
    const auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The first operator character ends the column's name, so later ones belong to the value:
    // "ending=a=b" looks for "a=b".
    const auto at = text.find_first_of("=!<>~");
    if (at == std::string_view::npos || at == 0)
        return fail("'" + shortened(text) + "' is not COLUMN=VALUE (or !=, <, <=, >, >=, ~)");
    const std::string_view rest = text.substr(at);
    const auto op = std::find_if(operators.begin(), operators.end(), [&](auto o) { return rest.starts_with(o); });
    // Only a lone "!" gets here, as each of the other characters searched for is an operator by
    // itself.
    if (op == operators.end()) return fail("'" + shortened(text) + "': '!' must be '!='");
    const Column* column = column_named(text.substr(0, at));
    if (!column) return fail(not_a_column(text.substr(0, at), reader));
    const std::string_view value = rest.substr(op->size());
    if (auto why = refusal(*column, *op, value)) return fail(std::move(*why));
    // Keeps the column's own name rather than the heading typed, since holds() passes it straight
    // to cell().
    return Condition{std::string(column->name), std::string(*op), std::string(value)};
}

std::optional<std::string> parse_sort(std::string_view text, std::string* error, Reader reader) {
    const bool down = text.starts_with('-');
    const Column* column = column_named(down ? text.substr(1) : text);
    if (!column) {
        if (error) *error = not_a_column(down ? text.substr(1) : text, reader);
        return std::nullopt;
    }
    // The direction stays in the text as a leading "-", which RowOrder reads back: "-art" becomes
    // "-artifacts".
    return (down ? "-" : "") + std::string(column->name);
}

RollQueryReading read_roll_query(const std::vector<std::string>& where, std::string_view sort,
                                 std::optional<std::size_t> limit, Reader reader) {
    RollQuery query;
    std::string error;
    // The page's fields have names of their own, not the options'.
    const auto option = [&](std::string_view name) { return reader == Reader::terminal ? std::string(name) : ""; };
    for (const auto& text : where) {
        const auto condition = parse_condition(text, &error, reader);
        if (!condition) return {std::nullopt, option("--where ") + error};
        query.where.push_back(*condition);
    }
    if (!sort.empty()) {
        query.sort = parse_sort(sort, &error, reader);
        if (!query.sort) return {std::nullopt, option("--sort ") + error};
    }
    query.limit = limit;
    return {std::move(query), {}};
}

bool reads_hashes(const RollQuery& query) {
    // Compares the end of the sort, so that both "hash" and "-hash" count.
    return std::any_of(query.where.begin(), query.where.end(),
                       [](const Condition& c) { return c.column == hash_column; }) ||
           (query.sort && query.sort->ends_with(hash_column));
}

RollsNeeded rolls_needed(const RollQuery& query) {
    // A filter or a sort may pick any seed, so all rolls must run whatever the limit; a limit of
    // 10 alone needs just the first 10. Hashes are asked for when the query reads them or when no
    // row will be dropped.
    const bool picks_or_orders = !query.where.empty() || query.sort;
    const std::size_t count = picks_or_orders ? roll_count : std::min(query.limit.value_or(roll_count), roll_count);
    const bool every_row_shown = query.where.empty() && (!query.limit || *query.limit >= count);
    return {count, reads_hashes(query) || every_row_shown, !picks_or_orders};
}

bool holds(const Condition& condition, const RollRow& row) {
    const Column* column = column_named(condition.column);
    const Cell c = cell(row, condition.column);
    // A row without a number fails every numeric condition, "!=" included. The value can be
    // dereferenced because refusal() let only numbers through.
    if (column && column->numeric) return c.number && compare(*c.number, condition.op, *number_of(condition.value));
    // A row with no hash never matches, so it fails "=" and passes "!=".
    if (condition.column == hash_column) return hash_matches(c.text, condition.value) == (condition.op == "=");
    // Contains ignores case, while "=" and "!=" on texts below compare exactly.
    if (condition.op == "~") return lower_case(c.text).find(lower_case(condition.value)) != std::string::npos;
    return compare(c.text, condition.op, condition.value);
}

RowOrder::RowOrder(std::string_view sort) : down_(sort.starts_with('-')), column_(down_ ? sort.substr(1) : sort) {
    const Column* described = column_named(column_);
    numeric_ = described && described->numeric;
}

// Rows without a value (a stopped run, a roll without its hash) come last
// either way.
bool RowOrder::before(const Cell& x, const Cell& y) const {
    if (numeric_) {
        // Two rows that both lack a value compare as equal, which keeps this a valid strict
        // ordering for the sort.
        if (!x.number || !y.number) return x.number.has_value() && !y.number.has_value();
        return down_ ? *x.number > *y.number : *x.number < *y.number;
    }
    if (x.text.empty() || y.text.empty()) return !x.text.empty() && y.text.empty();
    return down_ ? x.text > y.text : x.text < y.text;
}

// The pointers last only as long as the vector passed in keeps its elements in place.
std::vector<RollRow*> select_rows(std::vector<RollRow>& rows, const RollQuery& query) {
    std::vector<RollRow*> out;
    for (auto& row : rows)
        if (std::all_of(query.where.begin(), query.where.end(), [&](const Condition& c) { return holds(c, row); }))
            out.push_back(&row);
    if (query.sort) {
        const RowOrder order(*query.sort);
        // Stable, so rows with equal cells keep the order they came in.
        std::stable_sort(out.begin(), out.end(), [&](const RollRow* a, const RollRow* b) {
            return order.before(cell(*a, order.column()), cell(*b, order.column()));
        });
    }
    // Cut after sorting, so the limit keeps the first rows of the sorted order.
    if (query.limit && out.size() > *query.limit) out.resize(*query.limit);
    return out;
}

}  // namespace korvane::tools
