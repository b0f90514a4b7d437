// The entry page: the save button's checks, the values a new station receives, writing the
// inputs back in edit mode, Alt+M, the address input and clearing the inputs.

#include <gtest/gtest.h>

#include <QFile>

#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <cerrno>

#include "stations/StationSchema.h"
#include "tests/app/WindowTestSupport.h"

namespace {

using EntryPageTest = WindowTest;

// Shown when the name or the address is empty; in the cases below it comes with no beep, and the
// focus goes to the name input even when only the address is missing.
const char16_t kEmptyMessage[] = u"电台名称和地址不能为空，请重新输入。";
// Shown when the address holds none of the scheme markers; it comes with the error beep and sends
// the focus to the address input.
const char16_t kMarkerMessage[] =
    u"电台必须要以http://,mms://或者rtmp://等字符开头,请重新检查输入。";

// Each refused save must raise exactly one box and store nothing. The table stays empty, so the
// edit-mode switch, which needs a current station, stays disabled.
TEST_F(EntryPageTest, RefusedStationsLeaveTableAndWorkingFileAlone) {
    struct Case {
        const char* label;
        std::u16string name;
        std::u16string address;
        const char16_t* message;
        MessageBeepKind beep;
        const char* focus;
    };
    // The emptiness check runs before the marker check: in BothEmpty the address would also fail
    // the marker rule, yet only the empty message appears.
    const Case cases[] = {
        {"EmptyName", u"", u"http://radio.example/a", kEmptyMessage, MessageBeepKind::None,
         "LabeledEdit2"},
        {"EmptyAddress", u"Radio", u"", kEmptyMessage, MessageBeepKind::None, "LabeledEdit2"},
        {"BothEmpty", u"", u"", kEmptyMessage, MessageBeepKind::None, "LabeledEdit2"},
        {"FtpAddress", u"Radio", u"ftp://radio.example/a", kMarkerMessage, MessageBeepKind::Error,
         "LabeledEdit3"},
        {"NoScheme", u"Radio", u"radio.example/live", kMarkerMessage, MessageBeepKind::Error,
         "LabeledEdit3"},
        // A blank name counts as content, so the address is what is refused here.
        {"BlankNameBadAddress", u"  ", u"http:/radio.example", kMarkerMessage,
         MessageBeepKind::Error, "LabeledEdit3"},
    };
    showWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        boxes.clear();
        fillInputs({c.name, c.address, u"中国", u"汉语", u"128k", false});
        // The focus is parked on the bit-rate input first, so the focus assertion proves that the
        // refusal moved it rather than leaving it where it was.
        form->LabeledEdit6->setFocus();
        form->BitBtn1->click();

        expectOneBox(boxes, c.message, MessageBoxIcon::Information, MessageBoxButtons::Ok, true,
                     c.beep);
        EXPECT_EQ(QApplication::focusWidget(), control(c.focus));
        // The typed address survives the focus coming back to its input.
        EXPECT_EQ(form->LabeledEdit3->text().toStdU16String(), c.address);
        EXPECT_EQ(form->LabeledEdit2->text().toStdU16String(), c.name);
        EXPECT_EQ(form->ClientDataSet1.RecordCount(), 0);
        EXPECT_TRUE(workingFile().rows.empty());
        EXPECT_FALSE(form->SpeedButton1->isEnabled());
    }
}

TEST_F(EntryPageTest, EveryMarkerIsFoundAnywhereIgnoringCase) {
    // Each a different address by the duplicate rule, which compares scheme and host without
    // case.
    const std::u16string addresses[] = {
        u"http://radio.example/live", u"HTTP://RADIO.EXAMPLE/LIVE", u"rtmp://tv.example/stream",
        u"mms://radio.example/a",     u"Mms://radio.example/b",     u"https://radio.example/c",
        u"HtTpS://radio.example/d",   u"listen-at:mms://x",         u"xhttp://y",
    };
    showWindow();
    // This is the record count expected after each add; it rises by one for every address.
    int count = 0;
    for (const std::u16string& address : addresses) {
        SCOPED_TRACE(utf8(address));
        addStation({u"Station", address, u"", u"", u"", false});
        EXPECT_EQ(form->ClientDataSet1.RecordCount(), ++count);
    }
    const StoredTable stored = workingFile();
    ASSERT_EQ(stored.rows.size(), std::size(addresses));
    for (std::size_t i = 0; i < std::size(addresses); ++i)
        EXPECT_EQ(stored.value(i, u"电台地址"), addresses[i]);
}

