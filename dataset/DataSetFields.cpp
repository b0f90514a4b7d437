// Field lookup and the dataset's side of reading and writing field values.

#include <algorithm>

#include "dataset/ClientDataSet.h"
#include "dataset/Exceptions.h"
#include "dataset/FieldClasses.h"

// Delegates to the field list; a null result means no field has this name.
TField* TClientDataSet::FindField(std::u16string_view name) const {
    return FFields.FindField(name);
}

// Unlike FindField, a missing name is not left to the caller: it goes to DatabaseError with the
// name in the message.
TField* TClientDataSet::FieldByName(std::u16string_view name) const {
    TField* field = FindField(name);
    if (field == nullptr)
        DatabaseError(formatMessage(u"Field '%s' not found", {std::u16string(name)}), this);
    return field;
}

// A name with no ";" returns that field's value directly. Otherwise empty segments are skipped, so
// "A;;B" gives two values: A from 0 to 1, an empty segment at 2, then B from 3 to the end, where
// npos is clamped to the size. Each name must exist.
Variant TClientDataSet::GetFieldValue(std::u16string_view names) const {
    if (names.find(u';') == std::u16string_view::npos) return FieldByName(names)->AsVariant();
    // Several names separated by ";": an array of their values, in order.
    std::vector<Variant> values;
    std::size_t start = 0;
    while (start <= names.size()) {
        const std::size_t end = std::min(names.find(u';', start), names.size());
        const std::u16string_view name = names.substr(start, end - start);
        if (!name.empty()) values.push_back(FieldByName(name)->AsVariant());
        start = end + 1;
    }
    return Variant::Array(std::move(values));
}

// Values go to fields by position, from the first field on. Fewer values than fields leave the
// remaining fields untouched, and more values than fields raise before any field is assigned.
void TClientDataSet::SetFields(const std::vector<TVarRec>& values) {
    if (values.size() > static_cast<std::size_t>(FFields.Count()))
        throw EDatabaseError(u"Argument out of range");
    for (std::size_t i = 0; i < values.size(); ++i)
        FFields[static_cast<int>(i)]->AssignValue(values[i]);
}

// Returns false when the window has no active record or the field is not a data field. Otherwise
// it returns true only if the engine reports a value, so a failed read leaves indicator at
// indNull.
bool TClientDataSet::GetFieldData(const TField* field, void* buffer) const {
    const unsigned char* record = activeRecordBuffer();
    if (record == nullptr || field->FieldKind() != fkData) return false;
    std::uint8_t indicator = indNull;
    const DBResult rc = FDSCursor->readField(record, static_cast<std::uint32_t>(field->FieldNo()),
                                             buffer, &indicator);
    // check is not const, hence the cast.
    if (rc != DBIERR_NONE) const_cast<TClientDataSet*>(this)->check(rc);
    return indicator == indValue;
}

bool TClientDataSet::ReadTextsToEnd(const TField& field,
                                    const std::function<void(std::u16string&&)>& add) {
    // False means this fast walk does not apply: the dataset must be browsing, the field must be a
    // data field of this dataset, and it must be a string field.
    if (FState != dsBrowse || field.DataSet() != this || field.FieldKind() != fkData ||
        dynamic_cast<const TStringField*>(&field) == nullptr)
        return false;
    if (FEOF || FRecordCount == 0) return true;  // a walk would read nothing
    // Puts the engine cursor on the active record, so the walk runs from there to the last record.
    UpdateCursorPos();
    // Both pointers travel through the single void* context the engine hands back to the
    // capture-less callback.
    struct Reading {
        const TStringField* field;
        const std::function<void(std::u16string&&)>* add;
    } reading{static_cast<const TStringField*>(&field), &add};
    const auto visit = [](const unsigned char* value, std::uint8_t indicator, void* context) {
        const auto& r = *static_cast<const Reading*>(context);
        (*r.add)(r.field->textOf(indicator == indValue ? value : nullptr));
    };
    check(FDSCursor->readFieldToLast(static_cast<std::uint32_t>(field.FieldNo()), visit, &reading));
    return true;
}

// Only the listed states allow storing, and dsSetKey is then refused with its own message.
// Calculated and lookup fields pass the checks and only trigger the change event.
void TClientDataSet::storeFieldData(TField* field, const void* buffer) {
    switch (FState) {
        case dsEdit:
        case dsInsert:
        case dsSetKey:
        case dsCalcFields:
        case dsFilter:
        case dsNewValue:
        case dsInternalCalc:
            break;
        default:
            DatabaseError(u"Dataset not in edit or insert mode", this);
    }
    if (FState == dsSetKey)
        throw EDatabaseError(formatMessage(u"Field '%s' is not indexed and cannot be modified",
                                           {field->DisplayName()}));
    unsigned char* record = activeRecordBuffer();
    if (field->FieldKind() == fkData) {
        // Read-only fields can still be written while filtering.
        if (field->ReadOnly() && FState != dsFilter)
            throw EDatabaseError(
                formatMessage(u"Field '%s' cannot be modified", {field->DisplayName()}));
        const auto fieldNo = static_cast<std::uint32_t>(field->FieldNo());
        // The engine validates the value only for real edits and inserts.
        if (FState == dsEdit || FState == dsInsert)
            check(FDSCursor->checkFieldValue(fieldNo, buffer));
        if (record == nullptr) DatabaseError(u"Dataset not in edit or insert mode", this);
        check(FDSCursor->writeField(record, fieldNo, buffer));
    }
    // Only user-facing states signal deFieldChange, which sets FModified and so makes
    // CheckBrowseMode post instead of cancel.
    if (FState != dsCalcFields && FState != dsFilter && FState != dsNewValue &&
        FState != dsInternalCalc)
        signalDataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(field));
}
