/*
 * Combines hand-written shapes with ones generated from the type registry into a single JSON
 * Schema. FileSchema gathers them in one table whose entries point at each other through
 * "#/$defs/..." strings, so a name in a reference must match its key exactly. For a registered
 * type, Properties reads defaults from a fresh instance and Closed wraps the result so that
 * unlisted keys are refused. JSON values are copied when stored, so the reference lists must be
 * complete before they enter the table.
 */
#include "engine/data/Schema.h"

#include <cmath>
#include <memory>

#include "engine/core/Component.h"
#include "engine/data/Fields.h"
#include "engine/data/SceneLoader.h"

namespace Engine {

namespace {

using nlohmann::json;

// f.schema runs first, so the limits and x-type win where both set the same key. defaults is null
// for a type without a factory.
json FieldSchema(const FieldInfo& f, const Object* defaults) {
    json s = json::object();
    if (f.schema) f.schema(defaults, s);
    // An infinite bound means no bound, and JSON has no number for it, so the keyword is left out.
    if (std::isfinite(f.limits->min)) s["minimum"] = f.limits->min;
    if (std::isfinite(f.limits->max)) s["maximum"] = f.limits->max;
    if (!f.limits->unit.empty()) s["x-unit"] = f.limits->unit;
    s["x-type"] = f.type;
    return s;
}

// The fields of a type and of its bases, with the defaults of a fresh instance where one can be made.
json Properties(const TypeInfo& t) {
    std::unique_ptr<Object> defaults;
    if (t.factory) defaults = t.factory();
    json props = json::object();
    t.ForEachField([&](const FieldInfo& f) { props[f.name] = FieldSchema(f, defaults.get()); });
    return props;
}

json Closed(json props, json required = json::array()) {
    return {{"type", "object"},
            {"properties", std::move(props)},
            {"required", std::move(required)},
            {"additionalProperties", false}};
}

}  // namespace

json FileSchema() {
    auto& registry = TypeRegistry::Instance();
    json defs = json::object();
    // "#ff8800" and [1, 0.5, 0] pass; "#f80" and [1, 0.5] have too few digits or items.
    defs["color"] = {
        {"anyOf",
         {{{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}},
          {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 4}}}}};
    // Both object forms are closed, so a value holding "ref" and "asset" together matches neither;
    // "component" is optional beside "ref".
    json referenceForms = json::array();
    referenceForms.push_back({{"type", "null"}});
    referenceForms.push_back(
        Closed({{"ref", {{"type", "string"}}}, {"component", {{"type", "string"}}}}, {"ref"}));
    referenceForms.push_back(Closed({{"asset", {{"type", "string"}}}}, {"asset"}));
    defs["reference"] = {{"anyOf", referenceForms}};
    defs["eventList"] = {{"type", "array"},
                         {"items", Closed({{"target", {{"$ref", "#/$defs/reference"}}},
                                           {"operation", {{"type", "string"}}},
                                           {"argument", json::object()},
                                           {"arguments", {{"type", "array"}}}},
                                          {"target", "operation"})}};
    // JSON can't write infinite numbers, so infinite tangents are spelled as strings.
    json tangent = {{"anyOf", {{{"type", "number"}}, {{"enum", {"inf", "-inf"}}}}}};
    json key = {{"anyOf",
                 {{{"type", "array"}, {"minItems", 2}, {"maxItems", 4}},
                  Closed({{"time", {{"type", "number"}}},
                          {"value", {{"type", "number"}}},
                          {"inTangent", tangent},
                          {"outTangent", tangent}})}}};
    json keys = {{"type", "array"}, {"items", key}};
    defs["curve"] = {{"anyOf", {keys, Closed({{"keys", keys}}, {"keys"})}}};

    json components = json::array();
    json assets = json::array();
    for (const TypeInfo* t : registry.All()) {
        if (t->kind == TypeKind::Record) {
            defs["record:" + t->name] = Closed(Properties(*t));
        } else if (t->kind == TypeKind::Component && t->factory) {
            json props = Properties(*t);
            props["type"] = {{"const", t->name}};
            props["id"] = {{"type", "string"}};
            // The cast needs a real object, so together with the one made in Properties each
            // component type is constructed twice per call, outside any scene.
            std::unique_ptr<Object> probe = t->factory();
            if (dynamic_cast<Behaviour*>(probe.get()))
                props["enabled"] = {{"type", "boolean"}, {"default", true}};
            defs["component:" + t->name] = Closed(std::move(props), {"type"});
            components.push_back({{"$ref", "#/$defs/component:" + t->name}});
        } else if (t->kind == TypeKind::Asset && t->factory && t->name != "Prefab") {
            // Prefab is kept out of this branch because templateFile below describes it by its
            // object list.
            json props = Properties(*t);
            props["type"] = {{"const", t->name}};
            defs["asset:" + t->name] = Closed(std::move(props), {"type"});
            assets.push_back({{"$ref", "#/$defs/asset:" + t->name}});
        }
    }
    defs["component"] = {{"anyOf", components}};

    json objectProps = json::object();
    for (const ObjectKey& k : ObjectKeys()) {
        objectProps[k.name] = k.schema;
        objectProps[k.name]["x-type"] = k.type;
    }
    defs["object"] = Closed(objectProps);
    json overrideProps = json::object();
    // Each name must be among ObjectKeys(): operator[] on a missing key would insert null, which
    // is not a valid schema.
    for (const char* k : {"active", "name", "position", "rotation", "scale", "layer", "tag"})
        overrideProps[k] = objectProps[k];
    overrideProps["components"] = {{"type", "object"}, {"additionalProperties", {{"type", "object"}}}};
    defs["override"] = Closed(overrideProps);

    json objects = {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}};
    defs["sceneFile"] = Closed({{"objects", objects}}, {"objects"});
    defs["templateFile"] =
        Closed({{"type", {{"const", "Prefab"}}}, {"objects", objects}}, {"type", "objects"});
    assets.push_back({{"$ref", "#/$defs/templateFile"}});
    defs["assetFile"] = {{"anyOf", assets}};
    defs["buildList"] =
        Closed({{"scenes", {{"type", "array"}, {"items", {{"type", "string"}}}}}}, {"scenes"});

    // A file fits at most one branch: scenes and build lists are closed without "type", which the
    // asset forms require, and they require different keys.
    return {
        {"$schema", "https://json-schema.org/draft/2020-12/schema"},
        {"title", "Scene, template, asset and build-list files"},
        {"anyOf",
         {{{"$ref", "#/$defs/sceneFile"}}, {{"$ref", "#/$defs/assetFile"}}, {{"$ref", "#/$defs/buildList"}}}},
        {"$defs", defs}};
}

}  // namespace Engine
