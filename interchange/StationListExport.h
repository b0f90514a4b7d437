#pragma once
// Writing the table's stations out as a station list: each station becomes an entry
// (entryFromStation) and the format's writer puts them out; the file is replaced atomically, as
// every file that holds the user's data is.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "interchange/EntryToStation.h"
#include "interchange/PlaylistFormat.h"
#include "platform/FileResult.h"

// The stations as a list in the format, UTF-8 text, and how many of them it holds: a station
// the format cannot carry (PlaylistFormatRow::carries) is left out and counted.
struct StationListText {
    std::string text;
    std::size_t written = 0;
    std::size_t notCarried = 0;
};
StationListText stationListText(PlaylistFormat format, std::span<const StationValues> stations);

struct StationListExport {
    FileResult file;
    std::size_t written = 0;     // stations in the file
    std::size_t notCarried = 0;  // stations the format cannot carry, left out
};

// Writes the list to `path` through a temporary file in the same folder, renamed over the
// target only when every byte is written and flushed; on failure the old file stays as it was.
StationListExport exportStationList(std::u16string_view path, PlaylistFormat format,
                                    std::span<const StationValues> stations);

// The window's words for a station count the format could not carry: "N 个电台无法写入该格式".
std::u16string notCarriedText(std::size_t count);
