/*
 * Turns JSON values into typed fields, and typed fields back into JSON or JSON Schema, through
 * type-erased helpers that the templates in Fields.h call. A reader checks the JSON kind first and
 * the range next, and reports trouble through LoadContext::Fail, which throws with the file name
 * and the path held by the Scope objects alive at that moment. Records and enumerations are looked
 * up in TypeRegistry; an unregistered record type fails to load, while an unregistered enumeration
 * is handled as a plain int. The writers produce forms the readers accept, such as names for
 * enumerations, "#rrggbb" for byte colours and "inf" for infinite tangents.
 */
#include "engine/data/Fields.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/data/AssetDatabase.h"

namespace Engine {

// Joins the open steps into a path such as "/keys/2", the third key of a curve. With no step open
// the result is "/", the document itself.
std::string LoadContext::Pointer() const {
    if (path.empty()) return "/";
    std::string s;
    for (auto& p : path) {
        s += "/";
        // Owned text is preferred to the view. A short string keeps its characters inside itself,
        // so when the path vector grows and moves its parts, a view of the old string no longer
        // points at them.
        s += p.isIndex ? std::to_string(p.index)
                       : std::string(p.owned.empty() ? p.key : std::string_view(p.owned));
    }
    return s;
}

void LoadContext::Fail(const std::string& what) const {
    throw LoadError(file + ": " + Pointer() + ": " + what);
}

Object* LoadContext::LoadAsset(const std::string& assetPath) {
    if (!assets) Fail("assets cannot be loaded here");
    try {
        // The current context goes along with the nested load. When loads nest through this
        // method, each level adds its own "referenced from" suffix as the error passes its catch,
        // so the message ends with the outermost file.
        return assets->Load(assetPath, *this);
    } catch (const LoadError& e) {
        // Keep the inner file's own message, but say where it was asked for.
        throw LoadError(std::string(e.what()) + " (referenced from " + file + ": " + Pointer() + ")");
    }
}

std::string JsonTypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::object:
            return "an object";
        // Signed, unsigned and floating values are separate kinds in the JSON library, but error
        // messages call them all a number.
        default:
            return "a number";
    }
}

// Strict on purpose of type: 0, 1 and "true" are refused, since nothing but a JSON boolean passes
// the check.
void FieldTraits<bool>::Read(const nlohmann::json& j, bool& out, LoadContext& c) {
    if (!j.is_boolean()) c.Fail("expected true or false, got " + JsonTypeName(j));
    out = j.get<bool>();
}

void FieldTraits<std::string>::Read(const nlohmann::json& j, std::string& out, LoadContext& c) {
    if (!j.is_string()) c.Fail("expected a string, got " + JsonTypeName(j));
    out = j.get_ref<const std::string&>();
}

// Accepts hex text or a list of three or four floats. Text that fails any of the nested checks
// falls out of them to the single Fail below, so a string never reaches the list branches.
void FieldTraits<Color>::Read(const nlohmann::json& j, Color& col, LoadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // The lengths count the '#': 7 for "#rrggbb" and 9 for "#rrggbbaa".
        if (s.size() == 7 || s.size() == 9) {
            if (s[0] == '#') {
                char* end = nullptr;
                unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
                // strtoul stops at the first character that is not a hex digit, so reaching the
                // terminator means the rest of the text was consumed.
                if (*end == 0) {
                    // Six digits lack alpha, so they move up one byte and get an opaque one.
                    // "#336699" becomes 0x336699ff, which gives red 51/255 = 0.2, green 0.4, blue
                    // 0.6 and alpha 1.
                    if (s.size() == 7) v = (v << 8) | 0xff;
                    col = {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f,
                           ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f};
                    return;
                }
            }
        }
        c.Fail("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a], got \"" + s + "\"");
    }
    // Three numbers mean an opaque colour. A list of any other length than three or four is
    // reported by ReadFloats below, with its actual size.
    if (j.is_array() && j.size() == 3) {
        float v[3];
        detail::ReadFloats(j, v, 3, c, "[r, g, b, a]");
        col = {v[0], v[1], v[2], 1};
        return;
    }
    detail::ReadFloats(j, &col.r, 4, c, "[r, g, b, a]");
}

