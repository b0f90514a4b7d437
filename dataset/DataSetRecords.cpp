// Record operations of the dataset: the record window, states, editing, inserting, posting,
// deleting and moving.

#include <algorithm>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "dataset/ClientDataSet.h"
#include "dataset/Exceptions.h"
#include "dataset/FieldClasses.h"

namespace {
// Raised by an error handler answering daAbort: ends the operation silently.
class EAbort : public Exception {
  public:
    EAbort() : Exception(u"Operation aborted") {}
};

constexpr std::uint8_t kFlagRecord = 0;       // the buffer holds a record of the table
constexpr std::uint8_t kFlagBeforeFirst = 1;  // a new record before the first record
constexpr std::uint8_t kFlagAfterLast = 2;    // a new record after the last one
constexpr std::uint8_t kFlagInsertHere = 3;   // a new record in front of the bookmarked one
}  // namespace

// ---- record info ------------------------------------------------------------------------------

void TClientDataSet::setSequenceNo(std::vector<unsigned char>& buffer, std::int32_t value) {
    // Record info layout: a 4-byte sequence number at FRecInfoOfs, the bookmark flag at +4 and the
    // record status at +5; memcpy avoids unaligned access.
    std::memcpy(buffer.data() + FRecInfoOfs, &value, sizeof value);
}
std::uint8_t& TClientDataSet::bookmarkFlag(std::vector<unsigned char>& buffer) {
    return buffer[static_cast<std::size_t>(FRecInfoOfs) + 4];
}
std::uint8_t& TClientDataSet::recordStatus(std::vector<unsigned char>& buffer) {
    return buffer[static_cast<std::size_t>(FRecInfoOfs) + 5];
}
std::int32_t TClientDataSet::sequenceNo(const std::vector<unsigned char>& buffer) const {
    std::int32_t value;
    std::memcpy(&value, buffer.data() + FRecInfoOfs, sizeof value);
    return value;
}
std::uint8_t TClientDataSet::recordStatus(const std::vector<unsigned char>& buffer) const {
    return buffer[static_cast<std::size_t>(FRecInfoOfs) + 5];
}

// ---- small steps ------------------------------------------------------------------------------

void TClientDataSet::requireOpen() const {
    if (FState == dsInactive)
        DatabaseError(u"Cannot perform this operation on a closed dataset", this);
}

void TClientDataSet::requireModifiable() const {
    if (!FCanModify || FReadOnly) DatabaseError(u"Cannot modify a read-only dataset", this);
}

// Setting the current state again is a no-op and keeps FModified; a real change clears it and
// notifies listeners.
void TClientDataSet::changeState(TDataSetState state) {
    if (state == FState) return;
    FState = state;
    FModified = false;
    signalDataEvent(deUpdateState);
}

void TClientDataSet::signalDataEvent(TDataEvent event, std::intptr_t info) {
    if (event == deFieldChange) FModified = true;
    if (OnDataEvent) OnDataEvent(*this, event, info);
}

void TClientDataSet::UpdateRecord() {
    if (FState != dsEdit && FState != dsInsert && FState != dsSetKey)
        DatabaseError(u"Dataset not in edit or insert mode", this);
    signalDataEvent(deUpdateRecord);
}

// Repeats the step until it succeeds or the handler chooses daFail (rethrow) or daAbort (silent
// EAbort). Any other action retries after repositioning the cursor, so a handler that always
// retries loops forever.
void TClientDataSet::runWithErrorHandler(const std::function<void()>& step,
                                         const TDataSetErrorEvent& handler) {
    for (;;) {
        UpdateCursorPos();
        try {
            step();
            return;
        } catch (const EDatabaseError& e) {
            if (!handler) throw;
            TDataAction action = daFail;
            handler(*this, e, action);
            if (action == daFail) throw;
            if (action == daAbort) throw EAbort();
        }
    }
}

