// DSBASE: the record store operations, the change log's merge and undo, the number of changes,
// and the cursor callbacks.
//
// While changes are logged a record is never changed in place: a modification writes a new
// version at slot next and marks the old one superseded, a deletion only marks the record.
// Every operation allocates what it needs before it changes anything, so a failed allocation
// (errNoMemory) leaves the table as it was.

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "engine/DSBASE.h"
#include "packet/Coding.h"

namespace {

// Implements the table's record operations over a slot store (FStore), its indexes and a change
// log (FLog). An insert, modify or delete checks permission and the target record, reserves room
// in the store, the indexes and the log, and only then writes; it updates the indexes, appends a
// log entry, calls the registered cursor callbacks and bumps FChangeCounter. Undo takes log
// entries newest first and reverses each one, dropping entries whose records are no longer in the
// state the entry expects. A merge releases records that are not live and marks the rest
// unmodified, then rebuilds the change index from what is left in the log. Most entry points bump
// FGeneration before taking FLock, even when they then fail.
constexpr std::uint8_t kNotLive = recSuperseded | recDeleted | recReleased;

// A record is live when none of the superseded, deleted or released bits is set; a status of
// recModified together with recInserted is still live.
bool isLive(std::uint8_t status) {
    return (status & kNotLive) == 0;
}

// Two stored values of one field, both present, compared for the field's type.
bool valuesEqual(const DSFLDDesc& field, const unsigned char* a, const unsigned char* b) {
    const std::size_t n = static_cast<std::size_t>(field.iFldLen);
    switch (field.iFldType) {
        case fldZSTRING: {
            // Only the bytes before each value's zero are compared, so two strings that differ
            // only after their terminators are equal.
            const std::size_t la = lengthBeforeZero(a, n), lb = lengthBeforeZero(b, n);
            return la == lb && std::memcmp(a, b, la) == 0;
        }
        case fldUNICODE:
        case fldVARBYTES: {
            // A field under 2 bytes has no room for the length prefix, so its values count as
            // equal.
            if (n < 2) return true;
            std::uint16_t la, lb;
            std::memcpy(&la, a, 2);
            std::memcpy(&lb, b, 2);
            // The stored length is clamped to the bytes that follow the prefix, so memcmp never
            // reads past the field: with n = 10 and a stored length of 300, only 8 bytes are
            // compared.
            la = static_cast<std::uint16_t>(std::min<std::size_t>(la, n - 2));
            lb = static_cast<std::uint16_t>(std::min<std::size_t>(lb, n - 2));
            return la == lb && std::memcmp(a + 2, b + 2, la) == 0;
        }
        case fldFLOAT:
        case fldTIMESTAMP: {
            double x, y;
            std::memcpy(&x, a, sizeof x);
            std::memcpy(&y, b, sizeof y);
            // Comparing as double rather than by bytes makes 0.0 and -0.0 equal and a NaN unequal
            // to itself.
            return x == y;
        }
        case fldSINGLE: {
            float x, y;
            std::memcpy(&x, a, sizeof x);
            std::memcpy(&y, b, sizeof y);
            return x == y;
        }
        default:
            // Every other type is compared byte for byte over the full storage length; a field of
            // length 0 always compares equal.
            return n == 0 || std::memcmp(a, b, n) == 0;
    }
}

}  // namespace

// ---- checks and helpers ----

DBResult DSBASE::checkPermission(ChangeKind kind) const {
    // When changes are not logged, none of the flags apply, not even FReadOnly.
    if (!FLogChanges) return DBIERR_NONE;
    if (FReadOnly) return errReadOnlyData;
    switch (kind) {
        case ChangeKind::Insert:
            return FInsertsDisabled ? errReadOnlyData : DBIERR_NONE;
        case ChangeKind::Modify:
            return FModifiesDisabled ? errReadOnlyData : DBIERR_NONE;
        case ChangeKind::Delete:
            return FDeletesDisabled ? errReadOnlyData : DBIERR_NONE;
    }
    // Reached only for a kind that is not one of the three cases.
    return DBIERR_NONE;
}

