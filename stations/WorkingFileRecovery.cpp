#include "stations/WorkingFileRecovery.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "dataset/ClientDataSet.h"
#include "dataset/Streams.h"
#include "platform/AppPaths.h"
#include "platform/FileOps.h"
#include "platform/Unicode.h"
#include "stations/StationSchema.h"

namespace {

bool hasStationFields(TClientDataSet& table) {
    const TFields& fields = table.Fields();
    if (fields.Count() != static_cast<int>(kStationFieldCount)) return false;
    for (std::size_t i = 0; i < kStationFieldCount; ++i) {
        const StationField& expected = stationSchema()[i];
        const TField& field = *fields[static_cast<int>(i)];
        if (field.FieldName() != expected.name || field.DataType() != expected.type) return false;
        if (expected.type == ftString && field.Size() != expected.size) return false;
    }
    return true;
}

// The order of a set-aside file's name: its time stamp, then its number (1 without one). None
// when the name is not one that setAsideLeftFile gives.
struct SetAsideOrder {
    std::u16string stamp;
    unsigned long number = 1;
    bool operator<(const SetAsideOrder& other) const {
        return stamp != other.stamp ? stamp < other.stamp : number < other.number;
    }
};

constexpr std::u16string_view kSetAsidePrefix = u"left-";
constexpr std::u16string_view kSetAsideExtension = u".cds";
constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS

std::optional<SetAsideOrder> setAsideOrder(std::u16string_view name) {
    if (!name.starts_with(kSetAsidePrefix) || !name.ends_with(kSetAsideExtension)) return {};
    name.remove_prefix(kSetAsidePrefix.size());
    name.remove_suffix(kSetAsideExtension.size());
    if (name.size() < kStampLength) return {};
    SetAsideOrder order{std::u16string(name.substr(0, kStampLength))};
    for (std::size_t i = 0; i < kStampLength; ++i) {
        const char16_t c = order.stamp[i];
        if (i == 8 ? c != u'-' : (c < u'0' || c > u'9')) return {};
    }
    name.remove_prefix(kStampLength);
    if (name.empty()) return order;
    if (name.front() != u'-' || name.size() < 2 || name.size() > 6) return {};
    order.number = 0;
    for (char16_t c : name.substr(1)) {
        if (c < u'0' || c > u'9') return {};
        order.number = order.number * 10 + static_cast<unsigned long>(c - u'0');
    }
    return order;
}

std::u16string localTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return utf8ToUtf16(text);
}

// The set-aside files of `folder`, oldest first.
std::vector<std::pair<SetAsideOrder, std::u16string>> setAsideFiles(const std::u16string& folder) {
    std::vector<std::pair<SetAsideOrder, std::u16string>> files;
    for (std::u16string& name : fileNamesIn(folder)) {
        if (std::optional<SetAsideOrder> order = setAsideOrder(name))
            files.emplace_back(std::move(*order), std::move(name));
    }
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return files;
}

}  // namespace

SetAsideFile setAsideLeftFile(const std::u16string& path, const std::u16string& folder) {
    SetAsideFile set;
    set.result = createFolder(folder);
    if (!set.result) return set;
    // The new file goes after every file of the same second, also after one already removed
    // from between them, so that it never sorts among the oldest.
    const std::u16string stamp = localTimeStamp();
    unsigned long number = 1;
    for (const auto& [order, name] : setAsideFiles(folder)) {
        if (order.stamp == stamp) number = std::max(number, order.number + 1);
    }
    std::u16string name;
    for (;; ++number) {
        name = std::u16string(kSetAsidePrefix) + stamp;
        if (number > 1) name += u"-" + utf8ToUtf16(std::to_string(number));
        name += kSetAsideExtension;
        set.path = composePath(folder, name);
        set.result = moveFile(path, set.path);
        // Another file of that name (one of another program run in the same second): the next
        // number. The numbers end long before a name could no longer be read back as one of ours.
        if (set.result.error() != EEXIST || number >= 99999) break;
    }
    if (!set.result) {
        set.path.clear();
        return set;
    }
    // The oldest go beyond the number kept; the file just set aside always stays, even when a
    // clock set back makes it look older than the others.
    std::vector<std::pair<SetAsideOrder, std::u16string>> others = setAsideFiles(folder);
    std::erase_if(others, [&name](const auto& file) { return file.second == name; });
    for (std::size_t i = 0; i + kSetAsideFilesKept < others.size() + 1; ++i)
        (void)deleteFile(composePath(folder, others[i].second));
    return set;
}

LeftStations findLeftStations(const std::u16string& path) {
    LeftStations left;
    std::vector<std::uint8_t> bytes;
    if (!fileExists(path)) return left;
    if (!readWholeFile(path, bytes).ok()) {
        left.unreadable = true;
        return left;
    }
    if (bytes.empty()) return left;
    try {
        TClientDataSet probe(u"WorkingFile");
        TMemoryStream stream(bytes);
        probe.LoadFromStream(stream);
        if (!hasStationFields(probe)) {
            left.unreadable = true;
            return left;
        }
        left.count = probe.RecordCount();
    } catch (const std::exception&) {
        left.unreadable = true;
        return left;
    }
    if (left.count > 0)
        left.packet = std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
    else
        left.count = 0;
    return left;
}

void openLeftStations(TClientDataSet& table, const LeftStations& left) {
    TMemoryStream stream(*left.packet);
    table.LoadFromStream(stream);
}

std::u16string recoveryQuestion(int count) {
    return u"发现上次未生成文件的 " + utf8ToUtf16(std::to_string(count)) + u" 个电台，是否恢复？";
}
