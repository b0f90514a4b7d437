/*
 * Implements a cursor over one table's default order. It lays out its own record buffer, walks
 * positions in the index, reads and writes records through the table's store calls, and hands out
 * bookmarks. openOnTable must succeed first; until it sets FTable, nearly every public method
 * returns errNotApplicable. Most operations take the table's lock and run syncWithIndex first, so
 * a change made elsewhere, which bumps the index's change counter, makes this cursor find its
 * current record again. Positions run from FFirst to FLast, with FFirst - 1 and FLast + 1 as the
 * cracks before and after the records. Moves end in noteMove, which records the current record and
 * counts changes of position or status in FChangeCounter.
 */
#include "engine/DSCursor.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kBcdExchangeSize = 18;  // Precision, SignSpecialPlaces, 16 digit bytes
// Largest precision storeDecimal accepts in the first exchange byte; anything above it gives
// errInvalidParameter before the field is touched.
constexpr std::uint8_t kMaxBcdPrecision = 64;

// A bookmark is a row of 32-bit slots, slot index at byte 4 * index, copied with memcpy so the
// buffer needs no alignment; values are in host byte order.
void putBookmarkValue(unsigned char* bookmark, int index, std::uint32_t value) {
    std::memcpy(bookmark + 4 * index, &value, 4);
}

// Reverse of putBookmarkValue; seekBookmark reads slots 0 to 4, so a bookmark needs at least 20
// bytes.
std::uint32_t bookmarkValue(const unsigned char* bookmark, int index) {
    std::uint32_t value;
    std::memcpy(&value, bookmark + 4 * index, 4);
    return value;
}

// A decimal's exchange form into its stored form of `length` bytes: the exchange bytes as far
// as they fit, zeros after them. Digits that do not fit are refused rather than cut.
DBResult storeDecimal(unsigned char* dst, std::size_t length, const unsigned char* exchange) {
    if (exchange[0] > kMaxBcdPrecision) return errInvalidParameter;
    // Example: a 10-byte field keeps exchange bytes 0 to 9, and bytes 10 to 17 must all be zero or
    // errOutOfRange is returned; a field of 18 bytes or more keeps all 18.
    const std::size_t kept = std::min(length, kBcdExchangeSize);
    for (std::size_t i = kept; i < kBcdExchangeSize; ++i)
        if (exchange[i] != 0) return errOutOfRange;
    // Zeroing the whole field first covers lengths over 18, where the bytes past the exchange form
    // must read as zero; on either error return dst is left unchanged.
    std::memset(dst, 0, length);
    std::memcpy(dst, exchange, kept);
    return DBIERR_NONE;
}

}  // namespace

DSCursor::DSCursor() = default;

// Only a cursor that kept a callback unregisters it; a cursor that was never opened has no table
// and nothing to undo.
DSCursor::~DSCursor() {
    if (FTable && FCallback) FTable->unregisterCursorCallback(this);
}

DBResult DSCursor::openOnTable(const IDSBasePtr& table) {
    // A cursor opens once; a second call is refused. Only a DSBASE that is defined is accepted,
    // and the cast gives null for any other table type.
    if (FTable) return errNotApplicable;
    auto base = std::dynamic_pointer_cast<DSBASE>(table);
    if (!base || !base->isDefined()) return errInvalidParameter;
    std::lock_guard guard(base->lock());

    // The cursor shows every field of the table: values back to back, indicators after them.
    FFields = base->fields();
    // FFieldMap is the identity here: cursor field i maps to table field i + 1.
    FFieldMap.clear();
    std::int32_t offset = 0;
    for (std::size_t i = 0; i < FFields.size(); ++i) {
        FFieldMap.push_back(static_cast<std::uint32_t>(i + 1));
        FFields[i].iFldOffsInRec = offset;
        // Example: field lengths 4, 10 and 8 get offsets 0, 4 and 14; the values end at 22, the
        // indicators sit at 22, 23 and 24, and the record length is 25.
        offset += FFields[i].iFldLen;
    }
    for (std::size_t i = 0; i < FFields.size(); ++i)
        FFields[i].iNullOffsInRec = offset + static_cast<std::int32_t>(i);
    FRecordLength = static_cast<std::uint32_t>(offset + FFields.size());
    // FScratch is the buffer in which addRecord and updateRecord build a stored record, so it is
    // exactly one record long.
    FScratch.assign(FRecordLength, 0);

    FIndex = base->defaultOrder();
    // FTable is set only after this check, so without a default order the cursor stays unopened
    // and a later openOnTable may try again.
    if (!FIndex) return errNoSuchIndex;
    FTable = base;

    // The cursor starts in the crack before the first record: p = 0, range 1 to count, status
    // errAtBeginning and no current record.
    FFirst = 1;
    FLast = FIndex->count();
    FPos = FFirst - 1;
    FStatus = errAtBeginning;
    FLastPos = FPos;
    FLastStatus = errAtBeginning;
    FCurrentRecord = 0;
    // Taking the snapshot now means syncWithIndex does nothing until the index changes.
    FIndexCounterSnapshot = FIndex->changeCounter;
    FChangeCounter = 0;
    return DBIERR_NONE;
}