// The same blank-padded inputs are saved once as a radio station and once as a TV station, and all
// twenty stored fields are compared in schema order.
TEST_F(EntryPageTest, AppendStoresTrimmedInputsAndTheStationTypeInAllTwentyFields) {
    struct Case {
        const char* label;
        bool tv;
        std::u16string stationType;
        std::u16string videoType;
        std::u16string address;
    };
    showWindow();
    // This is the working-file row of the station just added: 0 for the radio case, 1 for the TV
    // case.
    int row = 0;
    for (const Case& c : {Case{"Radio", false, u"普通电台", u"", u"http://radio.example/cnr1"},
                          Case{"Tv", true, u"电视台", u"电视台", u"http://tv.example/cctv1"}}) {
        SCOPED_TRACE(c.label);
        // The leading \x01 and the trailing " \n" around the address are trimmed, so the stored
        // address equals c.address exactly; the other inputs lose their tabs and spaces the same
        // way.
        fillInputs({u"  中国之声\t", u"\x01 " + c.address + u" \n", u" 中国 ", u"\t汉语", u"128k  ",
                    c.tv});
        // The focus starts on the country input, so the later check that it sits on the name input
        // shows the save moved it there.
        form->LabeledEdit4->setFocus();
        form->BitBtn1->click();
        ASSERT_TRUE(boxes.boxes().empty()) << utf8(boxes.boxes().front().text);

        // The inputs are cleared for the next station; the type stays selected.
        for (const QString& text : inputTexts()) EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), form->LabeledEdit2);
        EXPECT_EQ(form->RadioGroup1->ItemIndex(), c.tv ? 1 : 0);
        EXPECT_TRUE(form->SpeedButton1->isEnabled());
        EXPECT_FALSE(form->SpeedButton1->isChecked());
        // The save sequence leaves the first station current.
        EXPECT_EQ(form->ClientDataSet1.RecNo(), 1);

        const StoredTable stored = workingFile();
        ASSERT_EQ(stored.rows.size(), static_cast<std::size_t>(row + 1));
        // Schema order: index 2 always receives 用户自定义. The video type at 13 is filled only for TV,
        // and the station type goes at 15. Every field the page has no input for is empty.
        const std::u16string expected[20] = {
            u"中国之声", u"中国",       u"用户自定义", u"128k", u"", u"", u"",
            u"汉语",     c.address,     u"",           u"",     u"", u"", c.videoType,
            u"",         c.stationType, u"",           u"",     u"", u""};
        for (std::size_t field = 0; field < 20; ++field) {
            SCOPED_TRACE(utf8(stationSchema()[field].name));
            EXPECT_EQ(utf8(stored.rows[row][field]), utf8(expected[field]));
        }
        // The empty text makes the time and integer fields null.
        EXPECT_TRUE(stored.nulls[row][4]);
        EXPECT_TRUE(stored.nulls[row][5]);
        EXPECT_TRUE(stored.nulls[row][12]);
        ++row;
    }
}

// A name of blanks gets past the emptiness check (see BlankNameBadAddress) and is then trimmed to
// nothing before storing.
TEST_F(EntryPageTest, ANameOfBlanksIsStoredEmpty) {
    showWindow();
    addStation({u"  ", u"http://radio.example/a", u"", u"", u"", false});
    const StoredTable stored = workingFile();
    ASSERT_EQ(stored.rows.size(), 1u);
    EXPECT_EQ(stored.value(0, u"电台名称"), u"");
}

