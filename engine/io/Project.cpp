/*
 * Turns paths and names from project files into DocEntry records, reads the project settings, and
 * hands out scenes, assets and templates from them. Text paths go through Resolve, which refuses
 * whatever leaves its root, then Entry, which keeps one record per canonical path, so a file
 * reached by two spellings shares its state. Open fills the settings and only locates the files
 * they name; contents are read later, when a scene is prepared or a check or load is asked for.
 * Impl holds the shared caches, and gCurrent names the project that Resources uses.
 */
#include "engine/io/Project.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/ProjectImpl.h"
#include "engine/io/Resources.h"
#include "engine/reflect/Suggest.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// Not an owner. The Project constructor and MakeCurrent set it and the destructor clears it, so
// Resources can be used without passing a project around.
Project* gCurrent = nullptr;

// Compares whole path components, not characters: /a/bc is not inside /a/b, although its text
// starts the same. A path equal to the root counts as inside. The test is purely lexical, so both
// paths must already have their links and '..' resolved.
bool Inside(const fs::path& root, const fs::path& p) {
    auto r = root.begin(), q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (r->empty()) continue;  // a trailing separator
        if (q == p.end() || *r != *q) return false;
    }
    return true;
}

std::string Generic(const fs::path& p) { return p.lexically_normal().generic_string(); }

// A build-list scene read from its file: Prepare reads and checks the whole
// file (and what it refers to); Build only runs on a file that passed.
class FileSceneSource final : public SceneSource {
public:
    // The project is held weakly because its own settings hold these sources by shared_ptr: a
    // strong pointer back would form a cycle and keep both alive forever.
    FileSceneSource(std::weak_ptr<Project::Impl> project, std::string path)
        : project_(std::move(project)), path_(std::move(path)) {}

    bool Prepare(std::vector<std::string>& errors) override {
        // Forget the result of an earlier Prepare first, so that a failure now cannot leave Build
        // working on the old entry.
        entry_ = nullptr;
        auto p = project_.lock();
        if (!p) {
            errors.push_back(FileError(path_, {}, "the project this scene belongs to was closed"));
            return false;
        }
        std::string why;
        DocEntry* e = p->FindFile(path_, why);
        if (!e) {
            errors.push_back(FileError(path_, {}, why));
            return false;
        }
        // Check comes before the kind test, so a file with errors reports those errors rather than
        // a complaint about its kind.
        if (!p->Check(*e)) {
            std::set<const DocEntry*> seen;
            p->CollectErrors(*e, errors, seen);
            return false;
        }
        if (e->kind != FileKind::Scene) {
            errors.push_back(FileError(e->display, {}, std::string("expected a scene file, got a ") + ToString(e->kind) + " file"));
            return false;
        }
        entry_ = e;
        return true;
    }

    const std::string& path() const { return path_; }

    // Does nothing unless the last Prepare succeeded and the project is still alive. The lock is
    // taken before entry_ is used because the entry belongs to the project's table, and p keeps
    // that table alive until the tree is built.
    void Build(Scene& scene) override {
        auto p = project_.lock();
        if (!p || !entry_) return;
        BuiltTree built;
        p->BuildTree(*entry_, scene, nullptr, nullptr, built);
    }

private:
    std::weak_ptr<Project::Impl> project_;
    std::string path_;
    // Points into the project's entries and is valid only while project_ can be locked. Null means
    // not prepared, or that the last Prepare failed.
    DocEntry* entry_ = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- paths and entries

bool Project::Impl::Resolve(const fs::path& root, std::string_view rel, fs::path& out, std::string& why) const {
    const std::string text(rel);
    if (text.empty()) {
        why = "an empty path";
        return false;
    }
    const fs::path p(text);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory() || text.find('\\') != std::string::npos) {
        why = "'" + text + "' is refused: paths are relative to the folder, not absolute";
        return false;
    }
    for (const auto& part : p)
        if (part == "..") {
            why = "'" + text + "' is refused: paths may not contain '..'";
            return false;
        }
    std::error_code ec;
    const fs::path& canonicalRoot = CanonicalRoot(root);
    const fs::path full = Under(canonicalRoot, p, ec);
    if (ec) {
        why = "'" + text + "' cannot be resolved: " + ec.message();
        return false;
    }
    if (!Inside(canonicalRoot, full)) {
        why = "'" + text + "' is refused: it leaves the folder through a symbolic link";
        return false;
    }
    out = full;
    return true;
}