DBResult DSCursor::getCursorInfo(DSTableInfo* info) {
    if (!FTable) return errNotApplicable;
    // The table's own info, except the record buffer size and bookmark size, which belong to the
    // cursor.
    DBResult rc = FTable->getTableInfo(info);
    if (rc != DBIERR_NONE) return rc;
    info->iRecBufSize = FRecordLength;
    info->iBookMarkSize = kBookmarkSize;
    return DBIERR_NONE;
}

// ---- position bookkeeping ----

std::uint32_t DSCursor::locate(std::uint32_t record, std::uint32_t hint) const {
    // Record 0 stands for no record and is never found.
    if (record == 0) return 0;
    // The default order holds exactly the live records: a record that is not live is not
    // there, and no scan is needed to say so.
    const std::uint8_t status = FTable->recordStatus(record);
    // The shortcut applies only to the index named DEFAULT_ORDER on a table without a delta: there
    // a record number at or past nextRecord, or one marked superseded, deleted or released, gives
    // 0 at once. Every other case goes to findPosition with the hint.
    if (FIndex->name == "DEFAULT_ORDER" && !FTable->holdsDelta() &&
        (record >= FTable->nextRecord() || (status & (recSuperseded | recDeleted | recReleased))))
        return 0;
    return FIndex->findPosition(record, hint);
}

// Brings the range and the position up to date after changes of the index. The current
// record is looked for where the cursor last stood, then next to it, then everywhere; a record
// appears once in the order, so the answer is that of a plain scan.
void DSCursor::syncWithIndex() {
    std::lock_guard guard(FTable->lock());
    // When no change was counted since the snapshot, the range and p stay as they were.
    if (FIndex->changeCounter == FIndexCounterSnapshot) return;
    FLast = FIndex->count();
    // In a crack there is no current record to follow, so only FLast is refreshed. Example: p was
    // 5 on record 42, and a record was inserted ahead of it; at(5) is now another record, so
    // locate finds 42 at 6 and p becomes 6.
    if (FStatus != errAtBeginning && FStatus != errAtEnd) {
        if (FIndex->at(FLastPos) != FCurrentRecord || FCurrentRecord == 0) {
            const std::uint32_t q = locate(FCurrentRecord, FLastPos);
            // If the record is gone, p stays where it was, so it now names whatever record took
            // the old place, and the status says errRecordDeleted.
            if (q != 0)
                FPos = q;
            else
                FStatus = errRecordDeleted;
        } else {
            FPos = FLastPos;
        }
    }
    // The snapshot is taken only after the search, and the resync counts as one change of the
    // cursor.
    FIndexCounterSnapshot = FIndex->changeCounter;
    ++FChangeCounter;
}

void DSCursor::noteMove() {
    // Only on a record is the current record taken from the index; in a crack FCurrentRecord keeps
    // its last value.
    if (FStatus != errAtBeginning && FStatus != errAtEnd) FCurrentRecord = FIndex->at(FPos);
    // Position and status changes are counted separately: a move that changes both adds 2, and a
    // move to the same place adds nothing.
    if (FLastPos != FPos) {
        FLastPos = FPos;
        ++FChangeCounter;
    }
    if (FLastStatus != FStatus) {
        FLastStatus = FStatus;
        ++FChangeCounter;
    }
}

const DSFLDDesc* DSCursor::field(std::uint32_t fieldNumber) const {
    // Field numbers are 1-based; 0 and any number past the last field give null.
    if (fieldNumber < 1 || fieldNumber > FFields.size()) return nullptr;
    return &FFields[fieldNumber - 1];
}

// ---- moves ----

DBResult DSCursor::moveToCrack(DBResult status) {
    // The status is set before syncWithIndex so that the resync sees a crack and does not look for
    // the old current record. p is then placed against the refreshed FLast.
    FStatus = status;
    syncWithIndex();
    FPos = status == errAtBeginning ? FFirst - 1 : FLast + 1;
    noteMove();
    return DBIERR_NONE;
}

DBResult DSCursor::moveBeforeFirst() {
    if (!FTable) return errNotApplicable;
    std::lock_guard guard(FTable->lock());
    return moveToCrack(errAtBeginning);
}

DBResult DSCursor::moveAfterLast() {
    if (!FTable) return errNotApplicable;
    std::lock_guard guard(FTable->lock());
    return moveToCrack(errAtEnd);
}