namespace {
// JSON has no literal for infinity, so it is spelled as text. Any other string falls through to
// ReadFloat, which rejects it with "expected a number, got a string".
float ReadTangent(const nlohmann::json& j, LoadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
    }
    return detail::ReadFloat(j, c);
}
}  // namespace

// Both accepted shapes, an object with "keys" and a bare list, are reduced to one pointer to the
// list, so the loop below serves both. The curve is replaced after all keys have been read, so a
// bad key leaves it as it was.
void FieldTraits<AnimationCurve>::Read(const nlohmann::json& j, AnimationCurve& out, LoadContext& c) {
    const nlohmann::json* keys = &j;
    if (j.is_object()) {
        if (!j.contains("keys")) c.Fail("a curve needs \"keys\"");
        keys = &j["keys"];
    }
    // The "keys" step belongs in the path for the object form alone, and it must stay open until
    // the loop ends, hence an optional that outlives the if. It opens after the check for a
    // missing "keys", so that error points at the curve itself.
    std::optional<LoadContext::Scope> scope;
    if (j.is_object()) scope.emplace(c, "keys");
    if (!keys->is_array()) c.Fail("expected a list of keys, got " + JsonTypeName(*keys));
    std::vector<Keyframe> frames;
    for (size_t i = 0; i < keys->size(); ++i) {
        LoadContext::Scope si(c, i);
        const auto& k = (*keys)[i];
        Keyframe f;
        if (k.is_array()) {
            // Both tangents or neither: three numbers would leave it unclear which one was meant.
            // With two numbers the tangents keep the defaults of Keyframe.
            if (k.size() != 2 && k.size() != 4)
                c.Fail("a key is [time, value] or [time, value, inTangent, outTangent]");
            f.time = detail::ReadFloat(k[0], c);
            f.value = detail::ReadFloat(k[1], c);
            if (k.size() == 4) {
                f.inTangent = ReadTangent(k[2], c);
                f.outTangent = ReadTangent(k[3], c);
            }
        } else if (k.is_object()) {
            // Walking the keys present, instead of asking for the four known names, is what
            // catches a misspelt one. A name that is absent leaves the Keyframe default in place.
            for (auto it = k.begin(); it != k.end(); ++it) {
                LoadContext::Scope sk(c, it.key());
                if (it.key() == "time")
                    f.time = detail::ReadFloat(it.value(), c);
                else if (it.key() == "value")
                    f.value = detail::ReadFloat(it.value(), c);
                else if (it.key() == "inTangent")
                    f.inTangent = ReadTangent(it.value(), c);
                else if (it.key() == "outTangent")
                    f.outTangent = ReadTangent(it.value(), c);
                else
                    c.Fail("unknown field '" + it.key() + "' of a key");
            }
        } else {
            c.Fail("expected a key, got " + JsonTypeName(k));
        }
        frames.push_back(f);
    }
    out.SetKeys(std::move(frames));
}

namespace {

// Reads one value as the kind the operation declares; the JSON does not choose the kind. Errors
// carry the caller's path, so the caller opens the "argument" or index step before calling.
Argument ReadArgument(const nlohmann::json& a, Argument::Kind kind, LoadContext& c) {
    Argument arg;
    arg.kind = kind;
    switch (kind) {
        case Argument::Kind::Bool:
            FieldTraits<bool>::Read(a, arg.b, c);
            break;
        case Argument::Kind::Int:
            arg.i = detail::ReadInt(a, c);
            break;
        case Argument::Kind::Float:
            arg.f = detail::ReadFloat(a, c);
            break;
        case Argument::Kind::String:
            FieldTraits<std::string>::Read(a, arg.s, c);
            break;
        case Argument::Kind::Object:
            FieldTraits<Ref<Object>>::Read(a, arg.object, c);
            break;
        case Argument::Kind::None:
        // A list is not read here: the event list reader walks "arguments" itself and calls this
        // once per item. An item declared as List would come back with its kind set and no
        // contents.
        case Argument::Kind::List:
            break;
    }
    return arg;
}

// Where an object itself lacks the operation, the message names the components that have it.
std::string MissingOperation(Object& target, const std::string& opName) {
    std::string msg = "'" + target.Name() + "' has no operation '" + opName + "'";
    // The hint about components makes sense for a SceneObject alone; for any other target the
    // plain message is complete.
    auto* so = dynamic_cast<SceneObject*>(&target);
    if (!so) return msg;
    std::string owners;
    for (auto& comp : so->Components()) {
        // A component whose type is not registered yields null here and is passed over, as it has
        // no known operations to offer.
        const TypeInfo* ti = TypeRegistry::Instance().FindFor(*comp);
        if (ti && ti->FindOperation(opName)) owners += (owners.empty() ? "" : ", ") + ti->name;
    }
    // The first owner serves as the example. With owners "A, B" the text shows "A" and then lists
    // both; with one owner find returns npos and substr takes the whole string.
    if (!owners.empty())
        msg += "; name the component in the target, e.g. {\"ref\": ..., \"component\": \"" +
               owners.substr(0, owners.find(',')) + "\"} (has it: " + owners + ")";
    return msg;
}

}  // namespace

