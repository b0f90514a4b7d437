/*
 * Checks and prepares what the entry page types before a station is appended. addressFault runs
 * its tests in a fixed order: trimming, blanks and control characters, the stream markers through
 * hasStreamMarker and endsWithStreamMarker, code-page coverage through
 * findCharacterOutsideCodePage, then the byte length through fitsField against the schema's size
 * for the address field. The code-page tests convert with unicodeToAnsi and back with
 * ansiToUnicode, and all-ASCII text skips that conversion. appendedStationValues builds one text
 * per schema field and fills each by field name, so the order of its values is the schema's.
 */
#include "stations/StationInput.h"

#include "packet/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/TextTrim.h"
#include "stations/StationSchema.h"

namespace {

// Ordinal search ignoring the case of ASCII letters; the markers are ASCII, so other letters
// never need folding to match them.
bool containsIgnoringAsciiCase(std::u16string_view text, std::u16string_view marker) {
    if (marker.size() > text.size()) return false;
    for (std::size_t start = 0; start + marker.size() <= text.size(); ++start) {
        std::size_t i = 0;
        while (i < marker.size() && asciiLower(text[start + i]) == asciiLower(marker[i])) ++i;
        if (i == marker.size()) return true;
    }
    return false;
}

bool startsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view start) {
    if (start.size() > text.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (asciiLower(text[i]) != asciiLower(start[i])) return false;
    }
    return true;
}

bool endsWithStreamMarker(std::u16string_view address) {
    for (std::u16string_view marker : kStreamMarkers) {
        if (address.size() >= marker.size() &&
            startsWithIgnoringAsciiCase(address.substr(address.size() - marker.size()), marker))
            return true;
    }
    return false;
}

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAscii(std::u16string_view text) {
    for (char16_t c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// A character the code page lacks comes back as "?", so the round trip no longer equals the text.
bool readsBackAsStored(std::u16string_view text) {
    return ansiToUnicode(unicodeToAnsi(text)) == text;
}

}  // namespace

bool startsWithScheme(std::u16string_view text) {
    for (std::u16string_view marker : kStreamMarkers) {
        if (startsWithIgnoringAsciiCase(text, marker)) return true;
    }
    std::size_t letters = 0;
    while (letters < text.size() && isAsciiLetter(text[letters])) ++letters;
    return letters > 0 && text.substr(letters).starts_with(u"://");
}

AddressFault addressFault(std::u16string_view address) {
    address = trimmedView(address);
    if (address.empty()) return AddressFault::Empty;
    bool ascii = true;  // blanks, control characters and ASCII in one pass: addresses are long
    for (const char16_t c : address) {
        if (c <= 0x20) return AddressFault::BlankOrControl;
        if (c >= 0x80) ascii = false;
    }
    if (!hasStreamMarker(address)) return AddressFault::NoStreamMarker;
    if (endsWithStreamMarker(address)) return AddressFault::OnlyStreamMarker;
    // An all-ASCII address skips the search, because findCharacterOutsideCodePage would answer
    // npos for it anyway.
    if (!ascii && findCharacterOutsideCodePage(address) != std::u16string_view::npos)
        return AddressFault::OutsideCodePage;
    // The limit is the schema's byte size of the address field, measured in code page 936 bytes,
    // not in UTF-16 units.
    const std::size_t size =
        static_cast<std::size_t>(kStationSchema[stationFieldIndex(StationFieldName::Address)].size);
    if (!fitsField(address, size)) return AddressFault::TooLong;
    return AddressFault::None;
}

std::size_t findCharacterOutsideCodePage(std::u16string_view text) {
    if (isAscii(text) || readsBackAsStored(text)) return std::u16string_view::npos;
    // Only a text that does not read back is searched character by character.
    for (std::size_t i = 0; i < text.size();) {
        // A valid surrogate pair is tested as one piece, so the position returned points at its
        // high surrogate and the pair is never split into two halves converted apart; an unpaired
        // surrogate is tested alone.
        const std::size_t length =
            isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]) ? 2 : 1;
        if (!readsBackAsStored(text.substr(i, length))) return i;
        i += length;
    }
    return std::u16string_view::npos;
}

bool fitsField(std::u16string_view text, std::size_t size) {
    // No code unit takes more than two bytes in code page 936 (a surrogate pair takes one, "?"),
    // so a short text fits without being converted.
    if (text.size() * 2 <= size) return true;
    // ASCII takes one byte per unit: with size 40, 20 units fit at once, while 30 ASCII units fail
    // the first test (60 > 40) and fit here (30 <= 40).
    if (isAscii(text)) return text.size() <= size;
    return unicodeToAnsi(text).size() <= size;
}

bool hasStreamMarker(std::u16string_view address) {
    for (std::u16string_view marker : kStreamMarkers) {
        if (containsIgnoringAsciiCase(address, marker)) return true;
    }
    return false;
}

std::u16string videoTypeText(int itemIndex) {
    return itemIndex == 1 ? std::u16string(kTvStationCaption) : std::u16string();
}

std::vector<TVarRec> appendedStationValues(const StationInputs& inputs) {
    // Every field empty, then the ones the entry page fills, placed by name so the order stays
    // the schema's alone.
    std::vector<std::u16string> values(kStationFieldCount);
    const auto set = [&values](std::u16string_view field, std::u16string value) {
        values[static_cast<std::size_t>(stationFieldIndex(field))] = std::move(value);
    };
    set(StationFieldName::Name, std::u16string(trimmedView(inputs.name)));
    set(StationFieldName::Country, std::u16string(trimmedView(inputs.country)));
    set(StationFieldName::Category, std::u16string(kUserDefinedCategory));
    set(StationFieldName::BitRate, std::u16string(trimmedView(inputs.bitRate)));
    set(StationFieldName::Language, std::u16string(trimmedView(inputs.language)));
    set(StationFieldName::Address, std::u16string(trimmedView(inputs.address)));
    set(StationFieldName::VideoType, inputs.videoType);
    set(StationFieldName::StationType, inputs.stationType);

    // The vector was sized to kStationFieldCount, so there is exactly one text record per schema
    // field, in schema order.
    std::vector<TVarRec> records;
    records.reserve(values.size());
    for (const std::u16string& value : values) records.push_back(TVarRec::unicode(value));
    return records;
}
