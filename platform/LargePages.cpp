#include "platform/LargePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr std::align_val_t kHugePageAlignment{kHugePageBytes};

bool isLarge(std::size_t size) {
    return size >= kHugePageBytes / 2;
}

// A large buffer's size rounded up to whole huge pages, so that no other allocation shares its
// last page.
std::size_t roundedLarge(std::size_t size) {
    if (size > static_cast<std::size_t>(-1) - (kHugePageBytes - 1)) throw std::bad_alloc();
    return (size + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
}
}  // namespace

void adviseLargePages(void* p, std::size_t size) noexcept {
    if (p == nullptr || !isLarge(size)) return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The advice covers whole pages of the buffer; the kernel uses huge pages for the aligned
    // 2 MiB spans inside it. Advice only: where huge pages are off or none is free, the buffer
    // keeps ordinary pages.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t end = (begin + size) & ~(page - 1);
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

void* allocateLarge(std::size_t size) {
    if (!isLarge(size)) return ::operator new(size);
    const std::size_t rounded = roundedLarge(size);
    void* p = ::operator new(rounded, kHugePageAlignment);
    adviseLargePages(p, rounded);
    return p;
}

void freeLarge(void* p, std::size_t size) noexcept {
    if (p == nullptr) return;
    if (!isLarge(size)) {
        ::operator delete(p);
        return;
    }
    ::operator delete(p, kHugePageAlignment);
}
