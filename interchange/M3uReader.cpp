#include "interchange/M3uReader.h"

#include <optional>

#include "interchange/StationColumns.h"
#include "interchange/TextLines.h"
#include "packet/AsciiCase.h"
#include "platform/TextTrim.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Walks an #EXTINF line after "#EXTINF:": `attribute(key, value)` for each attribute, key as
// written (callers compare it without letter case); the title, when a comma starts one, into
// `title`. Views into the line: nothing is copied.
template <typename OnAttribute>
void walkExtInf(std::string_view s, OnAttribute attribute, std::string_view* title) {
    std::size_t pos = 0;
    while (pos < s.size() && isBlank(s[pos])) ++pos;
    // The duration: a number, perhaps signed or with a fraction.
    if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) ++pos;
    while (pos < s.size() && ((s[pos] >= '0' && s[pos] <= '9') || s[pos] == '.')) ++pos;

    while (pos < s.size()) {
        if (isBlank(s[pos])) {
            ++pos;
            continue;
        }
        if (s[pos] == ',') {
            *title = trimmedView(s.substr(pos + 1));
            return;
        }
        const std::size_t keyStart = pos;
        while (pos < s.size() && s[pos] != '=' && s[pos] != ',' && !isBlank(s[pos])) ++pos;
        const std::string_view key = s.substr(keyStart, pos - keyStart);
        if (pos >= s.size() || s[pos] != '=') continue;  // a bare word: no attribute
        ++pos;
        std::string_view value;
        const char quote = pos < s.size() ? s[pos] : '\0';
        const std::size_t close =
            quote == '"' || quote == '\'' ? s.find(quote, pos + 1) : std::string_view::npos;
        if (close != std::string_view::npos) {
            value = s.substr(pos + 1, close - pos - 1);
            pos = close + 1;
        } else {
            // Bare, or an opening quote that is never closed: the value runs to a blank or comma.
            const std::size_t valueStart = pos;
            while (pos < s.size() && s[pos] != ',' && !isBlank(s[pos])) ++pos;
            value = s.substr(valueStart, pos - valueStart);
        }
        attribute(key, value);
    }
}

// The information an #EXTINF (and #EXTGRP) line gives the address that follows it: views into
// the text being read. Reset and filled where it stands, member by member, once an entry: a
// whole new one copied in costs more than the rest of the line's reading.
struct PendingInfo {
    bool present = false;
    std::string_view title;
    std::string_view tvgName;
    std::string_view group;
    std::string_view country;
    std::string_view language;
    std::string_view bitRate;
    std::string_view homepage;
    std::optional<bool> television;  // set when an attribute says radio or TV

    void clear() {
        present = false;
        title = {};
        tvgName = {};
        group = {};
        country = {};
        language = {};
        bitRate = {};
        homepage = {};
        television.reset();
    }
};

std::optional<bool> televisionFromType(std::string_view type) {
    if (isTelevisionTypeText(utf8Text(type))) return true;
    if (isRadioTypeText(utf8Text(type))) return false;
    return std::nullopt;
}

void readExtInf(std::string_view afterColon, PendingInfo& info) {
    info.clear();
    info.present = true;
    walkExtInf(
        afterColon,
        [&info](std::string_view name, std::string_view value) {
            // By length first: a line has several attributes and each is one of few names.
            const auto is = [name](std::string_view known) {
                return equalsIgnoringAsciiCase(name, known);
            };
            switch (name.size()) {
                case 8:
                    if (is("tvg-name")) {
                        info.tvgName = value;
                        return;
                    }
                    if (is("homepage")) {
                        info.homepage = value;
                        return;
                    }
                    break;
                case 11:
                    if (is("group-title")) {
                        info.group = value;
                    } else if (is("tvg-country")) {
                        info.country = value;
                    }
                    return;
                case 12:
                    if (is("tvg-language")) info.language = value;
                    return;
                case 7:
                    if (is("bitrate")) info.bitRate = value;
                    return;
                case 5:
                    if (is("radio") && equalsIgnoringAsciiCase(trimmedView(value), "true"))
                        info.television = false;
                    return;
                default:
                    break;
            }
            if (is("tvg-type") || is("type")) {
                if (const auto tv = televisionFromType(value)) info.television = tv;
            }
        },
        &info.title);
}

void fillEntry(StationEntry& entry, const PendingInfo& info, std::string_view address) {
    assignUtf8Text(entry.address, address);
    assignUtf8Text(entry.name, trimmedView(info.title).empty() ? info.tvgName : info.title);
    assignUtf8Text(entry.group, info.group);
    assignUtf8Text(entry.country, info.country);
    assignUtf8Text(entry.language, info.language);
    assignUtf8Text(entry.bitRate, info.bitRate);
    assignUtf8Text(entry.homepage, info.homepage);
    entry.television = info.television == true;
    entry.radio = info.television == false;
}

}  // namespace

ExtInf parseExtInf(std::string_view s) {
    ExtInf result;
    std::string_view title;
    walkExtInf(
        s,
        [&result](std::string_view key, std::string_view value) {
            result.attributes.emplace_back(asciiLowerCase(key), std::string(value));
        },
        &title);
    result.title = std::string(title);
    return result;
}

PlaylistError readM3u(std::string_view text, PlaylistEntrySink& sink) {
    StationEntry entry;  // handed to the sink and refilled for the next address
    std::size_t count = 0;
    PendingInfo pending;
    std::string_view pendingGroup;  // from #EXTGRP
    const auto emit = [&](std::string_view address) {
        if (!pendingGroup.empty() && trimmedView(pending.group).empty()) {
            pending.group = pendingGroup;
        }
        if (++count > kMaxPlaylistEntries) return false;
        fillEntry(entry, pending, address);
        sink.take(entry);
        pending.clear();
        pendingGroup = {};
        return true;
    };

    TextLineReader lines(text);
    std::string_view raw;
    while (lines.next(&raw)) {
        const std::string_view line = trimmedView(raw);
        if (line.empty()) continue;
        if (line[0] == '#' && startsWithIgnoringAsciiCase(line, "#EXTINF:")) {
            if (pending.present && !emit({})) break;
            readExtInf(line.substr(8), pending);
        } else if (line[0] == '#' && startsWithIgnoringAsciiCase(line, "#EXTGRP:")) {
            pendingGroup = trimmedView(line.substr(8));
        } else if (line.starts_with('#')) {
            continue;
        } else if (!emit(line)) {
            break;
        }
    }
    if (pending.present && count <= kMaxPlaylistEntries) emit({});
    if (count > kMaxPlaylistEntries) return readError(PlaylistErrorKind::TooManyEntries);
    return {};
}

PlaylistReadResult readM3u(std::string_view text) {
    return collectEntries([text](PlaylistEntrySink& sink) { return readM3u(text, sink); });
}
