/*
 * Opens a dataset over one engine table. CreateDataSet builds a new table from the field
 * definitions, while Open either reuses an attached table, takes back the table Close kept, or
 * loads the kept packet into a fresh table. prepareCursor then opens a cursor and reads the table
 * flags and record sizes. It also builds fields and binds them to their definitions before
 * openComplete fills the record window. Engine result codes become exceptions through
 * raiseEngineError, and a failed Open resets the state and detaches the table.
 */
#include "dataset/ClientDataSet.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dataset/Exceptions.h"
#include "dataset/FieldDescriptors.h"
#include "engine/EngineFactory.h"
#include "packet/TypeWord.h"
#include "platform/TextTrim.h"
#include "platform/Unicode.h"

namespace {
// Bytes of record info placed after the record data (and calculated fields) in each record buffer;
// see computeRecordBufferLayout.
constexpr std::int32_t kRecInfoSize = 6;
constexpr int kKeyBuffers = 6;
constexpr std::uint32_t kAnsiCodePage = 936;

// Whether a table-level optional parameter is present and true.
bool tableFlag(IDSBase& table, const char* name) {
    // The first call passes no buffer and only learns the length. A missing parameter or a zero
    // length counts as false, and otherwise any non-zero byte makes it true, so {0, 1} gives true.
    std::uint32_t type = 0, length = 0;
    if (table.getOptionalParameter(0, name, &type, &length, nullptr) != DBIERR_NONE || length == 0)
        return false;
    std::vector<unsigned char> value(length);
    if (table.getOptionalParameter(0, name, &type, &length, value.data()) != DBIERR_NONE)
        return false;
    return std::any_of(value.begin(), value.end(), [](unsigned char b) { return b != 0; });
}
}  // namespace

TClientDataSet::TClientDataSet(std::u16string name, TComponent* owner)
    : TComponent(std::move(name), owner), FFieldDefs(this) {
    // Rereads the definitions from the engine's descriptors only while a table is attached; before
    // that, updating does nothing.
    FFieldDefs.SetUpdateHandler([this] {
        if (FDSBase)
            descriptorsToFieldDefs(*FDSBase, FFieldDefs, &TClientDataSet::raiseEngineError);
    });
}

TClientDataSet::~TClientDataSet() = default;

// Always throws for a non-zero code. When the engine cannot supply its text, the message is empty
// but the code and last read failure still travel with the exception.
void TClientDataSet::raiseEngineError(IDSBase& table, DBResult code) {
    if (code == DBIERR_NONE) return;
    char text[2049] = {};
    std::u16string message;
    if (table.getErrorText(code, text, sizeof text) == DBIERR_NONE) {
        std::uint32_t utf8 = 0;
        // Without the property the text is read byte for byte, which suits the engine's ASCII.
        (void)table.getProperty(propUtf8ErrorText, &utf8);
        // The engine's texts are ASCII; a text that is not UTF-8 is decoded byte for byte.
        message = utf8 ? utf8ToUtf16(text) : std::u16string(text, text + std::strlen(text));
    }
    throw EDBClient(std::u16string(trimmedView(message)), code, table.lastReadFailure());
}

// raiseEngineError never returns for a non-zero code, so the scratch table is reached only when no
// table is attached; it exists just to supply the error text.
void TClientDataSet::check(DBResult code) {
    if (code == DBIERR_NONE) return;
    if (FDSBase) raiseEngineError(*FDSBase, code);
    auto scratch = createDSBase();
    raiseEngineError(*scratch, code);
}

// The properties are set before the table is stored, so a failure here leaves FDSBase as it was.
void TClientDataSet::createEngineTable() {
    auto table = createDSBase();
    raiseEngineError(*table, table->setProperty(propCodePage, kAnsiCodePage));
    raiseEngineError(*table, table->setProperty(propUtf8Metadata, 1));
    raiseEngineError(*table, table->setProperty(propUtf8ErrorText, 1));
    FDSBase = std::move(table);
}

