#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/data/Fields.h"
#include "engine/math/AnimationCurve.h"

namespace Engine {

// What one curve of a clip drives on its target object.
enum class ClipProperty {
    PositionX,
    PositionY,
    PositionZ,
    // Local Euler angles in degrees.
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    // The target's own active flag: on while the value is above 0.5.
    Active,
    // One weight (0 to 100) of the BlendShapeMesh on the target.
    BlendShape,
};

// One keyframed value of a clip. In data:
//   {"path": "Thumb/Tip", "property": "localPosition.x", "keys": [[0, 0], [0.5, 1.2, 0, 0]]}
// `path` names a descendant of the animated object ('/' between names; empty for the object
// itself). Properties: localPosition.x|y|z, localEulerAngles.x|y|z (or localRotation.x|y|z),
// localScale.x|y|z, active, blendShape.<index>. A key is [time, value] or
// [time, value, inTangent, outTangent]; two-number keys get straight-line tangents, or steps for
// "active", which is a switch rather than a quantity.
struct ClipCurve {
    std::string path;
    ClipProperty property = ClipProperty::PositionX;
    int blendShape = 0;
    AnimationCurve curve;
};

// Parses a property name of clip data; false when it names nothing a clip can drive.
bool ParseClipProperty(std::string_view name, ClipProperty& property, int& blendShape);
std::string ClipPropertyName(ClipProperty property, int blendShape = 0);

template <>
struct FieldTraits<ClipCurve> {
    static void Read(const nlohmann::json& j, ClipCurve& out, LoadContext& c);
    static void Remap(ClipCurve&, CloneContext&) {}
};

// Keyframed curves for an object and its descendants, sampled by an Animator or a ClipPlayer.
class AnimationClip : public Asset {
public:
    // Seconds; 0 means "up to the last key".
    float length = 0;
    bool loop = false;
    std::vector<ClipCurve> curves;

    float Length() const;
    bool IsLooping() const { return loop; }
    // Replaces the curve for the same path and property, or adds one.
    void SetCurve(const std::string& path, ClipProperty property, AnimationCurve curve, int blendShape = 0);
    // A playing time mapped into the clip: wrapped when looping, held at the ends otherwise.
    float LocalTime(float time) const;
};

}  // namespace Engine
