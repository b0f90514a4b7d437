// The window by keyboard alone: Tab reaches every control of the page shown, Enter (and the
// keypad's Enter) presses the focused button.

#include <gtest/gtest.h>

#include "tests/app/WindowTestSupport.h"

namespace {

using KeyboardTest = WindowTest;

// The controls Tab stops at from `first` until it comes round to it again.
std::vector<QWidget*> tabStops(QWidget* first) {
    std::vector<QWidget*> stops;
    first->setFocus(Qt::TabFocusReason);
    QWidget* at = QApplication::focusWidget();
    for (int i = 0; i < 40 && at != nullptr; ++i) {
        stops.push_back(at);
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (at == first) break;
    }
    return stops;
}

std::string names(const std::vector<QWidget*>& widgets) {
    std::string text;
    for (const QWidget* widget : widgets) text += widget->objectName().toStdString() + " ";
    return text;
}

TEST_F(KeyboardTest, TabReachesEveryControlOfThePageShown) {
    showWindow();
    addStations({u"One", u"Two"});
    form->SpeedButton1->click();  // edit mode: the toolbar is enabled
    const std::vector<QWidget*> entry = {
        form->LabeledEdit2,
        form->LabeledEdit3,
        form->LabeledEdit4,
        form->LabeledEdit5,
        form->LabeledEdit6,
        form->BitBtn1,
        form->ToolButton1,
        form->ToolButton3,
        form->ToolButton5,
        form->ToolButton6,
        form->RadioGroup1->Button(0),
        form->SpeedButton1,
        form->BitBtn3,
        form->BitBtn4,  // 上一步 is disabled on the entry page
    };
    const std::vector<QWidget*> entryStops = tabStops(form->LabeledEdit2);
    EXPECT_EQ(entryStops, entry) << names(entryStops);

    form->BitBtn3->click();
    form->SpeedButton3->click();  // the preview list is shown
    ASSERT_TRUE(form->ListView1->isVisible());
    const std::vector<QWidget*> output = {
        form->LabeledEdit1, form->SpeedButton5, form->SpeedButton6, form->CheckBox2,
        form->ListView1,    form->SpeedButton3, form->Button1,      form->SpeedButton2,
        form->BitBtn2,      form->BitBtn4,  // 下一步 is disabled on the output page
    };
    const std::vector<QWidget*> outputStops = tabStops(form->LabeledEdit1);
    EXPECT_EQ(outputStops, output) << names(outputStops);
}

TEST_F(KeyboardTest, EnterPressesTheFocusedButton) {
    struct Key {
        const char* label;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Key& k : {Key{"Enter", Qt::Key_Return, Qt::NoModifier},
                         Key{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}}) {
        SCOPED_TRACE(k.label);
        startWindow({MessageBoxAnswer::No});  // the last pass's stations declined
        showWindow();
        boxes.clear();
        const auto press = [&k](QWidget* button) {
            button->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), button) << button->objectName().toStdString();
            QTest::keyClick(button, k.key, k.modifiers);
        };

        // Enter in an input saves nothing.
        fillInputs({u"One", u"http://radio.example/1", u"", u"", u"", false});
        form->LabeledEdit6->setFocus();
        QTest::keyClick(form->LabeledEdit6, k.key, k.modifiers);
        EXPECT_EQ(form->ClientDataSet1.RecordCount(), 0);

        press(form->BitBtn1);  // the save button
        EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"One"}));
        addStations({u"Two"});
        press(form->SpeedButton1);  // the edit-mode switch
        EXPECT_TRUE(form->SpeedButton1->isChecked());
        EXPECT_EQ(form->LabeledEdit2->text(), QStringLiteral("One"));
        press(form->ToolButton3);  // next
        EXPECT_EQ(form->LabeledEdit2->text(), QStringLiteral("Two"));
        press(form->ToolButton1);  // previous
        EXPECT_EQ(form->LabeledEdit2->text(), QStringLiteral("One"));
        press(form->ToolButton5);  // clear
        EXPECT_TRUE(form->LabeledEdit2->text().isEmpty());
        EXPECT_TRUE(boxes.boxes().empty());

        form->LabeledEdit2->setText(QStringLiteral("One"));
        form->LabeledEdit3->setText(QStringLiteral("http://radio.example/1"));
        form->LabeledEdit4->setText(QStringLiteral("中国"));
        press(form->BitBtn3);  // 下一步: the changed station is asked about first (是)
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, u"当前电台已修改，是否保存？");
        EXPECT_EQ(form->Notebook1->currentIndex(), 1);

        press(form->SpeedButton3);  // the preview toggle
        EXPECT_TRUE(form->ListView1->isVisible());
        const std::size_t addresses = shell.addresses().size();
        const std::size_t folderWindows = shell.folders().size();
        press(form->SpeedButton2);  // the forum
        EXPECT_EQ(shell.addresses().size(), addresses + 1);
        folders.queueChoice(dataHome.path().toStdU16String());
        press(form->SpeedButton5);  // choose the folder
        EXPECT_EQ(form->outputFolder(), dataHome.path().toStdU16String());
        press(form->SpeedButton6);  // open it
        EXPECT_EQ(shell.folders().size(), folderWindows + 1);
        press(form->BitBtn2);  // 上一步
        EXPECT_EQ(form->Notebook1->currentIndex(), 0);
    }
}

}  // namespace
