/*
 * Scans JSON text for nesting past a limit without parsing it, and shortens long text for
 * messages.
 */
#include "engine/core/TextLimits.h"

#include <cstring>

namespace Engine {

std::string Elided(std::string_view text, size_t most) {
    if (text.size() <= most) return std::string(text);
    return std::string(text.substr(0, most)) + "... (" + std::to_string(text.size()) + " characters)";
}

std::optional<size_t> JsonNestingBeyond(std::string_view text, int limit) {
    int depth = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; p < end; ++p) {
        const char c = *p;
        if (c == '"') {
            // Strings are most of a file: jump to the closing quote, the first one after an even
            // run of backslashes.
            const char* open = p;
            for (;;) {
                const char* quote = static_cast<const char*>(std::memchr(p + 1, '"', end - p - 1));
                // A string that never closes is malformed JSON, so the scan ends without a
                // finding.
                if (!quote) return std::nullopt;
                const char* run = quote;
                while (run > open + 1 && run[-1] == '\\') --run;
                p = quote;
                // In "a\\" two backslashes precede the last quote, so it closes the string; after
                // a single backslash the search goes on from that quote.
                if ((quote - run) % 2 == 0) break;
            }
        } else if (c == '[' || c == '{') {
            // With limit 2, "[[[" reaches depth 3 at offset 2 and returns 3.
            if (++depth > limit) return static_cast<size_t>(p - begin) + 1;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace Engine
