// Field values: the conversions of the field classes between the window's text and the record
// form, and the paths through the dataset's shared input/output buffer.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "dataset/ClientDataSet.h"
#include "dataset/Exceptions.h"
#include "dataset/FieldClasses.h"
#include "packet/Coding.h"
#include "platform/CodePage.h"
#include "platform/IntegerText.h"
#include "platform/TimeText.h"
#include "platform/Unicode.h"

namespace {
// A number as "%g" shows it in messages: up to 15 significant digits, no exponent for integers
// of 32 bits.
std::u16string numberText(double value) {
    // 64 bytes is more than "%.15g" needs: at most 15 significant digits plus a sign, a point and
    // an exponent. For example, 2147483647 prints as "2147483647" and 1e20 prints as "1e+20".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return asciiToUtf16(buffer);
}
}  // namespace

// ---- TField ----------------------------------------------------------------------------------

void TField::accessError(const char16_t* typeName) const {
    // Every typed accessor of the base class that a subclass does not override ends here. Reading
    // AsInteger on such a field throws "Cannot access field 'X' as type Integer".
    throw EDatabaseError(
        formatMessage(u"Cannot access field '%s' as type %s", {DisplayName(), typeName}));
}

std::u16string TField::AsString() const {
    accessError(u"String");
}
void TField::SetAsString(const std::u16string&) {
    accessError(u"String");
}
// The ANSI forms go through the Unicode ones, so a class that overrides only AsString and
// SetAsString also gets working ANSI accessors.
std::string TField::AsAnsiString() const {
    return unicodeToAnsi(AsString());
}
void TField::SetAsAnsiString(const std::string& value) {
    SetAsString(ansiToUnicode(value));
}
std::int32_t TField::AsInteger() const {
    accessError(u"Integer");
}
void TField::SetAsInteger(std::int32_t) {
    accessError(u"Integer");
}
double TField::AsDateTime() const {
    accessError(u"DateTime");
}
void TField::SetAsDateTime(double) {
    accessError(u"DateTime");
}
Variant TField::AsVariant() const {
    accessError(u"Variant");
}
void TField::SetAsVariant(const Variant&) {
    accessError(u"Variant");
}
void TField::SetAsBoolean(bool) {
    accessError(u"Boolean");
}
void TField::SetAsFloat(double) {
    accessError(u"Float");
}
// Currency goes to Float and wide strings go to String, so a field that accepts those types
// accepts these too.
void TField::SetAsCurrency(double value) {
    SetAsFloat(value);
}
void TField::SetAsWideString(const std::u16string& value) {
    SetAsString(value);
}
void TField::SetAsLargeInt(std::int64_t) {
    accessError(u"Largeint");
}

// Dispatches an open-array value to the setter chosen by its tag. For example, vtChar 'A' becomes
// the one-byte ANSI string "A". Any tag not listed, and any non-nil pointer, throws "Invalid
// value".
void TField::AssignValue(const TVarRec& value) {
    auto invalid = [this] {
        throw EDatabaseError(formatMessage(u"Invalid value for field '%s'", {DisplayName()}));
    };
    switch (value.VType) {
        case vtInteger:
            SetAsInteger(value.VInteger);
            break;
        case vtBoolean:
            SetAsBoolean(value.VBoolean);
            break;
        case vtChar:
            SetAsAnsiString(std::string(1, value.VChar));
            break;
        case vtExtended:
            SetAsFloat(value.VExtended);
            break;
        case vtString:
        case vtPChar:
            SetAsString(ansiToUnicode(value.VAnsi));
            break;
        case vtPointer:
        case vtObject:
            // Only nil: no persistent object of this system can be assigned to a field.
            if (value.VPointer != nullptr) invalid();
            break;
        case vtWideChar:
            SetAsString(std::u16string(1, value.VWideChar));
            break;
        case vtPWideChar:
        case vtUnicodeString:
            SetAsString(value.VUnicode);
            break;
        case vtAnsiString:
            SetAsAnsiString(value.VAnsi);
            break;
        case vtCurrency:
            SetAsCurrency(value.VExtended);
            break;
        // An empty variant leaves the field unchanged. A Null one reaches SetAsVariant, where the
        // subclasses below call Clear.
        case vtVariant:
            if (!value.VVariant.IsEmpty()) SetAsVariant(value.VVariant);
            break;
        case vtWideString:
            SetAsWideString(value.VUnicode);
            break;
        // 64-bit integers arrive only through SetAsVariant, so a class must override that setter
        // to accept them.
        case vtInt64:
            SetAsVariant(Variant::Int64(value.VInt64));
            break;
        default:
            invalid();
    }
}