// Positions are compared as signed 64-bit values, so a long step back from near the start
// stops before the first record instead of wrapping around to a huge position.
DBResult DSCursor::moveBy(std::int32_t n) {
    if (!FTable) return errNotApplicable;
    std::lock_guard guard(FTable->lock());
    syncWithIndex();
    // A zero step moves nothing and reports the current status.
    if (n == 0) return FStatus;
    const std::int64_t first = FFirst, last = FLast;
    std::int64_t p = FPos;
    DBResult result;
    if (n > 0) {
        // From a crack the step counts from that crack: from before the first record, n = 1 lands
        // on the first record.
        if (FStatus == errAtBeginning) p = first - 1;
        if (FStatus == errAtEnd) p = last + 1;  // records added since cannot be stepped onto
        // Example: with range 1 to 10, p = 8 and n = 2 give 10; n = 3 would reach 11, past the
        // last record, so the cursor goes to the crack after it and returns errAtEnd.
        if (p < last + 1 && p + n < last + 1) {
            result = DBIERR_NONE;
            // after a deletion the position already names the record that followed
            if (FStatus != errRecordDeleted) p += n;
        } else {
            result = errAtEnd;
            p = last + 1;
        }
    } else {
        // m is the step length as a positive 64-bit value, so negating INT32_MIN cannot overflow.
        std::int64_t m = -static_cast<std::int64_t>(n);
        // The last record deleted leaves the cursor after the last record: a step back from
        // there reaches the new last record.
        if (FStatus == errAtEnd || (FStatus == errRecordDeleted && p > last))
            p = last + 1;
        else if (FStatus != DBIERR_NONE)
            m -= 1;
        // Both tests compare against first - 1. Example: with range 1 to 10, p = 3 and m = 3 would
        // give 0, which is no record, so the result is errAtBeginning.
        if (first - 1 < p && p - m > first - 1) {
            result = DBIERR_NONE;
            p -= m;
        } else {
            result = errAtBeginning;
            p = first - 1;
        }
    }
    // A success that still leaves p outside FFirst to FLast becomes the matching crack, so
    // DBIERR_NONE is returned only with p on a record in range.
    if (result == DBIERR_NONE &&
        (p < first || p > last)) {  // never stand on a record that is not there
        result = p < first ? errAtBeginning : errAtEnd;
        p = p < first ? first - 1 : last + 1;
    }
    FStatus = result;
    // p now lies between FFirst - 1 and FLast + 1, so narrowing it back to 32 bits loses nothing.
    FPos = static_cast<std::uint32_t>(p);
    noteMove();
    return result;
}

DBResult DSCursor::moveToSequenceNo(std::uint32_t number) {
    if (!FTable) return errNotApplicable;
    std::lock_guard guard(FTable->lock());
    syncWithIndex();
    // Sequence number 1 is FFirst. Example: with range 1 to 10, number 0 gives the crack before
    // with errAtBeginning, 11 or more the crack after with errAtEnd, and 4 gives p = 4.
    std::int64_t t = static_cast<std::int64_t>(number) + FFirst - 1;
    DBResult result = DBIERR_NONE;
    if (t <= static_cast<std::int64_t>(FFirst) - 1) {
        t = FFirst - 1;
        result = errAtBeginning;
    }
    if (t >= static_cast<std::int64_t>(FLast) + 1) {
        t = static_cast<std::int64_t>(FLast) + 1;
        result = errAtEnd;
    }
    FPos = static_cast<std::uint32_t>(t);
    FStatus = result;
    noteMove();
    return result;
}

DBResult DSCursor::seekBookmark(const unsigned char* bookmark) {
    if (!FTable) return errNotApplicable;
    if (bookmark == nullptr) return errInvalidParameter;
    std::lock_guard guard(FTable->lock());
    // Only the range is refreshed here, not the position: the bookmark decides p, and the snapshot
    // is taken from the bookmark below.
    if (FIndex->changeCounter != FIndexCounterSnapshot) FLast = FIndex->count();
    const std::uint32_t position = bookmarkValue(bookmark, 0);
    const auto status = static_cast<DBResult>(bookmarkValue(bookmark, 1));
    const std::uint32_t record = bookmarkValue(bookmark, 2);
    const std::uint32_t counter = bookmarkValue(bookmark, 3);
    const std::uint32_t indexId = bookmarkValue(bookmark, 4);

    std::uint32_t p;
    // A bookmark taken on this index with no index change since still holds an exact position.
    // Otherwise the record is looked up with the old position as the hint, and a 0 (not found)
    // ends in the crack before the first record.
    if (indexId == FIndex->id && counter == FIndex->changeCounter)
        p = position;
    else
        p = locate(record, position);
    // A position past the last record goes to the crack after it; one inside the range also takes
    // the bookmark's status.
    if (p >= FLast + 1) return moveToCrack(errAtEnd);
    if (p > FFirst - 1) {
        FPos = p;
        FStatus = status;
        // The snapshot takes the bookmark's counter; when that differs from the index's counter,
        // the next syncWithIndex checks the position again.
        FIndexCounterSnapshot = counter;
        noteMove();
        return DBIERR_NONE;
    }
    return moveToCrack(errAtBeginning);
}