// The canonical form is worked out once per root and kept for the life of the Impl, so later
// lookups below the same root don't touch the disk for it. A root moved or relinked in the
// meantime is not noticed.
const fs::path& Project::Impl::CanonicalRoot(const fs::path& root) const {
    auto [it, added] = canonicalRoots.try_emplace(root.string());
    if (added) {
        std::error_code ec;
        it->second = fs::weakly_canonical(root, ec);
    }
    return it->second;
}

// The root must already be canonical, and rel must be free of '..', since the walk appends
// components as they stand. Resolve refuses such paths before it gets here.
fs::path Project::Impl::Under(const fs::path& canonicalRoot, const fs::path& rel, std::error_code& ec) {
    // weakly_canonical(canonicalRoot / rel) without a readlink per component
    // of the root: only the part below it is looked at, and a symbolic link
    // there takes the full resolution.
    fs::path out = canonicalRoot;
    for (auto part = rel.begin(); part != rel.end(); ++part) {
        if (part->empty() || *part == ".") continue;
        const fs::path next = out / *part;
        const fs::file_status st = fs::symlink_status(next, ec);
        // The whole of rel is resolved again from the root, not just the rest, because a link can
        // lead anywhere and may pass through more links.
        if (st.type() == fs::file_type::symlink) return fs::weakly_canonical(canonicalRoot / rel, ec);
        // Nothing below a missing component can be a link, so the rest is appended as text. This
        // test stands before the one on ec because a missing file may also set ec, and here that
        // is an ordinary answer, not a failure.
        if (st.type() == fs::file_type::not_found) {
            ec.clear();
            for (; part != rel.end(); ++part) out /= *part;
            return out.lexically_normal();
        }
        if (ec) return {};
        out = next;
    }
    return out;
}

// Finds or creates the record for a canonical path; callers must pass the canonical form, or one
// file would get two records. The records sit behind unique_ptr, so the pointers kept in
// foundFiles and in scene sources stay valid as the table grows. Nothing is read from the file
// here.
DocEntry& Project::Impl::Entry(const fs::path& canonical) {
    auto& slot = entries[canonical.string()];
    if (!slot) {
        slot = std::make_unique<DocEntry>();
        slot->full = canonical;
        slot->display = Display(canonical);
    }
    return *slot;
}

