#pragma once
// The one trimming rule of every input and every value read from a file: without the blanks and
// control characters (code units up to U+0020) at either end.

#include <cstddef>
#include <string_view>
#include <type_traits>

template <typename Char>
constexpr std::basic_string_view<Char> trimmedView(std::basic_string_view<Char> text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    const auto blank = [](Char c) { return static_cast<std::make_unsigned_t<Char>>(c) <= 0x20; };
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

inline constexpr std::string_view trimmedView(std::string_view text) {
    return trimmedView<char>(text);
}
inline constexpr std::u16string_view trimmedView(std::u16string_view text) {
    return trimmedView<char16_t>(text);
}
