#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"

namespace Engine {

class Application;

// One vibration as it reached the device.
struct VibrationRecord {
    int64_t durationMs = 0;
    // As the caller gave it: 1..255 is a strength, -1 the device's own default strength.
    int amplitude = 0;
    double time = 0;          // game clock
    double unscaledTime = 0;  // real clock
};

// Where vibrations go: a rumble motor, or a recorder for headless runs and tests.
class VibrationDevice {
public:
    virtual ~VibrationDevice() = default;
    virtual void Vibrate(int64_t durationMs, int amplitude) = 0;
    virtual std::string Name() const = 0;
};

// Keeps every vibration so that tests and tools can read them back.
class RecordingVibrationDevice : public VibrationDevice {
public:
    // Records kept at least; a long headless run buzzes without end, so the oldest half goes
    // once twice as many have gathered.
    static constexpr size_t kKeptRecords = 1024;

    void Vibrate(int64_t durationMs, int amplitude) override;
    std::string Name() const override { return "recorder"; }
    // The recent buzzes, oldest first; every buzz ever made is counted in Buzzes.
    const std::vector<VibrationRecord>& Records() const { return records_; }
    uint64_t Buzzes() const { return buzzes_; }
    void Clear() {
        records_.clear();
        buzzes_ = 0;
    }

private:
    friend class Vibration;
    std::vector<VibrationRecord> records_;
    uint64_t buzzes_ = 0;
    // Whose clocks the records read: the application whose motor this is, else the current one.
    const Application* app_ = nullptr;
};

// A haptic device or a game controller with rumble, through SDL.
class SdlVibrationDevice : public VibrationDevice {
public:
    // Null, with the reason in `error`, when there is nothing that can rumble.
    static std::unique_ptr<SdlVibrationDevice> Open(std::string& error);
    ~SdlVibrationDevice() override;
    void Vibrate(int64_t durationMs, int amplitude) override;
    std::string Name() const override { return name_; }

    // Amplitude as 0..1; -1 (default strength) gives a medium rumble, 0 or less nothing.
    static float Strength(int amplitude);

private:
    SdlVibrationDevice() = default;
    void* haptic_ = nullptr;      // SDL_Haptic*
    void* controller_ = nullptr;  // SDL_GameController*
    std::string name_;
};

// The phone's vibration motor, or its stand-in: windowed runs use a rumble device when one is
// plugged in; headless runs, and windowed ones without such a device, record instead. Every
// vibration that reaches the device is reported as "haptic".
class Vibration : public Service {
public:
    explicit Vibration(Application& app);
    ~Vibration() override;

    // Durations of 0 or less do nothing.
    void Vibrate(int64_t durationMs, int amplitude);

    VibrationDevice& Device() { return *device_; }
    // The recorder when that is the device, otherwise null.
    RecordingVibrationDevice* Recorder() { return recorder_; }
    void UseDevice(std::unique_ptr<VibrationDevice> device);
    // Vibrations that reached the device since the application started, whatever the device.
    int Count() const { return count_; }

private:
    Application& app_;
    std::unique_ptr<VibrationDevice> device_;
    RecordingVibrationDevice* recorder_ = nullptr;
    int count_ = 0;
};

}  // namespace Engine
