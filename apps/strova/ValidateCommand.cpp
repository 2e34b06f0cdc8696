// strova validate PROJECT_OR_FILE...: checks project, scene, template and
// asset files against the registered types; every error and warning on its
// own line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "apps/strova/Cli.h"
#include "apps/strova/Commands.h"
#include "apps/strova/Games.h"
#include "engine/input/AutoplayScript.h"
#include "engine/io/JsonFile.h"
#include "engine/io/Project.h"
#include "engine/reflect/TypeRegistry.h"

#include "apps/strova/AllTypes.h"

namespace StrovaCli {

namespace fs = std::filesystem;

namespace {

const char* const kValidateHelp =
    "Checks each project file (its scenes, its input script and every file in its asset and\n"
    "resources folders), scene, template, asset or input-script file, and each folder's JSON\n"
    "files, without running anything. A name that is no file or folder here names a game, as\n"
    "with play (strova validate runner).\n"
    "Files are checked in the project whose project.json is nearest above them.\n"
    "Prints every error, one a line (file:line:column: /json/path: what was expected and found;\n"
    "inside an object the path names it and its component: /objects/5 'Coin' (id coin_3) /\n"
    "Strova::AddScoreAction / fields/value), and a warning for each required reference left\n"
    "empty (warning: file:line:column: ...); then, on stderr, how many files, errors and warnings;\n"
    "exits 0 when there are no errors (warnings or not), 1 when there are, 2 on bad usage.";

// Decides by content, not by file name. Read errors are dropped because a file that cannot be
// parsed just gives false here and goes on to the project's check, which reports into its own
// list.
bool IsScript(const fs::path& file) {
    std::vector<std::string> ignored;
    auto doc = Engine::ReadJsonFile(file, file.generic_string(), ignored);
    return doc && Engine::AutoplayScript::IsScript(*doc);
}

bool IsProjectFile(const fs::path& file) {
    std::vector<std::string> ignored;
    auto doc = Engine::ReadJsonFile(file, file.generic_string(), ignored);
    // value() throws on anything but an object, hence the is_object test before it. A missing
    // "kind" gives null, which is not equal to "project".
    return doc && doc->is_object() && doc->value("kind", Engine::Json()) == "project";
}

// Looks in the folder itself, then in each one above: for /a/b it tries /a/b, /a and /. Returns an
// empty path when none holds a project.json.
fs::path NearestProjectFile(fs::path folder) {
    std::error_code ec;
    // Made absolute first, because the parents of a relative path run out at the empty path before
    // reaching the folders above the working one.
    folder = fs::absolute(folder, ec);
    for (; !folder.empty(); folder = folder.parent_path()) {
        if (fs::is_regular_file(folder / "project.json", ec)) return folder / "project.json";
        // The root is its own parent, so without this break the loop would not end.
        if (folder == folder.parent_path()) break;
    }
    return {};
}

// fs::path of the project file as the user would write it: relative when below the working folder.
fs::path Friendly(const fs::path& p) {
    std::error_code ec;
    const fs::path rel = fs::relative(p, fs::current_path(ec), ec);
    // A first part of ".." means the file lies outside the working folder, and then the path stays
    // as given. From /w, /w/g/a.json becomes g/a.json, while /x/a.json is unchanged.
    return !ec && !rel.empty() && *rel.begin() != ".." ? rel : p;
}

// Carries state across the files of one run: each project is opened once and shared by its files,
// and each distinct message is printed once.
class Validator {
public:
    // The project that a file belongs to; null when its project file is broken.
    Engine::Project* ProjectFor(const fs::path& file, std::vector<std::string>& errors) {
        // A bare file name lives in the working folder.
        const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
        std::error_code ec;
        // A file whose content says it is a project counts as one even under another name; other
        // files go to the nearest project.json above.
        const fs::path projectFile = IsProjectFile(file) ? file : NearestProjectFile(folder);
        // Absolute and normalised, so that g/project.json and ./g/project.json share one entry.
        // Without a project file the folder is the key, and its files share one stand-alone
        // project.
        const std::string key = projectFile.empty() ? fs::absolute(folder, ec).lexically_normal().string()
                                                    : fs::absolute(projectFile, ec).lexically_normal().string();
        auto it = projects_.find(key);
        // May return a stored null: a broken project is tried once, and its errors reach only the
        // first caller.
        if (it != projects_.end()) return it->second.get();
        std::unique_ptr<Engine::Project> p;
        if (projectFile.empty()) p = Engine::Project::ForFolder(Friendly(folder));
        else p = Engine::Project::Open(Friendly(projectFile), errors);
        return projects_.emplace(key, std::move(p)).first->second.get();
    }

