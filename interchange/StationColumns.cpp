/*
 * Maps the names of CSV columns and JSON keys, and the texts of type columns, onto StationEntry
 * fields, and assembles an entry from named values. stationColumnNamed scans a fixed table of
 * English and Chinese names. The type and name tests fold ASCII letter case but compare non-ASCII
 * text whole. EntryBuilder takes set() calls in any order. take() then chooses between
 * url_resolved and url and resets the builder for the next entry.
 */
#include "interchange/StationColumns.h"

#include <utility>

#include "interchange/TextLines.h"
#include "packet/AsciiCase.h"
#include "platform/TextTrim.h"
#include "stations/StationInput.h"

namespace {

struct ColumnName {
    std::string_view name;
    StationColumn column;
};

// Several names can lead to one column: "name" and "电台名称" both give Name. Entries are distinct, so
// their order does not change the result.
constexpr ColumnName kColumnNames[] = {
    {"name", StationColumn::Name},
    {"url", StationColumn::Url},
    {"url_resolved", StationColumn::UrlResolved},
    {"country", StationColumn::Country},
    {"countrycode", StationColumn::CountryCode},
    {"language", StationColumn::Language},
    {"bitrate", StationColumn::BitRate},
    {"codec", StationColumn::Codec},
    {"homepage", StationColumn::Homepage},
    {"group", StationColumn::Group},
    {"tags", StationColumn::Tags},
    {"type", StationColumn::Type},
    // The station table's field names, as a file exported from a table by another tool has them.
    {"电台名称", StationColumn::Name},
    {"电台地址", StationColumn::Url},
    {"电台国家", StationColumn::Country},
    {"语言类型", StationColumn::Language},
    {"编码率", StationColumn::BitRate},
    {"电台网址", StationColumn::Homepage},
    {"电台分组", StationColumn::Group},
    {"电台类型", StationColumn::Type},
    {"视频类型", StationColumn::VideoType},
};

}  // namespace

std::optional<StationColumn> stationColumnNamed(std::string_view utf8Name) {
    const std::string_view name = trimmedView(utf8Name);
    for (const ColumnName& known : kColumnNames) {
        // A name not in the table gives nullopt, so the caller can leave that column unread.
        if (equalsIgnoringAsciiCase(name, known.name)) return known.column;
    }
    return std::nullopt;
}

bool isTelevisionTypeText(std::u16string_view text) {
    const std::u16string trimmed(trimmedView(text));
    std::string ascii;
    for (char16_t c : trimmed) {
        // The first non-ASCII character decides the whole answer: such a text is TV only if it
        // equals 电视 or kTvStationCaption exactly, so "TV电视" is false.
        if (c >= 0x80) return trimmed == u"电视" || trimmed == kTvStationCaption;
        ascii.push_back(static_cast<char>(c));
    }
    return equalsIgnoringAsciiCase(ascii, "tv") || equalsIgnoringAsciiCase(ascii, "television") ||
           equalsIgnoringAsciiCase(ascii, "video");
}

bool isRadioTypeText(std::u16string_view text) {
    const std::u16string_view trimmed = trimmedView(text);
    // The radio caption is non-ASCII, so it is tested before the loop; after that, any non-ASCII
    // character means not radio.
    if (trimmed == kRadioStationCaption) return true;
    std::string ascii;
    for (char16_t c : trimmed) {
        if (c >= 0x80) return false;
        ascii.push_back(static_cast<char>(c));
    }
    return equalsIgnoringAsciiCase(ascii, "radio") || equalsIgnoringAsciiCase(ascii, "audio");
}

bool mentionsTelevision(std::u16string_view text) {
    // These Chinese words count anywhere in the text, with no word boundary.
    for (std::u16string_view word : {u"电视", u"央视", u"卫视"}) {
        if (text.find(word) != std::u16string_view::npos) return true;
    }
    std::string word;
    const auto isTvWord = [&word] {
        return equalsIgnoringAsciiCase(word, "tv") || equalsIgnoringAsciiCase(word, "television");
    };
    // A word is a run of ASCII letters and digits; any other character, including non-ASCII, ends
    // it.
    for (char16_t c : text) {
        const bool alphanumeric =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (alphanumeric) {
            word.push_back(static_cast<char>(c));
            // "cctv" is tested as the tail of the growing word, so "CCTV-1" matches when the V
            // arrives, and so does "xcctv".
            if (word.size() >= 4 &&
                equalsIgnoringAsciiCase(std::string_view(word).substr(word.size() - 4), "cctv"))
                return true;
            continue;
        }
        // At a separator the finished word is tested whole: "My TV!" matches at the '!', but "TVB"
        // never does.
        if (isTvWord()) return true;
        word.clear();
    }
    // The last word has no separator after it, so it is tested here.
    return isTvWord();
}

// Setting the same column twice keeps the last value.
void EntryBuilder::set(StationColumn column, std::u16string value) {
    switch (column) {
        case StationColumn::Name:
            FEntry.name = std::move(value);
            break;
        case StationColumn::Url:
            FEntry.address = std::move(value);
            break;
        case StationColumn::UrlResolved:
            FUrlResolved = std::move(value);
            break;
        case StationColumn::Country:
            FEntry.country = std::move(value);
            break;
        case StationColumn::CountryCode:
            FEntry.countryCode = std::move(value);
            break;
        case StationColumn::Language:
            FEntry.language = std::move(value);
            break;
        case StationColumn::BitRate:
            FEntry.bitRate = std::move(value);
            break;
        case StationColumn::Codec:
            FEntry.codec = std::move(value);
            break;
        case StationColumn::Homepage:
            FEntry.homepage = std::move(value);
            break;
        case StationColumn::Group:
            FEntry.group = std::move(value);
            break;
        case StationColumn::Tags:
            FEntry.tags = std::move(value);
            break;
        case StationColumn::Type:
        case StationColumn::VideoType:
            // Type columns only ever set flags, never clear them, so Type and VideoType both add
            // to the result; an unrecognised text sets neither flag.
            if (isTelevisionTypeText(value)) FEntry.television = true;
            if (isRadioTypeText(value)) FEntry.radio = true;
            break;
    }
}

StationEntry EntryBuilder::take() {
    // A blank url_resolved leaves the url value as the address.
    if (!trimmedView(FUrlResolved).empty()) FEntry.address = std::move(FUrlResolved);
    StationEntry entry = std::move(FEntry);
    // Reset so that the next entry inherits neither fields nor TV or radio flags.
    FEntry = StationEntry{};
    FUrlResolved.clear();
    return entry;
}
