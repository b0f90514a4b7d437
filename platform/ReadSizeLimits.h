#pragma once
// Refusing a file before it is read whole: one larger than its format can address, or one that
// would need more memory than the machine has free. Readers call this first, so such a file is
// refused with a clear reason and nothing the user has is changed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "platform/FileResult.h"

// The largest station file: a packet's sizes and offsets are 32-bit.
inline constexpr std::uint64_t kMaxPacketFileBytes = 0xFFFFFFFFu;

// Memory a load of a packet file takes at its peak, per byte of the file: the file's bytes,
// held as the packet while the table is built from it, plus the record store, and for the XML
// form the reader's own copies of the text. Measured peaks (resident growth of a load of
// 300 000 stations; bench_load's "peak memory of LoadFromFile" gives the binary figure for a
// million): binary 2.3 to 2.4 times the file's size, XML in UTF-8 3.3, XML in code page 936
// 4.5 to 4.9 (its text is the densest per station). Each estimate allows a fifth to a quarter more
// than its highest measurement, for rows unlike the measured ones (many empty texts cost the
// store more per file byte) and for the allocator's rounding: a file refused that would just
// have fitted costs the user less than a load that runs out of memory half-way, after the open
// table was closed. Rows of nothing but null values can need more (two million of them peaked
// at ten times their file's size); such a load is left to fail where the memory runs out.
inline constexpr std::uint64_t kLoadMemoryPerBinaryPacketByte = 3;
inline constexpr std::uint64_t kLoadMemoryPerXmlPacketByte = 6;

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

// The same with the memory estimate chosen by the file's first `headBytes` bytes (fewer when
// the file is shorter): `memoryPerByte` is asked only when the memory is looked at.
FileResult checkFileReadSize(
    std::u16string_view path, std::uint64_t maxBytes, std::size_t headBytes,
    const std::function<std::uint64_t(std::span<const std::uint8_t> head)>& memoryPerByte);
