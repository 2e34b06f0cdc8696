#pragma once
// Inside the project loader: one cached entry per file, the checked object
// trees of scene and template files, and the two passes over them (check,
// then build). Not for use outside engine/io.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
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

// Items made one by one in great numbers (one per object of a file): they
// come from blocks instead of an allocation each, and never move.
template <class T>
class Blocks {
public:
    // n default-made items side by side.
    std::span<T> Take(size_t n) {
        if (n == 0) return {};
        if (blocks_.empty() || used_ + n > size_) {
            size_ = std::max<size_t>(kBlock, n);
            blocks_.push_back(std::make_unique<T[]>(size_));
            used_ = 0;
        }
        T* at = blocks_.back().get() + used_;
        used_ += n;
        return {at, n};
    }

private:
    static constexpr size_t kBlock = 256;
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t used_ = 0, size_ = 0;
};

struct TreeNode;

// The object ids of one file, found by string_view: one flat table instead
// of a node per id. The ids it holds belong to the tree's nodes.
class IdTable {
public:
    // Adds node under id, or returns the node that has it already.
    TreeNode* Insert(std::string_view id, TreeNode* node);
    TreeNode* Find(std::string_view id) const;

private:
    struct Slot {
        size_t hash = 0;
        std::string_view id;
        TreeNode* node = nullptr;
    };
    std::vector<Slot> slots_;  // a power of two long, at most half full
    size_t count_ = 0;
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
    std::span<Comp> components;      // in the tree's blocks
    DocEntry* instanceOf = nullptr;  // a template instance
};

struct Tree {
    std::vector<TreeNode*> nodes;  // document order, parents first
    IdTable byId;
    Blocks<TreeNode> nodeBlocks;
    Blocks<TreeNode::Comp> compBlocks;
    // Component types the node's object will carry, Transform first.
    std::vector<const TypeInfo*> ComponentTypes(const TreeNode& node, const TypeRegistry& r) const;
    // The node whose components those are: a template instance's are its template root's.
    static const TreeNode& TypesNode(const TreeNode& node);
};

// What a built tree made, by node index.
struct BuiltTree {
    std::vector<SceneObject*> objects;
    // Each node's components side by side, Transform first (null where one
    // was not made); node i's start at first[i], and first has one more.
    std::vector<Component*> components;
    std::vector<size_t> first;
    // The component in slot of node's list, or null.
    Component* At(size_t node, size_t slot) const {
        return node + 1 < first.size() && first[node] + slot < first[node + 1] ? components[first[node] + slot] : nullptr;
    }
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
    std::string displayFolder;              // the folder as given, normalised, for file names in messages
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
