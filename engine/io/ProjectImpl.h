#pragma once
// Inside the project loader: one cached entry per file, the checked object
// trees of scene and template files, and the two passes over them (check,
// then build). Not for use outside engine/io.
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/io/JsonFile.h"
#include "engine/io/Project.h"

namespace Engine {

enum class FileKind { Unknown, Project, Scene, Template, Asset };
const char* ToString(FileKind kind);

struct DocEntry;

// Lets maps keyed by std::string be searched with a string_view.
struct TextHash : std::hash<std::string_view> {
    using is_transparent = void;
};

// One object of a scene or template file, as checked.
struct TreeNode {
    struct Comp {
        const TypeInfo* type = nullptr;
        const Json* fields = nullptr;  // may be null
        bool enabled = true;
    };
    const Json* json = nullptr;
    // Its keys the building pass sets, as found by the check (may be null).
    const Json *name = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr;
    // Where it is among its parent's children, or the file's root objects.
    size_t slot = 0;
    // Its JSON pointer, made only for messages.
    std::string Path(bool templateFile) const;
    std::string id;
    size_t index = 0;  // document order
    TreeNode* parent = nullptr;
    std::vector<Comp> components;
    DocEntry* instanceOf = nullptr;  // a template instance
};

struct Tree {
    std::vector<std::unique_ptr<TreeNode>> nodes;  // document order, parents first
    std::unordered_map<std::string, TreeNode*, TextHash, std::equal_to<>> byId;
    // Component types the node's object will carry, Transform first.
    std::vector<const TypeInfo*> ComponentTypes(const TreeNode& node, const TypeRegistry& r) const;
    // The node whose components those are: a template instance's are its template root's.
    static const TreeNode& TypesNode(const TreeNode& node);
};

// What a built tree made, by node index.
struct BuiltTree {
    std::vector<SceneObject*> objects;
    std::vector<std::vector<Component*>> components;  // Transform first
};

// Templates and assets within each other, counting the file that starts the
// chain. Checking and building recurse once per file, so a longer chain
// is refused instead of running out of stack.
constexpr size_t kMaxFileNesting = 64;

struct DocEntry {
    enum class State { Unread, Checking, Checked, Failed };
    std::filesystem::path full;  // canonical
    std::string display;         // the name in messages
    FileKind kind = FileKind::Unknown;
    State state = State::Unread;
    std::vector<std::string> errors;
    std::vector<DocEntry*> failedDeps;
    // Found while checking; they never refuse the file and loading never shows them.
    std::vector<std::string> warnings;
    std::vector<DocEntry*> deps;  // templates and assets it refers to
    size_t nesting = 1;           // the longest chain of files it starts, itself included
    Json doc;
    std::string text;  // as read, for the line and column of messages
    Tree tree;
    const TypeInfo* assetType = nullptr;
    Ref<DataAsset> asset;
    bool assetLoading = false;
    std::unique_ptr<Template> templ;
};

struct Project::Impl : std::enable_shared_from_this<Impl> {
    explicit Impl(const TypeRegistry& r) : registry(r) {}

    const TypeRegistry& registry;
    std::filesystem::path folder;           // as given, for messages
    std::filesystem::path canonicalFolder;  // for containment tests
    std::filesystem::path projectFile;      // empty for a folder project
    ProjectSettings settings;
    std::unordered_map<std::string, std::unique_ptr<DocEntry>> entries;  // by canonical path
    std::vector<DocEntry*> checkStack;  // files being checked, outermost first (for cycle messages)
    std::optional<std::unordered_map<std::string, std::vector<std::filesystem::path>>> assetNames;
    mutable std::unordered_map<std::string, std::filesystem::path> canonicalRoots;
    std::unordered_map<std::string, DocEntry*, TextHash, std::equal_to<>> foundFiles;  // by the path as written

    // root/rel inside root, or false with why.
    bool Resolve(const std::filesystem::path& root, std::string_view rel, std::filesystem::path& out,
                 std::string& why) const;
    // weakly_canonical(root), once per root.
    const std::filesystem::path& CanonicalRoot(const std::filesystem::path& root) const;
    // weakly_canonical(canonicalRoot / rel), looking only below the root.
    static std::filesystem::path Under(const std::filesystem::path& canonicalRoot, const std::filesystem::path& rel,
                                       std::error_code& ec);
    DocEntry& Entry(const std::filesystem::path& canonical);
    std::string Display(const std::filesystem::path& canonical) const;
    // A project-relative file, or an asset found by name.
    DocEntry* FindFile(std::string_view path, std::string& why);
    DocEntry* FindAsset(std::string_view nameOrPath, std::string& why);
    std::filesystem::path ResourcesRoot() const;

    // Reads and checks a file once; false when it has errors.
    bool Check(DocEntry& e);
    // Around checking d, a file that from refers to: false (with an error
    // in ctx) when the chain of files within each other grows too long.
    bool MayCheckWithin(DocEntry& from, DocEntry& d, ReadContext& ctx) const;
    bool AddDependency(DocEntry& from, DocEntry& d, ReadContext& ctx) const;
    void CollectErrors(DocEntry& e, std::vector<std::string>& out, std::set<const DocEntry*>& seen) const;
    void CollectWarnings(const DocEntry& e, std::vector<std::string>& out, std::set<const DocEntry*>& seen) const;

    DataAsset* LoadAsset(DocEntry& e, std::vector<std::string>& errors);
    Template* LoadTemplate(DocEntry& e, std::vector<std::string>& errors);
    // Builds a checked tree into scene under parent; existingRoot takes the
    // place of the first root (a template's own root object).
    void BuildTree(DocEntry& e, Scene& scene, Transform* parent, SceneObject* existingRoot, BuiltTree& out);

private:
    void CheckTree(DocEntry& e, const Json& objects, bool single, ReadContext& ctx);
    void CheckAssetDoc(DocEntry& e, ReadContext& ctx);
    void ReadNode(DocEntry& e, const Json& j, TreeNode* parent, size_t slot, ReadContext& ctx);
    void CheckNodeValues(DocEntry& e, ReadContext& ctx);
};

// Resolves references of one document, in a checking or a building pass.
class DocResolver final : public ReferenceResolver {
public:
    DocResolver(Project::Impl& project, DocEntry& doc, const BuiltTree* built) : p_(project), e_(doc), built_(built) {}
    bool ResolveObject(std::string_view id, ReadContext& ctx, Resolved& out) override;
    bool ResolveComponent(std::string_view id, std::string_view typeName, const RefTarget& want, ReadContext& ctx,
                          Resolved& out) override;
    bool ResolveAsset(std::string_view name, const RefTarget& want, ReadContext& ctx, Resolved& out) override;
    bool ResolveTemplate(std::string_view path, ReadContext& ctx, Resolved& out) override;

private:
    const TreeNode* Node(std::string_view id, ReadContext& ctx) const;
    bool Dependency(DocEntry* d, const std::string& why, std::string_view name, FileKind kind, ReadContext& ctx);
    Project::Impl& p_;
    DocEntry& e_;
    const BuiltTree* built_;
    // Found on first use: every reference asks for them.
    const TypeInfo* transform_ = nullptr;
    const TypeInfo* sceneObject_ = nullptr;
};

// Every document kind's top-level key check.
FileKind KindOf(const Json& doc, ReadContext& ctx);
// A layer by number or by name (ctx.layerNames).
bool LayerIndex(const Json& v, ReadContext& ctx, int& layer);
bool ReadProjectSettings(const Json& doc, ReadContext& ctx, ProjectSettings& out,
                         std::vector<std::pair<std::string, std::string>>& scenes);

}  // namespace Engine
