#pragma once
// The plain peers the packet code is measured against: a serializer of the station rows into a
// buffer the caller keeps from one call to the next, and a parser of those bytes back into
// columns. Both are written the plain way (length-prefixed fields, one value at a time, no
// tricks), so that their speed is what such code gets on this machine in the same run.
//
// The bytes (all numbers little-endian):
//   u32 row count, u32 column count,
//   then for every row, for every column: u32 length (0xFFFFFFFF for a null value) and that
//   many bytes of the value.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/StationRows.h"

// The station rows as columns: for each column the values' bytes back to back, the end offset
// of each value, and whether each value is null.
struct PlainColumn {
    std::string bytes;
    std::vector<std::uint32_t> ends;
    std::vector<std::uint8_t> nulls;

    // The bytes of a row's value (empty for a null one).
    std::string_view valueAt(std::size_t row) const;
};

struct PlainColumns {
    std::size_t rowCount = 0;
    std::vector<PlainColumn> columns;
};

// rowCount station rows, cycling through the pool as the station table's rows do, with their
// texts in the code page as the table stores them and an empty value null (as the table keeps
// it). Made once, outside every measurement.
PlainColumns plainStationColumns(const StationRowPool& pool, std::size_t rowCount);

// Writes every row of the columns into out (its content replaced, its storage kept).
void writePlainRows(const PlainColumns& table, std::vector<unsigned char>& out);

// Reads bytes written by writePlainRows into table (its content replaced, the storage of its
// columns kept). Every read is
// bounded by the bytes present; false for bytes that are not such rows (the table then holds
// what was read before).
bool readPlainRows(std::span<const unsigned char> bytes, PlainColumns& table);
