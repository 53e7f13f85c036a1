/*
 * Registers the raw image's texture and its uvRect, which is held as a Rect but loaded and saved
 * as a four-number vector.
 */
#include "engine/ui/RawImage.h"

#include "engine/data/Register.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(RawImage, Graphic)
    .Field("texture", &RawImage::texture)
    .Property<Vector4>(
        "uvRect",
        [](RawImage& r, const Vector4& v) {
            r.uvRect = {v.x, v.y, v.z, v.w};
        },
        [](const RawImage& r) {
            return Vector4{r.uvRect.x, r.uvRect.y, r.uvRect.width, r.uvRect.height};
        });

}  // namespace Engine