// Reads each call in a fixed order: key check, target, operation, argument. The operation is
// looked up on the target's type, and the operation in turn decides which argument key is allowed
// and how its value is read.
void FieldTraits<EventList>::Read(const nlohmann::json& j, EventList& out, LoadContext& c) {
    if (!j.is_array()) c.Fail("expected a list of calls, got " + JsonTypeName(j));
    EventList list;
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope si(c, i);
        const auto& e = j[i];
        // This check comes first because the lookups below use operator[] on a const object, which
        // requires the key to exist.
        if (!e.is_object() || !e.contains("target") || !e.contains("operation"))
            c.Fail("a call needs \"target\" and \"operation\"");
        // Unknown keys are refused before anything is resolved, so a misspelt "argumnet" is named
        // directly instead of showing up later as a missing argument.
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "operation" && it.key() != "argument" &&
                it.key() != "arguments") {
                LoadContext::Scope sk(c, it.key());
                c.Fail("unknown key '" + it.key() + "' of a call (target, operation, argument, arguments)");
            }
        Ref<Object> target;
        {
            LoadContext::Scope s(c, "target");
            FieldTraits<Ref<Object>>::Read(e["target"], target, c);
            // A null reference is valid for an ordinary field and reads as empty, so a call has to
            // refuse it separately, before the target is dereferenced below.
            if (!target) c.Fail("a call needs a target");
        }
        std::string opName;
        const OperationInfo* op = nullptr;
        {
            LoadContext::Scope s(c, "operation");
            FieldTraits<std::string>::Read(e["operation"], opName, c);
            op = EventList::FindOperation(*target, opName);
            if (!op) c.Fail(MissingOperation(*target, opName));
        }
        Argument arg;
        // For an operation without arguments this kind is all the call stores. For a list it marks
        // the container, and the items pushed below carry kinds of their own.
        arg.kind = op->argument;
        if (op->argument == Argument::Kind::None) {
            // Either spelling is an error here, and the scope is opened for the one found so that
            // the path names it.
            for (const char* key : {"argument", "arguments"})
                if (e.contains(key)) {
                    LoadContext::Scope s(c, key);
                    c.Fail("operation '" + opName + "' takes no argument");
                }
        } else if (op->argument == Argument::Kind::List) {
            const size_t n = op->arguments.size();
            // The singular key gets its own message before the check for a missing "arguments", so
            // the author learns which spelling to use rather than just that something is absent.
            if (e.contains("argument")) {
                LoadContext::Scope s(c, "argument");
                c.Fail("operation '" + opName + "' takes " + std::to_string(n) +
                       " arguments: use \"arguments\": [...]");
            }
            if (!e.contains("arguments"))
                c.Fail("operation '" + opName + "' needs \"arguments\" (" + std::to_string(n) + ")");
            LoadContext::Scope s(c, "arguments");
            const auto& a = e["arguments"];
            // The count must match exactly, as there are no default arguments. The message gives
            // the number of items for a list and the JSON type for anything else.
            if (!a.is_array() || a.size() != n)
                c.Fail("operation '" + opName + "' takes " + std::to_string(n) + " arguments, got " +
                       (a.is_array() ? std::to_string(a.size()) : JsonTypeName(a)));
            for (size_t k = 0; k < n; ++k) {
                LoadContext::Scope sk(c, k);
                // Items pair up with the declared kinds by position. An error in the second
                // argument of the first call has a path ending in "/0/arguments/1".
                arg.list.push_back(ReadArgument(a[k], op->arguments[k], c));
            }
        } else {
            if (e.contains("arguments")) {
                LoadContext::Scope s(c, "arguments");
                c.Fail("operation '" + opName + "' takes one argument: use \"argument\"");
            }
            if (!e.contains("argument")) c.Fail("operation '" + opName + "' needs an \"argument\"");
            LoadContext::Scope s(c, "argument");
            arg = ReadArgument(e["argument"], op->argument, c);
        }
        list.AddCall(target.Get(), opName, arg);
    }
    // Assignment copies the configured calls and leaves the handlers already subscribed on the
    // destination, so reloading data does not disconnect code. Building a local list first also
    // means a failed call leaves the old calls intact.
    out = list;
}

