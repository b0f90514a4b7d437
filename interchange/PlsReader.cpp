/*
 * Reads a PLS playlist text into station entries. Each line is trimmed, and blank lines and lines
 * starting with ';' or '#' are skipped. Only keys inside a [playlist] section, or before any
 * section, count. FileN and TitleN values are gathered in a map keyed by N, so entries come out in
 * ascending number order whatever the line order. A number seen only in a Title line still yields
 * an entry, with an empty address. The second overload collects the entries through
 * collectEntries.
 */
#include "interchange/PlsReader.h"

#include <cstdint>
#include <map>
#include <string>

#include "interchange/TextLines.h"
#include "packet/AsciiCase.h"
#include "platform/TextTrim.h"

namespace {

// Views into the caller's text, which must outlive the loop; a later duplicate key for the same
// number overwrites the earlier value.
struct PlsItem {
    std::string_view file;
    std::string_view title;
};

// The entry number after a key's prefix ("File12" -> 12): digits only, at most 18 of them
// after leading zeros so the value fits; none otherwise.
bool entryNumber(std::string_view digits, std::uint64_t* number) {
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    // Leading zeros are stripped down to one digit, so "File007" gives 7 and "File0" gives 0. An
    // empty suffix ("File=") fails, and 18 digits stay below 10^18, inside 64 bits.
    if (digits.empty() || digits.size() > 18) return false;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    *number = value;
    return true;
}

}  // namespace

PlaylistError readPls(std::string_view text, PlaylistEntrySink& sink) {
    std::map<std::uint64_t, PlsItem> items;
    bool inPlaylist = true;  // until another section starts
    TextLineReader lines(text);
    std::string_view raw;
    while (lines.next(&raw)) {
        const std::string_view line = trimmedView(raw);
        if (line.empty() || line.starts_with(';') || line.starts_with('#')) continue;
        if (line.starts_with('[')) {
            const std::size_t close = line.find(']');
            // A header without ']' or with another name ends the section; "[ Playlist ]" still
            // matches because the inner text is trimmed and case is ignored.
            inPlaylist =
                close != std::string_view::npos &&
                equalsIgnoringAsciiCase(trimmedView(line.substr(1, close - 1)), "playlist");
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inPlaylist || equals == std::string_view::npos) continue;
        const std::string_view key = trimmedView(line.substr(0, equals));
        const std::string_view value = trimmedView(line.substr(equals + 1));
        std::uint64_t number = 0;
        // "Filename=..." fails entryNumber on its letters and falls through to the skip below.
        if (startsWithIgnoringAsciiCase(key, "file") && entryNumber(key.substr(4), &number)) {
            items[number].file = value;
        } else if (startsWithIgnoringAsciiCase(key, "title") &&
                   entryNumber(key.substr(5), &number)) {
            items[number].title = value;
        } else {
            continue;  // LengthN, NumberOfEntries, Version and unknown keys
        }
        // The map counts distinct numbers, so repeating a key for a known number never trips the
        // limit.
        if (items.size() > kMaxPlaylistEntries) return readError(PlaylistErrorKind::TooManyEntries);
    }

    // The numbers give the order, so the entries are handed over once all are known.
    StationEntry entry;
    // Ascending keys put File10 after File2. Only name and address are set on the reused entry;
    // every other field stays empty.
    for (const auto& [number, item] : items) {
        entry.address = utf8Text(item.file);
        entry.name = utf8Text(item.title);
        sink.take(entry);
    }
    return {};
}

PlaylistReadResult readPls(std::string_view text) {
    return collectEntries([text](PlaylistEntrySink& sink) { return readPls(text, sink); });
}