void TClientDataSet::CreateDataSet() {
    if (Active()) DatabaseError(u"Cannot perform this operation on an open dataset", this);
    const std::vector<DSFLDDesc> descriptors = fieldDefsToDescriptors(FFieldDefs);
    if (descriptors.empty()) throw EDatabaseError(u"No fields defined.  Cannot create dataset");
    createEngineTable();
    try {
        const std::string name = utf16ToUtf8(Name());
        check(FDSBase->defineTable(static_cast<std::uint32_t>(descriptors.size()),
                                   descriptors.data(), name.c_str()));
        // Names whose UTF-8 form is 32 bytes or more are also stored as the field-name parameter,
        // including the terminator; a 40-byte name is stored with length 41.
        for (int i = 0; i < FFieldDefs.Count(); ++i) {
            const TFieldDef& def = FFieldDefs[i];
            const std::string full = utf16ToUtf8(def.Name());
            if (full.size() < 32) continue;
            const auto fieldNo = static_cast<std::uint32_t>(def.FieldNo());
            // Dropped first so the add that follows never meets an existing parameter.
            FDSBase->dropOptionalParameter(fieldNo, kFieldNameParameter);
            // zero-terminated UTF-8 text, kept for deltas too
            check(FDSBase->addOptionalParameter(
                fieldNo, kFieldNameParameter, kTypeWordString16 | kTypeInDelta,
                static_cast<std::uint32_t>(full.size() + 1), full.c_str()));
        }
    } catch (...) {
        // Drops the half-defined table so the dataset stays inactive and a retry starts from a new
        // table.
        FDSBase.reset();
        throw;
    }
    // With FDSBase now set, attachTable uses this table unchanged instead of loading a packet.
    Open();
}

void TClientDataSet::Open() {
    if (Active()) return;
    runHook(BeforeOpen);
    try {
        attachTable();
        prepareCursor();
        openComplete();
    } catch (...) {
        FState = dsInactive;
        detachTable();
        throw;
    }
    // The kept packet is dropped only after a successful open, so a failed Open leaves it for
    // another attempt.
    dropKeptPacket();
    FSavePacketOnClose = true;
    FState = dsBrowse;
    runHook(AfterOpen);
    // AfterScroll runs only when the window holds at least one record.
    if (FRecordCount > 0) runHook(AfterScroll);
}

void TClientDataSet::attachTable() {
    FProviderEOF = true;
    FSavePacketOnClose = false;
    if (FDSBase) return;  // right after CreateDataSet: the table is used unchanged
    if (!FSavedPacket) DatabaseError(u"Missing data provider or data packet", this);
    // The table Close kept beside the packet it streamed is taken back instead of loading the
    // packet again, unless it has changed since (its generation, which every change through any
    // reference to it moves on). Close keeps it only when a load of the packet would give it
    // back as it is (reloadsAsItIs), and whatever replaces the kept packet drops it.
    KeptTable kept = std::exchange(FKeptTable, {});
    // A stale table goes out of scope here, since the exchange already cleared FKeptTable.
    if (kept.table && kept.table->generation() == kept.generation) {
        FDSBase = std::move(kept.table);
        return;
    }
    createEngineTable();
    raiseEngineError(*FDSBase, FDSBase->appendPacket(FSavedPacket, true));
}

void TClientDataSet::prepareCursor() {
    auto cursor = createDSCursor();
    // FDSCursor is set only after openOnTable succeeds.
    check(cursor->openOnTable(FDSBase));
    FDSCursor = cursor;

    FDisableEdits = tableFlag(*FDSBase, "DISABLE_EDITS");
    FDisableInserts = tableFlag(*FDSBase, "DISABLE_INSERTS");
    FDisableDeletes = tableFlag(*FDSBase, "DISABLE_DELETES");
    FNoResetCall = tableFlag(*FDSBase, "NO_RESET_CALL");

    DSTableInfo info;
    check(FDSCursor->getCursorInfo(&info));
    FRecordSize = static_cast<std::int32_t>(info.iRecBufSize);
    FBookmarkSize = static_cast<std::int32_t>(info.iBookMarkSize);
    FCanModify = info.bReadOnly == 0;

    // Marking the definitions not updated makes Update run the handler and reread them from the
    // engine.
    FFieldDefs.SetUpdated(false);
    FFieldDefs.Update();

    createFields();
    bindFields();

    // With a record size of 100, each of the six key buffers holds 108 zeroed bytes.
    FKeyBuffers.assign(kKeyBuffers, std::vector<unsigned char>(FRecordSize + 8, 0));
    check(FDSCursor->moveBeforeFirst());
    computeRecordBufferLayout();
}

