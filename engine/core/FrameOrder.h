#pragma once
#include <iterator>
#include <string_view>

namespace Engine {

// The engine's services in the order in which every phase of the frame runs them, first to last.
// Application::Step calls the phases (Service names them); within one phase the service listed
// first goes first. A service is registered beside its class under the name written here
// (ENGINE_REGISTER_SERVICE), and one without a place here does not compile.
//
//   PollEvents       Renderer (window events go to the input)
//   BeginFrame       AudioEngine, EventSystem (pointer events), DebugConsole
//   FixedStep        TweenLibrary (fixed-timing tweens), then PhysicsWorld steps and calls back
//   AfterUpdate      RoutineRunner resumes routines, then NavWorld moves the agents they sent
//   AfterRoutines    TweenLibrary (normal timing, delayed calls), then AnimationSystem poses
//   AfterLateUpdate  TweenLibrary (late timing), InterfaceRenderer, then VirtualCameraSystem,
//                    so that the view follows where everything ended up
//   Render           Renderer, then DebugConsole over the picture
inline constexpr std::string_view kFrameOrder[] = {
    // These hold state for the others and take no phase; each service still has its place.
    "Bridge",
    "Quelvane",
    "WatchList",
    "EnabledCameras",

    "TweenLibrary",
    "AudioEngine",
    "Vibration",
    "RoutineRunner",
    "EventSystem",
    "AnalyticsLog",
    "InterfaceRenderer",
    // After the routines, so that destinations set there count in the same frame.
    "NavWorld",
    "AnimationSystem",
    "PhysicsWorld",
    "VirtualCameraSystem",
    "Renderer",
    "DebugConsole",
};

// The place of a service in the frame order; -1 for a name that has none.
constexpr int FramePosition(std::string_view service) {
    for (int i = 0; i < static_cast<int>(std::size(kFrameOrder)); ++i)
        if (kFrameOrder[i] == service) return i;
    return -1;
}

}  // namespace Engine
