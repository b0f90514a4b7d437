// The Qt message-box service: the box it shows and the answer it reports for each way of
// closing it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "platform/qt/QtMessageBoxService.h"

namespace {

// Runs `act` on the modal box as soon as it is up (the service's show() blocks until then).
void whenBoxAppears(const std::function<void(QMessageBox&)>& act) {
    // The timer lives on the heap and deletes itself once it has acted, because it must outlast
    // this function: the box only appears after the caller enters show(), whose modal loop
    // delivers these 10 ms ticks until a QMessageBox is the active modal widget.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, so that events processed while act clicks or closes the box
            // cannot fire a second tick and act on the same box twice.
            timer->stop();
            timer->deleteLater();
            act(*box);
        }
    });
    timer->start();
}

TEST(QtMessageBoxService, ShowsTheDescribedBoxOverItsOwner) {
    QWidget owner;
    owner.show();
    QtMessageBoxService service(&owner);

    MessageBoxRequest request;
    request.text = u"是否删除当前内容？";
    request.title = u"Rovena";
    request.icon = MessageBoxIcon::Question;
    request.buttons = MessageBoxButtons::OkCancel;
    request.topmost = true;

    // Set inside the callback, so the test can tell that the EXPECTs in it actually ran rather
    // than the box never appearing.
    bool seen = false;
    whenBoxAppears([&](QMessageBox& box) {
        seen = true;
        EXPECT_EQ(box.parentWidget(), &owner);
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(box.text(), QStringLiteral("是否删除当前内容？"));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Rovena"));
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(box.buttons().size(), 2);
        // Pressing Cancel ends show()'s modal loop, which is what lets the call below return
        // Cancel.
        box.button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(service.show(request), MessageBoxAnswer::Cancel);
    EXPECT_TRUE(seen);
}

// Qt's own texts read in Chinese, and the default button is the one the request names.
TEST(QtMessageBoxService, ButtonsReadInChineseAndTheDefaultIsTheRequested) {
    // A missing defaultAnswer leaves the default to the service; the first two cases expect 确定
    // then, and an Ok answer.
    struct Case {
        MessageBoxButtons buttons;
        std::optional<MessageBoxAnswer> defaultAnswer;
        std::vector<const char*> texts;
        const char* defaultText;
    };
    const Case cases[] = {
        {MessageBoxButtons::Ok, std::nullopt, {"确定"}, "确定"},
        {MessageBoxButtons::OkCancel, std::nullopt, {"确定", "取消"}, "确定"},
        {MessageBoxButtons::YesNo, MessageBoxAnswer::No, {"是", "否"}, "否"},
        {MessageBoxButtons::YesNo, MessageBoxAnswer::Yes, {"是", "否"}, "是"},
    };
    QtMessageBoxService service;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultText);
        MessageBoxRequest request;
        request.buttons = c.buttons;
        request.defaultAnswer = c.defaultAnswer;
        // Capturing c by reference holds because show() below does not return until this callback
        // has closed the box.
        whenBoxAppears([&](QMessageBox& box) {
            QStringList texts;
            // Qt's Chinese texts carry their access key in brackets: "是(&Y)".
            const auto plain = [](QString text) {
                // Strips Qt's access-key markers so that only the caption is compared: "是(&Y)"
                // loses "(&Y)" and becomes "是", and a plain "&OK" loses its ampersand.
                return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(u'&');
            };
            for (QAbstractButton* button : box.buttons()) texts << plain(button->text());
            for (const char* text : c.texts)
                EXPECT_TRUE(texts.contains(QString::fromUtf8(text)))
                    << texts.join(u',').toStdString();
            ASSERT_NE(box.defaultButton(), nullptr);
            EXPECT_EQ(plain(box.defaultButton()->text()), QString::fromUtf8(c.defaultText));
            // Enter presses the default button.
            box.defaultButton()->click();
        });
        const MessageBoxAnswer answer = service.show(request);
        // With no requested default, pressing the default button (确定) is expected to answer Ok.
        EXPECT_EQ(answer, c.defaultAnswer.value_or(MessageBoxAnswer::Ok));
    }
}