// The station is added as TV and then modified with the TV box off, so the stored type must switch
// back to 普通电台 with an empty video type.
TEST_F(EntryPageTest, EditModeWritesTheInputsAsTypedAndKeepsTheOtherFields) {
    showWindow();
    addStation({u"Old", u"http://radio.example/old", u"德国", u"德语", u"64k", true});
    // Fields the window never fills, given values behind its back.
    TClientDataSet& table = form->ClientDataSet1;
    // The table is written directly, bypassing the window, so these values can only survive if the
    // modify path leaves fields without inputs alone.
    table.Edit();
    table.FieldByName(u"收藏")->SetAsString(u"是");
    table.FieldByName(u"微博")->SetAsString(u"@radio");
    table.FieldByName(u"自定义1")->SetAsString(u"x");
    table.Post();

    form->SpeedButton1->click();
    ASSERT_TRUE(form->SpeedButton1->isChecked());
    EXPECT_EQ(form->BitBtn1->text(), QStringLiteral("修改电台"));
    // Every input carries leading or trailing blanks, to show that edit mode stores them without
    // trimming.
    fillInputs({u"  New ", u" rtmp://tv.example/new", u" 法国", u"\t法语 ", u" 256k ", false});
    form->BitBtn1->click();
    ASSERT_TRUE(boxes.boxes().empty());

    // Not trimmed: leading blanks and control characters stay (the table itself drops the
    // trailing blanks of every text it stores).
    const StoredTable stored = workingFile();
    ASSERT_EQ(stored.rows.size(), 1u);
    EXPECT_EQ(stored.value(0, u"电台名称"), u"  New");
    EXPECT_EQ(stored.value(0, u"电台地址"), u" rtmp://tv.example/new");
    EXPECT_EQ(stored.value(0, u"电台国家"), u" 法国");
    EXPECT_EQ(stored.value(0, u"语言类型"), u"\t法语");
    EXPECT_EQ(stored.value(0, u"编码率"), u" 256k");
    EXPECT_EQ(stored.value(0, u"电台类型"), u"普通电台");
    EXPECT_EQ(stored.value(0, u"视频类型"), u"");
    // 收藏 is expected empty after the modify, while 微博 and 自定义1 keep what was written at 418–419.
    EXPECT_EQ(stored.value(0, u"收藏"), u"");
    EXPECT_EQ(stored.value(0, u"电台类别"), u"用户自定义");
    EXPECT_EQ(stored.value(0, u"微博"), u"@radio");
    EXPECT_EQ(stored.value(0, u"自定义1"), u"x");
    // Modifying neither clears the inputs nor leaves edit mode.
    EXPECT_EQ(form->LabeledEdit2->text(), QStringLiteral("  New "));
    EXPECT_TRUE(form->SpeedButton1->isChecked());
    EXPECT_EQ(table.RecordCount(), 1);
}

// 广播 matches neither item of the type group, so edit mode selects nothing, and saving then must
// not overwrite the stored type.
TEST_F(EntryPageTest, EditModeWithNoTypeSelectedKeepsTheStationsType) {
    showWindow();
    addStation({u"A", u"http://radio.example/a", u"", u"", u"", false});
    TClientDataSet& table = form->ClientDataSet1;
    table.Edit();
    table.FieldByName(u"电台类型")->SetAsString(u"广播");
    table.Post();

    form->SpeedButton1->click();
    // -1 means no item is selected, which is why the save leaves 电台类型 as it was.
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), -1);
    form->BitBtn1->click();
    ASSERT_TRUE(boxes.boxes().empty());
    const StoredTable stored = workingFile();
    EXPECT_EQ(stored.value(0, u"电台类型"), u"广播");
    EXPECT_EQ(stored.value(0, u"视频类型"), u"");
}

// Alt+M acts like the save button, but only while the entry page is the current notebook page.
TEST_F(EntryPageTest, AltMSavesOnceOnTheEntryPageOnly) {
    showWindow();
    fillInputs({u"One", u"http://radio.example/1", u"", u"", u"", false});
    form->LabeledEdit5->setFocus();
    pressAltM();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(form->ClientDataSet1.RecordCount(), 1);
    EXPECT_EQ(workingFile().rows.size(), 1u);
    // After a successful append the focus returns to the name input, just as it does after a
    // click.
    EXPECT_EQ(QApplication::focusWidget(), form->LabeledEdit2);

    // Alt+M with the focus on the save button itself, whose caption underlines M.
    fillInputs({u"Two", u"http://radio.example/2", u"", u"", u"", false});
    // With the focus on the save button itself, Alt+M must still save only once: the count goes to
    // 2, not 3.
    form->BitBtn1->setFocus();
    pressAltM();
    EXPECT_EQ(form->ClientDataSet1.RecordCount(), 2);

    // On the output page the hidden entry page's inputs are not saved, nor checked: the key
    // does nothing, and types nothing into the file name.
    for (const TypedStation& hidden :
         {TypedStation{u"Three", u"http://radio.example/3", u"", u"", u"", true},
          TypedStation{u"", u"", u"", u"", u"", false}}) {
        SCOPED_TRACE(utf8(hidden.name));
        fillInputs(hidden);
        // BitBtn3 switches to the output page, where LabeledEdit1 takes the focus. The empty
        // hidden inputs of the second pass would raise the empty-name box if they were checked, so
        // no box proves no check ran.
        form->BitBtn3->click();
        ASSERT_EQ(form->Notebook1->currentIndex(), 1);
        ASSERT_EQ(QApplication::focusWidget(), form->LabeledEdit1);
        pressAltM();
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(form->ClientDataSet1.RecordCount(), 2);
        EXPECT_EQ(workingFile().rows.size(), 2u);
        EXPECT_EQ(form->Notebook1->currentIndex(), 1);
        EXPECT_EQ(QApplication::focusWidget(), form->LabeledEdit1);
        // The file name input stays empty, so the M of Alt+M was not typed into it.
        EXPECT_TRUE(form->LabeledEdit1->text().isEmpty());
        EXPECT_EQ(form->LabeledEdit2->text().toStdU16String(), hidden.name);
        // BitBtn2 goes back to the entry page, which the next pass and the final Alt+M rely on.
        form->BitBtn2->click();
    }
    // Back on the entry page the key saves again.
    fillInputs({u"Three", u"http://radio.example/3", u"", u"", u"", true});
    pressAltM();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"One", u"Two", u"Three"}));
}

