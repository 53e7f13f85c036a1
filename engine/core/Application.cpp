/*
 * Runs the frame loop and owns the scene, clock and services of one application. Services, makers
 * and hooks register in process-wide lists that outlive any application. The constructor builds
 * pieces and services from them, so whatever registers later misses the applications already made.
 * Step then drives services and scene through the phases of a frame, and scene requests made with
 * LoadScene or ReloadScene wait until its end. LoadSceneNow and CreateScene replace the scene at
 * once.
 */
#include "engine/core/Application.h"

#include <algorithm>

#include "engine/core/Locations.h"
#include "engine/input/Input.h"

namespace Engine {

namespace detail {
// A static inside a function is built on first call, so static initialisers in other source files
// can register whatever order they run in.
std::vector<ServiceRegistration>& ServiceRegistrations() {
    static std::vector<ServiceRegistration> list;
    return list;
}
// Returns the entry's place in the list. The constructor puts the service made from that entry at
// the same place in services_, so entries must never be reordered or removed.
int RegisterService(ServiceRegistration r) {
    auto& list = ServiceRegistrations();
    list.push_back(std::move(r));
    return static_cast<int>(list.size()) - 1;
}
// Sorts indices and leaves the registrations where they are, because their places are the service
// slots. Positions 30, 10, 20 give the order 1, 2, 0. After sorting, equal positions are
// neighbours, so comparing adjacent pairs finds every clash.
std::vector<size_t> ServiceOrder(const std::vector<ServiceRegistration>& regs) {
    std::vector<size_t> order(regs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return regs[a].position < regs[b].position; });
    for (size_t i = 1; i < order.size(); ++i)
        if (regs[order[i]].position == regs[order[i - 1]].position)
            throw std::logic_error(std::string(regs[order[i - 1]].name) + " and " +
                                   std::string(regs[order[i]].name) + " take one place in the frame order");
    return order;
}
}  // namespace detail

namespace {
std::vector<std::function<void(Application&)>>& LaunchHooks() {
    static std::vector<std::function<void(Application&)>> hooks;
    return hooks;
}
std::vector<std::function<void(Application&)>>& QuitHooks() {
    static std::vector<std::function<void(Application&)>> hooks;
    return hooks;
}
Application::AssetsMaker& AssetsMakerSlot() {
    static Application::AssetsMaker make;
    return make;
}
Application::StoresMaker& StoresMakerSlot() {
    static Application::StoresMaker make;
    return make;
}
}  // namespace

std::filesystem::path ProjectAssetsDir() {
    std::error_code error;
    const std::filesystem::path dir = DefaultAssetsDir();
    // The error_code overload reports a missing folder without throwing; the unresolved path is
    // returned then.
    const std::filesystem::path real = std::filesystem::canonical(dir, error);
    return error ? dir : real;
}

void Application::AddLaunchHook(std::function<void(Application&)> hook) {
    LaunchHooks().push_back(std::move(hook));
}
void Application::AddQuitHook(std::function<void(Application&)> hook) {
    QuitHooks().push_back(std::move(hook));
}
void Application::ProvideAssets(AssetsMaker make) { AssetsMakerSlot() = std::move(make); }
void Application::ProvideStores(StoresMaker make) { StoresMakerSlot() = std::move(make); }

void Application::MissingPiece(Piece piece) {
    // Indexed by Piece, so the names must keep the order of that enum.
    static const char* const names[] = {"asset database", "stores", "save store", "stored settings"};
    throw std::logic_error(std::string("this program has no ") + names[static_cast<int>(piece)]);
}

void Application::NoCurrent() { throw std::logic_error("no application is running"); }

Application::Application(ApplicationOptions options)
    : options_(std::move(options)),
      fixedDeltaTime_(options_.fixedDeltaTime),
      screenWidth_(options_.screenWidth),
      screenHeight_(options_.screenHeight) {
    previous_ = current_;
    // Set before anything is built, so that makers and services calling Current() reach this
    // application.
    current_ = this;
    input_ = std::make_unique<Input>();
    input_->SetScreenSize(screenWidth_, screenHeight_);
    // With no maker installed assets_ stays null: the build list is then empty and DoLoad throws
    // through MissingPiece.
    if (auto& make = AssetsMakerSlot())
        assets_ = make(*this, options_.assetsDir.empty() ? DefaultAssetsDir() : options_.assetsDir);
    if (auto& make = StoresMakerSlot()) stores_ = make(*this);
    auto& regs = detail::ServiceRegistrations();
    services_.resize(regs.size());
    for (size_t i = 0; i < regs.size(); ++i) services_[i] = regs[i].make(*this);
    // services_ keeps registration order for lookup by slot; ordered_ holds plain pointers to the
    // same objects in frame order.
    for (size_t i : detail::ServiceOrder(regs)) ordered_.push_back(services_[i].get());
}

