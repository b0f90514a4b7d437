/*
 * Tests that a table built on DSBASE is serialized by streamTable into a byte packet. The cases
 * are an exact byte comparison for a small table, a packet of only header and metadata for an
 * empty one, and the row status bytes and change-log attribute written while edits are pending.
 * They also cover reuse of the storage of the caller's vector and an emptied packet on failure.
 * Tables are built from field descriptors, and record buffers are filled field by field before
 * storeInsert adds them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/DSBASE.h"
#include "engine/EngineFactory.h"
#include "tests/engine/StationTable.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Defines the table and reports a failed definition. ASSERT_EQ cannot be used in a function that
// returns a value, so EXPECT_EQ reports the failure and the table is still returned.
std::shared_ptr<DSBASE> defineTable(std::vector<DSFLDDesc> fields) {
    auto table = std::make_shared<DSBASE>();
    EXPECT_EQ(table->defineTable(static_cast<std::uint32_t>(fields.size()), fields.data(), "T"),
              DBIERR_NONE);
    return table;
}

// A record buffer of the table's layout, every field null.
struct Record {
    // Starts from a zeroed buffer of recordLength bytes and writes indNull into each field's
    // null-indicator byte, so any field that is never set is stored as null.
    explicit Record(DSBASE& table) : t(table), bytes(table.recordLength(), 0) {
        for (const auto& f : t.fields()) bytes[f.iNullOffsInRec] = indNull;
    }
    // Copies n bytes to the field's offset and marks the field as holding a value. n is not
    // compared with the field's width, so the caller must pass a size that fits.
    Record& set(int field, const void* value, std::size_t n) {
        const DSFLDDesc& f = t.fields()[field];
        std::memcpy(bytes.data() + f.iFldOffsInRec, value, n);
        bytes[f.iNullOffsInRec] = indValue;
        return *this;
    }
    // Copies the terminating zero as well, so a string of length L writes L+1 bytes: "Radio"
    // writes 6.
    Record& text(int field, const char* s) { return set(field, s, std::strlen(s) + 1); }
    // Writes the four bytes of the value in host byte order.
    Record& i32(int field, std::int32_t v) { return set(field, &v, 4); }
    // Returns the record number that storeInsert reports; r stays 0 unless storeInsert writes it.
    std::uint32_t insert() {
        std::uint32_t r = 0;
        EXPECT_EQ(t.storeInsert(bytes.data(), &r), DBIERR_NONE);
        return r;
    }
    // Only a reference is held, so a Record must not outlive its table.
    DSBASE& t;
    Bytes bytes;
};

TEST(StreamTable, WorkedExampleIsWrittenByteForByte) {
    auto table =
        defineTable({makeDescriptor("电台名称", fldZSTRING, 20),
                     makeDescriptor("开始时间", fldTIME, 0), makeDescriptor("间隔", fldINT32, 0)});
    // The first row sets all three fields. The second sets only the last, so its name and time
    // stay null.
    Record(*table).text(0, "Radio").i32(1, 30'600'000).i32(2, 15).insert();
    Record(*table).i32(2, 0).insert();
    // Committing first leaves no pending change log, so each row is written with a zero status, as
    // the merged result in the change-log test also shows.
    ASSERT_EQ(table->commitChangeLog(), DBIERR_NONE);
    Bytes packet;
    ASSERT_EQ(table->streamTable(packet), DBIERR_NONE);
    const Bytes expected = {
        0x96, 0x19, 0xE0, 0xBD,  // magic
        0x01, 0x00, 0x00, 0x00,  // version 1.0
        0x18, 0x00, 0x00, 0x00,  // header size 24
        0x03, 0x00,              // three columns
        0x02, 0x00, 0x00, 0x00,  // two rows
        0x03, 0x00, 0x00, 0x00,  // metadata + row offset
        0x5F, 0x00,              // rows at 95
        0x0C, 0xE7, 0x94, 0xB5, 0xE5, 0x8F, 0xB0, 0xE5, 0x90, 0x8D, 0xE7, 0xA7, 0xB0,  // 电台名称
        0x01, 0x00, 0x49, 0x00,  // string, 1-byte prefix
        0x00, 0x00, 0x01, 0x00,  // attributes 0, one column attribute
        0x05, 'W',  'I',  'D',  'T',  'H',  0x02, 0x00, 0x02, 0x00, 0x14, 0x00,        // WIDTH = 20
        0x0C, 0xE5, 0xBC, 0x80, 0xE5, 0xA7, 0x8B, 0xE6, 0x97, 0xB6, 0xE9, 0x97, 0xB4,  // 开始时间
        0x04, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00,  // time, no attributes
        0x06, 0xE9, 0x97, 0xB4, 0xE9, 0x9A, 0x94,        // 间隔
        0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,  // i4, no attributes
        0x00, 0x00,                                      // no table attributes
        0x00, 0x00, 0x05, 'R',  'a',  'd',  'i',  'o',  0x40, 0xEB, 0xD2, 0x01, 0x0F,
        0x00, 0x00, 0x00,                    // row 1
        0x00, 0x05, 0x00, 0x00, 0x00, 0x00,  // row 2
    };
    // Checking the size first gives a plainer failure than the vector comparison when only the
    // length differs.
    EXPECT_EQ(packet.size(), 117u);
    EXPECT_EQ(packet, expected);
}

TEST(StreamTable, EmptyStationTableIsHeaderAndMetadataOnly) {
    // stationDescriptors comes from the test's StationTable header. Only the byte count and a few
    // header bytes are checked here, not the full layout.
    auto table = defineTable(stationDescriptors());
    Bytes packet;
    ASSERT_EQ(table->streamTable(packet), DBIERR_NONE);
    ASSERT_EQ(packet.size(), 619u);
    EXPECT_EQ(packet[18], 0x03);                     // packetFlags
    EXPECT_EQ(packet[22] | (packet[23] << 8), 619);  // rowDataOffset = length
    EXPECT_EQ(packet[14], 0);                        // rowCount 0
    // saving twice gives the same bytes
    Bytes again;
    ASSERT_EQ(table->streamTable(again), DBIERR_NONE);
    EXPECT_EQ(again, packet);
}

TEST(StreamTable, PendingChangeLogWritesEverySlotAndTheLog) {
    auto table = defineTable({makeDescriptor("N", fldINT32, 0)});
    // Record a holds 1. storeModify then stores its new value 2 as record a2, and the insert of 3
    // is deleted, so three slots exist when the table is streamed.
    const std::uint32_t a = Record(*table).i32(0, 1).insert();
    Record modified(*table);
    modified.i32(0, 2);
    std::uint32_t a2 = 0;
    ASSERT_EQ(table->storeModify(a, modified.bytes.data(), &a2), DBIERR_NONE);
    const std::uint32_t b = Record(*table).i32(0, 3).insert();
    ASSERT_EQ(table->storeDelete(b), DBIERR_NONE);
    Bytes packet;
    ASSERT_EQ(table->streamTable(packet), DBIERR_NONE);
    // three slots: 1 superseded (0x05), 2 its new version (0x0C), 3 deleted insert (0x06)
    const std::size_t rowsAt = packet[22] | (packet[23] << 8);
    // The row block runs from the offset to the end of the packet. Each slot here is a two-byte
    // status followed by the four bytes of the INT32 value, which gives 18 bytes for three slots.
    const Bytes rows(packet.begin() + static_cast<long>(rowsAt), packet.end());
    const Bytes expectedRows = {0x05, 0x00, 1, 0,    0,    0, 0x0C, 0x00, 2,
                                0,    0,    0, 0x06, 0x00, 3, 0,    0,    0};
    EXPECT_EQ(rows, expectedRows);
    // "CHANGE_LOG": (1,0,insert) (2,1,modify) (3,0,insert) (3,0,delete)
    const char name[] = "CHANGE_LOG";
    // Finds the attribute by its name bytes. The 10 bytes skip the name, and the next 4 + 4 + 12 *
    // 4 bytes are the two four-byte leading fields and the four entries listed above, each of
    // three four-byte numbers.
    auto at = std::search(packet.begin(), packet.end(), name, name + 10);
    ASSERT_NE(at, packet.end());
    const Bytes log(at + 10, at + 10 + 4 + 4 + 12 * 4);
    const Bytes expectedLog = {0x04, 0x00, 0x82, 0x00, 12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0,
                               0,    2,    0,    0,    0,  1, 0, 0, 0, 8, 0, 0, 0, 3, 0, 0, 0, 0, 0,
                               0,    0,    4,    0,    0,  0, 3, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(log, expectedLog);

    // After commitChangeLog only the live version remains: one slot with a zero status that holds
    // 2.
    ASSERT_EQ(table->commitChangeLog(), DBIERR_NONE);
    ASSERT_EQ(table->streamTable(packet), DBIERR_NONE);
    const std::size_t mergedRowsAt = packet[22] | (packet[23] << 8);
    EXPECT_EQ(Bytes(packet.begin() + static_cast<long>(mergedRowsAt), packet.end()),
              (Bytes{0x00, 0x00, 2, 0, 0, 0}));
}

// A caller streaming again into its packet gets the same bytes as into a new vector, and the
// room of the previous packet is used again rather than new memory.
TEST(StreamTable, StreamingIntoAPreviousPacketGivesTheSameBytesInItsRoom) {
    auto large = defineTable(stationDescriptors());
    for (int i = 0; i < 200; ++i) Record(*large).text(0, "a station name").insert();
    auto small = defineTable({makeDescriptor("N", fldINT32, 0)});
    Record(*small).i32(0, 7).insert();
    Bytes freshLarge, freshSmall;
    ASSERT_EQ(large->streamTable(freshLarge), DBIERR_NONE);
    ASSERT_EQ(small->streamTable(freshSmall), DBIERR_NONE);

    Bytes packet;
    // The 1 MiB reserve gives capacity beyond either packet, and copy-assigning freshLarge into a
    // vector that already has room keeps that storage, so room points at the buffer that streaming
    // should reuse.
    packet.reserve(1 << 20);
    packet = freshLarge;
    const unsigned char* room = packet.data();
    ASSERT_EQ(small->streamTable(packet), DBIERR_NONE);
    EXPECT_EQ(packet, freshSmall);
    // The unchanged data pointer shows the small packet was written into the existing storage
    // rather than into a new allocation.
    EXPECT_EQ(packet.data(), room);
    // Streaming the large table after the small one has shrunk the size checks that the packet
    // grows back to exactly freshLarge, still in the same room.
    ASSERT_EQ(large->streamTable(packet), DBIERR_NONE);
    EXPECT_EQ(packet, freshLarge);
    EXPECT_EQ(packet.data(), room);
}

TEST(StreamTable, FailuresLeaveNoPacket) {
    auto undefined = std::make_shared<DSBASE>();
    Bytes packet{1, 2, 3};
    // A table that was never defined fails with errPacketMismatch, and the caller's vector is
    // cleared even though it held bytes.
    EXPECT_EQ(undefined->streamTable(packet), errPacketMismatch);
    EXPECT_TRUE(packet.empty());
    auto rowState = defineTable({makeDescriptor("RowState", fldINT32, 0)});
    // A field named RowState is refused with errNotApplicable, and the packet is left empty.
    EXPECT_EQ(rowState->streamTable(packet), errNotApplicable);
    EXPECT_TRUE(packet.empty());
}

}  // namespace