DBResult DSCursor::compareBookmarkPositions(const unsigned char* bookmark1,
                                            const unsigned char* bookmark2, std::int32_t* order) {
    // Only slot 0, the position, is compared, with no table and no lock, so this works even on a
    // cursor that is not open.
    if (bookmark1 == nullptr || bookmark2 == nullptr || order == nullptr)
        return errInvalidParameter;
    const std::uint32_t a = bookmarkValue(bookmark1, 0), b = bookmarkValue(bookmark2, 0);
    *order = a < b ? -1 : (a > b ? 1 : 0);
    return DBIERR_NONE;
}

// ---- reading ----

DBResult DSCursor::readCurrentRecord(unsigned char* buffer) {
    if (!FTable) return errNotApplicable;
    std::lock_guard guard(FTable->lock());
    syncWithIndex();
    // In a crack or on a deleted record, the status is returned as the result and nothing is read;
    // a null buffer only tests for a current record.
    if (FStatus != DBIERR_NONE) return FStatus;
    if (buffer == nullptr) return DBIERR_NONE;
    // The cursor's layout is the table's, so the store fills the buffer directly.
    return FTable->storeRead(FIndex->at(FPos), buffer);
}

DBResult DSCursor::readBookmark(unsigned char* bookmark) {
    if (!FTable) return errNotApplicable;
    if (bookmark == nullptr) return errInvalidParameter;
    std::lock_guard guard(FTable->lock());
    syncWithIndex();
    putBookmark(bookmark);
    return DBIERR_NONE;
}

void DSCursor::putBookmark(unsigned char* bookmark) const {
    // The slots are written in the order seekBookmark reads them. Slot 2 holds the record at p,
    // which lets seekBookmark find that record again after the index changed.
    putBookmarkValue(bookmark, 0, FPos);
    putBookmarkValue(bookmark, 1, FStatus);
    putBookmarkValue(bookmark, 2, FIndex->at(FPos));
    putBookmarkValue(bookmark, 3, FIndex->changeCounter);
    putBookmarkValue(bookmark, 4, FIndex->id);
}

DBResult DSCursor::getSequenceNo(std::uint32_t* number) {
    if (!FTable) return errNotApplicable;
    if (number == nullptr) return errInvalidParameter;
    std::lock_guard guard(FTable->lock());
    syncWithIndex();
    if (FStatus != DBIERR_NONE) return FStatus;
    *number = FPos - FFirst + 1;
    return DBIERR_NONE;
}

std::uint8_t DSCursor::currentRecordStatus() const {
    // A record stored as modified is reported as inserted when its change chain began with an
    // insert, so a record that was added and then edited still reads as new.
    const std::uint32_t record = FIndex->at(FPos);
    const std::uint8_t stored = FTable->recordStatus(record);
    if ((stored & recModified) && FTable->changeLog().chainBeganWithInsert(record))
        return recInserted;
    return stored;
}

DBResult DSCursor::getRecordStatus(std::uint8_t* status) {
    if (!FTable) return errNotApplicable;
    if (status == nullptr) return errInvalidParameter;
    std::lock_guard guard(FTable->lock());
    syncWithIndex();
    if (FStatus != DBIERR_NONE) return FStatus;
    *status = currentRecordStatus();
    return DBIERR_NONE;
}

DBResult DSCursor::readCurrentRecordWithPosition(unsigned char* buffer,
                                                 std::uint32_t* sequenceNumber,
                                                 std::uint8_t* status, unsigned char* bookmark) {
    if (!FTable) return errNotApplicable;
    // Gives what readCurrentRecord, getSequenceNo, getRecordStatus and readBookmark give, under
    // one lock and one resync, so all four describe the same record; only buffer may be null.
    if (sequenceNumber == nullptr || status == nullptr || bookmark == nullptr)
        return errInvalidParameter;
    std::lock_guard guard(FTable->lock());
    syncWithIndex();
    if (FStatus != DBIERR_NONE) return FStatus;
    if (buffer != nullptr) {
        const DBResult rc = FTable->storeRead(FIndex->at(FPos), buffer);
        if (rc != DBIERR_NONE) return rc;
    }
    *sequenceNumber = FPos - FFirst + 1;
    *status = currentRecordStatus();
    putBookmark(bookmark);
    return DBIERR_NONE;
}

