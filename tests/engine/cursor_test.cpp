/*
 * Tests the cursor on a small table with three columns: a text NAME of width 20, a time T and an
 * int N. Each test builds its table through tableWith, or makeTable for the auto-increment case,
 * opens one or more cursors on it, and checks moves, sequence numbers, edits, bookmarks, field
 * writes, record status and undo against the expected result codes. tableWith adds its records
 * through the cursor, merges them, then leaves the cursor before the first record. The helpers
 * current, sequenceNo and count turn cursor calls into plain values, so a position off any record
 * shows up as "" or 0 and does not stop the test.
 */
#include <gtest/gtest.h>

#include "packet/SubtypeNames.h"
#include "tests/engine/SmallTable.h"

namespace {

using namespace small;

// Stands for DBIERR_NONE in the step tables, so that a row reads as "the move landed on a record"
// rather than as a bare success code.
constexpr DBResult kOnRecord = DBIERR_NONE;

// The base and one cursor opened on it; a test that needs a second cursor on the same base creates
// it on its own.
struct Table {
    IDSBasePtr table;
    IDSCursorPtr cursor;
};

// A small table with the given records (numbers 1, 2, ...) merged, the cursor before the first.
Table tableWith(const std::vector<std::string>& names, std::int32_t numberAttr = 0,
                std::int32_t nameAttr = 0) {
    // Records are numbered 1, 2, ... in the order of names; an empty list gives a defined table
    // with no rows.
    Table t;
    t.table = createDSBase();
    DSFLDDesc fields[3] = {makeDescriptor("NAME", fldZSTRING, 20), makeDescriptor("T", fldTIME, 0),
                           makeDescriptor("N", fldINT32, 0)};
    // The attributes are set before defineTable takes the descriptors. The number's attribute is
    // the second parameter and the name's the third, so tableWith({"A"}, fldAttrReadOnly,
    // fldAttrRequired) makes N read-only and NAME required.
    fields[0].iFldAttr = nameAttr;
    fields[2].iFldAttr = numberAttr;
    EXPECT_EQ(t.table->defineTable(3, fields, "Small"), DBIERR_NONE);
    t.cursor = createDSCursor();
    EXPECT_EQ(t.cursor->openOnTable(t.table), DBIERR_NONE);
    std::int32_t n = 0;
    // moveAfterLast comes before each add because addRecord inserts in front of the current record
    // when there is one, and the cursor ends up on the record it added. Without the move, each
    // record would go in front of the one before it.
    for (const auto& name : names) {
        t.cursor->moveAfterLast();
        EXPECT_EQ(t.cursor->addRecord(record(name, ++n).data()), DBIERR_NONE);
    }
    // The merge gives every record the status recUnmodified and sets propChangeCount to 0, which
    // the update, status and undo tests count from.
    EXPECT_EQ(t.table->commitChangeLog(), DBIERR_NONE);
    t.cursor->moveBeforeFirst();
    return t;
}

// The current record's name, or "" when the cursor is not on a record.
std::string current(IDSCursor& c) {
    // A failed read, such as on a crack or on a deleted record, gives "", which is what the step
    // tables write for "no record".
    Buffer b(kRecordLength, 0);
    return c.readCurrentRecord(b.data()) == DBIERR_NONE ? nameOf(b) : "";
}

std::uint32_t sequenceNo(IDSCursor& c) {
    std::uint32_t n = 0;
    // 0 doubles as the failure value, since sequence numbers start at 1; moveToSequenceNo(0)
    // answers errAtBeginning.
    return c.getSequenceNo(&n) == DBIERR_NONE ? n : 0;
}

std::uint32_t count(IDSCursor& c) {
    // The 99 is a sentinel, so a countRecords that reports success without writing its result
    // shows up as a mismatch and cannot pass as 0.
    std::uint32_t n = 99;
    EXPECT_EQ(c.countRecords(&n), DBIERR_NONE);
    return n;
}

std::vector<std::string> names(IDSBasePtr table) {
    auto c = createDSCursor();
    // A cursor of its own leaves the test's cursor where it is. A newly opened cursor starts
    // before the first record, so the loop's first moveBy(1) reaches record 1, and the loop stops
    // at errAtEnd, listing the names in the default order.
    c->openOnTable(table);
    std::vector<std::string> out;
    while (c->moveBy(1) == DBIERR_NONE) out.push_back(current(*c));
    return out;
}

void goTo(IDSCursor& c, std::uint32_t sequence) {
    // An ASSERT here only returns from goTo, but the failure is still recorded against the test.
    ASSERT_EQ(c.moveToSequenceNo(sequence), DBIERR_NONE);
}

TEST(Cursor, EmptyTableHasNoRecordToReachEitherWay) {
    auto t = tableWith({});
    EXPECT_EQ(count(*t.cursor), 0u);
    // The 7 must survive: getSequenceNo leaves its output untouched when the cursor is not on a
    // record.
    std::uint32_t n = 7;
    EXPECT_EQ(t.cursor->getSequenceNo(&n), errAtBeginning);
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(t.cursor->moveBy(1), errAtEnd);
    EXPECT_EQ(t.cursor->moveBy(-1), errAtBeginning);
    // A zero step on a crack does not count as "on a record"; it answers the crack's own code.
    EXPECT_EQ(t.cursor->moveBy(0), errAtBeginning);
    EXPECT_EQ(t.cursor->readCurrentRecord(nullptr), errAtBeginning);
}

// The steps share one cursor, so each row starts where the row before it stopped. For example, +5
// from A runs past C to the end crack, and -1 from there reaches C. The two closing rows use the
// int32 extremes, which must land on the cracks without the step arithmetic wrapping.
TEST(Cursor, MovesStopOnTheCracks) {
    auto t = tableWith({"A", "B", "C"});
    struct Step {
        std::int32_t n;
        DBResult result;
        const char* name;  // "" on a crack
        std::uint32_t sequence;
    };
    const Step steps[] = {
        {1, kOnRecord, "A", 1},
        {5, errAtEnd, "", 0},
        {-1, kOnRecord, "C", 3},
        {-2, kOnRecord, "A", 1},
        {-1, errAtBeginning, "", 0},
        {2, kOnRecord, "B", 2},
        {0, kOnRecord, "B", 2},
        {-1000000, errAtBeginning, "", 0},
        {3, kOnRecord, "C", 3},
        {1, errAtEnd, "", 0},
        {-3, kOnRecord, "A", 1},
        {2147483647, errAtEnd, "", 0},
        {-2147483647 - 1, errAtBeginning, "", 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "moveBy(" << s.n << ")");
        EXPECT_EQ(t.cursor->moveBy(s.n), s.result);
        EXPECT_EQ(current(*t.cursor), s.name);
        EXPECT_EQ(sequenceNo(*t.cursor), s.sequence);
    }
}

TEST(Cursor, MoveToSequenceNumber) {
    auto t = tableWith({"A", "B", "C"});
    struct Case {
        std::uint32_t number;
        DBResult result;
        const char* name;
    };
    // 0 is the crack before the first record, and any number above the count is the end crack,
    // 0xFFFFFFFF included.
    const Case cases[] = {{0, errAtBeginning, ""}, {1, kOnRecord, "A"}, {2, kOnRecord, "B"},
                          {3, kOnRecord, "C"},     {4, errAtEnd, ""},   {0xFFFFFFFF, errAtEnd, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(t.cursor->moveToSequenceNo(c.number), c.result);
        EXPECT_EQ(current(*t.cursor), c.name);
    }
    auto empty = tableWith({});
    // On an empty table, number 1 is already past the end.
    EXPECT_EQ(empty.cursor->moveToSequenceNo(0), errAtBeginning);
    EXPECT_EQ(empty.cursor->moveToSequenceNo(1), errAtEnd);
}

TEST(Cursor, AfterADeletionThePositionNamesTheFollowingRecord) {
    struct Move {
        std::int32_t n;
        DBResult result;
        const char* name;
    };
    struct Case {
        const char* what;
        std::uint32_t deleted;  // sequence number in A, B, C, D
        std::vector<Move> moves;
    };
    // After removeRecord the cursor is in the deleted state and names the record that followed. A
    // forward step lands on that record. A backward step is one shorter, so after deleting B from
    // A, B, C, D, moveBy(-1) gives C. After deleting C, the position 3 names D, and moveBy(1)
    // tests 3 + 1 against the count of 3, so it reports errAtEnd.
    const Case cases[] = {
        {"B, forward: C without moving the position",
         2,
         {{1, kOnRecord, "C"}, {1, kOnRecord, "D"}}},
        {"B, back: the step is shortened to C", 2, {{-1, kOnRecord, "C"}, {-1, kOnRecord, "A"}}},
        {"C, forward: position + 1 is tested against the end",
         3,
         {{1, errAtEnd, ""}, {-1, kOnRecord, "D"}}},
        {"D, forward then back", 4, {{1, errAtEnd, ""}, {-1, kOnRecord, "C"}}},
        {"D, straight back reaches the new last record", 4, {{-1, kOnRecord, "C"}}},
        {"A, forward", 1, {{1, kOnRecord, "B"}, {-1, errAtBeginning, ""}}},
        {"B, two back", 2, {{-2, kOnRecord, "A"}}},
    };
    // Each case gets a new table of four records, so one deletion does not carry over into the
    // next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = tableWith({"A", "B", "C", "D"});
        goTo(*t.cursor, c.deleted);
        ASSERT_EQ(t.cursor->removeRecord(), DBIERR_NONE);
        // In the deleted state, reading, asking for the sequence number and a second removal all
        // answer errRecordDeleted, while the count is already 3.
        EXPECT_EQ(t.cursor->readCurrentRecord(nullptr), errRecordDeleted);
        std::uint32_t n = 0;
        EXPECT_EQ(t.cursor->getSequenceNo(&n), errRecordDeleted);
        EXPECT_EQ(t.cursor->removeRecord(), errRecordDeleted);
        EXPECT_EQ(count(*t.cursor), 3u);
        for (const auto& m : c.moves) {
            SCOPED_TRACE(m.n);
            EXPECT_EQ(t.cursor->moveBy(m.n), m.result);
            EXPECT_EQ(current(*t.cursor), m.name);
        }
    }
}

// Removing the only record leaves both directions on cracks at once.
TEST(Cursor, DeletingTheOnlyRecord) {
    auto t = tableWith({"A"});
    goTo(*t.cursor, 1);
    ASSERT_EQ(t.cursor->removeRecord(), DBIERR_NONE);
    EXPECT_EQ(count(*t.cursor), 0u);
    EXPECT_EQ(t.cursor->moveBy(1), errAtEnd);
    EXPECT_EQ(t.cursor->moveBy(-1), errAtBeginning);
}

// The changes are not merged, so five adds leave a change count of 5 at the end.
TEST(Cursor, AddRecordAppendsAtTheEndOrInsertsInFrontOfTheCurrentRecord) {
    auto t = tableWith({"A", "B", "C"});
    // After the last record the add appends D and stands on it: sequence 4 of 4.
    t.cursor->moveAfterLast();
    ASSERT_EQ(t.cursor->addRecord(record("D", 4).data()), DBIERR_NONE);
    EXPECT_EQ(current(*t.cursor), "D");
    EXPECT_EQ(sequenceNo(*t.cursor), 4u);

    // On B, the add puts X in front of B at sequence 2, and the cursor stays on that sequence
    // number, now on X.
    goTo(*t.cursor, 2);
    ASSERT_EQ(t.cursor->addRecord(record("X", 5).data()), DBIERR_NONE);
    EXPECT_EQ(current(*t.cursor), "X");
    EXPECT_EQ(sequenceNo(*t.cursor), 2u);
    EXPECT_EQ(names(t.table), (std::vector<std::string>{"A", "X", "B", "C", "D"}));

    // before the first record (and on a cleared status) the record is appended
    t.cursor->moveBeforeFirst();
    // Before the first record the add appends rather than inserting at 1: Y becomes sequence 6 of
    // 6.
    ASSERT_EQ(t.cursor->addRecord(record("Y", 6).data()), DBIERR_NONE);
    EXPECT_EQ(sequenceNo(*t.cursor), 6u);
    // the cursor found Y at the end, so the next record goes in front of Y
    ASSERT_EQ(t.cursor->addRecord(record("W", 7).data()), DBIERR_NONE);
    // W takes Y's place at 6 and pushes Y to 7.
    EXPECT_EQ(current(*t.cursor), "W");
    EXPECT_EQ(sequenceNo(*t.cursor), 6u);
    goTo(*t.cursor, 1);
    // With the status cleared on A, the add does not insert in front of A; Z goes to the end.
    ASSERT_EQ(t.cursor->setProperty(curpropStatus, 0), DBIERR_NONE);
    ASSERT_EQ(t.cursor->addRecord(record("Z", 8).data()), DBIERR_NONE);
    EXPECT_EQ(names(t.table), (std::vector<std::string>{"A", "X", "B", "C", "D", "W", "Y", "Z"}));
    std::uint32_t changes = 0;
    t.table->getProperty(propChangeCount, &changes);
    EXPECT_EQ(changes, 5u);
}

// Writing back the bytes just read counts as no change: the change count stays 0 and the record
// number stays 2.
TEST(Cursor, UpdateKeepsThePlaceAndAnEqualBufferStoresNothing) {
    auto t = tableWith({"A", "B", "C"});
    goTo(*t.cursor, 2);
    Buffer b(kRecordLength);
    ASSERT_EQ(t.cursor->readCurrentRecord(b.data()), DBIERR_NONE);
    ASSERT_EQ(t.cursor->updateRecord(b.data()), DBIERR_NONE);
    std::uint32_t changes = 9, number = 0;
    t.table->getProperty(propChangeCount, &changes);
    EXPECT_EQ(changes, 0u);
    t.cursor->recordNumberAtCursor(&number);
    EXPECT_EQ(number, 2u);

    // A changed buffer is stored as a new version in a new slot. With slots 1 to 3 taken, B2 gets
    // record number 4 but keeps sequence 2.
    ASSERT_EQ(t.cursor->updateRecord(record("B2", 2).data()), DBIERR_NONE);
    EXPECT_EQ(current(*t.cursor), "B2");
    EXPECT_EQ(sequenceNo(*t.cursor), 2u);
    t.cursor->recordNumberAtCursor(&number);
    EXPECT_EQ(number, 4u);  // the new version's slot
    t.table->getProperty(propChangeCount, &changes);
    EXPECT_EQ(changes, 1u);
    EXPECT_EQ(names(t.table), (std::vector<std::string>{"A", "B2", "C"}));

    // a null field in the buffer nulls the stored field; its stored bytes stay
    Buffer nulled = record("B3", 0);
    // The record buffer holds 0 for N, but only the indicator is applied.
    nulled[kNumberIndicator] = indNull;
    ASSERT_EQ(t.cursor->updateRecord(nulled.data()), DBIERR_NONE);
    std::int32_t n = 0;
    std::uint8_t ind = 0;
    ASSERT_EQ(t.cursor->readField(nullptr, 3, &n, &ind), DBIERR_NONE);
    EXPECT_EQ(ind, indNull);
    // The read gives back 2, B2's number, because nulling the field leaves its stored bytes as
    // they were.
    EXPECT_EQ(n, 2);
}

// The count is checked to show that a cleared status hides the current record without removing
// anything.
TEST(Cursor, ClearedStatusMeansNoCurrentRecord) {
    auto t = tableWith({"A", "B"});
    goTo(*t.cursor, 2);
    // With the status cleared, the cursor still holds B's place, which the later shortened step
    // back shows.
    ASSERT_EQ(t.cursor->setProperty(curpropStatus, 0), DBIERR_NONE);
    std::uint32_t n = 0;
    EXPECT_EQ(t.cursor->getSequenceNo(&n), errNoCurrentRecord);
    EXPECT_EQ(t.cursor->updateRecord(record("X", 0).data()), errNoCurrentRecord);
    EXPECT_EQ(count(*t.cursor), 2u);
    // any move leaves the state
    EXPECT_EQ(t.cursor->moveBy(-1), DBIERR_NONE);
    EXPECT_EQ(current(*t.cursor), "B");  // the step back is shortened, as for any status
    // on a crack the property changes nothing
    t.cursor->moveAfterLast();
    // On the end crack the cleared status has no effect, and the cursor keeps answering errAtEnd.
    ASSERT_EQ(t.cursor->setProperty(curpropStatus, 0), DBIERR_NONE);
    EXPECT_EQ(t.cursor->getSequenceNo(&n), errAtEnd);
    // 99 is not a cursor property, so setProperty rejects it.
    EXPECT_EQ(t.cursor->setProperty(99, 0), errInvalidParameter);
}

TEST(Cursor, ReadsAndWritesOffARecordAnswerTheStatus) {
    auto t = tableWith({"A"});
    Buffer b = record("X", 1);
    struct Case {
        const char* what;
        DBResult (*place)(IDSCursor&);
        DBResult status;
    };
    const Case cases[] = {
        {"before the first", [](IDSCursor& c) { return c.moveBeforeFirst(); }, errAtBeginning},
        {"after the last", [](IDSCursor& c) { return c.moveAfterLast(); }, errAtEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The move's own result is ignored; only the crack it leaves behind matters for the checks
        // that follow.
        c.place(*t.cursor);
        std::uint8_t status = 0;
        std::uint32_t number = 0;
        // Each record-level call answers the crack's code, and the names check after the loop
        // shows that the update and remove stored nothing.
        EXPECT_EQ(t.cursor->readCurrentRecord(b.data()), c.status);
        EXPECT_EQ(t.cursor->updateRecord(b.data()), c.status);
        EXPECT_EQ(t.cursor->removeRecord(), c.status);
        EXPECT_EQ(t.cursor->getRecordStatus(&status), c.status);
        EXPECT_EQ(t.cursor->recordNumberAtCursor(&number), c.status);
        EXPECT_EQ(t.cursor->readField(nullptr, 1, nullptr, &status), c.status);
    }
    EXPECT_EQ(names(t.table), (std::vector<std::string>{"A"}));

    // A cursor that was never opened on a table answers errNotApplicable before it looks at
    // position or buffer.
    auto unattached = createDSCursor();
    EXPECT_EQ(unattached->moveBy(1), errNotApplicable);
    EXPECT_EQ(unattached->addRecord(b.data()), errNotApplicable);
    EXPECT_EQ(unattached->readCurrentRecord(b.data()), errNotApplicable);
}

TEST(Cursor, BookmarksFindTheirRecordAgain) {
    auto t = tableWith({"A", "B", "C"});
    unsigned char onB[kBookmarkSize], onC[kBookmarkSize];
    goTo(*t.cursor, 2);
    ASSERT_EQ(t.cursor->readBookmark(onB), DBIERR_NONE);
    goTo(*t.cursor, 3);
    ASSERT_EQ(t.cursor->readBookmark(onC), DBIERR_NONE);
    std::int32_t order = 0;
    // The comparison gives -1, 0 or 1 by position: B before C gives -1.
    ASSERT_EQ(t.cursor->compareBookmarkPositions(onB, onC, &order), DBIERR_NONE);
    EXPECT_EQ(order, -1);
    t.cursor->compareBookmarkPositions(onC, onB, &order);
    EXPECT_EQ(order, 1);
    t.cursor->compareBookmarkPositions(onB, onB, &order);
    EXPECT_EQ(order, 0);

    EXPECT_EQ(t.cursor->seekBookmark(onB), DBIERR_NONE);
    EXPECT_EQ(current(*t.cursor), "B");
    // a record inserted in front moves B: the bookmark finds it by its record number
    goTo(*t.cursor, 1);
    ASSERT_EQ(t.cursor->addRecord(record("X", 9).data()), DBIERR_NONE);
    // After X is inserted at 1, B moves to sequence 3, and the bookmark still finds it by its
    // record number.
    EXPECT_EQ(t.cursor->seekBookmark(onB), DBIERR_NONE);
    EXPECT_EQ(current(*t.cursor), "B");
    EXPECT_EQ(sequenceNo(*t.cursor), 3u);
    // a bookmark of a record that is gone puts the cursor before the first record
    ASSERT_EQ(t.cursor->removeRecord(), DBIERR_NONE);
    // The cursor is on B, which was just removed. Seeking its bookmark still succeeds, but the
    // cursor ends up before the first record.
    EXPECT_EQ(t.cursor->seekBookmark(onB), DBIERR_NONE);
    EXPECT_EQ(t.cursor->readCurrentRecord(nullptr), errAtBeginning);
    EXPECT_EQ(t.cursor->seekBookmark(onC), DBIERR_NONE);
    EXPECT_EQ(current(*t.cursor), "C");
}

TEST(Cursor, FieldsAreWrittenIntoBuffersByType) {
    auto t = tableWith({});
    Buffer b(kRecordLength, 0xAA);
    // Every data byte is zeroed and each of the three indicators set to indUnassigned, overwriting
    // the 0xAA fill.
    ASSERT_EQ(t.cursor->clearRecordBuffer(b.data()), DBIERR_NONE);
    EXPECT_EQ(b, [] {
        Buffer cleared(kRecordLength, 0);
        cleared[kNameIndicator] = cleared[kTimeIndicator] = cleared[kNumberIndicator] =
            indUnassigned;
        return cleared;
    }());

    struct Case {
        const char* what;
        const char* text;
        bool keepSpaces;
        std::string stored;
    };
    // Trailing spaces go unless propKeepTrailingSpaces is set, leading spaces always stay, and
    // text longer than 20 is cut to the first 20 bytes.
    const Case cases[] = {
        {"plain", "Radio", false, "Radio"},
        {"trailing spaces dropped", "Radio  ", false, "Radio"},
        {"trailing spaces kept", "Radio  ", true, "Radio  "},
        {"leading spaces stay", "  Radio", false, "  Radio"},
        {"only spaces", "   ", false, ""},
        {"cut to the width", "123456789012345678901234", false, "12345678901234567890"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.table->setProperty(propKeepTrailingSpaces, c.keepSpaces);
        // The 20 text bytes and the terminator are refilled with 'z' for each case, so bytes left
        // over from a shorter write show up in nameOf or in b[20].
        std::fill(b.begin(), b.begin() + 21, 'z');
        ASSERT_EQ(t.cursor->writeField(b.data(), 1, c.text), DBIERR_NONE);
        EXPECT_EQ(nameOf(b), c.stored);
        EXPECT_EQ(b[20], 0);  // the terminating byte
        EXPECT_EQ(b[kNameIndicator], indValue);
    }

    // Field numbers start at 1: field 3 is N, and 0 and 4 are out of range for three fields.
    const std::int32_t n = -5;
    ASSERT_EQ(t.cursor->writeField(b.data(), 3, &n), DBIERR_NONE);
    std::int32_t back = 0;
    std::uint8_t ind = 9;
    ASSERT_EQ(t.cursor->readField(b.data(), 3, &back, &ind), DBIERR_NONE);
    EXPECT_EQ(back, -5);
    EXPECT_EQ(ind, indValue);
    // A null value pointer nulls the field and also zeroes its bytes in the buffer.
    ASSERT_EQ(t.cursor->writeField(b.data(), 3, nullptr), DBIERR_NONE);
    EXPECT_EQ(numberOf(b), 0);
    EXPECT_EQ(b[kNumberIndicator], indNull);
    EXPECT_EQ(t.cursor->writeField(b.data(), 4, &n), errOutOfRange);
    EXPECT_EQ(t.cursor->writeField(b.data(), 0, &n), errOutOfRange);
    EXPECT_EQ(t.cursor->readField(b.data(), 4, &back, &ind), errOutOfRange);
}

// The buffer is the five data bytes followed by one indicator byte.
TEST(Cursor, DecimalFieldTakesItsExchangeForm) {
    auto table = createDSBase();
    DSFLDDesc d = makeDescriptor("D", fldBCD, 6);  // stored in 5 bytes
    ASSERT_EQ(table->defineTable(1, &d, "T"), DBIERR_NONE);
    auto c = createDSCursor();
    ASSERT_EQ(c->openOnTable(table), DBIERR_NONE);
    Buffer b(6, 0);
    unsigned char value[18] = {6, 2, 0x12, 0x34, 0x56};
    // The first five bytes of the 18-byte exchange value are copied unchanged, and the indicator
    // becomes indValue.
    ASSERT_EQ(c->writeField(b.data(), 1, value), DBIERR_NONE);
    EXPECT_EQ(b, (Buffer{6, 2, 0x12, 0x34, 0x56, indValue}));
    // A nonzero byte past the five the field holds makes the write fail with errOutOfRange.
    value[5] = 0x78;  // a digit the field has no room for
    EXPECT_EQ(c->writeField(b.data(), 1, value), errOutOfRange);
    // With the first byte changed, the write fails with errInvalidParameter instead.
    value[0] = 65;
    EXPECT_EQ(c->writeField(b.data(), 1, value), errInvalidParameter);
}

TEST(Cursor, RequiredAndReadOnlyFields) {
    auto t = tableWith({"A"}, fldAttrReadOnly, fldAttrRequired);
    Buffer b = record("", 1);
    // Both an empty required text and an unassigned one are refused, and neither adds a row.
    EXPECT_EQ(t.cursor->addRecord(b.data()), errValueRequired);  // empty required string
    b = record("B", 1);
    b[kNameIndicator] = indUnassigned;
    EXPECT_EQ(t.cursor->addRecord(b.data()), errValueRequired);
    EXPECT_EQ(names(t.table), (std::vector<std::string>{"A"}));

    goTo(*t.cursor, 1);
    // Changing the read-only N from 1 to 2 is refused.
    EXPECT_EQ(t.cursor->updateRecord(record("A", 2).data()), errReadOnlyField);
    Buffer nulled = record("A2", 1);
    // Nulling the required NAME is refused as well, and the read-only check does not hide this
    // code.
    nulled[kNameIndicator] = indNull;
    EXPECT_EQ(t.cursor->updateRecord(nulled.data()), errValueRequired);
    // the read-only field unchanged, or not given a value: the update goes through
    EXPECT_EQ(t.cursor->updateRecord(record("A2", 1).data()), DBIERR_NONE);
    // The 7 is never applied: with N's indicator null, the update leaves the read-only field alone
    // and goes through.
    Buffer noNumber = record("A3", 7);
    noNumber[kNumberIndicator] = indNull;
    EXPECT_EQ(t.cursor->updateRecord(noNumber.data()), DBIERR_NONE);
    EXPECT_EQ(current(*t.cursor), "A3");
}

TEST(Cursor, AddRecordFillsTheAutoIncrementField) {
    auto table = small::makeTable(subtypeAutoinc);
    // The first add takes 10 and the second 11, so after the second add the cursor stands on a
    // record whose N is 11 and the next value is 12.
    table->setNextAutoIncValue(10);
    auto c = createDSCursor();
    ASSERT_EQ(c->openOnTable(table), DBIERR_NONE);
    for (int i = 0; i < 2; ++i) {
        Buffer b = record("R", 0);
        b[kNumberIndicator] = indNull;
        c->moveAfterLast();
        ASSERT_EQ(c->addRecord(b.data()), DBIERR_NONE);
    }
    std::int32_t n = 0;
    std::uint8_t ind = 9;
    ASSERT_EQ(c->readField(nullptr, 3, &n, &ind), DBIERR_NONE);
    EXPECT_EQ(n, 11);
    EXPECT_EQ(ind, indValue);
    EXPECT_EQ(table->nextAutoIncValue(), 12u);
}

// appendValues stores a row as writeField and addRecord store the same values: one text rule
// (its first zero byte, the width without splitting a double-byte character, trailing blanks)
// and one check of each field (a required text, the auto-increment field).
TEST(Cursor, AppendValuesStoresWhatWriteFieldAndAddRecordStore) {
    struct Case {
        const char* what;
        std::string text;
        bool keepSpaces;
        DBResult result;
        std::string stored;
    };
    // Nineteen characters leave exactly one byte of the 20-byte width, which the two-byte cases
    // use.
    const std::string nineteen = "1234567890123456789";
    // Example: nineteen plus a two-byte character is 21 bytes, which would split the character at
    // the width, so only the nineteen are kept. "1" plus 17 characters plus the pair ends at
    // exactly 20, so the pair stays and the "x" is cut.
    const Case cases[] = {
        {"plain", "Radio", false, DBIERR_NONE, "Radio"},
        {"ends at its zero byte", std::string("Ra\0dio", 6), false, DBIERR_NONE, "Ra"},
        {"blanks before the zero byte", std::string("Radio \0x", 8), false, DBIERR_NONE, "Radio"},
        {"trailing blanks kept", "Radio  ", true, DBIERR_NONE, "Radio  "},
        {"cut to the width", nineteen + "0abc", false, DBIERR_NONE, nineteen + "0"},
        {"a double-byte character straddling the width is left out", nineteen + "\xD6\xD0", false,
         DBIERR_NONE, nineteen},
        {"a double-byte character ending at the width stays",
         "1" + nineteen.substr(2) + "\xD6\xD0x", false, DBIERR_NONE,
         "1" + nineteen.substr(2) + "\xD6\xD0"},
        {"only blanks in a required field", "   ", false, errValueRequired, ""},
        {"empty in a required field", "", false, errValueRequired, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table viaBuffer, viaValues;
        // Both tables are set up the same way, with a required NAME and an auto-increment N, so
        // the two stored rows can be compared byte for byte.
        for (Table* t : {&viaBuffer, &viaValues}) {
            t->table = createDSBase();
            DSFLDDesc fields[3] = {makeDescriptor("NAME", fldZSTRING, 20),
                                   makeDescriptor("T", fldTIME, 0),
                                   makeDescriptor("N", fldINT32, 0)};
            fields[0].iFldAttr = fldAttrRequired;
            fields[2].iFldSubType = subtypeAutoinc;
            ASSERT_EQ(t->table->defineTable(3, fields, "Small"), DBIERR_NONE);
            ASSERT_EQ(t->table->setProperty(propKeepTrailingSpaces, c.keepSpaces), DBIERR_NONE);
            t->cursor = createDSCursor();
            ASSERT_EQ(t->cursor->openOnTable(t->table), DBIERR_NONE);
        }
        // Both paths give 77, and both must store the auto-increment value instead.
        const std::int32_t number = 77;  // the auto-increment value replaces it
        Buffer b(kRecordLength, 0);
        ASSERT_EQ(viaBuffer.cursor->clearRecordBuffer(b.data()), DBIERR_NONE);
        ASSERT_EQ(viaBuffer.cursor->writeField(b.data(), 1, c.text.c_str()), DBIERR_NONE);
        ASSERT_EQ(viaBuffer.cursor->writeField(b.data(), 2, nullptr), DBIERR_NONE);
        ASSERT_EQ(viaBuffer.cursor->writeField(b.data(), 3, &number), DBIERR_NONE);
        ASSERT_EQ(viaBuffer.cursor->moveAfterLast(), DBIERR_NONE);
        EXPECT_EQ(viaBuffer.cursor->addRecord(b.data()), c.result);

        // The length given is the whole std::string, embedded zero bytes included; the stored
        // value still ends at the first zero.
        const RowValue row[3] = {{indValue, static_cast<std::int32_t>(c.text.size()),
                                  reinterpret_cast<const unsigned char*>(c.text.data())},
                                 {indNull, 0, nullptr},
                                 {indValue, 4, reinterpret_cast<const unsigned char*>(&number)}};
        EXPECT_EQ(viaValues.cursor->appendValues(row, 1), c.result);

        // A refused row leaves the table empty, so the count on the appendValues side is 0.
        if (c.result != DBIERR_NONE) {
            EXPECT_EQ(count(*viaValues.cursor), 0u);
            continue;
        }
        // Both buffers start filled with 0xEE, so any byte that one read skips and the other
        // writes makes them differ.
        Buffer stored(kRecordLength, 0xEE), expected(kRecordLength, 0xEE);
        ASSERT_EQ(viaValues.cursor->readCurrentRecord(stored.data()), DBIERR_NONE);
        ASSERT_EQ(viaBuffer.cursor->readCurrentRecord(expected.data()), DBIERR_NONE);
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(nameOf(stored), c.stored);
        // Each table has a single row, so both got the first auto-increment value, 1.
        EXPECT_EQ(numberOf(stored), 1);
    }
}

TEST(Cursor, RecordStatusPreviousVersionAndUndo) {
    auto t = tableWith({"A", "B"});
    std::uint8_t status = 99;
    goTo(*t.cursor, 1);
    ASSERT_EQ(t.cursor->getRecordStatus(&status), DBIERR_NONE);
    EXPECT_EQ(status, recUnmodified);
    Buffer previous(kRecordLength);
    // An unmodified record has no previous version to return.
    EXPECT_EQ(t.cursor->getProperty(curpropPreviousVersion, previous.data()), errRecordNotFound);

    ASSERT_EQ(t.cursor->updateRecord(record("A2", 1).data()), DBIERR_NONE);
    t.cursor->getRecordStatus(&status);
    EXPECT_EQ(status, recModified);
    ASSERT_EQ(t.cursor->getProperty(curpropPreviousVersion, previous.data()), DBIERR_NONE);
    EXPECT_EQ(nameOf(previous), "A");
    unsigned char stored = 0;
    // Field 0 reads the record's status byte rather than a column.
    ASSERT_EQ(t.cursor->readField(nullptr, 0, &stored, nullptr), DBIERR_NONE);
    EXPECT_EQ(stored, recModified);

    // an inserted record, modified twice, still reports itself inserted
    t.cursor->moveAfterLast();
    // Inserted after the merge, so C is a pending insert.
    ASSERT_EQ(t.cursor->addRecord(record("C", 3).data()), DBIERR_NONE);
    t.cursor->getRecordStatus(&status);
    EXPECT_EQ(status, recInserted);
    ASSERT_EQ(t.cursor->updateRecord(record("C2", 3).data()), DBIERR_NONE);
    ASSERT_EQ(t.cursor->updateRecord(record("C3", 3).data()), DBIERR_NONE);
    t.cursor->getRecordStatus(&status);
    EXPECT_EQ(status, recInserted);

    // undo with follow: the cursor stands on the version the undo brings back
    ASSERT_EQ(t.cursor->popLastChange(true), DBIERR_NONE);
    // Undoing follows the record: the last change, C3, is undone first, and the cursor stands on
    // C2 at the same sequence number.
    EXPECT_EQ(current(*t.cursor), "C2");
    EXPECT_EQ(sequenceNo(*t.cursor), 3u);
    ASSERT_EQ(t.cursor->popLastChange(true), DBIERR_NONE);
    EXPECT_EQ(current(*t.cursor), "C");
    // undoing the insert takes the record away from under the cursor
    ASSERT_EQ(t.cursor->popLastChange(true), DBIERR_NONE);
    // Undoing the insert leaves the cursor in the deleted state, and the table is back to two
    // rows.
    EXPECT_EQ(t.cursor->readCurrentRecord(nullptr), errRecordDeleted);
    EXPECT_EQ(count(*t.cursor), 2u);
    // This undoes the update of A to A2. The next call finds the log empty, because the changes
    // made before the merge in tableWith cannot be undone.
    ASSERT_EQ(t.cursor->popLastChange(false), DBIERR_NONE);
    EXPECT_EQ(t.cursor->popLastChange(false), errNothingToUndo);
    EXPECT_EQ(names(t.table), (std::vector<std::string>{"A", "B"}));

    // curpropTable gives back the very base pointer the cursor was opened on; 7 is not a cursor
    // property.
    IDSBasePtr same;
    ASSERT_EQ(t.cursor->getProperty(curpropTable, &same), DBIERR_NONE);
    EXPECT_EQ(same, t.table);
    EXPECT_EQ(t.cursor->getProperty(7, &same), errInvalidParameter);
}

TEST(Cursor, ChangesThroughAnotherCursorAreTakenInAtTheNextOperation) {
    auto t = tableWith({"A", "B", "C", "D"});
    auto other = createDSCursor();
    ASSERT_EQ(other->openOnTable(t.table), DBIERR_NONE);
    // The other cursor stays on C throughout, and its sequence number follows the edits made
    // through t.
    goTo(*other, 3);  // C

    goTo(*t.cursor, 1);
    // Removing A moves C from sequence 3 to 2 without the other cursor moving.
    ASSERT_EQ(t.cursor->removeRecord(), DBIERR_NONE);  // A
    EXPECT_EQ(current(*other), "C");
    EXPECT_EQ(sequenceNo(*other), 2u);
    goTo(*t.cursor, 1);
    // The cursor is on B, so X goes in front of it: X, B, C, D, and C is 3 again.
    ASSERT_EQ(t.cursor->addRecord(record("X", 9).data()), DBIERR_NONE);
    EXPECT_EQ(sequenceNo(*other), 3u);
    EXPECT_EQ(count(*other), 4u);

    // the other cursor's record goes: it is in the deleted state, naming the next record, and
    // the shortened step back reaches that record
    goTo(*t.cursor, 3);
    ASSERT_EQ(t.cursor->removeRecord(), DBIERR_NONE);  // C
    // A record removed from under another cursor puts that cursor in the deleted state, just as a
    // removal through the cursor itself would.
    EXPECT_EQ(other->readCurrentRecord(nullptr), errRecordDeleted);
    EXPECT_EQ(other->moveBy(-1), DBIERR_NONE);
    EXPECT_EQ(current(*other), "D");

    // a merge moves nobody
    ASSERT_EQ(t.table->commitChangeLog(), DBIERR_NONE);
    // The merge renumbers nothing that a cursor can see: the other cursor is still on D.
    EXPECT_EQ(current(*other), "D");
    EXPECT_EQ(names(t.table), (std::vector<std::string>{"X", "B", "D"}));
}

TEST(Cursor, ChangeCallbackIsCalledUntilTheCursorGoes) {
    auto t = tableWith({"A"});
    int calls = 0;
    // Each call of the callback bumps the int it is given as its data pointer.
    auto bump = [](void* data) { ++*static_cast<int*>(data); };
    {
        auto watcher = createDSCursor();
        ASSERT_EQ(watcher->openOnTable(t.table), DBIERR_NONE);
        // Adds made through another cursor trigger the callback: one add, one call.
        ASSERT_EQ(watcher->registerChangeCallback(&calls, bump), DBIERR_NONE);
        t.cursor->moveAfterLast();
        t.cursor->addRecord(record("B", 2).data());
        EXPECT_EQ(calls, 1);
        // Registering nulls stops the calls until a callback is registered again.
        ASSERT_EQ(watcher->registerChangeCallback(nullptr, nullptr), DBIERR_NONE);
        t.cursor->addRecord(record("C", 3).data());
        EXPECT_EQ(calls, 1);
        ASSERT_EQ(watcher->registerChangeCallback(&calls, bump), DBIERR_NONE);
    }
    // The watcher, with its callback registered again, went out of scope at the brace, so this add
    // calls nothing.
    t.cursor->addRecord(record("D", 4).data());  // the watcher is gone: nothing is called
    EXPECT_EQ(calls, 1);
}

}  // namespace
