// The XSPF reader on a fixture with the awkward cases, and on documents it must refuse.

#include "interchange/XspfReader.h"

#include "tests/interchange/InterchangeTestSupport.h"

namespace {

// The fixture's text is read whole and parsed in one call; the remaining checks index entries, so
// the two ASSERTs below must stop the test first if parsing failed or gave a different count.
TEST(XspfReader, ReadsTheAwkwardFixture) {
    // A namespace prefix, a document type with an internal subset, comments, entities and
    // character references (an unknown entity stays as written), two locations, an extension
    // holding its own title, CDATA, annotation in place of a title, a track without a location,
    // an empty track.
    const PlaylistReadResult read = readXspf(fixtureText("awkward.xspf"));
    // On failure the reader's own detail text is printed, so a broken fixture shows why it was
    // refused.
    ASSERT_TRUE(read.ok()) << read.error.detail;
    // Four entries, not three: the empty track still yields an entry instead of being dropped.
    ASSERT_EQ(read.entries.size(), 4u);
    EXPECT_EQ(u8(read.entries[0].address), "http://a.example/live?x=1&y=2");
    // The expected name mixes non-ASCII text, decoded angle brackets, an unknown entity kept as
    // written and a bare ampersand.
    EXPECT_EQ(u8(read.entries[0].name), "Café <Jazz> 中文 &unknown; AT&T");
    EXPECT_EQ(u8(read.entries[0].homepage), "http://a.example/");
    EXPECT_EQ(u8(read.entries[1].address), "http://b.example/live?a=1&b=2");
    EXPECT_EQ(u8(read.entries[1].name), "Only annotation");
    // A track without a location keeps its place with an empty address.
    EXPECT_EQ(u8(read.entries[2].address), "");
    EXPECT_EQ(u8(read.entries[2].name), "No location");
    // Comparing the whole view with a default EntryView checks every viewed field at once, so the
    // empty track picks up nothing.
    EXPECT_EQ(view(read.entries[3]), EntryView{});
}

TEST(XspfReader, NamespaceLeftOutOrDefault) {
    // Three openings: no namespace, the default namespace in double quotes, and single quotes with
    // blanks around '=' and before '>'. Each must give the same single entry.
    for (const char* open : {"<playlist>", "<playlist xmlns=\"http://xspf.org/ns/0/\">",
                             "<playlist version='1' xmlns = 'http://xspf.org/ns/0/' >"}) {
        const std::string doc = std::string(open) +
                                "<trackList><track><location> http://a.example/ </location>"
                                "<title>&#65;&#x42;&#0;&#xD800;&#1114112;</title></track>"
                                "</trackList></playlist>";
        const PlaylistReadResult read = readXspf(doc);
        ASSERT_EQ(read.entries.size(), 1u) << open;
        // The location is kept as written, with its surrounding blanks.
        EXPECT_EQ(u8(read.entries[0].address), " http://a.example/ ");
        // &#65; and &#x42; give A and B; zero, a surrogate and a code point past U+10FFFF are each
        // replaced by U+FFFD, and the document is not refused.
        EXPECT_EQ(u8(read.entries[0].name), "AB\uFFFD\uFFFD\uFFFD") << "no character: U+FFFD";
    }
}

// The station extension carries what XSPF has no element for; an extension of another
// application is passed over, whatever its children are named.
TEST(XspfReader, TheStationExtensionAndNoOther) {
    // The second track has a foreign extension whose children share the station names, then a
    // station extension holding an unknown child.
    const PlaylistReadResult read = readXspf(
        "<playlist xmlns='http://xspf.org/ns/0/'><trackList>"
        "<track><location>http://a.example/</location>"
        "<extension application='https://rovena.example/xspf/station'>"
        "<country>中国</country><language>汉语</language><bitrate>64k</bitrate>"
        "<group>央视 &amp; more</group><type>radio</type></extension></track>"
        "<track><location>http://b.example/</location>"
        "<extension application=\"http://other.example/app\"><country>XX</country>"
        "<type>tv</type></extension>"
        "<extension application=\"https://rovena.example/xspf/station\"><type>tv</type>"
        "<unknown>x</unknown></extension></track>"
        "</trackList></playlist>");
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(u8(read.entries[0].country), "中国");
    EXPECT_EQ(u8(read.entries[0].language), "汉语");
    EXPECT_EQ(u8(read.entries[0].bitRate), "64k");
    // Entity references inside the extension's children are decoded as elsewhere.
    EXPECT_EQ(u8(read.entries[0].group), "央视 & more");
    // The type "radio" sets radio and leaves television false.
    EXPECT_TRUE(read.entries[0].radio);
    EXPECT_FALSE(read.entries[0].television);
    // The foreign extension's country is ignored, so the field stays empty.
    EXPECT_EQ(u8(read.entries[1].country), "");
    // The station extension still applies after the foreign one, and its unknown child is skipped.
    EXPECT_TRUE(read.entries[1].television);
    EXPECT_EQ(u8(read.entries[1].address), "http://b.example/");
}

TEST(XspfReader, TracksOutsideTheTrackListAreNotStations) {
    // Three tracks: one directly under playlist, one in the playlist's trackList, and one in a
    // trackList nested inside an extension.
    const PlaylistReadResult read = readXspf(
        "<playlist><track><location>http://outside.example/</location></track>"
        "<trackList><track><location>http://inside.example/</location></track></trackList>"
        "<extension><trackList><track><location>http://deep.example/</location></track>"
        "</trackList></extension></playlist>");
    // Only a trackList that is a direct child of playlist yields stations.
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(u8(read.entries[0].address), "http://inside.example/");
}

TEST(XspfReader, RefusesDocumentsThatAreNotWellFormed) {
    struct Case {
        std::string doc;
        PlaylistErrorKind kind;
        // The line where the fault is found, counted from 1; the NotXspf cases expect 0.
        std::size_t line;
    };
    std::string nested = "<playlist>";
    // 300 open elements with no end tags: the depth limit must be reported as TooDeep and not as
    // the missing end tags.
    for (int i = 0; i < 300; ++i) nested += "<a>";
    // A truncated document reports the line it ends on, e.g. 3 for the three-line one. The NotXspf
    // documents are well-formed, but their root is not a playlist.
    const Case cases[] = {
        {"", PlaylistErrorKind::XmlMalformed, 1},
        {"just text", PlaylistErrorKind::XmlMalformed, 1},
        {"<playlist><trackList></playlist>", PlaylistErrorKind::XmlMalformed, 1},
        {"<playlist>\n<trackList>\n<track>", PlaylistErrorKind::XmlMalformed, 3},
        {"<playlist>\n</trackList>", PlaylistErrorKind::XmlMalformed, 2},
        {"<playlist><!-- open", PlaylistErrorKind::XmlMalformed, 1},
        {"<playlist><![CDATA[ open", PlaylistErrorKind::XmlMalformed, 1},
        {"<?xml version='1.0'", PlaylistErrorKind::XmlMalformed, 1},
        {"<!DOCTYPE playlist [ <!ENTITY a '>'>", PlaylistErrorKind::XmlMalformed, 1},
        {"<playlist a=1></playlist>", PlaylistErrorKind::XmlMalformed, 1},
        {"<playlist a></playlist>", PlaylistErrorKind::XmlMalformed, 1},
        {"<playlist a='x></playlist>", PlaylistErrorKind::XmlMalformed, 1},
        {"<playlist/ ></playlist>", PlaylistErrorKind::XmlMalformed, 1},
        {"<playlist></playlist><playlist/>", PlaylistErrorKind::XmlMalformed, 1},
        {"<playlist>< track/></playlist>", PlaylistErrorKind::XmlMalformed, 1},
        {"<playlist></playlist\n", PlaylistErrorKind::XmlMalformed, 1},
        {"<playlist></playlist><!DOCTYPE x>", PlaylistErrorKind::XmlMalformed, 1},
        {"<html><body/></html>", PlaylistErrorKind::NotXspf, 0},
        {"<x:rss xmlns:x='y'/>", PlaylistErrorKind::NotXspf, 0},
        {nested, PlaylistErrorKind::TooDeep, 1},
    };
    for (const Case& c : cases) {
        const PlaylistReadResult read = readXspf(c.doc);
        // Only the first 60 characters are printed, so the long nested case stays readable.
        EXPECT_EQ(read.error.kind, c.kind) << c.doc.substr(0, 60);
        EXPECT_EQ(read.error.line, c.line) << c.doc.substr(0, 60);
        // No failure case yields any entries.
        EXPECT_TRUE(read.entries.empty());
    }
}

TEST(XspfReader, AFaultAfterGoodTracksStillRefusesTheWholeDocument) {
    // Both tracks are well-formed, but the playlist end tag lacks its '>'.
    const PlaylistReadResult read = readXspf(
        "<playlist><trackList><track><location>http://a.example/</location></track>"
        "<track><location>http://b.example/</location></track></trackList></playlist");
    EXPECT_EQ(read.error.kind, PlaylistErrorKind::XmlMalformed);
    // Entries found before the fault are discarded: a refused document gives no partial result.
    EXPECT_TRUE(read.entries.empty()) << "a malformed file changes nothing";
}

}  // namespace
