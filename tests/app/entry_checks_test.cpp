// What the entry page lets through: the offered scheme giving way to a typed or pasted one, the
// address rule shared with the import, addresses already in the list, and inputs held to what
// their fields store whole.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "tests/app/WindowTestSupport.h"

namespace {

using EntryChecksTest = WindowTest;

const char16_t kIncomplete[] = u"电台地址不完整，请输入完整的地址。";
const char16_t kBlankInside[] = u"电台地址不能包含空格或控制字符，请重新检查输入。";

// Puts the text where the user would: key by key (each key carrying its character, as an input
// method delivers Chinese), or pasted with Ctrl+V.
void enter(QLineEdit* input, const QString& text, bool paste) {
    if (paste) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    } else {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCoreApplication::processEvents();  // a refusal is told once the edit is over
}

TEST_F(EntryChecksTest, TheOfferedSchemeGivesWayToATypedOrPastedOne) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"https://tv.example.com/live.m3u8", "https://tv.example.com/live.m3u8"},
        {"rtmp://tv.example/app", "rtmp://tv.example/app"},
        {"MMS://radio.example/a", "MMS://radio.example/a"},
        {"rtsp://camera.example/1", "rtsp://camera.example/1"},  // a scheme the markers lack
        {"http://radio.example/b", "http://radio.example/b"},
        // No scheme: the offered one stays in front.
        {"radio.example/c", "http://radio.example/c"},
        {"radio.example:8000/d", "http://radio.example:8000/d"},
        {"1rtmp://e", "http://1rtmp://e"},
    };
    for (const bool paste : {false, true}) {
        startWindow({MessageBoxAnswer::No});  // a fresh list (the last one's stations declined)
        showWindow();
        std::size_t stored = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(paste ? "pasted " : "typed ") + c.typed);
            boxes.clear();
            form->LabeledEdit3->clear();
            form->LabeledEdit2->setText(QStringLiteral("Station"));
            form->LabeledEdit2->setFocus();
            QTest::keyClick(form->LabeledEdit2, Qt::Key_Tab);
            ASSERT_EQ(form->LabeledEdit3->text(), QStringLiteral("http://"));

            enter(form->LabeledEdit3, QString::fromUtf8(c.typed), paste);
            EXPECT_EQ(form->LabeledEdit3->text(), QString::fromUtf8(c.shown));
            EXPECT_EQ(form->LabeledEdit3->cursorPosition(), form->LabeledEdit3->text().size());

            form->BitBtn1->click();
            if (std::string(c.shown) == "rtsp://camera.example/1") {
                // Kept as typed, and refused: no stream marker.
                ASSERT_EQ(boxes.boxes().size(), 1u);
                continue;
            }
            ASSERT_TRUE(boxes.boxes().empty()) << utf8(boxes.boxes()[0].text);
            EXPECT_EQ(utf8(workingFile().value(stored++, u"电台地址")), c.shown);
        }
    }
}

