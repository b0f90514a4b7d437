// Feeds arbitrary bytes to the import of a station list, the path the window and cdstool take:
// the first byte chooses the format (its value modulo 6: M3U, PLS, XSPF, CSV, JSON, or guessed
// from the content), and from 0x80 on the progress stops the import at its first step; the rest
// is the list's bytes. Then: what the rules promise of the stations, the table undone whole when
// the import fails or stops, and the stations written out in the same format and imported again,
// which must give back what the format carries.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "dataset/ClientDataSet.h"
#include "interchange/DuplicateAddressIndex.h"
#include "interchange/EntryToStation.h"
#include "interchange/PlaylistFormat.h"
#include "interchange/StationImport.h"
#include "platform/CodePage.h"
#include "stations/StationInput.h"
#include "stations/StationSchema.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

struct Table {
    TClientDataSet dataSet{u"ClientDataSet1"};
    Table() {
        defineStationFields(dataSet.FieldDefs());
        dataSet.CreateDataSet();
    }
};

// What a station promises: an address the entry page would take, that fits its field, and the
// fixed values of a typed station.
void checkStation(const StationValues& station) {
    const std::u16string& address = stationValue(station, StationFieldName::Address);
    check(addressFault(address) == AddressFault::None);
    check(unicodeToAnsi(address).size() <= 100);
    check(stationValue(station, StationFieldName::Category) == kUserDefinedCategory);
    check(unicodeToAnsi(stationValue(station, StationFieldName::WebSite)).size() <= 100);
}

// The entry value of each text column a format may carry.
constexpr std::pair<StationColumn, std::u16string StationEntry::*> kTextColumns[] = {
    {StationColumn::Name, &StationEntry::name},
    {StationColumn::Url, &StationEntry::address},
    {StationColumn::Country, &StationEntry::country},
    {StationColumn::Language, &StationEntry::language},
    {StationColumn::BitRate, &StationEntry::bitRate},
    {StationColumn::Homepage, &StationEntry::homepage},
    {StationColumn::Group, &StationEntry::group},
};

// The values a format gives back after writing and reading: those it carries, but for the M3U
// attributes (country, language, group), where a value holding both quote characters cannot
// stand unchanged.
bool sameCarried(PlaylistFormat format, const StationValues& a, const StationValues& b) {
    const StationEntry x = entryFromStation(a);
    const StationEntry y = entryFromStation(b);
    for (const StationColumn column : playlistFormatRow(format).carried) {
        if (column == StationColumn::Type) {
            if (x.television != y.television) return false;
            continue;
        }
        const bool attribute = column == StationColumn::Country ||
                               column == StationColumn::Language || column == StationColumn::Group;
        if (format == PlaylistFormat::M3u && attribute) continue;
        for (const auto& [known, member] : kTextColumns) {
            if (known == column && x.*member != y.*member) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::optional<PlaylistFormat> chosen =
        data[0] % 6 < 5 ? std::optional(kPlaylistFormats[data[0] % 6]) : std::nullopt;
    const bool stopAtOnce = data[0] >= 0x80;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    Table table;
    DuplicateAddressIndex addresses;
    std::vector<std::size_t> steps;
    const PlaylistImport import =
        importPlaylistInto(table.dataSet, bytes, u"", chosen, addresses, [&](std::size_t done) {
            steps.push_back(done);
            return !stopAtOnce;
        });
    if (!import.ok()) {
        check(import.cancelled || !import.reading.ok());
        check(table.dataSet.RecordCount() == 0 && addresses.size() == 0);
        check(import.report.entries == 0 && import.report.imported == 0);
        return 0;
    }
    const ImportReport& report = import.report;
    // A step after every full step of entries, then one last with every entry in.
    check(!steps.empty() && steps.back() == report.entries);
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
        check(steps[i] == (i + 1) * kImportProgressStep);
    check(report.imported + report.skipped() == report.entries);
    check(static_cast<std::size_t>(table.dataSet.RecordCount()) == report.imported);
    check(!importSummaryText(report).empty());

    const PlaylistFormat format = import.reading.format;
    const std::vector<StationValues> stations = readStations(table.dataSet);
    std::vector<StationEntry> exported;
    std::vector<const StationValues*> kept;
    for (const StationValues& station : stations) {
        checkStation(station);
        // An M3U line that begins with "#" is a comment, so such an address cannot come back.
        if (format == PlaylistFormat::M3u &&
            stationValue(station, StationFieldName::Address).starts_with(u'#')) {
            continue;
        }
        exported.push_back(entryFromStation(station));
        kept.push_back(&station);
    }
    const std::string text = playlistFormatRow(format).write(exported);
    Table again;
    DuplicateAddressIndex fresh;
    const PlaylistImport back = importPlaylistInto(
        again.dataSet, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        u"", format, fresh);
    check(back.ok());
    const std::vector<StationValues> returned = readStations(again.dataSet);
    check(returned.size() == kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) check(sameCarried(format, *kept[i], returned[i]));
    return 0;
}
