/*
 * Turns stations into a station list for a format and writes it out. stationListText converts each
 * station to an entry, keeps those the format's row carries, counts the rest, and has the row
 * write the kept ones. exportStationList writes that text to the file atomically and copies the
 * counts. notCarriedText words the left-out count for the window.
 */
#include "interchange/StationListExport.h"

#include <cstdint>
#include <vector>

#include "interchange/PlaylistFormat.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Unicode.h"

StationListText stationListText(PlaylistFormat format, std::span<const StationValues> stations) {
    const PlaylistFormatRow& row = playlistFormatRow(format);
    std::vector<StationEntry> entries;
    entries.reserve(stations.size());
    StationListText list;
    for (const StationValues& station : stations) {
        StationEntry entry = entryFromStation(station);
        if (row.carries(entry))
            entries.push_back(std::move(entry));
        else
            ++list.notCarried;
    }
    // Counts only the carried entries: 10 stations with 2 not carried give written 8 and
    // notCarried 2.
    list.written = entries.size();
    list.text = row.write(entries);
    return list;
}

StationListExport exportStationList(std::u16string_view path, PlaylistFormat format,
                                    std::span<const StationValues> stations) {
    const StationListText list = stationListText(format, stations);
    StationListExport exported;
    exported.written = list.written;
    exported.notCarried = list.notCarried;
    // The counts are filled in even when the write fails; `file` holds that outcome.
    exported.file = writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(list.text.data()), list.text.size()));
    return exported;
}

std::u16string notCarriedText(std::size_t count) {
    return utf8ToUtf16(std::to_string(count)) + u" 个电台无法写入该格式";
}
