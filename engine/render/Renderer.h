#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"

struct SDL_Window;

namespace Engine {

class Application;
class Scene;

// One corner of a screen-space triangle, in pixels with the origin at the bottom left.
struct Vertex2D {
    Vector2 position;
    Vector2 uv;
    Color color;
};

// A texture on the GPU; 0 means "plain colour".
struct TextureInfo {
    unsigned id = 0;
    int width = 0;
    int height = 0;
};

// Draws the active scene into an SDL window with OpenGL 3.3: every camera's 3D view, then the
// interface layers registered by other services. Headless applications create no window and draw
// nothing.
class Renderer : public Service {
public:
    explicit Renderer(Application& app);
    ~Renderer() override;

    bool HasWindow() const { return window_ != nullptr; }
    SDL_Window* Window() const { return window_; }

    // Screen-space drawing for the interface layer, valid during an overlay callback.
    void DrawTriangles2D(const std::vector<Vertex2D>& vertices, unsigned texture = 0, bool roundedMask = false,
                         Vector4 cornerRadii = {}, Vector2 rectSize = {}, Vector2 rectOrigin = {});
    // A texture with the text drawn in white (tint it with the vertex colour); cached by text and size.
    TextureInfo TextTexture(const std::string& text, int pixelSize);
    // Loads a picture from the assets folder (PNG, JPEG, …); cached by path.
    TextureInfo ImageTexture(const std::filesystem::path& file);

    // Interface layers draw themselves in these callbacks, in the order added, after the 3D pass.
    using Overlay = std::function<void(Renderer&)>;
    int AddOverlay(Overlay overlay, int order = 0);
    void RemoveOverlay(int id);

    // Writes the last drawn frame to a PNG file; false (with a message) when there is no window.
    bool SaveScreenshot(const std::filesystem::path& file, std::string* error = nullptr);
    int FrameWidth() const { return width_; }
    int FrameHeight() const { return height_; }

    void PollEvents() override;
    void Render() override;

private:
    struct Gl;
    void DrawFrame();
    void DrawScene(Scene& scene);
    Application& app_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<Gl> gl_;
    int width_ = 0, height_ = 0;
    struct OverlayEntry {
        int id;
        int order;
        Overlay draw;
    };
    std::vector<OverlayEntry> overlays_;
    int nextOverlay_ = 1;
};

}  // namespace Engine
