// The text each writer puts out, byte for byte, for a plain station and an awkward one.

#include "interchange/PlaylistWriters.h"

#include "tests/interchange/InterchangeTestSupport.h"

namespace {

// Builds two stations. The first fills every text field with plain values. The second puts a line
// break, an ampersand, double quotes, a comma and angle brackets in its name, a query with "&" in
// its address and double quotes in its group, and sets the television flag, so each writer's
// escaping shows in the expected text.
std::vector<StationEntry> twoStations() {
    StationEntry plain;
    plain.name = u"中国之声";
    plain.address = u"http://a.example/live";
    plain.country = u"中国";
    plain.language = u"汉语";
    plain.bitRate = u"128k";
    plain.homepage = u"http://a.example/";
    plain.group = u"新闻";

    StationEntry awkward;
    awkward.name = u"Line\nBreak & \"Q\", <x>";
    awkward.address = u"mms://b.example/x?a=1&b=2";
    awkward.group = u"Say \"TV\"";
    awkward.television = true;
    return {plain, awkward};
}

// Writes both stations through each format's table row and compares the whole output. Going by the
// expected texts, M3U turns the name's line break into a space and single-quotes the group
// attribute that holds double quotes. XSPF escapes "&" and "<" ">" but keeps the line break. CSV
// doubles the quotes and encloses fields holding them. JSON escapes the line break and quotes, and
// writes empty strings for absent fields.
TEST(PlaylistWriters, WriteEachFormatExactly) {
    const std::vector<StationEntry> stations = twoStations();
    struct Case {
        PlaylistFormat format;
        std::string text;
    };
    const Case cases[] = {
        {PlaylistFormat::M3u,
         "#EXTM3U\n"
         "#EXTINF:-1 tvg-country=\"中国\" tvg-language=\"汉语\" group-title=\"新闻\" "
         "bitrate=\"128k\" homepage=\"http://a.example/\",中国之声\n"
         "http://a.example/live\n"
         "#EXTINF:-1 group-title='Say \"TV\"' tvg-type=\"tv\",Line Break & \"Q\", <x>\n"
         "mms://b.example/x?a=1&b=2\n"},
        {PlaylistFormat::Pls,
         "[playlist]\n"
         "File1=http://a.example/live\nTitle1=中国之声\nLength1=-1\n"
         "File2=mms://b.example/x?a=1&b=2\nTitle2=Line Break & \"Q\", <x>\nLength2=-1\n"
         "NumberOfEntries=2\nVersion=2\n"},
        {PlaylistFormat::Xspf,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n"
         "  <trackList>\n"
         "    <track>\n"
         "      <location>http://a.example/live</location>\n"
         "      <title>中国之声</title>\n"
         "      <info>http://a.example/</info>\n"
         "      <extension application=\"https://rovena.example/xspf/station\">\n"
         "        <country>中国</country>\n"
         "        <language>汉语</language>\n"
         "        <bitrate>128k</bitrate>\n"
         "        <group>新闻</group>\n"
         "        <type>radio</type>\n"
         "      </extension>\n"
         "    </track>\n"
         "    <track>\n"
         "      <location>mms://b.example/x?a=1&amp;b=2</location>\n"
         "      <title>Line\nBreak &amp; \"Q\", &lt;x&gt;</title>\n"
         "      <extension application=\"https://rovena.example/xspf/station\">\n"
         "        <group>Say \"TV\"</group>\n"
         "        <type>tv</type>\n"
         "      </extension>\n"
         "    </track>\n"
         "  </trackList>\n"
         "</playlist>\n"},
        {PlaylistFormat::Csv,
         "\xEF\xBB\xBFname,url,country,language,bitrate,homepage,group,type\r\n"
         "中国之声,http://a.example/live,中国,汉语,128k,http://a.example/,新闻,radio\r\n"
         "\"Line\nBreak & \"\"Q\"\", <x>\",mms://b.example/x?a=1&b=2,,,,,\"Say "
         "\"\"TV\"\"\",tv\r\n"},
        {PlaylistFormat::Json,
         "[\n"
         "  {\n"
         "    \"name\": \"中国之声\",\n"
         "    \"url\": \"http://a.example/live\",\n"
         "    \"country\": \"中国\",\n"
         "    \"language\": \"汉语\",\n"
         "    \"bitrate\": \"128k\",\n"
         "    \"homepage\": \"http://a.example/\",\n"
         "    \"group\": \"新闻\",\n"
         "    \"type\": \"radio\"\n"
         "  },\n"
         "  {\n"
         "    \"name\": \"Line\\nBreak & \\\"Q\\\", <x>\",\n"
         "    \"url\": \"mms://b.example/x?a=1&b=2\",\n"
         "    \"country\": \"\",\n"
         "    \"language\": \"\",\n"
         "    \"bitrate\": \"\",\n"
         "    \"homepage\": \"\",\n"
         "    \"group\": \"Say \\\"TV\\\"\",\n"
         "    \"type\": \"tv\"\n"
         "  }\n"
         "]\n"},
    };
    // The format name streamed after the check tells which case failed.
    for (const Case& c : cases) {
        EXPECT_EQ(playlistFormatRow(c.format).write(stations), c.text)
            << playlistFormatName(c.format);
    }
}

// With no stations each writer still puts out its frame: M3U its header, PLS an entry count of
// zero and the version, JSON an empty array, and CSV its byte order mark and header row ending in
// CRLF.
TEST(PlaylistWriters, EmptyLists) {
    EXPECT_EQ(writeM3u({}), "#EXTM3U\n");
    EXPECT_EQ(writePls({}), "[playlist]\nNumberOfEntries=0\nVersion=2\n");
    EXPECT_EQ(writeJsonStations({}), "[]\n");
    EXPECT_EQ(writeCsv({}),
              "\xEF\xBB\xBFname,url,country,language,bitrate,homepage,group,type\r\n");
}

// Inside a double-quoted M3U attribute, double quotes in the group become single quotes. A station
// without the television flag whose group contains "TV" is written with radio="true", so reading
// it back does not take it for television.
TEST(PlaylistWriters, M3uAttributeQuotingAndRadioInATvGroup) {
    StationEntry e;
    e.name = u"N";
    e.address = u"http://a/";
    e.group = u"TV 'and' \"more\"";
    // The single entry is passed as a pointer and a count of one.
    EXPECT_EQ(writeM3u({&e, 1}),
              "#EXTM3U\n#EXTINF:-1 group-title=\"TV 'and' 'more'\" radio=\"true\",N\nhttp://a/\n");
}

}  // namespace
