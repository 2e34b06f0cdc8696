// strova schema [--out DIR]: JSON Schemas of the project, scene, template,
// asset and input-script files, made from the type registry, so that an
// editor with JSON Schema support completes and checks files as they are typed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/strova/AllTypes.h"
#include "apps/strova/Cli.h"
#include "apps/strova/Commands.h"
#include "apps/strova/TypeDefaults.h"
#include "engine/reflect/TypeRegistry.h"

namespace StrovaCli {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const char* const kSchemaHelp =
    "Writes JSON Schemas (draft-07) of the file formats, made from the registered types: every\n"
    "component and data asset type with its fields (kind, enum names, default, required marker,\n"
    "range, description) and operations. Without --out it prints the combined schema, which\n"
    "picks the file's schema by its \"kind\". Exit status: 0 done, 1 cannot write, 2 bad usage.";

// The reference points into the same document, so each written file needs its own copy of the
// definitions. Names such as Engine::Transform can be used as they are because they contain
// neither of the characters a JSON pointer escapes, '/' and '~'.
std::string Def(const std::string& typeName) { return "#/definitions/" + typeName; }

// names must hold at least n letters, one per component. For 2 and "xy" both [1, 2] and {"x": 1}
// are valid: the array needs its full length, but the object form has no required keys.
json NumberVector(int n, const char* names) {
    json keys = json::object();
    for (int i = 0; i < n; ++i) keys[std::string(1, names[i])] = {{"type", "number"}};
    // In these nested braces a list whose items are all pairs starting with a string becomes a
    // JSON object, and other lists become arrays. An extra or missing pair of braces therefore
    // changes the schema without an error from the compiler.
    return {{"anyOf",
             {{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}},
              {{"type", "object"}, {"properties", keys}, {"additionalProperties", false}}}}};
}