DBResult DSCursor::readFieldToLast(std::uint32_t fieldNumber, FieldVisitor visit, void* context) {
    if (!FTable) return errNotApplicable;
    if (visit == nullptr) return errInvalidParameter;
    std::lock_guard guard(FTable->lock());
    syncWithIndex();
    if (FStatus != DBIERR_NONE) return FStatus;
    const DSFLDDesc* f = field(fieldNumber);
    if (!f) return errOutOfRange;
    // The store is read by table field number, which FFieldMap gives for the cursor's field.
    const std::uint32_t tableField = FFieldMap[fieldNumber - 1];
    // One byte more than the field width, and at least one byte for a zero-width field; example:
    // width 10 gets 11 bytes. The same buffer is reused for every record.
    std::vector<unsigned char> value(static_cast<std::size_t>(std::max(f->iFldLen, 0)) + 1);
    // Walks from the current record to the last one, inclusive, without moving the cursor; the
    // indicator is reset to indNull before each read.
    for (std::uint32_t p = FPos; p <= FLast; ++p) {
        std::uint8_t indicator = indNull;
        const DBResult rc =
            FTable->storeReadField(FIndex->at(p), tableField, value.data(), &indicator);
        // An error on any record stops the walk; values already passed to visit stay passed.
        if (rc != DBIERR_NONE) return rc;
        visit(value.data(), indicator, context);
    }
    return DBIERR_NONE;
}

DBResult DSCursor::countRecords(std::uint32_t* count) {
    if (!FTable) return errNotApplicable;
    if (count == nullptr) return errInvalidParameter;
    std::lock_guard guard(FTable->lock());
    syncWithIndex();
    *count = FLast >= FFirst ? FLast - FFirst + 1 : 0;
    return DBIERR_NONE;
}

DBResult DSCursor::readField(const unsigned char* buffer, std::uint32_t fieldNumber, void* value,
                             std::uint8_t* indicator) {
    if (!FTable) return errNotApplicable;
    // Without a buffer the value comes from the stored current record, so the cursor must stand on
    // one; field 0 is passed to the store as table field 0.
    if (buffer == nullptr) {
        std::lock_guard guard(FTable->lock());
        syncWithIndex();
        if (FStatus != DBIERR_NONE) return FStatus;
        if (fieldNumber != 0 && !field(fieldNumber)) return errOutOfRange;
        const std::uint32_t tableField = fieldNumber == 0 ? 0 : FFieldMap[fieldNumber - 1];
        return FTable->storeReadField(FIndex->at(FPos), tableField, value, indicator);
    }
    // With a buffer no lock is taken: value and indicator are copied out of the cursor's layout,
    // and either target may be null to skip it.
    const DSFLDDesc* f = field(fieldNumber);
    if (!f) return errOutOfRange;
    if (value && f->iFldLen > 0) std::memcpy(value, buffer + f->iFldOffsInRec, f->iFldLen);
    if (indicator) *indicator = buffer[f->iNullOffsInRec];
    return DBIERR_NONE;
}

// ---- buffers ----

DBResult DSCursor::writeField(unsigned char* buffer, std::uint32_t fieldNumber, const void* value) {
    if (!FTable) return errNotApplicable;
    if (buffer == nullptr) return errInvalidParameter;
    const DSFLDDesc* f = field(fieldNumber);
    if (!f) return errOutOfRange;
    unsigned char* dst = buffer + f->iFldOffsInRec;
    const auto length = static_cast<std::size_t>(f->iFldLen);
    // A null value makes the field null and zeroes its bytes.
    if (value == nullptr) {
        std::memset(dst, 0, length);
        buffer[f->iNullOffsInRec] = indNull;
        return DBIERR_NONE;
    }
    const auto* src = static_cast<const unsigned char*>(value);
    switch (f->iFldType) {
        case fldZSTRING: {
            std::memset(dst, 0, length);
            // at most the width, so the field's last byte stays the terminating zero
            const std::size_t n = storedTextLength(src, length, length > 0 ? length - 1 : 0,
                                                   !FTable->keepsTrailingSpaces());
            std::memcpy(dst, src, n);
            break;
        }
        // On a storeDecimal error the field bytes and indicator are left as they were, since the
        // indicator is set only after the switch.
        case fldBCD:
        case fldFMTBCD: {
            DBResult rc = storeDecimal(dst, length, src);
            if (rc != DBIERR_NONE) return rc;
            break;
        }
        // Other types copy exactly the field width from value, so the caller must supply that many
        // bytes.
        default:
            if (length > 0) std::memcpy(dst, src, length);
            break;
    }
    buffer[f->iNullOffsInRec] = indValue;
    return DBIERR_NONE;
}