namespace detail {

// Declared here because ReadRecord uses it ahead of its definition and Fields.h does not declare
// it.
std::string DemangledRaw(const char* mangled);

std::string NumberText(double value) {
    char text[32];
    // Whole numbers are printed in full: 2147483648 would come out of "%.9g" as 2.14748365e+09,
    // useless in a range message. The 1e15 bound keeps the text well inside the buffer, and
    // infinity fails it and goes to the other format.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.9g", value);
    }
    return text;
}

void OutOfRange(double value, LoadContext& c) { c.Fail(NumberText(value) + " is out of range"); }

double ReadDouble(const nlohmann::json& j, LoadContext& c) {
    if (!j.is_number()) c.Fail("expected a number, got " + JsonTypeName(j));
    double d = j.get<double>();
    if (!std::isfinite(d)) OutOfRange(d, c);
    return d;
}

float ReadFloat(const nlohmann::json& j, LoadContext& c) {
    double d = ReadDouble(j, c);
    // The comparison is made in double, before narrowing, since the cast could not represent a
    // larger value. 1e39 is finite as a double but beyond the float maximum of about 3.4e38, so it
    // is reported.
    if (std::fabs(d) > std::numeric_limits<float>::max()) OutOfRange(d, c);
    return static_cast<float>(d);
}

// Expects lo <= 0 <= hi, as both callers provide. The unsigned branch relies on it: it converts hi
// to uint64_t and never compares with lo.
int64_t ReadInteger(const nlohmann::json& j, LoadContext& c, int64_t lo, int64_t hi) {
    // Must come before the next test, because is_number_integer is true for unsigned values too.
    // Comparing as uint64_t catches values above the int64_t maximum, which would turn negative if
    // read as signed.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) c.Fail(std::to_string(u) + " is out of range");
        return static_cast<int64_t>(u);
    }
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v < lo || v > hi) c.Fail(std::to_string(v) + " is out of range");
        return v;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // A number written with a fraction or exponent is stored as floating even when whole, so
        // 3.0 is accepted as 3. 3.5 drops through to the message at the end, which quotes it as
        // written.
        if (std::isfinite(d) && d == std::floor(d)) {
            if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) OutOfRange(d, c);
            return static_cast<int64_t>(d);
        }
    }
    c.Fail("expected a whole number, got " + (j.is_number() ? j.dump() : JsonTypeName(j)));
}

