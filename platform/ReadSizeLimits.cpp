#include "platform/ReadSizeLimits.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/Unicode.h"

namespace {
std::optional<std::uint64_t> gAvailableMemoryOverride;
}  // namespace

void setAvailableMemoryOverride(std::optional<std::uint64_t> bytes) {
    gAvailableMemoryOverride = bytes;
}

std::uint64_t availableMemoryBytes() {
    if (gAvailableMemoryOverride) return *gAvailableMemoryOverride;
    std::ifstream meminfo("/proc/meminfo");
    std::string key, unit;
    std::uint64_t value = 0, available = 0;
    bool found = false;
    while (meminfo >> key >> value) {
        std::getline(meminfo, unit);
        if (key == "MemAvailable:" || key == "SwapFree:") {
            available += value * 1024;
            found = true;
        }
    }
    return found ? available : std::numeric_limits<std::uint64_t>::max();
}

FileResult checkReadSize(std::uint64_t size, std::uint64_t maxBytes, std::uint64_t memoryPerByte,
                         std::uint64_t available) {
    if (size > maxBytes) return FileResult(EFBIG);
    if (memoryPerByte != 0 && size > available / memoryPerByte) return FileResult(ENOMEM);
    return FileResult();
}

namespace {
// The size of the regular file at `path`; nothing for what cannot be looked at or is no
// regular file (a pipe's "size" says nothing, and reading its head could wait for ever).
std::optional<std::uint64_t> regularFileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

// Whether the memory needs a look for a file of `size` bytes: the system's free memory is read
// only for a file large enough to matter.
bool memoryMatters(std::uint64_t size, std::uint64_t maxBytes) {
    return size > maxBytes || size >= (std::uint64_t{64} << 20) || gAvailableMemoryOverride;
}
}  // namespace

FileResult checkFileReadSize(std::u16string_view path, std::uint64_t maxBytes,
                             std::uint64_t memoryPerByte) {
    const auto size = regularFileSize(utf16ToUtf8(path));
    if (!size || !memoryMatters(*size, maxBytes)) return FileResult();
    return checkReadSize(*size, maxBytes, memoryPerByte, availableMemoryBytes());
}

FileResult checkFileReadSize(
    std::u16string_view path, std::uint64_t maxBytes, std::size_t headBytes,
    const std::function<std::uint64_t(std::span<const std::uint8_t> head)>& memoryPerByte) {
    const std::string name = utf16ToUtf8(path);
    const auto size = regularFileSize(name);
    if (!size || !memoryMatters(*size, maxBytes)) return FileResult();
    if (*size > maxBytes) return FileResult(EFBIG);
    std::vector<std::uint8_t> head(headBytes);
    std::ifstream file(name, std::ios::binary);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return checkReadSize(*size, maxBytes, memoryPerByte(head), availableMemoryBytes());
}
