/*
 * Lists the outputs that offer clocks, shows one clock's settings in the basic controls and on the
 * picture and text pages, and sends each change to the device as one write. The constructor builds
 * the widgets and runs a busy-popup job that lists the outputs and reads clock 1 of the first. It
 * connects the list and clock-id signals only afterwards. SendClockWrite counts each write in
 * m_writes; its reply queues a notice through tell, and writeArrived then runs what waits on
 * m_writes, such as later reads and the save of all outputs. m_outputAddress turns the selected
 * list row into the device address that single writes and reloads target.
 */
#include "overlays/ui/ClockSetDlg.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "link/ClockCommand.h"
#include "link/CommunicateManager.h"
#include "link/HexParameterFile.h"
#include "model/OutputManager.h"
#include "overlays/ClockSettings.h"
#include "overlays/ClockTexts.h"
#include "overlays/ui/ClockImageDialog.h"
#include "overlays/ui/ClockMessageBoxes.h"
#include "overlays/ui/ClockTextDialog.h"
#include "platform/BackgroundJob.h"
#include "shell/AppContext.h"
#include "shell/UiLanguage.h"
#include "widgets/DropListCombo.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// The clock queries take one exchange each, the outputs' list one per output, the save of all one per
// output: a job with the busy popup, whose Escape stops before the next exchange.
template <class R> std::optional<R> runClockJob(const QString& popup, std::function<R(JobControl&)> work) {
    BackgroundJob job("clock read");
    job.SetPopup(popup.toStdString());
    std::optional<R> read = job.Run<R>(std::move(work));
    // Ended by its Escape (or a quit): what it read so far is not shown.
    return job.Cancelled() ? std::nullopt : std::move(read);
}

// Differs from runClockJob only in its popup text; the constructor's first read and
// LoadClockSettings use it.
template <class R> std::optional<R> readClocks(std::function<R(JobControl&)> work) {
    return runClockJob<R>(TemplateText("Reading the clocks...", "正在读取时钟...", "正在讀取時鐘..."),
                          std::move(work));
}

} // namespace

// The parts are references into the context, so the context must outlive any dialog built from
// them; the outputs are kept as a reference to the context part, not as a list.
ClockDialogParts ClockDialogPartsOf(AppContext& context) {
    return {context.Link(), context.Link().ClockCommands(), context.Model().outputs,
            *context.Model().HexParameters()};
}

// m_timeZones is built from m_form in the initializer list, which works because the class declares
// m_form before m_timeZones; the zone names stay in the language the dialog opened in.
CClockSetDlg::CClockSetDlg(const ClockDialogParts& parts, QWidget* parent)
    : QDialog(parent), m_form(GetUiLanguage()), m_timeZones(ClockTimeZoneNames(ClockTextsInChinese(m_form))),
      m_parts(parts) {
    setWindowTitle(TemplateText("Clock Set", "时钟设置", "時鐘設定"));
    // The default chooser accepts any file; SetFileChooser replaces it, and onWriteToDevice treats
    // an empty path as cancelled.
    m_chooseFile = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(), QStringLiteral("所有文件 (*)"));
    };
    // The widgets must exist before the read below, since fillOutputs and showClockSettings write
    // into them.
    buildWidgets();
    // Each output's functions, then clock 1 of the first that has clocks.
    struct Opening {
        std::vector<ClockOutput> outputs;
        std::optional<ClockSettings> first;
    };
    // The work gets a copy of the parts, which holds only references, and checks for Escape
    // between the output listing and the clock read, so a cancel stops before the second exchange.
    const std::optional<Opening> opening = readClocks<Opening>([parts = m_parts](JobControl& control) {
        Opening o;
        const auto stop = [&control] { return control.Cancelled(); };
        o.outputs = ListClockOutputs(parts.clocks, *parts.outputs, stop);
        if (!o.outputs.empty() && !control.Cancelled()) {
            // The first listed output is the one fillOutputs selects as row 0, so the clock shown
            // matches the selection.
            o.first =
                ReadClockSettings(parts.clocks, CClockCommand::Channel(o.outputs.front().address), 1, stop);
        }
        return o;
    });
    // A cancelled job gives an empty list: with no rows GetCurrentClock returns nothing, so single
    // writes are dropped.
    fillOutputs(opening ? opening->outputs : std::vector<ClockOutput>{});
    if (opening && opening->first) {
        showClockSettings(*opening->first, 1);
    }
    // Connected after the first load: only the operator's choices reload.
    connect(m_outputs, &QListWidget::currentRowChanged, this, &CClockSetDlg::onOutputChanged);
    // activated fires only on the operator's pick, not when showClockSettings refills the combo,
    // so a load does not start another load.
    connect(m_clockId, &QComboBox::activated, this, &CClockSetDlg::onClockIdChosen);
}

