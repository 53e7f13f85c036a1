#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace Game {

// A recording of a run's input: the screen size, then every event the game received with the
// frame it arrived for, one per line, and a closing "end" line:
//
//   thumbduel-replay 1
//   screen 540 960
//   12 PointerDown 0 270 288
//   ...
//   end
//
// Fed back at the same frames with the same seed and step, the run repeats exactly.
inline constexpr const char* kReplayMagic = "thumbduel-replay";
inline constexpr int kReplayVersion = 1;
// No device or person makes more in one frame or in one run; a file beyond these is refused at
// load rather than played for minutes or held whole in memory.
inline constexpr int kReplayMaxEventsPerFrame = 256;
inline constexpr size_t kReplayMaxEvents = 2'000'000;
inline constexpr size_t kReplayMaxBytes = size_t{64} << 20;

class ReplayRecorder {
public:
    // Throws naming the file when it cannot be written.
    ReplayRecorder(Engine::Input& input, const std::string& path, int screenWidth, int screenHeight);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Closes the file and says whether all of it was written; a failure was reported on stderr
    // once, when it happened.
    bool Finish();

private:
    void Check();

    Engine::Input& input_;
    std::string path_;
    std::FILE* out_ = nullptr;
    bool failed_ = false;
    int lastFrame_ = -1;
    int inFrame_ = 0;
    size_t events_ = 0;
};

class ReplaySource : public Engine::InputSource {
public:
    // Reads and checks the whole file first; a bad one throws "file:line: what is wrong".
    static std::unique_ptr<ReplaySource> Load(const std::string& path);

    void Feed(Engine::Input& input, int frame) override;
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    // The frame of the last event, so a caller can tell when the recording is used up.
    int LastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

private:
    struct Timed {
        int frame;
        Engine::Input::QueuedEvent event;
    };
    std::vector<Timed> events_;
    size_t next_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace Game
