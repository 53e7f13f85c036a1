/*
 * Draws the scene tree, the fields of the selected object and the load errors with the
 * immediate-mode library, and passes edits to the live editor. DrawInspector runs inside a frame
 * that the caller has begun: the tree changes the editor's selection, and the fields below are
 * then drawn for the parts of that selection. For each field, FieldView reads the value as JSON,
 * picks a widget by type and sends a changed value through Apply. Nothing is kept here between
 * frames; the last message, half-typed texts and the selection last shown live in the
 * InspectorState the caller owns.
 */
#include "engine/platform/Inspector.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Fields.h"
#include "engine/data/JsonEdit.h"
#include "engine/platform/LiveEditor.h"

namespace Engine {

namespace {

const ImVec4 kChanged(1.0f, 0.8f, 0.3f, 1.0f);
const ImVec4 kError(1.0f, 0.45f, 0.4f, 1.0f);
const ImVec4 kInactive(0.6f, 0.6f, 0.6f, 1.0f);

// Prefers the registered name and falls back to one made from the C++ type for classes the
// registry does not know.
std::string TypeName(const Object& o) {
    const TypeInfo* t = TypeRegistry::Instance().FindFor(o);
    return t ? t->name : ShortTypeName(TypeDisplayName(typeid(o)));
}

bool Finite(double v) { return std::isfinite(v); }

nlohmann::json FloatValue(float x) {
    nlohmann::json out;
    detail::FloatJson(x, out);
    return out;
}

// Reading a non-number directly would throw, so such an element counts as 0.
float Number(const nlohmann::json& j) { return j.is_number() ? j.get<float>() : 0.0f; }

// The enumeration's names, when the field is one.
std::vector<std::string> EnumNames(const FieldInfo& f) {
    // An empty list means the field is not an enumeration, and Draw then tries its other widgets.
    std::vector<std::string> names;
    if (!f.schema) return names;
    nlohmann::json s;
    f.schema(nullptr, s);
    // The names are expected in the first alternative of the schema, as {"anyOf": [{"enum":
    // [...]}, ...]}. Each level is tested before it is read, and entries that are not strings are
    // left out.
    if (s.contains("anyOf") && s["anyOf"].is_array() && !s["anyOf"].empty() && s["anyOf"][0].contains("enum"))
        for (const auto& n : s["anyOf"][0]["enum"])
            if (n.is_string()) names.push_back(n.get<std::string>());
    return names;
}

Color ColorOf(const nlohmann::json& j) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
        // Six digits carry no alpha, so they are shifted up and made opaque before the bytes are
        // split. "#ff8000" becomes ff8000ff: red 1, green 128/255, blue 0, alpha 1.
        if (s.size() == 7) v = (v << 8) | 0xff;
        return {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
                (v & 0xff) / 255.0f};
    }
    // An array of three numbers is opaque as well; a value of any other shape gives a default
    // Color.
    if (j.is_array() && j.size() >= 3)
        return {Number(j[0]), Number(j[1]), Number(j[2]), j.size() > 3 ? Number(j[3]) : 1.0f};
    return {};
}

// Made anew for each frame. It only holds references, so anything that has to outlast the frame
// belongs in state.
struct FieldView {
    Application& app;
    LiveEditor& editor;
    InspectorState& state;

    // The editor answers with the reason for a refusal, or with an empty text when it took the
    // value. Either outcome replaces the message shown above the fields.
    void Apply(Object& part, const FieldInfo& f, const nlohmann::json& value) {
        std::string refused = editor.Apply(part, f, value);
        state.messageIsError = !refused.empty();
        state.message =
            refused.empty() ? TypeName(part) + "." + f.name + " = " + CompactJson(value) : refused;
    }

