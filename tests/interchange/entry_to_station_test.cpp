// The rules that make an entry a station: skip reasons, cuts, TV, the fields a list adds, and
// duplicates within an import and against the table.

#include "interchange/EntryToStation.h"

#include <limits>

#include "dataset/ClientDataSet.h"
#include "interchange/DuplicateAddressIndex.h"
#include "interchange/StationImport.h"
#include "stations/StationInput.h"
#include "tests/interchange/InterchangeTestSupport.h"

namespace {

// Builds an entry with only an address and a name. The default name is non-empty, so the fallback
// to the address host does not apply.
StationEntry withAddress(std::u16string address, std::u16string name = u"Name") {
    StationEntry e;
    e.address = std::move(address);
    e.name = std::move(name);
    return e;
}

// Reads a station field by its name as UTF-8, so failures print readable text.
std::string value(const StationValues& station, std::u16string_view field) {
    return u8(stationValue(station, field));
}

TEST(EntryToStation, SkipReasonsAndAddressLimits) {
    const std::u16string ascii93(93, u'a'), ascii94(94, u'a');
    const std::u16string cjk41(41, u'中'), cjk42(42, u'中');
    struct Case {
        std::u16string address;
        SkipReason skip;
    };
    // A scheme marker may stand anywhere, in any case, but the address must hold no inner blank,
    // line break, inner control character or character outside the code page, and something must
    // follow the marker. A trailing control character is trimmed like a blank. An address that is
    // both invalid and too long is reported as invalid.
    const Case cases[] = {
        {u"", SkipReason::NoAddress},
        {u" \t\r\n", SkipReason::NoAddress},
        {u"ftp://files.example/feed", SkipReason::InvalidAddress},
        {u"www.example.com/live", SkipReason::InvalidAddress},
        {u"http:/one-slash.example", SkipReason::InvalidAddress},
        {u"http://a.example/\nsecond-line", SkipReason::InvalidAddress},
        {u"http://a.\u0001example/", SkipReason::InvalidAddress},
        {u"http://a.example/\u0001", SkipReason::None},                // trimmed away like a blank
        {u"http://a.example/\U0001F600", SkipReason::InvalidAddress},  // not in code page 936
        {u"Listen:HTTPS://a.example/", SkipReason::None},             // a marker anywhere, any case
        {u"Listen: HTTPS://a.example/", SkipReason::InvalidAddress},  // a blank inside
        {u"http://a.example/two words", SkipReason::InvalidAddress},
        {u"http://", SkipReason::InvalidAddress},  // nothing after the marker
        {u" HTTPS:// ", SkipReason::InvalidAddress},
        {u"radio: mms://", SkipReason::InvalidAddress},
        {u"xhttp://", SkipReason::InvalidAddress},
        {u"http://x", SkipReason::None},
        {u"RTMP://a.example/live", SkipReason::None},
        {u"mms://a.example/live", SkipReason::None},
        {u"  http://a.example/padded  ", SkipReason::None},
        {u"http://" + ascii93, SkipReason::None},  // 100 bytes
        {u"http://" + ascii94, SkipReason::AddressTooLong},
        {u"http://example.cn/" + cjk41, SkipReason::None},  // 18 + 82 bytes
        {u"http://example.cn/" + cjk42, SkipReason::AddressTooLong},
        {u"ftp://" + ascii94 + ascii94, SkipReason::InvalidAddress},  // invalid before too long
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entryToStation(withAddress(c.address)).skip, c.skip) << u8(c.address);
    }
}