// The schema of one value of type v.
json ValueSchema(const Engine::TypeRegistry& r, const Engine::ValueType& v) {
    using K = Engine::ValueKind;
    switch (v.kind()) {
        case K::Bool: return {{"type", "boolean"}};
        case K::Int: return {{"type", "integer"}};
        case K::Float: return {{"type", "number"}};
        case K::String: return {{"type", "string"}};
        case K::Enum: {
            // A registered enum points to its definition, which lists the names. For an
            // unregistered one no names are known, so any string or integer passes.
            const Engine::TypeInfo* e = r.Find(v.cppType());
            if (!e) return {{"type", {"string", "integer"}}};
            return {{"$ref", Def(e->name())}};
        }
        case K::Vector2: return NumberVector(2, "xy");
        case K::Vector3: return NumberVector(3, "xyz");
        case K::Vector4: return NumberVector(4, "xyzw");
        case K::Vector2Int: return NumberVector(2, "xy");
        case K::Vector3Int: return NumberVector(3, "xyz");
        case K::Quaternion:
            // The length tells the two forms apart for the reader of the file, and the schema
            // accepts either 3 or 4 numbers.
            return {{"description", "Euler degrees [x, y, z] or the components [x, y, z, w]"},
                    {"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 4}};
        case K::Color:
            // A colour is 3 or 4 numbers, or # with exactly 6 or 8 hex digits, so the short form
            // "#fff" is refused.
            return {{"anyOf",
                     {{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 4}},
                      {{"type", "string"}, {"pattern", "^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"}}}}};
        case K::LayerMask:
            return {{"anyOf", {{{"type", "integer"}}, {{"type", "array"}, {"items", {{"type", {"string", "integer"}}}}}}}};
        case K::Curve: return {{"type", {"array", "object"}}};
        case K::Record: {
            // As with enums, an unregistered record falls back to a loose rule that accepts any
            // object.
            const Engine::TypeInfo* t = r.Find(v.cppType());
            return t ? json{{"$ref", Def(t->name())}} : json{{"type", "object"}};
        }
        // Calls itself for the element type, so a list of lists gives nested item schemas.
        case K::List: return {{"type", "array"}, {"items", ValueSchema(r, *v.element())}};
        case K::Array: {
            json s{{"type", "array"}, {"items", ValueSchema(r, *v.element())}};
            std::smatch m;
            const std::string d = v.Describe(r);
            // The fixed length is read from the description text: "array of 4 ..." sets both
            // limits to 4. If the wording of Describe changes, the match fails quietly and the
            // length is no longer checked.
            if (std::regex_search(d, m, std::regex("^array of ([0-9]+) "))) s["minItems"] = s["maxItems"] = std::stoi(m[1]);
            return s;
        }
        case K::Reference: return {{"anyOf", {{{"type", "null"}}, {{"$ref", "#/definitions/reference"}}}}};
        case K::Event: return {{"type", {"array", "null"}}, {"items", {{"$ref", "#/definitions/binding"}}}};
    }
    // An empty schema accepts any value, so a kind that the switch does not handle is left
    // unchecked rather than refused.
    return json::object();
}

// The result refuses unknown keys, so each spelling that a file may use has to be added to props,
// aliases included.
json FieldsSchema(const Engine::TypeRegistry& r, const Engine::TypeInfo& t) {
    const auto defaults = FieldDefaults(r, t);
    json props = json::object();
    for (const Engine::FieldInfo* f : t.Fields()) {
        json s = ValueSchema(r, *f->type);
        std::string about = f->type->Describe(r);
        if (!f->description.empty()) about += ": " + f->description;
        // The marker goes into the description only. No "required" list is produced, so a file
        // that leaves the field out still validates while the editor's hint mentions it.
        if (f->required) about += " (required)";
        s["description"] = about;
        // A null default is left out, as is the default of a field that FieldDefaults does not
        // list.
        if (auto d = defaults.find(f->name); d != defaults.end() && !d->second.is_null()) s["default"] = d->second;
        if (f->range) {
            s["minimum"] = f->range->min;
            s["maximum"] = f->range->max;
        }
        props[f->name] = s;
        // An alias points at the main field's entry instead of copying it, so both names follow
        // one rule. The path runs through the type's definition, which is why Schema must store
        // this result under the type's own name.
        for (const auto& alias : f->aliases) props[alias] = json{{"$ref", Def(t.name()) + "/properties/" + f->name}};
    }
    return {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
}

// The component or asset entries: "type" picks which fields apply.
json Typed(const Engine::TypeRegistry& r, Engine::TypeCategory category, json base) {
    json names = json::array(), cases = json::array();
    for (const Engine::TypeInfo* t : r.All()) {
        // An object's Transform is set with "transform", never listed.
        if (t->category() != category || !t->CanCreate() || t->name() == "Engine::Transform") continue;
        // Each alias gets its own entry and its own case. A type with two aliases adds three
        // names, and all three cases lead to the same definition.
        std::vector<std::string> all{t->name()};
        all.insert(all.end(), t->aliases().begin(), t->aliases().end());
        json ops = json::array();
        for (const Engine::OperationInfo* op : t->Operations()) ops.push_back(op->Signature(r));
        for (const auto& n : all) {
            names.push_back(n);
            // Reads as: when "type" is n, "fields" must match that type's definition. An entry
            // without "type" satisfies every such condition, so it is the "required" list in base
            // that reports the missing key.
            cases.push_back({{"if", {{"properties", {{"type", {{"const", n}}}}}}},
                             {"then", {{"properties", {{"fields", {{"$ref", Def(t->name())}}}}}}}});
        }
    }
    // The callers' base forbids unknown properties, so "type" has to be added to its list or every
    // entry would be refused.
    base["properties"]["type"] = {{"enum", names}};
    base["allOf"] = cases;
    return base;
}

// Type definitions and the fixed file format parts share one map. The fixed names, such as
// "object" and "scene", are assigned last and would replace a registered type of the same name.
json Schema(const Engine::TypeRegistry& r) {
    json defs = json::object();
    for (const Engine::TypeInfo* t : r.All()) {
        if (t->category() == Engine::TypeCategory::Enum) {
            json names = json::array();
            for (const auto& v : t->enumValues()) names.push_back(v.name);
            // Enum values may be written by name or as an integer. Flag enums also accept an array
            // of names, for several values at once.
            json one = {{"anyOf", {{{"enum", names}}, {{"type", "integer"}}}}};
            if (t->flags()) one["anyOf"].push_back({{"type", "array"}, {"items", {{"enum", names}}}});
            defs[t->name()] = one;
            continue;
        }
        // Every type that is not an enum gets a definition, creatable or not, so the references
        // made by ValueSchema for records have a target.
        json s = FieldsSchema(r, *t);
        std::string about = t->description();
        json ops = json::array();
        if (t->IsObjectType())
            for (const Engine::OperationInfo* op : t->Operations()) ops.push_back(op->Signature(r));
        if (!ops.empty()) {
            std::string list;
            for (const auto& o : ops) list += (list.empty() ? "" : ", ") + o.get<std::string>();
            about += (about.empty() ? "" : "; ") + std::string("operations: ") + list;
        }
        if (!about.empty()) s["description"] = about;
        // Validators ignore keywords they do not know, so this list is for tools that read it. The
        // description above carries the same signatures for people.
        if (!ops.empty()) s["x-operations"] = ops;
        defs[t->name()] = s;
    }
    // The two property limits together demand exactly one key: {"asset": "a"} is valid, while {}
    // and an object with both "object" and "component" are not.
    defs["reference"] = {
        {"type", "object"},
        {"properties",
         {{"object", {{"type", "string"}}}, {"component", {{"type", "string"}}}, {"asset", {{"type", "string"}}},
          {"template", {{"type", "string"}}}}},
        {"minProperties", 1}, {"maxProperties", 1}, {"additionalProperties", false}};
    // Only "call" is required. The schema of "arg" is empty, so a value of whatever type passes
    // here.
    defs["binding"] = {
        {"type", "object"},
        {"required", {"call"}},
        {"properties",
         {{"target", {{"type", "string"}}}, {"component", {{"type", "string"}}}, {"asset", {{"type", "string"}}},
          {"call", {{"type", "string"}, {"description", "an operation of the target (strova types lists them)"}}},
          {"arg", json::object()}, {"dynamic", {{"type", "boolean"}}}}},
        {"additionalProperties", false}};
    // "fields" is just an object at this point. The cases added by Typed narrow it to the fields
    // of the chosen type.
    defs["component"] = Typed(r, Engine::TypeCategory::Component,
                              {{"type", "object"},
                               {"required", {"type"}},
                               {"properties", {{"enabled", {{"type", "boolean"}}}, {"fields", {{"type", "object"}}}}},
                               {"additionalProperties", false}});
    // The definition refers to itself through "children", so nesting has no depth limit. The id
    // pattern refuses an empty id as well as one containing '/'.
    defs["object"] = {
        {"type", "object"},
        {"properties",
         {{"id", {{"type", "string"}, {"pattern", "^[^/]+$"}}},
          {"name", {{"type", "string"}}},
          {"tag", {{"type", "string"}}},
          {"layer", {{"type", {"string", "integer"}}}},
          {"active", {{"type", "boolean"}}},
          {"transform", {{"$ref", Def("Engine::Transform")}}},
          {"components", {{"type", "array"}, {"items", {{"$ref", "#/definitions/component"}}}}},
          {"children", {{"type", "array"}, {"items", {{"$ref", "#/definitions/object"}}}}},
          {"template", {{"type", "string"}}},
          {"overrides", {{"type", "object"}, {"additionalProperties", {{"type", "object"}}}}}}},
        {"additionalProperties", false}};
    // Fixes "kind" to one word, so a file checked against the definition of another kind fails on
    // this key.
    const auto kind = [](const char* k) { return json{{"const", k}}; };
    defs["scene"] = {{"type", "object"},
                     {"required", {"kind", "objects"}},
                     {"properties", {{"kind", kind("scene")}, {"objects", {{"type", "array"}, {"items", {{"$ref", "#/definitions/object"}}}}}}},
                     {"additionalProperties", false}};
    defs["template"] = {{"type", "object"},
                        {"required", {"kind", "root"}},
                        {"properties", {{"kind", kind("template")}, {"root", {{"$ref", "#/definitions/object"}}}}},
                        {"additionalProperties", false}};
    defs["asset"] = Typed(r, Engine::TypeCategory::DataAsset,
                          {{"type", "object"},
                           {"required", {"kind", "type"}},
                           {"properties", {{"kind", kind("asset")}, {"name", {{"type", "string"}}}, {"fields", {{"type", "object"}}}}},
                           {"additionalProperties", false}});
    const json strings = {{"type", "array"}, {"items", {{"type", "string"}}}};
    json project = {{"type", "object"}, {"required", {"kind"}}, {"additionalProperties", false}};
    // A reference into project: everything set through pp lands there, and project must not be
    // copied into defs until the last key is set.
    json& pp = project["properties"];
    pp["kind"] = kind("project");
    for (const char* k : {"applicationId", "productName", "version", "resourcesFolder"}) pp[k] = {{"type", "string"}};
    pp["assetFolders"] = strings;
    pp["tags"] = strings;
    json sceneEntry = {{"type", "object"}, {"required", {"path"}}, {"additionalProperties", false}};
    sceneEntry["properties"]["name"] = {{"type", "string"}};
    sceneEntry["properties"]["path"] = {{"type", "string"}};
    // A scene entry is either a plain string or an object in which "path" is required and "name"
    // is optional.
    pp["scenes"] = {{"type", "array"}, {"items", {{"anyOf", json::array({json{{"type", "string"}}, sceneEntry})}}}};
    // Layer keys are the numbers 0 to 31 written without leading zeros, so "7" and "31" pass while
    // "07" and "32" do not.
    pp["layers"] = {{"type", "object"},
                    {"propertyNames", {{"pattern", "^([0-9]|[12][0-9]|3[01])$"}}},
                    {"additionalProperties", {{"type", "string"}}}};
    pp["layerCollision"] = {{"type", "object"}};
    const json positive = {{"type", "integer"}, {"minimum", 1}};
    // Unlike the project itself, this object does not forbid other keys. Only width and height are
    // checked, and each must be an integer of at least 1.
    pp["screen"] = {{"type", "object"}};
    pp["screen"]["properties"]["width"] = positive;
    pp["screen"]["properties"]["height"] = positive;
    pp["targetFrameRate"] = positive;
    // The bound is exclusive, so 0 itself is refused and any fraction above it passes.
    pp["physicsStepLength"] = {{"type", "number"}, {"exclusiveMinimum", 0}};
    json play = {{"type", "object"}, {"additionalProperties", false}};
    play["properties"]["autoplay"] = {{"type", "string"}};
    play["properties"]["outcome"] = strings;
    play["properties"]["success"] = strings;
    play["properties"]["maxSeconds"] = {{"type", "number"}, {"exclusiveMinimum", 0}};
    pp["play"] = play;
    defs["project"] = project;
    // Steps are checked only to be objects, so a mistake inside a step is not caught by the
    // schema.
    defs["autoplay"] = {
        {"type", "object"},
        {"required", {"kind", "steps"}},
        {"properties",
         {{"kind", kind("autoplay")},
          {"startLevels", {{"type", "boolean"}}},
          {"steps", {{"type", "array"}, {"items", {{"type", "object"}}}}},
          {"on", {{"type", "array"}, {"items", {{"type", "object"}}}}},
          {"end", {{"type", "object"}}}}},
        {"additionalProperties", false}};
    // The root does not forbid extra properties because it knows only "kind". Forbidding them here
    // would refuse all the other keys of a file, so that check is left to the definition chosen by
    // kind.
    json all = {{"$schema", "http://json-schema.org/draft-07/schema#"},
                {"title", "Strova files"},
                {"type", "object"},
                {"required", {"kind"}},
                {"properties", {{"kind", {{"enum", {"project", "scene", "template", "asset", "autoplay"}}}}}},
                {"definitions", defs}};
    json cases = json::array();
    for (const char* k : {"project", "scene", "template", "asset", "autoplay"})
        cases.push_back({{"if", {{"properties", {{"kind", {{"const", k}}}}}}}, {"then", {{"$ref", std::string("#/definitions/") + k}}}});
    all["allOf"] = cases;
    return all;
}

}  // namespace

// Prints the combined schema, or writes it along with one file per kind when a folder is given.
int RunSchema(const Args& args) {
    std::string out;
    CLI::App app(kSchemaHelp, "strova schema");
    app.add_option("--out", out, "write strova.schema.json and one schema a file kind (scene.schema.json ...) there");
    if (auto code = ParseArgs(app, args)) return *code;
    Engine::TypeRegistry& r = Engine::TypeRegistry::Global();
    // Must come before Schema, which reads only what the registry holds at that moment.
    StrovaCli::RegisterAllTypes(r);
    const json all = Schema(r);
    if (out.empty()) {
        std::printf("%s\n", all.dump(1).c_str());
        return 0;
    }
    std::error_code ec;
    // The error code keeps this from throwing and is not examined. If the folder could not be
    // made, the writes below fail and each one reports its file.
    fs::create_directories(out, ec);
    const auto write = [&](const std::string& name, const json& doc) {
        std::ofstream f(fs::path(out) / name);
        f << doc.dump(1) << "\n";
        // The stream is tested after writing, so one check covers both a file that did not open
        // and a write that failed by then.
        if (!f) std::fprintf(stderr, "strova schema: cannot write %s\n", (fs::path(out) / name).c_str());
        return static_cast<bool>(f);
    };
    bool ok = write("strova.schema.json", all);
    // One schema per kind, whole in itself, for editors that map a schema to a file pattern.
    for (const char* k : {"project", "scene", "template", "asset", "autoplay"}) {
        // The copy keeps all definitions, because the one it points to refers to others. The root
        // rules that choose by kind are removed, and a single reference takes their place.
        json one = all;
        one.erase("allOf");
        one.erase("properties");
        one.erase("required");
        one.erase("type");
        one["title"] = std::string("Strova ") + k + " file";
        one["$ref"] = std::string("#/definitions/") + k;
        // write stands first so that it runs even after an earlier failure. The other files are
        // still written, and ok remembers that one failed.
        ok = write(std::string(k) + ".schema.json", one) && ok;
    }
    if (ok) std::printf("wrote %s/strova.schema.json and 5 schemas a file kind\n", out.c_str());
    return ok ? 0 : 1;
}

}  // namespace StrovaCli
