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

class ReplayRecorder {
public:
    // Throws naming the file when it cannot be written.
    ReplayRecorder(Engine::Input& input, const std::string& path, int screenWidth, int screenHeight);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

private:
    Engine::Input& input_;
    std::FILE* out_ = nullptr;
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
