#pragma once
// A whole file in memory with one open, one size query and reads of that
// size. A stream copies byte by byte (istreambuf_iterator) or through a
// growing buffer (<< rdbuf()), which costs more than the reading itself for
// the small files a game starts with.
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace Engine {

enum class FileReadStatus {
    Ok,
    Missing,     // no such file (or a dangling link)
    CannotOpen,  // there, but not to be opened (permissions, ...)
    NotRegular,  // a folder, a pipe or a device: never read, so never blocks
    TooLarge,    // over the caller's limit; nothing was read
    ReadFailed,
};

// Replaces out with the file's bytes. ec holds the system's reason for
// CannotOpen, NotRegular (when the type could not be found) and ReadFailed.
FileReadStatus ReadFileBytes(const std::filesystem::path& path, std::string& out, std::error_code& ec,
                             size_t maxBytes = static_cast<size_t>(-1));

}  // namespace Engine
