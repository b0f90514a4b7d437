// Edit mode asks before a change is lost or overwritten: moving away from a changed station,
// deleting (naming the station), saving inputs emptied by 撤销; and it shows which station the
// inputs show.

#include <gtest/gtest.h>

#include "tests/app/WindowTestSupport.h"

namespace {

const char16_t kUnsaved[] = u"当前电台已修改，是否保存？";

class EditModeQuestionsTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        showStationTwoOfThree();
    }

    // Three stations added, edit mode on, the second shown.
    void showStationTwoOfThree() {
        showWindow();
        addStation({u"One", u"http://radio.example/1", u"中国", u"汉语", u"32k", false});
        addStation({u"Two", u"mms://radio.example/2", u"日本", u"日语", u"64k", true});
        addStation({u"Three", u"rtmp://radio.example/3", u"韩国", u"韩语", u"128k", false});
        form->SpeedButton1->click();
        form->ToolButton3->click();  // Two
        boxes.clear();
    }

    QString position() const { return form->StatusBar2->PanelText(0); }
};

TEST_F(EditModeQuestionsTest, MovingAwayFromAChangedStationAsksToSaveIt) {
    enum class Move { Previous, Next, InputMode, OutputPage };
    struct Case {
        const char* label;
        Move move;
    };
    const Case moves[] = {{"previous", Move::Previous},
                          {"next", Move::Next},
                          {"input mode", Move::InputMode},
                          {"output page", Move::OutputPage}};
    for (const Case& m : moves) {
        for (const MessageBoxAnswer answer :
             {MessageBoxAnswer::Yes, MessageBoxAnswer::No, MessageBoxAnswer::Cancel}) {
            SCOPED_TRACE(std::string(m.label) + ", answer " +
                         std::to_string(static_cast<int>(answer)));
            startWindow({MessageBoxAnswer::No});  // the last window's stations declined
            showStationTwoOfThree();
            form->LabeledEdit4->setText(QStringLiteral("蒙古"));
            form->RadioGroup1->SetItemIndex(0);
            boxes.queueAnswer(answer);
            switch (m.move) {
                case Move::Previous:
                    form->ToolButton1->click();
                    break;
                case Move::Next:
                    form->ToolButton3->click();
                    break;
                case Move::InputMode:
                    form->SpeedButton1->click();
                    break;
                case Move::OutputPage:
                    form->BitBtn3->click();
                    break;
            }
            expectOneBox(boxes, kUnsaved, MessageBoxIcon::Question, MessageBoxButtons::YesNoCancel,
                         true);
            const StoredTable stored = workingFile();
            EXPECT_EQ(stored.value(1, u"电台国家"),
                      answer == MessageBoxAnswer::Yes ? u"蒙古" : u"日本");
            EXPECT_EQ(stored.value(1, u"电台类型"),
                      answer == MessageBoxAnswer::Yes ? u"普通电台" : u"电视台");
            if (answer == MessageBoxAnswer::Cancel) {
                // Nothing moved: the changed inputs are still there to save.
                EXPECT_TRUE(form->SpeedButton1->isChecked());
                EXPECT_EQ(form->Notebook1->currentIndex(), 0);
                EXPECT_EQ(form->ClientDataSet1.RecNo(), 2);
                EXPECT_EQ(form->LabeledEdit4->text(), QStringLiteral("蒙古"));
                continue;
            }
            switch (m.move) {
                case Move::Previous:
                    EXPECT_EQ(form->LabeledEdit2->text(), QStringLiteral("One"));
                    break;
                case Move::Next:
                    EXPECT_EQ(form->LabeledEdit2->text(), QStringLiteral("Three"));
                    break;
                case Move::InputMode:
                    EXPECT_FALSE(form->SpeedButton1->isChecked());
                    EXPECT_TRUE(form->LabeledEdit4->text().isEmpty());
                    break;
                case Move::OutputPage:
                    EXPECT_EQ(form->Notebook1->currentIndex(), 1);
                    // The inputs show the station as stored when the user comes back.
                    EXPECT_EQ(form->LabeledEdit4->text(), answer == MessageBoxAnswer::Yes
                                                              ? QStringLiteral("蒙古")
                                                              : QStringLiteral("日本"));
                    break;
            }
        }
    }
}

