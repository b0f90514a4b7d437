#include "app/StationListFiles.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "app/DefaultErrorDisplay.h"
#include "app/ImportProgressBox.h"
#include "app/WindowMessages.h"
#include "dataset/ClientDataSet.h"
#include "interchange/DuplicateAddressIndex.h"
#include "interchange/EntryToStation.h"
#include "interchange/PlaylistFormat.h"
#include "interchange/PlaylistReader.h"
#include "interchange/StationFileOpening.h"
#include "interchange/StationImport.h"
#include "interchange/StationListExport.h"
#include "interchange/TextDecoding.h"
#include "platform/FileDialogService.h"
#include "platform/MessageBoxService.h"
#include "platform/Unicode.h"
#include "stations/SaveSequence.h"
#include "stations/SettingsFile.h"
#include "stations/WorkingFiles.h"

namespace {

QString qText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The local files a drag carries, in order; none when it carries anything else as well.
QStringList localFiles(const QMimeData* mime) {
    QStringList paths;
    if (mime == nullptr || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) return {};
        paths << url.toLocalFile();
    }
    return paths;
}

// The export dialog's types, in the order of kPlaylistFormats.
std::vector<FileDialogFilter> exportFilters() {
    std::vector<FileDialogFilter> filters;
    for (PlaylistFormat format : kPlaylistFormats) {
        const PlaylistFormatRow& row = playlistFormatRow(format);
        filters.push_back(
            {std::u16string(row.dialogDescription), u"*" + utf8ToUtf16(row.exportExtension)});
    }
    return filters;
}

// The name an export is written under: as chosen when its extension is one of the format's,
// else with the format's extension added ("stations" -> "stations.m3u8").
std::u16string exportPath(std::u16string path, PlaylistFormat format) {
    if (playlistFormatFromFileName(path) != format)
        path += utf8ToUtf16(playlistFileExtension(format));
    return path;
}

}  // namespace

StationListFiles::StationListFiles(StationListWindow& window, TClientDataSet& table,
                                   MessageBoxService& messageBoxes, FileDialogService& fileDialogs,
                                   DefaultErrorDisplay& errorDisplay)
    : FWindow(window),
      FTable(table),
      FMessageBoxes(messageBoxes),
      FFileDialogs(fileDialogs),
      FErrorDisplay(errorDisplay) {}

// ---- Import and export ----------------------------------------------------------------------

std::u16string StationListFiles::dialogFolder() {
    if (!FListFolder) FListFolder = readListFolder(settingsFilePath());
    // A folder that has gone since (a removed stick, say) gives way to the home folder.
    if (!FListFolder->empty() && QFileInfo(qText(*FListFolder)).isDir()) return *FListFolder;
    return QDir::homePath().toStdU16String();
}

void StationListFiles::keepDialogFolder(const std::u16string& chosenPath) {
    FListFolder = QFileInfo(qText(chosenPath)).absolutePath().toStdU16String();
    // Kept for this run even when the settings file does not take it.
    (void)writeListFolder(settingsFilePath(), *FListFolder);
}

void StationListFiles::importChosenLists() {
    const std::vector<std::u16string> chosen = FFileDialogs.chooseFilesToOpen(
        u"导入电台列表", {{u"电台列表", utf8ToUtf16(playlistFileFilterPatterns())}},
        dialogFolder());
    if (!chosen.empty()) keepDialogFolder(chosen.front());
    QStringList paths;
    for (const std::u16string& path : chosen) paths << qText(path);
    openFiles(paths);
}

void StationListFiles::exportChosenList() {
    const std::vector<FileDialogFilter> filters = exportFilters();
    const std::optional<SaveFileChoice> choice =
        FFileDialogs.chooseFileToSave(u"导出为播放列表", filters, dialogFolder());
    if (!choice.has_value() || choice->path.empty()) return;
    keepDialogFolder(choice->path);
    const PlaylistFormat format =
        kPlaylistFormats[std::min(choice->filter, std::size(kPlaylistFormats) - 1)];
    const std::u16string path = exportPath(choice->path, format);

    const std::vector<StationValues> stations = readStations(FTable);
    const StationListExport written = exportStationList(path, format, stations);
    if (!written.file) {
        FMessageBoxes.show(windowMessage(u"导出失败：" + path + u"\n" + written.file.message(),
                                         MessageBoxIcon::Error, MessageBoxButtons::Ok, false));
        return;
    }
    // A station the format cannot hold is said, never lost without a word.
    std::u16string text =
        u"已导出 " + utf8ToUtf16(std::to_string(written.written)) + u" 个电台：" + path;
    if (written.notCarried > 0) text += u"\n" + notCarriedText(written.notCarried) + u"，未导出。";
    FMessageBoxes.show(windowMessage(
        text, written.notCarried > 0 ? MessageBoxIcon::Warning : MessageBoxIcon::Information,
        MessageBoxButtons::Ok, false));
}