CClockSetDlg::~CClockSetDlg() = default;

bool CClockSetDlg::TextsInChinese() const {
    return ClockTextsInChinese(m_form);
}

void CClockSetDlg::buildWidgets() {
    const bool chinese = TextsInChinese();
    const UiLanguage form = m_form;

    // The clock data transfer.
    auto* writeFile = new QPushButton(form == UiLanguage::English ? QStringLiteral("Download File to Device")
                                                                  : QStringLiteral("下载文件到设备"),
                                      this);
    writeFile->setObjectName(QStringLiteral("writeFileToDevice"));
    auto* readFile = new QPushButton(form == UiLanguage::English ? QStringLiteral("Read File from Device")
                                                                 : QStringLiteral("从设备中读取文件"),
                                     this);
    readFile->setObjectName(QStringLiteral("readFileFromDevice"));
    // In a QDialog an auto-default button takes Enter while it has focus; turning that off keeps
    // Enter on m_setTimeZone, the default button.
    for (QPushButton* b : {writeFile, readFile}) {
        b->setAutoDefault(false);
    }

    auto* outputBox = new QGroupBox(TemplateText("Output", "输出", "輸出"), this);
    m_outputs = new QListWidget(outputBox);
    m_outputs->setObjectName(QStringLiteral("outputs"));
    (new QVBoxLayout(outputBox))->addWidget(m_outputs);

    QGroupBox* basic = buildBasicSettings(chinese);
    QGroupBox* advanced = buildAdvancedSettings(chinese);

    // The English form, and any form not tested below, keeps the English caption; Default gets the
    // simplified one, TraditionalChinese the traditional one.
    QString saveCaption = QStringLiteral("Save Clock Settings");
    if (form == UiLanguage::Default) {
        saveCaption = QStringLiteral("固化当前板卡时钟设置");
    } else if (form == UiLanguage::TraditionalChinese) {
        saveCaption = QStringLiteral("固化時鐘設置");
    }
    auto* saveCurrent = new QPushButton(saveCaption, this);
    saveCurrent->setObjectName(QStringLiteral("saveCurrent"));
    saveCurrent->setAutoDefault(false);
    QPushButton* saveAll = nullptr;
    // The save of all outputs has a button only in the Default form, so onSaveAll can be reached
    // only there.
    if (form == UiLanguage::Default) {
        saveAll = new QPushButton(QStringLiteral("固化所有板卡时钟设置"), this);
        saveAll->setObjectName(QStringLiteral("saveAll"));
        saveAll->setAutoDefault(false);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(writeFile);
    top->addWidget(readFile);
    top->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(basic);
    right->addWidget(advanced, 1);
    auto* saves = new QHBoxLayout;
    saves->addStretch(1);
    saves->addWidget(saveCurrent);
    if (saveAll) {
        saves->addWidget(saveAll);
    }
    right->addLayout(saves);
    auto* middle = new QHBoxLayout;
    middle->addWidget(outputBox);
    middle->addLayout(right, 1);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top);
    whole->addLayout(middle, 1);

    connect(saveCurrent, &QPushButton::clicked, this, &CClockSetDlg::onSaveCurrent);
    if (saveAll) {
        connect(saveAll, &QPushButton::clicked, this, &CClockSetDlg::onSaveAll);
    }
    connect(readFile, &QPushButton::clicked, this, &CClockSetDlg::onReadFromDevice);
    connect(writeFile, &QPushButton::clicked, this, &CClockSetDlg::onWriteToDevice);
}