TEST(EntryToStation, AStationGetsTheTypedValuesAndWhatTheListAdds) {
    StationEntry e;
    // The padding and the CR LF inside the name show trimming, and that a run of inner whitespace
    // becomes a single blank.
    e.name = u"  中国之声\r\n频道  ";
    e.address = u" http://cnr.example/zgzs ";
    e.country = u" 中国 ";
    e.language = u"汉语";
    e.bitRate = u" 128k ";
    e.homepage = u"http://www.cnr.cn/";
    e.group = u"";
    e.tags = u" , news ,talk";
    e.codec = u"MP3";
    const EntryConversion converted = entryToStation(e);
    ASSERT_EQ(converted.skip, SkipReason::None);
    EXPECT_FALSE(converted.nameCut);
    const StationValues& s = converted.values;
    EXPECT_EQ(value(s, StationFieldName::Name), "中国之声 频道");
    EXPECT_EQ(value(s, StationFieldName::Address), "http://cnr.example/zgzs");
    EXPECT_EQ(value(s, StationFieldName::Country), "中国");
    EXPECT_EQ(value(s, StationFieldName::Language), "汉语");
    EXPECT_EQ(value(s, StationFieldName::BitRate), "128k");
    // Category and station type are set by the conversion, not taken from the entry, which has no
    // such fields.
    EXPECT_EQ(value(s, StationFieldName::Category), "用户自定义");
    EXPECT_EQ(value(s, StationFieldName::StationType), "普通电台");
    EXPECT_EQ(value(s, StationFieldName::VideoType), "");
    EXPECT_EQ(value(s, StationFieldName::WebSite), "http://www.cnr.cn/");
    // With an empty group, the first non-blank tag becomes the group: " , news ,talk" gives
    // "news".
    EXPECT_EQ(value(s, StationFieldName::Group), "news");
    // Every field the entry cannot supply stays empty.
    for (std::u16string_view empty :
         {StationFieldName::StartTime, StationFieldName::EndTime, StationFieldName::Favourite,
          StationFieldName::ScheduleType, StationFieldName::CompletionAction,
          StationFieldName::Period, StationFieldName::Interval, StationFieldName::Microblog,
          StationFieldName::Custom1, StationFieldName::Custom2}) {
        EXPECT_EQ(value(s, empty), "") << u8(std::u16string(empty));
    }

    e.group = u" Talk ";
    // Setting television fills both the station type and the video type with the television text,
    // and isTelevisionStation then reports true.
    e.television = true;
    const StationValues tv = entryToStation(e).values;
    EXPECT_EQ(value(tv, StationFieldName::Group), "Talk") << "a group wins over the tags";
    EXPECT_EQ(value(tv, StationFieldName::StationType), "电视台");
    EXPECT_EQ(value(tv, StationFieldName::VideoType), "电视台");
    EXPECT_TRUE(isTelevisionStation(tv));
}

// Lists of Chinese TV channels say TV only in a name or a group; a list's own radio mark keeps
// a station radio whatever its name.
TEST(EntryToStation, ANameOrGroupThatSaysTelevisionMakesATvStation) {
    struct Case {
        const char16_t* name;
        const char16_t* group;
        bool radioMark;
        bool television;
    };
    const Case cases[] = {
        {u"CCTV-13 新闻", u"", false, true},      {u"湖南卫视", u"", false, true},
        {u"综合频道", u"央视", false, true},      {u"Channel 5", u"卫视", false, true},
        {u"Arte", u"Television", false, true},    {u"News TV", u"", false, true},
        {u"中国之声", u"新闻", false, false},     {u"TVB Radio", u"", false, false},
        {u"CCTV 音乐之声", u"央视", true, false},
    };
    // The address is the same in every case, so only the name, the group and the radio mark
    // decide. A radio mark overrides television words in the name or group, as the last case
    // shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(u8(c.name));
        StationEntry e;
        e.name = c.name;
        e.group = c.group;
        e.address = u"http://tv.example/live";
        e.radio = c.radioMark;
        EXPECT_EQ(isTelevisionStation(entryToStation(e).values), c.television);
    }
}

TEST(EntryToStation, TheValuesAreThoseOfATypedStationWithTheSameInputs) {
    for (bool television : {false, true}) {
        StationEntry e;
        e.name = u" Name ";
        e.address = u" http://a.example/ ";
        e.country = u"\tCN";
        e.language = u"汉语 ";
        e.bitRate = u"64k";
        e.television = television;
        // Builds the inputs a typed station would get from the same raw, untrimmed values, with
        // the type texts that match the flag. appendedStationValues must then give the same text
        // as the import in every field.
        StationInputs inputs{e.name,
                             e.address,
                             e.country,
                             e.language,
                             e.bitRate,
                             std::u16string(television ? u"电视台" : u"普通电台"),
                             videoTypeText(television ? 1 : 0)};
        const std::vector<TVarRec> typed = appendedStationValues(inputs);
        const StationValues imported = entryToStation(e).values;
        // Compares all kStationFieldCount fields by index and names the failing one from
        // stationSchema.
        for (std::size_t i = 0; i < kStationFieldCount; ++i) {
            EXPECT_EQ(u8(imported[i]), u8(typed[i].VUnicode))
                << u8(std::u16string(stationSchema()[i].name));
        }
    }
}

