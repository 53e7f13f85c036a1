/*
 * Writes each input event to a text file as it arrives, and turns such a file back into input. The
 * recorder hooks a callback into the Input on construction, which prints one line per event until
 * Finish unhooks it, adds the closing line and closes the file. Load goes the other way: it reads
 * the whole text, checks it line by line and only then hands out a source whose Feed queues the
 * events frame by frame. Both sides count against the same limits, so what one refuses to write
 * the other would refuse to read.
 */
#include "app/Replay.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Game {

ReplayRecorder::ReplayRecorder(Engine::Input& input, const std::string& path, int screenWidth,
                               int screenHeight)
    : input_(input), path_(path) {
    out_ = std::fopen(path.c_str(), "w");
    if (!out_)
        throw std::runtime_error("cannot write the recording to " + path + ": " + std::strerror(errno));
    std::fprintf(out_, "%s %d\nscreen %d %d\n", kReplayMagic, kReplayVersion, screenWidth, screenHeight);
    // The callback holds a bare this, so the recorder must stay where it is and the Input must
    // outlive it until Finish has removed the hook.
    input_.SetRecorder([this](int frame, const Engine::Input::QueuedEvent& e) {
        if (failed_) return;
        // Counts events that arrive back to back for one frame: three events at frame 12 give 1,
        // 2, 3, and the first at frame 13 starts again at 1. The initial lastFrame_ of -1 makes an
        // event at frame 0 start at 1 too.
        inFrame_ = frame == lastFrame_ ? inFrame_ + 1 : 1;
        lastFrame_ = frame;
        // Past the bounds of a replay the file could not be played back; say so now, not then.
        if (inFrame_ > kReplayMaxEventsPerFrame || ++events_ > kReplayMaxEvents) {
            failed_ = true;
            std::fprintf(stderr,
                         "thumbduel: the recording %s stops at frame %d: more events than a replay reads\n",
                         path_.c_str(), frame);
            std::fflush(stderr);
            return;
        }
        // Nine significant digits give back the same float.
        std::fprintf(out_, "%d %s %lld %.9g %.9g\n", frame, Engine::Input::KindName(e.kind),
                     static_cast<long long>(e.id), e.position.x, e.position.y);
        Check();
    });
}

ReplayRecorder::~ReplayRecorder() { Finish(); }

// Stream errors stay set once raised, so failed_ is what keeps the message to one. errno may be 0
// by the time this looks, and EIO then stands in for it.
void ReplayRecorder::Check() {
    if (failed_ || !out_ || !std::ferror(out_)) return;
    failed_ = true;
    std::fprintf(stderr, "thumbduel: cannot write the recording to %s: %s; it will not replay\n",
                 path_.c_str(), std::strerror(errno ? errno : EIO));
    std::fflush(stderr);
}

// May be called more than once: with the file closed it only repeats the verdict, so the
// destructor can follow an explicit call.
bool ReplayRecorder::Finish() {
    if (!out_) return !failed_;
    // The hook goes first, since the callback would otherwise print to a closed file.
    input_.SetRecorder(nullptr);
    std::fputs("end\n", out_);
    // Output is buffered, so a full disk may show only when the rest is pushed out here; fclose
    // can still fail after that and is checked separately.
    std::fflush(out_);
    Check();
    if (std::fclose(out_) != 0 && !failed_) {
        out_ = nullptr;
        failed_ = true;
        std::fprintf(stderr, "thumbduel: cannot write the recording to %s: %s; it will not replay\n",
                     path_.c_str(), std::strerror(errno ? errno : EIO));
        std::fflush(stderr);
    }
    out_ = nullptr;
    return !failed_;
}

namespace {
// Lines count from 1. Being noreturn, it serves as a guard: code after a call can rely on the
// condition having held.
[[noreturn]] void Bad(const std::string& path, int line, const std::string& what) {
    throw std::runtime_error(path + ":" + std::to_string(line) + ": " + what);
}

std::string Shown(const std::string& text) { return text.size() > 60 ? text.substr(0, 60) + "..." : text; }
}  // namespace

