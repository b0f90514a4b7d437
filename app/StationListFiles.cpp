#include "app/StationListFiles.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMetaObject>
#include <QMimeData>
#include <QProgressDialog>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "app/DefaultErrorDisplay.h"
#include "app/WindowMessages.h"
#include "dataset/ClientDataSet.h"
#include "interchange/DuplicateAddressIndex.h"
#include "interchange/EntryToStation.h"
#include "interchange/PlaylistFormat.h"
#include "interchange/PlaylistReader.h"
#include "interchange/StationFileOpening.h"
#include "interchange/StationImport.h"
#include "interchange/StationListExport.h"
#include "platform/FileDialogService.h"
#include "platform/MessageBoxService.h"
#include "platform/Unicode.h"
#include "stations/SaveSequence.h"

namespace {

// Stations or entries done between two looks at the window's events during a long import.
constexpr std::size_t kAppendChunk = 500;

QString qText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string quotedPath(std::u16string_view path) {
    return u"“" + std::u16string(path) + u"”";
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

void StationListFiles::importChosenLists() {
    const std::vector<std::u16string> chosen = FFileDialogs.chooseFilesToOpen(
        u"导入电台列表", {{u"电台列表", utf8ToUtf16(playlistFileFilterPatterns())}});
    QStringList paths;
    for (const std::u16string& path : chosen) paths << qText(path);
    openFiles(paths);
}

void StationListFiles::exportChosenList() {
    const std::vector<FileDialogFilter> filters = exportFilters();
    const std::optional<SaveFileChoice> choice =
        FFileDialogs.chooseFileToSave(u"导出为播放列表", filters);
    if (!choice.has_value() || choice->path.empty()) return;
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
    while (!FPendingFiles.empty()) {
        const HandedOverFile file = std::move(FPendingFiles.front());
        FPendingFiles.pop_front();
        // One file's error is shown and the next file is opened all the same.
        FErrorDisplay.run([this, &file] { openFile(file.path, file.oneOfSeveral); });
    }
    FOpeningFiles = false;
}

void StationListFiles::openFile(const std::u16string& path, bool oneOfSeveral) {
    switch (openedFileKind(path)) {
        case OpenedFileKind::StationFile:
            openStationFile(path);
            return;
        case OpenedFileKind::Playlist:
            importStationList(path, oneOfSeveral);
            return;
        case OpenedFileKind::Unknown:
            break;
    }
    FMessageBoxes.show(windowMessage(u"无法打开文件" + quotedPath(path) +
                                         u"：不是电台文件，也不是支持的电台列表（" +
                                         utf8ToUtf16(playlistFileFilterPatterns()) + u"）",
                                     MessageBoxIcon::Error, MessageBoxButtons::Ok, false));
}

namespace {

// Runs `work`, which tells how many items it has done through the function it is handed; when
// the work takes a moment, a progress dialog shows between two steps, which keeps the window
// painting and blocks its input until the work is done. With `total` 0 how many items there are
// is not known beforehand: the bar then only shows that the work goes on, and its text how many
// are done. The progress always answers that the work goes on: the dialog has no way to stop it.
void runShowingProgress(std::size_t total, QWidget* owner,
                        const std::function<void(const ImportProgress&)>& work) {
    if (total != 0 && total <= kAppendChunk) {
        work({});
        return;
    }
    QProgressDialog progress(QStringLiteral("正在导入电台…"), QString(), 0, static_cast<int>(total),
                             owner);
    progress.setWindowTitle(qText(kWindowMessageTitle));
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(300);
    progress.setValue(0);  // starts the clock of the minimum duration
    work([&progress, total](std::size_t done) {
        if (total == 0) {
            progress.setLabelText(QStringLiteral("正在导入电台…（已处理 %1 个条目）").arg(done));
        } else {
            progress.setValue(static_cast<int>(done));
        }
        QCoreApplication::processEvents();
        return true;
    });
}

// Appends the stations, in chunks with the progress shown in between when they are many.
void appendShowingProgress(TClientDataSet& table, std::span<const StationValues> stations,
                           QWidget* owner) {
    runShowingProgress(stations.size(), owner, [&](const auto& progress) {
        for (std::size_t done = 0; done < stations.size(); done += kAppendChunk) {
            const std::size_t count = std::min(kAppendChunk, stations.size() - done);
            appendStations(table, stations.subspan(done, count));
            if (progress) progress(done + count);
        }
    });
}

}  // namespace

void StationListFiles::openStationFile(const std::u16string& path) {
    const StationFileReading reading = readStationTableFile(path);
    if (!reading.ok()) {
        FMessageBoxes.show(
            windowMessage(u"无法打开电台文件" + quotedPath(path) + u"：" + reading.failure,
                          MessageBoxIcon::Error, MessageBoxButtons::Ok, false));
        return;
    }

    bool replace = true;
    const std::int32_t held = FTable.RecordCount();
    if (held > 0) {
        MessageBoxRequest question = windowMessage(
            u"电台列表中已有 " + utf8ToUtf16(std::to_string(held)) + u" 个电台。要用" +
                quotedPath(path) + u"中的 " + utf8ToUtf16(std::to_string(reading.stations.size())) +
                u" 个电台替换当前列表，还是追加到列表末尾？",
            MessageBoxIcon::Question, MessageBoxButtons::YesNoCancel, false);
        question.buttonTexts = {u"替换", u"追加", u"取消"};
        question.defaultAnswer = MessageBoxAnswer::Cancel;
        const MessageBoxAnswer answer = FMessageBoxes.show(question);
        if (answer != MessageBoxAnswer::Yes && answer != MessageBoxAnswer::No) return;
        replace = answer == MessageBoxAnswer::Yes;
    }

    const std::int32_t shown = FTable.RecNo();
    if (replace) replaceStations(FTable, {});
    appendShowingProgress(FTable, reading.stations, &FWindow.widget());
    runSaveSequence(FTable, ReopenForm::CloseAndOpen);

    if (replace) {
        // The list is the file's now: generating it again under its own name and folder is
        // the natural next step, and until something changes nothing would be lost on leaving.
        const QFileInfo file(qText(path));
        FWindow.listReplacedByFile(
            file.suffix().compare(QStringLiteral("cds"), Qt::CaseInsensitive) == 0
                ? file.completeBaseName()
                : file.fileName(),
            file.absolutePath());
    } else {
        FWindow.stationsAdded();
        FWindow.showStation(shown);
    }
}

void StationListFiles::importStationList(const std::u16string& path, bool oneOfSeveral) {
    DuplicateAddressIndex addresses;
    addresses.addTable(FTable);
    const std::int32_t shown = FTable.RecNo();
    // The entries go into the table as they are read, so how many there are is known only at the
    // end: the progress shows the count done so far. A malformed file is undone whole.
    PlaylistImport import;
    runShowingProgress(0, &FWindow.widget(), [&](const ImportProgress& progress) {
        import = importPlaylistFileInto(FTable, path, std::nullopt, addresses, progress);
    });
    if (import.cancelled) return;  // undone, as the user asked
    if (!import.ok()) {
        const std::u16string reason =
            !import.file
                ? import.file.message()
                : utf8ToUtf16(playlistErrorText(import.reading.error, ErrorTextLanguage::Chinese));
        FMessageBoxes.show(windowMessage(u"无法导入文件" + quotedPath(path) + u"：" + reason,
                                         MessageBoxIcon::Error, MessageBoxButtons::Ok, false));
        return;
    }
    const ImportReport& report = import.report;
    if (report.imported > 0) {
        FWindow.stationsAdded();
        runSaveSequence(FTable, ReopenForm::CloseAndOpen);
        FWindow.showStation(shown);
    }

    // Several files handed over at once: each summary says which file it is about.
    std::u16string summary = importSummaryText(report);
    if (oneOfSeveral)
        summary = QFileInfo(qText(path)).fileName().toStdU16String() + u"\n" + summary;
    FMessageBoxes.show(
        windowMessage(summary, MessageBoxIcon::Information, MessageBoxButtons::Ok, false));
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