// Closing the window is a move away too: 取消 keeps it open with the change, 是 stores the change
// (and the stations then wait to be generated), 否 drops it.
TEST_F(EditModeQuestionsTest, ClosingWithAChangedStationAsksToSaveItFirst) {
    form->LabeledEdit4->setText(QStringLiteral("蒙古"));
    boxes.queueAnswer(MessageBoxAnswer::Cancel);
    EXPECT_FALSE(form->close());
    expectOneBox(boxes, kUnsaved, MessageBoxIcon::Question, MessageBoxButtons::YesNoCancel, true);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->LabeledEdit4->text(), QStringLiteral("蒙古"));

    // 是, then 否 to leaving the ungenerated stations behind: the window stays with the change
    // stored.
    boxes.clear();
    boxes.queueAnswer(MessageBoxAnswer::Yes);
    boxes.queueAnswer(MessageBoxAnswer::No);
    EXPECT_FALSE(form->close());
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(utf8(boxes.boxes()[1].text),
              utf8(u"还有电台尚未生成电台文件，退出后将丢失。确定退出吗？"));
    EXPECT_EQ(workingFile().value(1, u"电台国家"), u"蒙古");

    // Saved: no question about the station any more.
    boxes.clear();
    boxes.queueAnswer(MessageBoxAnswer::No);
    EXPECT_FALSE(form->close());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text, kUnsaved);
}

TEST_F(EditModeQuestionsTest, AnUnchangedOrSavedStationIsLeftWithoutAQuestion) {
    form->ToolButton3->click();
    form->ToolButton1->click();
    EXPECT_TRUE(boxes.boxes().empty());

    // Saved first: nothing to ask. Trailing blanks the table drops do not count as a change.
    form->LabeledEdit2->setText(QStringLiteral("Two "));
    form->BitBtn1->click();
    form->ToolButton3->click();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(form->LabeledEdit2->text(), QStringLiteral("Three"));

    // A change typed back to what was loaded is no change either.
    form->LabeledEdit5->setText(QStringLiteral("x"));
    form->LabeledEdit5->setText(QStringLiteral("韩语"));
    form->BitBtn3->click();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(form->Notebook1->currentIndex(), 1);
}

TEST_F(EditModeQuestionsTest, SavingBeforeMovingKeepsItsChecks) {
    // 是 saves as 修改电台 would: an address without a marker is refused, and nothing moves.
    form->LabeledEdit3->setText(QStringLiteral("radio.example/2"));
    boxes.queueAnswer(MessageBoxAnswer::Yes);
    form->ToolButton3->click();
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, kUnsaved);
    EXPECT_EQ(utf8(boxes.boxes()[1].text),
              utf8(u"电台必须要以http://,mms://或者rtmp://等字符开头,请重新检查输入。"));
    EXPECT_EQ(form->ClientDataSet1.RecNo(), 2);
    EXPECT_EQ(form->LabeledEdit2->text(), QStringLiteral("Two"));
    EXPECT_EQ(workingFile().value(1, u"电台地址"), u"mms://radio.example/2");

    // Another station's address asks about the duplicate too; 否 there stays as well.
    boxes.clear();
    form->LabeledEdit3->setText(QStringLiteral("http://radio.example/1"));
    boxes.queueAnswer(MessageBoxAnswer::Yes);
    boxes.queueAnswer(MessageBoxAnswer::No);
    form->ToolButton1->click();
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(utf8(boxes.boxes()[1].text), utf8(u"地址已存在于电台“One”，仍然添加吗？"));
    EXPECT_EQ(form->ClientDataSet1.RecNo(), 2);
    EXPECT_EQ(workingFile().value(1, u"电台地址"), u"mms://radio.example/2");
}

TEST_F(EditModeQuestionsTest, DeleteNamesTheStation) {
    boxes.queueAnswer(MessageBoxAnswer::Cancel);
    form->ToolButton6->click();
    expectOneBox(boxes, u"确定删除电台“Two”吗？", MessageBoxIcon::Question,
                 MessageBoxButtons::OkCancel, true);
    EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"One", u"Two", u"Three"}));

    // The station the inputs show, whatever was typed over its name.
    boxes.clear();
    form->ToolButton3->click();
    form->LabeledEdit2->setText(QStringLiteral("Typed"));
    form->ToolButton6->click();  // 确定
    expectOneBox(boxes, u"确定删除电台“Three”吗？", MessageBoxIcon::Question,
                 MessageBoxButtons::OkCancel, true);
    EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"One", u"Two"}));
}

