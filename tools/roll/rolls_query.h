// The query of `rolls`: which rows, in which order, how many. The tools'
// command line and the page hand it over as the player typed it and read it
// here, so both accept the same queries and refuse the others with the same
// words.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roll/rolls.h"
#include "run/advice.h"

namespace korvane::tools {

// The shortest start of a hash that --where takes: fewer digits would pick
// rows by chance.
inline constexpr std::size_t least_hash_digits = 4;

// One condition of --where: COLUMN OP VALUE. A numeric column takes = != < <=
// > >= and a whole number; a text column takes = != and ~ (contains, in any
// case); the hash takes = and != and the first digits of a hash (at least
// least_hash_digits), which a row's hash starts with or not.
struct Condition {
    std::string column;  // a column's name (a heading of the table stands for its column)
    std::string op, value;
};

// Parses "players>=6"; nothing when it is not a condition a column takes,
// with the reason in `error`, and its advice as `reader` reads it.
std::optional<Condition> parse_condition(std::string_view text, std::string* error, Reader reader = Reader::terminal);
bool holds(const Condition& condition, const RollRow& row);

// The column of an order: "column", or "-column" from the highest.
std::optional<std::string> parse_sort(std::string_view text, std::string* error, Reader reader = Reader::terminal);

struct RollQuery {
    std::vector<Condition> where;     // all must hold
    std::optional<std::string> sort;  // a column's name; "-name" sorts downwards
    std::optional<std::size_t> limit;
};

// The whole query as a front door takes it: conditions, an order ("" for
// seed order) and a limit. Nothing, with the reason, when a part means
// nothing: at a terminal it names the option, on the page the page's field
// is named by the page.
struct RollQueryReading {
    std::optional<RollQuery> query;
    std::string error;
};
RollQueryReading read_roll_query(const std::vector<std::string>& where, std::string_view sort,
                                 std::optional<std::size_t> limit, Reader reader = Reader::terminal);

// Whether the query reads the rows' hashes: then every row needs its hash
// before the rows are selected, not only the rows shown.
bool reads_hashes(const RollQuery& query);

// What of the rolls a query needs made: how many, from the lowest seed (all
// of them, but only the rows shown when nothing picks or orders the rows),
// whether each game is named as it is made (the query reads the hashes, or
// every row made is shown) or only the rows shown, once they are picked (a
// game's SHA-256 costs more than its roll), and whether the rows shown are
// the rolls made, in the order made (then each can be shown as it comes).
struct RollsNeeded {
    std::size_t count;
    bool name_as_made;
    bool shown_as_made;
};
RollsNeeded rolls_needed(const RollQuery& query);

// The order of a sort, "column" or "-column" (from the highest), on the
// rows' cells in that column: whether a row with `x` comes before one with `y`.
class RowOrder {
public:
    explicit RowOrder(std::string_view sort);
    const std::string& column() const { return column_; }
    bool before(const Cell& x, const Cell& y) const;

private:
    bool down_;
    std::string column_;
    bool numeric_ = false;
};

// The rows the query selects, in its order (seed order among equals).
std::vector<RollRow*> select_rows(std::vector<RollRow>& rows, const RollQuery& query);

}  // namespace korvane::tools