namespace {
// A relative path of plain names: nothing that normalising would change.
bool PlainBelow(std::string_view rel) {
    if (rel.empty()) return false;
    // The bound is <= so that a trailing slash is seen as an empty last part. 'a/b' gives parts at
    // 0 and 2, then start is 4, past the size of 3, and the loop ends. For 'a/' start becomes 2,
    // equal to the size, the part is empty and the answer is false.
    for (size_t start = 0; start <= rel.size();) {
        const size_t end = std::min(rel.find('/', start), rel.size());
        const std::string_view part = rel.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}
}  // namespace

std::string Project::Impl::Display(const fs::path& canonical) const {
    // Relative to the project folder, under the folder's name as given.
    if (!Inside(canonicalFolder, canonical)) return Generic(canonical);
    // A file plainly below the folder is the folder's name and the rest of
    // its path: the same text as normalising the two joined, without
    // taking both apart again for each file.
    const std::string& full = canonical.native();
    const std::string& root = canonicalFolder.native();
    // The character after the root must be a slash, or /p/ab would pass as a file below /p/a.
    // Cases not covered here fall through to the general form at the end, which gives the same
    // text more slowly.
    if (!root.empty() && root.back() != '/' && full.size() > root.size() + 1 && full[root.size()] == '/' &&
        full.compare(0, root.size(), root) == 0) {
        const std::string_view rel = std::string_view(full).substr(root.size() + 1);
        if (PlainBelow(rel)) {
            if (displayFolder == ".") return std::string(rel);
            return displayFolder + (displayFolder.back() == '/' ? "" : "/") + std::string(rel);
        }
    }
    return Generic(folder / canonical.lexically_relative(canonicalFolder));
}

// Looks a path up relative to the project folder. Only successes are remembered, so a path that
// failed is tried again on the next call. On failure it returns null with the reason in why.
DocEntry* Project::Impl::FindFile(std::string_view path, std::string& why) {
    // Files load once per run, so a path found once names the same entry.
    if (auto it = foundFiles.find(path); it != foundFiles.end()) return it->second;
    fs::path full;
    if (!Resolve(canonicalFolder, path, full, why)) return nullptr;
    std::error_code ec;
    // The path as written wins; '.json' is tried only when nothing of that name exists, so
    // 'scenes/main' can stand for scenes/main.json.
    if (!fs::exists(full, ec) && !std::string(path).ends_with(".json")) {
        fs::path withExt = full;
        withExt += ".json";
        if (fs::exists(withExt, ec)) full = withExt;
    }
    if (!fs::is_regular_file(full, ec)) {
        why = "no file '" + std::string(path) + "' in " + Generic(folder);
        return nullptr;
    }
    DocEntry* e = &Entry(full);
    foundFiles.emplace(std::string(path), e);
    return e;
}

// Text with a slash or ending in '.json' is a path and goes to FindFile; other text is a bare
// name, so 'coin' can find coin.json at any depth of the asset folders. An unknown name and one
// shared by several files both give null, with the reason in why.
DocEntry* Project::Impl::FindAsset(std::string_view nameOrPath, std::string& why) {
    if (nameOrPath.find('/') != std::string_view::npos || nameOrPath.ends_with(".json")) return FindFile(nameOrPath, why);
    // The index of names is built on the first lookup by name and then kept, so files added to the
    // folders later are not found by name.
    if (!assetNames) {
        assetNames.emplace();
        std::vector<fs::path> roots;
        for (const auto& f : settings.assetFolders) roots.push_back(canonicalFolder / f);
        // With no resources folder set this is the project folder itself, and names are then
        // looked up in the whole project.
        roots.push_back(ResourcesRoot());
        std::set<std::string> seen;
        for (const auto& root : roots) {
            std::error_code ec;
            if (!fs::is_directory(root, ec)) continue;
            for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
                 it.increment(ec)) {
                if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
                const fs::path full = Under(CanonicalRoot(root), it->path().lexically_relative(root), ec);
                // Roots may overlap, for instance an asset folder inside the project folder when
                // that is also the resources root. Without the seen set such a file would be
                // listed twice and its name reported as ambiguous. Files outside the project are
                // left out of the index.
                if (ec || !Inside(canonicalFolder, full) || !seen.insert(full.string()).second) continue;
                std::string stem = full.filename().string();
                stem.resize(stem.size() - 5);
                (*assetNames)[stem].push_back(full);
            }
        }
    }
    auto it = assetNames->find(std::string(nameOrPath));
    if (it == assetNames->end()) {
        std::vector<std::string> names;
        for (const auto& [name, files] : *assetNames) names.push_back(name);
        std::sort(names.begin(), names.end());  // the same suggestion whatever the hash order
        why = "no asset named '" + std::string(nameOrPath) + "' in the asset folders" + DidYouMean(nameOrPath, names);
        return nullptr;
    }
    if (it->second.size() > 1) {
        std::vector<std::string> where;
        for (const auto& p : it->second) where.push_back(Display(p));
        // Sorted so that the message doesn't depend on the order in which the directories were
        // walked.
        std::sort(where.begin(), where.end());
        why = "the asset name '" + std::string(nameOrPath) + "' is ambiguous (";
        for (size_t i = 0; i < where.size(); ++i) why += (i ? ", " : "") + where[i];
        why += "); write its path";
        return nullptr;
    }
    return &Entry(it->second.front());
}

fs::path Project::Impl::ResourcesRoot() const {
    return settings.resourcesFolder.empty() ? canonicalFolder : canonicalFolder / settings.resourcesFolder;
}

// ---------------------------------------------------------------- project file

