#pragma once
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {

struct Pixel {
    int r = 0, g = 0, b = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "rgb(" << p.r << ", " << p.g << ", " << p.b << ")";
}

// A screenshot, addressed like the screen: x to the right, y up from the bottom-left corner.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // as stored in the file, top row first

    Pixel At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const unsigned char* p = &rgba[static_cast<size_t>(((height - 1 - y) * width + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    Pixel At(Vector3 screen) const { return At(static_cast<int>(screen.x), static_cast<int>(screen.y)); }
    // Pixels in [x0, x1) x [y0, y1) that pass the test.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& test) const {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) n += test(At(x, y)) ? 1 : 0;
        return n;
    }
    int Count(const std::function<bool(Pixel)>& test) const { return Count(0, 0, width, height, test); }
};

inline bool IsDark(Pixel p) { return p.r < 60 && p.g < 60 && p.b < 60; }
inline bool IsRed(Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60; }
inline bool IsGreen(Pixel p) { return p.g > 200 && p.r < 60 && p.b < 60; }
inline bool IsBlue(Pixel p) { return p.b > 200 && p.r < 60 && p.g < 60; }

// Draws for real through the offscreen video driver (Mesa's software renderer) on a small
// portrait screen. With THUMBDUEL_KEEP_SHOTS set to a folder, every picture taken is kept there
// under the test's name, to look at when a check fails.
class RenderingTest : public EngineTest {
protected:
    static constexpr int kWidth = 120, kHeight = 160;

    void Configure(ApplicationOptions& o) override {
        o.headless = false;
        o.screenWidth = kWidth;
        o.screenHeight = kHeight;
    }

    Renderer& GetRenderer() { return app->Get<Renderer>(); }

    // A camera at `position` looking along +z; orthographic with the given half-height when it
    // is positive.
    Camera* MakeCamera(Vector3 position, Color background, float orthographicSize = 0,
                       const std::string& name = "Camera") {
        SceneObject* o = Make(name);
        o->GetTransform().SetPosition(position);
        auto* cam = o->AddComponent<Camera>();
        cam->backgroundColor = background;
        cam->clearFlags = CameraClearFlags::SolidColor;
        if (orthographicSize > 0) {
            cam->orthographic = true;
            cam->orthographicSize = orthographicSize;
        }
        return cam;
    }

    Picture Shot(const std::string& label = "") {
        TempDir dir;
        auto file = dir.Path() / "shot.png";
        std::string error;
        EXPECT_TRUE(GetRenderer().SaveScreenshot(file, &error)) << error;
        Picture pic;
        int n = 0;
        unsigned char* data = stbi_load(file.string().c_str(), &pic.width, &pic.height, &n, 4);
        if (!data) {
            ADD_FAILURE() << "cannot read the screenshot back";
            return pic;
        }
        pic.rgba.assign(data, data + pic.width * pic.height * 4);
        stbi_image_free(data);
        if (const char* keep = std::getenv("THUMBDUEL_KEEP_SHOTS")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string(info->test_suite_name()) + "." + info->name() +
                               (label.empty() ? "" : "." + label);
            for (char& c : name)
                if (c == '/') c = '_';
            std::filesystem::create_directories(keep);
            std::filesystem::copy_file(file, std::filesystem::path(keep) / (name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return pic;
    }

    // Writes a picture into the assets folder; `pixels` run from the top-left, row by row.
    void WritePicture(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba) {
        auto file = AssetsDir() / path;
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(stbi_write_png(file.string().c_str(), w, h, 4, rgba.data(), w * 4));
    }
};

}  // namespace Engine::Testing
