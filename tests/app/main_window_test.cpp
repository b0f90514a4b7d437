// The real main window, started offscreen: frame, controls of both pages, bottom bar, the
// station table and the working file after start-up, closing, and errors reaching the default
// error display.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <memory>

#include "stations/StationSchema.h"
#include "tests/app/WindowTestSupport.h"

namespace {

using MainWindowTest = WindowTest;

// Size, minimum size and maximum size must all be 459 x 490; equal minimum and maximum are what
// make the window fixed, and the resize check below relies on that.
TEST_F(MainWindowTest, FrameIsAFixedSizeWhiteWindowWithoutMaximise) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Rovena 1.0"));
    EXPECT_EQ(form->size(), QSize(459, 490));
    EXPECT_EQ(form->minimumSize(), QSize(459, 490));
    EXPECT_EQ(form->maximumSize(), QSize(459, 490));

    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));

    form->show();
    form->resize(800, 600);  // a fixed window refuses
    // QWidget::resize clamps to the minimum and maximum sizes, so the 800 x 600 request ends as
    // 459 x 490 again.
    EXPECT_EQ(form->size(), QSize(459, 490));

    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(form->font().family(), QStringLiteral("微软雅黑"));
    EXPECT_EQ(form->font().pixelSize(), 12);
    EXPECT_FALSE(form->windowIcon().isNull());
}

// Each placement gives a control's object name, its expected parent's object name and its geometry
// relative to that parent. The bands add up to the window height: Image1 takes 0 to 38, Panel1 38
// to 449 (38 + 411), Panel2 449 to 490 (449 + 41).
TEST_F(MainWindowTest, ControlsStandAtTheirPlaces) {
    struct Placement {
        const char* name;
        const char* parent;
        QRect geometry;
    };
    const std::array<Placement, 7> placements = {{
        {"Image1", "Form1", QRect(0, 0, 459, 38)},
        {"Panel1", "Form1", QRect(0, 38, 459, 411)},
        {"Notebook1", "Panel1", QRect(0, 0, 459, 411)},
        {"Panel2", "Form1", QRect(0, 449, 459, 41)},
        {"BitBtn2", "Panel2", QRect(200, 8, 75, 25)},
        {"BitBtn3", "Panel2", QRect(281, 8, 75, 25)},
        {"BitBtn4", "Panel2", QRect(366, 8, 75, 25)},
    }};
    // The window is shown first so that the isVisible check in the loop can hold.
    form->show();
    for (const Placement& p : placements) {
        // Every failure raised in this iteration carries the control's name.
        SCOPED_TRACE(p.name);
        QWidget* widget = control(p.name);
        // ASSERT returns from the test, so a missing control stops it before parentWidget() is
        // called on null.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(p.parent));
        EXPECT_EQ(widget->geometry(), p.geometry);
        EXPECT_TRUE(widget->isVisible());
    }

    // The banner picture is 461 x 38 whatever the pixel ratio.
    const QPixmap banner = control<QLabel>("Image1")->pixmap();
    // deviceIndependentSize divides by the pixmap's device pixel ratio, so a high-density banner
    // still reads 461 x 38. That is 2 pixels wider than the 459-wide label that holds it.
    EXPECT_EQ(banner.deviceIndependentSize().toSize(), QSize(461, 38));

    auto* notebook = control<QStackedWidget>("Notebook1");
    // QStackedWidget::widget returns null for an index out of range, so the count is asserted
    // before objectName is asked of pages 0 and 1.
    ASSERT_EQ(notebook->count(), 2);
    EXPECT_EQ(notebook->widget(0)->objectName(), QStringLiteral("1"));
    EXPECT_EQ(notebook->widget(1)->objectName(), QStringLiteral("2"));

    struct BarButton {
        const char* name;
        const char* caption;
        bool enabled;
        bool picture;
    };
    // Each entry gives the bar button's name, its caption, whether it starts enabled and whether
    // it carries a picture. 上一步 starts disabled while the entry page is current, and 退出 has no
    // picture.
    for (const BarButton& b :
         {BarButton{"BitBtn2", "上一步", false, true}, BarButton{"BitBtn3", "下一步", true, true},
          BarButton{"BitBtn4", "退出", true, false}}) {
        SCOPED_TRACE(b.name);
        auto* button = control<QPushButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(button->isEnabled(), b.enabled);
        // Negating isNull turns the icon into a bool that can be compared with the picture flag.
        EXPECT_EQ(!button->icon().isNull(), b.picture);
    }
    // 下一步 carries its picture right of the caption.
    EXPECT_EQ(control("BitBtn3")->layoutDirection(), Qt::RightToLeft);

    // Tab goes through the page area before the bottom bar.
    EXPECT_LT(form->children().indexOf(control("Panel1")),
              form->children().indexOf(control("Panel2")));
}