// Clock ID, time zone and display mode, each zone and mode with its "set".
QGroupBox* CClockSetDlg::buildBasicSettings(bool chinese) {
    auto* basic = new QGroupBox(TemplateText("Basic Settings", "基本设置", "基本設定"), this);
    // The clock-id and time-zone combos start empty; showClockSettings fills them from each read.
    m_clockId = new DropListCombo(basic);
    m_clockId->setObjectName(QStringLiteral("clockId"));
    m_timeZone = new DropListCombo(basic);
    m_timeZone->setObjectName(QStringLiteral("timeZone"));
    m_display = new DropListCombo(basic);
    m_display->setObjectName(QStringLiteral("display"));
    // The display entries are fixed; a read's display mode only selects one of them by index.
    for (const std::string& entry : ClockDisplayEntries(chinese)) {
        m_display->addItem(text(entry));
    }
    // Both "set" buttons are default buttons: Enter sets the time zone, Escape the display mode.
    m_setTimeZone = new QPushButton(TemplateText("set", "设置", "設定"), basic);
    m_setTimeZone->setObjectName(QStringLiteral("setTimeZone"));
    m_setTimeZone->setDefault(true);
    auto* setDisplay = new QPushButton(TemplateText("set", "设置", "設定"), basic);
    setDisplay->setObjectName(QStringLiteral("setDisplay"));
    setDisplay->setAutoDefault(false);
    auto* basicGrid = new QGridLayout(basic);
    basicGrid->addWidget(new QLabel(TemplateText("Clock ID:", "时钟ID：", "時鐘ID："), basic), 0, 0);
    basicGrid->addWidget(m_clockId, 0, 1);
    basicGrid->addWidget(new QLabel(TemplateText("Time zone selection:", "时区选择：", "時區選擇："), basic),
                         1, 0);
    basicGrid->addWidget(m_timeZone, 1, 1);
    basicGrid->addWidget(m_setTimeZone, 1, 2);
    basicGrid->addWidget(new QLabel(TemplateText("Display selection:", "显示选择：", "顯示選擇："), basic), 2,
                         0);
    basicGrid->addWidget(m_display, 2, 1);
    basicGrid->addWidget(setDisplay, 2, 2);

    connect(m_setTimeZone, &QPushButton::clicked, this, &CClockSetDlg::onSetTimeZone);
    // Closing the zone drop list sends the zone write as the button does, so a pick is written
    // without pressing set.
    connect(m_timeZone, &DropListCombo::dropDownClosed, this, &CClockSetDlg::onSetTimeZone);
    connect(setDisplay, &QPushButton::clicked, this, &CClockSetDlg::onSetDisplayMode);
    connect(m_display, &DropListCombo::dropDownClosed, this, &CClockSetDlg::onSetDisplayMode);
    return basic;
}

// The picture and text pages of the clock.
QGroupBox* CClockSetDlg::buildAdvancedSettings(bool chinese) {
    auto* advanced = new QGroupBox(TemplateText("Advanced settings", "高级设置", "進階設定"), this);
    m_tabs = new QTabWidget(advanced);
    m_tabs->setObjectName(QStringLiteral("pages"));
    // Both pages get the dialog as host, so their set buttons send through SendClockWrite and they
    // read the language from TextsInChinese.
    m_imagePage = new CClockImageDialog(this, m_tabs);
    m_imagePage->setObjectName(QStringLiteral("imagePage"));
    m_textPage = new CClockTextDialog(this, m_tabs);
    m_textPage->setObjectName(QStringLiteral("textPage"));
    const auto captions = ClockTabCaptions(chinese);
    m_tabs->addTab(m_imagePage, text(captions[0]));
    m_tabs->addTab(m_textPage, text(captions[1]));
    (new QVBoxLayout(advanced))->addWidget(m_tabs);
    return advanced;
}

void CClockSetDlg::fillOutputs(const std::vector<ClockOutput>& outputs) {
    for (const ClockOutput& output : outputs) {
        // The key is the row the item is about to take, so the map's rows and the list's rows stay
        // aligned: the third output gets key 2.
        m_outputAddress[m_outputs->count()] = output.address;
        m_outputs->addItem(text(output.name));
    }
    if (m_outputs->count() > 0) {
        // Selecting row 0 here emits currentRowChanged before the constructor connects it, so this
        // does not load a clock.
        m_outputs->setCurrentRow(0);
    }
}

void CClockSetDlg::LoadClockSettings(const std::string& channel, int clockId) {
    if (m_writes.Outstanding() > 0) {
        // The device sees the reads after the writes the operator sent before them.
        m_writes.WhenDone([this, channel, clockId] { LoadClockSettings(channel, clockId); });
        return;
    }
    const std::optional<ClockSettings> read =
        readClocks<ClockSettings>([&clocks = m_parts.clocks, channel, clockId](JobControl& control) {
            return ReadClockSettings(clocks, channel, clockId, [&control] { return control.Cancelled(); });
        });
    // A cancelled read returns nothing, and the dialog keeps showing what it had.
    if (read) {
        showClockSettings(*read, clockId);
    }
}

