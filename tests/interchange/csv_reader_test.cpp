// The CSV reader on fixtures with the awkward cases, header-less files and faults.

#include "interchange/CsvReader.h"

#include "interchange/TextDecoding.h"
#include "tests/interchange/InterchangeTestSupport.h"

namespace {

TEST(CsvReader, ReadsTheAwkwardFixture) {
    // A header in mixed case with a column the station list does not use, quoted fields with
    // separators, doubled quotes and a line break, a record of empty fields, a short record with
    // a blank before its quote, an empty last line.
    const PlaylistReadResult read = readCsv(fixtureText("awkward.csv"));
    // ok() must hold before the entries are read. The empty last line yields no fifth entry.
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.entries.size(), 4u);
    // A whole EntryView is compared, so a failure shows every differing field at once through the
    // operator<< in the support header. The view leaves out codec, so codec is checked separately
    // below.
    EntryView first;
    first.name = "Radio \"Quoted\", Inc";
    first.address = "http://q.example/live";
    first.country = "Germany";
    first.language = "german";
    first.bitRate = "128";
    first.homepage = "http://q.example/";
    first.group = "Pop, Rock";
    EXPECT_EQ(view(read.entries[0]), first);
    EXPECT_EQ(u8(read.entries[0].codec), "MP3");
    // The quoted line break is kept exactly as it stands in the file, CR and LF included.
    EXPECT_EQ(u8(read.entries[1].name), "Two\r\nLines");
    EXPECT_TRUE(read.entries[1].television);
    // A record of only empty fields still counts as an entry, equal to a default view.
    EXPECT_EQ(view(read.entries[2]), EntryView{});
    // The short record with a blank before its quote still yields its name and address in the
    // header's column order.
    EXPECT_EQ(u8(read.entries[3].name), "Short");
    EXPECT_EQ(u8(read.entries[3].address), "http://short.example/");
}

TEST(CsvReader, SemicolonsAndTheTableFieldNamesInCodePage936) {
    const std::string bytes = fixtureText("table_fields_gbk.csv");
    // The bytes are decoded from code page 936 into UTF-8 before the separator is chosen, so
    // csvSeparator and readCsv only ever see UTF-8.
    const DecodedText text = decodePlaylistText(bytes);
    ASSERT_EQ(text.encoding, TextEncoding::CodePage936);
    EXPECT_EQ(csvSeparator(text.utf8), ';');
    const PlaylistReadResult read = readCsv(text.utf8);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(u8(read.entries[0].name), "经济之声");
    EXPECT_EQ(u8(read.entries[0].address), "http://jjzs.example.cn/live");
    EXPECT_EQ(u8(read.entries[0].country), "中国");
    EXPECT_EQ(u8(read.entries[0].bitRate), "128k");
    EXPECT_EQ(u8(read.entries[0].group), "财经");
    EXPECT_FALSE(read.entries[0].television);
    EXPECT_EQ(u8(read.entries[1].name), "CCTV-13");
    EXPECT_TRUE(read.entries[1].television);
}

TEST(CsvReader, TheSeparatorIsTheOneTheFirstRecordHoldsMoreOfOutsideQuotes) {
    // The first record holds two semicolons against one comma, so ';' wins even though the second
    // line has more commas.
    EXPECT_EQ(csvSeparator("a;b,c;d\n1,2,3,4,5\n"), ';');
    // Separators inside quotes do not count: one comma outside the quotes against no semicolon.
    EXPECT_EQ(csvSeparator("\"a;b;c\",d\n"), ',');
    // Leading blank lines are skipped when finding the first record.
    EXPECT_EQ(csvSeparator("\r\n\r\nname;url\n"), ';');
    // The first record "a" holds neither separator, so the default ',' is kept although the next
    // line has three semicolons.
    EXPECT_EQ(csvSeparator("a\n;;;\n"), ',');
    // Empty text gives the default comma.
    EXPECT_EQ(csvSeparator(""), ',');
}

TEST(CsvReader, WithoutAHeaderTheWritersColumnOrderOrAnAddressAlone) {
    // Without a header, a line that is only an address gives an entry with an empty name. A full
    // line follows the writer's column order: the fourth field goes to language with the country
    // code left empty, "tv" in the eighth sets television, and the ninth field is dropped.
    const PlaylistReadResult read = readCsv(
        "http://alone.example/\n"
        "Name,http://b.example/,CN,汉语,64k,http://b.example/home,Group,tv,extra\n");
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(u8(read.entries[0].address), "http://alone.example/");
    EXPECT_EQ(u8(read.entries[0].name), "");
    EntryView second{"Name", "http://b.example/",     "CN",    "", "汉语",
                     "64k",  "http://b.example/home", "Group", "", true};
    EXPECT_EQ(view(read.entries[1]), second);
}

