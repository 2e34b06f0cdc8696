// Scene, template and asset documents: the checking pass that finds every
// error without creating anything, and the building pass that runs only on
// a document that passed it.
#include <algorithm>
#include <bit>
#include <sstream>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/io/ProjectImpl.h"
#include "engine/reflect/Suggest.h"

namespace Engine {

namespace {

// The separator goes before the second and later items, so {"a", "b"} gives "a, b" and an empty
// list gives an empty string.
std::string Join(const std::vector<std::string>& items, const char* sep = ", ") {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += sep;
        out += items[i];
    }
    return out;
}

// A null entry prints as "?": ComponentTypes passes on a null type for a component whose type
// ReadNode refused, and the message that uses the list should still show that something stands
// there.
std::string TypeNames(const std::vector<const TypeInfo*>& types) {
    std::vector<std::string> names;
    for (const TypeInfo* t : types) names.push_back(t ? t->name() : "?");
    return names.empty() ? "none" : Join(names);
}

// Type t is T or has T among its registered bases.
bool IsOrDerives(const TypeInfo* t, const TypeInfo* T) {
    // The step limit ends the walk even if the registered bases form a loop. A null t gives false,
    // so callers can pass the null types of refused components without a test of their own.
    for (int guard = 0; t && guard < 64; t = t->base(), ++guard)
        if (t == T) return true;
    return false;
}

bool IsBuiltinTag(std::string_view tag) { return tag == "Untagged" || tag == "Player" || tag == "MainCamera"; }

// "Coin.json" becomes "Coin". The size test leaves a file called just ".json" as it is, so the
// result does not become empty.
std::string Stem(const std::filesystem::path& p) {
    std::string s = p.filename().string();
    if (s.size() > 5 && s.ends_with(".json")) s.resize(s.size() - 5);
    return s;
}

// Null covers both a missing key and a value that is not a string. The pointer leads into j
// itself, so it holds only while that document is neither changed nor destroyed.
const std::string* StringAt(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// A JSON pointer into a scene or template file, told by the object it is in
// (its id and name) and the component (its type) instead of indexes alone:
// "/objects/5 'Coin' (id coin_3) / Strova::AddScoreAction / fields/value".
std::string ObjectPath(const Json& doc, FileKind kind, const TypeRegistry& r, std::string_view pointer) {
    // Splits the pointer into tokens, walks down as many of them as lead through objects, and
    // labels the innermost object reached. The variable used counts the tokens already told; the
    // rest are appended at the end.
    if (kind != FileKind::Scene && kind != FileKind::Template) return std::string(pointer);
    std::vector<std::string> tokens;  // as written, escaped
    // For "/objects/5" (10 characters) the first token is characters 1 to 7 and at becomes 9; the
    // second ends at the clamped end 10 and at becomes 11, which stops the loop. The <= keeps an
    // empty last key, as in "/a/".
    for (size_t at = 1; at <= pointer.size() && !pointer.empty();) {
        const size_t end = std::min(pointer.find('/', at), pointer.size());
        tokens.emplace_back(pointer.substr(at, end - at));
        at = end + 1;
    }
    const auto index = [](const Json& list, const std::string& token) -> const Json* {
        // Digits only, and at most nine of them, so std::stoul below can neither throw nor
        // overflow. The tokens can come from keys of the file and need not be numbers.
        if (!list.is_array() || token.empty() || token.find_first_not_of("0123456789") != std::string::npos ||
            token.size() > 9)
            return nullptr;
        const size_t i = std::stoul(token);
        return i < list.size() ? &list[i] : nullptr;
    };
    const Json* object = nullptr;
    size_t used = 0;
    if (kind == FileKind::Template && !tokens.empty() && tokens[0] == "root") {
        object = doc.contains("root") ? &doc["root"] : nullptr;
        used = 1;
    } else if (kind == FileKind::Scene && tokens.size() >= 2 && tokens[0] == "objects" && doc.contains("objects")) {
        object = index(doc["objects"], tokens[1]);
        used = 2;
    }
    if (!object || !object->is_object()) return std::string(pointer);
    // Each level of children takes two tokens: "/objects/5/children/2/name" moves used from 2 to 4
    // and leaves "name". A child that cannot be followed ends the walk, and the label stays with
    // its parent.
    while (used + 1 < tokens.size() && tokens[used] == "children" && object->contains("children")) {
        const Json* child = index((*object)["children"], tokens[used + 1]);
        if (!child || !child->is_object()) break;
        object = child;
        used += 2;
    }
    std::string out;
    for (size_t i = 0; i < used; ++i) out += "/" + tokens[i];
    const std::string* name = StringAt(*object, "name");
    const std::string* id = StringAt(*object, "id");
    bool labelled = name || id;
    if (name) out += " '" + *name + "'";
    if (id) out += " (id " + *id + ")";
    // The type replaces "components" and the index only if it is registered. Otherwise both tokens
    // stay in the tail, so the message still tells which component is meant.
    if (used + 1 < tokens.size() && tokens[used] == "components" && object->contains("components"))
        if (const Json* c = index((*object)["components"], tokens[used + 1]); c && c->is_object())
            if (const std::string* type = StringAt(*c, "type"); type && r.Find(*type)) {
                out += " / " + *type;
                used += 2;
                labelled = true;
            }
    // Without a name, an id or a component type the long form would say no more than the pointer,
    // so the plain pointer is returned.
    if (!labelled) return std::string(pointer);
    // The first remaining token is set off by " / " and the later ones by "/", so the tail reads
    // as one path below the object or component.
    for (size_t i = used; i < tokens.size(); ++i) out += (i == used ? " / " : "/") + tokens[i];
    return out;
}

// An error or warning at pointer in a document that parsed: where its value
// stands, and the object and component it belongs to.
std::string DocMessage(const DocEntry& e, const TypeRegistry& r, std::string_view pointer, std::string_view message) {
    return FileError(FileAt(e.display, e.text, pointer), ObjectPath(e.doc, e.kind, r, pointer), message);
}


// The value of field f in fields (under its name or an alias), or null; key
// becomes the key it was found under.
const Json* FieldValue(const Json* fields, const FieldInfo& f, std::string& key) {
    // Set even when nothing is found, so that a message about a missing field names it by its
    // present name. The present name is also tried before the aliases, and among aliases the first
    // one found wins.
    key = f.name;
    if (!fields) return nullptr;
    auto it = fields->find(f.name);
    for (size_t a = 0; it == fields->end() && a < f.aliases.size(); ++a)
        if ((it = fields->find(f.aliases[a])) != fields->end()) key = f.aliases[a];
    return it != fields->end() ? &*it : nullptr;
}

// A required reference that the fields at ctx's path leave out (when that
// means empty) or set to null. Only a warning: the file still loads.
void WarnEmptyRequired(DocEntry& e, ReadContext& ctx, const Json* fields, const TypeInfo& type, bool missingIsEmpty) {
    // The caller has to be at the path of the fields, as each warning adds only the field's key.
    // Null fields stand for a file that gives none, so with missingIsEmpty every required
    // reference is then warned about.
    if (fields && !fields->is_object()) return;  // an error already
    type.ForEachField([&](const FieldInfo* f) {
        if (!f->required || f->type->kind() != ValueKind::Reference) return;
        std::string key;
        const Json* value = FieldValue(fields, *f, key);
        // A value that is there warns only when it is null. One that is left out warns for a
        // component or asset, but not in a template instance's overrides, where the template's own
        // value stays in force.
        if (value ? !value->is_null() : !missingIsEmpty) return;
        PathScope at(ctx, key);
        e.warnings.push_back(
            DocMessage(e, ctx.registry(), ctx.Path(), "required field '" + f->name + "' of " + type.name() + " is empty"));
    });
}

// Stream output drops trailing zeros, so a limit of 0.5 reads "0.5" where std::to_string would
// give "0.500000". It keeps six significant digits, which is enough for a message and not for
// storing a value.
std::string ShortNumber(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Objects may carry the built-in tags and the project's; a project that
// lists none leaves tags unchecked.
void CheckTag(const ProjectSettings& settings, ReadContext& ctx, const std::string& tag) {
    if (settings.tags.empty() || IsBuiltinTag(tag) ||
        std::find(settings.tags.begin(), settings.tags.end(), tag) != settings.tags.end())
        return;
    ctx.Error("unknown tag \"" + tag + "\" (tags: Untagged, Player, MainCamera, " + Join(settings.tags) + ")");
}

// The markers of the type's fields: ranges, tag names and the checks the
// type makes of a value when it loads. Values of the wrong kind are the
// readers' errors, not reported again here.
void CheckMarkedFields(const ProjectSettings& settings, ReadContext& ctx, const Json* fields, const TypeInfo& type) {
    if (!fields || !fields->is_object()) return;
    type.ForEachField([&](const FieldInfo* f) {
        if (!f->range && !f->tag && !f->check) return;
        std::string key;
        const Json* v = FieldValue(fields, *f, key);
        if (!v || v->is_null()) return;
        PathScope at(ctx, key);
        if (f->range && v->is_number()) {
            const double d = v->get<double>();
            // Both limits belong to the range: with 0 to 1, the value 1 passes and 1.5 is an
            // error.
            if (d < f->range->min || d > f->range->max)
                ctx.Error("expected a number from " + ShortNumber(f->range->min) + " to " + ShortNumber(f->range->max) +
                          ", got " + v->dump());
        }
        // An empty tag string is passed over here, so it is not looked up in the project's list.
        if (f->tag && v->is_string() && !v->get_ref<const std::string&>().empty())
            CheckTag(settings, ctx, v->get_ref<const std::string&>());
        if (f->check) {
            // The check function takes a finished value, not JSON, so the value is read into a
            // temporary of the field's type. A context of its own keeps the errors of that reading
            // out of ctx, where Reading::Fields has already put them.
            ReadContext quiet(ctx.registry(), nullptr, false);
            const std::shared_ptr<void> value = f->type->New();
            f->type->Read(*v, value.get(), quiet);
            // Leaves the lambda for this field only; the remaining fields are still checked. A
            // value that could not be read is not handed to the check function.
            if (!quiet.errors().empty()) return;
            if (std::string problem = f->check(value.get()); !problem.empty()) ctx.Error(problem);
        }
    });
}

// Component types the object's components need and that none of its
// components is: a warning when the loader can add one, else an error.
void CheckRequirements(DocEntry& e, ReadContext& ctx, const TreeNode& node, const std::vector<const TypeInfo*>& present) {
    // The list in present is the one ComponentTypes makes, with the Transform first, so a need for
    // a Transform is met without the file naming it. A component of a derived type meets the need
    // as well.
    for (size_t i = 0; i < node.components.size(); ++i) {
        const TypeInfo* type = node.components[i].type;
        if (!type) continue;
        for (const TypeInfo* needed : type->Requirements()) {
            if (std::any_of(present.begin(), present.end(), [&](const TypeInfo* t) { return IsOrDerives(t, needed); }))
                continue;
            PathScope item(ctx, i);
            const std::string what = type->name() + " needs a " + needed->name() + " on its object";
            // A type that cannot be created, such as an abstract base, gives the loader nothing to
            // add. The choice of a derived type is left to the file, hence the error.
            // AddMissingRequirements makes the same CanCreate test when building.
            if (needed->CanCreate()) e.warnings.push_back(DocMessage(e, ctx.registry(), ctx.Path(), what + "; the loader adds one"));
            else ctx.Error(what + "; add a component derived from it");
        }
    }
}

// What the file leaves out of a component's requirements, made here.
void AddMissingRequirements(SceneObject& o, const TreeNode& node) {
    // Goes through the components the file lists, by the rules CheckRequirements used for its
    // warnings. It runs after the file's own components are added, so a component listed later in
    // the file can still meet the need of an earlier one.
    for (const auto& c : node.components) {
        if (!c.type) continue;
        for (const TypeInfo* needed : c.type->Requirements()) {
            if (!needed->CanCreate()) continue;
            // The object's list is fetched again for each need, so a component added here counts
            // for the next one: two components that need the same type end up sharing one.
            const auto& have = o.components();
            if (std::any_of(have.begin(), have.end(), [&](const auto& h) { return needed->IsInstance(h.get()); }))
                continue;
            try {
                if (auto made = needed->CreateComponent())
                    o.AddComponent(std::move(made), needed->hookMask(), needed->componentFactory());
            } catch (...) {
                // A constructor that throws is reported and costs only that component. The loop
                // goes on with the next requirement.
                ReportGuardedException(nullptr, needed->name() + " constructor on '" + o.name() + "'",
                                       std::current_exception());
            }
        }
    }
}

}  // namespace

// The words are the same as the values of "kind" in the files, so messages can use them directly.
// Unknown has a word too, as a file that failed early may still be named in a message.
const char* ToString(FileKind kind) {
    switch (kind) {
        case FileKind::Project: return "project";
        case FileKind::Scene: return "scene";
        case FileKind::Template: return "template";
        case FileKind::Asset: return "asset";
        default: return "unknown";
    }
}

// Each way to Unknown also records an error, so Check can leave that case empty and still end with
// a failed file.
FileKind KindOf(const Json& doc, ReadContext& ctx) {
    const char* what = "an object with \"kind\": \"project\", \"scene\", \"template\" or \"asset\"";
    if (!doc.is_object()) {
        ctx.Expected(what, doc);
        return FileKind::Unknown;
    }
    const auto it = doc.find("kind");
    if (it == doc.end()) {
        ctx.Error(std::string("expected ") + what + ", got an object without \"kind\"");
        return FileKind::Unknown;
    }
    // From here on an error stands at "/kind". A missing key is reported above, at the document
    // itself, because there is no such place in the text.
    PathScope at(ctx, "kind");
    if (it->is_string()) {
        const std::string& k = it->get_ref<const std::string&>();
        if (k == "project") return FileKind::Project;
        if (k == "scene") return FileKind::Scene;
        if (k == "template") return FileKind::Template;
        if (k == "asset") return FileKind::Asset;
    }
    ctx.Expected("\"project\", \"scene\", \"template\" or \"asset\"", *it);
    return FileKind::Unknown;
}

// Open addressing with linear probing: an id starts at its hash masked by the table size and moves
// to the next slot while the slot is taken. Returns null when the id is new, else the node that
// had it first, which keeps its place; ReadNode names that node in its error.
TreeNode* IdTable::Insert(std::string_view id, TreeNode* node) {
    // Keeps the table at most half full. The first insertion makes 64 slots, and the 33rd doubles
    // them to 128, since 2 * 33 is more than 64. Sizes stay powers of two, which the mask needs,
    // and the free slots are what ends each probe.
    if (2 * (count_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<size_t>(64, 2 * slots_.size()));
        // The new, empty vector is made under the name old and then swapped in, so afterwards
        // slots_ is the larger table and old holds the entries to move.
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (!s.node) continue;
            // Moving uses the stored hash and compares no ids, as the entries already differ from
            // one another. The place has to be worked out anew because the mask has grown.
            size_t i = s.hash & mask;
            while (slots_[i].node) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    const size_t hash = std::hash<std::string_view>()(id), mask = slots_.size() - 1;
    size_t i = hash & mask;
    for (; slots_[i].node; i = (i + 1) & mask)
        if (slots_[i].hash == hash && slots_[i].id == id) return slots_[i].node;
    slots_[i] = {hash, id, node};
    ++count_;
    return nullptr;
}

TreeNode* IdTable::Find(std::string_view id) const {
    // With no slots the mask would wrap around to the largest size_t and the loop would read
    // outside the vector. A table that has slots also has a free one, so a search for an unknown
    // id ends.
    if (slots_.empty()) return nullptr;
    const size_t hash = std::hash<std::string_view>()(id), mask = slots_.size() - 1;
    for (size_t i = hash & mask; slots_[i].node; i = (i + 1) & mask)
        if (slots_[i].hash == hash && slots_[i].id == id) return slots_[i].node;
    return nullptr;
}

// Builds the JSON pointer from the root down through the parents: the first child of the third
// root object gives "/objects/2/children/0". In a template file the object without a parent is
// "/root", whatever its slot.
std::string TreeNode::Path(bool templateFile) const {
    if (!parent) return templateFile ? "/root" : "/objects/" + std::to_string(slot);
    return parent->Path(templateFile) + "/children/" + std::to_string(slot);
}

// An instance has no components of its own, so its types are those of its template's root, which
// may be an instance again. The recursion ends because ReadNode sets instanceOf only for a
// template that is fully checked, which rules out a cycle.
const TreeNode& Tree::TypesNode(const TreeNode& node) {
    if (node.instanceOf && !node.instanceOf->tree.nodes.empty()) return TypesNode(*node.instanceOf->tree.nodes.front());
    return node;
}

// The order is a contract: the Transform is entry 0 and components[i] is entry i + 1. BuildTree
// fills its component rows in the same order, so an index found here can be handed to
// BuiltTree::At. Entries may be null when a component's type was refused.
std::vector<const TypeInfo*> Tree::ComponentTypes(const TreeNode& node, const TypeRegistry& r) const {
    const TreeNode& from = TypesNode(node);
    std::vector<const TypeInfo*> out;
    out.reserve(from.components.size() + 1);
    out.push_back(r.Find<Transform>());
    for (const auto& c : from.components) out.push_back(c.type);
    return out;
}

// ---------------------------------------------------------------- checking

bool Project::Impl::MayCheckWithin(DocEntry& from, DocEntry& d, ReadContext& ctx) const {
    // Only an unread file makes Check go one level deeper, so only such a file is held against the
    // limit on checkStack. This bounds the recursion; chains through files that are already
    // checked are counted by AddDependency.
    if (d.state != DocEntry::State::Unread || checkStack.size() < kMaxFileNesting) return true;
    ctx.Error("'" + d.display + "' is nested too deep: more than " + std::to_string(kMaxFileNesting) +
              " templates and assets within each other (" + checkStack.front()->display + " -> ... -> " +
              from.display + " -> " + d.display + ")");
    return false;
}

// Measures chains by the stored nesting, whatever order the files were checked in. If d was
// checked earlier and has already reached the limit, the stack may be nearly empty now, yet this
// file would make the chain one longer and is refused.
bool Project::Impl::AddDependency(DocEntry& from, DocEntry& d, ReadContext& ctx) const {
    if (&d == &from) return true;
    if (std::find(from.deps.begin(), from.deps.end(), &d) == from.deps.end()) from.deps.push_back(&d);
    // A file still being checked does not know its chain yet; its own check counts it.
    if (d.state != DocEntry::State::Checked) return true;
    // The longest branch counts, not the sum: references to files with nesting 2 and 4 give this
    // file 5.
    from.nesting = std::max(from.nesting, d.nesting + 1);
    if (from.nesting <= kMaxFileNesting) return true;
    ctx.Error("'" + d.display + "' is nested too deep: it starts a chain of " + std::to_string(d.nesting) +
              " templates and assets within each other, and this file makes it longer than " +
              std::to_string(kMaxFileNesting));
    return false;
}

// Reads and checks a file once and answers later calls from its state. Errors are gathered in ctx
// during the walk and turned into messages at the end. The file passes if no errors were recorded;
// warnings do not count.
bool Project::Impl::Check(DocEntry& e) {
    switch (e.state) {
        case DocEntry::State::Checked: return true;
        case DocEntry::State::Failed: return false;
        case DocEntry::State::Checking: return true;  // a reference back to a file being checked
        case DocEntry::State::Unread: break;
    }
    // Marked before anything is read, so a reference that leads back here returns at the switch
    // above and does not recurse without end. ReadNode also uses this state to recognise a
    // template cycle.
    e.state = DocEntry::State::Checking;
    auto doc = ReadJsonFile(e.full, e.display, e.errors, &e.text);
    // The reader was given e.errors, so the reason for the failure belongs there. Nothing has been
    // pushed on checkStack yet, and so nothing has to be popped.
    if (!doc) {
        e.state = DocEntry::State::Failed;
        return false;
    }
    e.doc = std::move(*doc);
    // The stack holds the chain of files being checked, outermost first. MayCheckWithin measures
    // it and ReadNode prints the cycle from it. It is popped after the switch, which every case
    // leaves by break.
    checkStack.push_back(&e);
    DocResolver resolver(*this, e, nullptr);
    ReadContext ctx(registry, &resolver, false);
    ctx.layerNames = &settings.layerNames;
    // Stored before the contents are walked, because a file reached from here may refer back to
    // this one, and DocResolver::Dependency then compares the kind while the check is still
    // running.
    e.kind = KindOf(e.doc, ctx);
    // Reports each unexpected key at its own place and goes on, so one run shows them all. Known
    // keys that are missing are left to the cases below.
    const auto onlyKeys = [&](std::initializer_list<const char*> keys) {
        for (const auto& item : e.doc.items()) {
            const std::string& key = item.key();
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
                PathScope at(ctx, key);
                std::vector<std::string> names(keys.begin(), keys.end());
                ctx.Error("unknown key '" + key + "' of a " + ToString(e.kind) + " file (expected " + Join(names) + ")");
            }
        }
    };
    switch (e.kind) {
        case FileKind::Scene: {
            onlyKeys({"kind", "objects"});
            auto it = e.doc.find("objects");
            if (it == e.doc.end()) ctx.Error("a scene file needs \"objects\": the list of root objects");
            else CheckTree(e, *it, false, ctx);
            break;
        }
        case FileKind::Template: {
            onlyKeys({"kind", "root"});
            auto it = e.doc.find("root");
            if (it == e.doc.end()) ctx.Error("a template file needs \"root\": its root object");
            else CheckTree(e, *it, true, ctx);
            break;
        }
        case FileKind::Asset: onlyKeys({"kind", "type", "name", "fields"}); CheckAssetDoc(e, ctx); break;
        case FileKind::Project: {
            // The settings are read into a temporary, so checking a project file leaves the
            // settings in use as they are.
            ProjectSettings scratch;
            std::vector<std::pair<std::string, std::string>> scenes;
            ReadProjectSettings(e.doc, ctx, scratch, scenes);
            break;
        }
        case FileKind::Unknown: break;
    }
    checkStack.pop_back();
    for (const auto& err : ctx.errors()) e.errors.push_back(DocMessage(e, registry, err.path, err.message));
    e.state = e.errors.empty() ? DocEntry::State::Checked : DocEntry::State::Failed;
    return e.state == DocEntry::State::Checked;
}

namespace {
// Each file's lines, then those of what it leads to, depth first; with a
// stack of its own, as a chain of failed files can be thousands long.
template <class Lines, class Next>
void CollectDepthFirst(const DocEntry& e, std::vector<std::string>& out, std::set<const DocEntry*>& seen,
                       Lines lines, Next next) {
    std::vector<const DocEntry*> stack{&e};
    while (!stack.empty()) {
        const DocEntry* d = stack.back();
        stack.pop_back();
        // The set both stops cycles and prints a file once when several others lead to it. As it
        // belongs to the caller, it can also span several calls.
        if (!seen.insert(d).second) continue;
        const std::vector<std::string>& own = lines(*d);
        out.insert(out.end(), own.begin(), own.end());
        const std::vector<DocEntry*>& after = next(*d);
        // Pushed in reverse because the last one pushed is taken first: for {A, B}, A and what it
        // leads to come out before B.
        for (auto it = after.rbegin(); it != after.rend(); ++it) stack.push_back(*it);
    }
}
}  // namespace

// Follows failedDeps and not deps: a file that fails its check is entered there, while the file
// that refers to it holds just one line saying that it has errors.
void Project::Impl::CollectErrors(DocEntry& e, std::vector<std::string>& out, std::set<const DocEntry*>& seen) const {
    CollectDepthFirst(
        e, out, seen, [](const DocEntry& d) -> const auto& { return d.errors; },
        [](const DocEntry& d) -> const auto& { return d.failedDeps; });
}

void Project::Impl::CollectWarnings(const DocEntry& e, std::vector<std::string>& out,
                                    std::set<const DocEntry*>& seen) const {
    CollectDepthFirst(
        e, out, seen, [](const DocEntry& d) -> const auto& { return d.warnings; },
        [](const DocEntry& d) -> const auto& { return d.deps; });
}

// Two passes over the same JSON. ReadNode first makes the nodes and the id table for the whole
// document, then CheckNodeValues checks values and references, so a reference may point to an
// object that stands later in the file.
void Project::Impl::CheckTree(DocEntry& e, const Json& objects, bool single, ReadContext& ctx) {
    if (single) {
        PathScope at(ctx, "root");
        ReadNode(e, objects, nullptr, 0, ctx);
    } else {
        PathScope at(ctx, "objects");
        if (!objects.is_array()) {
            ctx.Expected("an array of objects", objects);
            return;
        }
        for (size_t i = 0; i < objects.size(); ++i) {
            PathScope item(ctx, i);
            ReadNode(e, objects[i], nullptr, i, ctx);
        }
    }
    CheckNodeValues(e, ctx);
}

// Makes the node for one object, reads its structure and then goes on to its children. Names,
// tags, layers, transforms and field values are only noted or passed over here; ValuesWalk checks
// them once all ids are known.
void Project::Impl::ReadNode(DocEntry& e, const Json& j, TreeNode* parent, size_t slot, ReadContext& ctx) {
    // An entry that is not an object gets no node. ValuesWalk::Node skips the same entries, which
    // keeps its counter in step with the list of nodes.
    if (!j.is_object()) {
        ctx.Expected("an object", j);
        return;
    }
    TreeNode* node = &e.tree.nodeBlocks.Take(1)[0];
    node->json = &j;
    node->slot = slot;
    node->parent = parent;
    // The index is the position in tree.nodes. A parent is added before its children, and
    // BuildTree depends on that when it looks up the parent's finished object.
    node->index = e.tree.nodes.size();
    e.tree.nodes.push_back(node);
    // Collected first and handled after the loop, so the order of the keys in the file does not
    // matter. The tests for a template with components, or for overrides without a template, need
    // the whole set.
    const Json *components = nullptr, *children = nullptr, *instance = nullptr, *overrides = nullptr;
    for (const auto& [name, v] : j.items()) {
        const std::string_view key = name;
        PathScope at(ctx, key);
        if (key == "id") {
            if (!v.is_string() || v.get_ref<const std::string&>().empty() ||
                v.get_ref<const std::string&>().find('/') != std::string::npos) {
                ctx.Expected("an id: a non-empty string without '/'", v);
                continue;
            }
            node->id = v.get_ref<const std::string&>();
            // The first object keeps the id in the table, so references go to it. The message
            // gives that object's path, built from its parents and slots.
            if (const TreeNode* first = e.tree.byId.Insert(node->id, node))
                ctx.Error("duplicate id '" + node->id + "' (first used at " + first->Path(e.kind == FileKind::Template) +
                          ")");
        } else if (key == "components") {
            components = &v;
        } else if (key == "children") {
            children = &v;
        } else if (key == "template") {
            instance = &v;
        } else if (key == "overrides") {
            overrides = &v;
        } else if (key == "name") {
            node->name = &v;
        } else if (key == "tag") {
            node->tag = &v;
        } else if (key == "layer") {
            node->layer = &v;
        } else if (key == "active") {
            node->active = &v;
        } else if (key != "transform") {
            ctx.Error("unknown object key '" + name +
                      "' (expected id, name, tag, layer, active, transform, components, children, template, overrides)");
        }
    }
    if (overrides && !instance) {
        PathScope at(ctx, "overrides");
        ctx.Error("\"overrides\" belongs to template instances (objects with \"template\")");
    }
    if (instance) {
        PathScope at(ctx, "template");
        if (components || children) ctx.Error("a template instance cannot have components or children of its own");
        std::string why;
        DocEntry* t = instance->is_string() ? FindFile(instance->get_ref<const std::string&>(), why) : nullptr;
        if (!instance->is_string()) {
            ctx.Expected("the path of a template file", *instance);
        } else if (!t) {
            ctx.Error("unresolved template: " + why);
        } else if (t->state == DocEntry::State::Checking) {
            // The stack from t onwards is the cycle, and t is added again to close it: if a.json
            // uses b.json and b.json uses a.json, this prints "a.json -> b.json -> a.json".
            std::vector<std::string> chain;
            auto from = std::find(checkStack.begin(), checkStack.end(), t);
            for (auto it = from; it != checkStack.end(); ++it) chain.push_back((*it)->display);
            chain.push_back(t->display);
            ctx.Error("template cycle: " + Join(chain, " -> "));
        } else if (!MayCheckWithin(e, *t, ctx)) {
        } else if (!Check(*t)) {
            // One line in this file is enough, since the entry in failedDeps lets CollectErrors
            // add the template's own errors after it.
            ctx.Error("the template '" + instance->get<std::string>() + "' has errors");
            e.failedDeps.push_back(t);
        } else if (t->kind != FileKind::Template) {
            ctx.Error(std::string("expected a template file, got a ") + ToString(t->kind) + " file");
        } else if (AddDependency(e, *t, ctx)) {
            // Set only for a file that is a checked template within the nesting limit. In the
            // other cases it stays null with an error recorded, so the later passes need to test
            // only for null.
            node->instanceOf = t;
        }
    }
    if (components) {
        PathScope at(ctx, "components");
        if (!components->is_array()) ctx.Expected("an array of components", *components);
        else node->components = e.tree.compBlocks.Take(components->size());
        for (size_t i = 0; i < node->components.size(); ++i) {
            PathScope item(ctx, i);
            const Json& c = (*components)[i];
            // The type stays null until each test below has passed, and a null type always comes
            // with an error. The checking passes skip such components, and BuildTree does not see
            // them, because it runs only after a check without errors.
            TreeNode::Comp& comp = node->components[i];
            if (!c.is_object()) {
                ctx.Expected("a component {\"type\": \"Namespace::Type\", \"fields\": {...}}", c);
                continue;
            }
            // Set as soon as the key is there, even if its value is wrong, so a bad type gives one
            // error and not a second one about a missing type.
            bool typed = false;
            for (const auto& [name, v] : c.items()) {
                const std::string_view key = name;
                PathScope ck(ctx, key);
                if (key == "type") {
                    typed = true;
                    if (!v.is_string()) {
                        ctx.Expected("a registered component type name", v);
                        continue;
                    }
                    const std::string& name = v.get_ref<const std::string&>();
                    const TypeInfo* t = registry.Find(name);
                    if (!t) ctx.Error("unknown type '" + name + "'" + DidYouMean(name, TypeNamesOf(registry, TypeCategory::Component)));
                    else if (t->category() != TypeCategory::Component)
                        ctx.Error(t->name() + " is a " + ToString(t->category()) + " type, not a component");
                    else if (t->cppType() == typeid(Transform))
                        ctx.Error("every object has its Engine::Transform already; set it with \"transform\"");
                    else if (!t->CanCreate())
                        ctx.Error(t->name() + " cannot be created from a file (abstract or without a default constructor)");
                    else comp.type = t;
                } else if (key == "enabled") {
                    if (v.is_boolean()) comp.enabled = v.get<bool>();
                    else ctx.Expected("true or false", v);
                } else if (key == "fields") {
                    if (v.is_object()) comp.fields = &v;
                    else ctx.Expected("an object of field values", v);
                } else {
                    ctx.Error("unknown component key '" + name + "' (expected type, enabled, fields)");
                }
            }
            if (!typed) ctx.Error("a component needs \"type\"");
        }
    }
    // Children come after the object's own template and components, in document order. The node
    // becomes their parent and i their slot, from which TreeNode::Path builds their pointers.
    if (children) {
        PathScope at(ctx, "children");
        if (!children->is_array()) {
            ctx.Expected("an array of objects", *children);
            return;
        }
        for (size_t i = 0; i < children->size(); ++i) {
            PathScope item(ctx, i);
            ReadNode(e, (*children)[i], node, i, ctx);
        }
    }
}

// Writes layer only on success and records an error otherwise. CheckNodeValues calls it for the
// errors; BuildTree calls it again for the number.
bool LayerIndex(const Json& v, ReadContext& ctx, int& layer) {
    if (v.is_string()) {
        int bits = 0;
        if (!Reading::Layers(v, ctx, bits)) return false;
        // The name was read as a mask of bits, and the index is the position of its lowest set
        // bit: a mask of 256 gives layer 8. The cast is needed because std::countr_zero takes
        // unsigned types only.
        layer = std::countr_zero(static_cast<uint32_t>(bits));
        return true;
    }
    // A number with a fraction part, such as 3.0, is not an integer to the JSON library and is
    // refused. An unsigned value too large for int64_t turns negative in the conversion and fails
    // the >= 0 test.
    if ((v.is_number_integer() || v.is_number_unsigned()) && v.get<int64_t>() >= 0 && v.get<int64_t>() < 32) {
        layer = static_cast<int>(v.get<int64_t>());
        return true;
    }
    ctx.Expected("a layer number from 0 to 31 or a layer name", v);
    return false;
}

namespace {

// The second walk over the objects, in the order of the first: values and
// references are checked (built == null) or applied to what was built.
struct ValuesWalk {
    Project::Impl& p;
    DocEntry& e;
    ReadContext& ctx;
    // Null while checking. While building it gives the object for each node index and, through At,
    // the component for a node index and type index.
    const BuiltTree* built;
    // The next entry of tree.nodes. It fits the JSON at hand only as long as this walk visits and
    // skips the same entries as ReadNode; a difference would put values on the wrong objects.
    size_t counter = 0;
    const TypeInfo* transformType = p.registry.Find<Transform>();

    // {"Namespace::Type": {fields}}: values for the components of an instance's root.
    void Overrides(const TreeNode& node, const Json& v, SceneObject* o) {
        if (!v.is_object()) {
            ctx.Expected("an object of field values by component type, {\"Namespace::Type\": {...}}", v);
            return;
        }
        // No template was resolved, and ReadNode has already recorded why, so there are no types
        // to compare the keys with.
        if (!node.instanceOf) return;
        const std::vector<const TypeInfo*> types = e.tree.ComponentTypes(node, p.registry);
        for (const auto& item : v.items()) {
            // Named locals, not a structured binding: the lambda below captures them.
            const std::string& typeName = item.key();
            const Json& fields = item.value();
            PathScope at(ctx, typeName);
            const TypeInfo* T = p.registry.Find(typeName);
            // The first component that is of type T or derives from it, with types.size() meaning
            // none. For {Transform, A, B} the key B gives 2, the same index At takes below. If
            // several fit, only the first gets the values.
            size_t found = types.size();
            for (size_t i = 0; T && i < types.size() && found == types.size(); ++i)
                if (IsOrDerives(types[i], T)) found = i;
            if (!T) {
                ctx.Error("unknown type '" + typeName + "'" + DidYouMean(typeName, TypeNamesOf(p.registry, TypeCategory::Component)));
            } else if (found == types.size()) {
                ctx.Error("the template's root has no " + T->name() + " component (it has " + TypeNames(types) + ")");
            } else if (!o) {
                // Left out here means the template's value, so only an explicit null is empty.
                WarnEmptyRequired(e, ctx, &fields, *types[found], false);
                // The null target makes this a check of the values against the type, with no
                // object to write to. The markers are looked at separately afterwards.
                Reading::Fields(fields, nullptr, *types[found], ctx);
                CheckMarkedFields(p.settings, ctx, &fields, *types[found]);
            } else if (Component* c = built->At(node.index, found)) {
                // Runs after the template's own values were set, as BuildTree finishes an
                // instance's template before it starts on values, so these win. The component is
                // null when its constructor threw, and its values are then dropped.
                Guarded(c, "fields", [&] { Reading::Fields(fields, static_cast<Object*>(c), *types[found], ctx); });
            }
        }
    }

    void Node(const Json& j) {
        if (!j.is_object()) return;
        const TreeNode& node = *e.tree.nodes[counter++];
        SceneObject* o = built ? built->objects[node.index] : nullptr;
        for (const auto& [name, v] : j.items()) {
            const std::string_view key = name;
            // Checked by ReadNode, or set while building.
            if (key == "id" || (built && (key == "name" || key == "tag" || key == "layer" || key == "active"))) continue;
            PathScope at(ctx, key);
            if (key == "children") {
                if (!v.is_array()) continue;
                // Entries that are not objects are still visited but take no node, as in ReadNode.
                // The index i is the place in the file, so it can run ahead of the counter.
                for (size_t i = 0; i < v.size(); ++i) {
                    PathScope item(ctx, i);
                    Node(v[i]);
                }
            } else if (key == "transform") {
                const TypeInfo* t = transformType;
                // Without the registered type there is no list of fields to read by, so the
                // transform is an error even where its values are well formed.
                if (!t) ctx.Error("Engine::Transform is not registered (call Engine::RegisterCoreTypes)");
                else Reading::Fields(v, o ? static_cast<Object*>(o->transform()) : nullptr, *t, ctx);
            } else if (key == "components") {
                // The list of types is made only for objects with a component that needs another.
                if (!built && std::any_of(node.components.begin(), node.components.end(), [](const TreeNode::Comp& c) {
                        return c.type && !c.type->Requirements().empty();
                    }))
                    CheckRequirements(e, ctx, node, e.tree.ComponentTypes(node, p.registry));
                for (size_t i = 0; i < node.components.size(); ++i) {
                    const TreeNode::Comp& c = node.components[i];
                    // ReadNode refused the type and said so. Its fields cannot be checked without
                    // knowing what they should be.
                    if (!c.type) continue;
                    PathScope item(ctx, i);
                    PathScope fields(ctx, "fields");
                    if (!built) {
                        // Runs even when the component has no "fields" at all, because a required
                        // reference is then just as empty.
                        WarnEmptyRequired(e, ctx, c.fields, *c.type, true);
                        if (c.fields) Reading::Fields(*c.fields, nullptr, *c.type, ctx);
                        CheckMarkedFields(p.settings, ctx, c.fields, *c.type);
                        continue;
                    }
                    if (!c.fields) continue;
                    // Setters are user code; one that throws leaves the rest of the scene alone.
                    Component* owner = built->At(node.index, i + 1);
                    // Entry 0 of a row is the Transform, hence i + 1 above. Null means that the
                    // constructor threw, and the values are then skipped.
                    if (owner)
                        Guarded(owner, "fields", [&] { Reading::Fields(*c.fields, static_cast<Object*>(owner), *c.type, ctx); });
                }
            } else if (key == "overrides") {
                Overrides(node, v, o);
            } else if (built) {
                continue;  // name, tag, layer and active were set while building
            } else if (key == "name") {
                if (!v.is_string()) ctx.Expected("a string", v);
            } else if (key == "active") {
                if (!v.is_boolean()) ctx.Expected("true or false", v);
            } else if (key == "layer") {
                int layer;
                // The number is not used here; the call is made for the errors it records.
                LayerIndex(v, ctx, layer);
            } else if (key == "tag") {
                if (!v.is_string()) {
                    ctx.Expected("a tag name", v);
                } else {
                    CheckTag(p.settings, ctx, v.get_ref<const std::string&>());
                }
            }
        }
    }
};

}  // namespace

// Starts the second walk at the same path as the first, so errors from both carry pointers of the
// same form. The key looked up is there, because Check calls CheckTree only after finding it.
void Project::Impl::CheckNodeValues(DocEntry& e, ReadContext& ctx) {
    ValuesWalk walk{*this, e, ctx, nullptr};
    if (e.kind == FileKind::Template) {
        PathScope at(ctx, "root");
        walk.Node(e.doc["root"]);
        return;
    }
    PathScope at(ctx, "objects");
    const Json& objects = e.doc["objects"];
    if (!objects.is_array()) return;
    for (size_t i = 0; i < objects.size(); ++i) {
        PathScope item(ctx, i);
        walk.Node(objects[i]);
    }
}

void Project::Impl::CheckAssetDoc(DocEntry& e, ReadContext& ctx) {
    const auto typeIt = e.doc.find("type");
    // The type decides how the fields are read, so without a valid one the check stops here, and
    // likewise at each return below.
    if (typeIt == e.doc.end()) {
        ctx.Error("an asset file needs \"type\": its data asset type");
        return;
    }
    {
        // The block ends the path scope, so the name and the fields further down are not reported
        // as being inside "type".
        PathScope at(ctx, "type");
        if (!typeIt->is_string()) {
            ctx.Expected("a registered data asset type name", *typeIt);
            return;
        }
        const std::string& name = typeIt->get_ref<const std::string&>();
        const TypeInfo* t = registry.Find(name);
        if (!t) {
            ctx.Error("unknown type '" + name + "'" + DidYouMean(name, TypeNamesOf(registry, TypeCategory::DataAsset)));
            return;
        }
        if (t->category() == TypeCategory::Component) {
            ctx.Error(t->name() + " is a component type; an asset file holds a data asset (components belong on objects "
                                  "in scene and template files)");
            return;
        }
        if (t->category() != TypeCategory::DataAsset) {
            ctx.Error(t->name() + " is a " + ToString(t->category()) + " type, not a data asset");
            return;
        }
        if (!t->CanCreate()) {
            ctx.Error(t->name() + " cannot be created from a file (abstract or without a default constructor)");
            return;
        }
        // Set before the fields are read: if another asset reached through them refers back to
        // this one, ResolveAsset can already compare the type.
        e.assetType = t;
    }
    if (auto it = e.doc.find("name"); it != e.doc.end() && !it->is_string()) {
        PathScope at(ctx, "name");
        ctx.Expected("a string", *it);
    }
    const auto it = e.doc.find("fields");
    PathScope at(ctx, "fields");
    // A file without "fields" passes null, and each required reference of the type is then
    // reported as empty.
    WarnEmptyRequired(e, ctx, it != e.doc.end() ? &*it : nullptr, *e.assetType, true);
    if (it != e.doc.end()) Reading::Fields(*it, nullptr, *e.assetType, ctx);
    CheckMarkedFields(settings, ctx, it != e.doc.end() ? &*it : nullptr, *e.assetType);
}

// ---------------------------------------------------------------- resolving

const TreeNode* DocResolver::Node(std::string_view id, ReadContext& ctx) const {
    // Refused even before the lookup, so an asset gets the reason and not a message about an
    // unknown id.
    if (e_.kind == FileKind::Asset) {
        ctx.Error("unresolved reference: an asset file cannot refer to objects ('" + std::string(id) +
                  "'); assets outlive scenes");
        return nullptr;
    }
    // The table holds the ids of this document alone, so objects inside an instance's template
    // cannot be reached by the ids they have there. It is complete by now, as references are
    // resolved in the second walk.
    const TreeNode* n = e_.tree.byId.Find(id);
    if (!n) ctx.Error("unresolved reference: no object with id '" + std::string(id) + "' in this file");
    return n;
}

bool DocResolver::ResolveObject(std::string_view id, ReadContext& ctx, Resolved& out) {
    const TreeNode* n = Node(id, ctx);
    if (!n) return false;
    if (!sceneObject_) sceneObject_ = p_.registry.Find<SceneObject>();
    out.type = sceneObject_;
    // While checking there is no object yet: the type is reported and the pointer stays null, but
    // the result is still true.
    out.object = built_ ? built_->objects[n->index] : nullptr;
    return true;
}

// With a type name, the first component of that type or one derived from it is taken and then
// tested against what the field accepts. Without a name, the first component the field accepts is
// taken. Either way found is an index in the order of ComponentTypes.
bool DocResolver::ResolveComponent(std::string_view id, std::string_view typeName, const RefTarget& want,
                                   ReadContext& ctx, Resolved& out) {
    const TreeNode* n = Node(id, ctx);
    if (!n) return false;
    // The types as ComponentTypes lists them (Transform first), without the list: this runs per reference.
    const TreeNode& typesNode = Tree::TypesNode(*n);
    if (!transform_) transform_ = p_.registry.Find<Transform>();
    const TypeInfo* transform = transform_;
    const size_t count = typesNode.components.size() + 1;
    const auto typeAt = [&](size_t i) { return i == 0 ? transform : typesNode.components[i - 1].type; };
    // These two are lambdas so that the texts are put together only when an error needs them.
    const auto wanted = [&] { return "a " + Reading::DescribeReference(p_.registry, want); };
    const auto has = [&] { return TypeNames(e_.tree.ComponentTypes(*n, p_.registry)); };
    size_t found = count;
    if (!typeName.empty()) {
        const TypeInfo* T = p_.registry.Find(typeName);
        if (!T) {
            ctx.Error("unknown type '" + std::string(typeName) + "'" +
                      DidYouMean(typeName, TypeNamesOf(p_.registry, TypeCategory::Component)));
            return false;
        }
        for (size_t i = 0; i < count && found == count; ++i)
            if (IsOrDerives(typeAt(i), T)) found = i;
        if (found == count) {
            ctx.Error("unresolved reference: object '" + std::string(id) + "' has no " + T->name() +
                      " component (it has " + has() + ")");
            return false;
        }
        // Only the component already found is tested. Its type is not null here, since IsOrDerives
        // is false for a null type.
        if (want.acceptsType && !want.acceptsType(*typeAt(found))) {
            ctx.Error("expected " + wanted() + ", got a " + typeAt(found)->name() + " component");
            return false;
        }
    } else {
        // The Transform is tried first, as entry 0, so a field that accepts every component type
        // gets the Transform unless the reference names a type.
        for (size_t i = 0; i < count && found == count; ++i)
            if (typeAt(i) && want.acceptsType && want.acceptsType(*typeAt(i))) found = i;
        if (found == count) {
            ctx.Error("unresolved reference: object '" + std::string(id) + "' has no component that fits (expected " +
                      wanted() + "; it has " + has() + ")");
            return false;
        }
    }
    out.type = typeAt(found);
    out.object = built_ ? built_->At(n->index, found) : nullptr;
    return true;
}

// A file a reference points to: found, free of errors, and of the right kind.
bool DocResolver::Dependency(DocEntry* d, const std::string& why, std::string_view name, FileKind kind,
                             ReadContext& ctx) {
    // The order matters: the nesting limit is tested before Check can recurse, the kind is known
    // only after Check has read the file, and the dependency is recorded last, for a file of the
    // right kind.
    if (!d) {
        ctx.Error("unresolved reference: " + why);
        return false;
    }
    if (!p_.MayCheckWithin(e_, *d, ctx)) return false;
    if (!p_.Check(*d)) {
        ctx.Error(std::string("the ") + ToString(kind) + " '" + std::string(name) + "' has errors");
        // Entered here so that CollectErrors can print the file's own errors; this document gets
        // just the line above.
        e_.failedDeps.push_back(d);
        return false;
    }
    // A file still being checked refers back to itself: its kind is known already.
    if (d->kind != kind) {
        ctx.Error("'" + std::string(name) + "' is a " + ToString(d->kind) + " file, not " +
                  (kind == FileKind::Asset ? "an asset file" : "a template file"));
        return false;
    }
    return p_.AddDependency(e_, *d, ctx);
}

bool DocResolver::ResolveAsset(std::string_view name, const RefTarget& want, ReadContext& ctx, Resolved& out) {
    std::string why;
    DocEntry* a = p_.FindAsset(name, why);
    if (!Dependency(a, why, name, FileKind::Asset, ctx)) return false;
    if (a->assetType && want.acceptsType && !want.acceptsType(*a->assetType)) {
        ctx.Error("expected a " + Reading::DescribeReference(p_.registry, want) + ", got a " + a->assetType->name() +
                  " asset ('" + std::string(name) + "')");
        return false;
    }
    out.type = a->assetType;
    // Checking ends with the type, so a check loads nothing. Only a context that applies values
    // goes on to create the asset.
    if (!ctx.apply()) return true;
    std::vector<std::string> errors;
    out.object = p_.LoadAsset(*a, errors);
    for (auto& err : errors) ctx.Error(err);
    // Success depends on having an asset. Errors in its fields are passed on to ctx, but the
    // reference is still set when LoadAsset returned an object.
    return out.object != nullptr;
}

bool DocResolver::ResolveTemplate(std::string_view path, ReadContext& ctx, Resolved& out) {
    std::string why;
    DocEntry* t = p_.FindFile(path, why);
    if (!Dependency(t, why, path, FileKind::Template, ctx)) return false;
    out.type = p_.registry.Find<Template>();
    // As with assets, a check is content with the file being a valid template; the template is
    // built only when values are applied.
    if (!ctx.apply()) return true;
    std::vector<std::string> errors;
    out.object = p_.LoadTemplate(*t, errors);
    for (auto& err : errors) ctx.Error(err);
    return out.object != nullptr;
}

// ---------------------------------------------------------------- building

void Project::Impl::BuildTree(DocEntry& e, Scene& scene, Transform* parent, SceneObject* existingRoot, BuiltTree& out) {
    const size_t n = e.tree.nodes.size();
    out.objects.assign(n, nullptr);
    // The row of node i runs from first[i] up to first[i + 1] in out.components. Two objects with
    // 2 and 0 components give {0, 3, 4}, the Transform counting as one each.
    out.first.assign(n + 1, 0);
    size_t slots = 0;
    for (const TreeNode* node : e.tree.nodes) slots += node->components.size() + 1;
    out.components.reserve(slots);
    // 1. Objects and components, constructors in document order.
    for (size_t i = 0; i < n; ++i) {
        const TreeNode& node = *e.tree.nodes[i];
        out.first[i] = out.components.size();
        // The parent's object is ready because parents precede their children in tree.nodes. A
        // root object goes under the parent the caller gave.
        Transform* p = node.parent ? out.objects[node.parent->index]->transform() : parent;
        const std::string* name = node.name && node.name->is_string() ? &node.name->get_ref<const std::string&>() : nullptr;
        SceneObject* o;
        if (node.instanceOf) {
            BuiltTree sub;
            BuildTree(*node.instanceOf, scene, p, nullptr, sub);
            if (sub.objects.empty()) continue;
            o = sub.objects.front();
            // Takes only the row of the template's root, which ends at first[1]. With it the
            // instance's indexes agree with ComponentTypes, so overrides and references find the
            // components they were checked against.
            out.components.insert(out.components.end(), sub.components.begin(), sub.components.begin() + sub.first[1]);
            if (name) o->setName(*name);
        } else {
            const std::string fallback = node.id.empty() ? std::string("Object") : node.id;
            // When a template is loaded, its root object exists already and is filled in instead
            // of created. It then keeps its own name unless the file gives one.
            if (i == 0 && existingRoot) {
                o = existingRoot;
                if (name) o->setName(*name);
            } else {
                o = scene.CreateObject(name ? *name : fallback, p);
            }
            out.components.push_back(o->transform());
        }
        out.objects[i] = o;
        // Ids are set for scene files only. An instance's root gets the id from the scene, while
        // objects from inside a template get none here.
        if (e.kind == FileKind::Scene && !node.id.empty()) o->setFileId(node.id);
        if (node.tag && node.tag->is_string()) o->setTag(node.tag->get_ref<const std::string&>());
        if (node.layer) {
            // A separate context takes any errors and drops them, as the check has already
            // reported a bad layer.
            ReadContext scratch(registry);
            scratch.layerNames = &settings.layerNames;
            int layer = 0;
            if (LayerIndex(*node.layer, scratch, layer)) o->setLayer(layer);
        }
        // Inactive before its components exist, so nothing wakes too early.
        if (node.active && node.active->is_boolean() && !node.active->get<bool>()) o->SetActive(false);
        // The instance's components were made by the nested BuildTree. What follows is for objects
        // that list their own.
        if (node.instanceOf) continue;
        for (const auto& c : node.components) {
            // A constructor that throws loses its component only (logged), like a failing hook.
            std::unique_ptr<Component> made;
            try {
                made = c.type->CreateComponent();
            } catch (...) {
                ReportGuardedException(nullptr, c.type->name() + " constructor on '" + o->name() + "'",
                                       std::current_exception());
            }
            Component* added = nullptr;
            if (made) {
                // Set before the component joins the object, so it arrives with the state the file
                // asks for and is not switched afterwards.
                made->setEnabled(c.enabled);
                added = o->AddComponent(std::move(made), c.type->hookMask(), c.type->componentFactory());
            }
            // A lost component still takes its place as a null entry. Without it the later
            // components would move down by one and get each other's values.
            out.components.push_back(added);
        }
        // Components added here get no entry in out.components, so the indexes still match the
        // document. That is also why they come last.
        AddMissingRequirements(*o, node);
    }
    // The closing entry gives the last node's row an end, like the others.
    out.first[n] = out.components.size();
    // 2. Values and references, now that every target exists.
    DocResolver resolver(*this, e, &out);
    // The same walk as in the check, but with a context that applies values and a resolver that
    // knows the built objects, so references now yield pointers.
    ReadContext ctx(registry, &resolver, true);
    ctx.layerNames = &settings.layerNames;
    ValuesWalk walk{*this, e, ctx, &out};
    if (e.kind == FileKind::Template) {
        PathScope at(ctx, "root");
        walk.Node(e.doc["root"]);
    } else {
        PathScope at(ctx, "objects");
        const Json& objects = e.doc["objects"];
        for (size_t i = 0; i < objects.size(); ++i) {
            PathScope item(ctx, i);
            walk.Node(objects[i]);
        }
    }
    // The check passed, so this means a file changed under us or an asset failed to load.
    for (const auto& err : ctx.errors()) Log::Error(DocMessage(e, registry, err.path, err.message));
}

DataAsset* Project::Impl::LoadAsset(DocEntry& e, std::vector<std::string>& errors) {
    // An asset that is still alive is shared by everyone who refers to it. When the handle gives
    // null, the asset is made again from the document, which needs no second reading.
    if (DataAsset* a = e.asset.Get()) return a;
    if (!Check(e)) {
        std::set<const DocEntry*> seen;
        CollectErrors(e, errors, seen);
        return nullptr;
    }
    if (e.kind != FileKind::Asset || !e.assetType) {
        errors.push_back(FileError(e.display, {}, std::string("expected an asset file, got a ") + ToString(e.kind) + " file"));
        return nullptr;
    }
    std::unique_ptr<DataAsset> made;
    try {
        made = e.assetType->CreateAsset();
    } catch (...) {
        ReportGuardedException(nullptr, e.display + ": " + e.assetType->name() + " constructor", std::current_exception());
    }
    // Covers both a constructor that threw, reported above, and a creation that returned nothing.
    if (!made) {
        errors.push_back(FileError(e.display, {}, e.assetType->name() + " could not be created"));
        return nullptr;
    }
    const std::string* name = StringAt(e.doc, "name");
    // Without a "name" the asset is called after its file, so "Coin.json" gives "Coin".
    made->setName(name ? *name : Stem(e.full));
    // Known before its fields are read, so assets that refer to each other resolve.
    e.asset = made.get();
    DocResolver resolver(*this, e, nullptr);
    ReadContext ctx(registry, &resolver, true);
    ctx.layerNames = &settings.layerNames;
    if (auto it = e.doc.find("fields"); it != e.doc.end()) {
        PathScope at(ctx, "fields");
        Guarded(made.get(), "fields", [&] { Reading::Fields(*it, static_cast<Object*>(made.get()), *e.assetType, ctx); });
    }
    // Errors at this point do not stop the load: the caller gets them together with the asset,
    // which keeps the values that could be set.
    for (const auto& err : ctx.errors()) errors.push_back(DocMessage(e, registry, err.path, err.message));
    DataAsset* raw = made.get();
    // Called when the fields are set and before Assets::Add, so the hook sees the loaded values
    // ahead of OnEnable.
    Guarded(raw, "OnAfterLoad", [raw] { raw->OnAfterLoad(); });
    // Ownership moves away here and made becomes null, which is why raw was taken before.
    Assets::Add(std::move(made));  // OnEnable
    return raw;
}

Template* Project::Impl::LoadTemplate(DocEntry& e, std::vector<std::string>& errors) {
    // A template is built once and then kept by its entry, which owns it; callers get a plain
    // pointer.
    if (e.templ) return e.templ.get();
    if (!Check(e)) {
        std::set<const DocEntry*> seen;
        CollectErrors(e, errors, seen);
        return nullptr;
    }
    if (e.kind != FileKind::Template) {
        errors.push_back(FileError(e.display, {}, std::string("expected a template file, got a ") + ToString(e.kind) + " file"));
        return nullptr;
    }
    // Stored before the tree is built, so a field in the template that refers to the template
    // itself finds it at the top of this method and does not start another build.
    e.templ = std::make_unique<Template>(Stem(e.full));
    BuiltTree built;
    // There is no parent, and node 0 becomes the template's existing root. The table of built
    // objects is needed only during the call, as the objects live in the template's storage.
    BuildTree(e, e.templ->storage(), nullptr, e.templ->root(), built);
    return e.templ.get();
}

}  // namespace Engine