DBResult DSCursor::clearRecordBuffer(unsigned char* buffer) {
    if (!FTable) return errNotApplicable;
    if (buffer == nullptr) return errInvalidParameter;
    std::lock_guard guard(FTable->lock());
    // Every value is zeroed and every indicator set to indUnassigned, which addRecord then copies
    // into the stored record as it is.
    for (const auto& f : FFields) {
        if (f.iFldLen > 0) std::memset(buffer + f.iFldOffsInRec, 0, f.iFldLen);
        buffer[f.iNullOffsInRec] = indUnassigned;
    }
    return DBIERR_NONE;
}

// ---- changes ----

DBResult DSCursor::addRecord(const unsigned char* buffer) {
    if (!FTable) return errNotApplicable;
    if (buffer == nullptr) return errInvalidParameter;
    // Change indexes are read-only, and a table holding a delta takes no adds; both are refused
    // before the lock is taken.
    if (FIndex->isChangeIndex) return errReadOnlyIndex;
    if (FTable->holdsDelta()) return errNotApplicable;
    std::lock_guard guard(FTable->lock());
    // Where the cursor stands decides where the record goes; changes made through other
    // cursors are taken in first.
    syncWithIndex();
    // FScratch starts zeroed, so a null or unassigned field stores zero bytes next to its
    // indicator.
    std::fill(FScratch.begin(), FScratch.end(), 0);
    FIndex->insertHint = 0;

    const int autoInc = FTable->autoIncField();
    for (std::size_t i = 0; i < FFields.size(); ++i) {
        const DSFLDDesc& f = FFields[i];
        const std::uint8_t ind = buffer[f.iNullOffsInRec];
        const unsigned char* value = buffer + f.iFldOffsInRec;
        // The empty-text test looks only at the first value byte: a field whose first byte is 0
        // counts as empty.
        const AddedValue added = addedValue(i, ind, f.iFldLen > 0 && value[0] == 0, autoInc);
        if (added == AddedValue::missing) return errValueRequired;
        // The auto-increment field gets the table's next value as 4 bytes, whatever the buffer
        // held; its indicator byte is left as the zero fill.
        if (added == AddedValue::autoIncrement) {
            const std::uint32_t next = FTable->nextAutoIncValue();
            std::memcpy(FScratch.data() + f.iFldOffsInRec, &next, 4);
        } else if (ind != indValue) {
            FScratch[f.iNullOffsInRec] = ind;
        } else if (f.iFldLen > 0) {
            std::memcpy(FScratch.data() + f.iFldOffsInRec, value, f.iFldLen);
        }
    }

    // On a record, the new one goes in its place and it moves one down. The position is taken
    // after syncWithIndex: the last noted position can be stale once the current record was
    // found elsewhere, and would put the record in front of another one.
    if (FStatus == DBIERR_NONE && FPos != 0) FIndex->insertHint = FPos;
    std::uint32_t record = 0;
    DBResult rc = FTable->storeInsert(FScratch.data(), &record);
    // The hint is cleared whatever storeInsert returned, so later inserts on this index do not
    // inherit it.
    FIndex->insertHint = 0;
    if (rc != DBIERR_NONE) return rc;

    noteAdded(record, autoInc);
    return DBIERR_NONE;
}

void DSCursor::noteAdded(std::uint32_t record, int autoInc) {
    // The next syncWithIndex finds the new record and moves p to it.
    FCurrentRecord = record;
    ++FChangeCounter;
    FStatus = DBIERR_NONE;
    // The auto-increment value advances only after a successful insert, so a refused record does
    // not use one up.
    if (autoInc >= 0) FTable->setNextAutoIncValue(FTable->nextAutoIncValue() + 1);
}

// Given values as addRecord would store them had they been written into a record buffer with
// writeField, in FRowValues (table field order).
DBResult DSCursor::valuesFromRow(const RowValue* values, int autoInc) {
    // A table field the cursor lacks stays an empty value, as in addRecord's zeroed buffer;
    // when the cursor has them all, each row overwrites every value.
    if (FRowValues.size() != FTable->fields().size() || FFields.size() != FRowValues.size())
        FRowValues.assign(FTable->fields().size(), RowValue{indValue, 0, nullptr});
    const bool trimBlanks = !FTable->keepsTrailingSpaces();
    for (std::size_t i = 0; i < FFields.size(); ++i) {
        const DSFLDDesc& f = FFields[i];
        RowValue value = values[i];
        // Any indicator other than indValue is stored as indNull.
        if (value.indicator != indValue) {
            value.indicator = indNull;
        } else if (f.iFldType == fldZSTRING) {
            // Text is cut to width - 1 and trimmed as writeField would do, so the row matches what
            // addRecord would store.
            value.length = static_cast<std::int32_t>(storedTextLength(
                value.data, static_cast<std::size_t>(std::max(value.length, 0)),
                f.iFldLen > 0 ? static_cast<std::size_t>(f.iFldLen) - 1 : 0, trimBlanks));
        }
        // Here empty text means a length of 0 after storedTextLength, not a first byte of 0.
        const AddedValue added = addedValue(i, value.indicator, value.length == 0, autoInc);
        if (added == AddedValue::missing) return errValueRequired;
        if (added == AddedValue::autoIncrement) {
            // The value lives in FAutoIncValue because the RowValue only points at its bytes; it
            // must stay unchanged until storeInsertValues has read the row.
            FAutoIncValue = FTable->nextAutoIncValue();
            value = RowValue{indValue, 4, reinterpret_cast<const unsigned char*>(&FAutoIncValue)};
        }
        // Written by table field number, so FRowValues stays in table field order.
        FRowValues[FFieldMap[i] - 1] = value;
    }
    return DBIERR_NONE;
}

