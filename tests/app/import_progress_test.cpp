// A long import in the window: its progress box cancels it (and the import is undone), leaving
// during it is asked about and waits until it is undone, and the window takes no other input
// while it runs.

#include <gtest/gtest.h>

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "interchange/StationImport.h"
#include "tests/app/StationFilesTestSupport.h"

namespace {

constexpr int kLongList = 1600;  // more than three progress steps

class ImportProgressTest : public StationFilesTest {
  protected:
    // A station list of kLongList stations named "S<i>".
    QString writeLongPlaylist() {
        QByteArray text("#EXTM3U\n");
        for (int i = 0; i < kLongList; ++i)
            text += "#EXTINF:-1,S" + QByteArray::number(i) + "\nhttp://long.example/" +
                    QByteArray::number(i) + "\n";
        return writeText(QStringLiteral("long.m3u"), text);
    }

    // A station file of kLongList stations named "S<i>".
    QString writeLongStationFile() {
        TClientDataSet table(u"Writer");
        defineStationFields(table.FieldDefs());
        table.CreateDataSet();
        for (int i = 0; i < kLongList; ++i) {
            StationInputs inputs;
            inputs.name = u"S" + QString::number(i).toStdU16String();
            inputs.address = u"http://long.example/" + QString::number(i).toStdU16String();
            inputs.stationType = u"普通电台";
            table.AppendRecord(appendedStationValues(inputs));
        }
        table.MergeChangeLog();
        const QString path = dataHome.path(QStringLiteral("long.cds"));
        table.SaveToFile(path.toStdU16String(), dfBinary);
        return path;
    }

    // The import's progress box, while the import runs.
    QProgressDialog* progressBox() { return form->findChild<QProgressDialog*>(); }

    bool progressBoxVisible() {
        QProgressDialog* box = progressBox();
        return box != nullptr && box->isVisible();
    }
};

// 取消 in the progress box of every kind of import: the import stops, what it added is undone (a
// replaced list comes back), the window goes on with the station it showed, and a box says so.
TEST_F(ImportProgressTest, CancellingUndoesEveryKindOfImport) {
    const QString playlist = writeLongPlaylist();
    const QString stationFile = writeLongStationFile();
    enum class Way { Button, Escape, CloseBox };  // how the user cancels
    struct Case {
        const char* name;
        QString path;
        bool listBefore;                           // two stations are in the list before
        std::optional<MessageBoxAnswer> question;  // the answer to 替换/追加, when asked
        const char16_t* outcome;
        Way way = Way::Button;
    };
    const Case cases[] = {
        {"playlist", playlist, true, std::nullopt, u"已取消导入，未添加任何电台。"},
        {"playlist into an empty list", playlist, false, std::nullopt,
         u"已取消导入，未添加任何电台。"},
        {"playlist, Escape", playlist, true, std::nullopt, u"已取消导入，未添加任何电台。",
         Way::Escape},
        {"playlist, the box closed", playlist, true, std::nullopt, u"已取消导入，未添加任何电台。",
         Way::CloseBox},
        {"station file appended", stationFile, true, MessageBoxAnswer::No,
         u"已取消导入，未添加任何电台。"},
        {"station file replacing", stationFile, true, MessageBoxAnswer::Yes,
         u"已取消导入，电台列表没有改变。"},
        {"station file into an empty list", stationFile, false, std::nullopt,
         u"已取消导入，电台列表没有改变。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartEmpty();
        showWindow();
        std::vector<std::u16string> before;
        if (c.listBefore) {
            addStations({u"A", u"B"});
            form->SpeedButton1->click();  // edit mode, on the second station
            form->ToolButton3->click();
            before = {u"A", u"B"};
        }
        const std::int32_t current = form->ClientDataSet1.RecNo();
        boxes.clear();
        if (c.question) boxes.queueAnswer(*c.question);

        DuringImport cancel(2, [&] {
            QProgressDialog* box = progressBox();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Rovena"));
            EXPECT_EQ(box->windowModality(), Qt::WindowModal);
            QPushButton* button = box->findChild<QPushButton*>();
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), QStringLiteral("取消"));
            switch (c.way) {
                case Way::Button:
                    button->click();
                    break;
                case Way::Escape:
                    box->show();
                    QTest::keyClick(box, Qt::Key_Escape);
                    break;
                case Way::CloseBox:
                    box->show();
                    box->close();
                    break;
            }
        });
        form->openFiles({c.path});
        EXPECT_TRUE(cancel.acted());

        ASSERT_EQ(boxes.boxes().size(), c.question ? 2u : 1u);
        const MessageBoxRequest& outcome = boxes.boxes().back();
        EXPECT_EQ(outcome.text, c.outcome);
        EXPECT_EQ(outcome.icon, MessageBoxIcon::Information);
        EXPECT_EQ(outcome.buttons, MessageBoxButtons::Ok);
        EXPECT_EQ(progressBox(), nullptr);
        if (c.listBefore) {
            EXPECT_EQ(form->ClientDataSet1.RecNo(), current);
            EXPECT_EQ(form->LabeledEdit2->text(), QStringLiteral("B"));
        }
        EXPECT_EQ(tableNames(), before);
        EXPECT_EQ(workingFile().names(), before);
        EXPECT_EQ(form->LabeledEdit1->text(), QString()) << "the file's name is not taken";
    }
}

