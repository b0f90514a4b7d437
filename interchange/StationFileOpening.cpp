/*
 * Decides whether a file to open is a station file, a playlist or unknown, from its name and its
 * first bytes. It reads a station file into a dataset of its own and checks its columns against
 * the station schema, reporting refusals as Chinese messages instead of throwing. It also replaces
 * the open station table's contents with a list of stations. The old packet is kept so that the
 * table can go back to it when the replacement stops or fails.
 */
#include "interchange/StationFileOpening.h"

#include <cstdio>
#include <memory>

#include "dataset/ClientDataSet.h"
#include "dataset/FieldDefs.h"
#include "dataset/Streams.h"
#include "interchange/PlaylistFormat.h"
#include "interchange/StationImport.h"
#include "packet/AsciiCase.h"
#include "packet/PacketHeader.h"
#include "platform/FileOps.h"
#include "platform/Unicode.h"
#include "stations/TableRecovery.h"

namespace {

// The prefix read from a file to sniff a datapacket; only openedFileKind(path) uses it.
constexpr std::size_t kHeadBytes = 4096;

bool endsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view suffix) {
    if (text.size() < suffix.size()) return false;
    text.remove_prefix(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        // Only the text is lowered, so the suffix must be given in lowercase, as ".cds" is.
        if (asciiLower(text[i]) != suffix[i]) return false;
    }
    return true;
}

bool isBinaryPacket(std::span<const std::uint8_t> head) {
    if (head.size() < 4) return false;
    // The first four bytes read as a little-endian 32-bit value.
    const std::uint32_t magic =
        static_cast<std::uint32_t>(head[0]) | static_cast<std::uint32_t>(head[1]) << 8 |
        static_cast<std::uint32_t>(head[2]) << 16 | static_cast<std::uint32_t>(head[3]) << 24;
    return magic == kPacketMagic || magic == kPacketMagicAlt;
}

// True when the text's root element is DATAPACKET: a byte-order mark, blanks, the XML
// declaration, processing instructions, comments and a document type declaration may come
// before it.
bool isXmlPacket(std::span<const std::uint8_t> head) {
    std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    // Skips a UTF-8 byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    for (;;) {
        const std::size_t start = text.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos) return false;
        text.remove_prefix(start);
        if (!text.starts_with('<')) return false;
        std::string_view end;
        // Each prologue item is skipped up to its closing marker, then the loop looks for the next
        // '<'.
        if (text.starts_with("<?")) {
            end = "?>";
        } else if (text.starts_with("<!--")) {
            end = "-->";
        } else if (text.starts_with("<!")) {
            end = ">";
        } else {
            // Anything else is taken as the root element, which must be DATAPACKET.
            text.remove_prefix(1);
            constexpr std::string_view kRoot = "DATAPACKET";
            // The name must be followed by a blank, '>' or '/', or reach the end of the head, so
            // "<DATAPACKETX" is refused while "<DATAPACKET Version=..." passes.
            return text.starts_with(kRoot) &&
                   (text.size() == kRoot.size() ||
                    std::string_view(" \t\r\n>/").find(text[kRoot.size()]) !=
                        std::string_view::npos);
        }
        const std::size_t close = text.find(end, 2);
        // An item not closed within the bytes given, such as a comment running past the first 4
        // KiB, makes the answer false.
        if (close == std::string_view::npos) return false;
        text.remove_prefix(close + end.size());
    }
}

std::u16string quoted(std::u16string_view text) {
    return u"“" + std::u16string(text) + u"”";
}