DBResult DSCursor::appendValues(const RowValue* values, std::uint32_t rows) {
    if (!FTable) return errNotApplicable;
    // Zero rows with a null pointer succeeds and does nothing.
    if (values == nullptr && rows != 0) return errInvalidParameter;
    if (FIndex->isChangeIndex) return errReadOnlyIndex;
    if (FTable->holdsDelta()) return errNotApplicable;
    std::lock_guard guard(FTable->lock());
    const int autoInc = FTable->autoIncField();
    for (std::uint32_t r = 0; r < rows; ++r) {
        // As addRecord after moveAfterLast: no insertion hint, so each row goes after the last.
        FIndex->insertHint = 0;
        // Row r starts at r times the cursor's field count in the flat array, with the product
        // taken in size_t.
        DBResult rc = valuesFromRow(values + static_cast<std::size_t>(r) * FFields.size(), autoInc);
        std::uint32_t record = 0;
        if (rc == DBIERR_NONE) rc = FTable->storeInsertValues(FRowValues.data(), &record);
        // A failing row stops the batch; the rows before it stay added.
        if (rc != DBIERR_NONE) return rc;
        noteAdded(record, autoInc);
    }
    return DBIERR_NONE;
}

DBResult DSCursor::updateRecord(const unsigned char* buffer) {
    if (!FTable) return errNotApplicable;
    if (buffer == nullptr) return errInvalidParameter;
    if (FIndex->isChangeIndex) return errReadOnlyIndex;
    std::lock_guard guard(FTable->lock());
    syncWithIndex();
    if (FStatus != DBIERR_NONE) return FStatus;
    const std::uint32_t record = FIndex->at(FPos);
    DBResult rc = FTable->storeRead(record, FScratch.data());
    if (rc != DBIERR_NONE) return rc;
    // A buffer identical to the stored record, indicators included, changes nothing and returns
    // success without calling the store.
    if (std::memcmp(buffer, FScratch.data(), FRecordLength) == 0) return DBIERR_NONE;

    for (const auto& f : FFields) {
        const std::uint8_t ind = buffer[f.iNullOffsInRec];
        const unsigned char* value = buffer + f.iFldOffsInRec;
        unsigned char* stored = FScratch.data() + f.iFldOffsInRec;
        // A read-only field may be passed back unchanged. Giving it a value where it had none, or
        // different bytes, refuses the whole update before anything is stored.
        if ((f.iFldAttr & fldAttrReadOnly) && ind == indValue &&
            (FScratch[f.iNullOffsInRec] != indValue ||
             (f.iFldLen > 0 && std::memcmp(value, stored, f.iFldLen) != 0)))
            return errReadOnlyField;
        // Nested-table and link fields keep their stored bytes and indicator whatever the buffer
        // holds.
        if (f.iFldType == fldTABLE || (f.iFldAttr & fldAttrLink)) continue;
        if ((f.iFldAttr & fldAttrRequired) && ind != indValue) return errValueRequired;
        if (ind != indValue) {
            FScratch[f.iNullOffsInRec] = ind;  // the stored value bytes stay
        } else {
            if (f.iFldLen > 0) std::memcpy(stored, value, f.iFldLen);
            FScratch[f.iNullOffsInRec] = indValue;
        }
    }

    std::uint32_t newRecord = 0;
    // The store gets the old record and p, and returns the new version's number, which may differ
    // from the old one.
    rc = FTable->storeModify(record, FScratch.data(), &newRecord, FPos);
    if (rc != DBIERR_NONE) return rc;
    // The new version stands in the old one's place: p stays.
    if (newRecord != FCurrentRecord) {
        FCurrentRecord = newRecord;
        ++FChangeCounter;
    }
    return DBIERR_NONE;
}