int ReadInt(const nlohmann::json& j, LoadContext& c) {
    return static_cast<int>(
        ReadInteger(j, c, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Fills n consecutive floats starting at `out`. The size must match exactly, and `what` is the
// shape shown in the message, for example "[x, y, z]".
void ReadFloats(const nlohmann::json& j, float* out, int n, LoadContext& c, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != n)
        c.Fail(std::string("expected ") + what + ", got " +
               (j.is_array() ? "a list of " + std::to_string(j.size()) : JsonTypeName(j)));
    for (int i = 0; i < n; ++i) {
        // Only a value that fails needs its place in the path.
        const nlohmann::json& item = j[i];
        // The common case is handled without touching the path. Its conditions mirror those of
        // ReadFloat, so an item that gets past this block makes the call below fail, with the
        // index in the path.
        if (item.is_number()) {
            const double d = item.get<double>();
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
                out[i] = static_cast<float>(d);
                continue;
            }
        }
        LoadContext::Scope s(c, static_cast<size_t>(i));
        out[i] = ReadFloat(item, c);
    }
}

// Finds the object a reference names, then lets `pick` turn it into one the field can hold. Null
// is a valid empty reference, and "asset" wins if "ref" is present as well.
Object* ReadReference(const nlohmann::json& j, LoadContext& c, const std::function<Object*(Object*)>& pick,
                      const std::type_info& wanted) {
    if (j.is_null()) return nullptr;
    if (!j.is_object()) c.Fail("expected {\"ref\": id}, {\"asset\": path} or null, got " + JsonTypeName(j));
    Object* found = nullptr;
    const auto end = j.end();
    if (const auto asset = j.find(std::string_view("asset")); asset != end) {
        if (!asset->is_string()) c.Fail("an asset reference needs a path string");
        found = c.LoadAsset(asset->get_ref<const std::string&>());
    } else if (const auto ref = j.find(std::string_view("ref")); ref != end) {
        if (!ref->is_string()) c.Fail("a reference needs an id string");
        const std::string& id = ref->get_ref<const std::string&>();
        // An empty resolver is how a context says that object ids have no meaning in it; calling
        // it would throw std::bad_function_call instead of a LoadError with a path.
        if (!c.resolveObject) c.Fail("references to objects are not allowed here");
        found = c.resolveObject(id);
        if (!found) c.Fail("no object with id '" + id + "' in this file");
        if (const auto component = j.find(std::string_view("component")); component != end) {
            if (!component->is_string()) c.Fail("\"component\" needs a type name");
            const std::string& type = component->get_ref<const std::string&>();
            auto* so = dynamic_cast<SceneObject*>(found);
            if (!so) c.Fail("'" + id + "' is a component; \"component\" applies to objects");
            Object* match = nullptr;
            for (auto& comp : so->Components()) {
                const TypeInfo* ti = TypeRegistry::Instance().FindFor(*comp);
                // Matches through the registry or by the short class name, so a component with no
                // registration can still be named. The first match in component order is taken
                // when an object has several.
                if ((ti && ti->IsA(type)) || ShortTypeName(DemangledName(typeid(*comp))) == type) {
                    match = comp.get();
                    break;
                }
            }
            if (!match) c.Fail("object '" + id + "' has no " + type);
            found = match;
        }
    } else {
        c.Fail("expected {\"ref\": id}, {\"asset\": path} or null");
    }
    // A null from `pick` means the object exists but has the wrong type, so the message names both
    // the type found and the type wanted.
    Object* picked = pick(found);
    if (!picked)
        c.Fail("the referenced " + ShortTypeName(DemangledName(typeid(*found))) + " '" + found->Name() +
               "' is not a " + ShortTypeName(DemangledName(wanted)));
    return picked;
}

// Accepts a registered name or its number. Without registration there are no names to compare
// with, so text is refused and any int is let through.
int ReadEnum(const nlohmann::json& j, std::type_index type, LoadContext& c) {
    const EnumInfo* info = TypeRegistry::Instance().FindEnum(type);
    if (j.is_string()) {
        if (!info) c.Fail("this enumeration takes numbers only");
        std::string s = j.get<std::string>();
        for (auto& [n, v] : info->values)
            if (n == s) return v;
        std::string names;
        for (auto& [n, v] : info->values) names += (names.empty() ? "" : ", ") + n;
        c.Fail("'" + s + "' is not a value of " + info->name + " (" + names + ")");
    }
    int v = ReadInt(j, c);
    // A number must name a value too: code switches over the values and has no answer for others.
    if (info) {
        for (auto& [n, value] : info->values)
            if (value == v) return v;
        std::string names;
        for (auto& [n, value] : info->values)
            names += (names.empty() ? "" : ", ") + n + " = " + std::to_string(value);
        c.Fail(std::to_string(v) + " is not a value of " + info->name + " (" + names + ")");
    }
    return v;
}

// Fields absent from the JSON keep the value they already have, which makes the object's own
// initial values the defaults. nlohmann::json stores keys sorted, so fields are read in that order
// and not in registration order; a field's reader must not count on another having run.
void ReadRecord(const nlohmann::json& j, void* self, std::type_index type, LoadContext& c) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info) c.Fail("no reader for values of type " + DemangledRaw(type.name()));
    if (!j.is_object()) c.Fail("expected an object for " + info->name + ", got " + JsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope s(c, it.key());
        const FieldInfo* f = info->FindField(it.key());
        if (!f) c.Fail("unknown field '" + it.key() + "' of " + info->name);
        f->read(self, it.value(), c);
    }
}

