/*
 * Reads all card information in a background job behind a busy popup while the dialog is being
 * constructed. The job also writes the device information file. The results fill one table per
 * card tab plus a final error tab, all before the dialog is shown. The error list is kept as a
 * member, and it feeds both the error tab and the slot marks on the machine panel that "Sketch
 * Map" reads in a second job. RunDeviceInfoDlg checks Read() and FileWritten() before it runs the
 * dialog.
 */
#include "devicecfg/ui/DlgDeviceInfoList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <optional>
#include <utility>

#include "devicecfg/ui/MachinePanelDlg.h"
#include "link/CommunicateManager.h"
#include "platform/BackgroundJob.h"
#include "widgets/ListColumns.h"
#include "widgets/NoticePresenter.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Converts std::string to QString, used for every header and cell text.
QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CDlgDeviceInfoList::CDlgDeviceInfoList(const DeviceInfoSources& sources, QWidget* parent)
    : QDialog(parent), m_link(*sources.link), m_panelTool(sources.panelTool) {
    setObjectName(QStringLiteral("deviceInfoDlg"));
    setWindowTitle(TemplateText("Device info", "设备信息", "裝置資訊"));
    setWindowIcon(QApplication::windowIcon());

    // The file and the lists take one query per card: a job with the busy popup.
    struct Reading {
        bool fileWritten = false;
        DeviceInfoTables tables;
    };
    BackgroundJob job("device information");
    job.SetPopup(
        TemplateText("Reading the device information...", "正在读取设备信息...", "正在讀取裝置資訊...")
            .toStdString());
    // The sources point into the program, not into this dialog: after Escape the reads end alone.
    std::optional<Reading> reading = job.Run<Reading>([sources](JobControl&) {
        Reading r;
        r.fileWritten = WriteDeviceInfoFile(sources, DeviceInfoFilePath());
        r.tables = ReadDeviceInfo(sources);
        return r;
    });
    // When the job returned nothing, a default Reading is used: no rows in any table and
    // fileWritten false.
    m_read = reading.has_value();
    const Reading read = std::move(reading).value_or(Reading{});
    m_fileWritten = read.fileWritten;

    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    layout->addWidget(m_tabs, 1);
    std::vector<QTableWidget*> lists;
    // The vector index equals the tab index, which the card fill and kInfoErrors rely on below.
    for (int tab = 0; tab < kInfoTabCount; ++tab) {
        lists.push_back(makeList(tab));
        m_tabs->addTab(lists.back(), qt(DeviceInfoTabTitle(tab)));
    }
    m_tabs->setCurrentIndex(0);

    const DeviceInfoTables& tables = read.tables;
    // Only the first kInfoCardTabs lists take card rows; the list at kInfoErrors is filled from
    // the errors instead.
    for (int tab = 0; tab < kInfoCardTabs; ++tab) {
        fillCardList(lists[static_cast<std::size_t>(tab)], tables.cards[static_cast<std::size_t>(tab)]);
    }
    // This must be set before FillErrorList, which reads the member rather than taking the rows as
    // a parameter.
    m_errors = tables.errors;
    FillErrorList(lists[kInfoErrors]);
    for (QTableWidget* list : lists) {
        FitColumns(list, list->horizontalHeader());
    }

    auto* buttons = new QHBoxLayout;
    auto* sketchMap = new QPushButton(TemplateText("Sketch Map", "示意图", "示意圖"), this);
    sketchMap->setObjectName(QStringLiteral("sketchMap"));
    connect(sketchMap, &QPushButton::clicked, this, &CDlgDeviceInfoList::OnSketchMap);
    buttons->addWidget(sketchMap);
    buttons->addStretch(1);
    auto* ok = new QPushButton(TemplateText("OK", "确定", "確定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    resize(900, 420);
}

QTableWidget* CDlgDeviceInfoList::makeList(int tab) {
    const std::vector<std::string> columns = DeviceInfoColumns(tab);
    auto* list = new QTableWidget(0, static_cast<int>(columns.size()), this);
    list->setObjectName(QStringLiteral("list%1").arg(tab));
    QStringList headers;
    for (const std::string& c : columns) {
        headers << qt(c);
    }
    list->setHorizontalHeaderLabels(headers);
    list->verticalHeader()->hide();
    list->setShowGrid(true);
    // A click neither selects nor edits a row.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < list->columnCount(); ++c) {
        list->setColumnWidth(c, 120);
    }
    return list;
}

void CDlgDeviceInfoList::fillCardList(QTableWidget* list, const std::vector<DeviceInfoRow>& rows) {
    list->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const DeviceInfoRow& row = rows[static_cast<std::size_t>(r)];
        // Extra cells beyond the column count are dropped, and a row with fewer cells leaves its
        // trailing columns without items.
        for (int c = 0; c < static_cast<int>(row.cells.size()) && c < list->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(qt(row.cells[static_cast<std::size_t>(c)]));
            // Every cell of a row flagged faulty is drawn red on black.
            if (row.faulty) {
                item->setForeground(QColor(255, 0, 0));
                item->setBackground(QColor(0, 0, 0));
            }
            list->setItem(r, c, item);
        }
    }
}

