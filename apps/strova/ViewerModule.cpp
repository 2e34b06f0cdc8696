/*
 * Loads the viewer from a shared library at run time and asks it for a presenter.
 * LoadViewerPresenter first decides whether one is wanted, then OpenModule tries the installed
 * place and the build's, and keeps the entry for later calls. A null result with error untouched
 * means that no viewer is needed.
 */
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <system_error>

#include "apps/strova/Play.h"

namespace StrovaCli {

namespace fs = std::filesystem;

namespace {

// The same test as Viewer::DisplayAvailable, which lives in the module.
bool DisplayAvailable() {
    // Set but empty counts as unset, here and for the display variables below.
    if (const char* headless = std::getenv("STROVA_HEADLESS"); headless && *headless) return false;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Installed beside the program (../lib/strova), else where the build put it.
ViewerEntry OpenModule(std::string& error) {
    static ViewerEntry entry = nullptr;
    if (entry) return entry;
    std::vector<fs::path> candidates;
    std::error_code ec;
    if (const fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec)
        candidates.push_back(self.parent_path().parent_path() / STROVA_VIEWER_INSTALLED);
    candidates.emplace_back(STROVA_VIEWER_BUILT);
    std::string why = "not found";
    for (const fs::path& file : candidates) {
        if (!fs::exists(file, ec)) continue;
        // Stays open on success, since entry points into the module. RTLD_NOW makes unresolved
        // functions fail here instead of at their first call.
        void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            why = dlerror();
            continue;
        }
        using Get = ViewerEntry (*)();
        // The symbol is a getter, and its result is the entry. Failures are not kept, so a later
        // call tries again.
        if (auto get = reinterpret_cast<Get>(dlsym(module, STROVA_VIEWER_ENTRY))) return entry = get();
        why = file.string() + " has no " STROVA_VIEWER_ENTRY;
    }
    error = "cannot load the viewer module: " + why;
    return nullptr;
}

}  // namespace

std::unique_ptr<Presenter> LoadViewerPresenter(const PlayOptions& o, const Engine::ProjectSettings& project,
                                               std::string& error) {
    const bool shots = !o.screenshot.empty() || !o.shotsDir.empty();
    // An explicit window or screenshot request outweighs headless.
    if (!o.window && !shots && (o.headless || !DisplayAvailable())) return nullptr;
    const ViewerEntry open = OpenModule(error);
    return open ? open(o, project, error) : nullptr;
}

}  // namespace StrovaCli