// The window is never shown here, so only parents and geometries are checked, not visibility.
// Pages that are not current would not be visible anyway.
TEST_F(MainWindowTest, PageControlsStandAtTheirPlaces) {
    struct Placement {
        const char* name;
        const char* parent;
        QRect geometry;
    };
    // In the ToolBar1 rows each x is the previous x plus the previous width (0, 23, 31, 54, 62,
    // 85). In the label rows LabeledEdit2Label spans 69 to 129, 3 pixels short of the input at
    // 132. Its centre, 34 + 8.5 = 42.5, equals the input's centre, 30 + 12.5.
    const Placement placements[] = {
        // Entry page.
        {"Panel3", "1", QRect(0, 0, 459, 411)},
        {"GroupBox1", "Panel3", QRect(20, 85, 421, 270)},
        {"RadioGroup1", "Panel3", QRect(20, 15, 421, 55)},
        {"SpeedButton1", "Panel3", QRect(152, 366, 141, 30)},
        {"StatusBar2", "Panel3", QRect(300, 370, 140, 22)},  // the position, beside the switch
        {"LabeledEdit2", "GroupBox1", QRect(132, 30, 121, 25)},
        {"LabeledEdit3", "GroupBox1", QRect(132, 65, 191, 25)},
        {"LabeledEdit4", "GroupBox1", QRect(132, 106, 121, 25)},
        {"LabeledEdit5", "GroupBox1", QRect(132, 145, 121, 25)},
        {"LabeledEdit6", "GroupBox1", QRect(132, 185, 121, 25)},
        {"BitBtn1", "GroupBox1", QRect(172, 228, 229, 30)},
        {"ToolBar1", "GroupBox1", QRect(16, 230, 120, 29)},
        {"ToolButton1", "ToolBar1", QRect(0, 2, 23, 22)},
        {"ToolButton2", "ToolBar1", QRect(23, 2, 8, 22)},
        {"ToolButton3", "ToolBar1", QRect(31, 2, 23, 22)},
        {"ToolButton4", "ToolBar1", QRect(54, 2, 8, 22)},
        {"ToolButton5", "ToolBar1", QRect(62, 2, 23, 22)},
        {"ToolButton6", "ToolBar1", QRect(85, 2, 23, 22)},
        // Labels stand left of their inputs, 3 pixels apart, centred on them.
        {"LabeledEdit2Label", "GroupBox1", QRect(69, 34, 60, 17)},
        {"LabeledEdit6Label", "GroupBox1", QRect(69, 189, 60, 17)},
        // Output page.
        {"Panel4", "2", QRect(0, 0, 459, 411)},
        {"ListView1", "Panel4", QRect(104, 24, 250, 193)},
        {"GroupBox2", "Panel4", QRect(24, 240, 417, 90)},
        {"LabeledEdit1", "GroupBox2", QRect(268, 30, 60, 24)},
        {"LabeledEdit1Label", "GroupBox2", QRect(27, 33, 238, 17)},
        {"SpeedButton5", "GroupBox2", QRect(336, 30, 30, 30)},
        {"SpeedButton6", "GroupBox2", QRect(376, 30, 30, 30)},
        {"CheckBox2", "GroupBox2", QRect(25, 65, 155, 17)},
        {"SpeedButton3", "Panel4", QRect(175, 348, 100, 30)},
        {"Button1", "Panel4", QRect(305, 348, 95, 30)},
        {"SpeedButton2", "Panel4", QRect(410, 348, 30, 30)},
        {"StatusBar1", "Panel4", QRect(1, 388, 457, 22)},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        QWidget* widget = control(p.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(p.parent));
        EXPECT_EQ(widget->geometry(), p.geometry);
    }
}