// 取消 pressed after the last full step, while the last entries go in, still undoes the import:
// the import looks at the window's events once more when every entry is in.
TEST_F(ImportProgressTest, CancellingAfterTheLastFullStepStillUndoesTheImport) {
    const QString playlist = writeLongPlaylist();
    const int lastPass = kLongList / static_cast<int>(kImportProgressStep) + 1;
    showWindow();
    addStations({u"A"});
    boxes.clear();
    DuringImport cancel(lastPass, [&] { progressBox()->findChild<QPushButton*>()->click(); });
    form->openFiles({playlist});
    EXPECT_TRUE(cancel.acted());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes().back().text, u"已取消导入，未添加任何电台。");
    EXPECT_EQ(tableNames(), (std::vector<std::u16string>{u"A"}));
    EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"A"}));
}

// Closing the window (with 退出 or its close button) while an import runs asks first, with the
// progress box out of sight. 是: the import is undone, then the window closes as it always does
// (stations typed before are asked about). 否: the progress box comes back and the import goes on.
TEST_F(ImportProgressTest, LeavingDuringAnImportAsksAndClosesOnceTheImportIsUndone) {
    const QString playlist = writeLongPlaylist();
    const std::u16string question = u"正在导入，确定取消导入并退出吗？";
    const std::u16string unsaved = u"还有电台尚未生成电台文件，退出后将丢失。确定退出吗？";
    struct Case {
        bool quitButton;  // 退出, else the window's close button
        MessageBoxAnswer answer;
    };
    const Case cases[] = {
        {true, MessageBoxAnswer::Yes},
        {false, MessageBoxAnswer::Yes},
        {true, MessageBoxAnswer::No},
        {false, MessageBoxAnswer::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quitButton ? "退出 " : "close ") +
                     (c.answer == MessageBoxAnswer::Yes ? "是" : "否"));
        restartEmpty();
        showWindow();
        addStations({u"A", u"B"});
        boxes.clear();
        boxes.queueAnswer(c.answer);
        boxes.queueAnswer(MessageBoxAnswer::Yes);  // the stations typed before may go
        std::vector<bool> progressShownWithBox;
        boxes.whileShown([&](const MessageBoxRequest&) {
            progressShownWithBox.push_back(progressBoxVisible());
        });

        DuringImport leave(2, [&] {
            progressBox()->show();  // as it is once the import has taken a moment
            if (c.quitButton) {
                QTest::mouseClick(form->BitBtn4, Qt::LeftButton);
            } else {
                form->close();
            }
            EXPECT_EQ(progressBoxVisible(), c.answer == MessageBoxAnswer::No);
        });
        form->openFiles({playlist});
        EXPECT_TRUE(leave.acted());

        ASSERT_GE(boxes.boxes().size(), 2u);
        const MessageBoxRequest& asked = boxes.boxes().front();
        EXPECT_EQ(asked.text, question);
        EXPECT_EQ(asked.icon, MessageBoxIcon::Question);
        EXPECT_EQ(asked.buttons, MessageBoxButtons::YesNo);
        EXPECT_EQ(asked.defaultAnswer, MessageBoxAnswer::No);
        EXPECT_FALSE(progressShownWithBox.front()) << "two boxes over the window at once";
        if (c.answer == MessageBoxAnswer::Yes) {
            ASSERT_EQ(boxes.boxes().size(), 2u);
            EXPECT_EQ(boxes.boxes()[1].text, unsaved);
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(tableNames(), (std::vector<std::u16string>{u"A", u"B"}));
            // The window closed as it always does: the working file is gone.
            EXPECT_FALSE(QFile::exists(QString::fromStdU16String(workingFilePath())));
        } else {
            ASSERT_EQ(boxes.boxes().size(), 2u);
            EXPECT_EQ(boxes.boxes()[1].text.rfind(u"已导入 1600 个电台", 0), 0u);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->ClientDataSet1.RecordCount(), 2 + kLongList);
            EXPECT_EQ(workingFile().rows.size(), static_cast<std::size_t>(2 + kLongList));
        }
    }
}

// While an import runs, before its progress box is up, the window takes none of the user's
// input: no page change, no save (button or Alt+M), no edit mode, no typing, no menu, no drop.
// Afterwards it takes them all.
TEST_F(ImportProgressTest, TheWindowTakesNoInputWhileAnImportRuns) {
    const QString playlist = writeLongPlaylist();
    const QString other = writeText(QStringLiteral("other.m3u"), "http://other.example/\n");
    showWindow();
    addStations({u"A"});
    fillInputs({u"Typed", u"http://typed.example/", u"", u"", u"", false});
    boxes.clear();

    bool menuShown = false;
    bool dropTaken = false;
    DuringImport tryEverything(1, [&] {
        QTest::mouseClick(form->BitBtn3, Qt::LeftButton);       // 下一步
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);       // save
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);  // edit mode
        form->LabeledEdit2->setFocus();
        QTest::keyClick(form->LabeledEdit2, Qt::Key_M, Qt::AltModifier);
        QTest::keyClicks(form->LabeledEdit2, QStringLiteral("zz"));
        menuShown = rightClick(form->GroupBox1, form->PopupMenu1);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(other)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->GroupBox1, &enter);
        dropTaken = enter.isAccepted();
    });
    form->openFiles({playlist});
    EXPECT_TRUE(tryEverything.acted());

    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes().front().text.rfind(u"已导入 1600 个电台", 0), 0u);
    EXPECT_FALSE(menuShown);
    EXPECT_FALSE(dropTaken);
    EXPECT_EQ(form->Notebook1->currentIndex(), 0);
    EXPECT_FALSE(form->SpeedButton1->isChecked());
    EXPECT_EQ(form->LabeledEdit2->text(), QStringLiteral("Typed"));
    EXPECT_EQ(form->ClientDataSet1.RecordCount(), 1 + kLongList);

    // The import over, the window takes its input again.
    boxes.clear();
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(form->ClientDataSet1.RecordCount(), 2 + kLongList);
    QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(form->Notebook1->currentIndex(), 1);
}

}  // namespace