// A three-way question with its own captions: each caption answers its standard button, the
// default and Escape are the cancelling one.
TEST(QtMessageBoxService, OwnCaptionsKeepTheStandardAnswers) {
    QtMessageBoxService service;
    MessageBoxRequest request;
    request.text = u"replace or append?";
    request.buttons = MessageBoxButtons::YesNoCancel;
    request.defaultAnswer = MessageBoxAnswer::Cancel;
    request.buttonTexts = {u"替换", u"追加", u"取消"};
    // The nullptr entry stands for Escape: the callback rejects the box instead of pressing a
    // caption.
    const std::pair<const char*, MessageBoxAnswer> presses[] = {
        {"替换", MessageBoxAnswer::Yes},
        {"追加", MessageBoxAnswer::No},
        {"取消", MessageBoxAnswer::Cancel},
        {nullptr, MessageBoxAnswer::Cancel}};
    for (const auto& [caption, answer] : presses) {
        SCOPED_TRACE(caption != nullptr ? caption : "Escape");
        whenBoxAppears([&, caption = caption](QMessageBox& box) {
            QStringList texts;
            for (QAbstractButton* button : box.buttons()) texts << button->text();
            EXPECT_EQ(texts.size(), 3);
            ASSERT_NE(box.defaultButton(), nullptr);
            EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("取消"));
            if (caption == nullptr) {
                box.reject();
                return;
            }
            for (QAbstractButton* button : box.buttons()) {
                if (button->text() == QString::fromUtf8(caption)) {
                    button->click();
                    return;
                }
            }
            // The box is still rejected after the failure, so show() returns and the loop goes on
            // instead of waiting forever on an open box.
            ADD_FAILURE() << "no button " << caption << ": " << texts.join(u',').toStdString();
            box.reject();
        });
        EXPECT_EQ(service.show(request), answer);
    }
}

TEST(QtMessageBoxService, AnswersThePressedButtonOrTheDismissAnswer) {
    struct Case {
        MessageBoxButtons buttons;
        QMessageBox::StandardButton press;  // NoButton: dismissed with Escape
        MessageBoxAnswer answer;
    };
    const Case cases[] = {
        {MessageBoxButtons::Ok, QMessageBox::Ok, MessageBoxAnswer::Ok},
        {MessageBoxButtons::Ok, QMessageBox::NoButton, MessageBoxAnswer::Ok},
        {MessageBoxButtons::OkCancel, QMessageBox::Ok, MessageBoxAnswer::Ok},
        {MessageBoxButtons::OkCancel, QMessageBox::NoButton, MessageBoxAnswer::Cancel},
        {MessageBoxButtons::YesNo, QMessageBox::Yes, MessageBoxAnswer::Yes},
        {MessageBoxButtons::YesNo, QMessageBox::NoButton, MessageBoxAnswer::No},
        {MessageBoxButtons::YesNoCancel, QMessageBox::No, MessageBoxAnswer::No},
        {MessageBoxButtons::RetryCancel, QMessageBox::Retry, MessageBoxAnswer::Retry},
        {MessageBoxButtons::AbortRetryIgnore, QMessageBox::Ignore, MessageBoxAnswer::Ignore},
    };
    QtMessageBoxService service;
    for (const Case& c : cases) {
        // Tells the cases apart in failure output as buttons times 100 plus the expected answer,
        // since the enums have no printable names here.
        SCOPED_TRACE(static_cast<int>(c.buttons) * 100 + static_cast<int>(c.answer));
        MessageBoxRequest request;
        request.text = u"text";
        request.buttons = c.buttons;
        whenBoxAppears([&](QMessageBox& box) {
            // Rejecting is how each case expects the box's own dismiss answer: Ok for a lone Ok,
            // Cancel for OkCancel, No for YesNo.
            if (c.press == QMessageBox::NoButton) {
                box.reject();  // what Escape does
            } else {
                ASSERT_NE(box.button(c.press), nullptr);
                box.button(c.press)->click();
            }
        });
        EXPECT_EQ(service.show(request), c.answer);
    }
}

