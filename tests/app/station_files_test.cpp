// Station files and station lists in the window: opening a station file into an empty or a full
// list, importing playlists with their summary, dropping several files at once, refusing what
// cannot be opened, exporting from the preview's menu, and generating onto an existing file.

#include <gtest/gtest.h>

#include <QDir>
#include <QMetaObject>

#include "stations/SettingsFile.h"
#include "tests/app/StationFilesTestSupport.h"

namespace {

TEST_F(StationFilesTest, OpeningIntoAnEmptyTableMakesTheFileTheList) {
    showWindow();
    const QString path = writeStationFile(QStringLiteral("mine.cds"), {u"A", u"B"});
    form->openFiles({path});

    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(tableNames(), (std::vector<std::u16string>{u"A", u"B"}));
    EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"A", u"B"}));
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
    EXPECT_EQ(form->LabeledEdit1->text(), QStringLiteral("mine"));
    EXPECT_EQ(form->StatusBar1->PanelText(1), dataHome.path());
    // The list is the file's: leaving asks nothing.
    form->close();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(StationFilesTest, OpeningIntoAFullTableAsksToReplaceAppendOrCancel) {
    const QString path = writeStationFile(QStringLiteral("other.cds"), {u"X", u"Y"});
    struct Case {
        MessageBoxAnswer answer;
        std::vector<std::u16string> names;
        QString fileName;       // what the output page's file name shows afterwards
        const char16_t* after;  // the box after the question, if any
    };
    const Case cases[] = {
        {MessageBoxAnswer::Yes, {u"X", u"Y"}, QStringLiteral("other"), nullptr},
        {MessageBoxAnswer::No, {u"A", u"X", u"Y"}, QString(), u"已追加 2 个电台；跳过重复 0 个"},
        {MessageBoxAnswer::Cancel, {u"A"}, QString(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        restartEmpty();
        addStations({u"A"});
        boxes.queueAnswer(c.answer);
        form->openFiles({path});

        ASSERT_EQ(boxes.boxes().size(), c.after != nullptr ? 2u : 1u);
        if (c.after != nullptr) {
            EXPECT_EQ(boxes.boxes()[1].text, c.after);
            EXPECT_EQ(boxes.boxes()[1].icon, MessageBoxIcon::Information);
            EXPECT_EQ(boxes.boxes()[1].buttons, MessageBoxButtons::Ok);
        }
        const MessageBoxRequest& question = boxes.boxes().front();
        EXPECT_EQ(question.title, u"Rovena");
        EXPECT_EQ(question.icon, MessageBoxIcon::Question);
        EXPECT_EQ(question.buttons, MessageBoxButtons::YesNoCancel);
        EXPECT_EQ(question.buttonTexts, (std::vector<std::u16string>{u"替换", u"追加", u"取消"}));
        EXPECT_EQ(question.defaultAnswer, MessageBoxAnswer::Cancel);
        EXPECT_NE(question.text.find(path.toStdU16String()), std::u16string::npos);

        EXPECT_EQ(tableNames(), c.names);
        EXPECT_EQ(workingFile().names(), c.names);
        EXPECT_EQ(form->LabeledEdit1->text(), c.fileName);
    }
    // An appended list still waits to be generated.
    restartEmpty();
    showWindow();
    addStations({u"A"});
    boxes.queueAnswer(MessageBoxAnswer::No);
    form->openFiles({path});
    boxes.clear();
    boxes.queueAnswer(MessageBoxAnswer::No);
    form->close();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes().front().text, u"还有电台尚未生成电台文件，退出后将丢失。确定退出吗？");
}

// Appending a station file skips the stations whose address the list holds, or an earlier
// station of the file has (letter case of scheme and host and a last "/" aside), and says how
// many it added and skipped; replacing takes the file as it is.
TEST_F(StationFilesTest, AppendingAStationFileSkipsDuplicates) {
    QString path = writeStationFile(QStringLiteral("more.cds"), {u"X", u"A", u"X", u"Y", u"B"});
    {
        // "B" under another spelling of the list's address.
        TClientDataSet file(u"File");
        file.LoadFromFile(path.toStdU16String());
        file.Last();
        file.Edit();
        file.FieldByName(u"电台地址")->SetAsString(u"HTTP://Radio.Example/B/");
        file.Post();
        file.MergeChangeLog();
        file.SaveToFile(path.toStdU16String(), dfBinary);
    }
    const QString onlyKnown = writeStationFile(QStringLiteral("known.cds"), {u"A", u"B"});
    struct Case {
        QString path;
        MessageBoxAnswer answer;
        std::vector<std::u16string> names;
        const char16_t* outcome;
    };
    const Case cases[] = {
        {path, MessageBoxAnswer::No, {u"A", u"B", u"X", u"Y"}, u"已追加 2 个电台；跳过重复 3 个"},
        {onlyKnown, MessageBoxAnswer::No, {u"A", u"B"}, u"已追加 0 个电台；跳过重复 2 个"},
        {path, MessageBoxAnswer::Yes, {u"X", u"A", u"X", u"Y", u"B"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (c.answer == MessageBoxAnswer::Yes ? " replace" : ""));
        restartEmpty();
        addStations({u"A", u"B"});
        boxes.queueAnswer(c.answer);
        form->openFiles({c.path});
        ASSERT_EQ(boxes.boxes().size(), c.outcome != nullptr ? 2u : 1u);
        if (c.outcome != nullptr) {
            EXPECT_EQ(boxes.boxes()[1].text, c.outcome);
        }
        EXPECT_EQ(tableNames(), c.names);
        EXPECT_EQ(workingFile().names(), c.names);
    }
}

// Whatever brought the stations in, edit mode starts at the first one, also when the file was
// opened on the output page with the preview shown (which walks the table).
TEST_F(StationFilesTest, EditModeStartsAtTheFirstStationAfterAnOpenOrAnImport) {
    const QString stations = writeStationFile(QStringLiteral("list.cds"), {u"X", u"Y", u"Z"});
    const QString playlist =
        writeText(QStringLiteral("list.m3u"),
                  "#EXTINF:-1,X\nhttp://radio.example/X\n#EXTINF:-1,Y\nhttp://radio.example/Y\n");
    struct Case {
        const char* name;
        QString path;
        bool listBefore;          // "A" is in the list before (a station file then replaces it)
        MessageBoxAnswer answer;  // to 替换/追加, when asked
        bool preview;             // opened on the output page, the preview shown
        const char* first;
    };
    const Case cases[] = {
        {"open", stations, false, MessageBoxAnswer::Yes, false, "X"},
        {"replace", stations, true, MessageBoxAnswer::Yes, false, "X"},
        {"replace with the preview", stations, true, MessageBoxAnswer::Yes, true, "X"},
        {"append", stations, true, MessageBoxAnswer::No, false, "A"},
        {"append with the preview", stations, true, MessageBoxAnswer::No, true, "A"},
        {"import", playlist, false, MessageBoxAnswer::Yes, false, "X"},
        {"import with the preview", playlist, true, MessageBoxAnswer::Yes, true, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartEmpty();
        showWindow();
        if (c.listBefore) addStations({u"A"});
        if (c.preview) {
            form->BitBtn3->click();
            form->SpeedButton3->click();
            ASSERT_TRUE(form->ListView1->isVisible());
        }
        boxes.clear();
        boxes.queueAnswer(c.answer);
        form->openFiles({c.path});
        if (c.preview) form->BitBtn2->click();
        form->SpeedButton1->click();
        ASSERT_TRUE(form->SpeedButton1->isChecked());
        EXPECT_EQ(form->LabeledEdit2->text(), QString::fromUtf8(c.first));
        EXPECT_EQ(form->ClientDataSet1.RecNo(), 1);
    }
    // Opened in edit mode, the inputs show the first station at once.
    restartEmpty();
    addStations({u"A", u"B"});
    form->SpeedButton1->click();
    form->ToolButton3->click();
    boxes.queueAnswer(MessageBoxAnswer::Yes);
    form->openFiles({stations});
    EXPECT_EQ(form->LabeledEdit2->text(), QStringLiteral("X"));
    EXPECT_EQ(form->ClientDataSet1.RecNo(), 1);
}

TEST_F(StationFilesTest, ADropOfSeveralFilesOpensThemInOrder) {
    const QString stations = writeStationFile(QStringLiteral("a.cds"), {u"A", u"B"});
    // One new station and one the list holds already.
    const QString playlist = writeText(QStringLiteral("b.m3u"),
                                       "#EXTM3U\n#EXTINF:-1,New\nhttp://radio.example/new\n"
                                       "#EXTINF:-1,Again\nhttp://radio.example/A\n");
    const QString other = writeText(QStringLiteral("c.txt"), "just text");
    showWindow();
    form->BitBtn3->click();  // the drop works on the output page too
    form->StatusBar1->SetPanelText(1, QString());
    boxes.clear();

    dropFiles(form->GroupBox2, {stations, playlist, other});

    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(utf8(boxes.boxes()[0].text),
              "b.m3u\n已导入 1 个电台；跳过 1 个（无地址 0，地址无效 0，地址过长 0，重复 1）；"
              "名称被截断 0 个");
    EXPECT_EQ(boxes.boxes()[0].icon, MessageBoxIcon::Information);
    EXPECT_EQ(boxes.boxes()[1].icon, MessageBoxIcon::Error);
    EXPECT_NE(boxes.boxes()[1].text.find(other.toStdU16String()), std::u16string::npos);
    EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"A", u"B", u"New"}));
    // A drop of anything but local files is not taken.
    QMimeData text;
    text.setText(QStringLiteral("http://radio.example/"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(StationFilesTest, ARefusedFileLeavesTheListAsItWas) {
    addStations({u"A"});
    const QString good = writeStationFile(QStringLiteral("good.cds"), {u"X"});
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();

    TClientDataSet foreign(u"Foreign");
    foreign.FieldDefs().Add(u"title", ftString, 20, false);
    foreign.CreateDataSet();
    foreign.SaveToFile(dataHome.path(QStringLiteral("foreign.cds")).toStdU16String(), dfBinary);

    struct Case {
        QString path;
        const char* reason;  // a part of the reason
        const char* box;     // when given, the box's whole text is this, the path and the reason
    };
    const char* const damaged = "文件已损坏或不是数据包";
    const char* const notAList = "不是电台列表";
    const char* const openBox = "无法打开电台文件";
    const char* const importBox = "无法导入文件";
    const QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06", 26);
    const Case cases[] = {
        {writeText(QStringLiteral("cut.cds"), bytes.left(bytes.size() / 2)), damaged, openBox},
        {writeText(QStringLiteral("noise.cds"), QByteArray(300, 'Z')), damaged, openBox},
        // A picture named as a list is no list, rather than a list of invalid addresses.
        {writeText(QStringLiteral("picture.m3u"), png + QByteArray(2000, '\x7F') + "\nhttp://x/\n"),
         notAList, importBox},
        {writeText(QStringLiteral("archive.csv"), "PK\x03\x04name,url\nA,http://a/\n"), notAList,
         importBox},
        {dataHome.path(QStringLiteral("foreign.cds")), "含有电台表没有的字段“title”", nullptr},
        {dataHome.path(QStringLiteral("missing.cds")), "找不到文件或文件夹", nullptr},
        {writeText(QStringLiteral("broken.json"), "[{\"url\": "), "JSON", nullptr},
        {writeText(QStringLiteral("broken.xspf"), "<playlist><trackList>"), "XML", nullptr},
        // Stations go into the table as they are read: those before the fault are undone.
        {writeText(QStringLiteral("broken-late.xspf"),
                   "<playlist><trackList><track><location>http://radio.example/a</location>"
                   "</track><track><location>http://radio.example/b</location></track><track>"),
         "XML", nullptr},
        {writeText(QStringLiteral("broken-late.csv"),
                   "name,url\nB,http://radio.example/b\nC,\"http://radio.example/c\n"),
         "引号", nullptr},
    };
    const std::vector<std::u16string> before = workingFile().names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        boxes.clear();
        form->openFiles({c.path});
        ASSERT_EQ(boxes.boxes().size(), 1u);
        const MessageBoxRequest& box = boxes.boxes().front();
        EXPECT_EQ(box.icon, MessageBoxIcon::Error);
        EXPECT_NE(box.text.find(c.path.toStdU16String()), std::u16string::npos) << utf8(box.text);
        EXPECT_NE(utf8(box.text).find(c.reason), std::string::npos) << utf8(box.text);
        // A damaged packet is named in Chinese alone, without the engine's English text.
        if (c.box != nullptr) {
            EXPECT_EQ(utf8(box.text),
                      std::string(c.box) + "“" + c.path.toStdString() + "”：" + c.reason);
        }
        EXPECT_EQ(tableNames(), (std::vector<std::u16string>{u"A"}));
        EXPECT_EQ(workingFile().names(), before);
    }
}

TEST_F(StationFilesTest, TheImportMenuImportsAndSumsUp) {
    const std::string longAddress = "http://radio.example/" + std::string(100, 'x');
    const std::string longName(30, 'N');
    const QString list =
        writeText(QStringLiteral("list.m3u8"),
                  QByteArray::fromStdString("#EXTM3U\n"
                                            "#EXTINF:-1,One\nhttp://radio.example/one\n"
                                            "#EXTINF:-1," +
                                            longName +
                                            "\nhttp://radio.example/long-name\n"
                                            "#EXTINF:-1,Invalid\nftp://radio.example/x\n"
                                            "#EXTINF:-1,Too long\n" +
                                            longAddress +
                                            "\n"
                                            "#EXTINF:-1,Twice\nhttp://radio.example/one\n"
                                            "#EXTINF:-1,No address\n"));
    EXPECT_TRUE(rightClick(form->GroupBox1, form->PopupMenu1));
    EXPECT_EQ(form->ImportListItem->text(), QStringLiteral("导入电台列表…"));

    // Cancelled: nothing happens.
    form->ImportListItem->trigger();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(fileDialogs.titles(), (std::vector<std::u16string>{u"导入电台列表"}));
    ASSERT_EQ(fileDialogs.filters().size(), 1u);
    EXPECT_EQ(fileDialogs.filters()[0].patterns, u"*.m3u *.m3u8 *.pls *.xspf *.csv *.json");

    fileDialogs.queueOpen({list.toStdU16String()});
    form->ImportListItem->trigger();
    expectOneBox(boxes,
                 u"已导入 2 个电台；跳过 4 个（无地址 1，地址无效 1，地址过长 1，重复 1）；"
                 u"名称被截断 1 个",
                 MessageBoxIcon::Information, MessageBoxButtons::Ok, false);
    EXPECT_EQ(workingFile().names(),
              (std::vector<std::u16string>{u"One", u"NNNNNNNNNNNNNNNNNNNN"}));
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
}

// Values holding characters the code page lacks are stored with "?" for them; the summary says
// in how many values, and says nothing of it when there are none.
TEST_F(StationFilesTest, TheSummaryCountsTheValuesStoredWithReplacedCharacters) {
    struct Case {
        QByteArray list;
        const char* summaryEnd;
    };
    const Case cases[] = {
        {"#EXTINF:-1 tvg-country=\"ไทย\",สถานี \xF0\x9F\x93\xBB\nhttp://radio.example/th\n"
         "#EXTINF:-1,中国之声\nhttp://radio.example/zg\n",
         "名称被截断 0 个；字符被替换 2 个"},
        {"#EXTINF:-1,中国之声 Café\nhttp://radio.example/zg\n", "名称被截断 0 个"},
        // No UTF-8 (中国之声 in code page 936): the summary says how the list was read.
        {"#EXTINF:-1,\xD6\xD0\xB9\xFA\xD6\xAE\xC9\xF9\nhttp://radio.example/zg\n",
         "名称被截断 0 个；按 GBK 编码读取"},
        // Cut short inside its last character: still UTF-8.
        {"#EXTINF:-1,中国之声\nhttp://radio.example/zg\n#EXTINF:-1,音\xE4\xB9", "名称被截断 0 个"},
    };
    for (const Case& c : cases) {
        restartEmpty();
        form->openFiles({writeText(QStringLiteral("list.m3u8"), c.list)});
        ASSERT_EQ(boxes.boxes().size(), 1u);
        const std::string summary = utf8(boxes.boxes().front().text);
        EXPECT_TRUE(summary.ends_with(c.summaryEnd)) << summary;
    }
    EXPECT_EQ(workingFile().value(0, u"电台名称"), u"中国之声");
}

// A long list goes in chunks (with a progress dialog between them) and arrives whole.
TEST_F(StationFilesTest, ALargeImportArrivesWhole) {
    QByteArray text("#EXTM3U\n");
    for (int i = 0; i < 10000; ++i)
        text += "#EXTINF:-1,S" + QByteArray::number(i) + "\nhttp://radio.example/" +
                QByteArray::number(i) + "\n";
    form->openFiles({writeText(QStringLiteral("large.m3u"), text)});
    expectOneBox(boxes,
                 u"已导入 10000 个电台；跳过 0 个（无地址 0，地址无效 0，地址过长 0，重复 0）；"
                 u"名称被截断 0 个",
                 MessageBoxIcon::Information, MessageBoxButtons::Ok, false);
    EXPECT_EQ(form->ClientDataSet1.RecordCount(), 10000);
    const StoredTable stored = workingFile();
    ASSERT_EQ(stored.rows.size(), 10000u);
    EXPECT_EQ(stored.value(9999, u"电台名称"), u"S9999");
    EXPECT_EQ(stored.value(9999, u"电台地址"), u"http://radio.example/9999");
}

// Files handed over while a long import runs wait their turn; each summary names its file exactly
// when the file was handed over together with others, whichever handover it waited behind.
TEST_F(StationFilesTest, FilesHandedOverDuringAnImportNameTheirFileAsTheirOwnHandoverSays) {
    QByteArray text("#EXTM3U\n");
    for (int i = 0; i < 1000; ++i) text += "http://radio.example/" + QByteArray::number(i) + "\n";
    const QString large = writeText(QStringLiteral("a.m3u"), text);
    const QString one = writeText(QStringLiteral("b.m3u"), "http://radio.example/b\n");
    const QString other = writeText(QStringLiteral("c.m3u"), "http://radio.example/c\n");

    struct Case {
        QStringList first;               // opened first; a.m3u lets the window's events run
        QStringList during;              // handed over while a.m3u is imported
        std::vector<std::string> named;  // the file each summary names, in order ("" for none)
    };
    const Case cases[] = {
        {{large}, {one, other}, {"", "b.m3u", "c.m3u"}},
        {{large, one}, {other}, {"a.m3u", "b.m3u", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.front() + "|" + c.named.back());
        restartEmpty();
        QMetaObject::invokeMethod(
            form.get(), [&] { form->openFiles(c.during); }, Qt::QueuedConnection);
        form->openFiles(c.first);
        ASSERT_EQ(boxes.boxes().size(), c.named.size());
        for (std::size_t i = 0; i < c.named.size(); ++i) {
            const std::string summary = utf8(boxes.boxes()[i].text);
            if (c.named[i].empty()) {
                EXPECT_EQ(summary.rfind("已导入", 0), 0u) << summary;
            } else {
                EXPECT_EQ(summary.substr(0, summary.find('\n')), c.named[i]) << summary;
            }
        }
        EXPECT_EQ(form->ClientDataSet1.RecordCount(), 1002);
    }
}

TEST_F(StationFilesTest, ExportWritesEachFormatAndImportGivesTheStationsBack) {
    showWindow();
    addStation({u"中国之声", u"http://radio.example/zgzs", u"中国", u"汉语", u"128k", false});
    addStation({u"CCTV", u"rtmp://tv.example/cctv", u"", u"", u"", true});
    form->BitBtn3->click();
    form->SpeedButton3->click();  // the preview list, with its menu
    ASSERT_TRUE(form->ListView1->isVisible());
    EXPECT_TRUE(rightClick(form->ListView1->viewport(), form->PopupMenu2));
    EXPECT_EQ(form->ExportListItem->text(), QStringLiteral("导出为播放列表…"));
    boxes.clear();

    struct Case {
        std::size_t filter;
        QString written;      // the file's name: the format's extension is added
        QByteArray contains;  // a mark of the format
    };
    const Case cases[] = {
        {0, QStringLiteral("list.m3u8"), ",中国之声\nhttp://radio.example/zgzs"},
        {1, QStringLiteral("list.pls"), "Version=2"},
        {2, QStringLiteral("list.xspf"), "<location>rtmp://tv.example/cctv</location>"},
        {3, QStringLiteral("list.csv"), "name,url,country,language,bitrate,homepage,group,type"},
        {4, QStringLiteral("list.json"), "\"name\": \"中国之声\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        fileDialogs.queueSave({dataHome.path(QStringLiteral("list")).toStdU16String(), c.filter});
        boxes.clear();
        form->ExportListItem->trigger();
        const QString path = dataHome.path(c.written);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes().front().icon, MessageBoxIcon::Information);
        EXPECT_NE(boxes.boxes().front().text.find(path.toStdU16String()), std::u16string::npos);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.contains(c.contains)) << bytes.toStdString();
    }
    EXPECT_EQ(fileDialogs.filters().size(), 5u);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        restartEmpty();
        form->openFiles({dataHome.path(c.written)});
        const StoredTable stored = workingFile();
        ASSERT_EQ(stored.rows.size(), 2u);
        EXPECT_EQ(stored.names(), (std::vector<std::u16string>{u"中国之声", u"CCTV"}));
        EXPECT_EQ(stored.value(1, u"电台地址"), u"rtmp://tv.example/cctv");
        if (c.filter >= 3) {
            EXPECT_EQ(stored.value(0, u"编码率"), u"128k");
            EXPECT_EQ(stored.value(0, u"电台国家"), u"中国");
        }
        if (c.filter != 1 && c.filter != 2) {
            EXPECT_EQ(stored.value(1, u"视频类型"), u"电视台");
        }
    }
}

// The import and export dialogs start in the folder a list was last chosen in, kept in the
// settings file from one run to the next (the window's close keeps it too); at first, with the
// settings file of an older version, or once that folder is gone, in the home folder.
TEST_F(StationFilesTest, ListDialogsStartInTheFolderLastUsed) {
    const std::u16string home = QDir::homePath().toStdU16String();
    ASSERT_TRUE(QDir(dataHome.path()).mkpath(QStringLiteral("lists")));
    ASSERT_TRUE(QDir(dataHome.path()).mkpath(QStringLiteral("out")));
    const std::u16string lists = dataHome.path(QStringLiteral("lists")).toStdU16String();
    const std::u16string out = dataHome.path(QStringLiteral("out")).toStdU16String();
    const QString list = writeText(QStringLiteral("lists/a.m3u"), "http://radio.example/a\n");
    const auto kept = [] { return readListFolder(settingsFilePath()); };

    form->ImportListItem->trigger();  // cancelled: nothing is kept
    form->ExportListItem->trigger();
    EXPECT_EQ(kept(), u"");
    fileDialogs.queueOpen({list.toStdU16String()});
    form->ImportListItem->trigger();
    form->ImportListItem->trigger();
    form->ExportListItem->trigger();
    EXPECT_EQ(kept(), lists);
    fileDialogs.queueSave({out + u"/x", 0});
    form->ExportListItem->trigger();
    form->ImportListItem->trigger();
    EXPECT_EQ(fileDialogs.startFolders(),
              (std::vector<std::u16string>{home, home, home, lists, lists, lists, out}));
    boxes.queueAnswer(MessageBoxAnswer::Yes);  // the imported station may go
    EXPECT_TRUE(form->close());
    EXPECT_EQ(kept(), out);

    restartEmpty();  // the next run
    form->ExportListItem->trigger();
    EXPECT_EQ(fileDialogs.startFolders().back(), out);

    ASSERT_TRUE(QDir(QString::fromStdU16String(out)).removeRecursively());
    form->ImportListItem->trigger();
    EXPECT_EQ(fileDialogs.startFolders().back(), home);

    QFile settings(QString::fromStdU16String(settingsFilePath()));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("[info]\nroad=/srv/out\nopen=1\n");
    settings.close();
    restartEmpty();
    form->ImportListItem->trigger();
    EXPECT_EQ(fileDialogs.startFolders().back(), home);
}

TEST_F(StationFilesTest, GeneratingOntoAnExistingFileAsksFirst) {
    const QString opened = writeStationFile(QStringLiteral("mine.cds"), {u"A", u"B"});
    form->openFiles({opened});
    addStations({u"C"});
    form->BitBtn3->click();
    boxes.clear();

    // 否: the file and the working file stay as they are.
    boxes.queueAnswer(MessageBoxAnswer::No);
    form->Button1->click();
    expectOneBox(boxes, u"文件已存在，是否替换？", MessageBoxIcon::Question,
                 MessageBoxButtons::YesNo, false);
    EXPECT_EQ(boxes.boxes().front().defaultAnswer, MessageBoxAnswer::No);
    EXPECT_EQ(readStationFile(opened.toStdU16String()).names(),
              (std::vector<std::u16string>{u"A", u"B"}));
    EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"A", u"B", u"C"}));
    EXPECT_TRUE(form->SpeedButton3->isEnabled());

    // 是: the file is replaced by the working file.
    boxes.clear();
    boxes.queueAnswer(MessageBoxAnswer::Yes);
    form->Button1->click();
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].text, u"成功生成了mine.cds文件!");
    EXPECT_EQ(readStationFile(opened.toStdU16String()).names(),
              (std::vector<std::u16string>{u"A", u"B", u"C"}));
    EXPECT_FALSE(QFile::exists(QString::fromStdU16String(workingFilePath())));
    EXPECT_TRUE(form->SpeedButton3->isEnabled());
    EXPECT_EQ(
        QDir(dataHome.path()).entryList({QStringLiteral(".*tmp*")}, QDir::Hidden | QDir::Files),
        QStringList());
}

}  // namespace