TEST(EntryToStation, NamesLongerThanTheFieldAreCountedAndStoredAsATypedName) {
    struct Case {
        std::u16string name;
        bool cut;
    };
    // The name field holds 20 bytes in code page 936, and nameCut is set exactly when the encoded
    // name is longer. Twenty letters or ten Chinese characters fit, while "a" plus ten Chinese
    // characters is 21 bytes and its last character is cut in half.
    const Case cases[] = {
        {std::u16string(20, u'n'), false},
        {std::u16string(21, u'n'), true},
        {std::u16string(10, u'中'), false},        // 20 bytes
        {u"a" + std::u16string(10, u'中'), true},  // 21 bytes: the last character straddles
        {u"中国国际广播电台环球资讯广播", true},   // 28 bytes
        {u"", false},                              // named after the host, which fits
    };
    // Both tables use the same station field definitions. The name stored from an import is
    // compared with the name stored from typed inputs, so a cut import must match what the field
    // does to a typed name, including the cut-in-half character.
    TClientDataSet imported, typed;
    for (TClientDataSet* table : {&imported, &typed}) {
        defineStationFields(table->FieldDefs());
        table->CreateDataSet();
    }
    for (const Case& c : cases) {
        const EntryConversion converted =
            entryToStation(withAddress(u"http://radio.example/live", c.name));
        EXPECT_EQ(converted.nameCut, c.cut) << u8(c.name);
        imported.AppendRecord(stationRecord(converted.values));
        StationInputs inputs;
        // An empty imported name becomes the address host, so the typed side is given that host
        // directly.
        inputs.name = c.name.empty() ? u"radio.example" : c.name;
        inputs.address = u"http://radio.example/live";
        typed.AppendRecord(appendedStationValues(inputs));
        EXPECT_EQ(u8(imported.FieldByName(StationFieldName::Name)->AsString()),
                  u8(typed.FieldByName(StationFieldName::Name)->AsString()))
            << u8(c.name);
    }
}

TEST(EntryToStation, CountryHomepageAndNameFallbacks) {
    // The name is empty, so the station is named after the host: user info and port are dropped,
    // and the host keeps its case.
    StationEntry e = withAddress(u"http://user:pw@Radio.Example:8000/live", u"");
    e.country = u"The United Kingdom Of Great Britain And Northern Ireland";
    e.countryCode = u"GB";
    e.homepage = u"http://example.org/" + std::u16string(82, u'p');  // 101 bytes
    const EntryConversion converted = entryToStation(e);
    EXPECT_EQ(value(converted.values, StationFieldName::Name), "Radio.Example");
    EXPECT_EQ(value(converted.values, StationFieldName::Country), "GB");
    EXPECT_EQ(value(converted.values, StationFieldName::WebSite), "");
    EXPECT_TRUE(converted.homepageDropped);

    // A host with blanks around it (found by fuzzing) no longer names a station: an address with
    // a blank inside is invalid.
    EXPECT_EQ(entryToStation(withAddress(u"http:// e", u"")).skip, SkipReason::InvalidAddress);

    // With a code given, the code is stored in every case here, whether the name is long, 11 bytes
    // or empty. Without a code the name is kept as it is.
    e.countryCode.clear();
    EXPECT_EQ(value(entryToStation(e).values, StationFieldName::Country),
              "The United Kingdom Of Great Britain And Northern Ireland")
        << "without a code the name stays, to be cut by the field";
    e.country = u"Deutschland";  // 11 bytes
    e.countryCode = u"DE";
    EXPECT_EQ(value(entryToStation(e).values, StationFieldName::Country), "DE");
    e.country.clear();
    EXPECT_EQ(value(entryToStation(e).values, StationFieldName::Country), "DE");
}

TEST(EntryToStation, AddressHosts) {
    // The host runs from after "://" to the first '/', ':' or '?', and user info before '@' is
    // dropped. A bracketed literal is kept whole with its brackets, and text without a scheme has
    // no host.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"http://a.example/x", "a.example"},
        {u"http://a.example", "a.example"},
        {u"mms://user@b.example:1755?x", "b.example"},
        {u"http://[::1]:8000/live", "[::1]"},
        {u"no scheme", ""},
    };
    for (const auto& [address, host] : cases) EXPECT_EQ(u8(addressHost(address)), host);
}

