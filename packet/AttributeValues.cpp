/*
 * Encodes and decodes the attribute values the engine writes itself, using the little-endian
 * helpers of Coding.h. Encoders build fresh arrays or vectors. Decoders check the type word and
 * the value's length before reading, and leave their output untouched when they refuse.
 * attributeWriterArgument turns the stored form, which has no length prefix, into the form
 * IDSWriter::addAttribute takes; the type word's converter decides whether a prefix is needed.
 */
#include "packet/AttributeValues.h"

#include <algorithm>
#include <memory>

#include "packet/Coding.h"
#include "packet/FieldConverters.h"

std::array<unsigned char, kFieldUnitsSize> encodeFieldUnits(std::uint16_t units) {
    std::array<unsigned char, kFieldUnitsSize> out;
    putFixed16(out.data(), units);
    return out;
}

std::array<unsigned char, kAutoIncValueSize> encodeAutoIncValue(std::int32_t next) {
    std::array<unsigned char, kAutoIncValueSize> out;
    // A negative value keeps its two's-complement bits, so -1 becomes FF FF FF FF.
    putFixed32(out.data(), static_cast<std::uint32_t>(next));
    return out;
}

bool decodeSmallNumber(std::uint32_t typeWord, std::span<const unsigned char> value,
                       std::uint32_t* number) {
    const bool fixed = !typeIsVarying(typeWord) && !typeIsArray(typeWord);
    // A fixed value needs its class's size, clamped to 1..4: a size-8 class needs only 4 bytes and
    // a size-0 class needs 1. Varying and array values need just 1 byte.
    const std::size_t needed = fixed ? std::clamp<std::size_t>(typeSize(typeWord), 1, 4) : 1;
    if (value.size() < needed) return false;
    const unsigned char* p = value.data();
    // Size 2 reads a u16 even when more bytes follow. Otherwise the widest of 4, 2 or 1 bytes
    // actually present decides, so a 3-byte varying value reads as a u16.
    if (typeSize(typeWord) == 2 && value.size() >= 2) {
        *number = decodeFixed16(p);
    } else if (value.size() >= 4) {
        *number = decodeFixed32(p);
    } else if (value.size() >= 2) {
        *number = decodeFixed16(p);
    } else {
        *number = p[0];
    }
    return true;
}

std::vector<unsigned char> encodeSubtypeValue(std::string_view name) {
    std::vector<unsigned char> out(name.begin(), name.end());
    out.push_back(0);
    return out;
}

bool decodeSubtypeValue(std::uint32_t typeWord, std::span<const unsigned char> value,
                        std::string_view* name) {
    if (typeClass(typeWord) != clsZString) return false;
    const std::size_t length = lengthBeforeZero(value.data(), value.size());
    *name = std::string_view(reinterpret_cast<const char*>(value.data()), length);
    return true;
}

std::vector<unsigned char> encodeChangeLog(std::span<const ChangeLogTriple> entries) {
    std::vector<unsigned char> out;
    out.reserve(kChangeLogCountSize + entries.size() * kChangeLogEntrySize);
    // The count is of elements, not entries, so two entries write 6.
    putFixed32(out, static_cast<std::uint32_t>(entries.size() * kChangeLogElementsPerEntry));
    for (const ChangeLogTriple& e : entries) {
        putFixed32(out, e.record);
        putFixed32(out, e.other);
        putFixed32(out, e.kind);
    }
    return out;
}

bool decodeChangeLog(std::uint32_t typeWord, std::span<const unsigned char> value,
                     std::vector<ChangeLogTriple>* entries) {
    if (!typeIsArray(typeWord) || typeSize(typeWord) != kChangeLogElementSize) return false;
    ByteReader in(value);
    std::uint32_t count;
    // A count below 3 holds no complete entry and is refused.
    if (!getFixed32(in, &count) || count < kChangeLogElementsPerEntry) return false;
    // Dividing the remaining bytes, rather than multiplying the count, keeps a huge count from
    // overflowing the comparison.
    if (in.remaining() / kChangeLogElementSize < count) return false;
    std::vector<ChangeLogTriple> out;
    out.reserve(count / kChangeLogElementsPerEntry);
    const unsigned char* p = in.data();  // holds `count` elements, checked above
    // Elements after the last full triple are ignored, so a count of 7 gives 2 entries.
    for (std::uint32_t i = 0; i + kChangeLogElementsPerEntry <= count;
         i += kChangeLogElementsPerEntry, p += kChangeLogEntrySize) {
        out.push_back({decodeFixed32(p), decodeFixed32(p + 4), decodeFixed32(p + 8)});
    }
    *entries = std::move(out);
    return true;
}

std::vector<unsigned char> attributeWriterArgument(std::uint32_t typeWord,
                                                   std::span<const unsigned char> value) {
    // The converter decides, not the type word's varying bit: the decimal classes ignore that
    // bit, and a prefix the writer does not strip would shift the value by its width at every
    // save.
    std::vector<unsigned char> out;
    std::unique_ptr<FLDConv> conv;
    // A type word without a converter gets no prefix. For example, a 5-byte value whose converter
    // is 2 wide becomes 05 00 followed by the 5 bytes.
    if (makeConverter(typeWord, &conv) == DBIERR_NONE && conv->isVarying()) {
        const auto n = static_cast<std::uint32_t>(value.size());
        switch (conv->size()) {
            case 1:
                out.push_back(static_cast<unsigned char>(n));
                break;
            case 2:
                putFixed16(out, static_cast<std::uint16_t>(n));
                break;
            default:
                putFixed32(out, n);
                break;
        }
    }
    out.insert(out.end(), value.begin(), value.end());
    return out;
}