// The window is shown so that the states are read as a shown window has them.
TEST_F(MainWindowTest, PageControlsStartWithTheirCaptionsAndStates) {
    form->show();
    // Entry page.
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("电台 | 电视台信息："));
    EXPECT_EQ(form->RadioGroup1->title(), QStringLiteral("电台类型："));
    ASSERT_EQ(form->RadioGroup1->Count(), 2);
    EXPECT_EQ(form->RadioGroup1->Item(0), QStringLiteral("普通电台"));
    EXPECT_EQ(form->RadioGroup1->Item(1), QStringLiteral("电视台"));
    // ItemIndex 0 means the first item, 普通电台, is chosen at start.
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
    // Two columns: the items stand side by side.
    EXPECT_EQ(form->RadioGroup1->Button(0)->y(), form->RadioGroup1->Button(1)->y());
    EXPECT_LT(form->RadioGroup1->Button(0)->x(), form->RadioGroup1->Button(1)->x());

    // Each input is paired with its expected label text. Each also starts empty with a 12-pixel
    // font.
    const std::pair<TLabeledEdit*, const char*> labels[] = {
        {form->LabeledEdit2, "电台名称："}, {form->LabeledEdit3, "电台地址："},
        {form->LabeledEdit4, "电台国家："}, {form->LabeledEdit5, "电台语种："},
        {form->LabeledEdit6, "电台编码："},
    };
    for (const auto& [input, label] : labels) {
        EXPECT_EQ(input->EditLabel()->text(), QString::fromUtf8(label));
        EXPECT_TRUE(input->text().isEmpty());
        EXPECT_EQ(input->font().pixelSize(), 12);
    }
    // The expected colour is taken from the form's own palette, not a fixed colour, so the check
    // follows whatever Highlight colour the platform style supplies.
    EXPECT_EQ(form->LabeledEdit2->EditLabel()->palette().color(QPalette::WindowText),
              form->palette().color(QPalette::Highlight));
    QLabel* addressLabel = form->LabeledEdit3->EditLabel();
    // Without autoFillBackground Qt does not paint the Window colour set in the label's palette,
    // so both properties are checked.
    EXPECT_TRUE(addressLabel->autoFillBackground());
    EXPECT_EQ(addressLabel->palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(addressLabel->palette().color(QPalette::WindowText),
              form->palette().color(QPalette::Link));

    EXPECT_EQ(form->BitBtn1->text(), QStringLiteral("保存并继续添加 &M"));
    EXPECT_FALSE(form->BitBtn1->icon().isNull());
    EXPECT_EQ(form->SpeedButton1->text(), QStringLiteral("点击切换至编辑模式"));
    EXPECT_TRUE(form->SpeedButton1->isCheckable());
    EXPECT_FALSE(form->SpeedButton1->isChecked());
    EXPECT_FALSE(form->SpeedButton1->isEnabled());
    EXPECT_FALSE(form->ToolBar1->isEnabled());

    // The toolbar's icons come from the image list of four 16 x 16 pictures.
    ASSERT_EQ(form->ImageList1->Count(), 4);
    EXPECT_EQ(form->ImageList1->ImageSize(), QSize(16, 16));
    QToolButton* const tools[] = {form->ToolButton1, form->ToolButton3, form->ToolButton5,
                                  form->ToolButton6};
    // ToolButton1, 3, 5 and 6 take images 0 to 3 in that order. Equal cache keys tie each icon to
    // the list's image at the same index, not merely to a picture that looks the same. ToolButton2
    // and ToolButton4 are not checked.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tools[i]->icon().cacheKey(), form->ImageList1->Image(i).cacheKey());
        EXPECT_TRUE(tools[i]->text().isEmpty());
        EXPECT_TRUE(tools[i]->toolTip().isEmpty());
    }

    // Output page.
    EXPECT_EQ(form->GroupBox2->title(), QStringLiteral("信息汇总 "));
    EXPECT_EQ(form->LabeledEdit1->EditLabel()->text(),
              QStringLiteral("请输入预生成的文件名 (不用输cds后缀名)："));
    // The output page's file name input uses 11 pixels, one less than the 12 of the entry page
    // inputs.
    EXPECT_EQ(form->LabeledEdit1->font().pixelSize(), 11);
    EXPECT_EQ(form->LabeledEdit1->font().family(), QStringLiteral("微软雅黑"));
    EXPECT_TRUE(form->LabeledEdit1->EditLabel()->font().bold());
    EXPECT_EQ(form->LabeledEdit1->EditLabel()->palette().color(QPalette::WindowText),
              QColor(Qt::red));
    EXPECT_EQ(form->SpeedButton5->toolTip(), QStringLiteral("选择存放目录"));
    EXPECT_EQ(form->SpeedButton6->toolTip(), QStringLiteral("打开存放目录"));
    EXPECT_TRUE(form->SpeedButton5->autoRaise());
    EXPECT_TRUE(form->SpeedButton6->autoRaise());
    EXPECT_EQ(form->CheckBox2->text(), QStringLiteral("生成文件后打开所在目录"));
    EXPECT_FALSE(form->CheckBox2->isChecked());
    EXPECT_EQ(form->SpeedButton3->text(), QStringLiteral("预览文件"));
    EXPECT_EQ(form->SpeedButton3->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_TRUE(form->SpeedButton3->isCheckable());
    EXPECT_TRUE(form->SpeedButton3->isEnabled());
    EXPECT_EQ(form->Button1->text(), QStringLiteral("生成文件"));
    for (QToolButton* pictured :
         {form->SpeedButton2, form->SpeedButton3, form->SpeedButton5, form->SpeedButton6})
        EXPECT_FALSE(pictured->icon().isNull());

    // The preview list starts hidden and empty, with one column whose width of 245 fits inside the
    // 250-wide list. It is read-only and selects whole rows.
    EXPECT_TRUE(form->ListView1->isHidden());
    EXPECT_EQ(form->ListView1->count(), 0);
    EXPECT_EQ(form->ListView1->model()->columnCount(), 1);
    EXPECT_EQ(form->ListView1->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("电台名称"));
    EXPECT_EQ(form->ListView1->columnWidth(0), 245);
    EXPECT_EQ(form->ListView1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(form->ListView1->selectionBehavior(), QAbstractItemView::SelectRows);

    // Panel 0 holds the 70-wide caption; panel 1, 380 wide, starts empty and later holds the
    // output folder path.
    ASSERT_EQ(form->StatusBar1->PanelCount(), 2);
    EXPECT_EQ(form->StatusBar1->Panel(0)->width(), 70);
    EXPECT_EQ(form->StatusBar1->Panel(1)->width(), 380);
    EXPECT_EQ(form->StatusBar1->PanelText(0), QStringLiteral("  保存路径："));
    EXPECT_TRUE(form->StatusBar1->PanelText(1).isEmpty());
}

// The loop walks the focus chain once, from the form back to the form, and keeps only widgets
// named in expected. Labels, containers and any unlisted buttons in the chain are skipped, so only
// the relative order of the listed widgets is tested.
TEST_F(MainWindowTest, TabGoesThroughThePagesInOrderThenTheBottomBar) {
    const QWidget* const expected[] = {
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
        form->LabeledEdit1,
        form->SpeedButton5,
        form->SpeedButton6,
        form->CheckBox2,
        form->ListView1,
        form->SpeedButton3,
        form->Button1,
        form->SpeedButton2,
        form->BitBtn2,
        form->BitBtn3,
        form->BitBtn4,
    };
    std::vector<const QWidget*> chain;
    QWidget* widget = form.get();
    // A do-while takes the first step before the stop test; a plain while loop would end at once,
    // because widget starts equal to the form.
    do {
        widget = widget->nextInFocusChain();
        // The match is by pointer, so only these exact widget objects are collected.
        if (std::find(std::begin(expected), std::end(expected), widget) != std::end(expected))
            chain.push_back(widget);
    } while (widget != form.get());
    // The four-iterator std::equal also requires equal lengths, so a listed widget that never
    // appears in the chain fails the test as well.
    EXPECT_TRUE(std::equal(chain.begin(), chain.end(), std::begin(expected), std::end(expected)));

    // The tool buttons are reached by Tab; a click on one leaves the focus where it was.
    for (QWidget* button :
         std::initializer_list<QWidget*>{form->SpeedButton1, form->SpeedButton2, form->SpeedButton3,
                                         form->SpeedButton5, form->SpeedButton6, form->ToolButton1,
                                         form->ToolButton3, form->ToolButton5, form->ToolButton6})
        EXPECT_EQ(button->focusPolicy(), Qt::TabFocus) << button->objectName().toStdString();
}

// The output page is made current before show; finding index 0 afterwards shows that showing
// resets the page rather than keeping whatever was current.
TEST_F(MainWindowTest, ShowingSelectsTheEntryPage) {
    auto* notebook = control<QStackedWidget>("Notebook1");
    notebook->setCurrentIndex(1);
    form->show();
    EXPECT_EQ(notebook->currentIndex(), 0);
    EXPECT_EQ(notebook->currentWidget()->objectName(), QStringLiteral("1"));
}

// An active table with no records and 20 fields is expected, and no message box may appear during
// start-up.
TEST_F(MainWindowTest, StartUpCreatesTheEmptyStationTable) {
    EXPECT_TRUE(boxes.boxes().empty());
    TClientDataSet& table = form->ClientDataSet1;
    ASSERT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 0);
    ASSERT_EQ(table.Fields().Count(), 20);

    int strings = 0, times = 0, integers = 0;
    for (int i = 0; i < 20; ++i) {
        const StationField& expected = stationSchema()[i];
        const TField* field = table.Fields()[i];
        // The schema name goes from UTF-16 through QString to a std::string, the form SCOPED_TRACE
        // accepts here.
        SCOPED_TRACE(QString::fromStdU16String(std::u16string(expected.name)).toStdString());
        EXPECT_EQ(field->FieldName(), expected.name);
        // FieldNo counts from 1, so the field at index i must report i + 1.
        EXPECT_EQ(field->FieldNo(), i + 1);
        const std::u16string className = field->ClassName();
        if (expected.type == ftString) {
            ++strings;
            EXPECT_EQ(className, u"TStringField");
            // Only string fields carry a size worth comparing with the schema.
            EXPECT_EQ(field->Size(), expected.size);
        } else if (expected.type == ftTime) {
            ++times;
            EXPECT_EQ(className, u"TTimeField");
        } else {
            ++integers;
            EXPECT_EQ(className, u"TIntegerField");
        }
    }
    EXPECT_EQ(strings, 17);
    EXPECT_EQ(times, 2);
    EXPECT_EQ(integers, 1);
    // These literal names check positions 0, 12 and 19 without relying on stationSchema(), so a
    // reorder made in both the schema and the table still fails here.
    EXPECT_EQ(table.Fields()[0]->FieldName(), u"电台名称");
    EXPECT_EQ(table.Fields()[12]->FieldName(), u"间隔");
    EXPECT_EQ(table.Fields()[19]->FieldName(), u"自定义2");
}