Application::~Application() {
    if (scene_) {
        // Services hear of the unloading while the scene's objects still exist, so they can let go
        // of them.
        EachService([&](Service& s) { s.SceneUnloading(*scene_); });
        scene_->DestroyAll();
        scene_.reset();
    }
    // Moved out first, so that a value that reaches for another while it goes never sees the
    // vector change under it; whatever that makes again goes right after.
    {
        std::vector<std::shared_ptr<void>> going;
        going.swap(locals_);
    }
    locals_.clear();
    // Services may hold handles into assets, so they go first.
    for (auto it = services_.rbegin(); it != services_.rend(); ++it) it->reset();
    services_.clear();
    ordered_.clear();
    // These are plain pointers into the assets and stores about to go; once null, an accessor
    // throws where it would have followed a dangling pointer.
    for (void*& where : pieces_) where = nullptr;
    assets_.reset();
    stores_.reset();
    current_ = previous_;
}

void Application::SetTimeScale(float s) {
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(s >= 0)) throw std::invalid_argument("time scale must be zero or more");
    timeScale_ = s;
}

void Application::SetFixedDeltaTime(float dt) {
    // Refuses NaN as well. A step of zero would never use up the accumulator in Step.
    if (!(dt > 0)) throw std::invalid_argument("the fixed step must be positive");
    fixedDeltaTime_ = dt;
}

void Application::SetScreenSize(int w, int h) {
    screenWidth_ = w;
    screenHeight_ = h;
    input_->SetScreenSize(w, h);
}

Scene& Application::ActiveScene() {
    if (!scene_) throw std::logic_error("no scene is loaded");
    return *scene_;
}

// Reads the list on first need and keeps it for the application's life, so indices stay stable.
void Application::ReadBuildList() {
    if (buildListRead_) return;
    buildListRead_ = true;
    if (assets_) buildList_ = assets_->BuildList();
}

int Application::SceneCount() {
    ReadBuildList();
    return static_cast<int>(buildList_.size());
}

std::string Application::SceneNameAt(int index) {
    ReadBuildList();
    if (index < 0 || index >= static_cast<int>(buildList_.size()))
        throw std::out_of_range("no scene " + std::to_string(index) + " in the build list");
    return std::filesystem::path(buildList_[index]).stem().string();
}

// Accepts the bare name or the whole listed path: "scenes/Main.json" answers to both "Main" and
// itself. When two entries share a stem, the first wins.
int Application::SceneIndexOf(const std::string& name) {
    ReadBuildList();
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (std::filesystem::path(buildList_[i]).stem().string() == name || buildList_[i] == name)
            return static_cast<int>(i);
    return -1;
}

void Application::LoadScene(const std::string& name) {
    if (SceneIndexOf(name) < 0) throw std::invalid_argument("scene '" + name + "' is not in the build list");
    pendingLoad_ = name;
}

void Application::LoadScene(int buildIndex) {
    // Called only for its range check, so a bad index throws at the caller and not at the end of
    // the frame.
    SceneNameAt(buildIndex);
    pendingLoad_ = buildIndex;
}

void Application::ReloadScene() {
    if (!scene_) throw std::logic_error("no scene is loaded");
    if (scene_->BuildIndex() >= 0) {
        pendingLoad_ = scene_->BuildIndex();
    } else {
        pendingLoad_ = scene_->Name();
    }
}

Scene& Application::LoadSceneNow(const std::string& name) {
    int index = SceneIndexOf(name);
    if (index < 0) throw std::invalid_argument("scene '" + name + "' is not in the build list");
    return LoadSceneNow(index);
}

Scene& Application::LoadSceneNow(int buildIndex) {
    std::string name = SceneNameAt(buildIndex);
    DoLoad(buildIndex, name, buildList_[buildIndex]);
    return *scene_;
}

Scene& Application::CreateScene(const std::string& name) {
    if (scene_) {
        EachService([&](Service& s) { s.SceneUnloading(*scene_); });
        scene_->DestroyAll();
    }
    scene_ = std::make_unique<Scene>(name);
    scene_->app_ = this;
    scene_->transformChanges_ = &transformChanges_;
    EachService([&](Service& s) { s.SceneLoaded(*scene_); });
    // A scene made in code counts as the first load too, so the launch hooks run here if nothing
    // was loaded before.
    if (++scenesLoaded_ == 1) RunLaunchHooks();
    SceneLoaded.Invoke(*scene_);
    return *scene_;
}