TEST(CsvReader, UrlResolvedCountryCodeAndTags) {
    // A non-empty url_resolved replaces url as the address, and an empty one falls back to url.
    // The quoted tags keep their inner comma.
    const PlaylistReadResult read = readCsv(
        "name,url,url_resolved,countrycode,tags\n"
        "A,http://a.example/,http://a.example/resolved,DE,\"rock,pop\"\n"
        "B,http://b.example/,,FR,\n");
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(u8(read.entries[0].address), "http://a.example/resolved");
    EXPECT_EQ(u8(read.entries[0].countryCode), "DE");
    EXPECT_EQ(u8(read.entries[0].tags), "rock,pop");
    EXPECT_EQ(u8(read.entries[1].address), "http://b.example/") << "an empty url_resolved";
}

// Player lists often begin with comment lines: a line whose first character is '#' is no
// entry, in both forms, wherever it stands, whatever separators or markers it holds; a '#' that
// is not the line's first character, or that stands inside a quoted field, is text.
TEST(CsvReader, CommentLinesAreNoEntries) {
    struct Case {
        const char* label;
        const char* text;
        std::vector<const char*> addresses;
    };
    const Case cases[] = {
        {"before a header",
         "# Find lots more stations at http://www.example.com\n"
         "#, trailing comma\nname,url\nA,http://a.example/\n",
         {"http://a.example/"}},
        {"headerless, between records",
         "# http://www.example.com\nA,http://a.example/\n#B,http://b.example/\r\n"
         "C,http://c.example/#frag\n",
         {"http://a.example/", "http://c.example/#frag"}},
        {"semicolons in the comment do not choose the separator",
         "# a;b;c;d;e\nname,url\nA,http://a.example/\n",
         {"http://a.example/"}},
        {"a quoted line break before a '#'",
         "name,url\n\"Two\n#Lines\",http://t.example/\n",
         {"http://t.example/"}},
        {"a blank before '#'", " #x,http://x.example/\n", {"http://x.example/"}},
        {"only comments", "# one\n# two\n", {}},
    };
    // Each case's label names it in any failure. Only the addresses are compared, so a comment
    // line that leaked through as an entry shows up as an extra address.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const PlaylistReadResult read = readCsv(c.text);
        ASSERT_TRUE(read.ok());
        std::vector<std::string> addresses;
        for (const auto& entry : read.entries) addresses.push_back(u8(entry.address));
        EXPECT_EQ(addresses, std::vector<std::string>(c.addresses.begin(), c.addresses.end()));
    }
    // The comment line is also passed over when choosing the separator, so its semicolons cannot
    // outweigh the header's comma.
    EXPECT_EQ(csvSeparator("# a;b;c;d;e\nname,url\n"), ',');
}

TEST(CsvReader, Faults) {
    struct Case {
        const char* text;
        PlaylistErrorKind kind;
        std::size_t line;
    };
    // The reported line for an unterminated quote is the line of the opening quote, counting lines
    // inside earlier quoted fields, so the second case gives 4. For a missing address column it is
    // the header's line after any blank lines, so "\n\nName;Homepage" gives 3.
    const Case cases[] = {
        {"name,url\nA,\"http://a.example/\nB,http://b.example/\n",
         PlaylistErrorKind::CsvUnterminatedQuote, 2},
        {"name,url\r\n\"x\r\ny\",http://a\r\n\"open", PlaylistErrorKind::CsvUnterminatedQuote, 4},
        {"name,country\nA,CN\n", PlaylistErrorKind::CsvNoAddressColumn, 1},
        {"\n\nName;Homepage\n", PlaylistErrorKind::CsvNoAddressColumn, 3},
    };
    for (const Case& c : cases) {
        const PlaylistReadResult read = readCsv(c.text);
        EXPECT_EQ(read.error.kind, c.kind) << c.text;
        EXPECT_EQ(read.error.line, c.line) << c.text;
        // A fault yields no entries, not even those read before it.
        EXPECT_TRUE(read.entries.empty());
    }
}

}  // namespace