// All fields of one dataset share this buffer, so a value placed in it has to go through SetData
// before another accessor reuses the buffer.
unsigned char* TField::ioBuffer() const {
    return DataSet()->ioBuffer();
}

// In native form, or with a null buffer, the dataset fills the buffer directly. Otherwise the
// record bytes are read into a zeroed temporary and convertFromRecord turns them into the exchange
// form. Returns false when there is no dataset or the dataset returns false.
bool TField::GetData(void* buffer, bool native) const {
    TClientDataSet* ds = DataSet();
    if (ds == nullptr) return false;
    if (native || buffer == nullptr) return ds->GetFieldData(this, buffer);
    // The std::max with 0 stops a negative Size() from wrapping around as a size_t. The 8 extra
    // bytes leave room for record forms of up to a double even when Size() is 0.
    std::vector<unsigned char> record(static_cast<std::size_t>(std::max(Size(), 0)) + 8, 0);
    if (!ds->GetFieldData(this, record.data())) return false;
    convertFromRecord(record.data(), buffer);
    return true;
}

// Mirrors GetData: a non-native value is converted into the dataset's convertBuffer before it is
// stored. A missing dataset raises an error here instead of returning false.
void TField::SetData(const void* buffer, bool native) {
    TClientDataSet* ds = DataSet();
    if (ds == nullptr) DatabaseError(formatMessage(u"Field '%s' has no dataset", {DisplayName()}));
    if (native || buffer == nullptr) {
        ds->storeFieldData(this, buffer);
        return;
    }
    unsigned char* record = ds->convertBuffer();
    convertToRecord(buffer, record);
    ds->storeFieldData(this, record);
}

// By default the exchange form and the record form are the same, so ioSize() bytes are copied; a
// negative size copies nothing.
void TField::convertToRecord(const void* exchange, void* record) const {
    std::memcpy(record, exchange, static_cast<std::size_t>(std::max(ioSize(), 0)));
}

void TField::convertFromRecord(const void* record, void* exchange) const {
    std::memcpy(exchange, record, static_cast<std::size_t>(std::max(ioSize(), 0)));
}

// ---- TStringField ----------------------------------------------------------------------------

const unsigned char* TStringField::storedValue() const {
    // Null means the field has no value; callers turn that into empty text or a Null variant.
    unsigned char* buffer = ioBuffer();
    return GetData(buffer) ? buffer : nullptr;
}

// The search stops at Size()+1 bytes, the capacity plus its terminator. For example, with Size 5,
// the bytes "abc\0" give length 3.
std::string_view TStringField::narrowText(const unsigned char* value) const {
    return {reinterpret_cast<const char*>(value),
            lengthBeforeZero(value, static_cast<std::size_t>(Size()) + 1)};
}

std::u16string TStringField::textOf(const unsigned char* value) const {
    return value ? ansiToUnicode(narrowText(value)) : std::u16string();
}

std::u16string TStringField::AsString() const {
    return textOf(storedValue());
}

std::string TStringField::AsAnsiString() const {
    const unsigned char* value = storedValue();
    return value ? std::string(narrowText(value)) : std::string();
}

void TStringField::SetAsString(const std::u16string& value) {
    SetAsAnsiString(unicodeToAnsi(value));
}

void TStringField::SetAsAnsiString(const std::string& value) {
    // The text as the field stores it, cut to its size without splitting a double-byte
    // character; the engine drops the trailing blanks.
    const std::size_t n = storedTextLength(reinterpret_cast<const unsigned char*>(value.data()),
                                           value.size(), static_cast<std::size_t>(Size()), false);
    unsigned char* buffer = ioBuffer();
    std::memcpy(buffer, value.data(), n);
    // The zero terminator lets narrowText find the end of the text when it is read back.
    buffer[n] = 0;
    SetData(buffer);
}

