/*
 * Sends vibration requests to one device and keeps count of them. The service picks its device at
 * construction: an SDL rumble device when the run is not headless and one opens, otherwise a
 * recorder. Each request of positive length goes through Vibration::Vibrate to that device, is
 * then counted and reported. UseDevice can swap the device later, and the count carries on across
 * the swap.
 */
#include "engine/platform/Vibration.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"

namespace Engine {

ENGINE_REGISTER_SERVICE(Vibration);

void RecordingVibrationDevice::Vibrate(int64_t durationMs, int amplitude) {
    VibrationRecord r;
    r.durationMs = durationMs;
    r.amplitude = amplitude;
    // A recorder installed through UseDevice has app_ set; one used by itself falls back to the
    // current application. With neither, both times stay 0.
    const Application* app = app_ ? app_ : Application::TryCurrent();
    if (app) {
        r.time = app->Time();
        r.unscaledTime = app->UnscaledTime();
    }
    // At 2048 records the oldest 1024 go, so the push leaves 1025. Erasing in bulk spares shifting
    // the vector on every buzz; buzzes_ is unaffected.
    if (records_.size() >= 2 * kKeptRecords)
        records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(kKeptRecords));
    records_.push_back(r);
    ++buzzes_;
}

float SdlVibrationDevice::Strength(int amplitude) {
    // Tested before the clamp, which would turn a negative amplitude into 0. Otherwise 255 gives 1
    // and 51 gives 0.2.
    if (amplitude < 0) return 0.5f;
    return std::clamp(static_cast<float>(amplitude) / 255.0f, 0.0f, 1.0f);
}

std::unique_ptr<SdlVibrationDevice> SdlVibrationDevice::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlVibrationDevice> device(new SdlVibrationDevice());
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // SDL plays simple rumble only after a successful rumble init, so a device failing either
        // test is closed and the next index tried.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            device->haptic_ = h;
            const char* name = SDL_HapticName(i);
            device->name_ = name ? name : "haptic device";
            return device;
        }
        SDL_HapticClose(h);
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c) == SDL_TRUE) {
            device->controller_ = c;
            const char* name = SDL_GameControllerName(c);
            device->name_ = name ? name : "game controller";
            return device;
        }
        SDL_GameControllerClose(c);
    }
    error = "no haptic device or game controller with rumble";
    SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
    return nullptr;
}

SdlVibrationDevice::~SdlVibrationDevice() {
    // Handles must be closed before their subsystems shut down.
    if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
}

void SdlVibrationDevice::Vibrate(int64_t durationMs, int amplitude) {
    const float strength = Strength(amplitude);
    if (strength <= 0 || durationMs <= 0) return;
    // Capped at one minute before narrowing: 4294967296 ms would otherwise wrap to 0 in a Uint32.
    const auto ms = static_cast<Uint32>(std::min<int64_t>(durationMs, 60000));
    if (haptic_) {
        SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), strength, ms);
    } else if (controller_) {
        // Scales to SDL's 16-bit motor range, so 0.5 becomes 32767; both motors get the same
        // value.
        const auto motor = static_cast<Uint16>(strength * 0xFFFF);
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), motor, motor, ms);
    }
}

Vibration::Vibration(Application& app) : app_(app) {
    if (!app.IsHeadless()) {
        std::string error;
        if (auto sdl = SdlVibrationDevice::Open(error)) UseDevice(std::move(sdl));
    }
    // device_ must never be null from here on, since Vibrate and Device dereference it unchecked.
    if (!device_) UseDevice(std::make_unique<RecordingVibrationDevice>());
}

Vibration::~Vibration() = default;

void Vibration::UseDevice(std::unique_ptr<VibrationDevice> device) {
    device_ = std::move(device);
    // recorder_ is a non-owning view of device_, recomputed on each swap so that it never points
    // at a replaced device.
    recorder_ = dynamic_cast<RecordingVibrationDevice*>(device_.get());
    if (recorder_) recorder_->app_ = &app_;
}

void Vibration::Vibrate(int64_t durationMs, int amplitude) {
    if (durationMs <= 0) return;
    device_->Vibrate(durationMs, amplitude);
    ++count_;
    app_.Report("haptic", {{"duration", durationMs}, {"amplitude", amplitude}});
}

}  // namespace Engine