namespace {

// {"ignore": [["Player", "Coin"], [8, 9]]}: pairs that do not collide; every
// other pair does.
void ReadLayerCollision(const Json& v, ReadContext& ctx, ProjectSettings& out) {
    if (!v.is_object()) {
        ctx.Expected("{\"ignore\": [[layer, layer], ...]}", v);
        return;
    }
    const auto saved = ctx.layerNames;
    // Names in the pairs are looked up among the layers of the file being read, not those the
    // context had before. The earlier value is put back at the end, and no path between here and
    // there returns early.
    ctx.layerNames = &out.layerNames;
    for (const auto& [k, pairs] : v.items()) {
        PathScope at(ctx, k);
        if (k != "ignore") {
            ctx.Error("unknown key '" + k + "' (expected ignore)");
            continue;
        }
        if (!pairs.is_array()) {
            ctx.Expected("a list of layer pairs that do not collide, [[\"Player\", \"Coin\"], [8, 9]]", pairs);
            continue;
        }
        for (size_t i = 0; i < pairs.size(); ++i) {
            PathScope item(ctx, i);
            const Json& pair = pairs[i];
            if (!pair.is_array() || pair.size() != 2) {
                ctx.Expected("a pair of layers, names or numbers: [\"Player\", 9]", pair);
                continue;
            }
            int a = -1, b = -1;
            bool ok = true;
            for (size_t side = 0; side < 2; ++side) {
                PathScope at(ctx, side);
                // LayerIndex stands left of && so that it also runs for the second side when the
                // first has failed, and both mistakes are reported at once.
                ok = LayerIndex(pair[side], ctx, side == 0 ? a : b) && ok;
            }
            if (!ok) continue;
            // The relation is kept symmetric: for [8, 9], bit 9 (0x200) is cleared in the mask of
            // layer 8 and bit 8 (0x100) in that of layer 9. A pair of one layer with itself simply
            // clears the same bit twice.
            out.layerCollisionMasks[static_cast<size_t>(a)] &= ~(1u << b);
            out.layerCollisionMasks[static_cast<size_t>(b)] &= ~(1u << a);
        }
    }
    ctx.layerNames = saved;
}

// {"autoplay": "autoplay/win.json", "outcome": ["outcome", "frames"], "success": ["WIN"], "maxSeconds": 60}
void ReadPlaySettings(const Json& v, ReadContext& ctx, PlaySettings& out) {
    if (!v.is_object()) {
        ctx.Expected("{\"autoplay\": path, \"outcome\": [stat names], \"success\": [outcomes], \"maxSeconds\": s}", v);
        return;
    }
    // Faulty or empty names are reported and skipped, while the good ones around them are still
    // added, in file order.
    const auto names = [&](const Json& list, std::vector<std::string>& dst) {
        if (!list.is_array()) {
            ctx.Expected("an array of names", list);
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            PathScope at(ctx, i);
            std::string s;
            if (!Reading::String(list[i], ctx, s)) continue;
            if (s.empty()) ctx.Error("expected a name, got an empty string");
            else dst.push_back(std::move(s));
        }
    };
    for (const auto& [k, item] : v.items()) {
        PathScope at(ctx, k);
        if (k == "autoplay") {
            Reading::String(item, ctx, out.autoplay);
        } else if (k == "outcome") {
            names(item, out.outcome);
        } else if (k == "success") {
            names(item, out.success);
        } else if (k == "maxSeconds") {
            double d = 0;
            if (!Reading::Number(item, ctx, d)) continue;
            if (d > 0 && d <= 86400) out.maxSeconds = d;
            else ctx.Expected("seconds of game time, above 0 and at most 86400", item);
        } else {
            ctx.Error("unknown key '" + k + "' (expected autoplay, outcome, success, maxSeconds)");
        }
    }
}

}  // namespace