void TClientDataSet::UpdateCursorPos() {
    if (FRecordCount > 0) positionCursorOn(FActiveRecord);
}

// FCurrentRecord records which buffer the engine cursor sits on. A value of -1 (after clearWindow
// or detachCursorForInsert) forces a fresh positioning. New records have no engine record, so they
// position by their flag or by the bookmark they carry.
void TClientDataSet::positionCursorOn(int index) {
    if (index == FCurrentRecord) return;
    switch (bookmarkFlag(FBuffers[index])) {
        case kFlagBeforeFirst:
            cursorToFirst();
            break;
        case kFlagAfterLast:
            cursorToLast();
            break;
        default:
            cursorToBuffer(FBuffers[index]);
            break;
    }
    FCurrentRecord = index;
}

void TClientDataSet::cursorToFirst() {
    check(FDSCursor->moveBeforeFirst());
}
void TClientDataSet::cursorToLast() {
    check(FDSCursor->moveAfterLast());
}
void TClientDataSet::cursorToBuffer(const std::vector<unsigned char>& buffer) {
    check(FDSCursor->seekBookmark(buffer.data() + FBookmarkOfs));
}

void TClientDataSet::clearWindow() {
    FRecordCount = 0;
    FActiveRecord = 0;
    FCurrentRecord = -1;
    FBOF = true;
    FEOF = true;
}

void TClientDataSet::activateWindow() {
    FRecordCount = 1;
    FActiveRecord = 0;
    FCurrentRecord = 0;
    FBOF = false;
    FEOF = false;
}

// Moves one buffer and shifts those between it and the target. For example, with buffers [A B C
// S], rotateBuffer(3, 0) gives [S A B C]. The buffer at index FRecordCount is the spare that
// fetches read into.
void TClientDataSet::rotateBuffer(int from, int to) {
    if (from == to) return;
    auto buffer = std::move(FBuffers[from]);
    FBuffers.erase(FBuffers.begin() + from);
    FBuffers.insert(FBuffers.begin() + to, std::move(buffer));
}

// While browsing, an empty window gives null; in edit and insert the active buffer always exists.
// Every other state has no record buffer.
const unsigned char* TClientDataSet::activeRecordBuffer() const {
    switch (FState) {
        case dsBrowse:
        case dsBlockRead:
            return FRecordCount > 0 ? FBuffers[FActiveRecord].data() : nullptr;
        case dsEdit:
        case dsInsert:
            return FBuffers[FActiveRecord].data();
        default:
            return nullptr;
    }
}

unsigned char* TClientDataSet::activeRecordBuffer() {
    return const_cast<unsigned char*>(
        static_cast<const TClientDataSet*>(this)->activeRecordBuffer());
}

// ---- fetching ---------------------------------------------------------------------------------

TClientDataSet::FetchResult TClientDataSet::fetchRecord(std::vector<unsigned char>& buffer,
                                                        FetchMode mode, bool raise) {
    DBResult rc = DBIERR_NONE;
    if (mode == FetchMode::next) rc = FDSCursor->moveBy(1);
    if (mode == FetchMode::prior) rc = FDSCursor->moveBy(-1);
    // The record with its sequence number, status and bookmark, read in one step.
    std::uint32_t seq = 0;
    std::uint8_t status = 0;
    if (rc == DBIERR_NONE)
        rc = FDSCursor->readCurrentRecordWithPosition(buffer.data(), &seq, &status,
                                                      buffer.data() + FBookmarkOfs);
    if (rc == errAtBeginning) return FetchResult::bof;
    if (rc == errAtEnd) return FetchResult::eof;
    if (rc != DBIERR_NONE) {
        if (raise) check(rc);
        return FetchResult::error;
    }
    bookmarkFlag(buffer) = kFlagRecord;
    setSequenceNo(buffer, static_cast<std::int32_t>(seq));
    recordStatus(buffer) = status;
    return FetchResult::ok;
}

