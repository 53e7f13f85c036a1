#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/ApplicationParts.h"
#include "engine/core/DenseIndex.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/math/Vector.h"

namespace Engine {

class Input;

struct ApplicationOptions {
    bool headless = true;
    // Empty: the project's assets folder (or $THUMBDUEL_ASSETS).
    std::filesystem::path assetsDir;
    // Empty: the user's data folder. Ignored with inMemoryStores.
    std::filesystem::path dataDir;
    bool inMemoryStores = false;
    float fixedDeltaTime = 0.02f;
    // A long frame advances game time by at most this much.
    float maximumDeltaTime = 1.0f / 3.0f;
    int maxFixedStepsPerFrame = 8;
    int screenWidth = 540;
    int screenHeight = 960;
    // Draw through OpenGL ES 3.0, the phones' interface, instead of desktop OpenGL 3.3
    // (also with THUMBDUEL_GLES=1 in the environment).
    bool openGlEs = false;
};

// The assets folder this program reads when none is given, links resolved: in a build tree, the
// source tree's.
std::filesystem::path ProjectAssetsDir();

namespace detail {
// An application keeps its per-run state of each kind by this number.
template <class T>
int LocalIndex() {
    return DenseIndex<IndexFamily::Local, T>();
}
}  // namespace detail

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

// Owns the clock, input, the active scene, the stores, the assets and every engine service,
// and runs the frame. Several may exist one after another in one process; one is current.
//
// What an application is made of besides its own members, all of it made anew for each one:
// - pieces (Piece), made by makers that the areas above core install from a static
//   initialiser: the asset database (engine/data/AssetDatabase.cpp, ProvideAssets), then the
//   stores with the save store and the stored settings (engine/persist/Stores.cpp, ProvideStores);
// - one of each engine service, run by every phase in the order of engine/core/FrameOrder.h;
// - per-run values of the program (Local<T>), among them the per-run events of the game;
// - the program's launch hooks, run once after its first scene has loaded: the launch seed
//   (src/utilities/DMath.cpp) and the per-session level counter
//   (src/progression/GameProgressionDatabase.cpp). The program has no quit hooks of its own.
class Application {
public:
    explicit Application(ApplicationOptions options = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application made last or stepped last. It is for static helpers that have no object
    // at hand (Physics::Raycast, DTime::TimeScale, the settings assets) and are called from within
    // a frame, where it is the one that runs. What has an object reaches the application of its
    // scene instead (Of, TryOf): outside a frame, with two applications alive, the current one
    // may be the other, and something that joins the other's services breaks once it is gone.
    // It costs one load and a test; a helper that needs it twice reads it once at its top.
    static Application& Current() {
        if (!current_) [[unlikely]]
            NoCurrent();
        return *current_;
    }
    static bool HasCurrent() { return current_ != nullptr; }
    // The running application, or null: for lookups that are called often and may run outside one.
    static Application* TryCurrent() { return current_; }
    // The application that runs a scene; the current one for a scene made on its own.
    static Application& Of(const Scene& scene) { return scene.App() ? *scene.App() : Current(); }
    // The same, or null where a scene made on its own runs outside any application.
    static Application* TryOf(const Scene& scene) { return scene.App() ? scene.App() : current_; }

    const ApplicationOptions& Options() const { return options_; }
    bool IsHeadless() const { return options_.headless; }

    // Clock. Inside a fixed step, Time and DeltaTime are the fixed clock's.
    double Time() const { return inFixedStep_ ? fixedTime_ : time_; }
    float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    double UnscaledTime() const { return unscaledTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float s);
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float dt);
    double FixedTime() const { return fixedTime_; }
    int FrameCount() const { return frameCount_; }
    // Bumped on every change of a transform of this application's scenes, and of an object's
    // layer: one read tells a service that nothing it mirrors has moved since it last looked.
    uint64_t TransformChanges() const { return transformChanges_; }
    bool InFixedStep() const { return inFixedStep_; }
    int TargetFrameRate() const { return targetFrameRate_; }
    // The engine's own messages on the error stream (a missing sound card, an unwritable
    // analytics log); a shipping build may switch them off.
    bool LogEnabled() const { return logEnabled_; }
    void SetLogEnabled(bool enabled) { logEnabled_ = enabled; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Screen in pixels; the safe area equals the screen on desktop.
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int w, int h);
    Rect SafeArea() const { return {0, 0, float(screenWidth_), float(screenHeight_)}; }

    Input& GetInput() { return *input_; }
    // The asset database, the stores, the save store and the stored settings.
    template <Piece P = Piece::Assets>
    typename PieceType<P>::Type& Assets() {
        return PieceOf<P>();
    }
    template <Piece P = Piece::Stores>
    typename PieceType<P>::Type& GetStores() {
        return PieceOf<P>();
    }
    template <Piece P = Piece::Save>
    typename PieceType<P>::Type& Save() {
        return PieceOf<P>();
    }
    template <Piece P = Piece::Settings>
    typename PieceType<P>::Type& Settings() {
        return PieceOf<P>();
    }

