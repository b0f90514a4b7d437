/*
 * Converts text between UTF-8 and UTF-16, checks UTF-8 for well-formedness, drops a multi-byte
 * sequence cut off at the end of a buffer, and upper-cases UTF-16 text. Both conversions decode
 * into a code point and re-encode it through appendUtf16 or appendUtf8, turning whatever cannot be
 * decoded into U+FFFD. Upper-casing uses the wide ctype facet of the first UTF-8 locale that can
 * be created, looked up once and kept for the process; without one, only ASCII letters change.
 */
#include "platform/Unicode.h"

#include <cstdint>
#include <cstring>
#include <cwctype>
#include <locale>

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point up to U+10FFFF that is no surrogate, as its caller ensures; U+1F600 becomes
// 0xD83D 0xDE00, its offset 0xF600 split into the high ten bits 0x3D and the low ten bits 0x200.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

const std::ctype<wchar_t>* wideCtype() {
    static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            try {
                // The locale is static so the facet pointer outlives the lambda; a name that is
                // not installed throws, and the next name is tried.
                static std::locale loc(name);
                return &std::use_facet<std::ctype<wchar_t>>(loc);
            } catch (const std::exception&) {
            }
        }
        return nullptr;
    }();
    return facet;
}
}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    // U+00E9 takes the two-byte branch: 0xC0 | 0x03 and 0x80 | 0x29 give C3 A9.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool isWellFormedUtf8(std::string_view bytes) {
    // ASCII, most of what is checked, goes eight bytes at a time, and the two- and three-byte
    // sequences of most scripts (CJK among them) take a short test; any other lead byte gets
    // the full test of its sequence.
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    const auto continuation = [s](std::size_t at) { return (s[at] & 0xC0) == 0x80; };
    std::size_t i = 0;
    while (i < n) {
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + i, sizeof word);
            // Any byte with its top bit set stops the eight-byte run; the code below then handles
            // that byte on its own.
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i == n) break;
        const unsigned char b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF && i + 1 < n && continuation(i + 1)) {
            i += 2;
            continue;
        }
        if (b >= 0xE1 && b <= 0xEC && i + 2 < n && continuation(i + 1) && continuation(i + 2)) {
            i += 3;  // no overlong form and no surrogate starts with these
            continue;
        }
        std::size_t extra;
        char32_t cp;
        if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;  // a stray continuation byte, C0, C1, F5 and above, or a short C2-DF
        }
        // The lead needs `extra` bytes after it; a sequence cut off by the end is ill-formed.
        if (n - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if (!continuation(i + k)) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Catches what the lead alone cannot: E0 80 80 decodes to 0, overlong for three bytes, and
        // ED A0 80 to 0xD800, a surrogate.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

bool hasControlCharacter(std::u16string_view text) {
    for (char16_t c : text) {
        if (c < 0x20) return true;
    }
    return false;
}

std::string_view withoutCutUtf8Sequence(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // The lead byte is at most three bytes from the end; what follows it must be continuation
    // bytes, fewer than it announces, the first of them in the range the lead allows.
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char lead = s[n - back];
        if ((lead & 0xC0) == 0x80) continue;  // a continuation byte: the lead is further back
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return bytes;  // ASCII or no lead at all: nothing is cut
        }
        if (back >= length) return bytes;  // complete (or too long): not a cut
        if (back >= 2 && (s[n - back + 1] < low || s[n - back + 1] > high)) return bytes;
        // A buffer ending E4 B8 skips B8 at back 1, finds the lead E4 at back 2 announcing three
        // bytes, sees B8 within 80 to BF and drops both; ending F0 8F instead keeps them, since 8F
        // is below the 0x90 that F0 allows.
        return bytes.substr(0, n - back);
    }
    return bytes;
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // UTF-16 never needs more code units than the UTF-8 has bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    while (i < n) {
        unsigned char b = s[i];
        char32_t cp;
        std::size_t len;
        char32_t min;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F, len = 2, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F, len = 3, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07, len = 4, min = 0x10000;
        } else {
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        std::size_t j = 1;
        // Reads continuation bytes only while they last, so j counts the bytes the broken sequence
        // holds.
        for (; j < len && i + j < n && (s[i + j] & 0xC0) == 0x80; ++j)
            cp = (cp << 6) | (s[i + j] & 0x3F);
        // A broken sequence is replaced by one U+FFFD and skipped by the j bytes read: C0 80 (an
        // overlong zero) yields one U+FFFD for both bytes, and E4 B8 41 yields U+FFFD followed by
        // A.
        if (j < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(static_cast<char16_t>(kReplacement));
            i += j;
            continue;
        }
        appendUtf16(out, cp);
        i += len;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::u16string upperCase(std::u16string_view text) {
    std::u16string out(text);
    const auto* ct = wideCtype();
    for (auto& c : out) {
        // Surrogate halves are left as they are, so a character beyond U+FFFF keeps its case.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (c < 0x80) {
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        } else if (ct) {
            wchar_t u = ct->toupper(static_cast<wchar_t>(c));
            // A mapping that would not fit in one code unit is not applied, so the text keeps its
            // length.
            if (u < 0x10000) c = static_cast<char16_t>(u);
        }
    }
    return out;
}

bool sameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
    // Upper-casing keeps the length, so texts of different lengths cannot match and are not
    // upper-cased at all.
    return a.size() == b.size() && upperCase(a) == upperCase(b);
}

std::u16string asciiToUtf16(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}