// A record to be modified or deleted must be a slot in use (1 to next - 1: slot next is only
// the scratch slot) and, unless the table holds a delta, live.
DBResult DSBASE::checkChangedRecord(std::uint32_t record) const {
    if (!inUse(record)) return errOutOfRange;
    // In a delta table a record that is not live, such as a deleted one, can still be changed.
    if (!FHoldsDelta && !isLive(FStore.status(record))) return errNotApplicable;
    return DBIERR_NONE;
}

bool DSBASE::inUse(std::uint32_t record) const {
    // Record 0 is never in use, and neither is slot next or any slot the store does not hold.
    return record >= 1 && record < FNext && FStore.holdsSlot(record);
}

std::uint8_t DSBASE::recordStatus(std::uint32_t record) const {
    // Answers 0 for a slot the store does not hold, instead of reading it.
    return FStore.holdsSlot(record) ? FStore.status(record) : 0;
}

// Slot next must exist before anything is written to it. Growth follows the table's rule: 100
// slots at a time, or while a packet is loaded the current capacity (half of it past 1000).
DBResult DSBASE::makeRoomForNext() {
    if (FNext <= FStore.capacity()) return DBIERR_NONE;
    // A slot at UINT32_MAX would make the later ++FNext wrap to 0, so it is refused.
    if (FNext == UINT32_MAX) return errNoMemory;
    const std::uint64_t capacity = FStore.capacity();
    std::uint64_t step = 100;
    // Example: capacity 400 grows to 500 normally, or to 800 with load growth; capacity 2000 with
    // load growth grows by 1000, to 3000.
    if (FLoadGrowth && capacity > 0) step = capacity > 1000 ? capacity / 2 : capacity;
    // The sum is computed in 64 bits so capacity plus step cannot overflow before it is capped.
    std::uint64_t target = std::max<std::uint64_t>(capacity + step, FNext);
    target = std::min<std::uint64_t>(target, UINT32_MAX);
    return FStore.growTo(static_cast<std::uint32_t>(target));
}

DBResult DSBASE::reserveIndexes() {
    for (auto& idx : FIndexes) {
        if (idx->isChangeIndex) continue;
        // Reserves one entry in each ordering index so the later insertAt has room; the first
        // failure is returned.
        DBResult rc = idx->reserveOne();
        if (rc != DBIERR_NONE) return rc;
    }
    return DBIERR_NONE;
}

// Takes record out of every index it is in; answers its position in the default order.
std::uint32_t DSBASE::unindex(std::uint32_t record, std::uint32_t positionHint) {
    std::uint32_t defaultPosition = 0;
    for (auto& idx : FIndexes) {
        if (idx->isChangeIndex) continue;
        // findPosition answers 0 when the record is not in that index, and that index is skipped.
        const std::uint32_t p = idx->findPosition(record, positionHint);
        if (p == 0) continue;
        // Only the index named DEFAULT_ORDER supplies the answer; it stays 0 if the record is not
        // in that index.
        if (idx->name == "DEFAULT_ORDER") defaultPosition = p;
        idx->removeAt(p);
    }
    return defaultPosition;
}

// Clears the slot's values and texts but leaves the indexes and FLiveCount alone, so callers
// unindex first. If the record is the last slot in use, FNext moves back and the next insert
// reuses it; otherwise it is counted in FReleasedCount.
void DSBASE::releaseSlot(std::uint32_t record) {
    const std::uint8_t status = FStore.status(record);
    if (status & recReleased) return;
    for (std::uint32_t f = 0; f < FStore.fieldCount(); ++f) FStore.setIndicator(record, f, indNull);
    FStore.dropTexts(record);
    FStore.setStatus(record, status | recReleased);
    if (record == FNext - 1)
        --FNext;
    else
        ++FReleasedCount;
}

void DSBASE::notifyCursors() {
    // By index: a callback may register or unregister cursors while the list is walked.
    for (std::size_t i = 0; i < FCallbacks.size(); ++i) {
        // The entry is copied first, so a callback that grows FCallbacks and reallocates it does
        // not leave a dangling reference.
        const CursorCallback entry = FCallbacks[i];
        if (entry.callback) entry.callback(entry.clientData);
    }
}

// ---- insert, modify, delete, read ----