// Fills out and scenes as far as the document allows and carries on after mistakes, so they may be
// partly filled when the result is false. It is true only if this call added no errors; those
// already in ctx don't count. Whether the named files and folders exist is not looked at here.
bool ReadProjectSettings(const Json& doc, ReadContext& ctx, ProjectSettings& out,
                         std::vector<std::pair<std::string, std::string>>& scenes) {
    const size_t before = ctx.errorCount();
    const Json* layerCollision = nullptr;
    const auto text = [&](const Json& v, std::string& dst) { return Reading::String(v, ctx, dst); };
    // Accepts 1 to 1048576 (1 << 20), which fits an int, so the cast loses nothing. On an error
    // dst keeps its previous value.
    const auto positiveInt = [&](const Json& v, int& dst) {
        int64_t s = 0;
        uint64_t u = 0;
        if (!Reading::Integer(v, ctx, 1, 1u << 20, s, u)) return;
        dst = static_cast<int>(s);
    };
    const auto folderList = [&](const Json& v, std::vector<std::string>& dst) {
        if (!v.is_array()) {
            ctx.Expected("an array of folder paths", v);
            return;
        }
        for (size_t i = 0; i < v.size(); ++i) {
            PathScope at(ctx, i);
            std::string s;
            if (text(v[i], s)) dst.push_back(std::move(s));
        }
    };
    for (const auto& [key, v] : doc.items()) {
        PathScope at(ctx, key);
        if (key == "kind") continue;
        if (key == "applicationId") text(v, out.applicationId);
        else if (key == "productName") text(v, out.productName);
        else if (key == "version") text(v, out.version);
        else if (key == "resourcesFolder") text(v, out.resourcesFolder);
        else if (key == "assetFolders") folderList(v, out.assetFolders);
        else if (key == "tags") folderList(v, out.tags);
        else if (key == "targetFrameRate") positiveInt(v, out.targetFrameRate);
        else if (key == "physicsStepLength") {
            double d = 0;
            if (Reading::Number(v, ctx, d)) {
                if (d > 0 && d <= 1) out.physicsStepLength = static_cast<float>(d);
                else ctx.Expected("a step length in seconds, above 0 and at most 1", v);
            }
        } else if (key == "screen") {
            if (!v.is_object()) {
                ctx.Expected("{\"width\": pixels, \"height\": pixels}", v);
                continue;
            }
            for (const auto& [k, s] : v.items()) {
                PathScope sk(ctx, k);
                if (k == "width") positiveInt(s, out.screenWidth);
                else if (k == "height") positiveInt(s, out.screenHeight);
                else ctx.Error("unknown key '" + k + "' (expected width, height)");
            }
        } else if (key == "play") {
            ReadPlaySettings(v, ctx, out.play);
        } else if (key == "layerCollision") {
            layerCollision = &v;  // once every layer has its name
        } else if (key == "layers") {
            if (!v.is_object()) {
                ctx.Expected("an object of layer names by number, {\"8\": \"Player\"}", v);
                continue;
            }
            for (const auto& [k, name] : v.items()) {
                PathScope lk(ctx, k);
                int layer = -1;
                // The length and digit tests come first so that stoi can neither throw nor
                // overflow. '8' and '08' both give 8; 'x' and '100' leave -1, and '32' converts
                // but fails the range test below.
                if (k.size() <= 2 && !k.empty() && std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; }))
                    layer = std::stoi(k);
                if (layer < 0 || layer > 31) {
                    ctx.Error("expected a layer number from 0 to 31, got \"" + k + "\"");
                    continue;
                }
                std::string n;
                if (!text(name, n)) continue;
                if (std::find(out.layerNames.begin(), out.layerNames.end(), n) != out.layerNames.end() && !n.empty())
                    ctx.Error("duplicate layer name \"" + n + "\"");
                out.layerNames[static_cast<size_t>(layer)] = n;
            }
        } else if (key == "scenes") {
            if (!v.is_array()) {
                ctx.Expected("an array of scene paths or {\"name\": ..., \"path\": ...}", v);
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                PathScope item(ctx, i);
                std::string name, path;
                if (v[i].is_string()) {
                    path = v[i].get<std::string>();
                } else if (v[i].is_object()) {
                    for (const auto& [k, s] : v[i].items()) {
                        PathScope sk(ctx, k);
                        if (k == "name") text(s, name);
                        else if (k == "path") text(s, path);
                        else ctx.Error("unknown key '" + k + "' (expected name, path)");
                    }
                    if (path.empty()) ctx.Error("a scene entry needs \"path\"");
                } else {
                    ctx.Expected("a scene path or {\"name\": ..., \"path\": ...}", v[i]);
                    continue;
                }
                // A scene without a name takes its file's name without the extension:
                // 'scenes/level1.json' becomes 'level1'. The duplicate test follows, so it covers
                // derived names too.
                if (name.empty()) name = Generic(fs::path(path).stem());
                if (std::any_of(scenes.begin(), scenes.end(), [&](const auto& s) { return s.first == name; }))
                    ctx.Error("duplicate scene name \"" + name + "\"");
                scenes.emplace_back(name, path);
            }
        } else {
            ctx.Error("unknown key '" + key +
                      "' of a project file (expected kind, applicationId, productName, version, scenes, assetFolders, "
                      "resourcesFolder, layers, layerCollision, tags, screen, targetFrameRate, physicsStepLength, play)");
        }
    }
    // A file can set layer 0 to an empty name, and this gives it one again. It precedes the
    // collision pairs so that they can refer to 'Default'.
    if (out.layerNames[0].empty()) out.layerNames[0] = "Default";
    if (layerCollision) {
        PathScope at(ctx, "layerCollision");
        ReadLayerCollision(*layerCollision, ctx, out);
    }
    return ctx.errorCount() == before;
}