// ---- Opening files ---------------------------------------------------------------------------

void StationListFiles::openFiles(const QStringList& paths) {
    // Each file keeps whether it came with others, also when it has to wait.
    for (const QString& path : paths)
        FPendingFiles.push_back({path.toStdU16String(), paths.size() > 1});
    // A handover that arrives while a long import lets the window's events run waits its turn.
    if (FOpeningFiles) return;
    FOpeningFiles = true;
    while (!FPendingFiles.empty() && !FCloseAfterImport) {
        const HandedOverFile file = std::move(FPendingFiles.front());
        FPendingFiles.pop_front();
        // One file's error is shown and the next file is opened all the same.
        FErrorDisplay.run([this, &file] { openFile(file.path, file.oneOfSeveral); });
    }
    FOpeningFiles = false;
    if (FCloseAfterImport) {
        // The user chose to leave during an import, which is undone now: the window closes, as
        // it always does (stations typed before and never generated are still asked about).
        FCloseAfterImport = false;
        FPendingFiles.clear();
        FWindow.widget().close();
    }
}

void StationListFiles::askToStopImportAndClose() {
    if (FRunningImport == nullptr || FRunningImport->cancelled()) return;
    MessageBoxRequest question =
        windowMessage(u"正在导入，确定取消导入并退出吗？", MessageBoxIcon::Question,
                      MessageBoxButtons::YesNo, false);
    question.defaultAnswer = MessageBoxAnswer::No;
    bool stop = false;
    FRunningImport->hiddenWhile(
        [&] { stop = FMessageBoxes.show(question) == MessageBoxAnswer::Yes; });
    if (!stop) return;
    FCloseAfterImport = true;
    FRunningImport->cancel();
}

void StationListFiles::openFile(const std::u16string& path, bool oneOfSeveral) {
    switch (openedFileKind(path)) {
        case OpenedFileKind::StationFile:
            openStationFile(path, oneOfSeveral);
            return;
        case OpenedFileKind::Playlist:
            importStationList(path, oneOfSeveral);
            return;
        case OpenedFileKind::Unknown:
            break;
    }
    FMessageBoxes.show(windowMessage(u"无法打开文件" + inQuotes(path) +
                                         u"：不是电台文件，也不是支持的电台列表（" +
                                         utf8ToUtf16(playlistFileFilterPatterns()) + u"）",
                                     MessageBoxIcon::Error, MessageBoxButtons::Ok, false));
}

void StationListFiles::runShowingProgress(
    std::size_t total, const std::function<void(const std::function<bool(std::size_t)>&)>& work) {
    if (total != 0 && total <= kImportProgressStep) {
        work({});
        return;
    }
    ImportProgressBox box(FWindow.widget(), FWindow.quitButton(), total);
    FRunningImport = &box;
    struct Ended {
        ImportProgressBox*& running;
        ~Ended() { running = nullptr; }
    } ended{FRunningImport};
    work([&box](std::size_t done) { return box.step(done); });
}

void StationListFiles::showOutcome(const std::u16string& path, bool oneOfSeveral,
                                   std::u16string text) {
    // Several files handed over at once: each box says which file it is about.
    if (oneOfSeveral) text = QFileInfo(qText(path)).fileName().toStdU16String() + u"\n" + text;
    FMessageBoxes.show(
        windowMessage(std::move(text), MessageBoxIcon::Information, MessageBoxButtons::Ok, false));
}

