// Nothing of the user's is lost by leaving: the close question when stations were never
// generated, and the stations a run that never closed left in the working file, offered back at
// the next start.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/AppPaths.h"
#include "platform/Unicode.h"

#include "tests/app/WindowTestSupport.h"

namespace {

const char16_t kCloseQuestion[] = u"还有电台尚未生成电台文件，退出后将丢失。确定退出吗？";

QByteArray readBytes(const std::u16string& path) {
    QFile file(QString::fromStdU16String(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LeavingTest : public WindowTest {
  protected:
    bool workingFileExists() const {
        return QFile::exists(QString::fromStdU16String(workingFilePath()));
    }

    // Goes to the output page and generates the file into a folder of the data home.
    void generateStations() {
        const QString folder = dataHome.path(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(folder));
        form->BitBtn3->click();
        form->StatusBar1->SetPanelText(1, folder);
        form->LabeledEdit1->setText(QStringLiteral("list") + QString::number(++FGenerated));
        form->Button1->click();
        form->BitBtn2->click();
    }

  private:
    int FGenerated = 0;
};

TEST_F(LeavingTest, ClosingWithStationsNeverGeneratedAsksFirst) {
    showWindow();
    addStations({u"One", u"Two"});
    boxes.clear();

    // 否, by 退出 and by the title bar: the window, the table and the working file stay.
    for (bool byExitButton : {true, false}) {
        SCOPED_TRACE(byExitButton ? "退出" : "close button");
        boxes.queueAnswer(MessageBoxAnswer::No);
        if (byExitButton)
            form->BitBtn4->click();
        else
            EXPECT_FALSE(form->close());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        const MessageBoxRequest& box = boxes.boxes().front();
        EXPECT_EQ(box.text, kCloseQuestion);
        EXPECT_EQ(box.title, u"Rovena");
        EXPECT_EQ(box.icon, MessageBoxIcon::Question);
        EXPECT_EQ(box.buttons, MessageBoxButtons::YesNo);
        EXPECT_EQ(box.defaultAnswer, MessageBoxAnswer::No);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->ClientDataSet1.RecordCount(), 2);
        EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"One", u"Two"}));
        boxes.clear();
    }

    // Enter takes the default, 否.
    form->BitBtn4->click();
    EXPECT_TRUE(form->isVisible());

    boxes.clear();
    boxes.queueAnswer(MessageBoxAnswer::Yes);
    form->BitBtn4->click();
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(workingFileExists());
}

TEST_F(LeavingTest, NoQuestionWhenNothingChangedSinceTheLastGenerate) {
    showWindow();
    addStations({u"One"});
    generateStations();
    boxes.clear();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(LeavingTest, EveryKindOfChangeAfterAGenerateAsksAgain) {
    const auto expectQuestionOnClose = [this] {
        boxes.clear();
        boxes.queueAnswer(MessageBoxAnswer::No);
        EXPECT_FALSE(form->close());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes().front().text, kCloseQuestion);
    };
    showWindow();
    addStations({u"One", u"Two"});

    generateStations();
    addStations({u"Three"});
    expectQuestionOnClose();

    generateStations();
    form->SpeedButton1->click();  // edit mode, One shown
    form->LabeledEdit6->setText(QStringLiteral("64k"));
    form->BitBtn1->click();
    expectQuestionOnClose();

    generateStations();
    boxes.clear();
    boxes.queueAnswer(MessageBoxAnswer::Ok);
    form->ToolButton6->click();
    expectQuestionOnClose();
}

TEST_F(LeavingTest, AnUnchangedOrEmptiedTableClosesWithoutAQuestion) {
    showWindow();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(boxes.boxes().empty());

    // Every station added was deleted again: nothing would be lost.
    startWindow();
    showWindow();
    addStations({u"One"});
    form->SpeedButton1->click();
    boxes.queueAnswer(MessageBoxAnswer::Ok);
    form->ToolButton6->click();
    boxes.clear();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(boxes.boxes().empty());
}

class RecoveryTest : public LeavingTest {
  protected:
    // A run that adds stations and is then killed: its window never closes.
    void leaveStationsBehind(std::initializer_list<std::u16string> names) {
        showWindow();
        addStations(names);
    }
};