TEST_F(MainWindowTest, StartUpWritesTheEmptyTableToTheWorkingFile) {
    const StoredTable stored = workingFile();
    // When loading fails, the stored error text is printed in UTF-8 alongside the assertion.
    ASSERT_TRUE(stored.loaded) << utf8(stored.error);
    ASSERT_EQ(stored.fieldNames.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(stored.fieldNames[i], stationSchema()[i].name);
    EXPECT_TRUE(stored.rows.empty());

    // A working file left behind by an earlier run is replaced by the empty table once the
    // user declines to recover its stations.
    addStations({u"one", u"two"});
    // Two stations are in the working file before the window is started again, so an empty file
    // afterwards can only come from the restart.
    ASSERT_EQ(workingFile().rows.size(), 2u);
    // The queued No answers the question about recovering stations. The two boxes and the emptied
    // file below follow from declining.
    startWindow({MessageBoxAnswer::No});
    EXPECT_EQ(boxes.boxes().size(), 2u);  // the question, then where the stations went
    EXPECT_TRUE(workingFile().rows.empty());
}

// Clicking 退出 hides the window without any message box and removes the working file that start-up
// created.
TEST_F(MainWindowTest, ExitClosesTheWindowAndDeletesTheWorkingFile) {
    form->show();
    ASSERT_TRUE(form->isVisible());
    ASSERT_TRUE(QFile::exists(QString::fromStdU16String(workingFilePath())));
    control<QPushButton>("BitBtn4")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdU16String(workingFilePath())));
}

