#pragma once
// The progress of an import that runs on the window's thread: a box over the window with a bar,
// the count done and 取消, shown once the import has taken a moment (a short one never flashes
// it). Between two steps the window's events run, so the window paints; while the import runs
// the window takes none of the user's input but a click on its quit button, so that nothing else
// starts before the box is up (once up, the box is modal over the window), and leaving is asked
// about in the window's close event.

#include <QObject>

#include <cstddef>
#include <functional>
#include <memory>

class QProgressBar;
class QProgressDialog;
class QTimer;
class QWidget;

// How long an import runs before its box shows.
inline constexpr int kImportProgressDelayMilliseconds = 300;

class ImportProgressBox final : public QObject {
  public:
    // `total` items, or 0 when how many is not known beforehand: the bar then only shows that the
    // work goes on, and the text how many are done.
    ImportProgressBox(QWidget& window, const QWidget& quitButton, std::size_t total);
    ~ImportProgressBox() override;
    ImportProgressBox(const ImportProgressBox&) = delete;
    ImportProgressBox& operator=(const ImportProgressBox&) = delete;

    // `done` items are done: the box shows it and the window's events run. False once the import
    // is to stop (取消, Escape, the box closed, or cancel()).
    bool step(std::size_t done);
    // Stops the import at its next step.
    void cancel();
    bool cancelled() const { return FCancelled; }
    // Runs `ask` (a question about the import) with the box out of sight and kept from showing:
    // two modal boxes never stand over each other. The box comes back afterwards when it was up
    // or its time came meanwhile, unless the import is to stop.
    void hiddenWhile(const std::function<void()>& ask);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showWhenDue();

    QWidget& FWindow;
    const QWidget& FQuitButton;
    const std::size_t FTotal;
    std::unique_ptr<QProgressDialog> FDialog;
    QProgressBar* FBar;  // the dialog's
    std::unique_ptr<QTimer> FShowTimer;
    bool FDue = false;  // the delay is over: the box is up, or comes up when no question is
    bool FAsking = false;
    bool FCancelled = false;
};