TEST_F(RecoveryTest, LeftStationsAreOfferedAndRecoveredWithYes) {
    leaveStationsBehind({u"One", u"Two"});
    const QByteArray before = [] {
        QFile file(QString::fromStdU16String(workingFilePath()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());

    // While the question is up, the working file is still the one the last run left.
    bool fileKeptWhileAsked = false;
    form.reset();
    boxes.clear();
    boxes.whileShown([&](const MessageBoxRequest&) {
        QFile file(QString::fromStdU16String(workingFilePath()));
        fileKeptWhileAsked = file.open(QIODevice::ReadOnly) && file.readAll() == before;
    });
    form = std::make_unique<TForm1>(WindowServices{boxes, folders, shell, fileDialogs});
    EXPECT_TRUE(fileKeptWhileAsked);

    ASSERT_EQ(boxes.boxes().size(), 1u);
    const MessageBoxRequest& box = boxes.boxes().front();
    EXPECT_EQ(box.text, u"发现上次未生成文件的 2 个电台，是否恢复？");
    EXPECT_EQ(box.title, u"Rovena");
    EXPECT_EQ(box.icon, MessageBoxIcon::Question);
    EXPECT_EQ(box.buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(box.defaultAnswer, MessageBoxAnswer::Yes);

    // 是 (the default): the table opens on them, edit mode can be entered, and they still count
    // as never generated.
    EXPECT_EQ(form->ClientDataSet1.RecordCount(), 2);
    EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"One", u"Two"}));
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
    boxes.clear();
    showWindow();
    form->SpeedButton1->click();
    EXPECT_EQ(form->LabeledEdit2->text(), QStringLiteral("One"));
    form->SpeedButton1->click();  // back to input mode
    addStation({u"Three", u"http://radio.example/3", u"", u"", u"", false});
    EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"One", u"Two", u"Three"}));
    boxes.queueAnswer(MessageBoxAnswer::No);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(boxes.boxes().back().text, kCloseQuestion);
}

// A save killed half-way leaves a temporary file beside the working file; the next start
// removes it, and keeps one that a running program may still be writing.
TEST_F(RecoveryTest, StartUpRemovesTheTemporaryFilesOfKilledSaves) {
    const QString folder = QString::fromStdString(appDataFolderUtf8());
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const QString killed = QStringLiteral(".temp.cds.tmp%1-0-7").arg(gone);
    const QString running = QStringLiteral(".temp.cds.tmp%1-0-7").arg(::getpid());
    for (const QString& name : {killed, running}) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half a packet");
    }
    startWindow();
    EXPECT_FALSE(QFile::exists(folder + QLatin1Char('/') + killed));
    EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + running));
}

// Whatever start-up finds, the program starts on the empty table; what it cannot take back it
// keeps aside (and says where), and only a file with nothing in it is replaced.
TEST_F(RecoveryTest, DeclinedOrUnreadableLeftFilesAreSetAsideAndTheTableStartsEmpty) {
    enum class Left { DeclinedStations, EmptyTable, DamagedFile, NotAStationTable };
    struct Case {
        const char* label;
        Left left;
        std::vector<std::u16string> boxStarts;  // the boxes of the second start
        bool setAside;
    };
    const Case cases[] = {
        {"declined",
         Left::DeclinedStations,
         {u"发现上次未生成文件的 1 个电台", u"这 1 个电台已保存到“"},
         true},
        {"empty table", Left::EmptyTable, {}, false},
        {"damaged file", Left::DamagedFile, {u"上次留下的工作文件无法读取，已移到“"}, true},
        {"not a station table",
         Left::NotAStationTable,
         {u"上次留下的工作文件无法读取，已移到“"},
         true},
    };
    const QDir setAside(QString::fromStdU16String(setAsideFolderPath()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        startWindow({MessageBoxAnswer::No});
        if (c.left == Left::DeclinedStations) {
            leaveStationsBehind({u"One"});
        } else if (c.left == Left::DamagedFile) {
            leaveStationsBehind({u"One", u"Two"});
            QFile file(QString::fromStdU16String(workingFilePath()));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.resize(file.size() - 7));  // the last row cut short
        } else if (c.left == Left::NotAStationTable) {
            TClientDataSet other(u"Other");
            other.FieldDefs().Add(u"name", ftString, 10, false);
            other.CreateDataSet();
            other.AppendRecord({TVarRec::unicode(u"x")});
            other.SaveToFile(workingFilePath(), dfBinary);
        }
        const QByteArray left = readBytes(workingFilePath());
        const QStringList before = setAside.entryList(QDir::Files);

        startWindow({MessageBoxAnswer::No});
        ASSERT_EQ(boxes.boxes().size(), c.boxStarts.size());
        for (std::size_t i = 0; i < c.boxStarts.size(); ++i)
            EXPECT_TRUE(boxes.boxes()[i].text.starts_with(c.boxStarts[i]))
                << utf8(boxes.boxes()[i].text);
        const QStringList after = setAside.entryList(QDir::Files);
        if (c.setAside) {
            // The box names the file, which holds the left bytes unchanged.
            ASSERT_EQ(after.size(), before.size() + 1);
            const std::u16string& said = boxes.boxes().back().text;
            QString moved;
            for (const QString& name : after)
                if (!before.contains(name)) moved = setAside.filePath(name);
            EXPECT_NE(said.find(moved.toStdU16String()), std::u16string::npos) << utf8(said);
            EXPECT_EQ(readBytes(moved.toStdU16String()), left);
        } else {
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(form->ClientDataSet1.RecordCount(), 0);
        EXPECT_EQ(form->ClientDataSet1.Fields().Count(), 20);
        EXPECT_FALSE(form->SpeedButton1->isEnabled());
        const StoredTable stored = workingFile();
        ASSERT_TRUE(stored.loaded);
        EXPECT_EQ(stored.fieldNames.size(), 20u);
        EXPECT_TRUE(stored.rows.empty());
    }
}

// Escape (or closing the box) on the start-up question takes the stations back, as 是 does.
TEST_F(RecoveryTest, EscapeOnTheQuestionTakesTheStationsBack) {
    leaveStationsBehind({u"One", u"Two", u"Three"});
    form.reset();
    boxes.clear();
    boxes.queueEscape();
    form = std::make_unique<TForm1>(WindowServices{boxes, folders, shell, fileDialogs});
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes().front().escapeAnswer, MessageBoxAnswer::Yes);
    EXPECT_EQ(form->ClientDataSet1.RecordCount(), 3);
    EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"One", u"Two", u"Three"}));
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
}

