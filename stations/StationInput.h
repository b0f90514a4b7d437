#pragma once
// What the entry page makes of its inputs: the address rule (shared with the import), what a text
// field of the table holds, trimming, the video-type text and the 20 values of a new station.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/FieldClasses.h"

// The stream markers an address must contain, tried in this order.
inline constexpr std::array<std::u16string_view, 4> kStreamMarkers = {u"http://", u"rtmp://",
                                                                      u"mms://", u"https://"};

// True when the address contains one of the stream markers anywhere, ignoring letter case.
bool hasStreamMarker(std::u16string_view address);

// True when the text begins with a scheme: one of the stream markers, or any other ASCII letters
// followed by "://" ("rtsp://"), ignoring letter case.
bool startsWithScheme(std::u16string_view text);

// What keeps an address from leading to a stream, tested on the address trimmed (as an append
// stores it), in this order. The entry page refuses such an address, the import skips it.
enum class AddressFault {
    None,
    Empty,             // nothing but blanks
    BlankOrControl,    // a blank or a control character inside it
    NoStreamMarker,    // none of the stream markers
    OnlyStreamMarker,  // nothing after its marker ("http://")
    OutsideCodePage,   // a character code page 936 lacks: it would be stored as "?"
    TooLong,           // more bytes than "电台地址" holds: cut, it would break
};
AddressFault addressFault(std::u16string_view address);

// The position of the first character code page 936 lacks (a surrogate pair is one character),
// or npos when it holds them all, so that the text reads back as stored.
std::size_t findCharacterOutsideCodePage(std::u16string_view text);

// True when a text field of `size` bytes keeps the whole text (in code page 936 bytes; a
// character the code page lacks counts as the one "?" it becomes).
bool fitsField(std::u16string_view text, std::size_t size);

// The captions of the station-type items, in item order.
inline constexpr std::u16string_view kRadioStationCaption = u"普通电台";
inline constexpr std::u16string_view kTvStationCaption = u"电视台";

// The video-type text for a station-type selection: "电视台" for item 1, else the empty text
// (item 0 or no item selected).
std::u16string videoTypeText(int itemIndex);

// The category every station added on the entry page receives.
inline constexpr std::u16string_view kUserDefinedCategory = u"用户自定义";

// The inputs of the entry page as typed.
struct StationInputs {
    std::u16string name;
    std::u16string address;
    std::u16string country;
    std::u16string language;
    std::u16string bitRate;
    std::u16string stationType;  // caption of the selected station-type item, or empty
    std::u16string videoType;
};

// The 20 values a new station is appended with, in field order, each as text: the five inputs
// trimmed, the category, the two station-type texts, every other field empty.
std::vector<TVarRec> appendedStationValues(const StationInputs& inputs);
