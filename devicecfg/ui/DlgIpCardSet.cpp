/*
 * Lists the IP cards in an editable table and applies the network settings of the ticked rows to
 * the devices. The constructor reads the cards in a background job before the dialog shows. It
 * records each row's card number in a vector kept parallel to the table rows. Apply collects the
 * ticked rows' current cell texts and sends them in a second job. It then writes each result into
 * the apply-state column, matching results to rows by position, and colours each row by its
 * outcome.
 */
#include "devicecfg/ui/DlgIpCardSet.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <string>
#include <utility>

#include "base/LangText.h"
#include "devicecfg/IpCardSettings.h"
#include "model/CtrlCard.h"
#include "model/InputManager.h"
#include "model/ModelParts.h"
#include "platform/BackgroundJob.h"
#include "widgets/NoticePresenter.h"
#include "widgets/OtherEditCtrl.h"
#include "widgets/PackText.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Row backgrounds by state: not ticked, ticked and waiting for apply, applied, and failed or
// invalid.
const QColor kUnticked(255, 255, 255);
const QColor kTicked(124, 124, 114);
const QColor kApplied(100, 100, 255);
const QColor kFailed(255, 0, 0);

// The header text key, cell alignment and initial width for one column.
struct ColumnSpec {
    const char* key;
    Qt::Alignment alignment;
    int width;
};

// The entries are indexed by the column constants, so this order must match the order of the texts
// array in FillCardList.
constexpr ColumnSpec kColumns[CDlgIpCardSet::kColumnCount] = {
    {"strNO", Qt::AlignRight, 50},
    {"strName", Qt::AlignLeft, 80},
    {"strIP", Qt::AlignRight, 100},
    {"strgateway", Qt::AlignRight, 100},
    {"strmask", Qt::AlignHCenter, 100},
    {"strMac", Qt::AlignHCenter, 120},
    {"strApplyState", Qt::AlignHCenter, 100},
};

} // namespace