// Why an open table is not a station table; empty when it is one.
std::u16string stationTableFault(TClientDataSet& table) {
    // Every column must be a known station field of the same data type, and the address field must
    // be among them. The other station fields may be missing.
    bool hasAddress = false;
    for (int i = 0; i < table.Fields().Count(); ++i) {
        const TField& field = *table.Fields()[i];
        const int index = stationFieldIndex(field.FieldName());
        // The first offending column ends the check with its own message.
        if (index < 0) return u"不是电台列表：含有电台表没有的字段" + quoted(field.FieldName());
        const StationField& station = stationSchema()[static_cast<std::size_t>(index)];
        if (field.DataType() != station.type)
            return u"不是电台列表：字段" + quoted(field.FieldName()) + u"的类型不同";
        if (station.name == StationFieldName::Address) hasAddress = true;
    }
    if (!hasAddress) return u"不是电台列表：缺少字段" + quoted(StationFieldName::Address);
    return {};
}

}  // namespace

bool hasStationFileExtension(std::u16string_view name) {
    return endsWithIgnoringAsciiCase(name, u".cds");
}

OpenedFileKind openedFileKind(std::u16string_view path, std::span<const std::uint8_t> head) {
    // Content tests come before the playlist extensions, so a datapacket named ".csv" still opens
    // as a station file.
    if (hasStationFileExtension(path) || isBinaryPacket(head) || isXmlPacket(head))
        return OpenedFileKind::StationFile;
    if (playlistFormatFromFileName(path).has_value()) return OpenedFileKind::Playlist;
    return OpenedFileKind::Unknown;
}

OpenedFileKind openedFileKind(std::u16string_view path) {
    std::vector<std::uint8_t> head(kHeadBytes);
    std::size_t read = 0;
    const std::string name = utf16ToUtf8(path);
    // Only regular files are looked into (a pipe or a device need never deliver an end).
    if (fileExists(path)) {
        if (std::FILE* file = std::fopen(name.c_str(), "rb")) {
            read = std::fread(head.data(), 1, head.size(), file);
            std::fclose(file);
        }
    }
    // Trimmed to what was read: empty when the file could not be opened, so the decision rests on
    // the name alone.
    head.resize(read);
    return openedFileKind(path, head);
}

StationFileReading readStationTableFile(std::u16string_view path) {
    StationFileReading reading;
    std::vector<std::uint8_t> bytes;
    if (const FileResult read = readWholeFile(path, bytes); !read) {
        reading.failure = u"无法读取文件：" + read.message();
        return reading;
    }
    // A dataset of its own, so a damaged or foreign file never touches the open table.
    TClientDataSet table(u"StationFile");
    try {
        TMemoryStream stream(std::move(bytes));
        table.LoadFromStream(stream);
    } catch (const std::exception&) {
        // The dataset's message is the engine's English text: the window's box says it all in
        // Chinese.
        reading.failure = u"文件已损坏或不是数据包";
        return reading;
    }
    if (std::u16string fault = stationTableFault(table); !fault.empty()) {
        reading.failure = std::move(fault);
        return reading;
    }
    // Stations are taken by field name, so column order and subsets do not matter.
    reading.stations = readStations(table);
    return reading;
}

bool replaceStations(TClientDataSet& table, std::span<const StationValues> stations,
                     const ImportProgress& progress) {
    // The record number is 0 when the table is closed, so no position is restored then.
    const std::int32_t current = table.Active() ? table.RecNo() : 0;
    // The list held aside, to come back when the replacement stops or fails.
    const TablePacket previous = closeKeepingPacket(table);
    const auto restore = [&] {
        table.Close();
        // The old record is selected again only if it still exists in the restored table.
        if (reopenOnPacket(table, previous) && current > 0 && current <= table.RecordCount())
            table.SetRecNo(current);
    };
    try {
        table.FieldDefs().Clear();
        defineStationFields(table.FieldDefs());
        table.CreateDataSet();
        // Only this path keeps the new contents. A false answer, when the progress stops the
        // append, falls through to the restore below.
        if (appendStations(table, stations, progress)) return true;
    } catch (...) {
        restore();
        // The dataset error goes on to the caller after the old packet is back.
        throw;
    }
    restore();
    return false;
}
