/*
 * Repeats SQLite work while a lock is held elsewhere, words the reason a path cannot be opened,
 * and builds the URI to open it with. The functions share no state and open no database
 * themselves. The path checks ask the operating system through stat, access and statvfs, so an
 * answer holds only for the moment of the call.
 */
#include "engine/io/SqliteFile.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Engine {

int RetryWhileBusy(const std::function<int()>& step, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::minstd_rand jitter(std::random_device{}());
    for (;;) {
        const int rc = step();
        // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517,
        // gives 517 & 0xff = 5, which is SQLITE_BUSY.
        const int primary = rc & 0xff;
        // The deadline is tested after step, so step runs at least once even with a timeout of 0.
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= deadline)
            return rc;
        // Random, so that processes that collided once do not collide again.
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + jitter() % 20));
    }
}

namespace {
std::string Mode(const struct stat& st) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return text;
}

// False also when statvfs fails; the caller then falls back to its permission wording.
bool ReadOnlyMount(const std::string& path) {
    struct statvfs fs {};
    return ::statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}
}  // namespace

std::string AccessProblem(const std::string& path, bool write) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    std::string folder = file.parent_path().string();
    if (folder.empty()) folder = ".";
    struct stat st {};
    // A missing file is not reported; for writing, its folder is still tested below.
    if (::stat(path.c_str(), &st) == 0) {
        if (::access(path.c_str(), R_OK) != 0)
            return "permission denied: the file cannot be read (mode " + Mode(st) + ")";
        if (write && ::access(path.c_str(), W_OK) != 0)
            return ReadOnlyMount(path) ? "the file system holding it is mounted read-only"
                                       : "permission denied: the file is read-only (mode " + Mode(st) + ")";
    }
    // SQLite makes its -wal, -shm and journal files beside the file.
    if (write && ::access(folder.c_str(), W_OK) != 0 && errno != ENOENT)
        return ReadOnlyMount(folder) ? "the file system holding it is mounted read-only"
                                     : "the folder '" + folder + "' is read-only (" + std::strerror(errno) + ")";
    return {};
}

std::string ReadableUri(const std::string& path, bool readOnlyWithoutWal) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    const bool immutable = readOnlyWithoutWal && ::access(folder.c_str(), W_OK) != 0;
    std::string uri = "file:";
    static const char* hex = "0123456789ABCDEF";
    // Unescaped, '?' would start the query and '#' the fragment. A space, 0x20, becomes "%20";
    // unsigned char keeps bytes from 0x80 up valid as indexes into hex.
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c <= 0x20 || c >= 0x7F) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return immutable ? uri + "?immutable=1" : uri;
}

}  // namespace Engine
