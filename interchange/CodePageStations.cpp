/*
 * Appends a station's values to one code-page string and records where each field ends; each field
 * converts only values missing from its small cache of recent ones.
 */
#include "interchange/CodePageStations.h"

#include "platform/CodePage.h"

const std::string& CodePageStations::textOf(Remembered& seen, std::u16string_view value) {
    for (std::size_t k = 0; k < seen.count; ++k) {
        if (seen.values[k] == value) return seen.texts[k];
    }
    // Empty slots fill first, then slots are overwritten in turn: with all four full and next at
    // 3, slot 3 is replaced and next wraps to 0.
    const std::size_t k = seen.count < kRemembered ? seen.count++ : seen.next;
    seen.next = (k + 1) % kRemembered;
    seen.values[k].assign(value);
    unicodeToAnsi(value, seen.texts[k]);
    return seen.texts[k];
}

void CodePageStations::append(const StationValues& station, std::string& texts,
                              std::vector<std::uint32_t>& ends) {
    for (std::size_t f = 0; f < kStationFieldCount; ++f) {
        const std::u16string& value = station[f];
        if (!value.empty()) texts += textOf(FFields[f], value);  // half of them are empty
        ends.push_back(static_cast<std::uint32_t>(texts.size()));
    }
}