TEST_F(EntryChecksTest, AnAddressThatLeadsNowhereIsRefused) {
    struct Case {
        const char* label;
        std::u16string address;
        const char16_t* message;
    };
    const Case cases[] = {
        {"the offered scheme alone", u"http://", kIncomplete},
        {"another marker alone", u"HTTPS://", kIncomplete},
        {"a marker alone, padded", u"  mms://  ", kIncomplete},
        {"a marker after text", u"xrtmp://", kIncomplete},
        {"blanks inside", u"http://a b c", kBlankInside},
        {"a blank after the scheme", u"http:// radio.example", kBlankInside},
        {"a tab inside", u"http://radio.example/\tlive", kBlankInside},
        {"a control character inside", u"http://radio\u0007.example", kBlankInside},
        {"a character the file cannot hold", u"http://radio.example/한",
         u"“한”无法保存在电台文件中，请换用其他字符。"},
    };
    showWindow();
    for (const bool modify : {false, true}) {
        if (modify) {
            addStation({u"Kept", u"http://radio.example/kept", u"", u"", u"", false});
            form->SpeedButton1->click();
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(modify ? "modify, " : "add, ") + c.label);
            boxes.clear();
            fillInputs({u"Station", c.address, u"", u"", u"", false});
            form->LabeledEdit6->setFocus();
            form->BitBtn1->click();
            expectOneBox(boxes, c.message, MessageBoxIcon::Information, MessageBoxButtons::Ok, true,
                         MessageBeepKind::Error);
            EXPECT_EQ(QApplication::focusWidget(), form->LabeledEdit3);
            EXPECT_EQ(form->LabeledEdit3->text().toStdU16String(), c.address);
            const StoredTable stored = workingFile();
            ASSERT_EQ(stored.rows.size(), modify ? 1u : 0u);
            if (modify) {
                EXPECT_EQ(stored.value(0, u"电台地址"), u"http://radio.example/kept");
            }
        }
    }

    // Entering the empty address input and saving what it offers is refused the same way.
    boxes.queueAnswer(MessageBoxAnswer::No);  // the change to the station shown is dropped
    form->SpeedButton1->click();
    boxes.clear();
    form->LabeledEdit2->setFocus();
    QTest::keyClicks(form->LabeledEdit2, QStringLiteral("Station"));
    QTest::keyClick(form->LabeledEdit2, Qt::Key_Tab);
    ASSERT_EQ(form->LabeledEdit3->text(), QStringLiteral("http://"));
    form->BitBtn1->click();
    expectOneBox(boxes, kIncomplete, MessageBoxIcon::Information, MessageBoxButtons::Ok, true,
                 MessageBeepKind::Error);
    EXPECT_EQ(workingFile().rows.size(), 1u);
}