DBResult DSBASE::insertSlot(const unsigned char* buffer, const RowValue* values, bool logged,
                            const std::uint8_t* status, std::uint32_t* recordNumber, bool indexed) {
    if (!FDefined) return errNotApplicable;
    if (buffer == nullptr && values == nullptr) return errInvalidParameter;
    DBResult rc = makeRoomForNext();
    if (rc == DBIERR_NONE && indexed) rc = reserveIndexes();
    if (rc == DBIERR_NONE && logged) rc = FLog.reserveOne();
    if (rc != DBIERR_NONE) return rc;

    const std::uint32_t slot = FNext;
    // When both are given, the buffer is used and the values are ignored.
    rc = buffer ? FStore.writeRecord(slot, buffer) : FStore.writeValues(slot, values);
    if (rc != DBIERR_NONE) return rc;
    // An explicit status wins. A logged insert without one gets recInserted, and an unlogged
    // insert without one leaves the status untouched here.
    if (status)
        FStore.setStatus(slot, *status);
    else if (logged)
        FStore.setStatus(slot, recInserted);
    // Only a live record, or any record of a delta table, enters the indexes and FLiveCount; a
    // loaded row with recDeleted is stored but not indexed.
    if (indexed && (FHoldsDelta || isLive(FStore.status(slot)))) {
        for (auto& idx : FIndexes) {
            if (idx->isChangeIndex) continue;
            const std::uint32_t hint = idx->insertHint;
            // An index's insertHint from 1 to count is used as the position; any other value
            // appends at count + 1.
            idx->insertAt(hint >= 1 && hint <= idx->count() ? hint : idx->count() + 1, slot);
        }
        ++FLiveCount;
    }
    if (logged) FLog.append({slot, 0, logInsert});
    if (recordNumber) *recordNumber = slot;
    // FNext moves only after the write succeeded, so until then the new slot was still the scratch
    // slot.
    ++FNext;
    // Unlogged inserts, such as loaded rows, call no callbacks, but they still bump
    // FChangeCounter.
    if (logged) notifyCursors();
    ++FChangeCounter;
    return DBIERR_NONE;
}

DBResult DSBASE::storeInsert(const unsigned char* buffer, std::uint32_t* recordNumber) {
    ++FGeneration;
    std::lock_guard guard(FLock);
    if (!FDefined) return errNotApplicable;
    DBResult rc = checkPermission(ChangeKind::Insert);
    if (rc != DBIERR_NONE) return rc;
    return insertSlot(buffer, nullptr, FLogChanges, nullptr, recordNumber);
}

DBResult DSBASE::storeInsertValues(const RowValue* values, std::uint32_t* recordNumber) {
    ++FGeneration;
    std::lock_guard guard(FLock);
    if (!FDefined) return errNotApplicable;
    DBResult rc = checkPermission(ChangeKind::Insert);
    if (rc != DBIERR_NONE) return rc;
    return insertSlot(nullptr, values, FLogChanges, nullptr, recordNumber);
}

DBResult DSBASE::storeInsertWithStatus(const unsigned char* buffer, std::uint8_t status,
                                       std::uint32_t* recordNumber) {
    ++FGeneration;
    std::lock_guard guard(FLock);
    // No permission check and no log entry: the status is stored exactly as given.
    return insertSlot(buffer, nullptr, false, &status, recordNumber);
}

DBResult DSBASE::storeLoadedRow(const RowValue* values, std::uint8_t status,
                                std::uint32_t* recordNumber) {
    ++FGeneration;
    std::lock_guard guard(FLock);
    // The same as storeInsertWithStatus, but for a row given as values.
    return insertSlot(nullptr, values, false, &status, recordNumber);
}

