// Reading a list from its bytes: encodings, the format guess, files that cannot be read.

#include "interchange/PlaylistReader.h"

#include "interchange/TextLines.h"
#include "platform/Unicode.h"

#include "tests/interchange/InterchangeTestSupport.h"
#include "tests/platform/TempFolder.h"

namespace {

// Tests reading a station list from raw bytes: telling the text encoding, guessing the list
// format, reading files from disk, refusing binary data, and producing error texts. Most cases
// build bytes in memory and pass them to readPlaylist with a file name; the name matters only when
// the content does not decide the format. The encoding tests call decodePlaylistText directly, and
// the word-at-a-time tests compare the fast UTF-8 helpers with a round trip through utf8ToUtf16
// and utf16ToUtf8. Error texts are checked in English and in Chinese.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Writes the byte order mark, then each UTF-16 code unit as two bytes in the chosen order. For
// example, 中 (U+4E2D) becomes 4E 2D in big endian and 2D 4E in little endian.
std::string utf16Bytes(const std::u16string& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

// Each case must decode to the same name. The code page 936 bytes cannot pass as UTF-8: 0xD6
// starts a two-byte sequence, but 0xD0 is not a continuation byte. So a list without a mark falls
// through to code page 936.
TEST(TextDecoding, BomFirstThenUtf8ThenCodePage936) {
    const std::u16string list = u"#EXTINF:-1,中国之声 Café\nhttp://a.example/\n";
    // The same list in code page 936, where "é" is 0xA8A6 among the pinyin letters.
    const std::string gbk =
        "#EXTINF:-1,\xD6\xD0\xB9\xFA\xD6\xAE\xC9\xF9 Caf\xA8\xA6\nhttp://a.example/\n";
    struct Case {
        std::string bytes;
        TextEncoding encoding;
    };
    const Case cases[] = {
        {u8(list), TextEncoding::Utf8},
        {"\xEF\xBB\xBF" + u8(list), TextEncoding::Utf8WithBom},
        {utf16Bytes(list, false), TextEncoding::Utf16LittleEndian},
        {utf16Bytes(list, true), TextEncoding::Utf16BigEndian},
        {gbk, TextEncoding::CodePage936},
    };
    for (const Case& c : cases) {
        const PlaylistReading reading = readPlaylist(bytesOf(c.bytes), u"list.m3u");
        // The encoding name is streamed so that a failure shows which of the five cases broke.
        EXPECT_EQ(reading.encoding, c.encoding) << textEncodingName(c.encoding);
        ASSERT_EQ(reading.entries.size(), 1u) << textEncodingName(c.encoding);
        EXPECT_EQ(u8(reading.entries[0].name), "中国之声 Café") << textEncodingName(c.encoding);
    }
}

TEST(TextDecoding, OddAndBrokenBytes) {
    // The literal is split so the hex escape stops at 0xFE and does not swallow the A. Little
    // endian 41 00 gives A, and the lone 42 byte left at the end becomes U+FFFD.
    EXPECT_EQ(decodePlaylistText(std::string_view("\xFF\xFE"
                                                  "A\0B",
                                                  5))
                  .utf8,
              "A\uFFFD");
    // In big endian, D8 00 is a high surrogate and 00 41 is A. The surrogate has no low partner,
    // so it becomes U+FFFD, while the A after it survives.
    EXPECT_EQ(decodePlaylistText(std::string_view("\xFE\xFF\xD8\x00\x00"
                                                  "A",
                                                  6))
                  .utf8,
              "\uFFFDA")
        << "an unpaired surrogate";
    // With the UTF-8 mark, the stray 0xFF does not push the text to code page 936; only that byte
    // is replaced.
    const DecodedText marked = decodePlaylistText(
        "\xEF\xBB\xBF"
        "a\xFFz");
    EXPECT_EQ(marked.encoding, TextEncoding::Utf8WithBom);
    EXPECT_EQ(marked.utf8, "a\uFFFDz") << "a UTF-8 mark is kept to, broken bytes and all";
}

// Any ill-formed sequence that is not cut off at the very end sends the text to code page 936.
// That includes overlong forms, surrogates, values above U+10FFFF and bad starts.
TEST(TextDecoding, OnlyWellFormedUtf8IsTakenAsUtf8) {
    const std::pair<std::string, TextEncoding> cases[] = {
        {"", TextEncoding::Utf8},
        {"plain", TextEncoding::Utf8},
        {"中文 \xF0\x9F\x98\x80", TextEncoding::Utf8},
        {"\xC0\xAF", TextEncoding::CodePage936},          // overlong "/"
        {"\xED\xA0\x80", TextEncoding::CodePage936},      // a surrogate
        {"\xF4\x90\x80\x80", TextEncoding::CodePage936},  // beyond U+10FFFF
        {"\xE4\xB8 ok", TextEncoding::CodePage936},       // cut short inside the text
        {"\xD6\xD0\xB9\xFA", TextEncoding::CodePage936},  // "中国" in code page 936
        {"ok \xE0\x80", TextEncoding::CodePage936},       // a start no character has
        {"ok \xF4\x90", TextEncoding::CodePage936},       // a start beyond U+10FFFF
    };
    for (const auto& [bytes, encoding] : cases) {
        EXPECT_EQ(decodePlaylistText(bytes).encoding, encoding) << bytes;
    }
    // The code page 936 bytes D6 D0 B9 FA decode to 中国.
    EXPECT_EQ(decodePlaylistText("\xD6\xD0\xB9\xFA").utf8, "中国");
}

// A download that stopped inside a character leaves well-formed UTF-8 but for its very end:
// it is read as UTF-8 without the cut character, not as code page 936.
TEST(TextDecoding, AUtf8TextCutShortAtItsEndIsReadAsUtf8) {
    // Only a partial sequence at the very end is dropped. The same E4 B8 pair followed by " ok" in
    // the previous test makes the text code page 936.
    const std::pair<std::string, std::string> cases[] = {
        {"ok \xE4\xB8", "ok "},         {"ok \xE4", "ok "},
        {"中文\xF0\x9F\x98", "中文"},   {"中文\xC3", "中文"},
        {"中文\xE4\xB8\xAD", "中文中"},  // whole: nothing dropped
    };
    for (const auto& [bytes, text] : cases) {
        const DecodedText decoded = decodePlaylistText(bytes);
        EXPECT_EQ(decoded.encoding, TextEncoding::Utf8) << bytes;
        EXPECT_EQ(decoded.utf8, text) << bytes;
    }
    // The last #EXTINF loses its cut character and has no address line, yet it still counts as a
    // third entry, with an empty address.
    const std::string list =
        "#EXTM3U\n#EXTINF:-1,中国之声\nhttp://a.example/\n#EXTINF:-1,经济之声\n"
        "http://b.example/\n#EXTINF:-1,音乐\xE4\xB9";
    const PlaylistReading reading = readPlaylist(bytesOf(list), u"cut.m3u");
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(reading.encoding, TextEncoding::Utf8);
    ASSERT_EQ(reading.entries.size(), 3u);
    EXPECT_EQ(u8(reading.entries[1].name), "经济之声");
    EXPECT_EQ(u8(reading.entries[2].name), "音乐");
    EXPECT_EQ(u8(reading.entries[2].address), "");
}

// The text helpers go a word of eight bytes at a time through ASCII and take the common UTF-8
// sequences themselves: at every offset against a word, the check must answer as a round trip
// through the byte-by-byte decoder does (which replaces whatever is ill-formed), the decoder must
// give what that one gives, and lines must split at every break.
TEST(TextDecoding, WordAtATimeHelpersAgreeWithTheByteByByteOnes) {
    // Conversion replaces whatever is ill-formed, so a text is well-formed exactly when the round
    // trip gives back the same bytes.
    const auto roundTrips = [](const std::string& text) {
        return utf16ToUtf8(utf8ToUtf16(text)) == text;
    };
    const std::string pieces[] = {"中",           "é",           "\xF0\x9F\x98\x80", "\xC0\xAF",
                                  "\xED\xA0\x80", "\xE4\xB8",    "\xE4\xB8x",        "\x80",
                                  "\xFF",         "\xE0\x80\x80"};
    for (const std::string& piece : pieces) {
        // Offsets 0 to 16 place the piece before, across and after the first two 8-byte word
        // boundaries. The nine trailing letters keep a full word after it.
        for (std::size_t before = 0; before < 17; ++before) {
            const std::string text = std::string(before, 'a') + piece + "bcdefghij";
            EXPECT_EQ(isWellFormedUtf8(text), roundTrips(text)) << before << " " << text;
            if (isWellFormedUtf8(text)) {
                EXPECT_EQ(utf8Text(text), utf8ToUtf16(text)) << text;
            }
        }
    }
    // Every two- and three-byte sequence a lead byte up to 0xEF starts, between ASCII letters.
    std::vector<unsigned char> trails;
    // Bytes 0x7E to 0xC1 cover ASCII, both ends of the continuation range (0x80 and 0xBF), and
    // 0xC0 and 0xC1, which never continue.
    for (int b = 0x7E; b <= 0xC1; ++b) trails.push_back(static_cast<unsigned char>(b));
    // There are 48 leads, each with 68 × 68 pairs, so 221,952 texts. ASSERT stops at the first
    // disagreement rather than reporting thousands.
    for (int lead = 0xC0; lead <= 0xEF; ++lead) {
        for (const unsigned char second : trails) {
            for (const unsigned char third : trails) {
                const std::string text = {'a', static_cast<char>(lead), static_cast<char>(second),
                                          static_cast<char>(third), 'b'};
                ASSERT_EQ(isWellFormedUtf8(text), roundTrips(text))
                    << lead << " " << int(second) << " " << int(third);
            }
        }
    }
    // Line lengths 0 to 19 put each break kind before, on and after the 8- and 16-byte word edges.
    // A final line without a break must still come out.
    for (std::size_t length = 0; length < 20; ++length) {
        for (const char* lineBreak : {"\n", "\r\n", "\r"}) {
            const std::string line(length, 'x');
            const std::string text = line + lineBreak + line + lineBreak + "last";
            TextLineReader lines(text);
            std::string_view got;
            for (const std::string& expected : {line, line, std::string("last")}) {
                ASSERT_TRUE(lines.next(&got)) << length;
                EXPECT_EQ(got, expected) << length;
            }
            // Once "last" has been returned, the reader reports no more lines.
            EXPECT_FALSE(lines.next(&got));
        }
    }
}

// Content decides first: "  #EXTM3U" in x.csv is M3U, and "{}" in x.pls is JSON. Empty content
// falls back to the extension, taken from the last path part only. With neither, the first line
// decides, and empty unnamed text defaults to M3U.
TEST(PlaylistFormat, GuessedFromContentThenNameThenTheFirstLine) {
    struct Case {
        const char16_t* name;
        const char* text;
        PlaylistFormat format;
    };
    const Case cases[] = {
        {u"x.csv", "  #EXTM3U\n", PlaylistFormat::M3u},
        {u"x.m3u", "\n[Playlist]\nFile1=http://a/\n", PlaylistFormat::Pls},
        {u"x.txt", "<?xml version='1.0'?><playlist/>", PlaylistFormat::Xspf},
        {u"x", "[{\"url\":\"http://a/\"}]", PlaylistFormat::Json},
        {u"x.pls", "{}", PlaylistFormat::Json},
        {u"dir.d/LIST.M3U8", "http://a/\n", PlaylistFormat::M3u},
        {u"x.PLS", "File1=http://a/\n", PlaylistFormat::Pls},
        {u"x.xspf", "", PlaylistFormat::Xspf},
        {u"x.json", "", PlaylistFormat::Json},
        {u"x.Csv", "http://a/\n", PlaylistFormat::Csv},
        {u"x.m3u.d/list", "# comment\n\nhttp://a.example/live\n", PlaylistFormat::M3u},
        {u"x.txt", "name,url\nA,http://a/\n", PlaylistFormat::Csv},
        {u"x", "Radio A http://a/\n", PlaylistFormat::Csv},
        {u"x", "", PlaylistFormat::M3u},
    };
    for (const Case& c : cases) {
        const PlaylistReading reading = readPlaylist(bytesOf(c.text), c.name);
        EXPECT_EQ(reading.format, c.format) << u8(c.name) << ": " << c.text;
    }
}

TEST(PlaylistFormat, NamesAndExtensions) {
    // The name and the extension of each format must map back to that format.
    for (PlaylistFormat format : kPlaylistFormats) {
        EXPECT_EQ(playlistFormatNamed(playlistFormatName(format)), format);
        const std::string file = "list" + std::string(playlistFileExtension(format));
        EXPECT_EQ(playlistFormatFromFileName(file), format) << file;
    }
    EXPECT_EQ(playlistFormatNamed("M3U8"), PlaylistFormat::M3u);
    EXPECT_EQ(playlistFormatNamed("xml"), std::nullopt);
    EXPECT_EQ(playlistFormatFromFileName("noextension"), std::nullopt);
    // The extension must belong to the last path part, so the .csv on the folder counts for
    // nothing.
    EXPECT_EQ(playlistFormatFromFileName("folder.csv/file"), std::nullopt);
}

// Forced to CSV, the "EXTM3U" line is an ordinary row rather than a header, so both lines become
// entries.
TEST(PlaylistReader, AGivenFormatIsNotGuessed) {
    const PlaylistReading reading =
        readPlaylist(bytesOf("EXTM3U\nhttp://a/\n"), u"x.m3u", PlaylistFormat::Csv);
    EXPECT_EQ(reading.format, PlaylistFormat::Csv);
    EXPECT_EQ(reading.entries.size(), 2u) << "read as header-less CSV";
}

TEST(PlaylistReader, Files) {
    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    PlaylistReading reading;
    // A missing file and an empty path both make the read itself fail.
    EXPECT_FALSE(readPlaylistFile(folder.file16("missing.m3u"), std::nullopt, &reading).ok());
    EXPECT_FALSE(readPlaylistFile(folder.file16(""), std::nullopt, &reading).ok());

    writeText(folder.file("broken.xspf"), "<playlist><trackList>");
    // The file read succeeds even though its XML is broken. The fault is held in reading.error,
    // separate from the call's own result.
    ASSERT_TRUE(readPlaylistFile(folder.file16("broken.xspf"), std::nullopt, &reading).ok());
    EXPECT_EQ(reading.error.kind, PlaylistErrorKind::XmlMalformed);
    EXPECT_EQ(playlistErrorText(reading.error),
              "malformed XML at line 1: the document ends before </trackList>");
    EXPECT_EQ(playlistErrorText(reading.error, ErrorTextLanguage::Chinese),
              "XML 格式错误（第 1 行）");

    writeText(folder.file("list.pls"), "[playlist]\nFile1=http://a.example/\n");
    ASSERT_TRUE(readPlaylistFile(folder.file16("list.pls"), std::nullopt, &reading).ok());
    EXPECT_TRUE(reading.ok());
    EXPECT_EQ(reading.format, PlaylistFormat::Pls);
    ASSERT_EQ(reading.entries.size(), 1u);
}

// Binary data named as a list is refused whole, whatever format it is read as; text, also with
// control characters inside its values and in UTF-16, is read.
TEST(PlaylistReader, BinaryContentIsNoList) {
    // The explicit length keeps the NUL bytes of the 20-byte PNG header.
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20);
    // The NUL sits at byte 4000, inside the first 4 KiB.
    const std::string nulLate = std::string(4000, 'x') + '\0';
    // Here the NUL comes after 5018 bytes, beyond the first 4 KiB, so this text is not refused.
    const std::string nulBeyondProbe = "http://a.example/\n" + std::string(5000, ' ') + '\0';
    struct Case {
        const char* name;
        std::string bytes;
        bool refused;
    };
    const Case cases[] = {
        {"PNG", png + "http://a.example/\n", true},
        {"JPEG", "\xFF\xD8\xFF\xE0http://a.example/\n", true},
        {"PDF without a NUL", "%PDF-1.7\nhttp://a.example/\n", true},
        {"ZIP", "PK\x03\x04http://a.example/\n", true},
        {"a NUL in the first 4 KiB", nulLate, true},
        {"a NUL in UTF-16", std::string("\xFF\xFEh\0\0\0", 6), true},
        {"a NUL only far in", nulBeyondProbe, false},
        {"UTF-16 text", std::string("\xFF\xFEh\0t\0t\0p\0:\0/\0/\0a\0", 18), false},
        {"control characters in a name",
         "#EXTINF:-1,A\x01\x1B"
         "B\nhttp://a.example/\n",
         false},
        {"code page 936", "#EXTINF:-1,\xD6\xD0\xB9\xFA\nhttp://a.example/\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is read twice, once with the format guessed and once forced to CSV. Refusal
        // must not depend on the format.
        for (const std::optional<PlaylistFormat> format :
             {std::optional<PlaylistFormat>(), std::optional(PlaylistFormat::Csv)}) {
            const PlaylistReading reading = readPlaylist(bytesOf(c.bytes), u"x.m3u", format);
            EXPECT_EQ(reading.error.kind == PlaylistErrorKind::NotText, c.refused);
            if (c.refused) {
                EXPECT_TRUE(reading.entries.empty());
                // A refused reading still reports a format: the one given, or M3U when none was.
                EXPECT_EQ(reading.format, format.value_or(PlaylistFormat::M3u));
            }
        }
    }
    const PlaylistError notText{PlaylistErrorKind::NotText, 0, {}};
    EXPECT_EQ(playlistErrorText(notText, ErrorTextLanguage::Chinese), "不是电台列表");
    EXPECT_EQ(playlistErrorText(notText), "the file holds binary data, not text");
}

TEST(PlaylistError, EveryKindHasATextInBothLanguages) {
    for (int kind = static_cast<int>(PlaylistErrorKind::TooLarge);
         kind <= static_cast<int>(PlaylistErrorKind::CsvNoAddressColumn); ++kind) {
        const PlaylistError error{static_cast<PlaylistErrorKind>(kind), 3, "detail"};
        EXPECT_FALSE(playlistErrorText(error).empty()) << kind;
        EXPECT_FALSE(playlistErrorText(error, ErrorTextLanguage::Chinese).empty()) << kind;
    }
    // With an empty detail, the line number still appears in the English text.
    EXPECT_EQ(playlistErrorText(PlaylistError{PlaylistErrorKind::CsvUnterminatedQuote, 7, {}}),
              "a quoted CSV field at line 7 is never closed");
}

}  // namespace
