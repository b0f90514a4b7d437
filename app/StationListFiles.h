#pragma once
// The window's part in station files and station lists: opening files handed to the window (the
// command line, a drop on either page, the import menu, later starts), importing playlists with
// their progress, and exporting the table as a playlist. Reading, converting and writing live in
// interchange/; here the window asks, shows and runs the save sequence.

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

class DefaultErrorDisplay;
class FileDialogService;
class ImportProgressBox;
class MessageBoxService;
class QEvent;
class QWidget;
class TClientDataSet;

// What the station list files tell the window they work for, and the widget they stand over.
class StationListWindow {
  public:
    // The widget that progress dialogs stand over and whose event loop opens dropped files.
    virtual QWidget& widget() = 0;
    // The button that closes the window: the one control that takes a click while an import
    // runs.
    virtual const QWidget& quitButton() = 0;
    // Stations were added to the list: they wait to be generated.
    virtual void stationsAdded() = 0;
    // In edit mode, the inputs show the station at `position` again (or the last one, when
    // fewer are left).
    virtual void showStation(std::int32_t position) = 0;
    // A station file replaced the list: the output takes the name `fileName` in `folder`, and
    // until something changes nothing waits to be generated.
    virtual void listReplacedByFile(const QString& fileName, const QString& folder) = 0;

  protected:
    ~StationListWindow() = default;
};

class StationListFiles {
  public:
    StationListFiles(StationListWindow& window, TClientDataSet& table,
                     MessageBoxService& messageBoxes, FileDialogService& fileDialogs,
                     DefaultErrorDisplay& errorDisplay);

    // Opens files handed to the window, in order. A station file opens as the station list (or
    // replaces it, or is appended to it, as the user answers); a station list in one of the
    // playlist formats is imported and summed up in a box; anything else is refused with a box
    // naming the file. One file's error is shown and the next is opened all the same. Files
    // handed over while others are still being opened wait their turn.
    void openFiles(const QStringList& paths);
    // Asks for station lists to import and opens them.
    void importChosenLists();
    // Asks for a file and a playlist format and writes the table's stations to it.
    void exportChosenList();
    // A drag or drop over the window: answers whether it carries only local files, and so was
    // taken. Dropped files open once the drop has ended.
    bool takeFileDrag(QEvent* event);

    // An import is under way: its progress lets the window's events run, the window's close
    // among them.
    bool importRunning() const { return FRunningImport != nullptr; }
    // The window was asked to close while an import runs: asks whether to stop the import and
    // leave, with the progress box out of sight. 是 stops the import, which is undone, and the
    // window is closed once it is (files waiting to be opened are dropped); 否 lets it go on.
    void askToStopImportAndClose();

  private:
    void openFile(const std::u16string& path, bool oneOfSeveral);
    void openStationFile(const std::u16string& path, bool oneOfSeveral);
    void importStationList(const std::u16string& path, bool oneOfSeveral);
    // Runs `work`, which tells how many of `total` items it has done through the progress it is
    // handed (0: how many is not known beforehand); more than a progress step's worth shows the
    // import's progress box (ImportProgressBox), whose 取消 makes the progress answer false.
    void runShowingProgress(
        std::size_t total,
        const std::function<void(const std::function<bool(std::size_t)>&)>& work);
    // The folder the import and export dialogs start in: the one a file was last chosen in
    // (kept in the settings file, so also from one run to the next) while it is there, else the
    // home folder. keepDialogFolder keeps the folder of a file just chosen.
    std::u16string dialogFolder();
    void keepDialogFolder(const std::u16string& chosenPath);
    // The outcome of one file in a box; a file handed over with others is named first.
    void showOutcome(const std::u16string& path, bool oneOfSeveral, std::u16string text);

    StationListWindow& FWindow;
    TClientDataSet& FTable;
    MessageBoxService& FMessageBoxes;
    FileDialogService& FFileDialogs;
    DefaultErrorDisplay& FErrorDisplay;
    struct HandedOverFile {
        std::u16string path;
        bool oneOfSeveral;  // handed over together with other files
    };
    // Files handed over and not yet opened; true while openFiles works through them.
    std::deque<HandedOverFile> FPendingFiles;
    bool FOpeningFiles = false;
    ImportProgressBox* FRunningImport = nullptr;  // the import under way, while one is
    bool FCloseAfterImport = false;               // the user chose to stop the import and leave
    std::optional<std::u16string> FListFolder;    // read from the settings file at the first dialog
};