bool TClientDataSet::fetchNextRecord() {
    FetchMode mode = FetchMode::next;
    // The engine must sit on the last buffered record so that moving by one reaches the record
    // after the window.
    if (FRecordCount > 0) positionCursorOn(FRecordCount - 1);
    // When the active insert buffer is last and flagged as a table record, the record under the
    // cursor is read instead of the next one.
    if (FState == dsInsert && FCurrentRecord == FActiveRecord &&
        bookmarkFlag(FBuffers[FActiveRecord]) == kFlagRecord)
        mode = FetchMode::current;
    if (fetchRecord(FBuffers[FRecordCount], mode, true) != FetchResult::ok) {
        CursorPosChanged();
        return false;
    }
    // An empty window starts with this record. A window with room grows. A full window rotates the
    // oldest buffer (index 0) to the end, so it becomes the spare: [A B C S] becomes [B C S A].
    // FActiveRecord is not adjusted here.
    if (FRecordCount == 0)
        activateWindow();
    else if (FRecordCount < FBufferCount)
        ++FRecordCount;
    else
        rotateBuffer(0, FRecordCount);
    FCurrentRecord = FRecordCount - 1;
    return true;
}

bool TClientDataSet::fetchPriorRecord() {
    if (FRecordCount > 0) positionCursorOn(0);
    if (fetchRecord(FBuffers[FRecordCount], FetchMode::prior, true) != FetchResult::ok) {
        CursorPosChanged();
        return false;
    }
    // The fetched record is rotated to the front. With room, the count grows and FActiveRecord is
    // bumped so it keeps naming the same record. With a full window, the last record becomes the
    // spare and the active index stays put.
    if (FRecordCount > 0) {
        rotateBuffer(FRecordCount, 0);
        if (FRecordCount < FBufferCount) {
            ++FRecordCount;
            ++FActiveRecord;
        }
    } else {
        activateWindow();
    }
    FCurrentRecord = 0;
    return true;
}

void TClientDataSet::fillWindowForward() {
    while (FRecordCount < FBufferCount && fetchNextRecord()) {
    }
}

void TClientDataSet::fillWindowBackward() {
    while (FRecordCount < FBufferCount && fetchPriorRecord()) {
    }
}

void TClientDataSet::Resync(std::uint8_t mode) {
    // rmExact requires the record under the cursor. Otherwise the current record is tried first,
    // then the next, then the prior; if none exists the dataset is empty and the window is
    // cleared.
    if (mode & rmExact) {
        CursorPosChanged();
        if (fetchRecord(FBuffers[FRecordCount], FetchMode::current, true) != FetchResult::ok)
            DatabaseError(u"Record not found", this);
    } else if (fetchRecord(FBuffers[FRecordCount], FetchMode::current, false) != FetchResult::ok &&
               fetchRecord(FBuffers[FRecordCount], FetchMode::next, false) != FetchResult::ok &&
               fetchRecord(FBuffers[FRecordCount], FetchMode::prior, false) != FetchResult::ok) {
        clearWindow();
        signalDataEvent(deDataSetChange);
        return;
    }
    // n is how many records to keep before the found one. With rmCenter and 5 buffers it is
    // (5-1)/2 = 2; otherwise the old active index is kept.
    int n = (mode & rmCenter) ? (FBufferCount - 1) / 2 : FActiveRecord;
    // The found record moves from the spare slot to index 0 and becomes the whole window. Priors
    // are fetched in front of it, then the window fills forward, then backward if the forward fill
    // hit the end.
    rotateBuffer(FRecordCount, 0);
    activateWindow();
    try {
        while (n > 0 && fetchPriorRecord()) --n;
        fillWindowForward();
        fillWindowBackward();
    } catch (...) {
        // Listeners hear of the change even when refilling fails.
        signalDataEvent(deDataSetChange);
        throw;
    }
    signalDataEvent(deDataSetChange);
}

