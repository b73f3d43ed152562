/*
 * Looks a file name up in a directory listing, letting an entry that differs only in ASCII case
 * stand in when none matches exactly. DirectoryNames::find lists the directory once and hands the
 * entries to find_name, whose FoundName then goes to open_found. Ambiguity travels as a kind in
 * that result and becomes a failure only at the open.
 */
#include "platform/directory_names.h"

#include <algorithm>  // the iterator forms: the page's standard library has no ranges algorithms

namespace korvane {
namespace {

char capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return capital(x) == capital(y); });
}

std::string in_capitals(std::string_view name) {
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), capital);
    return out;
}

std::string FoundName::several_text() const {
    std::string text = name + " is spelled more than one way here: ";
    for (std::size_t i = 0; i < spellings.size(); ++i) text.append(i > 0 ? ", " : "").append(spellings[i]);
    return text + "; keep only one";
}

FoundName find_name(const std::vector<std::string>& entries, std::string_view name) {
    FoundName found{FoundName::Kind::none, std::string(name), {}};
    for (const std::string& entry : entries) {
        // An exact entry wins at once and drops spellings gathered before it: SAVE5.GAM followed
        // by save5.gam gives as_written.
        if (entry == name) return FoundName{FoundName::Kind::as_written, std::string(name), {}};
        if (equal_ignoring_case(entry, name)) found.spellings.push_back(entry);
    }
    if (found.spellings.size() == 1) return FoundName{FoundName::Kind::other_case, found.spellings.front(), {}};
    if (found.spellings.size() > 1) {
        found.kind = FoundName::Kind::several;
        // Listings come in no particular order; sorting keeps the report the same between runs.
        std::sort(found.spellings.begin(), found.spellings.end());
    }
    return found;
}

FoundName DirectoryNames::find(std::string_view name) {
    if (!listed_) {
        entries_ = disk_.list_in(directory_).to_optional();
        // Set even when the listing failed, so it is not retried.
        listed_ = true;
    }
    if (!entries_) return FoundName{FoundName::Kind::as_written, std::string(name), {}};
    return find_name(*entries_, name);
}

std::variant<OpenInput, FailedCall> open_found(Disk& disk, const FoundName& found) {
    if (found.kind == FoundName::Kind::several) return FailedCall{Call::open, found.several_text()};
    return open_input(disk, found.name);
}

}  // namespace korvane
