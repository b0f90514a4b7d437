#include "app/ImportProgressBox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>

#include "app/WindowMessages.h"

namespace {

// The user's input: what could start other work in the window.
bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

bool isMouseButton(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

}  // namespace

ImportProgressBox::ImportProgressBox(QWidget& window, const QWidget& quitButton, std::size_t total)
    : FWindow(window),
      FQuitButton(quitButton),
      FTotal(total),
      FDialog(std::make_unique<QProgressDialog>(QStringLiteral("正在导入电台…"),
                                                QStringLiteral("取消"), 0, 0, &window)),
      FBar(new QProgressBar),
      FShowTimer(std::make_unique<QTimer>()) {
    FDialog->setWindowTitle(QString::fromUtf16(kWindowMessageTitle.data(),
                                               static_cast<qsizetype>(kWindowMessageTitle.size())));
    FDialog->setWindowModality(Qt::WindowModal);
    FDialog->setAutoReset(false);
    FDialog->setAutoClose(false);
    // The box's own bar is set here directly: QProgressDialog::setValue would show the box by
    // its own clock, also while a question stands in its place.
    FBar->setRange(0, static_cast<int>(std::min<std::size_t>(total, INT_MAX)));
    FBar->setValue(0);
    FDialog->setBar(FBar);
    // 取消, Escape and closing the box all stop the import.
    connect(FDialog.get(), &QProgressDialog::canceled, this, &ImportProgressBox::cancel);
    connect(FDialog.get(), &QDialog::rejected, this, &ImportProgressBox::cancel);

    FShowTimer->setSingleShot(true);
    connect(FShowTimer.get(), &QTimer::timeout, this, [this] {
        FDue = true;
        showWhenDue();
    });
    FShowTimer->start(kImportProgressDelayMilliseconds);
    qApp->installEventFilter(this);
}

ImportProgressBox::~ImportProgressBox() {
    qApp->removeEventFilter(this);
}

bool ImportProgressBox::step(std::size_t done) {
    if (FTotal == 0) {
        FDialog->setLabelText(QStringLiteral("正在导入电台…（已处理 %1 个条目）").arg(done));
    } else {
        FBar->setValue(static_cast<int>(std::min({done, FTotal, std::size_t{INT_MAX}})));
    }
    QCoreApplication::processEvents();
    return !FCancelled;
}

void ImportProgressBox::cancel() {
    FCancelled = true;
    FShowTimer->stop();
    FDialog->hide();
}

void ImportProgressBox::hiddenWhile(const std::function<void()>& ask) {
    if (FDialog->isVisible()) FDue = true;
    FAsking = true;
    FDialog->hide();
    try {
        ask();
    } catch (...) {
        FAsking = false;
        throw;
    }
    FAsking = false;
    showWhenDue();
}

void ImportProgressBox::showWhenDue() {
    if (FDue && !FAsking && !FCancelled) FDialog->show();
}

bool ImportProgressBox::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType() || !isUserInput(event->type())) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != &FWindow) return false;  // the box and the questions take input
    // The quit button takes its click: leaving is asked about, and stops the import.
    if (isMouseButton(event->type()) &&
        (widget == &FQuitButton || FQuitButton.isAncestorOf(widget)))
        return false;
    // Anything else goes nowhere: a shortcut is claimed so that it does not fire, a drag is
    // refused.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
    } else {
        event->ignore();
    }
    return true;
}