DBResult DSBASE::storeModify(std::uint32_t record, const unsigned char* buffer,
                             std::uint32_t* newRecord, std::uint32_t positionHint) {
    ++FGeneration;
    std::lock_guard guard(FLock);
    if (!FDefined) return errNotApplicable;
    if (buffer == nullptr) return errInvalidParameter;
    DBResult rc = checkPermission(ChangeKind::Modify);
    if (rc == DBIERR_NONE) rc = checkChangedRecord(record);
    if (rc != DBIERR_NONE) return rc;

    // Indexes, statuses and callbacks are left as they are on this path.
    if (!FLogChanges) {  // rewritten in place; the record keeps its number
        rc = FStore.writeRecord(record, buffer);
        if (rc != DBIERR_NONE) return rc;
        if (newRecord) *newRecord = record;
        ++FChangeCounter;
        return DBIERR_NONE;
    }

    rc = makeRoomForNext();
    if (rc == DBIERR_NONE) rc = FLog.reserveOne();
    if (rc != DBIERR_NONE) return rc;

    const std::uint32_t slot = FNext;
    const std::uint8_t status = FStore.status(record);
    rc = FStore.writeRecord(slot, buffer);
    if (rc != DBIERR_NONE) return rc;
    FStore.setStatus(record, status | recSuperseded);
    // The new version keeps the old one's inserted bit: an old status of recInserted gives the new
    // slot recModified | recInserted.
    FStore.setStatus(slot, recModified | (status & recInserted));
    // The new version takes the old one's place; no position changes.
    for (auto& idx : FIndexes) {
        if (idx->isChangeIndex) continue;
        const std::uint32_t p = idx->findPosition(record, positionHint);
        if (p != 0) idx->replaceAt(p, slot);
    }
    // The entry names both the new slot and the version it replaces; undo uses the second to
    // restore it. FLiveCount does not change, because one live version replaces another.
    FLog.append({slot, record, logModify});
    if (newRecord) *newRecord = slot;
    ++FNext;
    notifyCursors();
    ++FChangeCounter;
    return DBIERR_NONE;
}

DBResult DSBASE::storeDelete(std::uint32_t record, std::uint32_t positionHint) {
    ++FGeneration;
    std::lock_guard guard(FLock);
    if (!FDefined) return errNotApplicable;
    DBResult rc = checkPermission(ChangeKind::Delete);
    if (rc == DBIERR_NONE) rc = checkChangedRecord(record);
    // A log entry is reserved only when changes are logged; an unlogged deletion still only marks
    // the record.
    if (rc == DBIERR_NONE && FLogChanges) rc = FLog.reserveOne();
    if (rc != DBIERR_NONE) return rc;

    const std::uint8_t status = FStore.status(record);
    FStore.setStatus(record, status | recDeleted);
    // Kept with the entry so that undoing the deletion puts the record back where it stood.
    const std::uint32_t position = unindex(record, positionHint);
    // Only a record that was live counts against FLiveCount, and the count never goes below 0.
    if (isLive(status) && FLiveCount > 0) --FLiveCount;
    if (FLogChanges) FLog.append({record, 0, logDelete}, position);
    notifyCursors();
    ++FChangeCounter;
    return DBIERR_NONE;
}

DBResult DSBASE::storeRead(std::uint32_t record, unsigned char* buffer) {
    std::lock_guard guard(FLock);
    if (!FDefined) return errNotApplicable;
    if (buffer == nullptr) return errInvalidParameter;
    // Unlike inUse, this accepts slot next (the scratch slot) and records in any status.
    if (record < 1 || record > FNext || !FStore.holdsSlot(record)) return errOutOfRange;
    FStore.readRecord(record, buffer);
    return DBIERR_NONE;
}

DBResult DSBASE::storeReadField(std::uint32_t record, std::uint32_t fieldNumber, void* value,
                                std::uint8_t* indicator) {
    std::lock_guard guard(FLock);
    if (!FDefined) return errNotApplicable;
    if (record < 1 || record > FNext || !FStore.holdsSlot(record)) return errOutOfRange;
    if (fieldNumber > FStore.fieldCount()) return errOutOfRange;
    // Field 0 reads the record's status byte and always reports indValue. Fields 1 to fieldCount
    // map to 0-based f.
    if (fieldNumber == 0) {
        if (value) *static_cast<unsigned char*>(value) = FStore.status(record);
        if (indicator) *indicator = indValue;
        return DBIERR_NONE;
    }
    const std::uint32_t f = fieldNumber - 1;
    // A null value pointer reads only the indicator, and a null indicator pointer reads only the
    // value.
    if (value) FStore.copyValue(record, f, static_cast<unsigned char*>(value));
    if (indicator) *indicator = FStore.indicator(record, f);
    return DBIERR_NONE;
}

