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
union SDL_Event;

namespace Engine {

class Application;
class Camera;
class PostProcessLayer;
class RenderTexture;
class Scene;

// One corner of a screen-space triangle, in pixels with the origin at the bottom left.
struct Vertex2D {
    Vector2 position;
    Vector2 uv;
    Color color;
};

// How the lines of a text of several lines line up with one another.
enum class TextLines { Left, Center, Right };

// A texture on the GPU; 0 means "plain colour".
struct TextureInfo {
    unsigned id = 0;
    int width = 0;
    int height = 0;
};

// One corner of a triangle in the scene, in world space.
struct WorldVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

// See-through triangles in the scene that draw after the opaque meshes, without writing depth:
// lower sorting orders first, and within one order the batches farther from the camera (by
// their anchor, along its view) first. Batches at the same distance keep the order they came in.
struct WorldBatch {
    std::vector<WorldVertex> triangles;
    unsigned texture = 0;
    // Adds light to what lies behind instead of covering it.
    bool additive = false;
    int sortingOrder = 0;
    Vector3 anchor;
};

// Draws the active scene into an SDL window with OpenGL 3.3.
//
// Cameras that draw into a render texture go first, in increasing depth, each into its
// texture's own offscreen buffer; then the cameras that draw onto the screen, in increasing
// depth (through the finishing pass of the scene's PostProcessLayer when one is enabled); then
// the interface layers registered by other services. Through each camera:
//   1. meshes, lit by the scene's light, with the shadows of the meshes that cast them when the
//      light casts shadows (one shadow map fitted to the casters the camera sees); face masks
//      (see FaceFeatures.h) get their features;
//   2. the see-through pass, as WorldBatches sorted together: every sprite (its sprite's
//      picture, tinted and flipped; a plain rectangle when the sprite names no picture), every
//      particle system (its live particles as soft discs facing the camera, `size` across, in
//      its material's colour times theirs, additive when the material's shader name contains
//      "Additive"), every line (a ribbon facing the camera, its width and colour running along
//      its length, with the material's colour and blending), and whatever the world sources
//      add (labels and world canvases).
// A render texture keeps its clear colour's alpha, so what a camera leaves empty shows through
// where the texture is displayed. Headless applications create no window, no GL objects, and
// draw nothing.
class Renderer : public Service {
public:
    explicit Renderer(Application& app);
    ~Renderer() override;

    bool HasWindow() const { return window_ != nullptr; }
    SDL_Window* Window() const { return window_; }
    void* GlContext() const { return context_; }
    // Sees every window event before the game's input does; returning true keeps the event from
    // the game (a panel over the game that has the keyboard, say).
    using EventHook = std::function<bool(const SDL_Event&)>;
    int AddEventHook(EventHook hook);
    void RemoveEventHook(int id);

    // Screen-space drawing for the interface layer, valid during an overlay callback.
    void DrawTriangles2D(const std::vector<Vertex2D>& vertices, unsigned texture = 0,
                         bool roundedMask = false, Vector4 cornerRadii = {}, Vector2 rectSize = {},
                         Vector2 rectOrigin = {});
    // A texture with the text drawn in white (tint it with the vertex colour); cached by text, size
    // and how its lines line up.
    TextureInfo TextTexture(const std::string& text, int pixelSize, TextLines lines = TextLines::Left);
    // Loads a picture from the assets folder (PNG, JPEG, …); cached by path.
    TextureInfo ImageTexture(const std::filesystem::path& file);
    // The GPU texture that cameras targeting this render texture draw into, made at the
    // texture's size when first asked for (or after a change of size); 0 when headless.
    unsigned RenderTextureId(const RenderTexture& texture);

    // Sources of see-through world triangles, asked once per camera and frame; they skip what
    // the camera's culling mask leaves out.
    using WorldSource = std::function<void(Renderer&, const Camera&, std::vector<WorldBatch>&)>;
    int AddWorldSource(WorldSource source);
    void RemoveWorldSource(int id);

    // Interface layers draw themselves in these callbacks, in the order added, after the 3D pass.
    using Overlay = std::function<void(Renderer&)>;
    int AddOverlay(Overlay overlay, int order = 0);
    void RemoveOverlay(int id);

    // Writes the last drawn frame to a PNG file; false (with a message) when there is no window.
    // The drawing interface's own version text ("4.5 (Core Profile) Mesa ...", "OpenGL ES 3.2 ...");
    // empty when headless.
    std::string ApiVersion() const;
    bool SaveScreenshot(const std::filesystem::path& file, std::string* error = nullptr);
    int FrameWidth() const { return width_; }
    int FrameHeight() const { return height_; }

    void PollEvents() override;
    void Render() override;

private:
    struct Gl;
    struct SceneContents;
    void DrawFrame();
    void DrawScene(Scene& scene);
    void DrawCamera(const SceneContents& contents, Camera& camera, bool toTexture);
    void DrawMeshes(const SceneContents& contents, const Camera& camera, const Matrix4x4& viewProj);
    // Fills the shadow map with what the meshes on the given layers show the light; false when
    // none of them casts a shadow on another.
    bool DrawShadowMap(const SceneContents& contents, int layers);
    void DrawPost(const PostProcessLayer& layer);
    std::vector<WorldBatch> SeeThroughBatches(const SceneContents& contents, const Camera& camera);
    void DrawWorldBatches(std::vector<WorldBatch>& batches, const Camera& camera, const Matrix4x4& viewProj);
    Application& app_;
    std::vector<std::pair<int, EventHook>> eventHooks_;
    int nextEventHook_ = 1;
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
    std::vector<std::pair<int, WorldSource>> worldSources_;
    int nextWorldSource_ = 1;
};

}  // namespace Engine