// Any text that parseInteger rejects throws, and the message names both the text and the field.
std::int32_t TStringField::AsInteger() const {
    const std::u16string text = AsString();
    auto value = parseInteger(text);
    if (!value)
        throw EDatabaseError(formatMessage(u"'%s' is not a valid integer value for field '%s'",
                                           {text, DisplayName()}));
    return *value;
}

void TStringField::SetAsInteger(std::int32_t value) {
    SetAsString(integerToText(value));
}

Variant TStringField::AsVariant() const {
    const unsigned char* value = storedValue();
    return value ? Variant::AnsiString(std::string(narrowText(value))) : Variant::Null();
}

// String variants keep their ANSI bytes without a round trip through Unicode. Other kinds go
// through ToText, so the integer 42 is stored as "42".
void TStringField::SetAsVariant(const Variant& value) {
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else if (value.IsString())
        SetAsAnsiString(value.AsAnsiString());
    else
        SetAsString(value.ToText());
}

// ---- TDateTimeField and TTimeField -----------------------------------------------------------

std::u16string TDateTimeField::AsString() const {
    // Only the time of day is shown. A value that dateTimeToMsOfDay rejects is shown as 0 ms.
    if (IsNull()) return {};
    const double dt = AsDateTime();
    auto ms = dateTimeToMsOfDay(dt);
    return formatLongTime(ms.value_or(0));
}

// Empty text clears the field. Other text must parse as a time, and the stored value is built from
// that time of day alone.
void TDateTimeField::SetAsString(const std::u16string& value) {
    if (value.empty()) {
        Clear();
        return;
    }
    auto ms = parseTime(value);
    if (!ms) throw EDatabaseError(formatMessage(u"'%s' is not a valid time", {value}));
    SetAsDateTime(msOfDayToDateTime(*ms));
}

// Goes through the non-native path, so convertFromRecord decodes the record form. No value reads
// as 0.0.
double TDateTimeField::AsDateTime() const {
    double value = 0;
    return GetData(&value, false) ? value : 0.0;
}

void TDateTimeField::SetAsDateTime(double value) {
    SetData(&value, false);
}

Variant TDateTimeField::AsVariant() const {
    double value = 0;
    return GetData(&value, false) ? Variant::DateTime(value) : Variant::Null();
}

void TDateTimeField::SetAsVariant(const Variant& value) {
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else if (value.IsDateTime())
        SetAsDateTime(value.AsDateTime());
    else
        SetAsString(value.ToText());
}

namespace {
constexpr double kMSecsPerDayD = 86'400'000.0;
constexpr std::int32_t kDateDelta = 693594;  // day number of 1899-12-30, counting 0001-01-01 as 1
}  // namespace

// Record forms: ftTime is the milliseconds of the day, ftDate is trunc(value) + 693594, and the
// other types are rounded milliseconds since day 1. For example, 1.5 is stored as the date 693595,
// or as the timestamp round(1.5 × 86400000) + 693594 × 86400000 = 59926651200000.
void TDateTimeField::convertToRecord(const void* exchange, void* record) const {
    double value;
    std::memcpy(&value, exchange, sizeof value);
    const auto ms = dateTimeToMsOfDay(value);
    // The time-of-day check runs for every data type, so a value it rejects throws even for a date
    // field.
    if (!ms) throw EDatabaseError(formatMessage(u"Invalid value for field '%s'", {DisplayName()}));
    switch (DataType()) {
        case ftTime: {
            const std::int32_t v = *ms;
            std::memcpy(record, &v, sizeof v);
            break;
        }
        case ftDate: {
            const auto v = static_cast<std::int32_t>(std::trunc(value)) + kDateDelta;
            std::memcpy(record, &v, sizeof v);
            break;
        }
        default: {
            const double v = std::round(value * kMSecsPerDayD) + kDateDelta * kMSecsPerDayD;
            std::memcpy(record, &v, sizeof v);
        }
    }
}

// Inverse of convertToRecord. For example, the date record 693595 reads as 1.0, and the timestamp
// 59926651200000 reads as 1.5.
void TDateTimeField::convertFromRecord(const void* record, void* exchange) const {
    double value = 0;
    switch (DataType()) {
        case ftTime: {
            std::int32_t ms;
            std::memcpy(&ms, record, sizeof ms);
            value = msOfDayToDateTime(ms);
            break;
        }
        case ftDate: {
            std::int32_t days;
            std::memcpy(&days, record, sizeof days);
            value = days - kDateDelta;
            break;
        }
        default: {
            double ms;
            std::memcpy(&ms, record, sizeof ms);
            value = ms / kMSecsPerDayD - kDateDelta;
        }
    }
    std::memcpy(exchange, &value, sizeof value);
}

