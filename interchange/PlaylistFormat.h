#pragma once
// The station-list formats the interchange library reads and writes, in one table: each
// format's names, file extensions, the start of a text that shows it, its reader, its writer and
// the values it carries; and the guess of a file's format from its name and content.
// A new format is one more enumerator and one more row of the table (PlaylistFormat.cpp).

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "interchange/PlaylistReadResult.h"
#include "interchange/StationColumns.h"
#include "interchange/StationEntry.h"

enum class PlaylistFormat { M3u, Pls, Xspf, Csv, Json };

inline constexpr PlaylistFormat kPlaylistFormats[] = {PlaylistFormat::M3u, PlaylistFormat::Pls,
                                                      PlaylistFormat::Xspf, PlaylistFormat::Csv,
                                                      PlaylistFormat::Json};

struct PlaylistFormatRow {
    PlaylistFormat format;
    std::string_view name;                  // the command-line name: "m3u"
    std::string_view description;           // for cdstool's reports: "M3U8 playlist"
    std::u16string_view dialogDescription;  // for the window's export dialog: "M3U8 播放列表"
    std::string_view exportExtension;       // what an exported file is named with: ".m3u8"
    // The extensions of its files, with their dot, as the import dialog lists them.
    std::array<std::string_view, 2> extensions;
    // What its text begins with when it shows the format unmistakably (blanks before it and
    // ASCII letter case aside); none for a format whose start could be another's.
    std::array<std::string_view, 2> contentStarts;
    PlaylistError (*read)(std::string_view utf8Text, PlaylistEntrySink& sink);
    std::string (*write)(std::span<const StationEntry> entries);
    // The entry values an exported file of the format gives back when it is read again.
    std::span<const StationColumn> carried;
    // Whether the format can hold the entry so that it reads back as that station; a station it
    // cannot hold is left out of an export and counted, never written as something else.
    bool (*carries)(const StationEntry& entry);
};

const PlaylistFormatRow& playlistFormatRow(PlaylistFormat format);

// The command-line name of a format: "m3u", "pls", "xspf", "csv", "json".
std::string_view playlistFormatName(PlaylistFormat format);
// A format by its command-line name or an extension of its files without the dot, ignoring
// ASCII letter case ("m3u8" names M3U as well).
std::optional<PlaylistFormat> playlistFormatNamed(std::string_view name);

// The extension an exported file of the format gets, with its dot (".m3u8" for M3U).
std::string_view playlistFileExtension(PlaylistFormat format);

// The format a file name's extension stands for (.m3u, .m3u8, .pls, .xspf, .csv, .json, any
// letter case); none for another or no extension. The name is UTF-8 or ASCII.
std::optional<PlaylistFormat> playlistFormatFromFileName(std::string_view fileName);
std::optional<PlaylistFormat> playlistFormatFromFileName(std::u16string_view fileName);

// A file dialog filter for the readable formats, e.g. for the window's import dialog.
std::string_view playlistFileFilterPatterns();  // "*.m3u *.m3u8 *.pls *.xspf *.csv *.json"

// The format a file's decoded text shows at its start, when it shows one unmistakably:
// "#EXTM3U" for M3U, a "[playlist]" section for PLS, an XML document ("<") for XSPF, "[" or "{"
// for JSON. None when the text could be several formats.
std::optional<PlaylistFormat> playlistFormatFromContent(std::string_view utf8Text);

// The format to read a file as: what its content shows unmistakably, else what its name says,
// else M3U when the first line that is neither blank nor a comment holds a "://" address alone
// and CSV otherwise.
PlaylistFormat guessPlaylistFormat(std::string_view fileName, std::string_view utf8Text);
