#pragma once
#include <vector>

#include "engine/core/Service.h"
#include "engine/render/Renderer.h"

namespace Engine {

class Application;
class Graphic;
class Image;
class Text;

// Draws the screen-space canvases over the 3D view through the renderer's overlay pass, lowest
// sorting order first, each canvas's graphics in drawing order. Headless applications (and
// windows without a renderer) draw nothing. World-space canvases are not drawn yet, nor are
// raw images, whose textures live on the renderer's side.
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

    Application& app_;
    bool attached_ = false;
};

}  // namespace Engine