void TClientDataSet::createFields() {
    FFields.Clear();
    // Unknown and hidden columns get no field, so Fields may hold fewer entries than FieldDefs.
    for (int i = 0; i < FFieldDefs.Count(); ++i) {
        const TFieldDef& def = FFieldDefs[i];
        if (def.DataType() == ftUnknown || (def.Attributes() & faHiddenCol)) continue;
        auto field = createField(def.DataType(), def.Name());
        field->SetDataSet(this);
        field->SetSize(def.Size());
        field->SetRequired(def.Required());
        field->SetReadOnly((def.Attributes() & faReadonly) != 0);
        if (def.InternalCalcField()) field->SetFieldKind(fkInternalCalc);
        if (auto* s = dynamic_cast<TStringField*>(field.get()))
            s->SetFixedChar((def.Attributes() & faFixed) != 0 || def.DataType() == ftFixedChar);
        FFields.Add(std::move(field));
    }
}

// The shared buffers are sized to the largest ioSize among data fields, with negative sizes
// counted as 0.
void TClientDataSet::bindFields() {
    std::size_t ioSize = 0;
    for (int i = 0; i < FFields.Count(); ++i) {
        TField* field = FFields[i];
        if (field->FieldKind() != fkData) continue;
        const int index = FFieldDefs.IndexOf(field->FieldName());
        if (index < 0)
            DatabaseError(formatMessage(u"Field '%s' not found", {field->FieldName()}), this);
        const TFieldDef& def = FFieldDefs[index];
        // The definition holds the engine's number of its field, which runs ahead of the
        // definition's position once a link field has been passed over.
        field->SetFieldNo(def.FieldNo() > 0 ? def.FieldNo() : index + FFieldNoOfs);
        if (def.DataType() != field->DataType())
            DatabaseError(formatMessage(u"Type mismatch for field '%s', expecting: %s actual: %s",
                                        {field->DisplayName(), fieldTypeName(field->DataType()),
                                         fieldTypeName(def.DataType())}),
                          this);
        ioSize = std::max(ioSize, static_cast<std::size_t>(std::max(field->ioSize(), 0)));
    }
    FIOBuffer.assign(ioSize, 0);
    FConvertBuffer.assign(ioSize, 0);
}

// Record data comes first, then calculated fields (none here), record info and bookmark. With a
// record size of 100 and a 4-byte bookmark, RecInfoOfs is 100, BookmarkOfs 106 and RecBufSize 110.
void TClientDataSet::computeRecordBufferLayout() {
    FCalcFieldsSize = 0;
    FRecInfoOfs = FRecordSize + FCalcFieldsSize;
    FBookmarkOfs = FRecInfoOfs + kRecInfoSize;
    FAggGrpIndOfs = FBookmarkOfs + FBookmarkSize;
    FAggFieldsOfs = FAggGrpIndOfs;
    FRecBufSize = FAggFieldsOfs;
}

void TClientDataSet::openComplete() {
    FInternalOpenComplete = true;
    // One buffer more than FBufferCount, the spare beside the displayed records.
    FBuffers.assign(FBufferCount + 1, std::vector<unsigned char>(FRecBufSize, 0));
    clearWindow();
    fillWindowForward();
    FBOF = true;
    // Eof is set at once when filling the window found no record.
    FEOF = FRecordCount == 0;
}