TEST_F(EditModeQuestionsTest, ThePositionFollowsEveryMoveAddModifyAndDelete) {
    EXPECT_TRUE(form->StatusBar2->isVisible());
    EXPECT_EQ(position(), QStringLiteral("第 2 / 3 个电台"));
    form->ToolButton3->click();
    EXPECT_EQ(position(), QStringLiteral("第 3 / 3 个电台"));
    form->ToolButton1->click();
    form->ToolButton1->click();
    EXPECT_EQ(position(), QStringLiteral("第 1 / 3 个电台"));
    form->ToolButton1->click();  // already the first
    EXPECT_EQ(position(), QStringLiteral("第 1 / 3 个电台"));

    form->ToolButton3->click();
    form->LabeledEdit2->setText(QStringLiteral("Two again"));
    form->BitBtn1->click();
    EXPECT_EQ(position(), QStringLiteral("第 2 / 3 个电台"));

    form->ToolButton6->click();  // 确定
    EXPECT_EQ(position(), QStringLiteral("第 2 / 2 个电台"));
    EXPECT_EQ(form->LabeledEdit2->text(), QStringLiteral("Three"));

    // Input mode hides it; an add there counts when edit mode comes back.
    form->SpeedButton1->click();
    EXPECT_FALSE(form->StatusBar2->isVisible());
    addStation({u"Four", u"http://radio.example/4", u"", u"", u"", false});
    form->SpeedButton1->click();
    EXPECT_TRUE(form->StatusBar2->isVisible());
    EXPECT_EQ(position(), QStringLiteral("第 1 / 3 个电台"));

    // An import adds in edit mode.
    boxes.clear();
    const QString list = dataHome.path(QStringLiteral("more.m3u"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#EXTM3U\n#EXTINF:-1,Five\nhttp://radio.example/5\n");
    file.close();
    form->openFiles({list});
    EXPECT_EQ(position(), QStringLiteral("第 1 / 4 个电台"));

    for (int i = 0; i < 4; ++i) form->ToolButton6->click();
    EXPECT_EQ(form->ClientDataSet1.RecordCount(), 0);
    EXPECT_EQ(position(), QStringLiteral("电台列表为空"));
    // The output folder keeps its own panel.
    EXPECT_EQ(form->StatusBar1->PanelText(0), QStringLiteral("  保存路径："));
}

TEST_F(EditModeQuestionsTest, SavingInputsEmptiedByUndoAsksBeforeEmptyingTheStation) {
    form->ToolButton5->click();
    for (const QString& text : inputTexts()) EXPECT_TRUE(text.isEmpty());

    // An empty name or address is refused as ever, before any question.
    form->BitBtn1->click();
    expectOneBox(boxes, u"电台名称和地址不能为空，请重新输入。", MessageBoxIcon::Information,
                 MessageBoxButtons::Ok, true);

    // With a name and an address typed, the empty country, language and bit rate would empty
    // the station's: asked, 否 by default.
    boxes.clear();
    form->LabeledEdit2->setText(QStringLiteral("Two new"));
    form->LabeledEdit3->setText(QStringLiteral("mms://radio.example/2new"));
    form->BitBtn1->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(utf8(boxes.boxes()[0].text), utf8(u"输入框已清空，确定用空内容覆盖电台“Two”吗？"));
    EXPECT_EQ(boxes.boxes()[0].buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(boxes.boxes()[0].defaultAnswer, MessageBoxAnswer::No);
    StoredTable stored = workingFile();
    EXPECT_EQ(stored.value(1, u"电台名称"), u"Two");
    EXPECT_EQ(stored.value(1, u"电台国家"), u"日本");

    // Every input filled again: nothing is emptied, nothing asked.
    boxes.clear();
    form->LabeledEdit4->setText(QStringLiteral("法国"));
    form->LabeledEdit5->setText(QStringLiteral("法语"));
    form->LabeledEdit6->setText(QStringLiteral("96k"));
    form->BitBtn1->click();
    EXPECT_TRUE(boxes.boxes().empty());
    stored = workingFile();
    EXPECT_EQ(stored.value(1, u"电台名称"), u"Two new");
    EXPECT_EQ(stored.value(1, u"编码率"), u"96k");

    // 是 empties them.
    form->ToolButton5->click();
    form->LabeledEdit2->setText(QStringLiteral("Two"));
    form->LabeledEdit3->setText(QStringLiteral("mms://radio.example/2"));
    form->LabeledEdit5->setText(QStringLiteral("日语"));
    boxes.queueAnswer(MessageBoxAnswer::Yes);
    form->BitBtn1->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(utf8(boxes.boxes()[0].text),
              utf8(u"输入框已清空，确定用空内容覆盖电台“Two new”吗？"));
    stored = workingFile();
    EXPECT_EQ(stored.value(1, u"电台国家"), u"");
    EXPECT_EQ(stored.value(1, u"语言类型"), u"日语");
    EXPECT_EQ(stored.value(1, u"编码率"), u"");

    // Emptying an input by hand is a deliberate change: saved without a question.
    boxes.clear();
    form->LabeledEdit5->clear();
    form->BitBtn1->click();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(workingFile().value(1, u"语言类型"), u"");
}

}  // namespace
