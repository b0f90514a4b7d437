// Files handed to the window: which ones open as station files and which import as playlists,
// and a station file read as stations, whatever order or subset of the station columns it has,
// or refused with its reason.

#include <gtest/gtest.h>

#include <fstream>

#include "dataset/ClientDataSet.h"
#include "interchange/DuplicateAddressIndex.h"
#include "interchange/StationFileOpening.h"
#include "interchange/StationImport.h"
#include "tests/interchange/InterchangeTestSupport.h"
#include "tests/platform/TempFolder.h"

namespace {

// The text's bytes, with no terminating zero.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// The kind comes from the name and the first bytes. Going by the cases, a .cds name is a station
// file whatever it holds, and the binary packet's first bytes make a station file of any name,
// even .m3u. XML whose first element, after a byte order mark, the declaration, comments and a
// DOCTYPE, is DATAPACKET is a station file, while DATAPACKETS is not. Playlist extensions match in
// any letter case, and other names, or a bare "cds" with no dot, are Unknown.
TEST(OpenedFileKind, ByNameAndFirstBytes) {
    struct Case {
        std::u16string name;
        std::string head;
        OpenedFileKind kind;
    };
    // The length is given outright because the bytes hold a zero that would end a C string early.
    const std::string binaryMagic("\x96\x19\xE0\xBD\x01\x00", 6);
    const Case cases[] = {
        {u"list.cds", "", OpenedFileKind::StationFile},
        {u"LIST.CDS", "#EXTM3U", OpenedFileKind::StationFile},
        {u"saved.bin", binaryMagic, OpenedFileKind::StationFile},
        {u"list.m3u", binaryMagic, OpenedFileKind::StationFile},
        {u"table.xml",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a <comment> -->\n<!DOCTYPE x>\n"
         "<DATAPACKET Version=\"2.0\">",
         OpenedFileKind::StationFile},
        {u"table.xml", "<DATAPACKETS>", OpenedFileKind::Unknown},
        {u"list.xspf", "<?xml version=\"1.0\"?><playlist>", OpenedFileKind::Playlist},
        {u"list.M3U8", "#EXTM3U", OpenedFileKind::Playlist},
        {u"list.pls", "[playlist]", OpenedFileKind::Playlist},
        {u"list.csv", "name,url", OpenedFileKind::Playlist},
        {u"list.json", "[]", OpenedFileKind::Playlist},
        {u"notes.txt", "http://a.example/", OpenedFileKind::Unknown},
        {u"cds", "", OpenedFileKind::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(u8(c.name));
        EXPECT_EQ(openedFileKind(c.name, bytesOf(c.head)), c.kind);
    }
}

// This overload reads the file's first bytes itself. A missing file is judged by its extension
// alone, and an empty name is Unknown.
TEST(OpenedFileKind, LooksIntoTheFile) {
    TempFolder folder;
    // "packet.dat" has no known extension, so only its content can make it a station file.
    std::ofstream(folder.file("packet.dat"), std::ios::binary) << "<DATAPACKET>";
    EXPECT_EQ(openedFileKind(folder.file16("packet.dat")), OpenedFileKind::StationFile);
    EXPECT_EQ(openedFileKind(folder.file16("missing.m3u")), OpenedFileKind::Playlist);
    EXPECT_EQ(openedFileKind(folder.file16("")), OpenedFileKind::Unknown);
}

// A table of the given columns (name, type, size) with the rows given as texts.
void writeTable(const std::string& path,
                const std::vector<std::tuple<std::u16string, TFieldType, int>>& columns,
                const std::vector<std::vector<std::u16string>>& rows,
                TDataPacketFormat format = dfBinary) {
    TClientDataSet table;
    // Each column is added with the same final argument, false.
    for (const auto& [name, type, size] : columns) table.FieldDefs().Add(name, type, size, false);
    table.CreateDataSet();
    for (const auto& row : rows) {
        std::vector<TVarRec> values;
        for (const std::u16string& value : row) values.push_back(TVarRec::unicode(value));
        table.AppendRecord(values);
    }
    // The appended rows are merged into the data before saving.
    table.MergeChangeLog();
    table.SaveToFile(utf8ToUtf16(path), format);
}

// The station schema's columns with their name, type and size, in schema order.
std::vector<std::tuple<std::u16string, TFieldType, int>> stationColumns() {
    std::vector<std::tuple<std::u16string, TFieldType, int>> columns;
    for (const StationField& field : stationSchema())
        columns.emplace_back(std::u16string(field.name), field.type, field.size);
    return columns;
}

// A row in StationValues order, matching the schema order stationColumns gives. It sets the name,
// the address, a start time and an interval, and leaves the other values as a default
// StationValues holds them.
std::vector<std::u16string> stationRow(std::u16string name, std::u16string address) {
    StationValues values;
    stationValue(values, StationFieldName::Name) = std::move(name);
    stationValue(values, StationFieldName::Address) = std::move(address);
    stationValue(values, StationFieldName::StartTime) = u"8:30:00";
    stationValue(values, StationFieldName::Interval) = u"15";
    return {values.begin(), values.end()};
}

// Each of the three packet formats is written and read back, with the start time and interval
// coming back as the same text.
TEST(StationFileReading, ReadsBinaryAndXmlStationFiles) {
    TempFolder folder;
    for (TDataPacketFormat format : {dfBinary, dfXML, dfXMLUTF8}) {
        SCOPED_TRACE(static_cast<int>(format));
        // Each file ends in ".xml", binary ones too, so reading cannot go by the extension.
        const std::string path = folder.file("stations" + std::to_string(format) + ".xml");
        writeTable(path, stationColumns(),
                   {stationRow(u"中国之声", u"http://a.example/"),
                    stationRow(u"Radio B", u"mms://b.example/")},
                   format);
        const StationFileReading reading = readStationTableFile(utf8ToUtf16(path));
        ASSERT_TRUE(reading.ok()) << u8(reading.failure);
        ASSERT_EQ(reading.stations.size(), 2u);
        EXPECT_EQ(u8(stationValue(reading.stations[0], StationFieldName::Name)), "中国之声");
        EXPECT_EQ(u8(stationValue(reading.stations[1], StationFieldName::Address)),
                  "mms://b.example/");
        EXPECT_EQ(u8(stationValue(reading.stations[1], StationFieldName::StartTime)), "8:30:00");
        EXPECT_EQ(u8(stationValue(reading.stations[1], StationFieldName::Interval)), "15");
    }
}

// A table of only the address and name columns, address first. Reading matches them by name and
// leaves the country empty.
TEST(StationFileReading, MatchesColumnsByName) {
    TempFolder folder;
    writeTable(folder.file("subset.cds"),
               {{u"电台地址", ftString, 100}, {u"电台名称", ftString, 40}},
               {{u"http://a.example/", u"A"}});
    const StationFileReading reading = readStationTableFile(folder.file16("subset.cds"));
    ASSERT_TRUE(reading.ok()) << u8(reading.failure);
    ASSERT_EQ(reading.stations.size(), 1u);
    EXPECT_EQ(u8(stationValue(reading.stations[0], StationFieldName::Name)), "A");
    EXPECT_EQ(u8(stationValue(reading.stations[0], StationFieldName::Address)),
              "http://a.example/");
    EXPECT_EQ(u8(stationValue(reading.stations[0], StationFieldName::Country)), "");
}

// Each case must fail with a reason starting as given. The failures are an unreadable file, a
// truncated or non-packet file, a column the station table lacks, a missing address column, and a
// column whose type differs, which includes a wide string where the station table has a string.
TEST(StationFileReading, RefusesWhatIsNoStationTable) {
    TempFolder folder;
    writeTable(folder.file("good.cds"), stationColumns(), {stationRow(u"A", u"http://a/")});
    std::ifstream in(folder.file("good.cds"), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first half of a valid file makes the truncated case.
    std::ofstream(folder.file("cut.cds"), std::ios::binary) << good.substr(0, good.size() / 2);
    std::ofstream(folder.file("text.cds"), std::ios::binary) << "#EXTM3U\nhttp://a/\n";
    // It has no rows, so the column check alone refuses it.
    writeTable(folder.file("foreign.cds"), {{u"电台地址", ftString, 100}, {u"id", ftInteger, 0}},
               {});
    writeTable(folder.file("nameonly.cds"), {{u"电台名称", ftString, 20}}, {{u"A"}});
    writeTable(folder.file("types.cds"), {{u"电台地址", ftString, 100}, {u"间隔", ftString, 10}},
               {});
    writeTable(folder.file("wide.cds"), {{u"电台地址", ftWideString, 100}}, {});

    struct Case {
        std::string file;
        std::string reasonStart;
    };
    const Case cases[] = {
        {"missing.cds", "无法读取文件："},
        {"cut.cds", "文件已损坏或不是数据包"},
        {"text.cds", "文件已损坏或不是数据包"},
        {"foreign.cds", "不是电台列表：含有电台表没有的字段“id”"},
        {"nameonly.cds", "不是电台列表：缺少字段“电台地址”"},
        {"types.cds", "不是电台列表：字段“间隔”的类型不同"},
        {"wide.cds", "不是电台列表：字段“电台地址”的类型不同"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const StationFileReading reading = readStationTableFile(folder.file16(c.file));
        // A refused file gives no stations, not even the part that was read.
        EXPECT_FALSE(reading.ok());
        EXPECT_TRUE(reading.stations.empty());
        // Only the start of the reason is compared, because the missing-file reason goes on after
        // the colon.
        EXPECT_EQ(u8(reading.failure).substr(0, c.reasonStart.size()), c.reasonStart);
    }
}

// Replacing two old stations with one leaves exactly that one station, and the table still has the
// full set of station fields.
TEST(StationFileReading, ReplaceLeavesExactlyTheGivenStations) {
    TClientDataSet table(u"ClientDataSet1");
    defineStationFields(table.FieldDefs());
    table.CreateDataSet();
    StationValues old;
    stationValue(old, StationFieldName::Name) = u"old";
    const std::vector<StationValues> before{old, old};
    appendStations(table, before);
    table.MergeChangeLog();

    StationValues fresh;
    stationValue(fresh, StationFieldName::Name) = u"new";
    stationValue(fresh, StationFieldName::Address) = u"http://new.example/";
    const std::vector<StationValues> after{fresh};
    replaceStations(table, after);
    table.MergeChangeLog();
    const std::vector<StationValues> read = readStations(table);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], fresh);
    EXPECT_EQ(table.Fields().Count(), static_cast<int>(kStationFieldCount));
}

namespace {

// Stations "<prefix>0", "<prefix>1", ... at "http://<prefix>.example/<i>".
std::vector<StationValues> numberedStations(const std::u16string& prefix, int count) {
    std::vector<StationValues> stations(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::u16string n = utf8ToUtf16(std::to_string(i));
        stationValue(stations[i], StationFieldName::Name) = prefix + n;
        stationValue(stations[i], StationFieldName::Address) =
            u"http://" + prefix + u".example/" + n;
    }
    return stations;
}

// The names in table order, as readStations gives them.
std::vector<std::u16string> namesOf(TClientDataSet& table) {
    std::vector<std::u16string> names;
    for (const StationValues& station : readStations(table))
        names.push_back(stationValue(station, StationFieldName::Name));
    return names;
}

}  // namespace

// Stopped by its progress, or failing, a replacement leaves the list that was there, on the
// record that was current.
TEST(StationFileReading, AStoppedReplaceBringsTheListBack) {
    TClientDataSet table(u"ClientDataSet1");
    defineStationFields(table.FieldDefs());
    table.CreateDataSet();
    appendStations(table, numberedStations(u"old", 3));
    table.MergeChangeLog();
    table.SetRecNo(2);

    // Going by the steps recorded, progress is reported every 500 stations. Returning false at
    // 1000 stops the replace, which then reports false.
    std::vector<std::size_t> steps;
    EXPECT_FALSE(replaceStations(table, numberedStations(u"new", 1600), [&](std::size_t done) {
        steps.push_back(done);
        return done < 1000;
    }));
    EXPECT_EQ(steps, (std::vector<std::size_t>{500, 1000}));
    // After the stop the table is still open, the three old stations are back and record 2 is
    // current again.
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(namesOf(table), (std::vector<std::u16string>{u"old0", u"old1", u"old2"}));
    EXPECT_EQ(table.RecNo(), 2);

    // With a callback that always goes on, all 1600 stations replace the old ones.
    EXPECT_TRUE(
        replaceStations(table, numberedStations(u"new", 1600), [](std::size_t) { return true; }));
    EXPECT_EQ(table.RecordCount(), 1600);
}

// Appending a station file skips the stations whose address the list holds or an earlier station
// of the file has, by the import's rule; stopped, it leaves the table and the index as they were.
TEST(StationFileReading, AppendingSkipsDuplicatesAndAStoppedAppendChangesNothing) {
    TClientDataSet table(u"ClientDataSet1");
    defineStationFields(table.FieldDefs());
    table.CreateDataSet();
    appendStations(table, numberedStations(u"a", 2));
    table.MergeChangeLog();

    // The file is b0 and b1, which are new; then a0 and a1, which match the list, a0 through its
    // padded, upper-case and slash-ended address; then a copy of b0, and two stations without an
    // address. That is 4 added and 3 duplicates.
    std::vector<StationValues> file = numberedStations(u"b", 2);
    std::vector<StationValues> more = numberedStations(u"a", 2);  // both in the list already
    stationValue(more[0], StationFieldName::Address) = u" HTTP://A.example/0/ ";  // the same
    file.insert(file.end(), more.begin(), more.end());
    file.push_back(file[0]);  // earlier in the file
    StationValues noAddress;
    stationValue(noAddress, StationFieldName::Name) = u"none";
    file.push_back(noAddress);
    file.push_back(noAddress);  // no address is the same as no other

    DuplicateAddressIndex addresses;
    // The index is filled from the table first, so addresses already in the list count as
    // duplicates.
    addresses.addTable(table);
    const StationAppend appended = appendNewStations(table, file, addresses);
    EXPECT_FALSE(appended.cancelled);
    EXPECT_EQ(appended.added, 4u);
    EXPECT_EQ(appended.duplicates, 3u);
    EXPECT_EQ(namesOf(table),
              (std::vector<std::u16string>{u"a0", u"a1", u"b0", u"b1", u"none", u"none"}));
    // Merging and moving to record 3 lets the stopped append be checked for leaving no pending
    // change and the cursor where it was.
    table.MergeChangeLog();
    table.SetRecNo(3);

    // The index size before, to check that a stopped append leaves the index as it was.
    const std::size_t held = addresses.size();
    // Progress allows 1000 of the 1200 stations and then stops the append.
    const StationAppend stopped = appendNewStations(table, numberedStations(u"c", 1200), addresses,
                                                    [](std::size_t done) { return done < 1000; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.added, 0u);
    EXPECT_EQ(table.RecordCount(), 6);
    EXPECT_EQ(table.ChangeCount(), 0);
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_EQ(addresses.size(), held);
    EXPECT_FALSE(addresses.contains(u"http://c.example/0"));
}

}  // namespace