TEST_F(EntryChecksTest, AnAddressAlreadyInTheListIsAddedOnlyWhenTheUserSaysSo) {
    showWindow();
    addStation({u"One", u"http://radio.example/one", u"", u"", u"", false});
    addStation({u"Two", u"mms://radio.example/two", u"", u"", u"", false});
    const std::vector<std::u16string> before = {u"One", u"Two"};
    const auto expectQuestion = [this](const char16_t* name) {
        ASSERT_EQ(boxes.boxes().size(), 1u);
        const MessageBoxRequest& box = boxes.boxes().front();
        EXPECT_EQ(utf8(box.text),
                  utf8(u"地址已存在于电台“" + std::u16string(name) + u"”，仍然添加吗？"));
        EXPECT_EQ(box.title, u"Rovena");
        EXPECT_EQ(box.icon, MessageBoxIcon::Question);
        EXPECT_EQ(box.buttons, MessageBoxButtons::YesNo);
        EXPECT_EQ(box.defaultAnswer, MessageBoxAnswer::No);
    };

    // The same address by the import's rule: scheme and host without case, one trailing "/",
    // blanks around it.
    struct Case {
        const char* label;
        std::u16string address;
        const char16_t* existing;
    };
    const Case cases[] = {
        {"as stored", u"http://radio.example/one", u"One"},
        {"scheme and host in capitals", u"HTTP://RADIO.Example/one", u"One"},
        {"a trailing slash", u"mms://radio.example/two/", u"Two"},
        {"blanks around", u"  http://radio.example/one ", u"One"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        boxes.clear();
        fillInputs({u"Copy", c.address, u"中国", u"", u"", false});
        form->BitBtn1->click();  // answered 否, the default
        expectQuestion(c.existing);
        EXPECT_EQ(workingFile().names(), before);
        EXPECT_EQ(form->LabeledEdit2->text(), QStringLiteral("Copy"));
        EXPECT_EQ(form->LabeledEdit3->text().toStdU16String(), c.address);
        EXPECT_EQ(form->LabeledEdit4->text(), QStringLiteral("中国"));
        EXPECT_EQ(QApplication::focusWidget(), form->LabeledEdit3);
    }
    // Another path is another address.
    boxes.clear();
    addStation({u"Three", u"http://radio.example/One", u"", u"", u"", false});

    // 是 adds it all the same.
    boxes.clear();
    fillInputs({u"Copy", u"http://radio.example/one", u"", u"", u"", false});
    boxes.queueAnswer(MessageBoxAnswer::Yes);
    form->BitBtn1->click();
    expectQuestion(u"One");
    EXPECT_EQ(workingFile().names(),
              (std::vector<std::u16string>{u"One", u"Two", u"Three", u"Copy"}));

    // Modifying: a station keeping its own address is not asked about; one given another
    // station's address is.
    form->SpeedButton1->click();
    form->ToolButton3->click();  // Two
    boxes.clear();
    form->LabeledEdit2->setText(QStringLiteral("Two renamed"));
    form->BitBtn1->click();
    EXPECT_TRUE(boxes.boxes().empty());
    form->LabeledEdit3->setText(QStringLiteral("http://radio.example/one/"));
    form->BitBtn1->click();
    expectQuestion(u"One");
    EXPECT_EQ(workingFile().value(1, u"电台地址"), u"mms://radio.example/two");
    EXPECT_EQ(form->ClientDataSet1.RecNo(), 2);
    boxes.clear();
    boxes.queueAnswer(MessageBoxAnswer::Yes);
    form->BitBtn1->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(workingFile().value(1, u"电台地址"), u"http://radio.example/one/");
}

TEST_F(EntryChecksTest, InputsTakeWhatTheirFieldsStoreWhole) {
    const std::u16string eighteen = u"中央人民广播电台中国之声新闻综合频道";  // 18 characters
    const auto tooLong = [](const char16_t* label, int bytes) {
        return std::u16string(label) + u"最多可保存 " + QString::number(bytes).toStdU16String() +
               u" 个字节（一个汉字占 2 个字节），超出的部分无法保存。";
    };
    struct Case {
        const char* label;
        const char* input;
        std::u16string text;
        std::u16string keptWhenTyped;  // pasted: the whole text, or nothing with a message
        std::u16string message;        // empty: none
        bool typed = true;             // a surrogate pair cannot be typed key by key
    };
    const Case cases[] = {
        {"an 18-character Chinese name", "LabeledEdit2", eighteen, eighteen.substr(0, 10),
         tooLong(u"电台名称", 20)},
        {"a name of 20 bytes", "LabeledEdit2", u"abcdefghij中文汉字xy", u"abcdefghij中文汉字xy",
         u""},
        {"a 20-byte name and one more", "LabeledEdit2", u"abcdefghij中文汉字xyz",
         u"abcdefghij中文汉字xy", tooLong(u"电台名称", 20)},
        {"a long country", "LabeledEdit4", u"Deutschland", u"Deutschlan", tooLong(u"电台国家", 10)},
        {"a long language", "LabeledEdit5", std::u16string(11, u'语'), std::u16string(10, u'语'),
         tooLong(u"电台语种", 20)},
        {"a long bit rate", "LabeledEdit6", std::u16string(21, u'9'), std::u16string(20, u'9'),
         tooLong(u"电台编码", 20)},
        {"a long address", "LabeledEdit3", u"rtmp://" + std::u16string(94, u'a'),
         u"rtmp://" + std::u16string(93, u'a'), tooLong(u"电台地址", 100)},
        {"a character the file lacks", "LabeledEdit2", u"Radio 한x", u"Radio x",
         u"“한”无法保存在电台文件中，请换用其他字符。"},
        {"a character outside the basic plane", "LabeledEdit2", u"Radio 😀", u"",
         u"“😀”无法保存在电台文件中，请换用其他字符。", false},
        {"Greek and accents the file holds", "LabeledEdit5", u"Ωé ü", u"Ωé ü", u""},
    };
    showWindow();
    for (const bool paste : {false, true}) {
        for (const Case& c : cases) {
            if (!paste && !c.typed) continue;
            SCOPED_TRACE(std::string(paste ? "pasted: " : "typed: ") + c.label);
            auto* input = control<QLineEdit>(c.input);
            ASSERT_NE(input, nullptr);
            input->clear();
            input->setFocus();
            input->clear();  // the address input offers its scheme on entry
            boxes.clear();
            enter(input, QString::fromStdU16String(c.text), paste);
            const std::u16string kept =
                !paste ? c.keptWhenTyped : (c.message.empty() ? c.text : std::u16string());
            EXPECT_EQ(utf8(input->text().toStdU16String()), utf8(kept));
            if (c.message.empty()) {
                EXPECT_TRUE(boxes.boxes().empty());
            } else {
                // Told once, however many keys are pressed on at the limit.
                expectOneBox(boxes, c.message, MessageBoxIcon::Information, MessageBoxButtons::Ok,
                             true, MessageBeepKind::Error);
            }
            EXPECT_EQ(QApplication::focusWidget(), input);
        }
    }
}

}  // namespace
