#include "app/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cerrno>

#include "app/Artwork.h"
#include "app/EntryPage.h"
#include "app/FormLayout.h"
#include "app/ForumAddress.h"
#include "app/PreviewList.h"
#include "app/StationInputValidator.h"
#include "app/WindowControls.h"
#include "app/WindowMessages.h"
#include "interchange/DuplicateAddressIndex.h"
#include "interchange/StationFileOpening.h"
#include "platform/AppPaths.h"
#include "platform/FileOps.h"
#include "platform/FolderBrowser.h"
#include "platform/MessageBoxService.h"
#include "platform/ShellOpenService.h"
#include "platform/TemporaryFiles.h"
#include "platform/Unicode.h"
#include "stations/PreviewOrder.h"
#include "stations/SaveSequence.h"
#include "stations/SettingsFile.h"
#include "stations/StationInput.h"
#include "stations/StationSchema.h"
#include "stations/WorkingFileRecovery.h"
#include "stations/WorkingFiles.h"

bool SortAscending = true;

namespace {

std::u16string textOf(const QLineEdit* input) {
    return input->text().toStdU16String();
}

QString qText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Alt+M: the M key with Alt held, whatever other modifiers are held with it.
bool isSaveShortcut(const QKeyEvent& key) {
    return key.key() == Qt::Key_M && key.modifiers().testFlag(Qt::AltModifier);
}

// Enter or the keypad's Enter, without Shift, Ctrl or Alt.
bool isEnterKey(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TForm1::TForm1(const WindowServices& services, QWidget* parent)
    : QWidget(parent),
      FMessageBoxes(services.messageBoxes),
      FFolderBrowser(services.folderBrowser),
      FShell(services.shell),
      FErrorDisplay(services.messageBoxes, programTitle()),
      FStationListFiles(*this, ClientDataSet1, services.messageBoxes, services.fileDialogs,
                        FErrorDisplay) {
    setObjectName(QStringLiteral("Form1"));
    // Single non-sizing border; system menu, minimise and close, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    setWindowTitle(QStringLiteral("Rovena 1.0"));
    setWindowIcon(programIcon());

    createFrameControls(*this);
    connectHandlers();
    // Files dropped anywhere on the window open (see StationListFiles::takeFileDrag).
    setAcceptDrops(true);

    // The window sees every key press before the focused control does.
    qApp->installEventFilter(this);

    // An error here is shown and start-up goes on with the table as far as it was built.
    handle(&TForm1::FormCreate);
}

TForm1::~TForm1() {
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

void TForm1::connectHandlers() {
    const auto onClick = [this](QAbstractButton* button, void (TForm1::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { handle(handler); });
    };
    onClick(BitBtn1, &TForm1::BitBtn1Click);
    onClick(SpeedButton1, &TForm1::SpeedButton1Click);
    onClick(ToolButton1, &TForm1::ToolButton1Click);
    onClick(ToolButton3, &TForm1::ToolButton3Click);
    onClick(ToolButton5, &TForm1::ToolButton5Click);
    onClick(ToolButton6, &TForm1::ToolButton6Click);
    onClick(BitBtn2, &TForm1::BitBtn2Click);
    onClick(BitBtn3, &TForm1::BitBtn3Click);
    onClick(BitBtn4, &TForm1::BitBtn4Click);
    onClick(Button1, &TForm1::Button1Click);
    onClick(SpeedButton2, &TForm1::SpeedButton2Click);
    onClick(SpeedButton3, &TForm1::SpeedButton3Click);
    onClick(SpeedButton5, &TForm1::SpeedButton5Click);
    onClick(SpeedButton6, &TForm1::SpeedButton6Click);
    connect(ImportListItem, &QAction::triggered, this,
            [this] { handle(&TForm1::ImportListItemClick); });
    connect(ExportListItem, &QAction::triggered, this,
            [this] { handle(&TForm1::ExportListItemClick); });
    connect(LabeledEdit3, &TLabeledEdit::entered, this,
            [this] { handle(&TForm1::LabeledEdit3Enter); });
    for (TLabeledEdit* input :
         {LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5, LabeledEdit6}) {
        // Reported before the input takes its old text back (and also for a text the program
        // sets, which it keeps), so looked at once the edit is over.
        connect(input, &QLineEdit::inputRejected, this, [this, input] {
            QMetaObject::invokeMethod(
                this, [this, input] { FErrorDisplay.run([this, input] { inputRefused(input); }); },
                Qt::QueuedConnection);
        });
    }
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        FErrorDisplay.run([this, column] { ListView1ColumnClick(column); });
    });
}

// ---- Start-up and close ----------------------------------------------------------------------

void TForm1::FormCreate() {
    // Saves of a run that was killed may have left their temporary files beside the working
    // file; a save still running in another process keeps its own.
    removeLeftTemporaryFilesIn(utf8ToUtf16(appDataFolderUtf8()));
    defineStationFields(ClientDataSet1.FieldDefs());
    // Stations left by a run that never closed are offered back before the working file is
    // replaced: once replaced, they would be gone.
    if (recoverLeftStations()) return;
    ClientDataSet1.CreateDataSet();
    ClientDataSet1.SaveToFile(workingFilePath(), dfBinary);
}

bool TForm1::recoverLeftStations() {
    const LeftStations left = findLeftStations(workingFilePath());
    if (left.unreadable) {
        // Nothing can be offered from it, yet it may be all that is left of the user's stations:
        // it is kept aside rather than replaced.
        const SetAsideFile set = setAsideLeftFile(workingFilePath(), setAsideFolderPath());
        FMessageBoxes.show(windowMessage(
            set.result ? u"上次留下的工作文件无法读取，已移到" + inQuotes(set.path) + u"。"
                       : u"上次留下的工作文件无法读取，也无法移走（" + set.result.message() +
                             u"），本次将覆盖它。",
            MessageBoxIcon::Warning, MessageBoxButtons::Ok, false));
        return false;
    }
    if (left.count == 0) return false;
    MessageBoxRequest question = windowMessage(
        recoveryQuestion(left.count), MessageBoxIcon::Question, MessageBoxButtons::YesNo, false);
    // Nothing answered at start-up may destroy stations: dismissing the question keeps them.
    question.defaultAnswer = MessageBoxAnswer::Yes;
    question.escapeAnswer = MessageBoxAnswer::Yes;
    if (FMessageBoxes.show(question) == MessageBoxAnswer::No) {
        // Declined: the stations leave the working file for a file of their own, which opens
        // like any station file, and the program starts empty.
        const SetAsideFile set = setAsideLeftFile(workingFilePath(), setAsideFolderPath());
        if (set.result) {
            FMessageBoxes.show(windowMessage(
                u"这 " + utf8ToUtf16(std::to_string(left.count)) + u" 个电台已保存到" +
                    inQuotes(set.path) + u"，需要时可以打开这个文件。",
                MessageBoxIcon::Information, MessageBoxButtons::Ok, false));
            return false;
        }
        // They could not be kept elsewhere: rather than lose them, they are taken back.
        FMessageBoxes.show(windowMessage(u"无法保存这些电台到" + inQuotes(setAsideFolderPath()) +
                                             u"（" + set.result.message() + u"），已将它们恢复。",
                                         MessageBoxIcon::Warning, MessageBoxButtons::Ok, false));
    }
    // The working file already holds these stations; the table opens on them as if they had
    // just been added, and they still wait to be generated.
    openLeftStations(ClientDataSet1, left);
    stationsAdded();
    return true;
}

void TForm1::FormShow() {
    Notebook1->setCurrentIndex(0);
    LoadSettings();
}

void TForm1::FormClose() {
    // A settings file that cannot be written is reported, but it never keeps the window open:
    // the window closes and the working file goes all the same.
    FErrorDisplay.run([this] { SaveSettings(); });
    // The file may already be gone (moved by generate); the outcome does not matter.
    (void)deleteFile(workingFilePath());
}

bool TForm1::FormShortCut(const QKeyEvent& key) {
    if (isEnterKey(key)) {
        // Enter presses the focused push or tool button, as Space does.
        QWidget* focus = QApplication::focusWidget();
        if (!(qobject_cast<QPushButton*>(focus) || qobject_cast<QToolButton*>(focus)) ||
            focus->window() != this || !focus->isEnabled())
            return false;
        static_cast<QAbstractButton*>(focus)->click();
        return true;
    }
    if (!isSaveShortcut(key)) return false;
    // The shortcut saves what the entry page shows; on the output page those inputs are hidden,
    // and the key does nothing.
    if (Notebook1->currentIndex() == 0) BitBtn1Click();
    return true;
}

// ---- Entry page ------------------------------------------------------------------------------

void TForm1::BitBtn1Click() {
    (void)saveInputs();
}

bool TForm1::saveInputs() {
    const int stationTypeIndex = RadioGroup1->ItemIndex();
    const std::u16string videoType = videoTypeText(stationTypeIndex);
    const std::u16string stationType = stationTypeIndex >= 0
                                           ? RadioGroup1->Item(stationTypeIndex).toStdU16String()
                                           : std::u16string();
    const auto refuse = [this](std::u16string text, TLabeledEdit* input,
                               MessageBeepKind beep = MessageBeepKind::Error) {
        FMessageBoxes.show(windowMessage(std::move(text), MessageBoxIcon::Information,
                                         MessageBoxButtons::Ok, true, beep));
        focusControl(input);
        return false;
    };

    if (LabeledEdit2->text().isEmpty() || LabeledEdit3->text().isEmpty())
        return refuse(u"电台名称和地址不能为空，请重新输入。", LabeledEdit2, MessageBeepKind::None);
    // Each input's text must reach its field whole (typing and pasting are held to this; a text
    // set otherwise is caught here).
    for (TLabeledEdit* input :
         {LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5, LabeledEdit6}) {
        const auto* rule = qobject_cast<const StationInputValidator*>(input->validator());
        if (rule == nullptr) continue;
        if (std::optional<std::u16string> refusal =
                fieldTextRefusal(textOf(input), rule->fieldBytes(), rule->fieldLabel()))
            return refuse(std::move(*refusal), input);
    }
    // The address rule of the import.
    switch (addressFault(textOf(LabeledEdit3))) {
        case AddressFault::None:
            break;
        case AddressFault::Empty:
        case AddressFault::NoStreamMarker:
            return refuse(u"电台必须要以http://,mms://或者rtmp://等字符开头,请重新检查输入。",
                          LabeledEdit3);
        case AddressFault::BlankOrControl:
            return refuse(u"电台地址不能包含空格或控制字符，请重新检查输入。", LabeledEdit3);
        case AddressFault::OnlyStreamMarker:
            return refuse(u"电台地址不完整，请输入完整的地址。", LabeledEdit3);
        case AddressFault::OutsideCodePage:
        case AddressFault::TooLong:
            // Caught with the field widths above; said once more in case the rules part.
            return refuse(u"电台地址无法完整保存在电台文件中，请重新检查输入。", LabeledEdit3);
    }

    // The station the inputs show: in edit mode the sequence returns to it afterwards.
    const std::int32_t shown = ClientDataSet1.RecNo();
    const bool modify = inEditMode();
    const bool stationShown = modify && ClientDataSet1.RecordCount() > 0;
    const auto stored = [this](std::u16string_view field) {
        return ClientDataSet1.FieldByName(field)->AsString();
    };

    // After 撤销 the inputs left empty would empty the station's values without a word: the
    // user confirms that first. (An empty name or address was refused above.)
    if (stationShown && FInputsCleared) {
        bool emptiesAValue = false;
        for (const auto& [input, field] : {std::pair{LabeledEdit4, StationFieldName::Country},
                                           std::pair{LabeledEdit5, StationFieldName::Language},
                                           std::pair{LabeledEdit6, StationFieldName::BitRate}}) {
            if (input->text().isEmpty() && !stored(field).empty()) emptiesAValue = true;
        }
        if (emptiesAValue) {
            MessageBoxRequest question =
                windowMessage(u"输入框已清空，确定用空内容覆盖电台" +
                                  inQuotes(stored(StationFieldName::Name)) + u"吗？",
                              MessageBoxIcon::Question, MessageBoxButtons::YesNo, true);
            question.defaultAnswer = MessageBoxAnswer::No;
            if (FMessageBoxes.show(question) != MessageBoxAnswer::Yes) return false;
        }
    }

    // An address already in the list (by the import's duplicate rule) is added again only when
    // the user says so; a modified station keeping its own address is not asked about.
    const std::u16string address = textOf(LabeledEdit3);
    if (!stationShown || addressKey(address) != addressKey(stored(StationFieldName::Address))) {
        if (const std::optional<std::u16string> other =
                stationWithAddress(address, stationShown ? shown : 0)) {
            MessageBoxRequest question =
                windowMessage(u"地址已存在于电台" + inQuotes(*other) + u"，仍然添加吗？",
                              MessageBoxIcon::Question, MessageBoxButtons::YesNo, true);
            question.defaultAnswer = MessageBoxAnswer::No;
            if (FMessageBoxes.show(question) != MessageBoxAnswer::Yes) {
                focusControl(LabeledEdit3);
                return false;
            }
        }
    }

    if (modify) {
        // Modify the current station, texts as typed; the save sequence posts the edit.
        ClientDataSet1.Edit();
        ClientDataSet1.FieldByName(StationFieldName::Name)->SetAsString(textOf(LabeledEdit2));
        ClientDataSet1.FieldByName(StationFieldName::Country)->SetAsString(textOf(LabeledEdit4));
        ClientDataSet1.FieldByName(StationFieldName::Address)->SetAsString(textOf(LabeledEdit3));
        // With no item selected (the station's type matched neither item) its type is kept.
        if (stationTypeIndex >= 0)
            ClientDataSet1.FieldByName(StationFieldName::StationType)->SetAsString(stationType);
        ClientDataSet1.FieldByName(StationFieldName::Language)->SetAsString(textOf(LabeledEdit5));
        ClientDataSet1.FieldByName(StationFieldName::VideoType)->SetAsString(videoType);
        ClientDataSet1.FieldByName(StationFieldName::Favourite)->SetAsString(std::u16string());
        ClientDataSet1.FieldByName(StationFieldName::BitRate)->SetAsString(textOf(LabeledEdit6));
    } else {
        // Nothing is written in this edit state; the append ends it without storing anything.
        ClientDataSet1.Edit();
        StationInputs inputs;
        inputs.name = textOf(LabeledEdit2);
        inputs.address = textOf(LabeledEdit3);
        inputs.country = textOf(LabeledEdit4);
        inputs.language = textOf(LabeledEdit5);
        inputs.bitRate = textOf(LabeledEdit6);
        inputs.stationType = stationType;
        inputs.videoType = videoType;
        ClientDataSet1.AppendRecord(appendedStationValues(inputs));
        SpeedButton1->setEnabled(true);
        clearInputs();
    }
    FStationsChanged = true;
    runSaveSequence(ClientDataSet1, ReopenForm::CloseAndOpen);
    returnToShownStation(shown);
    if (modify) {
        // The inputs now show the station as stored.
        FShownInputs = inputValues();
        FInputsCleared = false;
    }
    showPosition();
    return true;
}

bool TForm1::leaveShownStation() {
    if (!inEditMode() || !ClientDataSet1.Active() || ClientDataSet1.RecordCount() == 0 ||
        inputValues() == FShownInputs)
        return true;
    MessageBoxRequest question =
        windowMessage(u"当前电台已修改，是否保存？", MessageBoxIcon::Question,
                      MessageBoxButtons::YesNoCancel, true);
    question.defaultAnswer = MessageBoxAnswer::Yes;
    switch (FMessageBoxes.show(question)) {
        case MessageBoxAnswer::Yes:
            return saveInputs();
        case MessageBoxAnswer::No:
            // The change is dropped: the inputs show the station as stored again.
            LoadRecordIntoInputs();
            return true;
        default:
            return false;
    }
}

std::optional<std::u16string> TForm1::stationWithAddress(std::u16string_view address,
                                                         std::int32_t except) {
    if (!ClientDataSet1.Active() || ClientDataSet1.IsEmpty()) return std::nullopt;
    const std::u16string wanted = addressKey(address);
    TField* addressField = ClientDataSet1.FieldByName(StationFieldName::Address);
    TField* nameField = ClientDataSet1.FieldByName(StationFieldName::Name);
    const std::int32_t current = ClientDataSet1.RecNo();
    std::optional<std::u16string> found;
    std::u16string key;
    ClientDataSet1.First();
    for (std::int32_t position = 1; !ClientDataSet1.Eof() && !found; ++position) {
        if (position != except) {
            assignAddressKey(key, addressField->AsString());
            if (key == wanted) found = nameField->AsString();
        }
        ClientDataSet1.Next();
    }
    if (current > 0) ClientDataSet1.SetRecNo(current);
    return found;
}

TForm1::InputValues TForm1::inputValues() const {
    return {{LabeledEdit2->text(), LabeledEdit3->text(), LabeledEdit4->text(), LabeledEdit5->text(),
             LabeledEdit6->text()},
            RadioGroup1->ItemIndex()};
}

void TForm1::showPosition() {
    StatusBar2->setVisible(inEditMode());
    if (!inEditMode()) {
        StatusBar2->SetPanelText(0, QString());
        return;
    }
    const std::int32_t count = ClientDataSet1.Active() ? ClientDataSet1.RecordCount() : 0;
    StatusBar2->SetPanelText(
        0, count == 0 ? QStringLiteral("电台列表为空")
                      : QStringLiteral("第 %1 / %2 个电台").arg(ClientDataSet1.RecNo()).arg(count));
}

void TForm1::inputRefused(TLabeledEdit* input) {
    auto* rule = input->findChild<StationInputValidator*>(QString(), Qt::FindDirectChildrenOnly);
    if (rule == nullptr) return;
    if (std::optional<std::u16string> refusal = rule->refusalToTell(input->text())) {
        FMessageBoxes.show(windowMessage(std::move(*refusal), MessageBoxIcon::Information,
                                         MessageBoxButtons::Ok, true, MessageBeepKind::Error));
    }
}

void TForm1::LabeledEdit3Enter() {
    // The scheme is offered only in an empty input: a typed or loaded address is kept.
    if (!LabeledEdit3->text().isEmpty()) return;
    LabeledEdit3->setText(QString::fromUtf16(kOfferedScheme.data(), kOfferedScheme.size()));
    LabeledEdit3->setCursorPosition(LabeledEdit3->text().size());
}

void TForm1::SpeedButton1Click() {
    if (inEditMode()) {
        LoadRecordIntoInputs();
        SpeedButton1->setText(QString::fromUtf16(kSwitchToInputCaption));
        BitBtn1->setText(QString::fromUtf16(kSaveModifyCaption));
        ToolBar1->setEnabled(true);
    } else {
        // The click has let the switch up; a changed station is asked about in edit mode, and
        // the switch stays down when the user stays.
        SpeedButton1->setChecked(true);
        if (!leaveShownStation()) return;
        SpeedButton1->setChecked(false);
        SpeedButton1->setText(QString::fromUtf16(kSwitchToEditCaption));
        BitBtn1->setText(QString::fromUtf16(kSaveContinueCaption));
        ToolBar1->setEnabled(false);
        // Input mode starts empty: the station shown would otherwise be added again as it is.
        clearInputs();
    }
    showPosition();
}

void TForm1::LoadRecordIntoInputs() {
    if (!inEditMode()) return;
    const auto field = [this](std::u16string_view name) {
        return qText(ClientDataSet1.FieldByName(name)->AsString());
    };
    // Setting the text does not move the focus, so the address is shown as stored, from its
    // beginning (the scheme first) rather than scrolled to its end.
    LabeledEdit3->setText(field(StationFieldName::Address));
    LabeledEdit3->setCursorPosition(0);
    const std::u16string stationType = field(StationFieldName::StationType).toStdU16String();
    int selected = -1;
    for (int i = 0; i < RadioGroup1->Count() && selected < 0; ++i) {
        if (sameTextIgnoringCase(RadioGroup1->Item(i).toStdU16String(), stationType)) selected = i;
    }
    RadioGroup1->SetItemIndex(selected);
    BitBtn1->setText(QString::fromUtf16(kSaveModifyCaption));
    LabeledEdit2->setText(field(StationFieldName::Name));
    LabeledEdit5->setText(field(StationFieldName::Language));
    LabeledEdit4->setText(field(StationFieldName::Country));
    LabeledEdit6->setText(field(StationFieldName::BitRate));
    for (TLabeledEdit* input : {LabeledEdit2, LabeledEdit4, LabeledEdit5, LabeledEdit6})
        input->setCursorPosition(0);
    FShownInputs = inputValues();
    FInputsCleared = false;
    showPosition();
}

void TForm1::ToolButton1Click() {
    if (ClientDataSet1.RecNo() >= 2) {
        if (!leaveShownStation()) return;
        ClientDataSet1.Prior();
        LoadRecordIntoInputs();
        return;
    }
    FMessageBoxes.show(windowMessage(u"已经是第一条内容！", MessageBoxIcon::Information,
                                     MessageBoxButtons::Ok, true, MessageBeepKind::Error));
}

void TForm1::ToolButton3Click() {
    if (ClientDataSet1.RecNo() < ClientDataSet1.RecordCount()) {
        if (!leaveShownStation()) return;
        ClientDataSet1.Next();
        LoadRecordIntoInputs();
        return;
    }
    FMessageBoxes.show(windowMessage(u"已经是最后一条内容！", MessageBoxIcon::Information,
                                     MessageBoxButtons::Ok, true, MessageBeepKind::Error));
}

void TForm1::ToolButton5Click() {
    clearInputs();
    // In edit mode the next 修改电台 asks before empty inputs empty the station's values.
    if (inEditMode()) FInputsCleared = true;
}

void TForm1::clearInputs() {
    // The labelled inputs placed directly in the group box, in child order.
    for (QObject* child : GroupBox1->children()) {
        if (auto* input = qobject_cast<TLabeledEdit*>(child)) input->clear();
    }
    focusControl(LabeledEdit2);
}

void TForm1::ToolButton6Click() {
    // The question names the station that goes. An empty list has none to name: its delete
    // fails in the dataset layer, as it always did.
    if (ClientDataSet1.RecordCount() > 0) {
        const MessageBoxAnswer answer = FMessageBoxes.show(windowMessage(
            u"确定删除电台" +
                inQuotes(ClientDataSet1.FieldByName(StationFieldName::Name)->AsString()) + u"吗？",
            MessageBoxIcon::Question, MessageBoxButtons::OkCancel, true));
        if (answer != MessageBoxAnswer::Ok) return;
    }
    const std::int32_t deleted = ClientDataSet1.RecNo();
    ClientDataSet1.Delete();
    FStationsChanged = true;
    runSaveSequence(ClientDataSet1, ReopenForm::ReloadFromFile);
    // The inputs move on to the station now at the deleted one's place (or the new last one),
    // so that the next modify or delete acts on what they show.
    if (ClientDataSet1.RecordCount() == 0) {
        clearInputs();
        FShownInputs = inputValues();
        showPosition();
        return;
    }
    showStation(deleted);
}

// ---- Bottom bar ------------------------------------------------------------------------------

void TForm1::BitBtn2Click() {
    Notebook1->setCurrentIndex(0);
    BitBtn2->setEnabled(false);
    BitBtn3->setEnabled(true);
    BitBtn3->setText(QStringLiteral("下一步"));
    // Disabling the pressed 上一步 passed the focus on to 退出, where one stray key would close
    // the program; it belongs in the page's first input.
    focusControl(LabeledEdit2);
}

void TForm1::BitBtn3Click() {
    if (ClientDataSet1.RecordCount() <= 0) {
        FMessageBoxes.show(windowMessage(u"请先保存当前记录！", MessageBoxIcon::Error,
                                         MessageBoxButtons::Ok, true));
        focusControl(LabeledEdit2);
        return;
    }
    if (!leaveShownStation()) return;
    Notebook1->setCurrentIndex(1);
    BitBtn2->setEnabled(true);
    BitBtn3->setEnabled(false);
    focusControl(LabeledEdit1);
    // What changed on the entry page shows in the preview.
    refreshOutputPage();
}

void TForm1::BitBtn4Click() {
    close();
}

// ---- Output page -----------------------------------------------------------------------------

void TForm1::Button1Click() {
    // The name as typed, with the extension appended unless it was typed too.
    std::u16string fileName = textOf(LabeledEdit1);
    if (!hasStationFileExtension(fileName)) fileName += u".cds";
    if (fileName.size() == std::u16string_view(u".cds").size()) {
        FMessageBoxes.show(windowMessage(u"请先输入预生成cds的文件名！",
                                         MessageBoxIcon::Information, MessageBoxButtons::Ok,
                                         false));
        return;
    }
    // Without a folder the file would land in the file system's root: the user chooses one
    // first, and cancelling generates nothing.
    if (outputFolder().empty()) {
        chooseOutputFolder();
        if (outputFolder().empty()) return;
    }
    const std::u16string source = workingFilePath();
    const std::u16string target = composePath(outputFolder(), fileName);
    // A generate moved the working file away; until the next change the stations live only in
    // the table, which is written out again for the next generate.
    if (!fileExists(source)) {
        const std::int32_t shown = ClientDataSet1.RecNo();
        runSaveSequence(ClientDataSet1, ReopenForm::CloseAndOpen);
        returnToShownStation(shown);
    }

    // The move never replaces a file. When it fails the working file stays where it was, and
    // nothing that follows a success happens.
    FileResult moved = moveFile(source, target);
    if (moved.error() == EEXIST) {
        // Generating again under the name of a file that is there (the one opened, most
        // often) replaces it only when the user says so; the old file stays whole until the
        // new one is complete.
        MessageBoxRequest question = windowMessage(
            u"文件已存在，是否替换？", MessageBoxIcon::Question, MessageBoxButtons::YesNo, false);
        question.defaultAnswer = MessageBoxAnswer::No;
        if (FMessageBoxes.show(question) != MessageBoxAnswer::Yes) return;
        moved = moveFileReplacing(source, target);
    }
    if (!moved) {
        FMessageBoxes.show(windowMessage(u"生成文件失败：" + target + u"\n" + moved.message(),
                                         MessageBoxIcon::Error, MessageBoxButtons::Ok, false));
        return;
    }

    FStationsChanged = false;
    FMessageBoxes.show(windowMessage(u"成功生成了" + fileName + u"文件!",
                                     MessageBoxIcon::Information, MessageBoxButtons::Ok, false));
    if (CheckBox2->isChecked()) openOutputFolder();
}

void TForm1::SpeedButton2Click() {
    (void)FShell.openAddress(std::u16string(kForumAddress));
}

void TForm1::SpeedButton3Click() {
    // Loading the preview walks the table to its end; the entry page's inputs still show the
    // station they showed, so it is made current again afterwards.
    const std::int32_t shown = ClientDataSet1.Active() ? ClientDataSet1.RecNo() : 0;
    try {
        // The button has flipped too: the list is visible exactly while it is down.
        ListView1->setVisible(ListView1->isHidden());
        fillPreview();
    } catch (const std::exception&) {
        FMessageBoxes.show(windowMessage(u"浏览错误，请稍后再试！", MessageBoxIcon::Information,
                                         MessageBoxButtons::Ok, true));
    }
    returnToShownStation(shown);
}

void TForm1::SpeedButton5Click() {
    chooseOutputFolder();
}

void TForm1::SpeedButton6Click() {
    openOutputFolder();
}

void TForm1::chooseOutputFolder() {
    const std::optional<std::u16string> folder =
        FFolderBrowser.chooseFolder(u"请选择预生成cds文件的保存目录:");
    if (folder.has_value()) setOutputFolder(qText(*folder));
}

void TForm1::openOutputFolder() {
    const std::u16string folder = outputFolder();
    if (folder.empty()) {
        FMessageBoxes.show(windowMessage(u"还没有选择保存目录。", MessageBoxIcon::Information,
                                         MessageBoxButtons::Ok, false));
        return;
    }
    if (FShell.openFolder(folder)) return;
    FMessageBoxes.show(
        windowMessage(u"无法打开文件夹" + inQuotes(folder) + u"：系统中没有可以打开文件夹的程序。",
                      MessageBoxIcon::Warning, MessageBoxButtons::Ok, false));
}

void TForm1::fillPreview() {
    // The table itself, not the working file: a generate moves that file away, and while
    // stations are being added it lags behind until their save.
    ClientDataSet1.First();
    ListView1->rows().setCaptions(readPreviewCaptions(ClientDataSet1));
    // The rows stand in table order again.
    ListView1->header()->setSortIndicatorShown(false);
}

void TForm1::refreshOutputPage() {
    if (Notebook1->currentIndex() != 1) return;
    const bool hasStations = ClientDataSet1.Active() && ClientDataSet1.RecordCount() > 0;
    SpeedButton3->setEnabled(hasStations);
    if (!hasStations) {
        SpeedButton3->setChecked(false);
        ListView1->setVisible(false);
        return;
    }
    if (ListView1->isHidden()) return;
    const std::int32_t shown = ClientDataSet1.RecNo();
    FErrorDisplay.run([this] { fillPreview(); });
    returnToShownStation(shown);
}

void TForm1::ListView1ColumnClick(int column) {
    ListView1->rows().sortByCaption(
        SortAscending, [column](std::u16string_view first, std::u16string_view second) {
            return CompareListItems(first, second, column);
        });
    ListView1->header()->setSortIndicator(column,
                                          SortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    ListView1->header()->setSortIndicatorShown(true);
    SortAscending = !SortAscending;
}

int TForm1::CompareListItems(std::u16string_view caption1, std::u16string_view caption2,
                             int column) {
    (void)column;  // the captions are compared, whatever the column
    const int result = compareCaptions(caption1, caption2);
    return SortAscending ? result : -result;
}

// ---- Station files and station lists ---------------------------------------------------------

void TForm1::openFiles(const QStringList& paths) {
    FStationListFiles.openFiles(paths);
}

void TForm1::ImportListItemClick() {
    FStationListFiles.importChosenLists();
}

void TForm1::ExportListItemClick() {
    FStationListFiles.exportChosenList();
}

QWidget& TForm1::widget() {
    return *this;
}

const QWidget& TForm1::quitButton() {
    return *BitBtn4;
}

void TForm1::stationsAdded() {
    SpeedButton1->setEnabled(true);
    FStationsChanged = true;
    refreshOutputPage();
}

void TForm1::showStation(std::int32_t position) {
    returnToShownStation(position);
    LoadRecordIntoInputs();
}

void TForm1::listReplacedByFile(const QString& fileName, const QString& folder) {
    if (ClientDataSet1.RecordCount() > 0) SpeedButton1->setEnabled(true);
    LabeledEdit1->setText(fileName);
    setOutputFolder(folder);
    FStationsChanged = false;
    LoadRecordIntoInputs();
    refreshOutputPage();
}

// ---- State kept in the controls --------------------------------------------------------------

std::u16string TForm1::outputFolder() const {
    return StatusBar1->PanelText(1).toStdU16String();
}

void TForm1::setOutputFolder(const QString& folder) {
    StatusBar1->SetPanelText(1, folder);
}

bool TForm1::inEditMode() const {
    return SpeedButton1->isChecked();
}

// ---- Settings file ---------------------------------------------------------------------------

void TForm1::LoadSettings() {
    OutputSettings current;
    current.outputFolder = outputFolder();
    current.openFolder = CheckBox2->isChecked();
    const OutputSettings read = readOutputSettings(settingsFilePath(), current);
    setOutputFolder(qText(read.outputFolder));
    CheckBox2->setChecked(read.openFolder);
}

void TForm1::SaveSettings() {
    OutputSettings settings;
    settings.outputFolder = outputFolder();
    settings.openFolder = CheckBox2->isChecked();
    writeOutputSettings(settingsFilePath(), settings);
}

// ---- Window events ---------------------------------------------------------------------------

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;  // restored from the taskbar, not shown anew
    if (QWindow* window = windowHandle()) {
        connect(window, &QWindow::screenChanged, this, &TForm1::refreshBanner,
                Qt::UniqueConnection);
    }
    refreshBanner();
    handle(&TForm1::FormShow);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Leaving during an import is asked about first; the window closes once it is undone.
    if (FStationListFiles.importRunning()) {
        event->ignore();
        FStationListFiles.askToStopImportAndClose();
        return;
    }
    // A change to the station shown in edit mode is asked about as on every move away from it
    // (保存 stores it, and the stations then wait to be generated).
    bool mayLeaveStation = false;
    FErrorDisplay.run([this, &mayLeaveStation] { mayLeaveStation = leaveShownStation(); });
    if (!mayLeaveStation || !confirmLeaving()) {
        event->ignore();
        return;
    }
    if (handle(&TForm1::FormClose))
        event->accept();
    else
        event->ignore();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!FStationListFiles.takeFileDrag(event)) QWidget::dragEnterEvent(event);
}