// An unregistered type is skipped silently here, while ReadRecord refuses it.
void RemapRecord(void* self, std::type_index type, CloneContext& c) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info) return;
    // Source and destination are the same object: the values are already in place, and the copy
    // callback is run for what it does with the CloneContext.
    info->ForEachField([&](const FieldInfo& f) { f.copy(self, self, c); });
}

// __cxa_demangle returns a malloc'd buffer that the caller frees, hence the copy into a string
// first. On failure it returns null, the mangled name is used instead, and free(nullptr) does
// nothing.
std::string DemangledRaw(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : mangled;
    std::free(d);
    return s;
}

std::string DemangledName(const std::type_info& t) { return DemangledRaw(t.name()); }

// Both bounds are allowed values. With limits 0 to 10 and unit "m", a value of 12 gives "12 is out
// of range (0 to 10 m)".
void CheckLimits(double value, const FieldLimits& limits, LoadContext& c) {
    if (value < limits.min || value > limits.max)
        c.Fail(NumberText(value) + " is out of range (" + NumberText(limits.min) + " to " +
               NumberText(limits.max) + (limits.unit.empty() ? "" : " " + limits.unit) + ")");
}

// Mirrors ReadEnum: a registered enumeration accepts its names or its numbers, an unregistered one
// any integer. The default is given by name, and is left out when no registered value equals it.
void EnumSchema(std::type_index type, const int* value, nlohmann::json& out) {
    const EnumInfo* info = TypeRegistry::Instance().FindEnum(type);
    if (!info) {
        out = {{"type", "integer"}};
        if (value) out["default"] = *value;
        return;
    }
    nlohmann::json names = nlohmann::json::array(), numbers = nlohmann::json::array();
    for (auto& [n, v] : info->values) {
        names.push_back(n);
        numbers.push_back(v);
    }
    out = {{"anyOf", {{{"enum", names}}, {{"enum", numbers}}}}};
    if (value)
        for (auto& [n, v] : info->values)
            if (v == *value) out["default"] = n;
}

void RecordSchema(std::type_index type, nlohmann::json& out) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info) {
        // An empty schema accepts anything, so tools do not flag data whose type they cannot
        // describe.
        out = nlohmann::json::object();
        return;
    }
    // Points at a definition instead of repeating the fields. Whoever assembles the full schema
    // must supply "record:" plus the type name under $defs.
    out = {{"$ref", "#/$defs/record:" + info->name}};
}

void BoolSchema(const bool* value, nlohmann::json& out) {
    out = {{"type", "boolean"}};
    if (value) out["default"] = *value;
}

void IntegerSchema(int64_t min, double max, const int64_t* value, nlohmann::json& out) {
    out = {{"type", "integer"}, {"minimum", min}, {"maximum", max}};
    if (value) out["default"] = *value;
}

void UnsignedSchema(double max, const uint64_t* value, nlohmann::json& out) {
    out = {{"type", "integer"}, {"minimum", int64_t{0}}, {"maximum", max}};
    if (value) out["default"] = *value;
}

void NumberSchema(const double* value, nlohmann::json& out) {
    out = {{"type", "number"}};
    if (value) out["default"] = *value;
}

void StringSchema(const std::string* value, nlohmann::json& out) {
    out = {{"type", "string"}};
    if (value) out["default"] = *value;
}

// Equal minItems and maxItems fix the length, matching the exact size check in ReadFloats.
// `values`, when given, must point at n floats.
void NumberListSchema(size_t n, const float* values, nlohmann::json& out) {
    out = {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}};
    if (values) {
        nlohmann::json d = nlohmann::json::array();
        for (size_t i = 0; i < n; ++i) d.push_back(values[i]);
        out["default"] = std::move(d);
    }
}