void DSBASE::releaseRecord(std::uint32_t record) {
    ++FGeneration;
    std::lock_guard guard(FLock);
    // A record that is not in use or is already released is left alone and nothing is reported.
    if (!FDefined || !inUse(record)) return;
    const std::uint8_t status = FStore.status(record);
    if (status & recReleased) return;
    // Only a live record is unindexed and taken off FLiveCount before its slot is released.
    if (isLive(status)) {
        unindex(record, 0);
        if (FLiveCount > 0) --FLiveCount;
    }
    releaseSlot(record);
}

// ---- undo ----

DBResult DSBASE::undoLastEntry(std::uint32_t* record) {
    ++FGeneration;
    std::lock_guard guard(FLock);
    if (!FDefined) return errNotApplicable;
    // Each round takes the newest entry. An entry whose record no longer matches what it expects
    // is dropped, and the next older one is tried, until one is undone or the log is empty.
    for (;;) {
        if (FLog.empty()) return errNothingToUndo;
        const DSLogEntry e = FLog.newest();
        std::uint32_t current = 0;
        bool undone = false;
        switch (e.kind) {
            case logDelete: {
                const std::uint32_t r = e.record;
                // A deletion is undone only while its record is still in use and deleted, and is
                // neither superseded nor released.
                if (!inUse(r) || (FStore.status(r) & (recSuperseded | recReleased)) ||
                    !(FStore.status(r) & recDeleted))
                    break;
                DBResult rc = reserveIndexes();
                // This fails before anything changes, so the entry stays in the log.
                if (rc != DBIERR_NONE) return rc;
                const std::uint32_t position = FLog.newestPosition();
                FStore.setStatus(r, FStore.status(r) & ~recDeleted);
                ++FLiveCount;
                for (auto& idx : FIndexes) {
                    if (idx->isChangeIndex) continue;
                    const bool known = idx->name == "DEFAULT_ORDER" && position >= 1 &&
                                       position <= idx->count() + 1;
                    // Only DEFAULT_ORDER gets the saved position back, and only from 1 to count +
                    // 1: with count 4, position 5 is used and position 7 appends. The other
                    // indexes append.
                    idx->insertAt(known ? position : idx->count() + 1, r);
                }
                current = r;
                undone = true;
                break;
            }
            case logInsert: {
                const std::uint32_t r = e.record;
                if (!inUse(r) || !isLive(FStore.status(r))) break;
                unindex(r, 0);
                if (FLiveCount > 0) --FLiveCount;
                // When the insert is the last slot, FNext moves back so the slot is reused, and
                // the auto-increment counter, if the table has one, drops by one (never below 1).
                // Otherwise the slot is released as a hole.
                if (r == FNext - 1) {
                    FStore.setStatus(r, recUnmodified);
                    --FNext;
                    if (FAutoIncField >= 0 && FNextAutoInc > 1) --FNextAutoInc;
                } else {
                    releaseSlot(r);
                }
                current = r;
                undone = true;
                break;
            }
            case logModify: {
                const std::uint32_t v = e.record, p = e.other;
                // Undone only while the new version is live and distinct, and the old one is
                // superseded but neither deleted nor released.
                if (v == p || !inUse(v) || !inUse(p) || !isLive(FStore.status(v)) ||
                    (FStore.status(p) & (recDeleted | recReleased)) ||
                    !(FStore.status(p) & recSuperseded))
                    break;
                for (auto& idx : FIndexes) {
                    if (idx->isChangeIndex) continue;
                    const std::uint32_t q = idx->findPosition(v);
                    // Each index gets the old version back at the new version's position, so no
                    // order changes.
                    if (q != 0) idx->replaceAt(q, p);
                }
                if (v == FNext - 1) {
                    FStore.setStatus(v, recUnmodified);
                    --FNext;
                } else {
                    releaseSlot(v);
                }
                // Clearing the superseded bit makes the old version live again; it becomes the
                // record reported to the caller.
                FStore.setStatus(p, FStore.status(p) & ~recSuperseded);
                current = p;
                undone = true;
                break;
            }
            default:  // kind 0 and the nested-table kinds: nothing to undo in this table
                break;
        }
        // The entry leaves the log whether or not it was undone; a skipped entry calls no
        // callbacks and does not bump FChangeCounter.
        FLog.removeNewest();
        if (!undone) continue;
        notifyCursors();
        ++FChangeCounter;
        if (record) *record = current;
        return DBIERR_NONE;
    }
}

