#pragma once
// The text of a station list: a byte-order mark decides its encoding first (UTF-8, UTF-16 little
// or big endian); without one, bytes that are well-formed UTF-8 (but for a character cut short at
// the very end, which is dropped) are read as UTF-8 and anything else as code page 936. The readers
// work on the result, which is always well-formed UTF-8.

#include <string>
#include <string_view>

enum class TextEncoding { Utf8, Utf8WithBom, Utf16LittleEndian, Utf16BigEndian, CodePage936 };

struct DecodedText {
    std::string utf8;  // the text without its byte-order mark
    TextEncoding encoding = TextEncoding::Utf8;
};

// The encoding of a list's bytes: a byte-order mark's, else UTF-8 when the bytes are well-formed
// UTF-8 (one check of the whole text) but for a character cut short at their very end (a
// download that stopped inside it), else code page 936.
TextEncoding playlistTextEncoding(std::string_view bytes);

// True when the bytes are no text but binary data (a picture or an archive named as a list):
// they begin with the signature of a common binary format, or their first 4 KiB hold a NUL
// character, which no text holds (a NUL byte; in UTF-16 text, a NUL code unit).
bool isBinaryContent(std::string_view bytes, TextEncoding encoding);

// The bytes of a list in `encoding` as UTF-8, without the byte-order mark. Plain UTF-8 needs no
// decoding: a reader takes those bytes as they are, without a character cut short at the end
// (see withoutCutUtf8Sequence).
std::string decodeText(std::string_view bytes, TextEncoding encoding);

// Both steps.
DecodedText decodePlaylistText(std::string_view bytes);

// A name for the encoding in reports: "UTF-8", "UTF-8 with BOM", "UTF-16LE", "UTF-16BE", "GBK"
// (code page 936).
std::string_view textEncodingName(TextEncoding encoding);
