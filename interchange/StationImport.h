#pragma once
// Importing stations into the station table of a TClientDataSet, and reading them back out.
//
// A station list is imported in one pass on the calling thread: its encoding decided first (a
// byte-order mark, else one check of the whole text for UTF-8, else code page 936), then its
// entries read one by one by the format's reader, each converted by the entry rules
// (EntryToStation.h), tested for a duplicate address and, when taken, appended; the table takes
// the stations a progress step at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "dataset/FieldClasses.h"
#include "interchange/EntryToStation.h"
#include "interchange/PlaylistReader.h"
#include "platform/FileResult.h"

class TClientDataSet;
class DuplicateAddressIndex;

// The 20 values as AppendRecord takes them.
std::vector<TVarRec> stationRecord(const StationValues& station);

// Called with the count of entries done after every kImportProgressStep entries and once more when
// every entry is in, each time with the table whole (a window paints and handles its events from
// it). Answering false stops the import, which is then undone.
inline constexpr std::size_t kImportProgressStep = 500;
using ImportProgress = std::function<bool(std::size_t entriesDone)>;

// Appends the stations at the end of an open station table with AppendTextRecords (as
// AppendRecord of each, in order, would); the change log keeps them until the caller's save
// sequence merges it. Errors of the dataset layer pass on to the caller. The progress counts
// stations; when it stops the append the answer is false, and the stations appended before stay
// (the caller undoes them).
bool appendStations(TClientDataSet& table, std::span<const StationValues> stations,
                    const ImportProgress& progress = {});

// Appending the stations of a station file to the list.
struct StationAppend {
    std::size_t added = 0;
    std::size_t duplicates = 0;  // skipped: their address was in `addresses` already
    bool cancelled = false;      // the progress asked to stop; nothing was appended
};

// Appends the stations whose address is not in `addresses` (the table's and the earlier
// stations' of the same list: the import's duplicate rule; every station taken adds its own),
// in order. A station without an address is always taken. When the progress stops it or the
// dataset layer fails (its error passes on), the table is as it was, on the same record, and so
// is `addresses`.
StationAppend appendNewStations(TClientDataSet& table, std::span<const StationValues> stations,
                                DuplicateAddressIndex& addresses,
                                const ImportProgress& progress = {});

// The import of one station list.
struct PlaylistImport {
    FileResult file;          // reading the file ("No such file or directory", ...)
    PlaylistReading reading;  // the list's format, encoding and outcome; its entries stay empty
    ImportReport report;      // what was imported and skipped; empty when the import failed
    bool cancelled = false;   // the progress asked to stop

    bool ok() const { return file && reading.ok() && !cancelled; }
};

// Imports the entries of a station list into an open station table as they are read: the list's
// bytes as readPlaylist reads them (`fileName` for its extension only), each entry converted,
// tested against `addresses` (the table's and earlier imports' addresses; every station taken
// adds its own) and appended. When the list is malformed, the progress stops the import or the
// dataset layer fails (its error passes on), the table is as it was, on the same record, and so
// is `addresses`: the stations appended before are undone with the change log.
PlaylistImport importPlaylistInto(TClientDataSet& table, std::span<const std::uint8_t> bytes,
                                  std::u16string_view fileName,
                                  std::optional<PlaylistFormat> format,
                                  DuplicateAddressIndex& addresses,
                                  const ImportProgress& progress = {});

// The same for a station list file, read whole first (readPlaylistBytes: a file too large for a
// list, or for the memory free, is refused).
PlaylistImport importPlaylistFileInto(TClientDataSet& table, std::u16string_view path,
                                      std::optional<PlaylistFormat> format,
                                      DuplicateAddressIndex& addresses,
                                      const ImportProgress& progress = {});

// Entries already read, imported by the same rules, a progress step at a time. The stations
// appended before a fault of the dataset layer stay.
ImportReport importStationsInto(TClientDataSet& table, std::span<const StationEntry> entries,
                                DuplicateAddressIndex& addresses);

// The stations of an open table in its order, each field read by name with AsString, so a table
// whose columns are in another order or a subset reads as well (a missing field reads empty).
// The table must be in browse state; its current record is the same afterwards.
std::vector<StationValues> readStations(TClientDataSet& table);
