#pragma once
#include <vector>

#include "engine/core/Service.h"
#include "engine/render/Renderer.h"

namespace Engine {

class Application;
class Camera;
class Canvas;
class Graphic;
class Image;
class Text;

// Draws the screen-space canvases over the 3D view through the renderer's overlay pass, lowest
// sorting order first, each canvas's graphics in drawing order. World-space canvases and world
// labels join the renderer's see-through pass through every camera that sees their layer,
// sorted with the sprites by sorting order and distance; a world canvas keeps its graphics in
// drawing order. Their text is rasterised at about the size it shows at through that camera,
// so labels stay sharp near and far. Raw images show render textures (as their cameras drew them
// this frame) or, for any other texture, their plain colour. Headless applications draw nothing.
class InterfaceRenderer : public Service {
public:
    explicit InterfaceRenderer(Application& app) : app_(app) {}

    // The triangles of an image as drawn: its filled part, in screen pixels, with texture
    // coordinates over the whole sprite and the image's colour.
    static std::vector<Vertex2D> ImageTriangles(const Image& image);

    void AfterLateUpdate() override;

private:
    void Draw(Renderer& renderer);
    void DrawGraphic(Renderer& renderer, const Graphic& graphic);
    void AddWorldBatches(Renderer& renderer, const Camera& camera, std::vector<WorldBatch>& out);
    void AddWorldCanvas(Renderer& renderer, const Camera& camera, Canvas& canvas,
                        std::vector<WorldBatch>& out);

    Application& app_;
    bool attached_ = false;
};

}  // namespace Engine