DBResult DSBASE::undoToSavePoint(std::uint32_t savePoint) {
    ++FGeneration;
    std::lock_guard guard(FLock);
    if (!FDefined) return errNotApplicable;
    std::uint32_t length = 0;
    // Save point 0 means an empty log, that is, undo everything; an unknown save point is refused.
    if (savePoint != 0 && !FLog.savePointLength(savePoint, &length)) return errInvalidParameter;
    // Rounds continue while the log is longer than it was at the save point, and the first error,
    // including errNothingToUndo, ends them.
    while (FLog.count() > length) {
        std::uint32_t record = 0;
        DBResult rc = undoLastEntry(&record);
        if (rc != DBIERR_NONE) return rc;
    }
    return DBIERR_NONE;
}

// ---- merge, number of changes, emptying ----

DBResult DSBASE::commitChangeLog() {
    ++FGeneration;
    std::lock_guard guard(FLock);
    // A delta table keeps its log: nothing is merged and success is returned.
    if (!FDefined || FHoldsDelta) return DBIERR_NONE;
    try {
        FLog.merge([this](const std::vector<std::uint32_t>& collected) {
            for (std::uint32_t r : collected) {
                if (!inUse(r)) continue;
                // A record the merge hands back is released if it is superseded, deleted or
                // released, and otherwise becomes unmodified.
                if (FStore.status(r) & kNotLive)
                    releaseSlot(r);
                else
                    FStore.setStatus(r, recUnmodified);
            }
        });
    } catch (const std::bad_alloc&) {
        return errNoMemory;  // the merge allocates before it changes anything
    }
    // The change index lists log records, so it is rebuilt after the log has been merged, before
    // the store is reclaimed.
    rebuildChangeIndex();
    FStore.reclaim();
    return DBIERR_NONE;
}

bool DSBASE::versionsEqual(std::uint32_t newer, std::uint32_t older) const {
    if (!inUse(newer) || !inUse(older)) return false;
    for (std::uint32_t f = 0; f < FStore.fieldCount(); ++f) {
        // Calculated fields, and fields left unassigned in the newer version, never make the
        // versions differ.
        if (FFields[f].bCalculated != 0) continue;
        const std::uint8_t in = FStore.indicator(newer, f);
        if (in == indUnassigned) continue;
        // Any indicator other than indValue counts as null: two nulls are equal, and a null
        // against a value is not.
        const bool newerNull = in != indValue;
        const bool olderNull = FStore.indicator(older, f) != indValue;
        if (newerNull && olderNull) continue;
        if (newerNull != olderNull) return false;
        if (FStore.isPacked(f)) {
            // Packed fields are compared by their texts, all others by valuesEqual.
            if (FStore.text(newer, f) != FStore.text(older, f)) return false;
        } else if (!valuesEqual(FFields[f], FStore.value(newer, f), FStore.value(older, f))) {
            return false;
        }
    }
    return true;
}

DBResult DSBASE::changeCount(std::uint32_t* count) {
    if (count == nullptr) return errInvalidParameter;
    std::lock_guard guard(FLock);
    if (!FLog.empty()) {
        std::vector<DSLogEntry> kept;
        try {
            kept = FLog.compacted();
        } catch (const std::bad_alloc&) {
            return errNoMemory;
        }
        std::uint32_t n = static_cast<std::uint32_t>(kept.size());
        // A modification whose new version equals the old one is not counted: 3 kept entries, one
        // of them such a modification, give 2.
        for (const auto& e : kept)
            if (e.kind == logModify && versionsEqual(e.record, e.other)) --n;
        *count = n;
    } else if (FHoldsDelta) {
        *count = FNext - 1;
    } else {
        *count = 0;
    }
    return DBIERR_NONE;
}