void CClockSetDlg::showClockSettings(const ClockSettings& s, int clockId) {
    m_clockId->clear();
    m_timeZone->clear();
    for (int n = 1; n <= s.clockCount; ++n) {
        m_clockId->addItem(QString::number(n));
    }
    // With a clock count of 0 the combo stays empty at index -1, and GetCurrentClock then gives
    // clock id 0; with 4 clocks and clockId 3 the third entry is selected.
    if (s.clockCount > 0) {
        m_clockId->setCurrentIndex(clockId - 1);
    }
    for (const std::int32_t id : s.zoneIds) {
        // An id with no known name still adds an empty entry, so combo positions keep matching the
        // device's 1-based zone positions.
        const auto name = m_timeZones.find(id);
        m_timeZone->addItem(name == m_timeZones.end() ? QString() : text(name->second));
    }
    if (s.zonePosition) {
        // zonePosition is 1-based: position 5 selects index 4, and onSetTimeZone adds the 1 back.
        m_timeZone->setCurrentIndex(*s.zonePosition - 1);
    }
    if (s.displayMode) {
        m_display->setCurrentIndex(*s.displayMode);
    }
    // A read without the picture or text part leaves that page showing its previous values.
    if (s.image) {
        m_imagePage->ShowSettings(*s.image);
    }
    if (s.text) {
        m_textPage->ShowSettings(*s.text);
    }
}

std::optional<std::pair<std::string, int>> CClockSetDlg::GetCurrentClock() const {
    // A current row of -1, with nothing selected, is not a key, so no output gives nothing.
    const auto address = m_outputAddress.find(m_outputs->currentRow());
    if (address == m_outputAddress.end()) {
        return std::nullopt;
    }
    // The address becomes a channel string and the combo index a 1-based id: row 0 with address 7
    // and index 2 gives Channel(7) and clock 3.
    return std::pair{CClockCommand::Channel(address->second), m_clockId->currentIndex() + 1};
}

void CClockSetDlg::SetFileChooser(FileChooser chooser) {
    m_chooseFile = std::move(chooser);
}

void CClockSetDlg::reject() {
    onSetDisplayMode();
}

void CClockSetDlg::closeEvent(QCloseEvent* event) {
    // Closing during a transfer is ignored; otherwise the close ends the dialog through done,
    // since reject no longer does.
    if (m_transferRunning) {
        event->ignore();
        return;
    }
    event->accept();
    done(QDialog::Rejected);
}

void CClockSetDlg::onOutputChanged() {
    if (const auto clock = GetCurrentClock()) {
        LoadClockSettings(clock->first, 1);
    }
}

void CClockSetDlg::onClockIdChosen() {
    if (const auto clock = GetCurrentClock()) {
        LoadClockSettings(clock->first, clock->second);
    }
}

void CClockSetDlg::SendClockWrite(ClockWrite write, std::string failText, bool tellSuccess) {
    const auto clock = GetCurrentClock();
    if (!clock) {
        // Without a selected output nothing is sent and nothing is counted, so nothing waits on
        // this call.
        return;
    }
    // Counted before the call goes out and balanced by the reply's writeArrived, so reads and the
    // save of all outputs asked for meanwhile run only after this answer.
    m_writes.Expect();
    // The channel and id are captured now, so changing the selection while the write is out does
    // not redirect it; clocks is captured by reference, so the command object must outlive the
    // call.
    CallLink<bool>(
        m_parts.link.Calls(), m_calls, "clock setting",
        [write = std::move(write), &clocks = m_parts.clocks, channel = clock->first,
         id = clock->second](CCommunicateManager&) { return write(clocks, channel, id); },
        [this, failText = std::move(failText), tellSuccess](const LinkReply<bool>& reply) {
            // tell shows modal boxes whose event loops can delete the dialog, so the guard is
            // taken before calling it.
            const QPointer<CClockSetDlg> alive(this);
            // A cancelled call and a false result from the command both count as a failure.
            if (reply.Cancelled() || !reply.Value()) {
                tell([failText] { ShowClockNotice(failText); });
            } else if (tellSuccess) {
                tell([] { ShowClockSetSuccess(); });
            }
            if (alive) {
                writeArrived();
            }
        });
}

