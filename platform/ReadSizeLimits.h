#pragma once
// Refusing a file before it is read whole: one larger than its format can address, or one that
// would need more memory than the machine has free. Readers call this first, so such a file is
// refused with a clear reason and nothing the user has is changed.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/FileResult.h"

// The largest station file: a packet's sizes and offsets are 32-bit.
inline constexpr std::uint64_t kMaxPacketFileBytes = 0xFFFFFFFFu;

// Memory a load of a binary or XML packet file takes at its peak, per byte of the file: the
// file's bytes, held as the packet while the table is built from it, plus the record store.
// Loading a file of a million stations peaks at 2.3 times its size (bench_load, "peak memory of
// LoadFromFile"). The estimate allows 3: the figure moves with the rows (short texts and null
// values cost the store more per file byte than typical stations do) and with the allocator's
// rounding, and refusing a file that would have fitted by a few percent costs less than a load
// that runs out of memory half-way. A file that still needs more than this fails in the load
// itself, with the engine's out-of-memory error, and the open table is already closed then.
inline constexpr std::uint64_t kLoadMemoryPerPacketFileByte = 3;

// Free memory as the system counts it (available memory plus free swap); the largest value
// when it cannot be told. A figure set by setAvailableMemoryOverride is answered instead.
std::uint64_t availableMemoryBytes();

// Puts `bytes` in place of the system's figure for every later check (a test's way to stand at
// the boundary of the memory check); std::nullopt gives the system's figure back. While a
// figure is set, checkFileReadSize looks at the memory for a file of any size.
void setAvailableMemoryOverride(std::optional<std::uint64_t> bytes);

// "File too large" (EFBIG) when `size` exceeds `maxBytes`; "Cannot allocate memory" (ENOMEM)
// when reading it needs more than `available`, at `memoryPerByte` bytes of memory per byte of
// the file; success otherwise.
FileResult checkReadSize(std::uint64_t size, std::uint64_t maxBytes, std::uint64_t memoryPerByte,
                         std::uint64_t available);

// checkReadSize for the file at `path` and the memory free now. A file that cannot be looked at
// passes: the read that follows reports why it cannot be opened.
FileResult checkFileReadSize(std::u16string_view path, std::uint64_t maxBytes,
                             std::uint64_t memoryPerByte);