// ---- new records ------------------------------------------------------------------------------

void TClientDataSet::initNewRecord(std::vector<unsigned char>& buffer) {
    // Calculated-field bytes after FRecordSize are zeroed as well. A sequence number of -1 makes
    // RecNo report -1 for the new record.
    check(FDSCursor->clearRecordBuffer(buffer.data()));
    std::fill(buffer.begin() + FRecordSize, buffer.begin() + FRecordSize + FCalcFieldsSize, 0);
    bookmarkFlag(buffer) = kFlagInsertHere;
    setSequenceNo(buffer, -1);
    recordStatus(buffer) = recInserted;
}

void TClientDataSet::startNewRecord() {
    // Any pending edit is posted or cancelled first, which may leave the dataset in dsBrowse.
    CheckBrowseMode();
    requireModifiable();
    if (FDSOptions & doDisableInserts) DatabaseError(u"Inserts are not allowed", this);
    runHook(BeforeInsert);
    runHook(BeforeScroll);
}

void TClientDataSet::detachCursorForInsert() {
    check(FDSCursor->setProperty(curpropStatus, 0));
    // The engine cursor no longer matches a buffer, so the next positionCursorOn seeks again.
    FCurrentRecord = -1;
}

void TClientDataSet::finishNewRecord() {
    changeState(dsInsert);
    if (OnNewRecord) {
        try {
            OnNewRecord(*this);
        } catch (...) {
            UpdateCursorPos();
            changeState(dsBrowse);
            Resync(0);
            throw;
        }
    }
    // Values set by OnNewRecord do not count as changes, so CheckBrowseMode would cancel an
    // untouched new record.
    FModified = false;
    signalDataEvent(deDataSetChange);
    runHook(AfterInsert);
    runHook(AfterScroll);
}

// ---- steps that reach the engine ------------------------------------------------------------

void TClientDataSet::verifyEditAllowed() {
    if (FDSOptions & doDisableEdits) DatabaseError(u"Modifications are not allowed", this);
}

void TClientDataSet::checkRequiredValues() {
    for (int i = 0; i < FFields.Count(); ++i) {
        TField* f = FFields[i];
        if (f->FieldKind() == fkData && f->Required() && !f->ReadOnly() && f->IsNull())
            throw EDatabaseError(
                formatMessage(u"Field '%s' must have a value", {f->DisplayName()}));
    }
}

void TClientDataSet::postToEngine() {
    checkRequiredValues();
    if (FState == dsEdit)
        check(FDSCursor->updateRecord(FBuffers[FActiveRecord].data()));
    else
        check(FDSCursor->addRecord(FBuffers[FActiveRecord].data()));
}

// Without append, the record is added wherever the engine cursor stands.
void TClientDataSet::addToEngine(std::vector<unsigned char>& buffer, bool append) {
    if (append) cursorToLast();
    check(FDSCursor->addRecord(buffer.data()));
}

void TClientDataSet::deleteInEngine() {
    if (FDSOptions & doDisableDeletes) DatabaseError(u"Deletes are not allowed", this);
    check(FDSCursor->removeRecord());
}

// ---- public operations ------------------------------------------------------------------------

