#pragma once
// Opens a test project, checks every file of it, and starts an application
// on its first scene; a test then asserts on run.app.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/Project.h"

namespace FrameworkTesting {

struct ProjectRun {
    std::unique_ptr<Engine::Project> project;
    std::unique_ptr<Engine::Application> app;  // declared last: goes first
};

inline ProjectRun StartProject(const std::filesystem::path& folder, const Engine::LogCapture& log) {
    ProjectRun run;
    std::vector<std::string> errors;
    run.project = Engine::Project::Open(folder / "project.json", errors);
    if (!run.project) {
        ADD_FAILURE() << (errors.empty() ? "project refused" : errors.front());
        return run;
    }
    if (!run.project->CheckAll(errors)) {
        ADD_FAILURE() << (errors.empty() ? "check failed" : errors.front());
        return run;
    }
    run.project->MakeCurrent();
    Engine::ApplicationOptions options;
    options.seeded = true;
    run.app = std::make_unique<Engine::Application>(run.project->settings(), std::move(options));
    if (!run.app->Start()) {
        ADD_FAILURE() << (log.Lines().empty() ? "start failed" : log.Lines().front().text);
        run.app.reset();
    }
    return run;
}

}  // namespace FrameworkTesting
