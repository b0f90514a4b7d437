// Station file -> export in each format -> import: the stations come back with every value the
// format carries, and CSV and JSON carry them all. Run over a binary and an XML station file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dataset/ClientDataSet.h"
#include "interchange/DuplicateAddressIndex.h"
#include "interchange/PlaylistReader.h"
#include "interchange/PlaylistWriters.h"
#include "interchange/StationImport.h"
#include "interchange/StationListExport.h"
#include "tests/interchange/InterchangeTestSupport.h"
#include "tests/platform/TempFolder.h"

namespace {

// Five entries that strain the formats: Chinese text, a radio-flagged station in a group reading
// as TV, a television station, a name starting with spaces and "#", an upper-case scheme and host,
// and a name equal to the PLS header. They also carry single and double quotes and angle brackets
// in the address and homepage, and commas and semicolons in the name, address and language.
std::vector<StationEntry> sampleEntries() {
    std::vector<StationEntry> entries(5);
    entries[0].name = u"中国之声";
    entries[0].address = u"http://ngcdn001.cnr.cn/live/zgzs/index.m3u8";
    entries[0].country = u"中国";
    entries[0].language = u"汉语";
    entries[0].bitRate = u"128";  // as typed: digits stay digits
    entries[0].homepage = u"http://www.cnr.cn/";
    entries[0].group = u"新闻";

    entries[1].name = u"Radio \"Q\", <&> ;";
    entries[1].address = u"mms://b.example/x?a=1&b=2;c,d";
    entries[1].country = u"DE";
    entries[1].group = u"TV Talk";  // a radio station in a group that reads as TV
    entries[1].radio = true;
    entries[1].bitRate = u"64k";

    entries[2].name = u"CCTV-1 综合";
    entries[2].address = u"rtmp://tv.example.cn/live/cctv1";
    entries[2].television = true;
    entries[2].group = u"卫视";

    entries[3].name = u"  #not a comment";
    entries[3].address = u"HTTPS://Upper.Example/Stream";
    entries[3].language = u"English, Deutsch";

    entries[4].name = u"[playlist]";
    entries[4].address = u"http://e.example/'quoted'/\"double\"";
    entries[4].homepage = u"http://e.example/?q=<x>&y='1'";
    return entries;
}

// The station table the sample entries make, saved under the name in the given form.
std::string writeStationFile(const TempFolder& folder, const std::string& name,
                             TDataPacketFormat format) {
    // A fresh index, so no sample entry is a duplicate; the count check fails if the import rules
    // turn any of the five away.
    DuplicateAddressIndex addresses;
    const std::vector<StationEntry> entries = sampleEntries();
    const ImportedStations imported = importStations(entries, addresses);
    EXPECT_EQ(imported.report.imported, entries.size());
    TClientDataSet table(u"ClientDataSet1");
    defineStationFields(table.FieldDefs());
    table.CreateDataSet();
    appendStations(table, imported.stations);
    // Folds the appended records' change log into the data before saving.
    table.MergeChangeLog();
    table.SaveToFile(folder.file16(name), format);
    // Returns the UTF-8 form of the path that file16 gave the save.
    return folder.file(name);
}

// An entry with only the values a format carries.
StationEntry carriedPart(const StationEntry& full, PlaylistFormat format) {
    // Starts from a default entry, so every column the format does not carry keeps the value an
    // entry without it gets.
    StationEntry kept;
    // Walks only the columns the format's row lists as carried. Type copies both the television
    // and radio flags, so a format carrying it keeps a radio station in a TV-looking group as
    // radio.
    for (StationColumn column : playlistFormatRow(format).carried) {
        switch (column) {
            case StationColumn::Name:
                kept.name = full.name;
                break;
            case StationColumn::Url:
                kept.address = full.address;
                break;
            case StationColumn::Country:
                kept.country = full.country;
                break;
            case StationColumn::Language:
                kept.language = full.language;
                break;
            case StationColumn::BitRate:
                kept.bitRate = full.bitRate;
                break;
            case StationColumn::Homepage:
                kept.homepage = full.homepage;
                break;
            case StationColumn::Group:
                kept.group = full.group;
                break;
            case StationColumn::Type:
                kept.television = full.television;
                kept.radio = full.radio;
                break;
            // Columns with no entry field here leave the default value.
            default:
                break;
        }
    }
    return kept;
}

// Turns each station's values into UTF-8 so a failed comparison prints readable text.
std::vector<std::vector<std::string>> texts(const std::vector<StationValues>& stations) {
    std::vector<std::vector<std::string>> out;
    for (const StationValues& s : stations) {
        std::vector<std::string>& row = out.emplace_back();
        for (const std::u16string& v : s) row.push_back(u8(v));
    }
    return out;
}

// Parameterised by the station file format; instantiated below for binary, XML and UTF-8 XML.
class RoundTrip : public ::testing::TestWithParam<TDataPacketFormat> {};

TEST_P(RoundTrip, ExportThenImportGivesTheSameStations) {
    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string file = writeStationFile(folder, "stations.cds", GetParam());
    TClientDataSet loaded(u"ClientDataSet1");
    // Loads into a new table, so the values come from the saved file and not from the table that
    // wrote it.
    loaded.LoadFromFile(utf8ToUtf16(file));
    const std::vector<StationValues> original = readStations(loaded);
    ASSERT_EQ(original.size(), sampleEntries().size());

    for (PlaylistFormat format : kPlaylistFormats) {
        SCOPED_TRACE(std::string(playlistFormatName(format)));
        // The result holds the text, how many stations were written and how many were left out.
        // Each sample station is expected to fit each format.
        const StationListText list = stationListText(format, original);
        EXPECT_EQ(list.written, original.size());
        EXPECT_EQ(list.notCarried, 0u);
        // The text is read back as bytes under a name ending in the format's extension, and the
        // reader must name the same format.
        const std::vector<std::uint8_t> bytes(list.text.begin(), list.text.end());
        const PlaylistReading reading =
            readPlaylist(bytes, u"list" + utf8ToUtf16(std::string(playlistFileExtension(format))));
        ASSERT_TRUE(reading.ok()) << playlistErrorText(reading.error);
        EXPECT_EQ(reading.format, format);

        // A new index for each format, so stations imported in an earlier format's pass are not
        // taken as duplicates here.
        DuplicateAddressIndex addresses;
        const ImportedStations imported = importStations(reading.entries, addresses);
        EXPECT_EQ(imported.report.imported, original.size());

        // What the format carries comes back; the rest is what an entry without it gets.
        std::vector<StationValues> expected;
        // Each original goes to entry form, loses what the format does not carry, and comes back
        // as station values. This gives the same defaults the import gives.
        for (const StationValues& s : original) {
            expected.push_back(entryToStation(carriedPart(entryFromStation(s), format)).values);
        }
        EXPECT_EQ(texts(imported.stations), texts(expected));

        // PLS writes only file, title and length, as the expected text in the export test shows.
        // Each other format is expected to bring back every value, so a table refilled from the
        // import must read the same as the original.
        if (format != PlaylistFormat::Pls) {
            TClientDataSet again;
            defineStationFields(again.FieldDefs());
            again.CreateDataSet();
            appendStations(again, imported.stations);
            again.MergeChangeLog();
            EXPECT_EQ(texts(readStations(again)), texts(original)) << "every value comes back";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StationFiles, RoundTrip, ::testing::Values(dfBinary, dfXML, dfXMLUTF8));

// Reading goes by column name. The table holds Address, an unrelated column and Name in that
// order, yet each value lands in its station field. A column the table lacks reads as empty, and
// the current record is the same afterwards.
TEST(StationTable, ReadsATableWhoseColumnsAreAnotherOrderOrASubset) {
    TClientDataSet table;
    table.FieldDefs().Add(std::u16string(StationFieldName::Address), ftString, 100, false);
    table.FieldDefs().Add(u"Other", ftString, 10, false);
    table.FieldDefs().Add(std::u16string(StationFieldName::Name), ftString, 20, false);
    table.CreateDataSet();
    table.AppendRecord(
        {TVarRec::unicode(u"http://a.example/"), TVarRec::unicode(u"x"), TVarRec::unicode(u"A")});
    table.AppendRecord(
        {TVarRec::unicode(u"http://b.example/"), TVarRec::unicode(u"y"), TVarRec::unicode(u"B")});
    // Record 2 is made current so the last check shows that readStations puts the cursor back.
    table.SetRecNo(2);
    const std::vector<StationValues> stations = readStations(table);
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(u8(stationValue(stations[0], StationFieldName::Name)), "A");
    EXPECT_EQ(u8(stationValue(stations[1], StationFieldName::Address)), "http://b.example/");
    EXPECT_EQ(u8(stationValue(stations[1], StationFieldName::Country)), "");
    EXPECT_EQ(table.RecNo(), 2);
}

// A station a format cannot hold is left out and counted, never written as something else: an
// address beginning with "#" is a comment in M3U, one holding a control character cannot stand
// in a line-based format or in XML.
TEST(StationListExport, AStationTheFormatCannotHoldIsLeftOutAndCounted) {
    StationEntry comment;
    comment.name = u"Hash";
    comment.address = u"#http://hash.example/";
    StationEntry control;
    control.name = u"Tab";
    control.address = u"http://a.example/\tb";
    StationEntry plain;
    plain.name = u"Plain";
    plain.address = u"http://plain.example/";
    std::vector<StationValues> stations;
    for (const StationEntry& e : {comment, control, plain}) {
        StationValues values = entryToStation(e).values;
        // Stored as an older station file may hold them, past the entry rules.
        stationValue(values, StationFieldName::Address) = e.address;
        stations.push_back(std::move(values));
    }
    struct Case {
        PlaylistFormat format;
        std::size_t notCarried;
    };
    // M3U refuses both the "#" address and the tab address, PLS and XSPF refuse only the tab one,
    // and CSV and JSON write all three.
    const Case cases[] = {
        {PlaylistFormat::M3u, 2}, {PlaylistFormat::Pls, 1},  {PlaylistFormat::Xspf, 1},
        {PlaylistFormat::Csv, 0}, {PlaylistFormat::Json, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(playlistFormatName(c.format)));
        const StationListText list = stationListText(c.format, stations);
        EXPECT_EQ(list.notCarried, c.notCarried);
        EXPECT_EQ(list.written, stations.size() - c.notCarried);
        // Whatever is written reads back as the stations written, none of them changed.
        const std::vector<std::uint8_t> bytes(list.text.begin(), list.text.end());
        // The format is given outright because the name "x" has no extension to go by.
        const PlaylistReading reading = readPlaylist(bytes, u"x", c.format);
        ASSERT_TRUE(reading.ok());
        ASSERT_EQ(reading.entries.size(), list.written);
        // The plain station is always last, so its address checks that what was written came back
        // unchanged.
        EXPECT_EQ(u8(reading.entries.back().address), "http://plain.example/");
        // Only formats that kept all three stations have the "#" address first.
        if (c.notCarried == 0) {
            EXPECT_EQ(u8(reading.entries[0].address), "#http://hash.example/");
        }
    }
    // The message for stations left out takes their count.
    EXPECT_EQ(notCarriedText(2), u"2 个电台无法写入该格式");
}

// An existing file is overwritten with the new list. A path in a missing folder fails, and so does
// a directory standing where the file would go. Afterwards the folder holds only its two entries,
// so neither failure leaves a partial or extra file.
TEST(StationListExport, ReplacesTheFileOrLeavesItAsItWas) {
    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    writeText(folder.file("list.pls"), "old list");
    StationValues station = entryToStation(sampleEntries()[0]).values;
    ASSERT_TRUE(
        exportStationList(folder.file16("list.pls"), PlaylistFormat::Pls, {&station, 1}).file);
    EXPECT_EQ(readText(folder.file("list.pls")),
              "[playlist]\nFile1=http://ngcdn001.cnr.cn/live/zgzs/index.m3u8\nTitle1=中国之声\n"
              "Length1=-1\nNumberOfEntries=1\nVersion=2\n");
    EXPECT_FALSE(
        exportStationList(folder.file16("missing/list.pls"), PlaylistFormat::Pls, {&station, 1})
            .file);
    // A directory named list.csv makes the CSV export fail.
    ASSERT_EQ(::mkdir(folder.file("list.csv").c_str(), 0755), 0);
    EXPECT_FALSE(
        exportStationList(folder.file16("list.csv"), PlaylistFormat::Csv, {&station, 1}).file);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"list.csv", "list.pls"}));
}

}  // namespace
