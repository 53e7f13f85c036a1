/*
 * Reads keyframed clip curves from JSON and maps a playing time into a clip. The curve reader
 * gathers keys in authored order, sorts them by time, fills in tangents the data left out and only
 * then hands the keys to the curve. One table of property names serves both parsing and printing.
 * A clip without a set length works it out from its curves on each call, so edits to them show up
 * at once.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/data/Register.h"

namespace Engine {

namespace {

struct NamedProperty {
    const char* name;
    ClipProperty property;
};

// The order matters for printing: ClipPropertyName takes the first entry with a given property, so
// RotationX comes out as localEulerAngles.x, while localRotation.x is only a second spelling
// accepted on reading.
constexpr NamedProperty kProperties[] = {
    {"localPosition.x", ClipProperty::PositionX},
    {"localPosition.y", ClipProperty::PositionY},
    {"localPosition.z", ClipProperty::PositionZ},
    {"localEulerAngles.x", ClipProperty::RotationX},
    {"localEulerAngles.y", ClipProperty::RotationY},
    {"localEulerAngles.z", ClipProperty::RotationZ},
    {"localRotation.x", ClipProperty::RotationX},
    {"localRotation.y", ClipProperty::RotationY},
    {"localRotation.z", ClipProperty::RotationZ},
    {"localScale.x", ClipProperty::ScaleX},
    {"localScale.y", ClipProperty::ScaleY},
    {"localScale.z", ClipProperty::ScaleZ},
    {"active", ClipProperty::Active},
};

constexpr std::string_view kBlendShapePrefix = "blendShape.";

// Accepts an object with named fields or a list of two or four numbers. The tangents of a
// two-number key stay 0 until FillTangents replaces them.
Keyframe ReadKey(const nlohmann::json& j, LoadContext& c) {
    Keyframe k;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            LoadContext::Scope s(c, it.key());
            float v = detail::ReadFloat(it.value(), c);
            if (it.key() == "time")
                k.time = v;
            else if (it.key() == "value")
                k.value = v;
            else if (it.key() == "inTangent")
                k.inTangent = v;
            else if (it.key() == "outTangent")
                k.outTangent = v;
            else
                c.Fail("unknown field '" + it.key() + "' of a key");
        }
        if (!j.contains("time") || !j.contains("value")) c.Fail("a key needs \"time\" and \"value\"");
        return k;
    }
    // The size is checked before the loop below because v has room for four numbers.
    if (!j.is_array() || (j.size() != 2 && j.size() != 4))
        c.Fail("expected a key [time, value] or [time, value, inTangent, outTangent], got " +
               (j.is_array() ? "a list of " + std::to_string(j.size()) : JsonTypeName(j)));
    float v[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope s(c, i);
        v[i] = detail::ReadFloat(j[i], c);
    }
    return {v[0], v[1], v[2], v[3]};
}

// Tangents for keys given as bare points: straight lines between neighbours, or steps.
void FillTangents(std::vector<Keyframe>& keys, const std::vector<bool>& given, bool stepped) {
    // Infinite tangents stand for a step, which suits an on/off flag.
    const float inf = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (given[i]) continue;
        if (stepped) {
            keys[i].inTangent = keys[i].outTangent = inf;
            continue;
        }
        // Relies on keys being in time order. Keys [0, 0] and [0.5, 1.2] give 1.2 / 0.5 = 2.4; two
        // keys at the same time give 0 instead of a division by zero.
        auto slope = [&](size_t a, size_t b) {
            float dt = keys[b].time - keys[a].time;
            return dt > 0 ? (keys[b].value - keys[a].value) / dt : 0.0f;
        };
        // The first key has no neighbour before it and the last none after it, so their outer
        // tangents are flat.
        keys[i].inTangent = i > 0 ? slope(i - 1, i) : 0;
        keys[i].outTangent = i + 1 < keys.size() ? slope(i, i + 1) : 0;
    }
}

}  // namespace

// Tries the fixed names first, then the numbered blend shape form. When it returns false, both
// outputs keep the values they had.
bool ParseClipProperty(std::string_view name, ClipProperty& property, int& blendShape) {
    for (const auto& p : kProperties)
        if (name == p.name) {
            property = p.property;
            blendShape = 0;
            return true;
        }
    if (name.starts_with(kBlendShapePrefix)) {
        std::string_view digits = name.substr(kBlendShapePrefix.size());
        int index = -1;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // Everything after the prefix must be one number: in "blendShape.3x" parsing stops at the
        // x, so end falls short and the name is refused. "blendShape.-1" parses but fails the sign
        // test, and a number too large for an int sets ec.
        if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty() && index >= 0) {
            property = ClipProperty::BlendShape;
            blendShape = index;
            return true;
        }
    }
    return false;
}

std::string ClipPropertyName(ClipProperty property, int blendShape) {
    if (property == ClipProperty::BlendShape)
        return std::string(kBlendShapePrefix) + std::to_string(blendShape);
    for (const auto& p : kProperties)
        if (p.property == property) return p.name;
    return "?";
}

void FieldTraits<ClipCurve>::Read(const nlohmann::json& j, ClipCurve& out, LoadContext& c) {
    if (!j.is_object()) c.Fail("expected a curve {\"path\", \"property\", \"keys\"}, got " + JsonTypeName(j));
    ClipCurve curve;
    bool hasProperty = false;
    std::vector<Keyframe> keys;
    // Runs parallel to keys and marks those whose tangents come from the data, so that
    // FillTangents leaves them alone.
    std::vector<bool> given;
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope s(c, it.key());
        if (it.key() == "path") {
            FieldTraits<std::string>::Read(it.value(), curve.path, c);
        } else if (it.key() == "property") {
            std::string name;
            FieldTraits<std::string>::Read(it.value(), name, c);
            if (!ParseClipProperty(name, curve.property, curve.blendShape))
                c.Fail("'" + name +
                       "' is not an animatable property (localPosition.x|y|z, localEulerAngles.x|y|z, "
                       "localScale.x|y|z, active, blendShape.<index>)");
            hasProperty = true;
        } else if (it.key() == "keys") {
            if (!it.value().is_array()) c.Fail("expected a list of keys, got " + JsonTypeName(it.value()));
            for (size_t i = 0; i < it.value().size(); ++i) {
                LoadContext::Scope si(c, i);
                const auto& k = it.value()[i];
                keys.push_back(ReadKey(k, c));
                given.push_back((k.is_array() && k.size() == 4) ||
                                (k.is_object() && k.contains("inTangent")));
            }
        } else {
            c.Fail("unknown field '" + it.key() + "' of a curve");
        }
    }
    if (!hasProperty) c.Fail("a curve needs a \"property\"");
    // Tangents of bare points depend on the neighbours in time order.
    std::vector<size_t> order(keys.size());
    // Indices are sorted instead of keys so that a key and its flag move together: times 0.5, 0, 1
    // give the order 1, 0, 2. The sort is stable, so keys at the same time keep their authored
    // order.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
    std::vector<Keyframe> sorted;
    std::vector<bool> sortedGiven;
    for (size_t i : order) {
        sorted.push_back(keys[i]);
        sortedGiven.push_back(given[i]);
    }
    // Done after the loop because the property chooses between steps and slopes, and it may be
    // read after the keys.
    FillTangents(sorted, sortedGiven, curve.property == ClipProperty::Active);
    curve.curve.SetKeys(std::move(sorted));
    out = std::move(curve);
}

// A positive length field wins; otherwise the latest final key among the curves counts, and a clip
// without keys gives 0. The check on each curve comes before back(), which is undefined on an
// empty list.
float AnimationClip::Length() const {
    if (length > 0) return length;
    float end = 0;
    for (const auto& c : curves)
        if (c.curve.Length() > 0) end = std::max(end, c.curve.Keys().back().time);
    return end;
}

// The blend shape index takes part in the match only for BlendShape; for other properties it is
// ignored and stored as 0.
void AnimationClip::SetCurve(const std::string& path, ClipProperty property, AnimationCurve curve,
                             int blendShape) {
    for (auto& c : curves)
        if (c.path == path && c.property == property &&
            (property != ClipProperty::BlendShape || c.blendShape == blendShape)) {
            c.curve = std::move(curve);
            return;
        }
    curves.push_back(
        {path, property, property == ClipProperty::BlendShape ? blendShape : 0, std::move(curve)});
}

float AnimationClip::LocalTime(float time) const {
    float len = Length();
    if (len <= 0) return 0;
    if (loop) {
        // fmod keeps the sign of the time, so negative results are shifted up by one length: with
        // a length of 2, -0.5 becomes 1.5 and 5 becomes 1. A time of exactly 2 wraps to 0 here,
        // but stays 2 in a clip that does not loop.
        float t = std::fmod(time, len);
        return t < 0 ? t + len : t;
    }
    return std::clamp(time, 0.0f, len);
}

ENGINE_REGISTER_ASSET(AnimationClip, Asset)
    .Field("length", &AnimationClip::length)
    .Field("loop", &AnimationClip::loop)
    .Field("curves", &AnimationClip::curves);

}  // namespace Engine
