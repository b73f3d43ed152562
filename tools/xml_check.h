// A small XML reader for the tests: checks that a document is well formed
// (one root, tags nested and closed in order, attributes quoted and not
// repeated, only the five named entities and numeric references, no bare '<'
// or '&' in text) and gives back its elements, so a test can count them and
// read their text as a browser would.
#pragma once

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::tools::testing {

// Reads a document in one forward pass by recursive descent and builds a tree in which each
// element owns its children. `parse` steps over comments and processing instructions, hands the
// root to `element`, which calls itself for nested tags, then checks that nothing else follows.
// The methods share one cursor, `at_`, and the first failure recorded in `error_`; a null result
// passes up through the recursion. The pointers that `collect` and `all` give point into the tree,
// so the root must outlive them.
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;  // values with references resolved
    std::string text;                               // the character data directly inside, resolved
    std::vector<std::unique_ptr<XmlElement>> children;

    // Every element of the tree named `n`, in document order.
    void collect(std::string_view n, std::vector<const XmlElement*>& out) const {
        if (name == n) out.push_back(this);
        for (const auto& c : children) c->collect(n, out);
    }
    std::vector<const XmlElement*> all(std::string_view n) const {
        std::vector<const XmlElement*> out;
        collect(n, out);
        return out;
    }
};

class XmlReader {
public:
    // Keeps a view, not a copy: the document's characters must stay alive until `parse` returns.
    // The cursor is never rewound, so use one reader per document.
    explicit XmlReader(std::string_view doc) : doc_(doc) {}

    // The root element, or nothing with `error()` saying what is wrong and where.
    std::unique_ptr<XmlElement> parse() {
        skip_prolog();
        if (!peek("<")) return fail("no root element");
        auto root = element();
        if (!root) return nullptr;
        skip_misc();
        if (at_ < doc_.size()) return fail("content after the root element");
        return root;
    }
    const std::string& error() const { return error_; }

private:
    std::unique_ptr<XmlElement> fail(const std::string& what) {
        // The first message is kept, with the offset the cursor had reached by then, which may lie
        // past the offending text.
        if (error_.empty()) error_ = what + " at offset " + std::to_string(at_);
        return nullptr;
    }
    // Needs `at_` to be no greater than the size, as `substr` throws beyond it; at the very end
    // the view is empty and the answer false.
    bool peek(std::string_view s) const { return doc_.substr(at_, s.size()) == s; }
    void spaces() {
        while (at_ < doc_.size() && std::isspace(static_cast<unsigned char>(doc_[at_]))) ++at_;
    }
    bool skip_past(std::string_view end) {
        const auto p = doc_.find(end, at_);
        if (p == std::string_view::npos) return false;
        at_ = p + end.size();
        return true;
    }
    // An unclosed comment leaves the cursor on its '<', so `parse` fails afterwards: before the
    // root as a tag without a name, after it as trailing content.
    void skip_misc() {
        for (;;) {
            spaces();
            if (peek("<!--")) {
                if (!skip_past("-->")) return;
            } else if (peek("<?")) {
                if (!skip_past("?>")) return;
            } else {
                return;
            }
        }
    }
    void skip_prolog() { skip_misc(); }

    static bool name_char(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.' ||
               static_cast<unsigned char>(c) >= 0x80;
    }
    std::string name() {
        const auto start = at_;
        while (at_ < doc_.size() && name_char(doc_[at_])) ++at_;
        return std::string(doc_.substr(start, at_ - start));
    }

    // Character data up to `stop`, with references resolved.
    std::optional<std::string> chars(char stop) {
        std::string out;
        while (at_ < doc_.size() && doc_[at_] != stop) {
            const char c = doc_[at_];
            // Reached only inside attribute values, since for text '<' is the stop itself.
            if (c == '<') return std::nullopt;
            if (c != '&') {
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') return std::nullopt;
                out += c;
                ++at_;
                continue;
            }
            const auto semi = doc_.find(';', at_);
            if (semi == std::string_view::npos) return std::nullopt;
            // With "&lt;" at offset 10, `semi` is 13, the view takes 2 characters from 11, "lt",
            // and the cursor moves on to 14.
            const std::string_view ref = doc_.substr(at_ + 1, semi - at_ - 1);
            static const std::map<std::string_view, char> named = {
                {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
            // A decimal reference adds a single '?' whatever its number, so expected text must
            // have '?' there.
            if (const auto it = named.find(ref); it != named.end())
                out += it->second;
            else if (ref.size() > 1 && ref[0] == '#' && std::isdigit(static_cast<unsigned char>(ref[1])))
                out += '?';
            else
                return std::nullopt;
            at_ = semi + 1;
        }
        return out;
    }

    std::unique_ptr<XmlElement> element() {
        ++at_;  // '<'
        auto e = std::make_unique<XmlElement>();
        e->name = name();
        if (e->name.empty()) return fail("a tag without a name");
        for (;;) {
            // Remembered to see whether blanks were skipped: `<a b="1"c="2">` fails at `c`, while
            // `<a>` and `<a/>` need none and are tested first.
            const auto before = at_;
            spaces();
            if (peek("/>")) {
                at_ += 2;
                return e;
            }
            if (peek(">")) {
                ++at_;
                break;
            }
            if (at_ == before) return fail("attributes not separated by blanks in <" + e->name + ">");
            const std::string attr = name();
            if (attr.empty()) return fail("a bad attribute in <" + e->name + ">");
            if (e->attributes.contains(attr)) return fail("attribute " + attr + " given twice in <" + e->name + ">");
            spaces();
            if (!peek("=")) return fail("attribute " + attr + " without a value");
            ++at_;
            spaces();
            if (at_ >= doc_.size() || (doc_[at_] != '"' && doc_[at_] != '\''))
                return fail("attribute " + attr + " not quoted");
            const char quote = doc_[at_++];
            auto value = chars(quote);
            if (!value || at_ >= doc_.size()) return fail("a bad value of attribute " + attr);
            ++at_;
            e->attributes[attr] = *value;
        }
        for (;;) {
            auto text = chars('<');
            if (!text) return fail("bad character data in <" + e->name + ">");
            // Pieces around children and comments are joined: `a<b/>c` leaves "ac", without the
            // child's place.
            e->text += *text;
            if (at_ >= doc_.size()) return fail("<" + e->name + "> is never closed");
            if (peek("</")) {
                at_ += 2;
                const std::string closing = name();
                spaces();
                if (closing != e->name || !peek(">")) return fail("<" + e->name + "> closed by </" + closing + ">");
                ++at_;
                return e;
            }
            // Tested before descending, as `element` would find no name at '!'.
            if (peek("<!--")) {
                if (!skip_past("-->")) return fail("an unclosed comment");
                continue;
            }
            auto child = element();
            // The child has already recorded its error.
            if (!child) return nullptr;
            e->children.push_back(std::move(child));
        }
    }

    std::string_view doc_;
    std::size_t at_ = 0;
    std::string error_;
};

}  // namespace korvane::tools::testing