    // Most branches test the JSON value as well as the declared type, because reading a null or a
    // text as a number would throw. A value that does not fit its type falls through to the later
    // branches, in the end to the JSON text field.
    void Draw(Object& part, const FieldInfo& f) {
        const nlohmann::json v = editor.Value(part, f);
        const FieldLimits& limits = *f.limits;
        std::string label = f.name;
        if (!limits.unit.empty()) label += " (" + limits.unit + ")";
        // Asked once and remembered, because an edit below may change the answer, and the colour
        // must be popped exactly when it was pushed.
        const bool changed = editor.IsChanged(part, f);
        if (changed) ImGui::PushStyleColor(ImGuiCol_Text, kChanged);
        // A slider needs both ends; a field with one open end is dragged instead.
        const bool ranged = Finite(limits.min) && Finite(limits.max);
        const std::vector<std::string> names = EnumNames(f);
        if (f.type == "bool" && v.is_boolean()) {
            bool b = v.get<bool>();
            if (ImGui::Checkbox(label.c_str(), &b)) Apply(part, f, b);
        } else if (f.type == "int" && v.is_number()) {
            int i = v.get<int>();
            // Ranges wider than a million are dragged too, since one step of a slider would skip
            // many values: 0 to 100 gets a slider, 0 to 2000000 does not.
            bool edited = ranged && limits.max - limits.min <= 1e6
                              ? ImGui::SliderInt(label.c_str(), &i, static_cast<int>(limits.min),
                                                 static_cast<int>(limits.max))
                              : ImGui::DragInt(label.c_str(), &i);
            if (edited) Apply(part, f, i);
        } else if (f.type == "float" && v.is_number()) {
            float x = v.get<float>();
            bool edited = ranged ? ImGui::SliderFloat(label.c_str(), &x, static_cast<float>(limits.min),
                                                      static_cast<float>(limits.max))
                                 : ImGui::DragFloat(label.c_str(), &x, 0.01f);
            if (edited) Apply(part, f, FloatValue(x));
        } else if ((f.type == "Vector2" || f.type == "Vector3" || f.type == "Vector4" ||
                    f.type == "rotation") &&
                   v.is_array()) {
            float x[4] = {};
            // The array's own length, four at most, picks the widget and the number of elements
            // written back, so a vector of three stays one of three.
            const int n = static_cast<int>(std::min<size_t>(v.size(), 4));
            for (int k = 0; k < n; ++k) x[k] = Number(v[static_cast<size_t>(k)]);
            // Rotations with three elements move by 0.5 per pixel of dragging, other vectors by
            // 0.01.
            bool edited = n == 2   ? ImGui::DragFloat2(label.c_str(), x, 0.01f)
                          : n == 3 ? ImGui::DragFloat3(label.c_str(), x, f.type == "rotation" ? 0.5f : 0.01f)
                                   : ImGui::DragFloat4(label.c_str(), x, 0.01f);
            if (edited) {
                nlohmann::json out = nlohmann::json::array();
                for (int k = 0; k < n; ++k) out.push_back(FloatValue(x[k]));
                Apply(part, f, out);
            }
        } else if (f.type == "Color") {
            Color c = ColorOf(v);
            float x[4] = {c.r, c.g, c.b, c.a};
            if (ImGui::ColorEdit4(label.c_str(), x)) {
                nlohmann::json out;
                detail::ColorJson({x[0], x[1], x[2], x[3]}, out);
                Apply(part, f, out);
            }
        } else if (!names.empty()) {
            // A value that is not text, such as null, is shown as its JSON and so equals none of
            // the names unless one is spelled the same.
            const std::string current = v.is_string() ? v.get<std::string>() : v.dump();
            if (ImGui::BeginCombo(label.c_str(), current.c_str())) {
                for (const auto& n : names)
                    if (ImGui::Selectable(n.c_str(), n == current)) Apply(part, f, n);
                ImGui::EndCombo();
            }
        } else if (f.type == "reference" && f.refersTo != typeid(void)) {
            DrawReference(part, f, v, label);
        } else {
            DrawText(part, f, v, label);
        }
        if (changed) ImGui::PopStyleColor();
    }

    // Lists the scene's objects and components of the type the field wants.
    void DrawReference(Object& part, const FieldInfo& f, const nlohmann::json& v, const std::string& label) {
        const TypeInfo* wanted = TypeRegistry::Instance().Find(f.refersTo);
        // Only things in the scene can be listed, so assets, unregistered types and a missing
        // scene fall back to the text field.
        if (!wanted || wanted->kind == TypeKind::Asset || !app.HasActiveScene()) {
            DrawText(part, f, v, label);
            return;
        }
        std::string current = "(none)";
        if (v.is_object() && v.contains("ref"))
            current = v["ref"].get<std::string>() +
                      (v.contains("component") ? " (" + v["component"].get<std::string>() + ")" : "");
        // False means the list is closed. The scene is then not walked at all, and EndCombo must
        // not be called.
        if (!ImGui::BeginCombo(label.c_str(), current.c_str())) return;
        if (ImGui::Selectable("(none)", current == "(none)")) Apply(part, f, nullptr);
        for (SceneObject* o : app.ActiveScene().AllObjects(true)) {
            // An object can offer itself and several of its components, so each match becomes an
            // entry of its own.
            std::vector<Object*> candidates;
            if (wanted->isInstance && wanted->isInstance(*o)) candidates.push_back(o);
            for (auto& c : o->Components())
                if (wanted->isInstance && wanted->isInstance(*c)) candidates.push_back(c.get());
            for (Object* c : candidates) {
                const bool isObject = c == o;
                const std::string name =
                    LiveEditor::PathOf(*o) + (isObject ? std::string() : " (" + TypeName(*c) + ")");
                // Two objects may share a path, and the library tells entries apart by id, not by
                // what they show.
                ImGui::PushID(c);
                // The choice is sent by instance id, such as "#42", so that it names exactly this
                // entry even when paths are equal.
                if (ImGui::Selectable(name.c_str(), name == current))
                    Apply(part, f, {{"ref", "#" + std::to_string(c->InstanceId())}});
                ImGui::PopID();
            }
        }
        ImGui::EndCombo();
    }