void RotationSchema(nlohmann::json& out) {
    NumberListSchema(3, nullptr, out);
    out["description"] = "Euler angles in degrees";
}

void ColorSchema(const Color* value, nlohmann::json& out) {
    out = {{"$ref", "#/$defs/color"}};
    if (value) out["default"] = {value->r, value->g, value->b, value->a};
}

void DefinitionSchema(const char* definition, nlohmann::json& out) { out = {{"$ref", definition}}; }

nlohmann::json& ListSchema(size_t n, nlohmann::json& out) {
    out = {{"type", "array"}};
    if (n > 0) {
        out["minItems"] = n;
        out["maxItems"] = n;
    }
    // operator[] creates the "items" entry as null and returns a reference into `out`, so the
    // caller has to fill it before `out` is reassigned.
    return out["items"];
}

// This and the next two functions exist so that the list templates in the header can work with a
// JSON type that is merely declared there.
size_t ListSize(const nlohmann::json& j, LoadContext& c) {
    if (!j.is_array()) c.Fail("expected a list, got " + JsonTypeName(j));
    return j.size();
}

// The index must be below ListSize, as the const operator[] of the library does not check it.
const nlohmann::json& ListItem(const nlohmann::json& j, size_t i) { return j[i]; }

void CheckListSize(const nlohmann::json& j, size_t n, LoadContext& c) {
    if (!j.is_array() || j.size() != n) c.Fail("expected a list of " + std::to_string(n) + " values");
}

std::string EnumOrRecordName(const std::type_info& t) { return ShortTypeName(DemangledName(t)); }

}  // namespace detail
}  // namespace Engine

namespace Engine::detail {

namespace {
nlohmann::json Float(double value) {
    // Infinity is written as the text that ReadTangent understands.
    if (!std::isfinite(value)) return value > 0 ? "inf" : value < 0 ? "-inf" : nullptr;
    // The shortest text that reads back as the same float, so "0.3" stays "0.3" and not its double.
    const float f = static_cast<float>(value);
    // True when the value came from a float. Nine significant digits are enough to recover any
    // float, so the loop ends with a match: 0.3f widens to about 0.3000000119, but "0.3" already
    // reads back as the same float.
    if (static_cast<double>(f) == value) {
        char text[32];
        for (int digits = 1; digits <= 9; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, f);
            if (std::strtof(text, nullptr) == f) break;
        }
        const double shortest = std::strtod(text, nullptr);
        // Whole values go out as integers, so 2.0 is written as 2. The bound keeps the cast well
        // within int64_t.
        if (shortest == std::floor(shortest) && std::fabs(shortest) < 1e15)
            return static_cast<int64_t>(shortest);
        return shortest;
    }
    // A double that no float equals exactly is kept at its full precision.
    return value;
}

nlohmann::json Reference(const Object* target, const WriteContext& w) {
    if (!target) return nullptr;
    if (auto* asset = dynamic_cast<const Asset*>(target)) {
        std::string path = asset->AssetPath();
        // Assets are named without the ".json" ending, so "a/b.json" becomes "a/b". Other endings
        // stay, and the size test leaves a path that is nothing but ".json" alone.
        if (path.size() > 5 && path.ends_with(".json")) path.resize(path.size() - 5);
        return {{"asset", path}};
    }
    // How to name a scene object is up to the context. Without a callback the reference is written
    // as null.
    return w.objectRef ? w.objectRef(*target) : nlohmann::json();
}

nlohmann::json ArgumentJson(const Argument& a, const WriteContext& w) {
    switch (a.kind) {
        case Argument::Kind::None:
            return nullptr;
        case Argument::Kind::Bool:
            return a.b;
        case Argument::Kind::Int:
            return a.i;
        case Argument::Kind::Float:
            return Float(a.f);
        case Argument::Kind::String:
            return a.s;
        case Argument::Kind::Object:
            return Reference(a.object.Get(), w);
        case Argument::Kind::List: {
            nlohmann::json list = nlohmann::json::array();
            // Items are written by the same function, in order, so they line up with the declared
            // argument kinds when read back.
            for (const Argument& x : a.list) list.push_back(ArgumentJson(x, w));
            return list;
        }
    }
    return nullptr;
}
}  // namespace

