#include "interchange/StationImport.h"

#include <array>
#include <string>

#include "dataset/ClientDataSet.h"
#include "interchange/DuplicateAddressIndex.h"
#include "platform/CodePage.h"
#include "platform/TextTrim.h"

std::vector<TVarRec> stationRecord(const StationValues& station) {
    std::vector<TVarRec> record;
    record.reserve(station.size());
    for (const std::u16string& value : station) record.push_back(TVarRec::unicode(value));
    return record;
}

namespace {

// Stations as AppendTextRecords takes them, converted to the code page into one buffer that
// keeps its storage from chunk to chunk, and handed to the table a chunk at a time.
// (Converting a value again is cheaper than remembering it: a table lookup per character.)
class StationRecordChunk {
  public:
    explicit StationRecordChunk(TClientDataSet& table) : FTable(table) {}
    // Answers how many of the station's values are stored with a character the code page lacks
    // replaced by "?".
    std::size_t add(const StationValues& station) {
        std::size_t replaced = 0;
        for (const std::u16string& value : station) {
            if (appendAnsi(value, FTexts) > 0) ++replaced;
            FEnds.push_back(static_cast<std::uint32_t>(FTexts.size()));
        }
        ++FUsed;
        return replaced;
    }
    void flush() {
        if (FUsed == 0) return;
        FValues.clear();
        std::uint32_t start = 0;
        for (const std::uint32_t end : FEnds) {
            FValues.emplace_back(FTexts.data() + start, end - start);
            start = end;
        }
        // Emptied whether the table takes them or fails, once it is done with them.
        struct Restart {
            StationRecordChunk& chunk;
            ~Restart() {
                chunk.FUsed = 0;
                chunk.FTexts.clear();
                chunk.FEnds.clear();
            }
        } restart{*this};
        FTable.AppendTextRecords(FValues);
    }

  private:
    TClientDataSet& FTable;
    std::string FTexts;
    std::vector<std::uint32_t> FEnds;
    std::vector<std::string_view> FValues;
    std::size_t FUsed = 0;
};

// Thrown out of a reader when the progress asks to stop.
struct ImportCancelled {};

// Where an import started: the table's save point and current record, and what the index held.
// undo() takes both back there, on the record that was current.
class ImportStart {
  public:
    ImportStart(TClientDataSet& table, DuplicateAddressIndex& addresses)
        : FTable(table),
          FAddresses(addresses),
          FSavePoint(table.SavePoint()),
          FCurrent(table.RecNo()),
          FAddressesBefore(addresses.savePoint()) {}
    void undo() const {
        FTable.SetSavePoint(FSavePoint);
        if (FCurrent > 0 && FCurrent <= FTable.RecordCount()) FTable.SetRecNo(FCurrent);
        FAddresses.rollBack(FAddressesBefore);
    }

  private:
    TClientDataSet& FTable;
    DuplicateAddressIndex& FAddresses;
    const std::int32_t FSavePoint;
    const std::int32_t FCurrent;
    const DuplicateAddressIndex::SavePoint FAddressesBefore;
};

// Appends the stations `take` accepts, a progress step (of stations gone through) at a time.
// False when the progress stopped it; what was appended stays for the caller to undo.
template <typename Take>
bool appendTaken(TClientDataSet& table, std::span<const StationValues> stations,
                 const ImportProgress& progress, Take take) {
    StationRecordChunk chunk(table);
    std::size_t done = 0;
    for (const StationValues& station : stations) {
        if (take(station)) chunk.add(station);
        if (++done % kImportProgressStep == 0) {
            chunk.flush();  // the table is whole again before the window's events run
            if (progress && !progress(done)) return false;
        }
    }
    chunk.flush();
    // One last step with the table whole: a stop asked for after the last full step (while the
    // last stations went in) is still honoured.
    return !progress || progress(done);
}

// Converts entry after entry and appends the stations taken, a progress step at a time.
class TableImport final : public PlaylistEntrySink {
  public:
    TableImport(TClientDataSet& table, DuplicateAddressIndex& addresses,
                const ImportProgress& progress)
        : FChunk(table), FAddresses(addresses), FProgress(progress) {}

