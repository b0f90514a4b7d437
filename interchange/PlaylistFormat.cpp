/*
 * Keeps one table of the station-list formats and answers every lookup from it: by enumerator, by
 * command-line name or extension, by a file name's extension, and by the start of the text.
 * playlistFormatRow indexes the rows by the enumerator's value, so the rows must stay in
 * enumerator order. guessPlaylistFormat chains the lookups: content first, then the file name,
 * then a look at the first line that is not blank or a comment. The carries predicates decide,
 * entry by entry, whether an export keeps a station.
 */
#include "interchange/PlaylistFormat.h"

#include "interchange/CsvReader.h"
#include "interchange/JsonStationReader.h"
#include "interchange/M3uReader.h"
#include "interchange/PlaylistWriters.h"
#include "interchange/PlsReader.h"
#include "interchange/TextLines.h"
#include "interchange/XspfReader.h"
#include "packet/AsciiCase.h"
#include "platform/TextTrim.h"
#include "platform/Unicode.h"

namespace {
using C = StationColumn;
// Every format but PLS carries every value of a station list.
constexpr StationColumn kPlsCarries[] = {C::Name, C::Url};
// All eight columns; every row but PLS uses this list.
constexpr StationColumn kAllCarried[] = {C::Name,    C::Url,      C::Country, C::Language,
                                         C::BitRate, C::Homepage, C::Group,   C::Type};

// A control character cannot stand in an address of a line-based format or of XML: the address
// would read back as another one, or not at all.
bool lineOrXmlFormatCarries(const StationEntry& entry) {
    // PLS and XSPF use this test directly, and M3U uses it through m3uCarries.
    return !hasControlCharacter(entry.address);
}

// In M3U a line beginning with "#" is a comment or a directive, never an address.
bool m3uCarries(const StationEntry& entry) {
    // The address is trimmed before the test, so leading blanks cannot hide a '#'.
    return lineOrXmlFormatCarries(entry) && !trimmedView(entry.address).starts_with(u'#');
}

// Used by the CSV and JSON rows, which take any entry.
bool carriesEverything(const StationEntry&) {
    return true;
}

// In the order of the enumerators; the content starts are tried in this order too, so that
// "[playlist]" is PLS before "[" is JSON.
const PlaylistFormatRow kRows[] = {
    {PlaylistFormat::M3u,
     "m3u",
     "M3U8 playlist",
     u"M3U8 播放列表",
     ".m3u8",
     {".m3u", ".m3u8"},
     {"#EXTM3U"},
     readM3u,
     writeM3u,
     kAllCarried,
     m3uCarries},
    {PlaylistFormat::Pls,
     "pls",
     "PLS playlist",
     u"PLS 播放列表",
     ".pls",
     {".pls"},
     {"[playlist]"},
     readPls,
     writePls,
     kPlsCarries,
     lineOrXmlFormatCarries},
    {PlaylistFormat::Xspf,
     "xspf",
     "XSPF playlist",
     u"XSPF 播放列表",
     ".xspf",
     {".xspf"},
     {"<"},
     readXspf,
     writeXspf,
     kAllCarried,
     lineOrXmlFormatCarries},
    {PlaylistFormat::Csv,
     "csv",
     "CSV station list",
     u"CSV 表格",
     ".csv",
     {".csv"},
     {},
     readCsv,
     writeCsv,
     kAllCarried,
     carriesEverything},
    {PlaylistFormat::Json,
     "json",
     "JSON station list",
     u"JSON 数据",
     ".json",
     {".json"},
     {"[", "{"},
     readJsonStations,
     writeJsonStations,
     kAllCarried,
     carriesEverything},
};
// A row missing for one of kPlaylistFormats stops the build here, instead of letting
// playlistFormatRow index past the table.
static_assert(std::size(kRows) == std::size(kPlaylistFormats));
}  // namespace

const PlaylistFormatRow& playlistFormatRow(PlaylistFormat format) {
    // Json, the fifth enumerator (value 4), reads kRows[4].
    return kRows[static_cast<std::size_t>(format)];
}

std::string_view playlistFormatName(PlaylistFormat format) {
    return playlistFormatRow(format).name;
}

// Rows are tried in table order, and each row's name before its extensions.
std::optional<PlaylistFormat> playlistFormatNamed(std::string_view name) {
    for (const PlaylistFormatRow& row : kRows) {
        if (equalsIgnoringAsciiCase(name, row.name)) return row.format;
        for (std::string_view extension : row.extensions) {
            // Unused extension slots are empty and are skipped, so substr(1) is never asked of an
            // empty view. For ".m3u8", substr(1) drops the dot, so "M3U8" names M3U.
            if (!extension.empty() && equalsIgnoringAsciiCase(name, extension.substr(1)))
                return row.format;
        }
    }
    return std::nullopt;
}

std::string_view playlistFileExtension(PlaylistFormat format) {
    return playlistFormatRow(format).exportExtension;
}

std::optional<PlaylistFormat> playlistFormatFromFileName(std::string_view fileName) {
    // Only '/' separates directories here, so a backslash stays part of the base name.
    const std::size_t slash = fileName.find_last_of('/');
    const std::string_view base =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    // Only the text after the last dot counts: "list.backup.pls" gives "pls" and PLS.
    // "dir.m3u/list" has no dot in its base, so it gives none.
    const std::size_t dot = base.find_last_of('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return playlistFormatNamed(base.substr(dot + 1));
}

std::optional<PlaylistFormat> playlistFormatFromFileName(std::u16string_view fileName) {
    // The UTF-16 name is converted to UTF-8 and then matched the same way.
    return playlistFormatFromFileName(utf16ToUtf8(fileName));
}

std::string_view playlistFileFilterPatterns() {
    // Built once, on the first call. The static string outlives the returned view, and the
    // patterns follow table order: "*.m3u *.m3u8 *.pls *.xspf *.csv *.json".
    static const std::string patterns = [] {
        std::string text;
        for (const PlaylistFormatRow& row : kRows) {
            for (std::string_view extension : row.extensions) {
                if (extension.empty()) continue;
                if (!text.empty()) text += ' ';
                text += '*';
                text += extension;
            }
        }
        return text;
    }();
    return patterns;
}

std::optional<PlaylistFormat> playlistFormatFromContent(std::string_view text) {
    // Only the first 4096 bytes are trimmed and examined. In table order the first match wins, so
    // "[playlist]" is taken as PLS before JSON's "[" can match. CSV lists no starts, so it is
    // never chosen here.
    const std::string_view start = trimmedView(text.substr(0, 4096));
    for (const PlaylistFormatRow& row : kRows) {
        for (std::string_view shown : row.contentStarts) {
            if (!shown.empty() && startsWithIgnoringAsciiCase(start, shown)) return row.format;
        }
    }
    return std::nullopt;
}

PlaylistFormat guessPlaylistFormat(std::string_view fileName, std::string_view text) {
    if (const auto shown = playlistFormatFromContent(text)) return *shown;
    if (const auto named = playlistFormatFromFileName(fileName)) return *named;
    TextLineReader lines(text);
    std::string_view line;
    while (lines.next(&line)) {
        line = trimmedView(line);
        if (line.empty() || line.starts_with('#')) continue;
        const bool lone = line.find_first_of(",; \t") == std::string_view::npos;
        return lone && line.find("://") != std::string_view::npos ? PlaylistFormat::M3u
                                                                  : PlaylistFormat::Csv;
    }
    // A text of only blank lines and '#' lines, or an empty one, is read as M3U.
    return PlaylistFormat::M3u;
}