void BoolJson(bool value, nlohmann::json& out) { out = value; }
void IntegerJson(int64_t value, nlohmann::json& out) { out = value; }
void UnsignedJson(uint64_t value, nlohmann::json& out) { out = value; }
void StringJson(const std::string& value, nlohmann::json& out) { out = value; }
void FloatJson(double value, nlohmann::json& out) { out = Float(value); }

void FloatsJson(const float* values, size_t n, nlohmann::json& out) {
    out = nlohmann::json::array();
    for (size_t i = 0; i < n; ++i) out.push_back(Float(values[i]));
}

// Starts with the number and replaces it with the first registered name of that value, so a value
// without a name is still written.
void EnumJson(std::type_index type, int value, nlohmann::json& out) {
    out = value;
    if (const EnumInfo* info = TypeRegistry::Instance().FindEnum(type))
        for (const auto& [name, v] : info->values)
            if (v == value) {
                out = name;
                return;
            }
}

// Tries the compact hex form and falls back to four floats as soon as one component does not fit
// it. 0.2 scales to 51 and becomes "33"; 0.5 scales to 127.5, half a step from the nearest byte,
// so the whole colour is written as a list.
void ColorJson(const Color& c, nlohmann::json& out) {
    const float parts[4] = {c.r, c.g, c.b, c.a};
    unsigned bytes[4];
    for (int i = 0; i < 4; ++i) {
        const float scaled = parts[i] * 255.0f;
        bytes[i] = static_cast<unsigned>(std::lround(scaled));
        // Only colours that came from bytes are written as "#rrggbb"; others keep their precision.
        if (parts[i] < 0 || parts[i] > 1 || std::fabs(scaled - static_cast<float>(bytes[i])) > 1e-3f) {
            FloatsJson(parts, 4, out);
            return;
        }
    }
    char text[16];
    // Full alpha is dropped, since the reader supplies it for six digits.
    if (bytes[3] == 255)
        std::snprintf(text, sizeof text, "#%02x%02x%02x", bytes[0], bytes[1], bytes[2]);
    else
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", bytes[0], bytes[1], bytes[2], bytes[3]);
    out = text;
}

void ReferenceJson(const Object* target, const WriteContext& w, nlohmann::json& out) {
    out = Reference(target, w);
}

void RecordJson(const void* self, std::type_index type, const WriteContext& w, nlohmann::json& out) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info) {
        out = nullptr;
        return;
    }
    out = nlohmann::json::object();
    info->ForEachField([&](const FieldInfo& f) {
        // A field with no writer is left out altogether, because out[f.name] would otherwise
        // create a null entry.
        if (f.write) f.write(self, w, out[f.name]);
    });
}

// Writes the configured calls alone; handlers added in code have no form in data.
void EventListJson(const EventList& e, const WriteContext& w, nlohmann::json& out) {
    out = nlohmann::json::array();
    for (const EventList::Call& call : e.Calls()) {
        nlohmann::json c = {{"target", Reference(call.target.Get(), w)}, {"operation", call.operation}};
        // The key follows the argument kind because the reader insists on it: "arguments" for a
        // list, "argument" for a single value, and neither for an operation that takes none.
        if (call.argument.kind == Argument::Kind::List)
            c["arguments"] = ArgumentJson(call.argument, w);
        else if (call.argument.kind != Argument::Kind::None)
            c["argument"] = ArgumentJson(call.argument, w);
        out.push_back(std::move(c));
    }
}

void CurveJson(const AnimationCurve& curve, nlohmann::json& out) {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : curve.Keys())
        keys.push_back({Float(k.time), Float(k.value), Float(k.inTangent), Float(k.outTangent)});
    out = {{"keys", keys}};
}

void EmptyListJson(nlohmann::json& out) { out = nlohmann::json::array(); }

// The returned reference is good until the next append, which may move the list's items. Fill it
// first.
nlohmann::json& AppendJson(nlohmann::json& list) {
    list.push_back(nullptr);
    return list.back();
}

}  // namespace Engine::detail