TEST(EntryToStation, BitRateNumbers) {
    // A positive finite number prints as in these cases with a 'k' after it: 64.0 loses its ".0"
    // and 1e300 stays in exponent form. Zero, negatives, infinity and NaN give an empty rate.
    const std::pair<double, std::string> cases[] = {
        {128, "128k"},
        {64.0, "64k"},
        {320.5, "320.5k"},
        {0, ""},
        {-1, ""},
        {1e300, "1e+300k"},
        {std::numeric_limits<double>::infinity(), ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(u8(bitRateFromNumber(number)), text);
}

TEST(DuplicateAddressIndex, AddressKeys) {
    // The key lowercases everything up to and including the host (a leading marker, the scheme and
    // the user info) but keeps the case of the path, query and fragment. Blanks around the address
    // are trimmed and one trailing slash is removed, so "//" keeps one.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"HTTP://Radio.Example/Live/", "http://radio.example/Live"},
        {u"  http://radio.example  ", "http://radio.example"},
        {u"http://radio.example//", "http://radio.example/"},
        {u"MMS://User@Host.Example:1755?Q=A#F", "mms://user@host.example:1755?Q=A#F"},
        {u"Listen: HTTP://A.Example/x", "listen: http://a.example/x"},
    };
    for (const auto& [address, key] : cases) EXPECT_EQ(u8(addressKey(address)), key);
}

// The index keeps its keys in one buffer behind its own hash table: it must still tell every
// address from every other one as it grows, and the empty key (of "/") counts once as well.
TEST(DuplicateAddressIndex, ManyAddressesAndTheEmptyKey) {
    DuplicateAddressIndex addresses;
    // The 5000 addresses share 97 hosts, so many keys share long prefixes and differ only in their
    // numbers.
    const auto address = [](int i) {
        return u"http://host" + asciiToUtf16(std::to_string(i % 97)) + u".example/" +
               asciiToUtf16(std::to_string(i));
    };
    for (int i = 0; i < 5000; ++i) ASSERT_TRUE(addresses.insert(address(i))) << i;
    EXPECT_EQ(addresses.size(), 5000u);
    for (int i = 0; i < 5000; ++i) {
        // A trailing slash gives the same key, so each of these inserts is refused and the size
        // stays 5000.
        ASSERT_FALSE(addresses.insert(address(i) + u"/")) << i;
        ASSERT_TRUE(addresses.contains(address(i))) << i;
    }
    EXPECT_FALSE(addresses.contains(address(5000)));
    // "/" loses its only character as a trailing slash and gives the empty key, which has not been
    // added yet. " / " gives the same key after trimming, and once it is added, "" finds it and
    // "/" is refused.
    EXPECT_FALSE(addresses.contains(u"/"));
    EXPECT_TRUE(addresses.insert(u" / "));
    EXPECT_FALSE(addresses.insert(u"/"));
    EXPECT_TRUE(addresses.contains(u""));
    EXPECT_EQ(addresses.size(), 5001u);
}

// The keys fill blocks of their own: a save point in the middle of one, a key longer than a
// block, and what comes after a roll back across blocks must all read as they were added.
TEST(DuplicateAddressIndex, RollBackAcrossTheBlocksOfKeys) {
    DuplicateAddressIndex addresses;
    // Each address is 81 characters before its number, so the 4000 keys fill many blocks.
    const auto address = [](int i) {
        return u"http://radio.example/" + std::u16string(60, u'a') +
               asciiToUtf16(std::to_string(i));
    };
    for (int i = 0; i < 1500; ++i) ASSERT_TRUE(addresses.insert(address(i)));
    // The save point falls after 1500 keys. rollBack forgets the 2500 keys added later, and also
    // the 70000-character key.
    const DuplicateAddressIndex::SavePoint point = addresses.savePoint();
    for (int i = 1500; i < 4000; ++i) ASSERT_TRUE(addresses.insert(address(i)));
    const std::u16string longest = u"http://long.example/" + std::u16string(70'000, u'x');
    ASSERT_TRUE(addresses.insert(longest));
    ASSERT_FALSE(addresses.insert(longest + u"/"));

    addresses.rollBack(point);
    EXPECT_EQ(addresses.size(), 1500u);
    EXPECT_FALSE(addresses.contains(longest));
    for (int i = 0; i < 4000; ++i) ASSERT_EQ(addresses.contains(address(i)), i < 1500) << i;
    // Added again after the roll back, in the room the forgotten keys had.
    for (int i = 3999; i >= 1500; --i) ASSERT_TRUE(addresses.insert(address(i))) << i;
    ASSERT_TRUE(addresses.insert(longest));
    for (int i = 0; i < 4000; ++i) ASSERT_FALSE(addresses.insert(address(i))) << i;
    EXPECT_EQ(addresses.size(), 4001u);
}

TEST(DuplicateAddressIndex, DuplicatesAgainstTheTableAndWithinTheImport) {
    TClientDataSet table(u"ClientDataSet1");
    defineStationFields(table.FieldDefs());
    table.CreateDataSet();
    for (const char16_t* address :
         {u"http://Radio.Example/live", u"mms://b.example/x/", u"http://c.example/"}) {
        StationInputs inputs;
        inputs.name = u"Station";
        inputs.address = address;
        table.AppendRecord(appendedStationValues(inputs));
    }
    // The three stations are merged, then the second is made current, to check that addTable
    // leaves the position as it was.
    table.MergeChangeLog();
    table.SetRecNo(2);

    DuplicateAddressIndex addresses;
    addresses.addTable(table);
    EXPECT_EQ(addresses.size(), 3u);
    EXPECT_EQ(table.RecNo(), 2) << "the current station stays";

    const std::vector<StationEntry> entries = {
        withAddress(u"HTTP://radio.example/live/"),  // the table's first, in other case
        withAddress(u"http://radio.example/LIVE"),   // the path keeps its case: new
        withAddress(u"mms://B.EXAMPLE/x"),           // the table's second
        withAddress(u"http://new.example/a"),
        withAddress(u"http://new.example/a/"),  // earlier in the import
        withAddress(u"ftp://new.example/a"),
    };
    // The six entries give two imports, three duplicates (two against the table and one against an
    // earlier entry of the same import) and one invalid address. The kept stations come in entry
    // order.
    const ImportedStations imported = importStations(entries, addresses);
    EXPECT_EQ(imported.report.entries, 6u);
    EXPECT_EQ(imported.report.imported, 2u);
    EXPECT_EQ(imported.report.duplicate, 3u);
    EXPECT_EQ(imported.report.invalidAddress, 1u);
    ASSERT_EQ(imported.stations.size(), 2u);
    EXPECT_EQ(value(imported.stations[0], StationFieldName::Address), "http://radio.example/LIVE");
    EXPECT_EQ(value(imported.stations[1], StationFieldName::Address), "http://new.example/a");

    // A second import against the same index finds the first one's stations.
    const ImportedStations again = importStations(entries, addresses);
    EXPECT_EQ(again.report.imported, 0u);
    EXPECT_EQ(again.report.duplicate, 5u);
}

TEST(ImportReport, CountsEveryReasonAndTheSummaryText) {
    // Two entries have no address, rtsp counts as an invalid address here, 7 + 120 bytes is over
    // the 100-byte limit, and the last entry differs from the sixth only in the case of its host.
    const std::vector<StationEntry> entries = {
        withAddress(u""),
        withAddress(u"   "),
        withAddress(u"rtsp://a.example/"),
        withAddress(u"http://" + std::u16string(120, u'x')),
        withAddress(u"http://ok.example/1", u"A name that is far too long"),
        withAddress(u"http://ok.example/2", u"短名"),
        withAddress(u"http://OK.example/2"),
    };
    DuplicateAddressIndex addresses;
    ImportReport report = importStations(entries, addresses).report;
    EXPECT_EQ(report.noAddress, 2u);
    EXPECT_EQ(report.invalidAddress, 1u);
    EXPECT_EQ(report.addressTooLong, 1u);
    EXPECT_EQ(report.duplicate, 1u);
    // skipped() is the sum of the four skip counts: 2 + 1 + 1 + 1 = 5. A cut name does not skip
    // its entry, so the long name is both imported and counted in cutNames.
    EXPECT_EQ(report.skipped(), 5u);
    EXPECT_EQ(report.namesCut, 1u);
    EXPECT_EQ(report.cutNames, std::vector<std::u16string>{u"A name that is far too long"});
    EXPECT_EQ(u8(importSummaryText(report)),
              "已导入 2 个电台；跳过 5 个（无地址 2，地址无效 1，地址过长 1，重复 1）；"
              "名称被截断 1 个");

    // Adding a report to itself doubles every count. An empty report still lists every count as
    // zero.
    report += report;
    EXPECT_EQ(u8(importSummaryText(report)),
              "已导入 4 个电台；跳过 10 个（无地址 4，地址无效 2，地址过长 2，重复 2）；"
              "名称被截断 2 个");
    EXPECT_EQ(u8(importSummaryText(ImportReport{})),
              "已导入 0 个电台；跳过 0 个（无地址 0，地址无效 0，地址过长 0，重复 0）；"
              "名称被截断 0 个");
}

// A value with characters code page 936 lacks is stored with "?" for them and counted once,
// however many it holds; skipped entries count nothing.
TEST(ImportReport, CountsTheValuesStoredWithReplacedCharacters) {
    StationEntry two = withAddress(u"http://ok.example/1", u"ไทย \U0001F600");
    two.country = u"αβγ ñ";  // Greek is in the code page, ñ is not
    two.language = u"汉语";
    StationEntry none = withAddress(u"http://ok.example/2", u"Café?");  // é is there, as is "?"
    StationEntry skipped = withAddress(u"http://ok.example/1", u"ไทย");
    DuplicateAddressIndex addresses;
    const ImportedStations imported = importStations({two, none, skipped}, addresses);
    EXPECT_EQ(imported.report.replacedValues, 2u);
    ASSERT_EQ(imported.stations.size(), 2u);
    EXPECT_EQ(value(imported.stations[0], StationFieldName::Name), "??? ?");
    EXPECT_EQ(value(imported.stations[0], StationFieldName::Country), "αβγ ?");
    EXPECT_EQ(value(imported.stations[1], StationFieldName::Name), "Café?");

    // The count of replaced characters is added to the summary here, where it is non-zero. The
    // summaries above, with no replacements, end at the cut names.
    EXPECT_EQ(u8(importSummaryText(imported.report)),
              "已导入 2 个电台；跳过 1 个（无地址 0，地址无效 0，地址过长 0，重复 1）；"
              "名称被截断 0 个；字符被替换 2 个");
    ImportReport twice = imported.report;
    twice += imported.report;
    EXPECT_EQ(twice.replacedValues, 4u);
}

TEST(EntryFromStation, TheTvMarkComesFromEitherTypeField) {
    // Either type field holding the television text makes the entry television. With the video
    // type empty and the station type set to the radio text, it is not.
    StationValues station;
    stationValue(station, StationFieldName::VideoType) = u"电视台";
    EXPECT_TRUE(entryFromStation(station).television);
    stationValue(station, StationFieldName::VideoType) = u"";
    stationValue(station, StationFieldName::StationType) = u"电视台";
    EXPECT_TRUE(entryFromStation(station).television);
    stationValue(station, StationFieldName::StationType) = u"普通电台";
    EXPECT_FALSE(entryFromStation(station).television);
}

}  // namespace

namespace {

// The rules the entry page shares with the import: where a scheme starts an address, and which
// character the station file cannot hold.
TEST(StationInput, SchemesAndCharactersOutsideTheCodePage) {
    // A scheme must start the text with a letter and be followed by both slashes of "://", so a
    // leading digit, an inner blank, an empty scheme or a single slash all fail.
    const std::pair<std::u16string, bool> schemes[] = {
        {u"https://a", true}, {u"HTTPS://", true},       {u"rtsp://cam", true}, {u"mmsh://x", true},
        {u"http:/a", false},  {u"://a", false},          {u"1http://a", false}, {u"a b://c", false},
        {u"", false},         {u"radio.example", false},
    };
    for (const auto& [text, scheme] : schemes)
        EXPECT_EQ(startsWithScheme(text), scheme) << u8(text);

    const std::size_t none = std::u16string_view::npos;
    // The result is the UTF-16 index of the first character the code page lacks, or npos if there
    // is none. A surrogate pair counts as one character, and its index is that of its first unit.
    const std::pair<std::u16string, std::size_t> texts[] = {
        {u"", none},      {u"plain ascii", none}, {u"中国之声 Ωé", none},
        {u"ab한", 2},     {u"中\U0001F600x", 1},  // a surrogate pair is one character
        {u"a\xD800z", 1},                         // an unpaired surrogate
        {u"?\uFFFD", 1},                          // "?" is held; the replacement character is not
    };
    for (const auto& [text, at] : texts)
        EXPECT_EQ(findCharacterOutsideCodePage(text), at) << u8(text);

    // A field's width in code page 936 bytes: a Chinese character takes two.
    EXPECT_TRUE(fitsField(u"中国之声中国之声中国", 20));
    EXPECT_FALSE(fitsField(u"中国之声中国之声中国x", 20));
    EXPECT_TRUE(fitsField(std::u16string(20, u'x'), 20));
    EXPECT_FALSE(fitsField(std::u16string(21, u'x'), 20));
}

}  // namespace
