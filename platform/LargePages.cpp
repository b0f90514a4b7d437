#include "platform/LargePages.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr std::align_val_t kHugePageAlignment{kHugePageBytes};

bool isLarge(std::size_t size) {
    return size >= kHugePageBytes;
}

// A large buffer's size rounded up to whole huge pages, so that no other allocation shares its
// last page.
std::size_t roundedLarge(std::size_t size) {
    if (size > static_cast<std::size_t>(-1) - (kHugePageBytes - 1)) throw std::bad_alloc();
    return (size + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
}
}  // namespace

void* allocateLarge(std::size_t size) {
    if (!isLarge(size)) return ::operator new(size);
    const std::size_t rounded = roundedLarge(size);
    void* p = ::operator new(rounded, kHugePageAlignment);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Advice only: where huge pages are off or none is free, the buffer has ordinary pages.
    ::madvise(p, rounded, MADV_HUGEPAGE);
#endif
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