void CDlgDeviceInfoList::FillErrorList(QTableWidget* list) {
    list->setRowCount(static_cast<int>(m_errors.size()));
    for (int r = 0; r < static_cast<int>(m_errors.size()); ++r) {
        const std::vector<std::string> cells = DeviceInfoErrorCells(m_errors[static_cast<std::size_t>(r)]);
        for (int c = 0; c < static_cast<int>(cells.size()) && c < list->columnCount(); ++c) {
            list->setItem(r, c, new QTableWidgetItem(qt(cells[static_cast<std::size_t>(c)])));
        }
    }
}

std::vector<std::int32_t> CDlgDeviceInfoList::FaultySlots() const {
    std::vector<std::int32_t> faulty;
    for (const DeviceInfoError& error : m_errors) {
        // The slot text is parsed in base 10 and stops at the first non-digit: "12a" gives 12, and
        // a non-numeric slot gives 0.
        faulty.push_back(static_cast<std::int32_t>(std::strtol(error.slot.c_str(), nullptr, 10)));
    }
    return faulty;
}

void CDlgDeviceInfoList::OnSketchMap() {
    // A zero from IsConnected means no link, so only the notice is shown.
    if (m_link.IsConnected() == 0) {
        PresentNotice(Notice("please connect!"));
        return;
    }
    // Without a panel tool nothing happens and no notice is shown.
    if (m_panelTool == nullptr) {
        return;
    }
    BackgroundJob job("machine panel read");
    job.SetPopup(
        TemplateText("Reading the device information...", "正在读取设备信息...", "正在讀取裝置資訊...")
            .toStdString());
    std::optional<MachinePanelModel> model =
        job.Run<MachinePanelModel>([&tool = *m_panelTool, &link = m_link](JobControl& control) {
            // The job reads through references to the tool and the link and polls the job's cancel
            // flag, so Escape can stop the read partway.
            return ReadMachinePanel(tool, link, [&control] { return control.Cancelled(); });
        });
    // A missing model and a cancelled job both skip the panel.
    if (!model || job.Cancelled()) {
        return;
    }
    CMachinePanelDlg panel(std::move(*model), this);
    // The panel marks the slots parsed from the error list, in the order of that list.
    panel.SetMarkedSlots(FaultySlots());
    panel.exec();
}

void RunDeviceInfoDlg(QWidget* parent, AppContext& context) {
    CDlgDeviceInfoList dialog(DeviceInfoSourcesOf(context), parent);
    // When the reading was ended, no dialog appears and no file warning is shown.
    if (!dialog.Read()) {
        return; // Escape on the reading, or the quit
    }
    // The warning comes before the dialog, which still opens with whatever was read.
    if (!dialog.FileWritten()) {
        const QString text = TemplateText("The device information file could not be written:\n%1",
                                          "无法写入设备信息文件：\n%1", "無法寫入設備資訊檔案：\n%1")
                                 .arg(QString::fromStdString(DeviceInfoFilePath().string()));
        PresentNotice(Notice(text.toStdString(), {}, MsgIcon::Warning));
    }
    dialog.exec();
}

} // namespace quorlen
