#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/Application.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"

namespace Engine {
inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
}  // namespace Engine

namespace Engine::Testing {

// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("thumbduel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A second application, current from its making, as another test or tool in the same process
// would be. Objects made meanwhile in the test's scene must still belong to the test's
// application, and keep working once this one is gone.
class OtherApplication {
public:
    OtherApplication() {
        ApplicationOptions o;
        o.headless = true;
        o.inMemoryStores = true;
        o.screenWidth = 1080;
        o.screenHeight = 1920;
        app_ = std::make_unique<Application>(o);
        app_->CreateScene("Other");
    }
    Application& App() { return *app_; }
    // Runs the other application for a while, which leaves it current with a later clock.
    void RunFor(float seconds) { app_->RunFor(seconds, 0.1f); }
    void End() { app_.reset(); }

private:
    std::unique_ptr<Application> app_;
};

// A headless application per test. Assets come from a temporary folder that the test fills
// (or from the project's assets with UseProjectAssets); stores are in memory unless the test
// asks for files, so that Restart() can simulate a second launch.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { app.reset(); }

    virtual void Configure(ApplicationOptions&) {}

    void Start() {
        ApplicationOptions o;
        o.headless = true;
        o.assetsDir = projectAssets_ ? Engine::ProjectAssetsDir() : assets_.Path();
        o.inMemoryStores = !fileStores_;
        o.dataDir = data_.Path();
        Configure(o);
        app.reset();
        app = std::make_unique<Application>(o);
    }
    // Quits (when asked) and starts a new application on the same stores and assets.
    void Restart(bool quitFirst = true) {
        if (app && quitFirst) app->Quit();
        app.reset();
        Start();
    }
    void UseFileStores() {
        fileStores_ = true;
        Start();
    }
    void UseProjectAssets() {
        projectAssets_ = true;
        Start();
    }

    Scene& NewScene(const std::string& name = "Test") { return app->CreateScene(name); }
    Scene& scene() { return app->ActiveScene(); }
    SceneObject* Make(const std::string& name = "Object", SceneObject* parent = nullptr) {
        if (!app->HasActiveScene()) NewScene();
        return scene().CreateObject(name, parent);
    }
    void Frames(int n, float dt = 1.0f / 60.0f) { app->StepFrames(n, dt); }
    void Frame(float dt = 1.0f / 60.0f) { app->Step(dt); }

    void WriteAsset(const std::string& relPath, const std::string& text) {
        auto p = assets_.Path() / relPath;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    const std::filesystem::path& AssetsDir() const { return assets_.Path(); }
    const std::filesystem::path& DataDir() const { return data_.Path(); }

    std::unique_ptr<Application> app;

private:
    TempDir assets_;
    TempDir data_;
    bool fileStores_ = false;
    bool projectAssets_ = false;
};

}  // namespace Engine::Testing