// A box whose Escape answers Yes (a question where dismissing must never be the harmful
// answer): the Escape key and closing the box both answer Yes, the buttons still their own.
TEST(QtMessageBoxService, AnOwnEscapeAnswerIsWhatEscapeAndClosingAnswer) {
    QtMessageBoxService service;
    MessageBoxRequest request;
    request.text = u"keep them?";
    request.buttons = MessageBoxButtons::YesNo;
    request.escapeAnswer = MessageBoxAnswer::Yes;
    // Each show() needs its own whenBoxAppears, since each timer deletes itself after acting on
    // one box.
    whenBoxAppears([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(service.show(request), MessageBoxAnswer::Yes);
    whenBoxAppears([](QMessageBox& box) { box.close(); });
    EXPECT_EQ(service.show(request), MessageBoxAnswer::Yes);
    whenBoxAppears([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    EXPECT_EQ(service.show(request), MessageBoxAnswer::No);
}

// A long line wraps at the box's width; wherever it breaks, a count stays with the words beside
// it ("重复 2", "2 个"), and the box reads as asked.
TEST(QtMessageBoxService, ALongLineNeverBreaksInsideACount) {
    const QString asked = QStringLiteral(
        "已导入 12 个电台；跳过 4 个（无地址 1，地址无效 1，地址过长 0，重复 2）；名称被截断 1 个；"
        "字符被替换 3 个");
    MessageBoxRequest request;
    request.text = asked.toStdU16String();
    QString shown;
    QFont font;
    whenBoxAppears([&](QMessageBox& box) {
        shown = box.text();
        // The label's font is taken so the layout below measures the text as the box draws it;
        // without the label the default font is used.
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            font = label->font();
        box.accept();
    });
    QtMessageBoxService().show(request);
    ASSERT_FALSE(shown.isEmpty());
    // The box may hold non-breaking spaces where the request has plain ones, which keep a count on
    // the same line as its word; swapping them back shows the wording is otherwise unchanged.
    EXPECT_EQ(QString(shown).replace(QChar(0xA0), QLatin1Char(' ')), asked);

    // Laid out as the box's label lays out wrapped text, at every width from narrow to wide.
    int wrapped = 0;
    // Every width from 60 to 900 pixels is tried one by one, so any break position the label could
    // choose at some window size gets checked.
    for (int width = 60; width <= 900; ++width) {
        QTextLayout layout(shown, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        std::vector<int> starts;
        // Each line is given the width before its start is read; starts[0] is always 0, and later
        // entries are where the wrap put each break.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            starts.push_back(line.textStart());
        }
        layout.endLayout();
        if (starts.size() > 1) ++wrapped;
        for (std::size_t i = 1; i < starts.size(); ++i) {
            const int at = starts[i];
            // A break is a fault only where a blank and a digit meet: breaking "重复 2" before "2"
            // puts a digit at shown[at], and breaking "2 个" before "个" leaves the digit at
            // shown[at-2] with the blank at shown[at-1].
            const bool atBlank = shown[at - 1].isSpace();
            const bool countBeside = shown[at].isDigit() || (at >= 2 && shown[at - 2].isDigit());
            EXPECT_FALSE(atBlank && countBeside)
                << "width " << width << ": " << shown.left(at).toStdString() << " | "
                << shown.mid(at).toStdString();
        }
    }
    // Guards against a vacuous pass: if the text never wrapped at any width, no break would have
    // been checked.
    EXPECT_GT(wrapped, 0);
}

}  // namespace