// Stages the new scene completely before touching the old one, so a throw from StageScene leaves
// the old scene active. Services learn of the new scene before Attach, and are therefore ready
// when its objects join.
void Application::DoLoad(int buildIndex, const std::string& name, const std::string& path) {
    if (!assets_) MissingPiece(Piece::Assets);
    auto next = std::make_unique<Scene>(name, buildIndex, path);
    next->app_ = this;
    next->transformChanges_ = &transformChanges_;
    std::vector<SceneObject*> staged = assets_->StageScene(*next, path);
    if (scene_) {
        EachService([&](Service& s) { s.SceneUnloading(*scene_); });
        scene_->DestroyAll();
    }
    scene_ = std::move(next);
    EachService([&](Service& s) { s.SceneLoaded(*scene_); });
    scene_->Attach(staged);
    if (++scenesLoaded_ == 1) RunLaunchHooks();
    SceneLoaded.Invoke(*scene_);
}

void Application::RunLaunchHooks() {
    for (auto& hook : LaunchHooks()) hook(*this);
    Launched.Invoke(*this);
}

void Application::Step(float dt) {
    current_ = this;
    if (dt < 0) dt = 0;
    ++frameCount_;
    unscaledDeltaTime_ = dt;
    unscaledTime_ += dt;
    // The cap applies before the scale: with the default cap, a 0.5 s frame at scale 2 advances
    // game time by about 0.667 s, while unscaled time gets the full 0.5.
    float gameDt = std::min(dt, options_.maximumDeltaTime) * timeScale_;
    deltaTime_ = gameDt;
    time_ += gameDt;

    EachService([](Service& s) { s.PollEvents(); });
    input_->BeginFrame(frameCount_);
    EachService([](Service& s) { s.BeginFrame(); });
    // Runs before the fixed steps so that waiting components start before their first FixedUpdate;
    // the second call below catches those created during the steps.
    if (scene_) scene_->RunStart();

    accumulator_ += gameDt;
    int steps = 0;
    const double eps = 1e-7;
    // With a step of 0.02, a 0.05 s frame runs two steps and carries 0.01 over. The eps admits a
    // step that rounding left barely short, which can push the accumulator just below zero, hence
    // the clamp after the loop. Testing the scale each time stops the steps once one of them
    // pauses the game.
    while (accumulator_ + eps >= fixedDeltaTime_ && timeScale_ > 0) {
        // By default a capped frame of 1/3 s holds 16 steps: 8 run and the rest are dropped, so
        // fixedTime_ falls behind time_.
        if (steps == options_.maxFixedStepsPerFrame) {
            // Too far behind: drop the backlog rather than spiral.
            accumulator_ = 0;
            break;
        }
        // While set, Time and DeltaTime answer with the fixed clock, which already stands at the
        // end of this step.
        inFixedStep_ = true;
        fixedTime_ += fixedDeltaTime_;
        if (scene_) scene_->RunFixedUpdate();
        EachService([&](Service& s) { s.FixedStep(fixedDeltaTime_); });
        inFixedStep_ = false;
        accumulator_ -= fixedDeltaTime_;
        ++steps;
    }
    if (accumulator_ < 0) accumulator_ = 0;

    if (scene_) {
        scene_->RunStart();
        scene_->RunUpdate();
    }
    EachService([](Service& s) { s.AfterUpdate(); });
    EachService([](Service& s) { s.AfterRoutines(); });
    if (scene_) scene_->RunLateUpdate();
    EachService([](Service& s) { s.AfterLateUpdate(); });
    if (!options_.headless) EachService([](Service& s) { s.Render(); });

    if (scene_) scene_->RunDestroys(time_);
    EachService([](Service& s) { s.EndFrame(); });
    if (pendingLoad_) {
        auto target = *pendingLoad_;
        // Cleared before loading, so that a request made by the new scene's objects as they wake
        // survives until the end of the next frame.
        pendingLoad_.reset();
        if (auto* index = std::get_if<int>(&target)) {
            LoadSceneNow(*index);
        } else {
            LoadSceneNow(std::get<std::string>(target));
        }
    }
}

void Application::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void Application::RunFor(float seconds, float dt) {
    // The small margin keeps a rounding error in the summed clock from costing an extra frame.
    // RunFor(1, 0.3) takes four frames. dt must be positive, or only a quit ends the loop.
    double end = unscaledTime_ + seconds - 1e-9;
    while (unscaledTime_ < end && !quitRequested_) Step(dt);
}

void Application::Quit() {
    if (quitRequested_) return;
    // Set before any callback, so a handler that calls Quit again returns at once.
    quitRequested_ = true;
    if (scene_)
        scene_->Broadcast([](Component& c) {
            // Components that never woke, such as those on objects never activated, are not told
            // of the quit.
            if (c.HasAwoken()) c.OnApplicationQuit();
        });
    EachService([](Service& s) { s.Quitting(); });
    for (auto& hook : QuitHooks()) hook(*this);
}

}  // namespace Engine