DBResult DSBASE::emptyTable() {
    ++FGeneration;
    std::lock_guard guard(FLock);
    if (!FDefined) return errNotApplicable;
    // Slots are given up and the log is cleared without a permission check, so the emptying cannot
    // be undone.
    FNext = 1;
    FLiveCount = 0;
    FReleasedCount = 0;
    for (auto& idx : FIndexes) idx->clear();
    FLog.clear();
    FStore.zeroStatuses();
    notifyCursors();
    ++FChangeCounter;
    return DBIERR_NONE;
}

DBResult DSBASE::setFieldNull(unsigned char* buffer, std::uint32_t recordNumber,
                              std::uint32_t fieldNumber, std::uint8_t kind) {
    ++FGeneration;
    std::lock_guard guard(FLock);
    if (!FDefined) return errNotApplicable;
    if (fieldNumber < 1 || fieldNumber > FFields.size()) return errOutOfRange;
    if (kind > indUnassigned) return errInvalidParameter;
    // Without a buffer the stored record is changed, and slot next is accepted as well.
    if (buffer == nullptr &&
        (recordNumber < 1 || recordNumber > FNext || !FStore.holdsSlot(recordNumber)))
        return errOutOfRange;

    auto set = [&](std::uint32_t f) {  // 0-based
        // With a buffer, only its indicator byte at the field's null offset is written, and
        // recordNumber is not used.
        if (buffer)
            buffer[FFields[f].iNullOffsInRec] = kind;
        else
            FStore.setIndicator(recordNumber, f, kind);
    };
    const std::uint32_t f = fieldNumber - 1;
    set(f);
    const DSFLDDesc& field = FFields[f];
    if (kind == indNull && field.iFldLen == 0 &&
        (field.iFldType == fldADT || field.iFldType == fldARRAY)) {
        // The fields inside the structure follow it; a field belongs to it while its parent
        // is the structure or one of the fields already found inside it.
        std::vector<std::uint16_t> inside{field.iFieldID};
        // Example: a structure with id 5, followed by fields 6 (parent 5), 7 (parent 6) and then a
        // field with parent 0, nulls 6 and 7 and stops at the third.
        for (std::uint32_t g = f + 1; g < FFields.size(); ++g) {
            const std::uint16_t parent = FFields[g].iFieldIDParent;
            if (parent == 0 || std::find(inside.begin(), inside.end(), parent) == inside.end())
                break;
            inside.push_back(FFields[g].iFieldID);
            set(g);
        }
    }
    return DBIERR_NONE;
}

// ---- loading support ----

DBResult DSBASE::reserveSlots(std::uint32_t count) {
    ++FGeneration;
    std::lock_guard guard(FLock);
    if (!FDefined) return errNotApplicable;
    // Room for count slots beyond those in use: FNext of 1 with count 50 gives 50. The sum is
    // taken in 64 bits, and anything above UINT32_MAX is refused.
    const std::uint64_t target = static_cast<std::uint64_t>(FNext) - 1 + count;
    if (target > UINT32_MAX) return errNoMemory;
    return FStore.growTo(static_cast<std::uint32_t>(target));
}

void DSBASE::setLoadGrowth(bool on) {
    std::lock_guard guard(FLock);
    // Switches the growth step that makeRoomForNext uses.
    FLoadGrowth = on;
}

DBResult DSBASE::appendLogEntry(const DSLogEntry& entry) {
    ++FGeneration;
    std::lock_guard guard(FLock);
    // The entry is added without checking its records, and the change index is not rebuilt.
    return FLog.add(entry);
}

DBResult DSBASE::replaceChangeLog(const std::vector<DSLogEntry>& entries) {
    ++FGeneration;
    std::lock_guard guard(FLock);
    DBResult rc = FLog.assign(entries);
    // The change index is rebuilt only when the new log was taken.
    if (rc == DBIERR_NONE) rebuildChangeIndex();
    return rc;
}

