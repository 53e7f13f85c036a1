#include "engine/data/JsonText.h"

#include <vector>

#include "engine/data/Registry.h"

namespace Engine {

namespace {

constexpr size_t kMessageMost = 400;

// Where a parse stopped, followed with the parser's callback (only run again after a failure).
class PathTracker {
public:
    bool operator()(int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using E = nlohmann::json::parse_event_t;
        switch (event) {
            case E::object_start:
            case E::array_start:
                StartElement();
                frames_.push_back({event == E::array_start, 0, {}});
                break;
            case E::object_end:
            case E::array_end:
                if (!frames_.empty()) frames_.pop_back();
                break;
            case E::key:
                if (!frames_.empty() && parsed.is_string()) frames_.back().key = parsed.get<std::string>();
                break;
            case E::value:
                StartElement();
                break;
        }
        return true;
    }

    // The JSON pointer of the element being read when the parse stopped.
    std::string Pointer() const {
        std::string out;
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            const bool last = i + 1 == frames_.size();
            out += "/";
            if (f.array) {
                // The failing element never started, so the innermost list points one past.
                out += std::to_string(last ? f.count : f.count - 1);
            } else {
                std::string key = Elided(f.key, 60);
                for (size_t at = 0; (at = key.find_first_of("~/", at)) != std::string::npos; at += 2)
                    key.replace(at, 1, key[at] == '~' ? "~0" : "~1");
                out += key;
            }
        }
        return out.empty() ? "/" : out;
    }

private:
    struct Frame {
        bool array;
        size_t count;
        std::string key;
    };
    void StartElement() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
    }
    std::vector<Frame> frames_;
};

// The token a number-overflow message quotes.
std::string QuotedToken(const std::string& what) {
    const size_t open = what.find('\'');
    const size_t close = what.rfind('\'');
    if (open == std::string::npos || close <= open) return "";
    return what.substr(open + 1, close - open - 1);
}

}  // namespace

std::string ElideMessage(const std::string& message) {
    if (message.size() <= kMessageMost) return message;
    // The file and path lead and a "(referenced from ...)" may close it; the middle goes.
    const size_t head = kMessageMost * 3 / 5, tail = kMessageMost - head;
    return message.substr(0, head) + " ... " + message.substr(message.size() - tail);
}

nlohmann::json ParseJsonText(const std::string& text, const std::string& file) {
    if (auto at = JsonNestingBeyond(text, kJsonNestingLimit))
        throw LoadError(file + ": byte " + std::to_string(*at) + ": nested too deep");
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw LoadError(file + ": malformed JSON at byte " + std::to_string(e.byte) + ": " +
                        Elided(e.what(), 240));
    } catch (const nlohmann::json::exception& e) {
        // Numbers too large for a double: parsed again to say where.
        PathTracker tracker;
        try {
            nlohmann::json::parse(text, std::ref(tracker));
        } catch (const nlohmann::json::exception&) {
        }
        const std::string token = QuotedToken(e.what());
        throw LoadError(file + ": " + tracker.Pointer() + ": number " +
                        Elided(token.empty() ? e.what() : token, 40) + " is out of range");
    }
}

}  // namespace Engine
