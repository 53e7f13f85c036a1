/*
 * Replaces or adds one value in JSON text by splicing the string, so the formatting around it
 * survives. SetJsonText scans the whole text once, then narrows a begin/end byte span one path
 * step at a time, through Members for objects and Items for lists, both built on Scanner. Offsets
 * refer to the unedited text, and the result is joined in a single step at the end, so none goes
 * stale. nlohmann::json decodes keys and prints values but does not parse the text as a whole.
 */
#include "engine/data/JsonEdit.h"

#include <cctype>
#include <stdexcept>
#include <tuple>

namespace Engine {

namespace {

// Walks JSON text by byte offsets; only as much of JSON as finding a value's span needs.
class Scanner {
public:
    explicit Scanner(const std::string& text) : t_(text) {}

    size_t SkipSpace(size_t i) const {
        while (i < t_.size() && (t_[i] == ' ' || t_[i] == '\t' || t_[i] == '\n' || t_[i] == '\r')) ++i;
        return i;
    }
    // The end of the value that starts at i.
    size_t SkipValue(size_t i) const {
        i = SkipSpace(i);
        if (i >= t_.size()) Fail(i, "a value is missing");
        const char c = t_[i];
        if (c == '"') return SkipString(i);
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            i = SkipSpace(i + 1);
            // The loop below requires an element on every pass, so an empty container has to
            // return here.
            if (i < t_.size() && t_[i] == close) return i + 1;
            for (;;) {
                if (c == '{') {
                    i = SkipSpace(SkipString(SkipSpace(i)));
                    Expect(i, ':');
                    ++i;
                }
                i = SkipSpace(SkipValue(i));
                // A comma commits the loop to another element: in [1,] the next SkipValue meets
                // ']' and fails.
                if (i < t_.size() && t_[i] == ',') {
                    ++i;
                    continue;
                }
                Expect(i, close);
                return i + 1;
            }
        }
        // Numbers, true, false and null run to the first character outside this set, so -1.5e3 is
        // taken whole. The cast is needed because isalnum is undefined for negative char values.
        size_t j = i;
        while (j < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[j])) || t_[j] == '-' ||
                                 t_[j] == '+' || t_[j] == '.'))
            ++j;
        if (j == i) Fail(i, "unexpected character");
        return j;
    }
    size_t SkipString(size_t i) const {
        Expect(i, '"');
        for (++i; i < t_.size(); ++i) {
            // Steps over the escaped character too, so the quote in \" does not end the string.
            if (t_[i] == '\\') {
                ++i;
            } else if (t_[i] == '"') {
                return i + 1;
            }
        }
        Fail(i, "a string does not end");
    }
    std::string Key(size_t begin, size_t end) const {
        return nlohmann::json::parse(t_.substr(begin, end - begin)).get<std::string>();
    }
    void Expect(size_t i, char c) const {
        if (i >= t_.size() || t_[i] != c) Fail(i, std::string("expected '") + c + "'");
    }
    // Being noreturn lets SkipString end in a call to it without returning a value.
    [[noreturn]] void Fail(size_t i, const std::string& what) const {
        throw std::invalid_argument("byte " + std::to_string(i) + ": " + what);
    }
    // Held by reference: the text must outlive the scanner.
    const std::string& t_;
};

// The members of the object at `open` ('{'): where each key starts and each value spans.
struct Member {
    std::string key;
    // valueEnd is one past the last byte of the value, so valueEnd - valueBegin is its length.
    size_t keyBegin, valueBegin, valueEnd;
};
// Keeps file order and duplicate keys. SetJsonText relies on the order when it takes the indent
// from the first member and appends after the last.
std::vector<Member> Members(const Scanner& s, size_t open) {
    std::vector<Member> out;
    size_t i = s.SkipSpace(open + 1);
    if (i < s.t_.size() && s.t_[i] == '}') return out;
    for (;;) {
        i = s.SkipSpace(i);
        const size_t keyEnd = s.SkipString(i);
        size_t v = s.SkipSpace(keyEnd);
        s.Expect(v, ':');
        v = s.SkipSpace(v + 1);
        const size_t end = s.SkipValue(v);
        out.push_back({s.Key(i, keyEnd), i, v, end});
        i = s.SkipSpace(end);
        if (i < s.t_.size() && s.t_[i] == ',') {
            ++i;
            continue;
        }
        s.Expect(i, '}');
        return out;
    }
}