// Only the Alt+M combination saves: a plain M is typed into the input, and Alt+N and Ctrl+M do
// nothing.
TEST_F(EntryPageTest, OtherKeysWithAltOrMDoNotSave) {
    showWindow();
    fillInputs({u"One", u"http://radio.example/1", u"", u"", u"", false});
    form->LabeledEdit4->setFocus();
    QTest::keyClick(form->LabeledEdit4, Qt::Key_M);
    QTest::keyClick(form->LabeledEdit4, Qt::Key_N, Qt::AltModifier);
    QTest::keyClick(form->LabeledEdit4, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(form->ClientDataSet1.RecordCount(), 0);
    // fillInputs left the country empty, so the plain M key shows up as the first character.
    EXPECT_TRUE(form->LabeledEdit4->text().startsWith(QLatin1Char('m')));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(EntryPageTest, AddressInputOffersTheSchemeOnlyWhenEmpty) {
    showWindow();
    form->LabeledEdit2->setFocus();
    QTest::keyClick(form->LabeledEdit2, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->LabeledEdit3);
    EXPECT_EQ(form->LabeledEdit3->text(), QStringLiteral("http://"));
    EXPECT_EQ(form->LabeledEdit3->cursorPosition(), 7);
    EXPECT_FALSE(form->LabeledEdit3->hasSelectedText());

    // Typed on, left and entered again by Tab and by the mouse: the address stays.
    QTest::keyClicks(form->LabeledEdit3, QStringLiteral("radio.example/a"));
    form->LabeledEdit4->setFocus();
    // Backtab re-enters the address input, which now holds text, so nothing is offered and the
    // text stays as typed.
    QTest::keyClick(form->LabeledEdit4, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), form->LabeledEdit3);
    EXPECT_EQ(form->LabeledEdit3->text(), QStringLiteral("http://radio.example/a"));
    form->LabeledEdit2->setFocus();
    QTest::mouseClick(form->LabeledEdit3, Qt::LeftButton);
    EXPECT_EQ(form->LabeledEdit3->text(), QStringLiteral("http://radio.example/a"));
}

// The station-type group is a single tab stop; the arrow keys choose between its items.
TEST_F(EntryPageTest, StationTypeGroupIsOneTabStopChosenWithArrows) {
    showWindow();
    QRadioButton* radio = form->RadioGroup1->Button(0);
    QRadioButton* tv = form->RadioGroup1->Button(1);
    radio->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), radio);

    // Tab from the focused item leaves the whole group, and Backtab returns to the same item
    // rather than to the other one.
    QTest::keyClick(radio, Qt::Key_Tab);
    QWidget* afterGroup = QApplication::focusWidget();
    EXPECT_NE(afterGroup, tv);
    EXPECT_NE(afterGroup, radio);
    QTest::keyClick(afterGroup, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), radio);

    // An arrow key both selects the next item and moves the focus to it.
    QTest::keyClick(radio, Qt::Key_Right);
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), tv);
    // The chosen item is now the group's tab stop.
    QTest::keyClick(tv, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), tv);

    // Moving past either end wraps around: Down on the last item selects the first, and Up on the
    // first selects the last.
    QTest::keyClick(tv, Qt::Key_Down);  // round the end
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
    QTest::keyClick(radio, Qt::Key_Up);
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 1);
    QTest::keyClick(tv, Qt::Key_Left);
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), radio);
}