void StationListFiles::openStationFile(const std::u16string& path, bool oneOfSeveral) {
    const StationFileReading reading = readStationTableFile(path);
    if (!reading.ok()) {
        FMessageBoxes.show(
            windowMessage(u"无法打开电台文件" + inQuotes(path) + u"：" + reading.failure,
                          MessageBoxIcon::Error, MessageBoxButtons::Ok, false));
        return;
    }

    bool replace = true;
    const std::int32_t held = FTable.RecordCount();
    if (held > 0) {
        MessageBoxRequest question = windowMessage(
            u"电台列表中已有 " + utf8ToUtf16(std::to_string(held)) + u" 个电台。要用" +
                inQuotes(path) + u"中的 " + utf8ToUtf16(std::to_string(reading.stations.size())) +
                u" 个电台替换当前列表，还是追加到列表末尾？",
            MessageBoxIcon::Question, MessageBoxButtons::YesNoCancel, false);
        question.buttonTexts = {u"替换", u"追加", u"取消"};
        question.defaultAnswer = MessageBoxAnswer::Cancel;
        const MessageBoxAnswer answer = FMessageBoxes.show(question);
        if (answer != MessageBoxAnswer::Yes && answer != MessageBoxAnswer::No) return;
        replace = answer == MessageBoxAnswer::Yes;
    }

    if (replace) {
        bool replaced = false;
        runShowingProgress(reading.stations.size(), [&](const ImportProgress& progress) {
            replaced = replaceStations(FTable, reading.stations, progress);
        });
        if (!replaced) {  // stopped: the list is back as it was
            if (!FCloseAfterImport)
                showOutcome(path, oneOfSeveral, u"已取消导入，电台列表没有改变。");
            return;
        }
        runSaveSequence(FTable, ReopenForm::CloseAndOpen);
        // The list is the file's now: generating it again under its own name and folder is
        // the natural next step, and until something changes nothing would be lost on leaving.
        const QFileInfo file(qText(path));
        FWindow.listReplacedByFile(
            hasStationFileExtension(path) ? file.completeBaseName() : file.fileName(),
            file.absolutePath());
        // Edit mode starts at the first station of the new list (the save sequence left it
        // current, but showing the list in the preview walks the table to its end).
        if (FTable.RecordCount() > 0) FTable.First();
        return;
    }

    // Appended: the stations whose address the list holds (or an earlier station of the file
    // has) are skipped, as an import skips them.
    const std::int32_t shown = FTable.RecNo();
    DuplicateAddressIndex addresses;
    addresses.addTable(FTable);
    StationAppend appended;
    runShowingProgress(reading.stations.size(), [&](const ImportProgress& progress) {
        appended = appendNewStations(FTable, reading.stations, addresses, progress);
    });
    if (appended.cancelled) {
        if (!FCloseAfterImport) showOutcome(path, oneOfSeveral, u"已取消导入，未添加任何电台。");
        return;
    }
    if (appended.added > 0) {
        // As after an import: the save sequence comes after the window has taken the stations
        // (its preview walks the table) and leaves the first station current, and edit mode
        // goes back to the station it showed.
        FWindow.stationsAdded();
        runSaveSequence(FTable, ReopenForm::CloseAndOpen);
        FWindow.showStation(shown);
    }
    const auto n = [](std::size_t count) { return utf8ToUtf16(std::to_string(count)); };
    showOutcome(
        path, oneOfSeveral,
        u"已追加 " + n(appended.added) + u" 个电台；跳过重复 " + n(appended.duplicates) + u" 个");
}

void StationListFiles::importStationList(const std::u16string& path, bool oneOfSeveral) {
    DuplicateAddressIndex addresses;
    addresses.addTable(FTable);
    const std::int32_t shown = FTable.RecNo();
    // The entries go into the table as they are read, so how many there are is known only at the
    // end: the progress shows the count done so far. A malformed file is undone whole.
    PlaylistImport import;
    runShowingProgress(0, [&](const ImportProgress& progress) {
        import = importPlaylistFileInto(FTable, path, std::nullopt, addresses, progress);
    });
    if (import.cancelled) {  // undone, as the user asked
        if (!FCloseAfterImport) showOutcome(path, oneOfSeveral, u"已取消导入，未添加任何电台。");
        return;
    }
    if (!import.ok()) {
        const std::u16string reason =
            !import.file
                ? import.file.message()
                : utf8ToUtf16(playlistErrorText(import.reading.error, ErrorTextLanguage::Chinese));
        FMessageBoxes.show(windowMessage(u"无法导入文件" + inQuotes(path) + u"：" + reason,
                                         MessageBoxIcon::Error, MessageBoxButtons::Ok, false));
        return;
    }
    const ImportReport& report = import.report;
    if (report.imported > 0) {
        FWindow.stationsAdded();
        runSaveSequence(FTable, ReopenForm::CloseAndOpen);
        FWindow.showStation(shown);
    }

    // A list without a byte-order mark that is no UTF-8 is read as code page 936: the user can
    // tell from the summary when the names came in garbled.
    std::u16string summary = importSummaryText(report);
    if (import.reading.encoding == TextEncoding::CodePage936) summary += u"；按 GBK 编码读取";
    showOutcome(path, oneOfSeveral, summary);
}

// ---- Drops -----------------------------------------------------------------------------------

bool StationListFiles::takeFileDrag(QEvent* event) {
    auto* drop = static_cast<QDropEvent*>(event);  // DragEnter and DragMove derive from it
    const QStringList paths = localFiles(drop->mimeData());
    if (paths.isEmpty()) return false;
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::Drop) {
        // Opened once the drop has ended, so that the boxes it may ask do not hold the program
        // the files came from.
        QMetaObject::invokeMethod(
            &FWindow.widget(), [this, paths] { openFiles(paths); }, Qt::QueuedConnection);
    }
    return true;
}
