#pragma once
// The window's part in station files and station lists: opening files handed to the window (the
// command line, a drop on either page, the import menu, later starts), importing playlists with
// their progress, and exporting the table as a playlist. Reading, converting and writing live in
// interchange/; here the window asks, shows and runs the save sequence.

#include <QStringList>

#include <cstdint>
#include <deque>
#include <string>

class DefaultErrorDisplay;
class FileDialogService;
class MessageBoxService;
class QEvent;
class QWidget;
class TClientDataSet;

// What the station list files tell the window they work for, and the widget they stand over.
class StationListWindow {
  public:
    // The widget that progress dialogs stand over and whose event loop opens dropped files.
    virtual QWidget& widget() = 0;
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

  private:
    void openFile(const std::u16string& path, bool oneOfSeveral);
    void openStationFile(const std::u16string& path);
    void importStationList(const std::u16string& path, bool oneOfSeveral);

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
};
