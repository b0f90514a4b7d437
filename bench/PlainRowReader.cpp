// The plain parser of station rows into columns.

#include "bench/PlainRowCodec.h"

namespace {
constexpr std::uint32_t kNullLength = 0xFFFFFFFF;

// Reads bytes one field at a time, never past their end.
class PlainReader {
  public:
    explicit PlainReader(std::span<const unsigned char> bytes) : FBytes(bytes) {}

    bool u32(std::uint32_t& value) {
        // Remaining bytes are compared rather than adding 4 to FPosition, which never passes the
        // end, so the test cannot wrap.
        if (FBytes.size() - FPosition < 4) return false;
        const unsigned char* p = FBytes.data() + FPosition;
        // p[3] is widened before the shift of 24 so its top bit cannot land in a signed int; bytes
        // 01 02 00 00 give 513.
        value = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        FPosition += 4;
        return true;
    }
    bool text(std::uint32_t length, std::string& out) {
        if (FBytes.size() - FPosition < length) return false;
        out.append(reinterpret_cast<const char*>(FBytes.data() + FPosition), length);
        FPosition += length;
        return true;
    }
    std::size_t left() const { return FBytes.size() - FPosition; }

  private:
    std::span<const unsigned char> FBytes;
    std::size_t FPosition = 0;
};
}  // namespace

bool readPlainRows(std::span<const unsigned char> bytes, PlainColumns& table) {
    table.rowCount = 0;
    PlainReader reader(bytes);
    std::uint32_t rows = 0, columns = 0;
    if (!reader.u32(rows) || !reader.u32(columns)) return false;
    // Every value takes at least its four length bytes: the counts are capped by the bytes.
    if (columns == 0 ? rows != 0 : rows > reader.left() / 4 / columns) return false;
    table.rowCount = rows;
    // Existing columns keep their buffers: clear keeps capacity, so a repeated read into the same
    // table reuses its storage.
    table.columns.resize(columns);
    for (PlainColumn& column : table.columns) {
        column.bytes.clear();
        column.ends.clear();
        column.nulls.clear();
        column.ends.reserve(rows);
        column.nulls.reserve(rows);
    }
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (PlainColumn& column : table.columns) {
            std::uint32_t length = 0;
            if (!reader.u32(length)) return false;
            const bool isNull = length == kNullLength;
            // Column bytes stay below kNullLength so every end offset fits a u32 without colliding
            // with the null marker.
            if (!isNull &&
                (!reader.text(length, column.bytes) || column.bytes.size() > kNullLength - 1))
                return false;
            // A null value pushes the unchanged end, so valueAt gives it an empty span.
            column.ends.push_back(static_cast<std::uint32_t>(column.bytes.size()));
            column.nulls.push_back(isNull);
        }
    }
    // Bytes left over after the last row make the whole read fail.
    return reader.left() == 0;
}