void CClockSetDlg::tell(std::function<void()> notice) {
    m_notices.push_back(std::move(notice));
    if (m_telling) {
        // One box at a time, in the order of the answers.
        return;
    }
    m_telling = true;
    // The boxes hold back what waits for the writes, as a write still out would.
    m_writes.Expect();
    const QPointer<CClockSetDlg> alive(this);
    // The loop also shows notices queued by replies that arrive while a box is open.
    while (!m_notices.empty()) {
        // Taken out of the queue before it runs, so a push_back from a reply during the box cannot
        // disturb the element being shown.
        const std::function<void()> next = std::move(m_notices.front());
        m_notices.erase(m_notices.begin());
        next();
        // The box's loop may have seen the dialog go.
        if (!alive) {
            return;
        }
    }
    m_telling = false;
    // Balances the Expect taken when this run of boxes began, now that the queue is empty.
    writeArrived();
}

void CClockSetDlg::writeArrived() {
    // Arrived reports whether the last outstanding write has now been answered; only then do the
    // deferred loads and the save of all outputs run.
    if (m_writes.Arrived()) {
        m_writes.RunWaiting();
    }
}

void CClockSetDlg::onSetTimeZone() {
    // The combo index becomes the device's 1-based zone position: index 0 is sent as position 1.
    SendClockWrite([position = m_timeZone->currentIndex() +
                               1](const CClockCommand& clocks, const std::string& channel,
                                  int clockId) { return clocks.SetTimeZone(channel, clockId, position); },
                   "Set Fail!");
}

void CClockSetDlg::onSetDisplayMode() {
    // The display mode is sent as the combo index itself; Escape, through reject, and the display
    // drop list also come here.
    SendClockWrite([mode = m_display->currentIndex()](
                       const CClockCommand& clocks, const std::string& channel,
                       int clockId) { return clocks.SetDisplayMode(channel, clockId, mode); },
                   "Set Fail!");
}

void CClockSetDlg::onSaveCurrent() {
    // The clock id is ignored: the save covers the selected output's channel, and success is shown
    // with a box.
    SendClockWrite([](const CClockCommand& clocks, const std::string& channel,
                      int) { return clocks.SaveClockSettings(channel); },
                   "Set Fail!", true);
}

void CClockSetDlg::onSaveAll() {
    // Runs only after the writes sent before it are answered and their notices told, so the save
    // captures them.
    m_writes.WhenDone([this] {
        const std::optional<std::vector<std::int32_t>> failed = runClockJob<std::vector<std::int32_t>>(
            TemplateText("Saving the clocks...", "正在固化时钟设置...", "正在固化時鐘設置..."),
            [parts = m_parts](JobControl& control) {
                return SaveAllClockSettings(parts.clocks, *parts.outputs,
                                            [&control] { return control.Cancelled(); });
            });
        // Ended by its Escape: the outputs not reached yet were not saved, and nothing is told.
        if (!failed) {
            return;
        }
        // Each address that failed gets its own box: address 12 shows "12 Set Fail!".
        for (const std::int32_t address : *failed) {
            ShowClockNotice(std::to_string(address) + " Set Fail!");
        }
        ShowClockSetSuccess();
    });
}

void CClockSetDlg::runTransfer(const std::function<bool()>& transfer, bool& result) {
    // The flag makes closeEvent and both transfer handlers refuse while the transfer's popup loop
    // runs, and disabling the dialog stops its other controls.
    m_transferRunning = true;
    setEnabled(false);
    // The transfer shows its popup here; the popup's loop keeps the program answering meanwhile.
    result = transfer();
    setEnabled(true);
    m_transferRunning = false;
}

void CClockSetDlg::onReadFromDevice() {
    if (m_transferRunning) {
        return;
    }
    // The transfer reports its own failures and cancel.
    bool written = false;
    runTransfer([&file = m_parts.dataFile] { return file.ReadClockDataToFile(); }, written);
}

void CClockSetDlg::onWriteToDevice() {
    if (m_transferRunning) {
        return;
    }
    // No chooser, or a cancelled one, gives an empty path and nothing happens.
    const QString path = m_chooseFile ? m_chooseFile(this) : QString();
    if (path.isEmpty()) {
        return;
    }
    // QFile::encodeName turns the path into the local file-system encoding that the data file
    // loader is given.
    const std::string localPath = QFile::encodeName(path).toStdString();
    bool downloaded = false;
    runTransfer([&file = m_parts.dataFile, localPath] { return file.LoadHexParameterFile(localPath); },
                downloaded);
    // The download reports its own outcome; a file that could not be read has not reached it.
    const std::string& why = m_parts.dataFile.GetLastError();
    // Only a failed download with an error text adds this box; a failure with no error text is
    // left to the download's own report.
    if (!downloaded && !why.empty()) {
        ShowClockNotice((TextsInChinese() ? "文件读取失败!\n" : "The file could not be read!\n") + why);
    }
}

} // namespace quorlen
