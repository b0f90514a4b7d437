#pragma once
// Memory for large buffers that are filled soon after they are had (the column store of a
// table, its order arrays). A buffer of 1 MiB or more is aligned to 2 MiB, rounded up to a
// multiple of it and marked for transparent huge pages, so that filling a million-row table
// takes a few hundred page faults where 4 KiB pages would take tens of thousands (each fault
// costs microseconds, more than the copying it makes room for). Smaller buffers are ordinary
// heap memory. Pages still come only as they are first touched: a large buffer costs no
// memory for the part never written, and at most one huge page beyond the part written.

#include <cstddef>
#include <new>
#include <vector>

// size bytes, from allocateLarge(size); throws std::bad_alloc when the memory cannot be had.
[[nodiscard]] void* allocateLarge(std::size_t size);
// Gives back a buffer from allocateLarge(size), with the same size.
void freeLarge(void* p, std::size_t size) noexcept;
// Marks the untouched buffer of size bytes at p, had some other way (a vector's reserve), for
// huge pages where it spans them; a buffer below 1 MiB is left as it is.
void adviseLargePages(void* p, std::size_t size) noexcept;

// A standard allocator over allocateLarge, for the vectors of the column store.
template <typename T>
struct LargePageAllocator {
    using value_type = T;

    LargePageAllocator() = default;
    template <typename U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { freeLarge(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const LargePageAllocator<U>&) const noexcept {
        return true;
    }
};

template <typename T>
using LargeVector = std::vector<T, LargePageAllocator<T>>;