// ---------------------------------------------------------------- Project

Project::Project(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) { gCurrent = this; }

// Clears the pointer only if it still names this project: with A opened and then B, destroying A
// leaves B current. Destroying B leaves none; it does not go back to A.
Project::~Project() {
    if (gCurrent == this) gCurrent = nullptr;
}

namespace {
// The common start of Open and ForFolder. The folder is kept in three forms: as given, canonical
// for comparing and finding files, and as normalised text for messages.
std::shared_ptr<Project::Impl> NewImpl(const fs::path& folder, const TypeRegistry& registry) {
    auto impl = std::make_shared<Project::Impl>(registry);
    // A project file given as just 'game.json' has an empty parent path, which means the working
    // directory.
    impl->folder = folder.empty() ? fs::path(".") : folder;
    std::error_code ec;
    // Made absolute first, since weakly_canonical may leave a relative path relative when the
    // folder doesn't exist.
    impl->canonicalFolder = fs::weakly_canonical(fs::absolute(impl->folder, ec), ec);
    impl->displayFolder = Generic(impl->folder);
    // Normalising keeps a trailing slash, so 'games/a/' is cut to 'games/a'. A lone '/' stays, as
    // the folder would otherwise have no text at all.
    if (impl->displayFolder.size() > 1 && impl->displayFolder.back() == '/') impl->displayFolder.pop_back();
    impl->settings.projectFolder = impl->folder.string();
    impl->settings.layerNames[0] = "Default";
    return impl;
}
}  // namespace

// Returns null if anything in the project file is wrong, with all the errors found added to the
// list. The Project object is made only at the end, so a failed open leaves the current project as
// it was. Faults inside a scene file don't stop the open; they come out in Prepare or CheckAll.
std::unique_ptr<Project> Project::Open(const fs::path& projectFile, std::vector<std::string>& errors,
                                       const TypeRegistry& registry) {
    auto impl = NewImpl(projectFile.parent_path(), registry);
    impl->projectFile = projectFile;
    const std::string display = Generic(projectFile);
    auto doc = ReadJsonFile(projectFile, display, errors);
    if (!doc) return nullptr;
    ReadContext ctx(registry);
    std::vector<std::pair<std::string, std::string>> scenes;
    if (KindOf(*doc, ctx) == FileKind::Project) {
        ReadProjectSettings(*doc, ctx, impl->settings, scenes);
        {
            for (size_t i = 0; i < scenes.size(); ++i) {
                PathScope at(ctx, "scenes");
                PathScope item(ctx, i);
                std::string why;
                // Locates the file without reading it, and the entry found is remembered for the
                // later Prepare.
                if (!impl->FindFile(scenes[i].second, why)) ctx.Error(why);
            }
            const auto folderExists = [&](const std::string& f, const char* key, size_t index, bool listed) {
                PathScope at(ctx, key);
                // Optional because resourcesFolder is a single value with no index to report,
                // unlike the items of assetFolders. It is declared after the key's scope and so
                // ends before it, keeping the nesting in order.
                std::optional<PathScope> item;
                if (listed) item.emplace(ctx, index);
                fs::path full;
                std::string why;
                std::error_code ec;
                if (!impl->Resolve(impl->canonicalFolder, f, full, why)) ctx.Error(why);
                else if (!fs::is_directory(full, ec)) ctx.Error("no folder '" + f + "' in " + Generic(impl->folder));
            };
            if (!impl->settings.play.autoplay.empty()) {
                PathScope at(ctx, "play");
                PathScope item(ctx, "autoplay");
                std::string why;
                if (DocEntry* e = impl->FindFile(impl->settings.play.autoplay, why))
                    impl->settings.play.autoplayFile = e->full.string();
                else
                    ctx.Error(why);
            }
            for (size_t i = 0; i < impl->settings.assetFolders.size(); ++i)
                folderExists(impl->settings.assetFolders[i], "assetFolders", i, true);
            if (!impl->settings.resourcesFolder.empty())
                folderExists(impl->settings.resourcesFolder, "resourcesFolder", 0, false);
        }
    } else if (!ctx.failed()) {
        ctx.Error("expected a project file");
    }
    for (const auto& e : ctx.errors()) errors.push_back(FileError(projectFile, display, e));
    if (ctx.failed()) return nullptr;
    // Sources are made only once the whole file has passed. Each gets the impl as a weak pointer,
    // so the settings and the project don't keep each other alive.
    for (auto& [name, path] : scenes)
        impl->settings.scenes.push_back({name, std::make_shared<FileSceneSource>(impl, path)});
    return std::unique_ptr<Project>(new Project(std::move(impl)));
}

