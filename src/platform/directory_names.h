// The program's files under the names the directory gives them. The game
// names its files in capitals, so a player's directory often holds
// SAVE5.GAM, or Save5.gam, where the program asks for save5.gam: a name is
// found as written when an entry has it exactly, else as the one entry equal
// to it when the case of ASCII letters is ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/disk.h"

namespace korvane {

struct FoundName {
    enum class Kind {
        as_written,  // an entry has the name exactly, or the directory could not be listed
        other_case,  // the one entry equal to it ignoring case
        none,        // no entry equal to it, in any case
        several,     // two or more entries equal to it ignoring case, none exactly
    };
    Kind kind = Kind::as_written;
    std::string name;                    // the name to use: the entry found, else the name as asked
    std::vector<std::string> spellings;  // several: each of those entries, in byte order

    // The refusal of several spellings: "save5.gam is spelled more than one
    // way here: SAVE5.GAM, Save5.gam; keep only one".
    std::string several_text() const;
};

// Equal when the case of the ASCII letters is ignored; every other byte as is.
bool equal_ignoring_case(std::string_view a, std::string_view b);
// The name with its ASCII letters in capitals.
std::string in_capitals(std::string_view name);

// Finds `name` among the entries of a directory.
FoundName find_name(const std::vector<std::string>& entries, std::string_view name);

// A directory's entries, listed at the first look-up and kept for the rest
// of the run. A directory that cannot be listed (one the user may enter but
// not read) finds every name as written.
class DirectoryNames {
public:
    // The disk's own directory, or another one it names.
    explicit DirectoryNames(Disk& disk, std::string directory = {}) : disk_(disk), directory_(std::move(directory)) {}

    Disk& disk() const { return disk_; }
    FoundName find(std::string_view name);

private:
    Disk& disk_;
    std::string directory_;
    bool listed_ = false;
    std::optional<std::vector<std::string>> entries_;
};

// Opens an input found by name, as open_input does; several spellings are
// refused as an open that failed, with a report that names them.
std::variant<OpenInput, FailedCall> open_found(Disk& disk, const FoundName& found);

}  // namespace korvane