// A save the file system refuses (a full disk, a read-only file system) is shown once, naming
// the working file and the cause; the station stays in the table and the working file keeps the
// stations it had, and the next save that succeeds writes them all.
TEST_F(EntryPageTest, AFailedSaveShowsOneErrorAndKeepsTheStation) {
    // failWrite decides which call is replaced with one that sets errno to error and returns -1;
    // reason is the text expected in the message for that errno.
    struct Case {
        const char* label;
        bool failWrite;  // else the rename fails
        int error;
        const char16_t* reason;
    };
    const Case cases[] = {
        {"disk full", true, ENOSPC, u"磁盘空间不足"},
        {"read-only file system", false, EROFS, u"文件系统是只读的"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts a fresh window, so the working file holds only this case's stations.
        startWindow({MessageBoxAnswer::No});
        showWindow();
        addStations({u"One"});
        // The replaced calls start from the system ones, so only the single call chosen below
        // fails.
        FileWriteCalls failing = FileWriteCalls::system();
        if (c.failWrite) {
            // The lambdas capture c by reference, which works because c lives in the cases array
            // for the whole loop.
            failing.FWrite = [&c](int, const void*, std::size_t) -> ssize_t {
                errno = c.error;
                return -1;
            };
        } else {
            failing.FRename = [&c](const char*, const char*) {
                errno = c.error;
                return -1;
            };
        }
        form->ClientDataSet1.SetFileWriteCalls(failing);
        boxes.clear();
        fillInputs({u"Two", u"http://radio.example/2", u"", u"", u"", false});
        form->BitBtn1->click();

        ASSERT_EQ(boxes.boxes().size(), 1u);
        const MessageBoxRequest& box = boxes.boxes().front();
        EXPECT_EQ(box.icon, MessageBoxIcon::Error);
        // The box must name both the working file's path and the cause for the errno set above.
        EXPECT_NE(box.text.find(workingFilePath()), std::u16string::npos) << utf8(box.text);
        EXPECT_NE(box.text.find(c.reason), std::u16string::npos) << utf8(box.text);
        // Two stays in the table even though it was not written to the file.
        EXPECT_EQ(form->ClientDataSet1.RecordCount(), 2);
        // The file still holds only One, so the failed save left the earlier contents intact.
        EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"One"}));

        // With the system calls restored, the next add writes One, Two and Three, which proves Two
        // was kept for the next successful save.
        form->ClientDataSet1.SetFileWriteCalls(FileWriteCalls::system());
        addStations({u"Three"});
        EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"One", u"Two", u"Three"}));
    }
}

// The clear button empties the text inputs but keeps the type selection, the table and the bytes
// of the working file.
TEST_F(EntryPageTest, ClearEmptiesTheInputsOnly) {
    showWindow();
    addStation({u"A", u"http://radio.example/a", u"", u"", u"", true});
    form->SpeedButton1->click();
    ASSERT_EQ(form->LabeledEdit2->text(), QStringLiteral("A"));
    // The file is read as bytes before clearing; an empty array stands for a file that failed to
    // open, and the open at 641 is then asserted.
    const QByteArray before = [] {
        QFile file(QString::fromStdU16String(workingFilePath()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    form->LabeledEdit6->setFocus();
    form->ToolButton5->click();
    for (const QString& text : inputTexts()) EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form->LabeledEdit2);
    // The TV item picked for station A stays selected after clearing.
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(form->ClientDataSet1.RecordCount(), 1);
    QFile file(QString::fromStdU16String(workingFilePath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(EntryPageTest, LeavingEditModeClearsTheInputsAndContinueAddingAppendsNewOnes) {
    showWindow();
    addStation({u"A", u"http://radio.example/a", u"中国", u"汉语", u"64k", true});
    form->SpeedButton1->click();
    ASSERT_EQ(form->LabeledEdit2->text(), QStringLiteral("A"));
    // The second click on the edit-mode switch leaves edit mode, and the captions and the toolbar
    // go back to their input-mode state.
    form->SpeedButton1->click();  // back to input mode

    EXPECT_FALSE(form->SpeedButton1->isChecked());
    EXPECT_EQ(form->SpeedButton1->text(), QStringLiteral("点击切换至编辑模式"));
    EXPECT_EQ(form->BitBtn1->text(), QStringLiteral("继续添加"));
    EXPECT_FALSE(form->ToolBar1->isEnabled());
    // The station shown is not offered for adding a second time: the inputs start empty.
    for (const QString& text : inputTexts()) EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(boxes.boxes().empty());

    // One click on 继续添加 adds nothing.
    form->BitBtn1->click();
    // The inputs are empty, so the continue-adding click is refused with the empty message and A
    // is not stored a second time.
    expectOneBox(boxes, kEmptyMessage, MessageBoxIcon::Information, MessageBoxButtons::Ok, true);
    EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"A"}));

    boxes.clear();
    addStation({u"B", u"http://radio.example/b", u"", u"", u"", false});
    EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"A", u"B"}));
    // The caption stays 继续添加 after a successful add.
    EXPECT_EQ(form->BitBtn1->text(), QStringLiteral("继续添加"));
}

}  // namespace