// A project without a project file: the whole folder serves as its asset folder, there are no
// listed scenes, and projectFile stays empty, which CheckFile tests for. It can't fail, as the
// folder's existence is not checked.
std::unique_ptr<Project> Project::ForFolder(const fs::path& folder, const TypeRegistry& registry) {
    auto impl = NewImpl(folder, registry);
    impl->settings.assetFolders.push_back(".");
    return std::unique_ptr<Project>(new Project(std::move(impl)));
}

const ProjectSettings& Project::settings() const { return impl_->settings; }
const fs::path& Project::folder() const { return impl_->folder; }
const fs::path& Project::projectFile() const { return impl_->projectFile; }

// Entries that were located but never read, such as listed scenes just after Open, are left out.
// Sorted so that the result doesn't depend on the table's order.
std::vector<fs::path> Project::FilesRead() const {
    std::vector<fs::path> out;
    for (const auto& [path, entry] : impl_->entries)
        if (entry->state != DocEntry::State::Unread) out.push_back(entry->full);
    std::sort(out.begin(), out.end());
    return out;
}
const TypeRegistry& Project::registry() const { return impl_->registry; }

namespace {
// Appends what is not there yet, keeping the order; repeats within from are dropped too, as each
// string is compared with the growing list. The strings are moved, so from must not be used
// afterwards.
void AddNew(std::vector<std::string>& to, std::vector<std::string>& from) {
    for (auto& s : from)
        if (std::find(to.begin(), to.end(), s) == to.end()) to.push_back(std::move(s));
}
}  // namespace

// A relative path is taken from the working directory, not the project folder. Giving the project
// file itself checks the whole project. Warnings are collected whether or not the file passes, and
// a null warnings pointer skips them.
bool Project::CheckFile(const fs::path& file, std::vector<std::string>& errors, std::vector<std::string>* warnings) {
    std::error_code ec;
    const fs::path full = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (!impl_->projectFile.empty() && full == fs::weakly_canonical(fs::absolute(impl_->projectFile, ec), ec))
        return CheckAll(errors, warnings);
    if (!fs::is_regular_file(full, ec)) {
        errors.push_back(FileError(Generic(file), {}, "file not found"));
        return false;
    }
    DocEntry& e = impl_->Entry(full);
    const bool ok = impl_->Check(e);
    if (warnings) {
        std::set<const DocEntry*> seen;
        std::vector<std::string> found;
        impl_->CollectWarnings(e, found, seen);
        AddNew(*warnings, found);
    }
    if (ok) return true;
    std::set<const DocEntry*> seen;
    impl_->CollectErrors(e, errors, seen);
    return false;
}

