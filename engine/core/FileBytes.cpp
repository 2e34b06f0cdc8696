#include "engine/core/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Engine {

FileReadStatus ReadFileBytes(const std::filesystem::path& path, std::string& out, std::error_code& ec,
                             size_t maxBytes) {
    ec.clear();
    out.clear();
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        ec.assign(errno, std::generic_category());
        return errno == ENOENT || errno == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::CannotOpen;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ec.assign(errno, std::generic_category());
        return FileReadStatus::NotRegular;
    }
    if (!S_ISREG(st.st_mode)) return FileReadStatus::NotRegular;
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return FileReadStatus::TooLarge;
    // One more byte than the size, so a file that grew shows as such and the
    // loop ends on a read of 0 without growing the string first.
    out.resize(static_cast<size_t>(st.st_size) + 1);
    size_t used = 0;
    for (;;) {
        if (used == out.size()) {
            if (out.size() > maxBytes) {
                out.clear();
                return FileReadStatus::TooLarge;
            }
            out.resize(out.size() * 2);
        }
        const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ec.assign(errno, std::generic_category());
            out.clear();
            return FileReadStatus::ReadFailed;
        }
        used += static_cast<size_t>(n);
    }
    out.resize(used);
    return FileReadStatus::Ok;
}

}  // namespace Engine