CDlgIpCardSet::CDlgIpCardSet(ModelParts& parts, QWidget* parent) : QDialog(parent), m_parts(parts) {
    setObjectName(QStringLiteral("ipCardSetDlg"));
    setWindowTitle(TemplateText("IP card settings", "IP卡设置", "IP卡設定"));
    setWindowIcon(QApplication::windowIcon());
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(TemplateText("IP Card List", "IP卡列表", "IP卡列表"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_list = new COtherEditCtrl(group);
    m_list->setObjectName(QStringLiteral("cardList"));
    groupLayout->addWidget(m_list);
    layout->addWidget(group, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* apply = new QPushButton(TemplateText("Apply", "应用", "應用"), this);
    apply->setObjectName(QStringLiteral("apply"));
    // Neither button becomes the default, so Enter pressed while editing a cell does not click
    // Apply or Cancel.
    apply->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, &CDlgIpCardSet::OnApply);
    buttons->addWidget(apply);
    auto* cancel = new QPushButton(TemplateText("Cancel", "取消", "取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The card reads run here, so the dialog shows only after they finish.
    FillCardList();
    resize(760, 360);
}

void CDlgIpCardSet::FillCardList() {
    m_list->setColumnCount(kColumnCount);
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList headers;
    for (const ColumnSpec& c : kColumns) {
        headers << PackText("DlgIpCardSet", c.key);
    }
    m_list->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < kColumnCount; ++c) {
        m_list->horizontalHeaderItem(c)->setTextAlignment(kColumns[c].alignment | Qt::AlignVCenter);
        m_list->setColumnWidth(c, kColumns[c].width);
    }

    // One read per card: a job with the busy popup.
    BackgroundJob job("IP card read");
    job.SetPopup(TemplateText("Reading the IP cards...", "正在读取IP卡...", "正在讀取IP卡...").toStdString());
    // An ended job gives an empty vector, which leaves the table with no rows.
    const std::vector<IpCardRow> rows =
        job.Run<std::vector<IpCardRow>>(
               [&link = *m_parts.link, &cards = *m_parts.ctrlCard, &inputs = *m_parts.inputs](JobControl&) {
                   return ReadIpCards(link, cards, inputs);
               })
            .value_or(std::vector<IpCardRow>{});
    m_list->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const IpCardRow& row = rows[static_cast<std::size_t>(r)];
        // The number column is 1-based (row 0 shows "1"), and the apply-state column starts empty.
        const std::string texts[kColumnCount] = {std::to_string(r + 1),  row.name,
                                                 row.network.ipAddress,  row.network.gateway,
                                                 row.network.subnetMask, row.network.macAddress,
                                                 std::string()};
        for (int c = 0; c < kColumnCount; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(texts[c]));
            item->setTextAlignment(kColumns[c].alignment | Qt::AlignVCenter);
            if (c == kNo) {
                // The number cell carries the tick box and is made non-editable; the other cells
                // keep their default flags.
                item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
                item->setCheckState(Qt::Unchecked);
            }
            m_list->setItem(r, c, item);
        }
        colourRow(r, kUnticked);
        // The entry at index r is the card for table row r, and OnApply reads it by that row
        // index.
        m_cardNumbers.push_back(row.cardNumber);
    }
    if (m_list->rowCount() > 0) {
        m_list->selectRow(0);
    }
}

void CDlgIpCardSet::colourRow(int row, const QColor& background) {
    for (int c = 0; c < kColumnCount; ++c) {
        if (QTableWidgetItem* item = m_list->item(row, c)) {
            item->setBackground(background);
            // The text is reset to black on every recolour, whatever the background.
            item->setForeground(QColor(0, 0, 0));
        }
    }
}

void CDlgIpCardSet::OnApply() {
    std::vector<int> ticked;
    std::vector<std::pair<std::int32_t, NetworkInputs>> cards;
    const auto text = [this](int row, int column) {
        const QTableWidgetItem* item = m_list->item(row, column);
        return item ? item->text().toStdString() : std::string();
    };
    // Each apply first clears all earlier states and recolours every row by its tick alone.
    for (int r = 0; r < m_list->rowCount(); ++r) {
        m_list->item(r, kApplyState)->setText(QString());
        const bool on = m_list->item(r, kNo)->checkState() == Qt::Checked;
        colourRow(r, on ? kTicked : kUnticked);
        if (on) {
            ticked.push_back(r);
            // What is sent is the text the cells hold now, including edits. The NetworkInputs
            // order is IP, mask, gateway, MAC, which differs from the column order.
            cards.emplace_back(m_cardNumbers[static_cast<std::size_t>(r)],
                               NetworkInputs{text(r, kIp), text(r, kMask), text(r, kGateway), text(r, kMac)});
        }
    }
    BackgroundJob job("IP card apply");
    job.SetPopup(
        TemplateText("Applying the IP card settings...", "正在应用IP卡设置...", "正在應用IP卡設定...")
            .toStdString());
    const std::optional<std::vector<IpCardApply>> applied = job.Run<std::vector<IpCardApply>>(
        [&link = *m_parts.link, cards](JobControl&) { return ApplyIpCards(link, cards); });
    if (!applied) {
        return; // the program is closing
    }
    const std::vector<IpCardApply>& results = *applied;

    // Repainting stays off until every ticked row is updated, so the table redraws once.
    m_list->setUpdatesEnabled(false);
    // results[i] is read as the outcome for ticked[i], one per sent card in the order it was sent.
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        const int row = ticked[i];
        QString state;
        switch (results[i]) {
        case IpCardApply::Applied:
            state = PackText("InputConfigDlg", "strSuccess");
            break;
        case IpCardApply::Failed:
            state = PackText("InputConfigDlg", "strFailed");
            break;
        case IpCardApply::Invalid:
            state = PackText("ConnectConfigDlg", "strMessBox4");
            break;
        }
        // Both Failed and Invalid colour the row red; only the state text tells them apart.
        colourRow(row, results[i] == IpCardApply::Applied ? kApplied : kFailed);
        m_list->item(row, kApplyState)->setText(state);
    }
    m_list->setUpdatesEnabled(true);
    // The closing notice appears after every finished apply, even when no row was ticked.
    PresentNotice(Notice::FromPack("InputConfigDlg", "strMessBox1", {}, MsgIcon::Information,
                                   GetLangText("InputConfigDlg", "strMessBox2")));
}

// Returns true only when the dialog ended as Accepted.
bool RunDlgIpCardSet(ModelParts& parts, QWidget* parent) {
    CDlgIpCardSet dialog(parts, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace quorlen