DBResult DSCursor::removeRecord() {
    if (!FTable) return errNotApplicable;
    if (FIndex->isChangeIndex) return errReadOnlyIndex;
    if (FTable->holdsDelta()) return errNotApplicable;
    std::lock_guard guard(FTable->lock());
    syncWithIndex();
    if (FStatus != DBIERR_NONE) return FStatus;
    // FCurrentRecord stays on the deleted record and noteMove is not called, so FLastPos and
    // FLastStatus still describe the record as it was.
    DBResult rc = FTable->storeDelete(FIndex->at(FPos), FPos);
    if (rc != DBIERR_NONE) return rc;
    // p now names the record that followed the deleted one, or lies after the last record.
    ++FChangeCounter;
    FStatus = errRecordDeleted;
    return DBIERR_NONE;
}

DBResult DSCursor::popLastChange(bool follow) {
    if (!FTable) return errNotApplicable;
    if (FTable->holdsDelta()) return errNotApplicable;
    std::lock_guard guard(FTable->lock());
    std::uint32_t record = 0;
    DBResult rc = FTable->undoLastEntry(&record);
    if (rc != DBIERR_NONE) return rc;
    // With follow, the cursor adopts the record that the undo touched. The decremented snapshot no
    // longer matches the index's counter, so syncWithIndex searches for that record from the last
    // position.
    if (follow && record != FCurrentRecord) {
        FCurrentRecord = record;
        --FIndexCounterSnapshot;  // the next operation runs syncWithIndex
    }
    return DBIERR_NONE;
}

// ---- callbacks, properties ----

DBResult DSCursor::registerChangeCallback(void* clientData, DSChangeCallback callback) {
    if (!FTable) return errNotApplicable;
    // The table is told first, and only when it accepts are the callback and data kept. A null
    // callback also drops the client data, and the destructor then skips unregistering.
    DBResult rc = FTable->registerCursorCallback(this, callback, clientData);
    if (rc != DBIERR_NONE) return rc;
    FCallback = callback;
    FClientData = callback ? clientData : nullptr;
    return DBIERR_NONE;
}

DBResult DSCursor::checkFieldValue(std::uint32_t fieldNumber, const void*) {
    if (!FTable) return errNotApplicable;
    // Only the field number is checked; any value passes.
    if (!field(fieldNumber)) return errOutOfRange;
    return DBIERR_NONE;  // the table has no field constraints
}

DBResult DSCursor::getProperty(std::uint32_t id, void* value) {
    if (!FTable) return errNotApplicable;
    if (value == nullptr) return errInvalidParameter;
    switch (id) {
        case curpropTable:
            *static_cast<IDSBasePtr*>(value) = FTable;
            return DBIERR_NONE;
        case curpropPreviousVersion: {
            std::lock_guard guard(FTable->lock());
            syncWithIndex();
            if (FStatus != DBIERR_NONE) return FStatus;
            // Reads the previous version of the current record, as the change log names it, into
            // value as a whole record; a 0 from the log means there is none.
            const std::uint32_t previous = FTable->changeLog().previousVersion(FIndex->at(FPos));
            if (previous == 0) return errRecordNotFound;
            return FTable->storeRead(previous, static_cast<unsigned char*>(value));
        }
        default:
            return errInvalidParameter;
    }
}

DBResult DSCursor::setProperty(std::uint32_t id, std::uint32_t value) {
    if (!FTable) return errNotApplicable;
    switch (id) {
        case curpropStatus: {
            std::lock_guard guard(FTable->lock());
            syncWithIndex();
            if (FStatus == DBIERR_NONE) {
                // This applies only on a record: the status becomes the given value, with 0 turned
                // into errNoCurrentRecord, so p stays but no longer counts as a current record.
                // FChangeCounter rises by 2, once in noteMove and once here. In a crack the call
                // succeeds without changing anything.
                FStatus = value != 0 ? static_cast<DBResult>(value) : DBResult{errNoCurrentRecord};
                noteMove();
                ++FChangeCounter;
            }
            return DBIERR_NONE;
        }
        case curpropFieldWritable:
        // Per-field write permissions cannot be changed through this cursor.
        case curpropFieldReadOnly:
            return errNotSupported;
        default:
            return errInvalidParameter;
    }
}

DBResult DSCursor::recordNumberAtCursor(std::uint32_t* number) {
    if (!FTable) return errNotApplicable;
    if (number == nullptr) return errInvalidParameter;
    std::lock_guard guard(FTable->lock());
    std::uint32_t sequence = 0;
    // getSequenceNo runs under the lock already held and resyncs. sequence + FFirst - 1 equals
    // FPos, so the answer is the record number at p.
    DBResult rc = getSequenceNo(&sequence);
    if (rc != DBIERR_NONE) return rc;
    *number = FIndex->at(sequence + FFirst - 1);
    return DBIERR_NONE;
}