void TClientDataSet::Edit() {
    if (FState == dsEdit || FState == dsInsert) return;
    // An empty window turns Edit into Insert.
    if (FRecordCount == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    requireModifiable();
    runHook(BeforeEdit);
    runWithErrorHandler([this] { verifyEditAllowed(); }, OnEditError);
    changeState(dsEdit);
    signalDataEvent(deRecordChange);
    runHook(AfterEdit);
}

void TClientDataSet::Insert() {
    startNewRecord();
    std::optional<std::vector<unsigned char>> bookmark;
    // CheckBrowseMode in startNewRecord may have posted, so the state and window are read afresh.
    // Only a table record offers a bookmark to insert before.
    if ((FState == dsBrowse || FState == dsEdit || FState == dsInsert) &&
        FActiveRecord < FRecordCount && bookmarkFlag(FBuffers[FActiveRecord]) == kFlagRecord) {
        const auto& active = FBuffers[FActiveRecord];
        bookmark.emplace(active.begin() + FBookmarkOfs,
                         active.begin() + FBookmarkOfs + FBookmarkSize);
    }
    // The spare buffer takes the active slot, pushing the active record and those after it down. A
    // full window drops its last record, because the count is not raised.
    rotateBuffer(FRecordCount, FActiveRecord);
    auto& buffer = FBuffers[FActiveRecord];
    initNewRecord(buffer);
    // Keeping the flag kFlagInsertHere, the copied bookmark makes positionCursorOn seek the record
    // this one precedes. An empty window or a new record as the active record uses
    // kFlagBeforeFirst instead.
    if (FRecordCount > 0 && bookmark)
        std::copy(bookmark->begin(), bookmark->end(), buffer.begin() + FBookmarkOfs);
    else
        bookmarkFlag(buffer) = kFlagBeforeFirst;
    if (FRecordCount < FBufferCount) ++FRecordCount;
    detachCursorForInsert();
    finishNewRecord();
}

void TClientDataSet::Append() {
    startNewRecord();
    // The new record alone fills buffer 0, flagged as after the last. The backward fill then seeks
    // past the end and fetches the last records in front of it, and each fetch bumps FActiveRecord
    // so the new record stays active at the bottom.
    clearWindow();
    initNewRecord(FBuffers[0]);
    bookmarkFlag(FBuffers[0]) = kFlagAfterLast;
    FRecordCount = 1;
    FBOF = false;
    fillWindowBackward();
    detachCursorForInsert();
    finishNewRecord();
}

bool TClientDataSet::hasRecordHooks() const {
    return BeforeInsert || BeforeScroll || OnNewRecord || AfterInsert || BeforePost || AfterPost ||
           OnDataEvent;
}

void TClientDataSet::insertOrAppendRecords(std::span<const std::vector<TVarRec>> records,
                                           bool append) {
    // Each record is an operation of its own while a hook or listener may see it. Without one,
    // the records are added in one operation with one Resync at the end: the engine's cursor
    // stays on the record last added, where a Resync after each would have found it.
    const bool oneByOne = hasRecordHooks();
    for (std::size_t next = 0; next < records.size();) {
        startNewRecord();
        // For inserts, the engine cursor is put on the active record so that addRecord places the
        // records there.
        if (!append) UpdateCursorPos();
        rotateBuffer(FRecordCount, FActiveRecord);
        std::size_t added = 0;
        try {
            do {
                initNewRecord(FBuffers[FActiveRecord]);
                // The state is set directly, so no deUpdateState event fires per record.
                FState = dsInsert;
                runHook(OnNewRecord);
                runHook(AfterInsert);
                SetFields(records[next]);
                runHook(BeforePost);
                addToEngine(FBuffers[FActiveRecord], append);
                ++added;
                ++next;
            } while (!oneByOne && next < records.size());
        } catch (...) {
            FState = dsBrowse;
            FModified = false;
            // Records added before the failing one stay.
            if (added == 0)
                rotateBuffer(FActiveRecord, FRecordCount);
            else
                Resync(0);
            throw;
        }
        FState = dsBrowse;
        FModified = false;
        // The engine cursor stays on the last record added, so Resync(0) rebuilds the window
        // around it.
        Resync(0);
        runHook(AfterPost);
    }
}

void TClientDataSet::AppendRecord(const std::vector<TVarRec>& values) {
    insertOrAppendRecords({&values, 1}, true);
}
void TClientDataSet::AppendRecords(std::span<const std::vector<TVarRec>> records) {
    insertOrAppendRecords(records, true);
}

void TClientDataSet::AppendTextRecords(std::span<const std::string_view> values) {
    const auto fieldCount = static_cast<std::size_t>(FFields.Count());
    // Texts are laid out record after record. With 3 fields, 6 texts make 2 records and text i
    // goes to record i/3, field i%3; 7 texts raise. An empty list adds nothing, even for a dataset
    // with no fields.
    if (values.empty()) return;
    if (fieldCount == 0 || values.size() % fieldCount != 0)
        throw EDatabaseError(u"Argument out of range");
    const std::size_t recordCount = values.size() / fieldCount;

    // The texts go straight to the engine when nothing but storing them can happen: no hook,
    // and every field a data field that the engine's order and the texts' order agree on,
    // either a string field or a field that an empty text leaves null (and whose texts all
    // are empty).
    bool direct = !hasRecordHooks();
    std::vector<char> isText(fieldCount);
    for (std::size_t f = 0; direct && f < fieldCount; ++f) {
        const TField* field = FFields[static_cast<int>(f)];
        const std::type_info& type = typeid(*field);
        isText[f] = type == typeid(TStringField);
        const bool emptyIsNull = type == typeid(TIntegerField) || type == typeid(TDateTimeField) ||
                                 type == typeid(TTimeField);
        direct = (isText[f] || emptyIsNull) && field->FieldKind() == fkData && !field->ReadOnly() &&
                 field->FieldNo() == static_cast<int>(f) + 1;
        // For a non-string field, every text in its column (indices f, f+fieldCount, ...) must be
        // empty.
        for (std::size_t i = f; direct && !isText[f] && i < values.size(); i += fieldCount)
            direct = values[i].empty();
    }
    if (!direct) {
        std::vector<std::vector<TVarRec>> records(recordCount, std::vector<TVarRec>(fieldCount));
        for (std::size_t i = 0; i < values.size(); ++i) {
            TVarRec& value = records[i / fieldCount][i % fieldCount];
            value.VType = vtAnsiString;
            value.VAnsi = std::string(values[i]);
        }
        AppendRecords(records);
        return;
    }

    // What AppendRecords does with the texts as narrow strings, without a record buffer: the
    // cursor's appendValues stores each text by the rule writeField stores it by, the one
    // SetAsAnsiString cuts it by.
    startNewRecord();
    // A member vector, so its capacity carries over between calls.
    std::vector<RowValue>& rows = FRowScratch;
    rows.resize(values.size());
    RowValue* row = rows.data();
    const std::string_view* text = values.data();
    for (std::size_t r = 0; r < recordCount; ++r) {
        for (std::size_t f = 0; f < fieldCount; ++f, ++row, ++text) {
            // No field is that wide: a longer text is cut to its field's width all the same.
            const auto given = static_cast<std::int32_t>(
                std::min<std::size_t>(text->size(), std::numeric_limits<std::int32_t>::max()));
            *row = isText[f] ? RowValue{indValue, given,
                                        reinterpret_cast<const unsigned char*>(text->data())}
                             : RowValue{indNull, 0, nullptr};
        }
    }
    const DBResult rc =
        FDSCursor->appendValues(rows.data(), static_cast<std::uint32_t>(recordCount));
    // Those appended before an error stay, as with AppendRecords.
    Resync(0);
    // Resync runs before check, so the window shows the rows appended even when rc reports an
    // error.
    check(rc);
}

void TClientDataSet::InsertRecord(const std::vector<TVarRec>& values) {
    insertOrAppendRecords({&values, 1}, false);
}

void TClientDataSet::Post() {
    // deUpdateRecord lets listeners write pending input into the fields. In dsSetKey nothing
    // further happens.
    UpdateRecord();
    if (FState == dsEdit || FState == dsInsert) {
        signalDataEvent(deCheckBrowseMode);
        runHook(BeforePost);
        runWithErrorHandler([this] { postToEngine(); }, OnPostError);
        changeState(dsBrowse);
        // After posting, the window is rebuilt around the engine cursor.
        Resync(0);
        runHook(AfterPost);
    }
}

void TClientDataSet::Cancel() {
    if (FState != dsEdit && FState != dsInsert) return;
    const bool wasInsert = FState == dsInsert;
    signalDataEvent(deCheckBrowseMode);
    runHook(BeforeCancel);
    if (wasInsert) runHook(BeforeScroll);
    // For a new record, positioning by its flag or bookmark puts the engine on the record it
    // preceded, or before the first. Resync then finds that record or the one next to it.
    UpdateCursorPos();
    changeState(dsBrowse);
    Resync(0);
    runHook(AfterCancel);
    if (wasInsert) runHook(AfterScroll);
}

void TClientDataSet::CheckBrowseMode() {
    requireOpen();
    signalDataEvent(deCheckBrowseMode);
    // Pending edits are posted only if some field changed; otherwise they are cancelled.
    if (FState == dsEdit || FState == dsInsert) {
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
    } else if (FState == dsSetKey) {
        Post();
    }
}

void TClientDataSet::Delete() {
    requireOpen();
    // Deleting an unposted insert or a key edit just cancels it.
    if (FState == dsInsert || FState == dsSetKey) {
        Cancel();
        return;
    }
    if (FRecordCount == 0)
        DatabaseError(u"Cannot perform this operation on an empty dataset", this);
    signalDataEvent(deCheckBrowseMode);
    runHook(BeforeDelete);
    runHook(BeforeScroll);
    runWithErrorHandler([this] { deleteInEngine(); }, OnDeleteError);
    changeState(dsBrowse);
    Resync(0);
    runHook(AfterDelete);
    runHook(AfterScroll);
}

void TClientDataSet::First() {
    moveToEnd(false);
}
void TClientDataSet::Last() {
    moveToEnd(true);
}

void TClientDataSet::moveToEnd(bool last) {
    CheckBrowseMode();
    runHook(BeforeScroll);
    clearWindow();
    // clearWindow sets both flags and activateWindow clears them. So the flag for the end just
    // reached is set again after the fill, and also when the fill throws.
    bool& atEnd = last ? FEOF : FBOF;
    try {
        if (last) {
            cursorToLast();
            // The prior fetch bumps FActiveRecord on each step, so the active record ends on the
            // last record.
            fetchPriorRecord();
            fillWindowBackward();
        } else {
            cursorToFirst();
            fetchNextRecord();
            fillWindowForward();
        }
    } catch (...) {
        atEnd = true;
        throw;
    }
    atEnd = true;
    signalDataEvent(deDataSetChange);
    runHook(AfterScroll);
}

// Returns the signed count of records actually moved, which falls short when an end is hit.
// BeforeScroll runs even when nothing moves, but AfterScroll then does not.
std::int32_t TClientDataSet::MoveBy(std::int32_t distance) {
    CheckBrowseMode();
    runHook(BeforeScroll);
    if (distance == 0 || (distance > 0 && FEOF) || (distance < 0 && FBOF)) return 0;
    FBOF = false;
    FEOF = false;
    const int oldRecordCount = FRecordCount;
    // scroll counts the buffer slots the window shifted. For example, with a full window of 3,
    // active at 2, MoveBy(2) fetches twice, the active index stays 2, scroll is -2 and moved is 2.
    // Listeners get deDataSetScroll only if the window size is unchanged.
    std::intptr_t scroll = 0;
    std::int32_t moved = 0;
    auto finish = [&] {
        if (FRecordCount == oldRecordCount)
            signalDataEvent(deDataSetScroll, scroll);
        else
            signalDataEvent(deDataSetChange);
        runHook(AfterScroll);
    };
    try {
        while (distance > 0) {
            if (FActiveRecord < FRecordCount - 1) {
                ++FActiveRecord;
            } else {
                const bool full = FRecordCount >= FBufferCount;
                if (!fetchNextRecord()) {
                    FEOF = true;
                    break;
                }
                if (full) --scroll;
                if (FActiveRecord < FRecordCount - 1) ++FActiveRecord;
            }
            ++moved;
            --distance;
        }
        while (distance < 0) {
            if (FActiveRecord > 0) {
                --FActiveRecord;
            } else {
                const bool full = FRecordCount >= FBufferCount;
                if (!fetchPriorRecord()) {
                    FBOF = true;
                    break;
                }
                if (full) ++scroll;
                if (FActiveRecord > 0) --FActiveRecord;
            }
            --moved;
            ++distance;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return moved;
}

std::int32_t TClientDataSet::RecNo() const {
    requireOpen();
    if (FState == dsInternalCalc) return -1;
    if (FBuffers.empty()) return 0;
    // The sequence number stored at fetch time; a new record reports -1.
    return sequenceNo(FBuffers[FActiveRecord]);
}

void TClientDataSet::SetRecNo(std::int32_t value) {
    CheckBrowseMode();
    if (value == RecNo()) return;
    runHook(BeforeScroll);
    const DBResult moved = FDSCursor->moveToSequenceNo(static_cast<std::uint32_t>(value));
    if (moved != DBIERR_NONE) {
        // The refused move left the engine cursor beside the table: put it back on the record
        // the dataset shows, so that the next step moves from there.
        CursorPosChanged();
        // The cursor is put back before the error is raised.
        UpdateCursorPos();
        check(moved);
    }
    // The window is rebuilt with the new record centred.
    Resync(rmCenter);
    runHook(AfterScroll);
}

std::int32_t TClientDataSet::RecordCount() const {
    requireOpen();
    std::uint32_t count = 0;
    const DBResult rc = FDSCursor->countRecords(&count);
    // errDetailsNotFetched is tolerated, and whatever count the engine gave is returned.
    if (rc != DBIERR_NONE && rc != errDetailsNotFetched)
        const_cast<TClientDataSet*>(this)->check(rc);
    return static_cast<std::int32_t>(count);
}

TUpdateStatus TClientDataSet::UpdateStatus() const {
    requireOpen();
    if (FState == dsInternalCalc || FBuffers.empty()) return usUnmodified;
    const std::uint8_t status = recordStatus(FBuffers[FActiveRecord]);
    // Modified takes precedence over deleted, and deleted over inserted.
    if (status & recModified) return usModified;
    if (status & recDeleted) return usDeleted;
    if (status & recInserted) return usInserted;
    return usUnmodified;
}

std::int64_t TClientDataSet::ChangeCount() const {
    // An inactive dataset or one without a base reports no changes instead of raising.
    if (!Active() || !FDSBase) return 0;
    std::uint32_t count = 0;
    const_cast<TClientDataSet*>(this)->check(FDSBase->getProperty(propChangeCount, &count));
    return count;
}

std::int32_t TClientDataSet::SavePoint() {
    requireOpen();
    std::uint32_t savePoint = 0;
    check(FDSBase->getProperty(propSavePoint, &savePoint));
    return static_cast<std::int32_t>(savePoint);
}

void TClientDataSet::SetSavePoint(std::int32_t savePoint) {
    CheckBrowseMode();
    // After the undo, First rebuilds the window from the top.
    check(FDSBase->undoToSavePoint(static_cast<std::uint32_t>(savePoint)));
    First();
}

void TClientDataSet::MergeChangeLog() {
    CheckBrowseMode();
    check(FDSBase->commitChangeLog());
    // The engine cursor is put on the active record before the window is rebuilt around it.
    UpdateCursorPos();
    Resync(0);
}

std::int32_t TClientDataSet::ApplyUpdates(std::int32_t) {
    CheckBrowseMode();
    // With no pending changes, nothing is applied and 0 is returned; otherwise DatabaseError is
    // reached.
    if (ChangeCount() == 0) return 0;
    DatabaseError(u"Missing data provider or data packet", this);
}