    void take(const StationEntry& entry) override {
        ++FReport.entries;
        entryToStation(entry, FConverted);
        if (takeConversion(FConverted, FAddresses, FReport))
            FReport.replacedValues += FChunk.add(FConverted.values);
        if (FReport.entries % kImportProgressStep == 0) {
            FChunk.flush();  // the table is whole again before the window's events run
            if (FProgress && !FProgress(FReport.entries)) throw ImportCancelled{};
        }
    }
    ImportReport finish() {
        FChunk.flush();
        // One last step with the table whole, as in appendTaken.
        if (FProgress && !FProgress(FReport.entries)) throw ImportCancelled{};
        return std::move(FReport);
    }

  private:
    StationRecordChunk FChunk;
    DuplicateAddressIndex& FAddresses;
    const ImportProgress FProgress;  // a copy: a caller may hand a temporary
    EntryConversion FConverted;
    ImportReport FReport;
};

}  // namespace

bool appendStations(TClientDataSet& table, std::span<const StationValues> stations,
                    const ImportProgress& progress) {
    return appendTaken(table, stations, progress, [](const StationValues&) { return true; });
}

StationAppend appendNewStations(TClientDataSet& table, std::span<const StationValues> stations,
                                DuplicateAddressIndex& addresses, const ImportProgress& progress) {
    StationAppend result;
    const ImportStart start(table, addresses);
    try {
        addresses.reserve(addresses.size() + stations.size());
        const bool whole =
            appendTaken(table, stations, progress, [&](const StationValues& station) {
                const std::u16string& address = stationValue(station, StationFieldName::Address);
                // A station without an address is the same as no other.
                if (trimmedView(address).empty() || addresses.insert(address)) {
                    ++result.added;
                    return true;
                }
                ++result.duplicates;
                return false;
            });
        if (!whole) {
            start.undo();
            return StationAppend{.cancelled = true};
        }
    } catch (...) {
        start.undo();
        throw;
    }
    return result;
}

ImportReport importStationsInto(TClientDataSet& table, std::span<const StationEntry> entries,
                                DuplicateAddressIndex& addresses) {
    addresses.reserve(addresses.size() + entries.size());
    TableImport import(table, addresses, {});
    for (const StationEntry& entry : entries) import.take(entry);
    return import.finish();
}

PlaylistImport importPlaylistInto(TClientDataSet& table, std::span<const std::uint8_t> bytes,
                                  std::u16string_view fileName,
                                  std::optional<PlaylistFormat> format,
                                  DuplicateAddressIndex& addresses,
                                  const ImportProgress& progress) {
    PlaylistImport result;
    const ImportStart start(table, addresses);
    try {
        TableImport import(table, addresses, progress);
        result.reading = readPlaylist(bytes, fileName, format, import);
        if (result.reading.ok()) result.report = import.finish();
    } catch (const ImportCancelled&) {
        result.cancelled = true;
    } catch (...) {
        start.undo();
        throw;
    }
    if (!result.ok()) {
        start.undo();
        result.report = ImportReport{};
    }
    return result;
}

PlaylistImport importPlaylistFileInto(TClientDataSet& table, std::u16string_view path,
                                      std::optional<PlaylistFormat> format,
                                      DuplicateAddressIndex& addresses,
                                      const ImportProgress& progress) {
    PlaylistImport result;
    std::vector<std::uint8_t> bytes;
    result.file = readPlaylistBytes(path, format, bytes, &result.reading);
    if (!result.ok()) return result;
    PlaylistImport imported = importPlaylistInto(table, bytes, path, format, addresses, progress);
    imported.file = result.file;
    return imported;
}

std::vector<StationValues> readStations(TClientDataSet& table) {
    std::vector<StationValues> stations;
    if (table.IsEmpty()) return stations;
    std::array<TField*, kStationFieldCount> fields{};
    for (std::size_t i = 0; i < kStationFieldCount; ++i) {
        fields[i] = table.FindField(stationSchema()[i].name);
    }
    const std::int32_t current = table.RecNo();
    stations.reserve(static_cast<std::size_t>(table.RecordCount()));
    table.First();
    while (!table.Eof()) {
        StationValues& station = stations.emplace_back();
        for (std::size_t i = 0; i < kStationFieldCount; ++i) {
            if (fields[i]) station[i] = fields[i]->AsString();
        }
        table.Next();
    }
    if (current > 0) {
        table.SetRecNo(current);
    } else {
        table.First();
    }
    return stations;
}
