#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace Engine {

enum class ImageType { Simple, Filled };

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Where a fill starts, per method (the fill origin is a plain number so one field serves all).
enum class OriginHorizontal { Left, Right };
enum class OriginVertical { Bottom, Top };
enum class Origin90 { BottomLeft, TopLeft, TopRight, BottomRight };  // the corner the wedge turns about
enum class Origin180 { Bottom, Left, Top, Right };                   // the edge the half-disc stands on
enum class Origin360 { Bottom, Right, Top, Left };                   // the side the sweep starts at

// A sprite, or a plain colour when there is none, stretched over the rect. A filled image shows
// only part of it: a strip growing from one side (horizontal, vertical) or a wedge sweeping
// about a corner, an edge's middle or the centre (radial), covering fillAmount of the whole.
class Image : public Graphic {
public:
    Ref<Sprite> sprite;
    // "type" names the component in scene files, hence the longer name.
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    // Radial fills sweep clockwise (as seen on the screen) unless this is cleared.
    bool fillClockwise = true;
    // Keep the sprite's proportions inside the rect when drawing.
    bool preserveAspect = false;

    // 0..1; values outside are clamped.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();

    // Whether a point of the rect, as fractions of it (0..1 from the bottom-left), is shown;
    // every point is for a simple image.
    bool IsFilledAt(Vector2 uv) const;
    // The shown part as a polygon in the same fractions, for drawing: a triangle fan around its
    // first point for radial fills, the four corners of a rectangle otherwise; empty when
    // nothing shows.
    std::vector<Vector2> FilledShape() const;

private:
    float fillAmount_ = 1;
};

}  // namespace Engine