    // Prints as it goes, so messages appear in the order the files are checked.
    void Check(const fs::path& file) {
        std::error_code ec;
        named_.insert(fs::weakly_canonical(file, ec).string());
        std::vector<std::string> errors, warnings;
        // Tested first because a script is checked against the types alone and needs no project.
        if (IsScript(file)) {
            Engine::AutoplayScript script;
            Engine::AutoplayScript::LoadFile(Friendly(file), script, errors, &StrovaCli::AllTypes());
        } else if (Engine::Project* p = ProjectFor(file, errors)) {
            p->CheckFile(Friendly(file), errors, &warnings);
            // A project's default input script is part of it.
            const std::string& autoplay = p->settings().play.autoplayFile;
            // Only when the project file itself is checked; otherwise the script would be loaded
            // again for each scene or asset of the project.
            if (IsProjectFile(file) && !autoplay.empty()) {
                Engine::AutoplayScript script;
                Engine::AutoplayScript::LoadFile(Friendly(autoplay), script, errors, &StrovaCli::AllTypes());
            }
        }
        // The same fault can be reached through several files. The insert lets only its first copy
        // through, and the size of the set later serves as the error count.
        for (auto& e : errors)
            if (printed_.insert(e).second) std::printf("%s\n", e.c_str());
        for (auto& w : warnings)
            if (warned_.insert(w).second) std::printf("warning: %s\n", w.c_str());
    }

    size_t errorCount() const { return printed_.size(); }
    // Every file read: those named and what projects and scenes pulled in.
    size_t fileCount() const {
        // A set, so equal paths from the named files and from the projects' reads count once.
        // Broken projects are null and add nothing.
        std::set<std::string> read(named_.begin(), named_.end());
        for (const auto& [key, p] : projects_)
            if (p)
                for (const auto& f : p->FilesRead()) read.insert(f.string());
        return read.size();
    }
    size_t warningCount() const { return warned_.size(); }

private:
    // Owns the projects; ProjectFor hands out plain pointers that stay valid as long as the
    // Validator does.
    std::map<std::string, std::unique_ptr<Engine::Project>> projects_;
    std::set<std::string> printed_;
    std::set<std::string> warned_;
    std::set<std::string> named_;
};

// Gives "1 file" but "0 files" and "2 files".
std::string Count(size_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

}  // namespace

// First turns all arguments into a list of files, then checks them, so a wrong game name ends the
// command before any file is checked.
int RunValidate(const Args& args) {
    std::vector<std::string> paths;
    CLI::App app(kValidateHelp, "strova validate");
    app.add_option("paths", paths, "game names, project files, scene, template, asset or input-script files, folders")->required();
    if (auto code = ParseArgs(app, args)) return *code;
    std::vector<fs::path> files;
    // Taken by copy because a game name is replaced below by its folder.
    for (std::string a : paths) {
        std::error_code ec;
        // A bare name that is no file here names a game, as with play.
        if (!fs::exists(a, ec) && a.find('/') == std::string::npos && !a.ends_with(".json")) {
            std::string error;
            const fs::path project = FindProjectFile(a, error);
            if (project.empty()) {
                std::fprintf(stderr, "strova validate: %s\n", error.c_str());
                return 1;
            }
            // The folder instead of the project file, so that all JSON files below it are checked
            // too.
            a = project.parent_path().string();
        }
        if (fs::is_directory(a, ec)) {
            std::vector<fs::path> found;
            // The error_code forms end the walk on a failure instead of throwing.
            for (auto it = fs::recursive_directory_iterator(a, ec); !ec && it != fs::recursive_directory_iterator();
                 it.increment(ec))
                if (it->is_regular_file(ec) && it->path().extension() == ".json") found.push_back(it->path());
            // Directory order is unspecified; sorting makes the output repeatable. Only the files
            // of one folder are sorted, so the order of the arguments is kept.
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            // A .json path that does not exist also lands here and is left to the check.
            files.emplace_back(a);
        }
    }
    // Reached only when the arguments were all folders without JSON files.
    if (files.empty()) {
        std::fprintf(stderr, "strova validate: no JSON files in %s\n", paths.front().c_str());
        return 1;
    }
    StrovaCli::RegisterAllTypes(Engine::TypeRegistry::Global());
    Validator v;
    for (const auto& f : files) v.Check(f);
    // Pushes the problems out before the summary, which goes to another stream and could otherwise
    // appear above them.
    std::fflush(stdout);
    // On stderr, so that stdout holds the problems alone.
    std::fprintf(stderr, "checked %s: %s, %s\n", Count(v.fileCount(), "file").c_str(),
                 Count(v.errorCount(), "error").c_str(), Count(v.warningCount(), "warning").c_str());
    return v.errorCount() == 0 ? 0 : 1;
}

}  // namespace StrovaCli