DBResult DSBASE::rebuildIndexes() {
    ++FGeneration;
    std::lock_guard guard(FLock);
    if (!FDefined) return errNotApplicable;
    LargeVector<std::uint32_t> live;
    std::vector<DSIDX*> orders;  // the indexes that take the live records
    std::uint32_t n = 0;         // live records
    try {
        const std::uint32_t used = std::min(FNext - 1, FStore.capacity());
        live.resize(used);
        for (std::uint32_t r = 1; r <= used; ++r) {
            // r is always written at live[n], but n moves only when r is kept, so the next record
            // overwrites a skipped one: statuses live, deleted, live give 1, 3 with n = 2.
            live[n] = r;
            n += FHoldsDelta || isLive(FStore.status(r)) ? 1 : 0;
        }
        live.resize(n);
        for (auto& idx : FIndexes)
            if (!idx->isChangeIndex) orders.push_back(idx.get());
        // Every index but the last gets a copy (made before any index changes); the last takes
        // the array itself.
        std::vector<LargeVector<std::uint32_t>> copies;
        copies.reserve(orders.size());
        for (std::size_t i = 1; i < orders.size(); ++i) copies.push_back(live);
        copies.push_back(std::move(live));
        // Every ordering index gets the records in slot order, which replaces its previous order;
        // the old arrays end up in copies and are freed with it.
        for (std::size_t i = 0; i < orders.size(); ++i) orders[i]->order.swap(copies[i]);
    } catch (const std::bad_alloc&) {
        return errNoMemory;
    } catch (const std::length_error&) {
        return errNoMemory;
    }
    for (DSIDX* idx : orders) {
        // With insertHint reset to 0, the next insert in each index appends.
        idx->capacity = n + 10;
        idx->insertHint = 0;
        ++idx->changeCounter;
    }
    // FLiveCount is reset to the number of records just indexed.
    FLiveCount = n;
    rebuildChangeIndex();
    return DBIERR_NONE;
}

// The change index lists the records the change log names, in log order.
void DSBASE::rebuildChangeIndex() {
    for (auto& idx : FIndexes) {
        if (!idx->isChangeIndex) continue;
        idx->clear();
        try {
            // Sized FNext, so every record that inUse accepts is a valid index into seen; inUse
            // must be checked first to keep seen[e.record] in range.
            std::vector<char> seen(FNext, 0);
            for (const auto& e : FLog.entries()) {
                if (!inUse(e.record) || seen[e.record]) continue;
                seen[e.record] = 1;
                // A record named by several entries is listed once, where it first appears.
                idx->order.push_back(e.record);
            }
        } catch (const std::bad_alloc&) {
            idx->order.clear();  // only a view of the log; it is rebuilt at the next merge
        }
        // The capacity only grows, never shrinks, to cover the list.
        idx->capacity = std::max(idx->capacity, idx->count());
    }
}

void DSBASE::setStoreByteLimit(std::size_t bytes) {
    std::lock_guard guard(FLock);
    FStore.setByteLimit(bytes);
}

void DSBASE::setNextAutoIncValue(std::uint32_t value) {
    ++FGeneration;
    std::lock_guard guard(FLock);
    // Stored as given; undoing the last slot's insert lowers it again.
    FNextAutoInc = value;
}

void DSBASE::resetStore() {
    ++FGeneration;
    // Takes no lock, and leaves indexes and callbacks as they are.
    FStore.reset();
    FLog.reset();
    FNext = 1;
    FLiveCount = 0;
    FReleasedCount = 0;
    FLoadGrowth = false;
}

// ---- cursor callbacks ----

DBResult DSBASE::registerCursorCallback(const void* owner, DSChangeCallback callback,
                                        void* clientData) {
    std::lock_guard guard(FLock);
    // Each owner has at most one callback: registering again replaces it, and a null callback only
    // removes it.
    unregisterCursorCallback(owner);
    if (callback == nullptr) return DBIERR_NONE;
    try {
        FCallbacks.push_back({owner, callback, clientData});
    } catch (const std::bad_alloc&) {
        return errNoMemory;
    }
    return DBIERR_NONE;
}

void DSBASE::unregisterCursorCallback(const void* owner) {
    std::lock_guard guard(FLock);
    // Removes every entry of owner; an owner that is not registered changes nothing.
    FCallbacks.erase(std::remove_if(FCallbacks.begin(), FCallbacks.end(),
                                    [owner](const CursorCallback& c) { return c.owner == owner; }),
                     FCallbacks.end());
}