TEST_F(MainWindowTest, ClosingWithTheWorkingFileAlreadyGoneShowsNothing) {
    form->show();
    // The working file is deleted by hand, so the close path meets a file that is already gone.
    ASSERT_TRUE(QFile::remove(QString::fromStdU16String(workingFilePath())));
    // close() returning true means the close was accepted, even though the file it would delete is
    // missing.
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MainWindowTest, NextWithAnEmptyTableStaysOnTheEntryPage) {
    showWindow();
    // Focus is put on LabeledEdit4 first, so finding it on LabeledEdit2 afterwards shows the click
    // moved it.
    form->LabeledEdit4->setFocus();
    control<QPushButton>("BitBtn3")->click();
    EXPECT_EQ(QApplication::focusWidget(), form->LabeledEdit2);

    // Exactly one box is expected: an error with only OK, titled Rovena and kept on top. The page
    // stays at 0 and the bottom bar keeps its entry-page states.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const MessageBoxRequest& box = boxes.boxes().front();
    EXPECT_EQ(box.text, u"请先保存当前记录！");
    EXPECT_EQ(box.title, u"Rovena");
    EXPECT_EQ(box.icon, MessageBoxIcon::Error);
    EXPECT_EQ(box.buttons, MessageBoxButtons::Ok);
    EXPECT_TRUE(box.topmost);
    EXPECT_EQ(control<QStackedWidget>("Notebook1")->currentIndex(), 0);
    EXPECT_FALSE(control("BitBtn2")->isEnabled());
    EXPECT_TRUE(control("BitBtn3")->isEnabled());
}