// A declined list is a station file of its own: it opens as the list, station for station.
TEST_F(RecoveryTest, ADeclinedListOpensLikeAnyStationFile) {
    leaveStationsBehind({u"One", u"Two"});
    startWindow({MessageBoxAnswer::No});
    ASSERT_EQ(form->ClientDataSet1.RecordCount(), 0);
    const QStringList files =
        QDir(QString::fromStdU16String(setAsideFolderPath())).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.front().startsWith(QStringLiteral("left-")) &&
                files.front().endsWith(QStringLiteral(".cds")))
        << files.front().toStdString();

    boxes.clear();
    form->openFiles(
        {QString::fromStdU16String(setAsideFolderPath()) + QLatin1Char('/') + files.front()});
    EXPECT_EQ(tableNames(), (std::vector<std::u16string>{u"One", u"Two"}));
    EXPECT_EQ(workingFile().names(), (std::vector<std::u16string>{u"One", u"Two"}));
}

// Declining again and again keeps the newest ten set-aside lists; files of other names in the
// folder are the user's own and stay.
TEST_F(RecoveryTest, TheNewestTenDeclinedListsAreKept) {
    const QString folder = QString::fromStdU16String(setAsideFolderPath());
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile own(folder + QStringLiteral("/mine.cds"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("mine");
    }
    for (int run = 1; run <= 12; ++run) {
        startWindow({MessageBoxAnswer::No});
        leaveStationsBehind({u"Run " + utf8ToUtf16(std::to_string(run))});
    }
    startWindow({MessageBoxAnswer::No});
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    ASSERT_TRUE(files.removeOne(QStringLiteral("mine.cds")));
    ASSERT_EQ(files.size(), 10);
    // Runs 3 to 12 are left, whatever the names' numbers look like.
    std::vector<std::u16string> kept;
    for (const QString& name : files) {
        const StoredTable stored =
            readStationFile((folder + QLatin1Char('/') + name).toStdU16String());
        ASSERT_EQ(stored.rows.size(), 1u);
        kept.push_back(stored.value(0, u"电台名称"));
    }
    std::sort(kept.begin(), kept.end(), [](const std::u16string& a, const std::u16string& b) {
        return std::stoi(utf16ToUtf8(a.substr(4))) < std::stoi(utf16ToUtf8(b.substr(4)));
    });
    std::vector<std::u16string> expected;
    for (int run = 3; run <= 12; ++run)
        expected.push_back(u"Run " + utf8ToUtf16(std::to_string(run)));
    EXPECT_EQ(kept, expected);
}

}  // namespace
