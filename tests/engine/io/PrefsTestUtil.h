#pragma once
// Shared helpers of the preferences tests: a scratch folder, file bytes, and
// opening a store that must open.
#include "engine/io/Preferences.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace Engine::Testing {

// A fresh folder under the temp dir, removed with everything in it. CTest
// runs test cases in parallel processes, so the name carries the pid.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("strova-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Null (with the error reported as a test failure) when the store refuses.
inline std::unique_ptr<PreferencesStore> MustOpen(const std::string& path) {
    std::string error;
    auto store = PreferencesStore::OpenFile(path, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
}

}  // namespace Engine::Testing