TEST_F(MainWindowTest, PreviousReturnsToTheEntryPageAndRestoresNext) {
    form->show();
    auto* notebook = control<QStackedWidget>("Notebook1");
    auto* previous = control<QPushButton>("BitBtn2");
    auto* next = control<QPushButton>("BitBtn3");
    // The bottom bar as the output page leaves it.
    notebook->setCurrentIndex(1);
    previous->setEnabled(true);
    next->setEnabled(false);
    // The caption is spoiled to x so that the check after the click proves the click writes 下一步
    // back, rather than the caption never having changed.
    next->setText(QStringLiteral("x"));

    previous->click();
    EXPECT_EQ(notebook->currentIndex(), 0);
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(next->text(), QStringLiteral("下一步"));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MainWindowTest, HandlerErrorReachesTheDefaultDisplayAndTheProgramGoesOn) {
    // Defining the schema a second time fails in the dataset layer on the first name.
    EXPECT_FALSE(form->handle(&TForm1::FormCreate));

    // This box comes from the default display. It is told apart from the handlers' own error
    // boxes, which read Rovena and are topmost, by its lower-case title rovena and by not being
    // topmost.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const MessageBoxRequest& box = boxes.boxes().front();
    // Only the presence of the first field's name is checked, not the whole text.
    EXPECT_NE(box.text.find(u"电台名称"), std::u16string::npos);
    EXPECT_EQ(box.title, u"rovena");
    EXPECT_EQ(box.icon, MessageBoxIcon::Error);
    EXPECT_EQ(box.buttons, MessageBoxButtons::Ok);
    EXPECT_FALSE(box.topmost);

    // The table as start-up built it is untouched, and the window still works.
    EXPECT_TRUE(form->ClientDataSet1.Active());
    // The failed second definition left the 20 fields as they were.
    EXPECT_EQ(form->ClientDataSet1.Fields().Count(), 20);
    form->show();
    EXPECT_TRUE(form->isVisible());
    // The exit button still closes the window, so the program carries on normally after the error.
    control<QPushButton>("BitBtn4")->click();
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