    // How the areas above core make their pieces of every application; each maker tells the
    // application where its pieces are with SetPiece. The assets come first: the stores' maker
    // may read them.
    using AssetsMaker =
        std::function<std::unique_ptr<SceneSource>(Application&, const std::filesystem::path& root)>;
    using StoresMaker = std::function<std::shared_ptr<void>(Application&)>;
    static void ProvideAssets(AssetsMaker make);
    static void ProvideStores(StoresMaker make);
    void SetPiece(Piece piece, void* where) { pieces_[static_cast<int>(piece)] = where; }

    template <class S>
    S& Get() {
        int i = detail::ServiceSlot<S>::index;
        if (i < 0 || i >= static_cast<int>(services_.size()))
            throw std::logic_error("service not registered in this program");
        return static_cast<S&>(*services_[i]);
    }

    // State of the program's own that lasts as long as this application and no longer (a cached
    // settings asset, the gap between vibrations): one T per application, made on first use and
    // dropped once the last scene is gone, so that the next application starts afresh.
    template <class T>
    T& Local() {
        const size_t i = static_cast<size_t>(detail::LocalIndex<T>());
        if (i >= locals_.size()) locals_.resize(i + 1);
        if (!locals_[i]) locals_[i] = std::make_shared<T>();
        return *static_cast<T*>(locals_[i].get());
    }

    // Scenes. Build list from assets/build.json ("scenes": list of scene file paths).
    Scene& ActiveScene();
    bool HasActiveScene() const { return scene_ != nullptr; }
    // The active scene, or none before the first load: for lookups that run on every access.
    Scene* TryActiveScene() const { return scene_.get(); }
    int SceneCount();
    std::string SceneNameAt(int index);
    int SceneIndexOf(const std::string& name);
    // Requests a load at the end of this frame; the last request of a frame wins.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    void ReloadScene();
    // Loads at once (start-up, tests). Throws LoadError and keeps the old scene on failure.
    Scene& LoadSceneNow(const std::string& name);
    Scene& LoadSceneNow(int buildIndex);
    // A new empty scene made in code, replacing the active one.
    Scene& CreateScene(const std::string& name = "Untitled");
    bool HasPendingSceneLoad() const { return pendingLoad_.has_value(); }
    int ScenesLoaded() const { return scenesLoaded_; }

    // Runs one frame whose real duration is dt seconds.
    void Step(float dt);
    void StepFrames(int frames, float dt);
    // Steps frames of dt until at least `seconds` of real time have passed.
    void RunFor(float seconds, float dt);
    // Raises the quit hooks once; the loop owner stops afterwards.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }

    // Raised after every scene load, once the new scene's objects have woken up.
    Event<Scene&> SceneLoaded;
    // Raised once, right after the first scene has loaded and the program's launch hooks have run:
    // what one run sets up (a seed from the command line) goes here, so that it ends with the run.
    Event<Application&> Launched;

    // Moments worth telling tools about (the app's trace): a kind ("health", "sound", ...) and
    // its fields. Reporting never changes what the game does.
    Event<const std::string&, const nlohmann::json&> Reported;
    void Report(const std::string& kind, const nlohmann::json& fields) { Reported.Invoke(kind, fields); }

    // Code of the program that runs in every application, once, right after its first scene
    // has loaded. Per-run code subscribes to Launched instead.
    static void AddLaunchHook(std::function<void(Application&)> hook);
    static void AddQuitHook(std::function<void(Application&)> hook);

private:
    [[noreturn]] static void NoCurrent();
    template <Piece P>
    typename PieceType<P>::Type& PieceOf() const {
        void* where = pieces_[static_cast<int>(P)];
        if (!where) MissingPiece(P);
        return *static_cast<typename PieceType<P>::Type*>(where);
    }
    [[noreturn]] static void MissingPiece(Piece piece);
    void DoLoad(int buildIndex, const std::string& name, const std::string& path);
    void RunLaunchHooks();
    void ReadBuildList();
    template <class F>
    void EachService(F&& f) {
        for (auto* s : ordered_) f(*s);
    }

    static inline Application* current_ = nullptr;
    Application* previous_ = nullptr;
    ApplicationOptions options_;
    double time_ = 0, fixedTime_ = 0, unscaledTime_ = 0, accumulator_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1, fixedDeltaTime_ = 0.02f;
    int frameCount_ = 0;
    uint64_t transformChanges_ = 0;
    bool inFixedStep_ = false;
    int targetFrameRate_ = -1;
    bool logEnabled_ = true;
    int screenWidth_, screenHeight_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<SceneSource> assets_;
    // Owned here alone; shared only for its deleter, which knows the type.
    std::shared_ptr<void> stores_;
    void* pieces_[static_cast<int>(Piece::Count)] = {};
    std::vector<std::unique_ptr<Service>> services_;
    std::vector<Service*> ordered_;
    std::vector<std::shared_ptr<void>> locals_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::variant<int, std::string>> pendingLoad_;
    std::vector<std::string> buildList_;
    bool buildListRead_ = false;
    int scenesLoaded_ = 0;
    bool quitRequested_ = false;
};

}  // namespace Engine