    // Anything else is edited as its JSON text, applied on Enter.
    void DrawText(Object& part, const FieldInfo& f, const nlohmann::json& v, const std::string& label) {
        // Joins the instance id and the field name, as in "12/speed", so that equal fields of
        // different parts keep separate texts.
        const std::string key = std::to_string(part.InstanceId()) + "/" + f.name;
        const bool isString = f.type == "string" && v.is_string();
        // Strings appear without quotes and are stored as typed; anything else is shown, and later
        // parsed, as JSON.
        const std::string shown = isString ? v.get<std::string>() : CompactJson(v);
        auto it = state.typing.find(key);
        char buffer[1024];
        // Unfinished text wins over the field's value, or the buffer refilled each frame would
        // undo the typing. This may refer into the typing map, so it must not be used once the
        // entry has been erased.
        const std::string& text = it == state.typing.end() ? shown : it->second;
        // The buffer needs a byte for the terminating zero, so 1023 bytes can be edited and 1024
        // cannot.
        if (text.size() >= sizeof buffer) {
            // Too long to edit in a line without cutting it: shown, and changed with set.
            ImGui::TextWrapped("%s: %.200s... (use set)", label.c_str(), text.c_str());
            return;
        }
        std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
        const bool entered =
            ImGui::InputText(label.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue);
        if (ImGui::IsItemActive()) state.typing[key] = buffer;
        if (entered) {
            // Erased before the value is applied, so the next frame shows what the field really
            // holds, whether the entry was taken or refused.
            state.typing.erase(key);
            if (isString) {
                Apply(part, f, std::string(buffer));
                return;
            }
            // Plain words fail here: 3 or "abc" in quotes is JSON, abc without them is not. The
            // failure becomes a message and the field stays as it is.
            try {
                Apply(part, f, nlohmann::json::parse(buffer));
            } catch (const nlohmann::json::exception&) {
                state.messageIsError = true;
                state.message = f.name + ": not JSON";
            }
        } else if (!ImGui::IsItemActive()) {
            // Leaving the field without Enter drops the unfinished text.
            state.typing.erase(key);
        }
    }
};

// `reveal` holds the objects from a root down to a new selection, whose nodes open to show it.
void DrawNode(LiveEditor& editor, SceneObject& o, const std::vector<const SceneObject*>& reveal) {
    // Draws one object and then its children by calling itself, so the depth of the calls follows
    // the depth of the scene.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    const auto& children = o.GetTransform().Children();
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    const bool selected = editor.Selection() == &o;
    if (selected) flags |= ImGuiTreeNodeFlags_Selected;
    // Only the nodes above the selection are forced open; the selected one keeps its own state.
    if (!selected && std::find(reveal.begin(), reveal.end(), &o) != reveal.end())
        ImGui::SetNextItemOpen(true);
    const bool inactive = !o.ActiveInHierarchy();
    if (inactive) ImGui::PushStyleColor(ImGuiCol_Text, kInactive);
    // The instance id serves as the node's identity, so renaming an object or giving two the same
    // name does not disturb which nodes are open. The pointer only carries that number and is
    // never followed.
    const bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<intptr_t>(o.InstanceId())), flags,
                                        "%s", o.Name().c_str());
    if (inactive) ImGui::PopStyleColor();
    // The path is given only in the frame in which the selection changed, so the list jumps once
    // and can be scrolled freely afterwards.
    if (selected && !reveal.empty()) ImGui::SetScrollHereY(0.3f);
    // Refers to the node just drawn, so no other widget may come in between. A click on the arrow
    // only opens or closes it.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) editor.Select(&o);
    // A closed node has pushed nothing, so TreePop belongs to the open case alone.
    if (!open) return;
    for (Transform* child : children) DrawNode(editor, child->GameObject(), reveal);
    ImGui::TreePop();
}

