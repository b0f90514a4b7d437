/*
 * Reads an XSPF playlist into station entries by walking the XmlTokenizer's events and tracking
 * depth itself: the root must be a playlist, trackList counts only as its direct child, and track
 * only as a direct child of that trackList. Text of each direct child of a track, or of a direct
 * child of its station extension, is gathered in fieldText and stored in TrackValues when that
 * child ends; when the track ends, its values fill one reused StationEntry that goes to the sink.
 * Tokenizer faults, a wrong root and too many tracks end the read with an error, after the sink
 * has taken the tracks already ended.
 */
#include "interchange/XspfReader.h"

#include <string>

#include "interchange/StationColumns.h"
#include "interchange/TextLines.h"
#include "interchange/XmlTokenizer.h"
#include "platform/TextTrim.h"

namespace {

// The values of the track being read, taken from its child elements and from the children of
// its extension of kXspfStationExtension.
struct TrackValues {
    std::string location, title, annotation, info;
    std::string country, language, bitRate, group, type;

    // The first non-blank value of an element counts; XSPF allows several locations, the first
    // being the one to try first.
    void set(std::string_view element, std::string text) {
        std::string* slot = element == "location"     ? &location
                            : element == "title"      ? &title
                            : element == "annotation" ? &annotation
                            : element == "info"       ? &info
                                                      : nullptr;
        keepFirst(slot, std::move(text));
    }
    void setExtension(std::string_view element, std::string text) {
        std::string* slot = element == "country"    ? &country
                            : element == "language" ? &language
                            : element == "bitrate"  ? &bitRate
                            : element == "group"    ? &group
                            : element == "type"     ? &type
                                                    : nullptr;
        keepFirst(slot, std::move(text));
    }
    static void keepFirst(std::string* slot, std::string text) {
        // A value stays only once it is non-blank: a blank first <location> is replaced by a later
        // one. The text is stored untrimmed.
        if (slot && trimmedView(*slot).empty()) *slot = std::move(text);
    }

    // Each field set here is overwritten for every track, so the reused entry keeps none of these
    // from the track before.
    void fill(StationEntry& e) const {
        e.address = utf8Text(location);
        // A blank title falls back to the annotation.
        e.name = utf8Text(trimmedView(title).empty() ? annotation : title);
        e.homepage = utf8Text(info);
        e.country = utf8Text(country);
        e.language = utf8Text(language);
        e.bitRate = utf8Text(bitRate);
        e.group = utf8Text(group);
        const std::u16string typeText = utf8Text(type);
        e.television = isTelevisionTypeText(typeText);
        e.radio = isRadioTypeText(typeText);
    }
};

}  // namespace

PlaylistError readXspf(std::string_view text, PlaylistEntrySink& sink) {
    StationEntry entry;  // handed to the sink and refilled for the next track
    std::size_t count = 0;
    XmlTokenizer tokenizer(text);
    XmlEvent event;
    std::size_t depth = 0;           // elements open, the current one included
    std::size_t trackListDepth = 0;  // depth of the open trackList, 0 when none is open
    std::size_t trackDepth = 0;      // depth of the open track, 0 when none is open
    std::size_t extensionDepth = 0;  // depth of the track's open station extension, else 0
    TrackValues track;
    std::string fieldText;  // text of the track's (or its extension's) child element being read

    while (tokenizer.next(&event)) {
        switch (event.kind) {
            case XmlEvent::Kind::StartElement: {
                ++depth;
                const std::string_view name = xmlLocalName(event.name);
                // Names are compared by local name, so "<xspf:playlist>" is a valid root.
                if (depth == 1 && name != "playlist") {
                    return readError(PlaylistErrorKind::NotXspf, 0,
                                     "the root element is <" + std::string(event.name) + ">");
                }
                if (depth == 2 && name == "trackList") {
                    trackListDepth = depth;
                } else if (trackListDepth != 0 && trackDepth == 0 && depth == trackListDepth + 1 &&
                           name == "track") {
                    trackDepth = depth;
                    track = TrackValues{};
                } else if (trackDepth != 0 && depth == trackDepth + 1) {
                    fieldText.clear();
                    // Only the first extension whose application attribute matches counts; any
                    // other extension ends up in set() as "extension", which has no slot.
                    if (name == "extension" && extensionDepth == 0 &&
                        xmlAttribute(event, "application") == kXspfStationExtension) {
                        extensionDepth = depth;
                    }
                } else if (extensionDepth != 0 && depth == extensionDepth + 1) {
                    fieldText.clear();
                }
                break;
            }
            case XmlEvent::Kind::Text:
                // Only text directly inside a field counts: "<title>a<b>x</b>c</title>" gives
                // "ac".
                if ((trackDepth != 0 && depth == trackDepth + 1) ||
                    (extensionDepth != 0 && depth == extensionDepth + 1)) {
                    fieldText += event.text;
                }
                break;
            case XmlEvent::Kind::EndElement: {
                const std::string_view name = xmlLocalName(event.name);
                // The extension's own end must be tested before the track-child case, since its
                // depth equals trackDepth + 1; the text gathered directly inside it is dropped.
                if (extensionDepth != 0 && depth == extensionDepth + 1) {
                    track.setExtension(name, std::move(fieldText));
                    // A moved-from string has unspecified contents, so it is cleared before the
                    // next field gathers into it.
                    fieldText.clear();
                } else if (depth == extensionDepth) {
                    extensionDepth = 0;
                    fieldText.clear();
                } else if (trackDepth != 0 && depth == trackDepth + 1) {
                    track.set(name, std::move(fieldText));
                    fieldText.clear();
                } else if (depth == trackDepth) {
                    trackDepth = 0;
                    // Counted before the entry is taken: with a limit of N, track N+1 fails the
                    // read and the sink never sees it.
                    if (++count > kMaxPlaylistEntries) {
                        return readError(PlaylistErrorKind::TooManyEntries);
                    }
                    track.fill(entry);
                    sink.take(entry);
                } else if (depth == trackListDepth) {
                    trackListDepth = 0;
                }
                --depth;
                break;
            }
            case XmlEvent::Kind::EndOfDocument:
                return {};
        }
    }
    // The loop only ends on a tokenizer fault, which becomes the result.
    return tokenizer.error();
}

PlaylistReadResult readXspf(std::string_view text) {
    // Runs the sink-based reader through collectEntries, which supplies the sink.
    return collectEntries([text](PlaylistEntrySink& sink) { return readXspf(text, sink); });
}