// Begin and end offsets of the items of the list at `open`, in order: "[1, 20]" gives {1, 2} and
// {4, 6}.
std::vector<std::pair<size_t, size_t>> Items(const Scanner& s, size_t open) {
    std::vector<std::pair<size_t, size_t>> out;
    size_t i = s.SkipSpace(open + 1);
    if (i < s.t_.size() && s.t_[i] == ']') return out;
    for (;;) {
        i = s.SkipSpace(i);
        const size_t end = s.SkipValue(i);
        out.emplace_back(i, end);
        i = s.SkipSpace(end);
        if (i < s.t_.size() && s.t_[i] == ',') {
            ++i;
            continue;
        }
        s.Expect(i, ']');
        return out;
    }
}

// dump() adds the quotes and escapes what the key contains.
std::string KeyText(const std::string& key) { return nlohmann::json(key).dump(); }

}  // namespace

// Recurses through containers because a plain dump() puts no space after commas and colons; only
// scalars and strings go to dump() directly.
std::string CompactJson(const nlohmann::json& v) {
    if (v.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + CompactJson(v[i]);
        return out + "]";
    }
    if (v.is_object()) {
        std::string out = "{";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            out += (first ? "" : ", ") + KeyText(it.key()) + ": " + CompactJson(it.value());
            first = false;
        }
        return out + "}";
    }
    return v.dump();
}

std::string SetJsonText(const std::string& text, const std::vector<std::string>& path,
                        const nlohmann::json& value) {
    Scanner s(text);
    size_t begin = s.SkipSpace(0);
    size_t end = s.SkipValue(begin);
    if (s.SkipSpace(end) != text.size()) s.Fail(s.SkipSpace(end), "text after the value");
    // For {"a": [1, 2]} and the path a, 1 the span goes from 0..13 to 6..12 to 10..11, the bytes
    // of the 2.
    for (size_t depth = 0; depth < path.size(); ++depth) {
        const std::string& part = path[depth];
        if (text[begin] == '[') {
            const auto items = Items(s, begin);
            size_t index = 0;
            try {
                size_t used = 0;
                index = std::stoul(part, &used);
                // stoul stops at the first character it can't use, so "1x" would pass as 1 without
                // this check. The throw lands in the catch below, which gives every bad index the
                // same message.
                if (used != part.size()) throw std::invalid_argument(part);
            } catch (const std::exception&) {
                throw std::invalid_argument("'" + part + "' is not an index of a list");
            }
            if (index >= items.size())
                throw std::invalid_argument("the list has no item " + part + " (it has " +
                                            std::to_string(items.size()) + ")");
            std::tie(begin, end) = items[index];
            continue;
        }
        if (text[begin] != '{')
            throw std::invalid_argument("'" + part + "' is inside a value that is not an object");
        const auto members = Members(s, begin);
        const Member* found = nullptr;
        for (const auto& m : members)
            if (m.key == part) found = &m;  // the last of duplicate keys is the one a reader keeps
        if (found) {
            begin = found->valueBegin;
            end = found->valueEnd;
            continue;
        }
        // Wrap the value in the keys that are still missing, then add it beside its neighbours.
        nlohmann::json wrapped = value;
        // Builds from the inside out and stops before `part`: for a, b, c with a missing, it makes
        // {"c": value}, then {"b": {"c": value}}. Missing parts become object keys even when they
        // look like numbers.
        for (size_t k = path.size(); k-- > depth + 1;) wrapped = nlohmann::json{{path[k], wrapped}};
        const std::string member = KeyText(part) + ": " + CompactJson(wrapped);
        if (members.empty()) return text.substr(0, begin + 1) + member + text.substr(begin + 1);
        // Multi-line objects get the new member on a line of its own, indented like the first.
        const size_t first = members.front().keyBegin;
        const std::string lead = text.substr(begin + 1, first - begin - 1);
        const size_t newline = lead.rfind('\n');
        const bool crlf = newline != std::string::npos && newline > 0 && lead[newline - 1] == '\r';
        // The gap repeats the line break and the indent before the first key: after "{\n  " the
        // new member follows ",\n  ", while a one-line object gets ", ".
        const std::string gap =
            newline == std::string::npos ? " " : (crlf ? "\r\n" : "\n") + lead.substr(newline + 1);
        // Inserting right behind the last value leaves the whitespace before '}' in place, so the
        // closing brace keeps its line.
        const size_t after = members.back().valueEnd;
        return text.substr(0, after) + "," + gap + member + text.substr(after);
    }
    // An empty path arrives here with the span of the root value, so that is replaced and the
    // whitespace around it stays.
    return text.substr(0, begin) + CompactJson(value) + text.substr(end);
}

}  // namespace Engine