// ---- TIntegerField ---------------------------------------------------------------------------

std::u16string TIntegerField::AsString() const {
    // No value gives empty text rather than "0".
    std::int32_t value = 0;
    return GetData(&value) ? integerToText(value) : std::u16string();
}

void TIntegerField::SetAsString(const std::u16string& value) {
    if (value.empty()) {
        Clear();
        return;
    }
    auto parsed = parseInteger(value);
    if (!parsed)
        throw EDatabaseError(formatMessage(u"'%s' is not a valid integer value for field '%s'",
                                           {value, DisplayName()}));
    SetAsInteger(*parsed);
}

std::int32_t TIntegerField::AsInteger() const {
    std::int32_t value = 0;
    // No value reads as 0, the same as a stored 0; use IsNull to tell them apart.
    return GetData(&value) ? value : 0;
}

void TIntegerField::SetAsInteger(std::int32_t value) {
    // Every integer setter funnels into SetAsLargeInt, so the range check lives in one place.
    SetAsLargeInt(value);
}

void TIntegerField::SetAsLargeInt(std::int64_t value) {
    // When both limits are 0, no limit has been set and the type's MinRange..MaxRange applies. For
    // example, with FMinValue 1 and FMaxValue 10, the value 11 throws "11 is not a valid value for
    // field 'X'. The allowed range is 1 to 10".
    const bool limited = FMinValue != 0 || FMaxValue != 0;
    const std::int64_t low = limited ? FMinValue : MinRange;
    const std::int64_t high = limited ? FMaxValue : MaxRange;
    if (value < low || value > high)
        throw EDatabaseError(formatMessage(
            u"%g is not a valid value for field '%s'. The allowed range is %g to %g",
            {numberText(static_cast<double>(value)), DisplayName(),
             numberText(static_cast<double>(low)), numberText(static_cast<double>(high))}));
    const auto v = static_cast<std::int32_t>(value);
    unsigned char* buffer = ioBuffer();
    std::memcpy(buffer, &v, sizeof v);
    SetData(buffer);
}

// NaN, infinities and magnitudes beyond 9.2e18 are rejected first, which keeps the llround result
// within a 64-bit integer. llround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes
// -3.
void TIntegerField::SetAsFloat(double value) {
    if (!std::isfinite(value) || value < -9.2e18 || value > 9.2e18)
        throw EDatabaseError(formatMessage(u"Invalid value for field '%s'", {DisplayName()}));
    SetAsLargeInt(static_cast<std::int64_t>(std::llround(value)));
}

Variant TIntegerField::AsVariant() const {
    std::int32_t value = 0;
    return GetData(&value) ? Variant::Integer(value) : Variant::Null();
}

// Other variant kinds go through their text. A datetime variant therefore becomes a time string,
// which parseInteger must then accept.
void TIntegerField::SetAsVariant(const Variant& value) {
    if (value.IsNull() || value.IsEmpty())
        Clear();
    else if (value.IsInteger())
        SetAsInteger(value.AsInteger());
    else if (value.IsInt64())
        SetAsLargeInt(value.AsInt64());
    else
        SetAsString(value.ToText());
}

// ---- Variant ---------------------------------------------------------------------------------

std::u16string Variant::ToText() const {
    // A datetime shows only its time of day. Null, empty and other kinds give empty text.
    if (IsString()) return ansiToUnicode(AsAnsiString());
    if (IsInteger()) return integerToText(AsInteger());
    if (IsInt64()) return integerToText(AsInt64());
    if (IsDateTime()) return formatLongTime(dateTimeToMsOfDay(AsDateTime()).value_or(0));
    return {};
}

bool Variant::operator==(const Variant& other) const {
    // Two arrays compare element by element through Items(); any other pair compares the stored
    // values directly.
    if (IsArray() && other.IsArray()) return Items() == other.Items();
    return FValue == other.FValue;
}