bool HasFields(const Object& part) { return !LiveEditor::FieldsOf(part).empty(); }

}  // namespace

void DrawInspector(Application& app, LiveEditor& editor, InspectorState& state) {
    // Below the console on a tall screen, beside it on a wide one.
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const bool wide = screen.x >= 1000;
    ImGui::SetNextWindowPos(wide ? ImVec2(screen.x - 530, 10) : ImVec2(10, 320), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(wide ? ImVec2(520, screen.y - 20) : ImVec2(screen.x - 20, screen.y - 330),
                             ImGuiCond_FirstUseEver);
    ImGui::Begin("Inspector");
    if (!app.HasActiveScene()) {
        ImGui::TextUnformatted("no scene");
        ImGui::End();
        return;
    }
    std::vector<const SceneObject*> reveal;
    // Stays empty unless the selection differs from the one last shown. Then the path is gathered
    // from the selected object upwards until a transform has no parent.
    if (editor.Selection() != state.shown) {
        state.shown = editor.Selection();
        if (auto* so = dynamic_cast<SceneObject*>(editor.Selection()))
            for (const Transform* t = &so->GetTransform(); t; t = t->Parent())
                reveal.push_back(&t->GameObject());
    }
    ImGui::BeginChild("objects", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.32f), true);
    for (SceneObject* root : app.ActiveScene().RootObjects()) DrawNode(editor, *root, reveal);
    ImGui::EndChild();

    char saveLabel[48];
    std::snprintf(saveLabel, sizeof saveLabel, "Save (%zu)", editor.PendingChanges());
    if (editor.PendingChanges() == 0) ImGui::BeginDisabled();
    if (ImGui::Button(saveLabel)) {
        state.message = editor.Save();
        // Success is told from failure by the wording of the result, so the phrase "not saved" has
        // to stay in step with what Save returns.
        state.messageIsError = state.message.find("not saved") != std::string::npos;
    }
    if (editor.PendingChanges() == 0) ImGui::EndDisabled();
    ImGui::SameLine();
    // Read after the tree has been drawn, so a click there shows in this same frame.
    Object* selected = editor.Selection();
    auto* so = dynamic_cast<SceneObject*>(selected);
    ImGui::TextUnformatted(so ? LiveEditor::PathOf(*so).c_str() : selected ? selected->Name().c_str() : "");
    // The message stays until the next edit or save replaces it.
    if (!state.message.empty()) {
        if (state.messageIsError) ImGui::PushStyleColor(ImGuiCol_Text, kError);
        ImGui::TextWrapped("%s", state.message.c_str());
        if (state.messageIsError) ImGui::PopStyleColor();
    }

    ImGui::BeginChild("fields", ImVec2(0, 0), true);
    FieldView view{app, editor, state};
    // Labels are drawn to the right of their widgets, and the remaining 45 percent of the width is
    // left for them.
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x * 0.55f);
    for (Object* part : editor.Parts()) {
        if (!HasFields(*part)) continue;
        // Two components of one class have the same field names and may share field descriptions,
        // so the part's id keeps their widgets apart.
        ImGui::PushID(part);
        if (ImGui::CollapsingHeader(TypeName(*part).c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            for (const FieldInfo* f : LiveEditor::FieldsOf(*part)) {
                ImGui::PushID(f);
                view.Draw(*part, *f);
                ImGui::PopID();
            }
        }
        ImGui::PopID();
    }
    ImGui::PopItemWidth();
    ImGui::EndChild();
    ImGui::End();
}

// Called within a frame, whether or not the console is open. Only the messages are printed; the
// map's keys are not shown.
void DrawLoadErrors(const std::map<std::string, std::string>& errors) {
    // Along the bottom edge, as tall as its messages (a third of the screen at most).
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float width = screen.x - 20;
    // The pivot (0, 1) makes this the window's bottom left corner, so it grows upwards. On a
    // screen of 1280 by 720 it sits at (10, 710), is 1260 wide and at most 240 tall.
    ImGui::SetNextWindowPos(ImVec2(10, screen.y - 10), ImGuiCond_Always, ImVec2(0, 1));
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, screen.y / 3));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.25f, 0.05f, 0.05f, 0.92f));
    // Appearing without focus matters here, since errors can come up while the player is typing or
    // playing.
    ImGui::Begin("Not loaded: the game runs on as it was", nullptr,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::PushTextWrapPos(width - 16);
    ImGui::PushStyleColor(ImGuiCol_Text, kError);
    for (const auto& [file, error] : errors) ImGui::TextUnformatted(error.c_str());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    ImGui::End();
    ImGui::PopStyleColor();
}

}  // namespace Engine
