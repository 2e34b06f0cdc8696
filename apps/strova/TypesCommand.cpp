// strova types [NAME|PATTERN] [--json]: registered types with their fields
// (defaults, markers, descriptions) and operations, the reference an author
// writes scenes against.
#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/strova/Cli.h"
#include "apps/strova/Commands.h"
#include "apps/strova/TypeDefaults.h"
#include "engine/reflect/Suggest.h"
#include "engine/reflect/TypeRegistry.h"

#include "apps/strova/AllTypes.h"

namespace StrovaCli {

namespace {

const char* const kTypesHelp =
    "Lists every registered type: components, data assets, records, enums and objects, with\n"
    "their fields (name and kind; \"required\" when the author must fill it in, \"range\", \"tag\" and\n"
    "\"checked\" for the values files are checked against; \"requires\": components it needs) and the operations\n"
    "that bindings may call, each field with its default value and a line about it; events\n"
    "list the ways a binding may call an operation. NAME shows one type (by name or alias);\n"
    "a PATTERN with * or ? matches names, other text any name that contains it (any case).\n"
    "Exit status: 0 done, 1 no type matches, 2 bad usage.";


// Builds the one JSON form that both outputs share. PrintText decides by whether a key is present,
// so an optional key is left out when it does not apply instead of being set to null or false.
nlohmann::json Describe(const Engine::TypeRegistry& r, const Engine::TypeInfo& t) {
    nlohmann::json j;
    j["name"] = t.name();
    j["category"] = Engine::ToString(t.category());
    if (!t.aliases().empty()) j["aliases"] = t.aliases();
    if (const Engine::TypeInfo* b = t.base()) j["base"] = b->name();
    if (t.category() == Engine::TypeCategory::Enum) {
        // push_back turns the missing value into an array, so an enum without values has no
        // "values" key at all.
        for (const auto& v : t.enumValues()) j["values"].push_back({{"name", v.name}, {"value", v.value}});
        if (t.flags()) j["flags"] = true;
        // Enums stop here: they get no description, fields or operations.
        return j;
    }
    if (!t.description().empty()) j["description"] = t.description();
    const std::map<std::string, nlohmann::json> defaults = FieldDefaults(r, t);
    // Set to an array before the loop so that a type without fields still shows []; "requires"
    // below has no such start and is absent when empty.
    j["fields"] = nlohmann::json::array();
    for (const Engine::FieldInfo* f : t.Fields()) {
        nlohmann::json fj{{"name", f->name}, {"type", f->type->Describe(r)}, {"kind", Engine::ToString(f->type->kind())}};
        // FieldDefaults gives an empty map for a type it could not make, and its fields are then
        // listed without a default.
        if (auto d = defaults.find(f->name); d != defaults.end()) fj["default"] = d->second;
        // Non-null for a field that holds an event. The "binds" key also tells PrintText to leave
        // out the default.
        if (const Engine::ArgSignature* value = f->type->eventValue())
            fj["binds"] = Engine::Reading::BindingForms(r, *value);
        if (!f->description.empty()) fj["description"] = f->description;
        if (!f->aliases.empty()) fj["aliases"] = f->aliases;
        if (f->required) fj["required"] = true;
        // Two plain values in braces become a JSON array, which PrintText reads as [0] for the
        // lower end and [1] for the upper.
        if (f->range) fj["range"] = {f->range->min, f->range->max};
        if (f->tag) fj["tag"] = true;
        if (f->check) fj["checked"] = true;
        // Fields() can return a field that another type declares; "from" names that type so the
        // reader knows where to look.
        if (f->owner != &t) fj["from"] = f->owner->name();
        j["fields"].push_back(std::move(fj));
    }
    for (const Engine::TypeInfo* needed : t.Requirements()) j["requires"].push_back(needed->name());
    if (t.IsObjectType()) {
        j["operations"] = nlohmann::json::array();
        for (const Engine::OperationInfo* op : t.Operations()) j["operations"].push_back(op->Signature(r));
        // Written for these two categories even when false, so a reader of the JSON can tell an
        // abstract component from a type to which the question does not apply.
        if (t.category() == Engine::TypeCategory::Component || t.category() == Engine::TypeCategory::DataAsset)
            j["creatable"] = t.CanCreate();
    }
    return j;
}

// Works from the output of Describe alone, without the registry. Name and category are read
// unchecked because Describe sets them for each type; the rest is tested with contains first.
void PrintText(const nlohmann::json& t) {
    std::string head = t["category"].get<std::string>() + " " + t["name"].get<std::string>();
    if (t.contains("base")) head += " : " + t["base"].get<std::string>();
    if (t.contains("aliases")) {
        head += " (also";
        for (const auto& a : t["aliases"]) head += " " + a.get<std::string>();
        head += ")";
    }
    std::printf("%s\n", head.c_str());
    if (t.contains("description")) std::printf("  -- %s\n", t["description"].get<std::string>().c_str());
    if (t.contains("requires"))
        for (const auto& r : t["requires"]) std::printf("  requires %s on its object\n", r.get<std::string>().c_str());
    if (t.contains("values"))
        for (const auto& v : t["values"])
            std::printf("  %s = %lld\n", v["name"].get<std::string>().c_str(), v["value"].get<long long>());
    if (t.contains("fields"))
        for (const auto& f : t["fields"]) {
            std::string line = "  " + f["name"].get<std::string>() + ": " + f["type"].get<std::string>();
            // Events start empty and references unset; saying so on every line is noise.
            if (f.contains("default") && !f.contains("binds") && !f["default"].is_null())
                line += " = " + f["default"].dump();
            // The markers are tested by presence, not value, which works because Describe writes
            // them only when true.
            if (f.contains("required")) line += "  (required)";
            if (f.contains("range"))
                line += "  (from " + f["range"][0].dump() + " to " + f["range"][1].dump() + ")";
            if (f.contains("tag")) line += "  (a tag)";
            if (f.contains("checked")) line += "  (checked when loaded)";
            if (f.contains("from")) line += "  (from " + f["from"].get<std::string>() + ")";
            if (f.contains("binds")) {
                // Joins the forms as a phrase: a, b and c give "binds with a, b or c", while two
                // give "binds with a or b".
                line += "  binds with";
                for (size_t i = 0; i < f["binds"].size(); ++i)
                    line += (i == 0 ? " " : i + 1 == f["binds"].size() ? " or " : ", ") + f["binds"][i].get<std::string>();
            }
            if (f.contains("description")) line += "  -- " + f["description"].get<std::string>();
            std::printf("%s\n", line.c_str());
        }
    if (t.contains("operations"))
        for (const auto& op : t["operations"]) std::printf("  %s\n", op.get<std::string>().c_str());
}

std::string Lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for a negative value, which a
    // plain char may hold for bytes outside ASCII.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The types NAME or PATTERN picks, in registration order.
std::vector<const Engine::TypeInfo*> Pick(const Engine::TypeRegistry& r, const std::string& pattern) {
    // No argument means the whole registry.
    if (pattern.empty()) return r.All();
    // An exact name or alias wins before any search, so a full type name does not also bring in
    // longer names that contain it.
    if (const Engine::TypeInfo* exact = r.Find(pattern)) return {exact};
    std::vector<const Engine::TypeInfo*> out;
    // A [ counts too, so bracket sets reach fnmatch. A pattern must match the whole name and its
    // case: *Action finds Strova::AddScoreAction, but Action* does not. Plain text is searched for
    // anywhere in the name, with case ignored.
    const bool glob = pattern.find_first_of("*?[") != std::string::npos;
    for (const Engine::TypeInfo* t : r.All()) {
        const bool match = glob ? fnmatch(pattern.c_str(), t->name().c_str(), 0) == 0
                                : Lower(t->name()).find(Lower(pattern)) != std::string::npos;
        if (match) out.push_back(t);
    }
    return out;
}

}  // namespace

// Registers the types, picks some, describes them once and then prints them in one of two forms.
int RunTypes(const Args& args) {
    bool json = false;
    std::string pattern;
    CLI::App app(kTypesHelp, "strova types");
    app.add_option("name", pattern, "a type name or alias, or a pattern (Strova::*Action, score)");
    app.add_flag("--json", json, "print the same as one JSON document");
    // ParseArgs returns a code when the command should end here, before anything is registered.
    if (auto code = ParseArgs(app, args)) return *code;
    Engine::TypeRegistry& r = Engine::TypeRegistry::Global();
    // Has to come before Pick, which sees only what the registry already holds.
    StrovaCli::RegisterAllTypes(r);
    const std::vector<const Engine::TypeInfo*> picked = Pick(r, pattern);
    if (picked.empty()) {
        std::vector<std::string> names;
        // The suggestion is looked for among all registered names, since the pick itself is empty.
        for (const Engine::TypeInfo* t : r.All()) names.push_back(t->name());
        std::fprintf(stderr, "strova types: no type matches '%s'%s\n", pattern.c_str(),
                     Engine::DidYouMean(pattern, names).c_str());
        return 1;
    }
    nlohmann::json all = nlohmann::json::array();
    for (const Engine::TypeInfo* t : picked) all.push_back(Describe(r, *t));
    if (json) {
        nlohmann::json doc{{"types", all}, {"problems", r.Problems()}};
        std::printf("%s\n", doc.dump(2).c_str());
    } else {
        for (const auto& t : all) PrintText(t);
    }
    // Goes to stderr in both modes, so stdout stays one parseable document with --json. Problems
    // do not change the exit status.
    for (const auto& p : r.Problems()) std::fprintf(stderr, "warning: %s\n", p.c_str());
    return 0;
}

}  // namespace StrovaCli