// Checks the listed scenes first, then every .json file below the asset and resources folders, and
// goes on after failures to report them all. Scenes and files can lead to the same faulty file, so
// messages pass through AddNew and appear once.
bool Project::CheckAll(std::vector<std::string>& errors, std::vector<std::string>* warnings) {
    std::set<const DocEntry*> seen, warned;
    std::vector<std::string> found;
    bool ok = true;
    for (const auto& s : impl_->settings.scenes) {
        std::vector<std::string> sceneErrors;
        if (!s.source->Prepare(sceneErrors)) ok = false;
        AddNew(errors, sceneErrors);
        std::string why;
        const auto* file = dynamic_cast<const FileSceneSource*>(s.source.get());
        // Prepare has normally found this path already, so FindFile answers from its cache. A path
        // that can't be found gives null here and is skipped, as Prepare has reported it.
        if (DocEntry* e = file && warnings ? impl_->FindFile(file->path(), why) : nullptr)
            impl_->CollectWarnings(*e, found, warned);
    }
    std::vector<fs::path> roots;
    for (const auto& f : impl_->settings.assetFolders) roots.push_back(impl_->canonicalFolder / f);
    if (!impl_->settings.resourcesFolder.empty()) roots.push_back(impl_->canonicalFolder / impl_->settings.resourcesFolder);
    std::vector<fs::path> files;
    for (const auto& root : roots) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            const fs::path full = impl_->Under(impl_->CanonicalRoot(root), it->path().lexically_relative(root), ec);
            // As for references: a link that leaves the project is not read.
            if (ec || !Inside(impl_->canonicalFolder, full)) {
                // Names the link as it appears in the project, not the file outside that it leads
                // to, so the user can find what to change.
                const std::string shown = Generic(impl_->folder / it->path().lexically_relative(impl_->canonicalFolder));
                std::vector<std::string> refused{FileError(shown, {}, "refused: a symbolic link to a file outside the project")};
                AddNew(errors, refused);
                ok = false;
                ec.clear();
                continue;
            }
            files.push_back(full);
        }
    }
    std::sort(files.begin(), files.end());
    // Folders may nest, so one file can be met more than once. unique drops only neighbours, which
    // is why the sort comes first; it also fixes the order of the messages.
    files.erase(std::unique(files.begin(), files.end()), files.end());
    for (const auto& f : files) {
        DocEntry& e = impl_->Entry(f);
        const bool fileOk = impl_->Check(e);
        if (warnings) impl_->CollectWarnings(e, found, warned);
        if (fileOk) continue;
        // Set before the errors are collected, because all of them may be known already, and then
        // nothing new is added although the file did fail.
        ok = false;
        std::vector<std::string> fileErrors;
        impl_->CollectErrors(e, fileErrors, seen);
        AddNew(errors, fileErrors);
    }
    if (warnings) AddNew(*warnings, found);
    return ok;
}

DataAsset* Project::LoadAsset(std::string_view pathOrName, std::vector<std::string>& errors) {
    std::string why;
    DocEntry* e = impl_->FindAsset(pathOrName, why);
    if (!e) {
        errors.push_back(why);
        return nullptr;
    }
    return impl_->LoadAsset(*e, errors);
}

Template* Project::LoadTemplate(std::string_view path, std::vector<std::string>& errors) {
    std::string why;
    DocEntry* e = impl_->FindFile(path, why);
    if (!e) {
        errors.push_back(why);
        return nullptr;
    }
    return impl_->LoadTemplate(*e, errors);
}

// Paths are relative to the resources folder, and '.json' is added when absent: 'items/sword'
// loads items/sword.json. Unlike FindFile, it doesn't try the name without the extension.
DataAsset* Project::LoadResource(std::string_view path, std::vector<std::string>& errors) {
    std::string text(path);
    if (!text.ends_with(".json")) text += ".json";
    fs::path full;
    std::string why;
    // The path is resolved as given first, so an empty one is refused instead of turning into
    // '.json'. The second call overwrites full with the name that is really loaded.
    if (!impl_->Resolve(impl_->ResourcesRoot(), path, full, why) || !impl_->Resolve(impl_->ResourcesRoot(), text, full, why)) {
        errors.push_back(why);
        return nullptr;
    }
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        errors.push_back("no resource '" + std::string(path) + "' in " + impl_->Display(impl_->ResourcesRoot()));
        return nullptr;
    }
    return impl_->LoadAsset(impl_->Entry(full), errors);
}

// Nothing is looked up yet: a wrong path shows up as an error from the source's Prepare.
std::shared_ptr<SceneSource> Project::SceneFile(std::string_view path, std::string) {
    return std::make_shared<FileSceneSource>(impl_, std::string(path));
}

void Project::MakeCurrent() { gCurrent = this; }
Project* Project::Current() { return gCurrent; }

// ---------------------------------------------------------------- Resources

DataAsset* Resources::LoadAsset(std::string_view path) {
    Project* project = Project::Current();
    if (!project) {
        Log::Error("Resources::Load('" + std::string(path) + "'): no project is open");
        return nullptr;
    }
    std::vector<std::string> errors;
    DataAsset* a = project->LoadResource(path, errors);
    for (const auto& e : errors) Log::Error("Resources::Load: " + e);
    return a;
}

void Resources::WrongType(std::string_view path, const DataAsset& asset, const std::string& wanted) {
    Log::Error("Resources::Load('" + std::string(path) + "'): the asset is a " + asset.TypeName() + ", not a " + wanted);
}

}  // namespace Engine
