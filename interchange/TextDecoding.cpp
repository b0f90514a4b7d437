#include "interchange/TextDecoding.h"

#include "platform/CodePage.h"
#include "platform/Unicode.h"

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// UTF-16 code units from byte pairs; an odd last byte becomes U+FFFD. Unpaired surrogates are
// left for the UTF-8 conversion, which replaces them.
std::string utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(
            static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    if (i < bytes.size()) units.push_back(u'\uFFFD');
    return utf16ToUtf8(units);
}

// How far into the bytes binary data is looked for.
constexpr std::size_t kBinaryProbeBytes = 4096;

// Signatures of binary formats that may go on for a while without a NUL byte.
constexpr std::string_view kBinarySignatures[] = {
    std::string_view("\x89PNG\r\n\x1A\n", 8),  // PNG
    "\xFF\xD8\xFF",                            // JPEG
    "GIF87a",
    "GIF89a",
    "%PDF-",
    "PK\x03\x04",    // ZIP, and the office documents made of one
    "\x1F\x8B",      // gzip
    "Rar!\x1A\x07",  // RAR
    "7z\xBC\xAF\x27\x1C",
    "OggS",
    "fLaC",
    "\x7F"
    "ELF",
};

}  // namespace

bool isBinaryContent(std::string_view bytes, TextEncoding encoding) {
    for (const std::string_view signature : kBinarySignatures) {
        if (startsWith(bytes, signature)) return true;
    }
    const std::string_view probe = bytes.substr(0, kBinaryProbeBytes);
    if (encoding != TextEncoding::Utf16LittleEndian && encoding != TextEncoding::Utf16BigEndian)
        return probe.find('\0') != std::string_view::npos;
    for (std::size_t i = 2; i + 1 < probe.size(); i += 2) {  // after the byte-order mark
        if (probe[i] == '\0' && probe[i + 1] == '\0') return true;
    }
    return false;
}

TextEncoding playlistTextEncoding(std::string_view bytes) {
    if (startsWith(bytes, "\xEF\xBB\xBF")) return TextEncoding::Utf8WithBom;
    if (startsWith(bytes, "\xFF\xFE")) return TextEncoding::Utf16LittleEndian;
    if (startsWith(bytes, "\xFE\xFF")) return TextEncoding::Utf16BigEndian;
    return isWellFormedUtf8(withoutCutUtf8Sequence(bytes)) ? TextEncoding::Utf8
                                                           : TextEncoding::CodePage936;
}

std::string decodeText(std::string_view bytes, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return std::string(withoutCutUtf8Sequence(bytes));
        case TextEncoding::Utf8WithBom: {
            const std::string_view body = bytes.substr(3);
            // A mark promises UTF-8; bytes that break the promise still become replacement
            // characters rather than code page 936 text.
            return isWellFormedUtf8(body) ? std::string(body) : utf16ToUtf8(utf8ToUtf16(body));
        }
        case TextEncoding::Utf16LittleEndian:
            return utf16BytesToUtf8(bytes.substr(2), false);
        case TextEncoding::Utf16BigEndian:
            return utf16BytesToUtf8(bytes.substr(2), true);
        case TextEncoding::CodePage936:
            return utf16ToUtf8(ansiToUnicode(bytes));
    }
    return {};
}

DecodedText decodePlaylistText(std::string_view bytes) {
    DecodedText decoded;
    decoded.encoding = playlistTextEncoding(bytes);
    decoded.utf8 = decodeText(bytes, decoded.encoding);
    return decoded;
}

std::string_view textEncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf8WithBom:
            return "UTF-8 with BOM";
        case TextEncoding::Utf16LittleEndian:
            return "UTF-16LE";
        case TextEncoding::Utf16BigEndian:
            return "UTF-16BE";
        case TextEncoding::CodePage936:
            return "GBK";
    }
    return "UTF-8";
}
