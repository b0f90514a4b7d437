/*
 * Shows a message box request through QMessageBox and maps the click back to the program's answer.
 * toQtIcon and buttonsOf translate the request's icon and button set into Qt's, each button paired
 * with the answer it stands for. show adds those buttons in order, applies custom texts and the
 * escape and default buttons, runs the box modally and looks up which pair was clicked.
 */
#include "platform/qt/QtMessageBoxService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace {

QMessageBox::Icon toQtIcon(MessageBoxIcon icon) {
    switch (icon) {
        case MessageBoxIcon::Information:
            return QMessageBox::Information;
        case MessageBoxIcon::Warning:
            return QMessageBox::Warning;
        case MessageBoxIcon::Error:
            return QMessageBox::Critical;
        case MessageBoxIcon::Question:
            return QMessageBox::Question;
        case MessageBoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

using ButtonPair = std::pair<QMessageBox::StandardButton, MessageBoxAnswer>;

std::vector<ButtonPair> buttonsOf(MessageBoxButtons buttons) {
    switch (buttons) {
        case MessageBoxButtons::Ok:
            return {{QMessageBox::Ok, MessageBoxAnswer::Ok}};
        case MessageBoxButtons::OkCancel:
            return {{QMessageBox::Ok, MessageBoxAnswer::Ok},
                    {QMessageBox::Cancel, MessageBoxAnswer::Cancel}};
        case MessageBoxButtons::YesNo:
            return {{QMessageBox::Yes, MessageBoxAnswer::Yes},
                    {QMessageBox::No, MessageBoxAnswer::No}};
        case MessageBoxButtons::YesNoCancel:
            return {{QMessageBox::Yes, MessageBoxAnswer::Yes},
                    {QMessageBox::No, MessageBoxAnswer::No},
                    {QMessageBox::Cancel, MessageBoxAnswer::Cancel}};
        case MessageBoxButtons::RetryCancel:
            return {{QMessageBox::Retry, MessageBoxAnswer::Retry},
                    {QMessageBox::Cancel, MessageBoxAnswer::Cancel}};
        case MessageBoxButtons::AbortRetryIgnore:
            return {{QMessageBox::Abort, MessageBoxAnswer::Abort},
                    {QMessageBox::Retry, MessageBoxAnswer::Retry},
                    {QMessageBox::Ignore, MessageBoxAnswer::Ignore}};
    }
    // A value outside the listed button sets gets a lone OK button.
    return {{QMessageBox::Ok, MessageBoxAnswer::Ok}};
}

// The text as the box lays it out. A long line wraps at the box's width, and a blank is a place
// to break it; a blank beside a number becomes a no-break space, so that a count stays on the
// line of the words it belongs to ("重复 2）", "2 个电台") wherever the line breaks.
QString withCountsKeptTogether(QString text) {
    // Starts at 1 and stops before the last character so both neighbours exist; a blank at either
    // end stays breakable. In "2 个电台" the blank follows a digit and precedes a non-blank, so it
    // becomes U+00A0; in "2  x" neither blank changes, since each has a blank beside it.
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char(' ')) continue;
        const QChar before = text[i - 1];
        const QChar after = text[i + 1];
        if ((before.isDigit() && !after.isSpace()) || (after.isDigit() && !before.isSpace()))
            text[i] = QChar(0x00A0);
    }
    return text;
}

}  // namespace

MessageBoxAnswer QtMessageBoxService::show(const MessageBoxRequest& request) {
    if (request.beep != MessageBeepKind::None) QApplication::beep();

    // Application-modal: while the box is up, every other window of the program is disabled.
    QMessageBox box(FOwner);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString::fromStdU16String(request.title));
    box.setText(withCountsKeptTogether(QString::fromStdU16String(request.text)));
    // Plain text format, so markup-like characters in the message are shown as typed.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(toQtIcon(request.icon));
    if (request.topmost) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);

    const std::vector<ButtonPair> buttons = buttonsOf(request.buttons);
    const MessageBoxAnswer dismissed = dismissAnswer(request);
    // The first button is the default unless the request's default answer matches one of the
    // buttons.
    QMessageBox::StandardButton defaultButton = buttons.front().first;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& [standard, answer] = buttons[i];
        QPushButton* button = box.addButton(standard);
        // Custom button texts replace the standard labels by position; a button without an entry
        // keeps Qt's label.
        if (i < request.buttonTexts.size())
            button->setText(QString::fromStdU16String(request.buttonTexts[i]));
        // Pressing Escape clicks the button that carries the dismiss answer.
        if (answer == dismissed) box.setEscapeButton(button);
        if (request.defaultAnswer == answer) defaultButton = standard;
    }
    box.setDefaultButton(defaultButton);

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // A box closed without any of the listed buttons being clicked answers as dismissed.
    for (const auto& [standard, answer] : buttons) {
        if (clicked != nullptr && clicked == box.button(standard)) return answer;
    }
    return dismissed;
}
