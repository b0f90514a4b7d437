#include "engine/RecordStore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "packet/Coding.h"
#include "packet/IDSReader.h"

namespace {
// Arena blocks: the first is small, each further one as large as all before it up to 32 MiB, so
// that a small table takes little memory and a million rows a few dozen allocations. The large
// ones are whole huge pages; only the bytes written are ever faulted in.
constexpr std::size_t kFirstBlockBytes = 4096;
constexpr std::size_t kBlockBytes = 32u << 20;
// A packed row whose texts can take at most this many bytes in all is written into room for
// all of them at once.
constexpr std::size_t kShortRowBytes = 4096;

// Makes room for size elements without changing the vector's contents, doubling the memory when
// it has to grow.
template <typename T>
void reserveGeometric(T& v, std::size_t size) {
    if (size > v.capacity()) v.reserve(std::max(size, v.capacity() * 2));
}

std::size_t readLength(const unsigned char* p, std::uint8_t lengthBytes) {
    return lengthBytes == 1 ? p[0] : decodeFixed32(p);
}

// Copies n bytes. The values of a row are mostly a few dozen bytes: those are copied inline, in
// overlapping words, without a call per value.
inline void copyBytes(unsigned char* to, const unsigned char* from, std::size_t n) {
    if (n > 64) {
        std::memcpy(to, from, n);
    } else if (n > 16) {
        for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n != 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// Sets n bytes to zero, short runs inline.
inline void zeroBytes(unsigned char* to, std::size_t n) {
    if (n > 16) {
        std::memset(to, 0, n);
    } else if (n >= 8) {
        std::memset(to, 0, 8);
        std::memset(to + n - 8, 0, 8);
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = 0;
    }
}

// Bits set at the zero bytes of a word (and maybe above the first one: a borrow only reaches
// bytes above a zero byte, so the lowest bit set always marks the first).
template <typename Word>
inline Word zeroBytesOf(Word word) {
    constexpr Word kOnes = static_cast<Word>(0x0101010101010101ull);
    constexpr Word kHighs = static_cast<Word>(0x8080808080808080ull);
    return (word - kOnes) & ~word & kHighs;
}

template <typename Word>
inline Word loadWord(const unsigned char* p) {
    Word word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Copies the text among the n bytes at `from` (all readable) to `to`, which has room for n
// bytes, and answers its length: the bytes before the first zero byte, n when none is. Bytes
// past the zero may be copied too. A word at a time, the last word overlapping the one before:
// the texts of a row are mostly a few dozen bytes, and a memchr and a memcpy call for each
// cost more than the scan.
inline std::size_t copyText(unsigned char* to, const unsigned char* from, std::size_t n) {
    if constexpr (std::endian::native != std::endian::little) {
        n = lengthBeforeZero(from, n);
        if (n != 0) std::memcpy(to, from, n);
        return n;
    } else {
        using Word = std::uint64_t;
        if (n >= sizeof(Word)) {
            // Two words a step, then at most one more, then the last.
            std::size_t i = 0;
            for (; i + 2 * sizeof(Word) < n; i += 2 * sizeof(Word)) {
                const Word first = loadWord<Word>(from + i);
                const Word second = loadWord<Word>(from + i + sizeof(Word));
                std::memcpy(to + i, &first, sizeof first);
                std::memcpy(to + i + sizeof(Word), &second, sizeof second);
                const Word zeros = zeroBytesOf(first), later = zeroBytesOf(second);
                if ((zeros | later) != 0) {
                    return zeros != 0 ? i + static_cast<std::size_t>(std::countr_zero(zeros)) / 8
                                      : i + sizeof(Word) +
                                            static_cast<std::size_t>(std::countr_zero(later)) / 8;
                }
            }
            if (i + sizeof(Word) < n) {
                const Word word = loadWord<Word>(from + i);
                std::memcpy(to + i, &word, sizeof word);
                if (const Word zeros = zeroBytesOf(word); zeros != 0)
                    return i + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
            }
            i = n - sizeof(Word);
            const Word word = loadWord<Word>(from + i);
            std::memcpy(to + i, &word, sizeof word);
            const Word zeros = zeroBytesOf(word);
            return zeros == 0 ? n : i + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
        }
        if (n >= 4) {
            const auto first = loadWord<std::uint32_t>(from);
            const auto last = loadWord<std::uint32_t>(from + n - 4);
            std::memcpy(to, &first, 4);
            std::memcpy(to + n - 4, &last, 4);
            if (const auto zeros = zeroBytesOf(first); zeros != 0)
                return static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
            const auto zeros = zeroBytesOf(last);
            return zeros == 0 ? n : n - 4 + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
        }
        for (std::size_t i = 0; i < n; ++i) {
            to[i] = from[i];
            if (from[i] == 0) return i;
        }
        return n;
    }
}
}  // namespace

void RecordStore::setLayout(const std::vector<DSFLDDesc>& fields) {
    reset();
    FColumns.resize(fields.size());
    FIndicatorOf.resize(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Column& c = FColumns[i];
        c.length = static_cast<std::uint32_t>(fields[i].iFldLen);
        c.valueOffset = static_cast<std::uint32_t>(fields[i].iFldOffsInRec);
        c.indicatorOffset = static_cast<std::uint32_t>(fields[i].iNullOffsInRec);
        c.width = static_cast<std::uint32_t>(std::max(fields[i].iUnits1, 0));
        switch (fields[i].iFldType) {
            case fldZSTRING:
                c.kind = Kind::Text;
                break;
            case fldVARBYTES:
            case fldUNICODE:
                c.kind = Kind::Varying;
                break;
            case fldBLOB:
                c.kind = Kind::Blob;
                break;
            case fldADT:
            case fldARRAY:
                c.kind = Kind::Structure;
                break;
            default:
                c.kind = Kind::Fixed;
                break;
        }
        // A structure carries no value, a BLOB has no storage.
        FIndicatorOf[i] =
            c.kind == Kind::Structure ? IndicatorMap{indValue, indValue, indValue, indValue}
            : c.kind == Kind::Blob    ? IndicatorMap{indNull, indNull, indUnassigned, indNull}
                                      : IndicatorMap{indValue, indNull, indUnassigned, indNull};
        c.packed = c.kind == Kind::Text && c.length != 0;
        const auto field = static_cast<std::uint32_t>(i);
        if (c.packed) {
            c.lengthBytes = c.length < 256 ? 1 : 4;
            // Cut to the width, below the storage length, which keeps room for the zero.
            FPacked.push_back({field, std::min(c.width, c.length - 1), c.lengthBytes});
            FPackedLengthBytes += c.lengthBytes;
            FPackedTextLimit += FPacked.back().limit;
        } else if (c.length != 0) {
            FFixed.push_back({field, c.length, c.width, c.kind});
        }
    }
    FPackedCount = static_cast<std::uint32_t>(FPacked.size());
}

void RecordStore::reset() {
    FColumns.clear();
    FPacked.clear();
    FPackedCount = 0;
    FPackedLengthBytes = 0;
    FPackedTextLimit = 0;
    FFixed.clear();
    FIndicatorOf.clear();
    FRows.clear();
    FRows.shrink_to_fit();
    FBlocks.clear();
    FArenaUsed = 0;
    FArenaReserved = 0;
    FGarbage = 0;
    FIndicators.clear();
    FIndicators.shrink_to_fit();
    FStatus.clear();
    FStatus.shrink_to_fit();
    FCapacity = 0;
}

std::size_t RecordStore::bytesPerSlot() const {
    std::size_t bytes = 1 + FColumns.size();
    if (FPackedCount != 0) bytes += sizeof(const unsigned char*);
    for (const auto& c : FColumns)
        if (!c.packed) bytes += c.length;
    return bytes;
}

DBResult RecordStore::growTo(std::uint32_t newCapacity) {
    if (newCapacity <= FCapacity) return DBIERR_NONE;
    if (FByteLimit != 0 &&
        (FArenaUsed > FByteLimit ||
         static_cast<std::size_t>(newCapacity) > (FByteLimit - FArenaUsed) / bytesPerSlot()))
        return errNoMemory;
    const std::size_t slots = newCapacity;
    try {
        // Every allocation first; only then the sizes change, which cannot fail.
        for (auto& c : FColumns)
            if (!c.packed) reserveGeometric(c.bytes, slots * c.length);
        if (FPackedCount != 0) reserveGeometric(FRows, slots);
        reserveGeometric(FIndicators, slots * FColumns.size());
        reserveGeometric(FStatus, slots);
    } catch (const std::bad_alloc&) {
        return errNoMemory;
    } catch (const std::length_error&) {
        return errNoMemory;
    }
    for (auto& c : FColumns)
        if (!c.packed) c.bytes.resize(slots * c.length, 0);
    if (FPackedCount != 0) FRows.resize(slots, nullptr);
    FIndicators.resize(slots * FColumns.size(), 0);
    FStatus.resize(slots, 0);
    FCapacity = newCapacity;
    return DBIERR_NONE;
}

bool RecordStore::addBlock(std::size_t n) {
    Block block;
    block.size = std::max(std::clamp(FArenaReserved, kFirstBlockBytes, kBlockBytes), n);
    try {
        FBlocks.reserve(FBlocks.size() + 1);
        block.bytes = std::unique_ptr<unsigned char[], BlockFree>(
            static_cast<unsigned char*>(allocateLarge(block.size)), BlockFree{block.size});
    } catch (const std::bad_alloc&) {
        return false;
    }
    FArenaReserved += block.size;
    FBlocks.push_back(std::move(block));
    return true;
}

void RecordStore::reserveArena(std::size_t bytes) {
    if (FPackedCount == 0 || bytes == 0) return;
    if (!FBlocks.empty() && FBlocks.back().size - FBlocks.back().used >= bytes) return;
    addBlock(bytes);
}

unsigned char* RecordStore::room(std::size_t n) {
    if ((FBlocks.empty() || FBlocks.back().size - FBlocks.back().used < n) && !addBlock(n))
        return nullptr;
    Block& b = FBlocks.back();
    return b.bytes.get() + b.used;
}

bool RecordStore::take(std::size_t n) {
    if (FByteLimit != 0 && FCapacity * bytesPerSlot() + FArenaUsed + n > FByteLimit) return false;
    FBlocks.back().used += n;
    FArenaUsed += n;
    return true;
}

std::size_t RecordStore::rowSize(const unsigned char* row) const {
    const unsigned char* p = row;
    for (const PackedField& f : FPacked) p += f.lengthBytes + readLength(p, f.lengthBytes);
    return static_cast<std::size_t>(p - row);
}

std::string_view RecordStore::text(std::uint32_t record, std::uint32_t field) const {
    const unsigned char* p = FRows[record - 1];
    if (p == nullptr) return {};
    for (const PackedField& f : FPacked) {
        const std::size_t n = readLength(p, f.lengthBytes);
        if (f.field == field) return {reinterpret_cast<const char*>(p + f.lengthBytes), n};
        p += f.lengthBytes + n;
    }
    return {};
}

void RecordStore::texts(std::uint32_t record, std::string_view* out) const {
    const unsigned char* p = FRows[record - 1];
    for (std::uint32_t k = 0; k < FPackedCount; ++k) {
        if (p == nullptr) {
            out[k] = {};
            continue;
        }
        const std::uint8_t w = FPacked[k].lengthBytes;
        const std::size_t n = readLength(p, w);
        out[k] = {reinterpret_cast<const char*>(p + w), n};
        p += w + n;
    }
}

void RecordStore::copyValue(std::uint32_t record, std::uint32_t field, unsigned char* dest) const {
    const Column& c = FColumns[field];
    if (c.length == 0) return;
    if (!c.packed) {
        std::memcpy(dest, value(record, field), c.length);
        return;
    }
    const std::string_view t = text(record, field);
    if (!t.empty()) std::memcpy(dest, t.data(), t.size());
    std::memset(dest + t.size(), 0, c.length - t.size());
}

template <typename TextOf>
DBResult RecordStore::storeTexts(std::uint32_t record, std::size_t textBytes, TextOf textOf) {
    unsigned char* row = nullptr;
    if (textBytes != 0) {
        // Written in place at the end of the arena, then taken at the size the zero bytes left.
        row = room(FPackedLengthBytes + textBytes);
        if (row == nullptr) return errNoMemory;
        unsigned char* p = row;
        const PackedField* packed = FPacked.data();
        const std::uint32_t count = FPackedCount;
        for (std::uint32_t k = 0; k < count; ++k) {
            const auto [text, given] = textOf(k);
            if (packed[k].lengthBytes == 1) {
                const std::size_t n = copyText(p + 1, text, given);
                *p = static_cast<unsigned char>(n);
                p += 1 + n;
            } else {
                const std::size_t n = copyText(p + 4, text, given);
                putFixed32(p, static_cast<std::uint32_t>(n));
                p += 4 + n;
            }
        }
        const auto used = static_cast<std::size_t>(p - row);
        if (used == FPackedLengthBytes)
            row = nullptr;  // every text was empty before its zero byte
        else if (!take(used))
            return errNoMemory;
    }
    dropTexts(record);
    FRows[record - 1] = row;
    return DBIERR_NONE;
}

DBResult RecordStore::writeRecord(std::uint32_t record, const unsigned char* buffer) {
    if (FPackedCount != 0) {
        const auto textOf = [this, buffer](std::uint32_t k) {
            const Column& c = FColumns[FPacked[k].field];
            const unsigned char* text = buffer + c.valueOffset;
            return std::pair{text, lengthBeforeZero(text, c.length)};
        };
        std::size_t textBytes = 0;
        for (std::uint32_t k = 0; k < FPackedCount; ++k) textBytes += textOf(k).second;
        if (DBResult rc = storeTexts(record, textBytes, textOf); rc != DBIERR_NONE) return rc;
    }
    for (std::uint32_t f = 0; f < FColumns.size(); ++f) {
        Column& c = FColumns[f];
        if (!c.packed && c.length != 0)
            std::memcpy(c.bytes.data() + static_cast<std::size_t>(record - 1) * c.length,
                        buffer + c.valueOffset, c.length);
        setIndicator(record, f, buffer[c.indicatorOffset]);
    }
    return DBIERR_NONE;
}

DBResult RecordStore::writeValues(std::uint32_t record, const RowValue* values) {
    // The bytes of a value as given, none for a null or unassigned one.
    auto given = [](const RowValue& v) {
        return v.indicator == indValue && v.length > 0 ? static_cast<std::size_t>(v.length) : 0;
    };
    if (FPackedCount != 0) {
        // Each text cut to its width (one byte below the storage length); storeTexts cuts it at
        // a zero byte.
        const PackedField* packed = FPacked.data();
        const auto textOf = [packed, values, given](std::uint32_t k) {
            const RowValue& v = values[packed[k].field];
            return std::pair{v.data, std::min<std::size_t>(given(v), packed[k].limit)};
        };
        // A row of short texts takes room for the longest row it could be, which spares a pass
        // over its values to add up their lengths.
        std::size_t textBytes = FPackedTextLimit;
        if (textBytes > kShortRowBytes) {
            textBytes = 0;
            for (std::uint32_t k = 0; k < FPackedCount; ++k) textBytes += textOf(k).second;
        }
        if (DBResult rc = storeTexts(record, textBytes, textOf); rc != DBIERR_NONE) return rc;
    }
    const std::size_t fieldCount = FIndicatorOf.size();
    unsigned char* indicators =
        FIndicators.data() + static_cast<std::size_t>(record - 1) * fieldCount;
    const IndicatorMap* indicatorOf = FIndicatorOf.data();  // a local: the stores may alias
    for (std::size_t f = 0; f < fieldCount; ++f)
        indicators[f] = indicatorOf[f][std::min<std::uint8_t>(values[f].indicator, 3)];
    for (const FixedField& f : FFixed) {
        const RowValue& v = values[f.field];
        unsigned char* dest =
            FColumns[f.field].bytes.data() + static_cast<std::size_t>(record - 1) * f.length;
        std::size_t used = 0;
        if (f.kind == Kind::Varying && f.length >= 2) {
            const std::size_t keep = std::min<std::size_t>({given(v), f.width, f.length - 2});
            putFixed16(dest, static_cast<std::uint16_t>(keep));
            copyBytes(dest + 2, v.data, keep);
            used = 2 + keep;
        } else if (f.kind == Kind::Fixed) {
            used = std::min<std::size_t>(given(v), f.length);
            copyBytes(dest, v.data, used);
        }
        zeroBytes(dest + used, f.length - used);
    }
    return DBIERR_NONE;
}

void RecordStore::readRecord(std::uint32_t record, unsigned char* buffer) const {
    for (std::uint32_t f = 0; f < FColumns.size(); ++f) {
        const Column& c = FColumns[f];
        if (!c.packed) copyValue(record, f, buffer + c.valueOffset);
        buffer[c.indicatorOffset] = indicator(record, f);
    }
    if (FPackedCount == 0) return;
    // The packed texts in one walk of the row.
    const unsigned char* p = FRows[record - 1];
    for (const PackedField& f : FPacked) {
        const Column& c = FColumns[f.field];
        unsigned char* dest = buffer + c.valueOffset;
        std::size_t n = 0;
        if (p != nullptr) {
            n = readLength(p, c.lengthBytes);
            p += c.lengthBytes;
            if (n != 0) std::memcpy(dest, p, n);
            p += n;
        }
        std::memset(dest + n, 0, c.length - n);
    }
}

void RecordStore::dropTexts(std::uint32_t record) {
    if (FPackedCount == 0) return;
    const unsigned char*& row = FRows[record - 1];
    if (row == nullptr) return;
    FGarbage += rowSize(row);
    row = nullptr;
}

void RecordStore::reclaim() {
    if (FGarbage == 0 || FGarbage < FArenaUsed / 4) return;
    const std::size_t live = FArenaUsed - FGarbage;
    std::vector<Block> fresh;
    LargeVector<const unsigned char*> rows;
    try {
        rows.assign(FRows.size(), nullptr);
        if (live != 0) {
            Block block;
            block.size = std::max(kFirstBlockBytes, live);
            block.bytes = std::unique_ptr<unsigned char[], BlockFree>(
                static_cast<unsigned char*>(allocateLarge(block.size)), BlockFree{block.size});
            fresh.push_back(std::move(block));
        }
    } catch (const std::bad_alloc&) {
        return;  // the garbage stays until a later merge
    } catch (const std::length_error&) {
        return;
    }
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        if (FRows[i] == nullptr) continue;
        Block& b = fresh.back();
        const std::size_t n = rowSize(FRows[i]);
        unsigned char* p = b.bytes.get() + b.used;
        std::memcpy(p, FRows[i], n);
        b.used += n;
        rows[i] = p;
    }
    FRows.swap(rows);
    FBlocks.swap(fresh);
    FArenaUsed = live;
    FArenaReserved = FBlocks.empty() ? 0 : FBlocks.back().size;
    FGarbage = 0;
}

void RecordStore::zeroStatuses() {
    std::fill(FStatus.begin(), FStatus.end(), 0);
}
