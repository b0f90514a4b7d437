#include "interchange/PlaylistReader.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/FileOps.h"
#include "platform/ReadSizeLimits.h"
#include "platform/Unicode.h"

namespace {
// Importing a list holds its bytes, its text decoded when it is not UTF-8, and the stations with
// their addresses in the table and the duplicate index (or, read for its entries alone, all of
// its entries), several times the file's size: an estimate with room to spare.
constexpr std::uint64_t kReadMemoryPerPlaylistByte = 12;
}  // namespace

PlaylistError readPlaylistText(PlaylistFormat format, std::string_view text,
                               PlaylistEntrySink& sink) {
    return playlistFormatRow(format).read(text, sink);
}

PlaylistReadResult readPlaylistText(PlaylistFormat format, std::string_view text) {
    return collectEntries(
        [&](PlaylistEntrySink& sink) { return readPlaylistText(format, text, sink); });
}

PlaylistReading readPlaylist(std::span<const std::uint8_t> bytes, std::u16string_view fileName,
                             std::optional<PlaylistFormat> format, PlaylistEntrySink& sink) {
    PlaylistReading reading;
    // Refused before any entry is read: the format is the one asked for, else the name's.
    const auto refuse = [&](PlaylistErrorKind kind) {
        reading.format =
            format.value_or(playlistFormatFromFileName(fileName).value_or(PlaylistFormat::M3u));
        reading.error.kind = kind;
        return reading;
    };
    if (bytes.size() > kMaxPlaylistBytes) return refuse(PlaylistErrorKind::TooLarge);
    // Plain UTF-8, the usual case, is read where it lies; anything else is decoded first.
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    reading.encoding = playlistTextEncoding(raw);
    // A picture or an archive named as a list is refused whole, rather than read as lines of
    // invalid addresses.
    if (isBinaryContent(raw, reading.encoding)) return refuse(PlaylistErrorKind::NotText);
    std::string decoded;
    std::string_view text = withoutCutUtf8Sequence(raw);
    if (reading.encoding != TextEncoding::Utf8) {
        decoded = decodeText(raw, reading.encoding);
        text = decoded;
    }
    reading.format = format ? *format : guessPlaylistFormat(utf16ToUtf8(fileName), text);
    reading.error = readPlaylistText(reading.format, text, sink);
    return reading;
}

PlaylistReading readPlaylist(std::span<const std::uint8_t> bytes, std::u16string_view fileName,
                             std::optional<PlaylistFormat> format) {
    PlaylistReading reading;
    PlaylistReadResult read = collectEntries([&](PlaylistEntrySink& sink) {
        reading = readPlaylist(bytes, fileName, format, sink);
        return reading.error;
    });
    reading.entries = std::move(read.entries);
    return reading;
}

FileResult readPlaylistBytes(std::u16string_view path, std::optional<PlaylistFormat> format,
                             std::vector<std::uint8_t>& bytes, PlaylistReading* reading) {
    *reading = PlaylistReading{};
    // A file far larger than any list is refused before its bytes are read.
    struct stat status {};
    const std::string name = utf16ToUtf8(path);
    if (::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uint64_t>(status.st_size) > kMaxPlaylistBytes) {
        reading->format =
            format.value_or(playlistFormatFromFileName(path).value_or(PlaylistFormat::M3u));
        reading->error.kind = PlaylistErrorKind::TooLarge;
        return FileResult();
    }
    // Nor is one whose text, entries and stations would not fit in the memory free now.
    if (FileResult size = checkFileReadSize(path, kMaxPlaylistBytes, kReadMemoryPerPlaylistByte);
        !size)
        return size;
    return readWholeFile(path, bytes);
}

FileResult readPlaylistFile(std::u16string_view path, std::optional<PlaylistFormat> format,
                            PlaylistReading* reading, PlaylistEntrySink& sink) {
    std::vector<std::uint8_t> bytes;
    const FileResult read = readPlaylistBytes(path, format, bytes, reading);
    if (!read || !reading->ok()) return read;
    *reading = readPlaylist(bytes, path, format, sink);
    return read;
}

FileResult readPlaylistFile(std::u16string_view path, std::optional<PlaylistFormat> format,
                            PlaylistReading* reading) {
    FileResult file;
    PlaylistReadResult read = collectEntries([&](PlaylistEntrySink& sink) {
        file = readPlaylistFile(path, format, reading, sink);
        return reading->error;
    });
    reading->entries = std::move(read.entries);
    return file;
}
