// The plain serializer of station rows, and the columns it reads.

#include <stdexcept>

#include "bench/PlainRowCodec.h"
#include "platform/CodePage.h"
#include "stations/StationSchema.h"

namespace {
constexpr std::uint32_t kNullLength = 0xFFFFFFFF;

// Appends the value low byte first: 513 becomes 01 02 00 00.
void putU32(std::vector<unsigned char>& out, std::uint32_t value) {
    const std::size_t at = out.size();
    out.resize(at + 4);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}
}  // namespace

std::string_view PlainColumn::valueAt(std::size_t row) const {
    // A value spans from the previous row's end to its own; with ends {3, 3, 7}, row 1 is empty (3
    // to 3) and row 2 covers bytes 3 to 7.
    const std::uint32_t begin = row == 0 ? 0 : ends[row - 1];
    return std::string_view(bytes).substr(begin, ends[row] - begin);
}

PlainColumns plainStationColumns(const StationRowPool& pool, std::size_t rowCount) {
    PlainColumns table;
    table.rowCount = rowCount;
    table.columns.resize(kStationFieldCount);
    for (std::size_t r = 0; r < rowCount; ++r) {
        const std::vector<TVarRec>& row = pool.row(r);
        for (std::size_t c = 0; c < kStationFieldCount; ++c) {
            PlainColumn& column = table.columns[c];
            // Texts are converted to the code page before storing, and an empty result counts as
            // null.
            const std::string text = unicodeToAnsi(row[c].VUnicode);
            column.bytes += text;
            // The cap keeps each end offset within a u32 and below the null marker the reader
            // tests for.
            if (column.bytes.size() > kNullLength - 1)
                throw std::length_error("a plain column holds at most 4 GB");
            column.ends.push_back(static_cast<std::uint32_t>(column.bytes.size()));
            column.nulls.push_back(text.empty());
        }
    }
    return table;
}

void writePlainRows(const PlainColumns& table, std::vector<unsigned char>& out) {
    out.clear();
    putU32(out, static_cast<std::uint32_t>(table.rowCount));
    putU32(out, static_cast<std::uint32_t>(table.columns.size()));
    for (std::size_t r = 0; r < table.rowCount; ++r) {
        for (const PlainColumn& column : table.columns) {
            // A null value writes only the marker and no bytes, matching the reader's unchanged
            // end offset.
            if (column.nulls[r]) {
                putU32(out, kNullLength);
                continue;
            }
            const std::string_view value = column.valueAt(r);
            putU32(out, static_cast<std::uint32_t>(value.size()));
            out.insert(out.end(), value.begin(), value.end());
        }
    }
}