std::unique_ptr<ReplaySource> ReplaySource::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the recording " + path + ": " + std::strerror(errno));
    auto source = std::unique_ptr<ReplaySource>(new ReplaySource());
    // Read with a limit: a device such as /dev/zero has no end and reports no size.
    std::string text;
    char chunk[65536];
    // The last read usually comes up short and fails, yet its bytes count: 70000 bytes arrive as
    // 65536 and then 4464.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > kReplayMaxBytes)
            Bad(path, static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1,
                "the recording is larger than " + std::to_string(kReplayMaxBytes >> 20) + " MiB");
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool ended = false;
    int lastFrame = 0;
    int inLastFrame = 0;
    while (std::getline(lines, line)) {
        ++number;
        // getline meets the end of the text only when the last line has no newline. Such a line
        // could still parse, as "270 28" cut from "270 288" does, so it is refused before its
        // content is looked at.
        const bool complete = !lines.eof() || (!text.empty() && text.back() == '\n');
        if (!complete) Bad(path, number, "the line is cut short (the recording is truncated)");
        if (ended) Bad(path, number, "nothing may follow the \"end\" line");
        std::istringstream words(line);
        std::string first, extra;
        words >> first;
        if (number == 1) {
            int version = 0;
            if (first != kReplayMagic || !(words >> version))
                Bad(path, number, "not a thumbduel recording (it starts with \"" + Shown(line) + "\")");
            if (version != kReplayVersion)
                Bad(path, number,
                    "recording version " + std::to_string(version) + " is not supported (this game reads " +
                        std::to_string(kReplayVersion) + ")");
            continue;
        }
        if (number == 2) {
            // The sizes are compared only after both were read; a successful read into extra means
            // there is trailing text.
            if (first != "screen" || !(words >> source->width_ >> source->height_) || words >> extra ||
                source->width_ < 64 || source->height_ < 64 || source->width_ > 16384 ||
                source->height_ > 16384)
                Bad(path, number, "expected \"screen WIDTH HEIGHT\", got \"" + Shown(line) + "\"");
            continue;
        }
        if (first == "end") {
            if (words >> extra) Bad(path, number, "unexpected text after \"end\"");
            ended = true;
            continue;
        }
        Timed t{};
        std::string kind;
        long long id = 0;
        // The line is parsed afresh because words has already consumed the frame number.
        std::istringstream event(line);
        if (!(event >> t.frame >> kind >> id >> t.event.position.x >> t.event.position.y) || event >> extra)
            Bad(path, number, "expected \"FRAME KIND ID X Y\", got \"" + Shown(line) + "\"");
        if (!Engine::Input::KindFromName(kind, t.event.kind))
            Bad(path, number, "no input event is called \"" + Shown(kind) + "\"");
        // Equal frames are fine, going back is not: Feed walks the list once and LastFrame takes
        // the last entry, so both need this order. As lastFrame starts at 0, negative frames fail
        // here too.
        if (t.frame < lastFrame)
            Bad(path, number,
                "frame " + std::to_string(t.frame) + " comes after frame " + std::to_string(lastFrame));
        inLastFrame = t.frame == lastFrame ? inLastFrame + 1 : 1;
        if (inLastFrame > kReplayMaxEventsPerFrame)
            Bad(path, number,
                "frame " + std::to_string(t.frame) + " has more than " +
                    std::to_string(kReplayMaxEventsPerFrame) + " events");
        if (source->events_.size() >= kReplayMaxEvents)
            Bad(path, number, "more than " + std::to_string(kReplayMaxEvents) + " events");
        t.event.id = id;
        lastFrame = t.frame;
        source->events_.push_back(t);
    }
    if (number < 2) Bad(path, number + 1, "the recording has no header");
    if (!ended) Bad(path, number + 1, "the recording stops without its \"end\" line (truncated)");
    return source;
}

// Events of a frame that was passed over are queued late rather than dropped, in file order. next_
// only moves forward, so a source plays once.
void ReplaySource::Feed(Engine::Input& input, int frame) {
    while (next_ < events_.size() && events_[next_].frame <= frame) input.Enqueue(events_[next_++].event);
}

}  // namespace Game