void TForm1::dropEvent(QDropEvent* event) {
    if (!FStationListFiles.takeFileDrag(event)) QWidget::dropEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return QWidget::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);

    // Alt+M belongs to the window: claiming it here keeps any control's mnemonic (the save
    // button's caption underlines M) from firing as a shortcut, so the key arrives as a key
    // press and the save runs once.
    if (event->type() == QEvent::ShortcutOverride && widget->window() == this &&
        isSaveShortcut(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }

    if ((event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
         event->type() == QEvent::Drop) &&
        widget->window() == this && FStationListFiles.takeFileDrag(event))
        return true;

    if (event->type() == QEvent::KeyPress) {
        // A key press travels from the focused control up to its parents; the window looks at
        // it once, on its first stop.
        QWidget* focus = QApplication::focusWidget();
        const bool firstStop = focus != nullptr ? widget == focus : widget == this;
        if (firstStop && widget->window() == this) {
            bool handled = false;
            const bool completed =
                FErrorDisplay.run([&] { handled = FormShortCut(*static_cast<QKeyEvent*>(event)); });
            if (handled || !completed) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm1::confirmLeaving() {
    bool stationsWouldBeLost = false;
    FErrorDisplay.run([this, &stationsWouldBeLost] {
        stationsWouldBeLost =
            FStationsChanged && ClientDataSet1.Active() && ClientDataSet1.RecordCount() > 0;
    });
    if (!stationsWouldBeLost) return true;
    MessageBoxRequest question =
        windowMessage(u"还有电台尚未生成电台文件，退出后将丢失。确定退出吗？",
                      MessageBoxIcon::Question, MessageBoxButtons::YesNo, false);
    question.defaultAnswer = MessageBoxAnswer::No;
    return FMessageBoxes.show(question) == MessageBoxAnswer::Yes;
}

void TForm1::returnToShownStation(std::int32_t position) {
    if (!inEditMode() || position < 1 || !ClientDataSet1.Active()) return;
    const std::int32_t count = ClientDataSet1.RecordCount();
    if (count == 0) return;
    ClientDataSet1.SetRecNo(std::min(position, count));
    showPosition();
}

bool TForm1::handle(void (TForm1::*handler)()) {
    return FErrorDisplay.run([this, handler] { (this->*handler)(); });
}

void TForm1::refreshBanner() {
    Image1->setPixmap(bannerPixmap(devicePixelRatioF()));
}
