/*
 * Edits the preview cards' network and picture settings: one tab per card over a single shared
 * page that shows whichever card's tab is selected. Setup parses the page and hands the card index
 * and page to the shared settings object on the link's calls. Setup and the tabs stay disabled
 * until the reply, and the result is reported through notices. The settings object is held by a
 * shared pointer that the call's work holds as well.
 */
#include "video/ui/DlgRecordSet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PackText.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

QString AddressText(const std::array<std::int32_t, 4>& a) {
    // Each part keeps only its low eight bits, so 300 would show as 44.
    return QStringLiteral("%1.%2.%3.%4").arg(a[0] & 0xFF).arg(a[1] & 0xFF).arg(a[2] & 0xFF).arg(a[3] & 0xFF);
}

std::optional<std::array<std::int32_t, 4>> ParseAddress(const QString& text) {
    static const QRegularExpression kQuad(
        QStringLiteral("^\\s*(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\s*$"));
    const QRegularExpressionMatch m = kQuad.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    std::array<std::int32_t, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const int v = m.captured(i + 1).toInt();
        if (v > 255) {
            return std::nullopt;
        }
        out[static_cast<std::size_t>(i)] = v;
    }
    return out;
}

QComboBox* Combo(const QStringList& items, bool enabled) {
    // The box is created without a parent; the form layout reparents it onto the page when its row
    // is added.
    auto* box = new QComboBox;
    box->addItems(items);
    box->setEnabled(enabled);
    return box;
}

} // namespace

CDlgRecordChild::CDlgRecordChild(QWidget* parent) : QWidget(parent) {
    // The line edits are likewise parented by the form below.
    m_ip = new QLineEdit;
    m_gateway = new QLineEdit;
    m_mask = new QLineEdit;
    m_mac = new QLineEdit;
    m_ip->setObjectName(QStringLiteral("ip"));
    m_gateway->setObjectName(QStringLiteral("gateway"));
    m_mask->setObjectName(QStringLiteral("mask"));
    m_mac->setObjectName(QStringLiteral("mac"));
    // Encoding, delay and resolution are shown but disabled, and the delay list is empty.
    m_encoding = Combo({QStringLiteral("h.264"), QStringLiteral("h.265")}, false);
    m_bitRate = Combo({PackText("DlgRecordChild", "strRate1"), PackText("DlgRecordChild", "strRate2"),
                       PackText("DlgRecordChild", "strRate3")},
                      true);
    m_delay = Combo({}, false);
    m_resolution = Combo({QStringLiteral("1920*1080@60Hz"), QStringLiteral("2560*1440@30Hz")}, false);
    m_layout = Combo({QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("32"),
                      QStringLiteral("64")},
                     true);
    m_quality = Combo({PackText("DlgRecordChild", "strCombo1"), PackText("DlgRecordChild", "strCombo2"),
                       PackText("DlgRecordChild", "strCombo3")},
                      true);
    // The layout starts at 16 until Show sets the card's value.
    m_layout->setCurrentIndex(2);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("IP"), m_ip);
    form->addRow(TemplateText("Gateway", "网关", "閘道"), m_gateway);
    form->addRow(TemplateText("Subnet mask", "子网掩码", "子網路遮罩"), m_mask);
    form->addRow(QStringLiteral("MAC"), m_mac);
    form->addRow(TemplateText("Encoding", "编码", "編碼"), m_encoding);
    form->addRow(TemplateText("Bit rate", "码率", "位元率"), m_bitRate);
    form->addRow(TemplateText("Delay", "延时", "延時"), m_delay);
    form->addRow(TemplateText("Output resolution", "输出分辨率", "輸出解析度"), m_resolution);
    form->addRow(TemplateText("Maximum preview number", "最大预监数", "最大預監數"), m_layout);
    form->addRow(TemplateText("Image quality", "图像质量", "影像品質"), m_quality);
}

void CDlgRecordChild::Show(const RecordCardPage& page) {
    // Show leaves the delay list untouched, and Read does not report it.
    m_ip->setText(AddressText(page.ip));
    m_gateway->setText(AddressText(page.gateway));
    m_mask->setText(AddressText(page.mask));
    m_mac->setText(QString::fromStdString(page.mac));
    m_encoding->setCurrentIndex(page.encodingIndex);
    m_bitRate->setCurrentIndex(page.bitRateIndex);
    m_resolution->setCurrentIndex(page.resolutionIndex);
    m_layout->setCurrentIndex(page.layoutIndex);
    m_quality->setCurrentIndex(page.qualityIndex);
}

std::optional<RecordCardPage> CDlgRecordChild::Read() const {
    const auto ip = ParseAddress(m_ip->text());
    const auto gateway = ParseAddress(m_gateway->text());
    const auto mask = ParseAddress(m_mask->text());
    // One bad address rejects the whole page; the MAC text is taken as typed.
    if (!ip || !gateway || !mask) {
        return std::nullopt;
    }
    RecordCardPage page;
    page.ip = *ip;
    page.gateway = *gateway;
    page.mask = *mask;
    page.mac = m_mac->text().toStdString();
    page.encodingIndex = m_encoding->currentIndex();
    page.bitRateIndex = m_bitRate->currentIndex();
    page.resolutionIndex = m_resolution->currentIndex();
    page.layoutIndex = m_layout->currentIndex();
    page.qualityIndex = m_quality->currentIndex();
    return page;
}

CDlgRecordSet::CDlgRecordSet(CCommunicateManager& link, CRecordCardCtrl& ctrl,
                             std::function<void()> closePreviews, QWidget* parent)
    : QDialog(parent), m_settings(std::make_shared<CRecordSettings>(ctrl)),
      m_closePreviews(std::move(closePreviews)), m_link(link) {
    setWindowTitle(TemplateText("Preview card settings", "预监卡设置", "預監卡設定"));
    m_tabs = new QTabBar;
    // Tab c is titled with c + 1, so the first card shows as number 1.
    for (int c = 0; c < m_settings->CardCount(); ++c) {
        m_tabs->addTab(PackText("DlgRecordSet", "strRecordCard") + QString::number(c + 1));
    }
    m_page = new CDlgRecordChild;
    m_setup = new QPushButton(TemplateText("Setup", "设置", "設定"));
    auto* cancel = new QPushButton(TemplateText("Cancel", "取消", "取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_setup);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_page);
    layout->addLayout(buttons);
    connect(m_setup, &QPushButton::clicked, this, &CDlgRecordSet::OnSetup);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tabs, &QTabBar::currentChanged, this, &CDlgRecordSet::OnSelChangeTab);
    // With no cards, Setup stays off and the page stays empty.
    m_setup->setEnabled(m_settings->CardCount() > 0);
    if (m_settings->CardCount() > 0) {
        // The tab signal was connected after the tabs were added, so the first card's page is
        // filled explicitly here.
        OnSelChangeTab(0);
    }
}

void CDlgRecordSet::OnSelChangeTab(int index) {
    // The index can be -1 when the bar has no tabs.
    if (index >= 0 && index < m_settings->CardCount()) {
        m_page->Show(m_settings->ShowCard(index));
    }
}

void CDlgRecordSet::OnSetup() {
    // The card is the tab selected when Setup is pressed; the tabs are disabled below, so the
    // selection cannot change before the reply.
    const int card = m_tabs->currentIndex();
    const auto page = m_page->Read();
    if (!page) {
        PresentNotice(Notice::FromPack("DlgRecordSet", "strBadIp", "Invalid IP address!", MsgIcon::Warning));
        return;
    }
    // The reply handler restores busy, Setup and the tabs however the call ended.
    m_busy = true;
    m_setup->setEnabled(false);
    m_tabs->setEnabled(false);
    CallLink<RecordSetupResult>(
        m_link.Calls(), m_calls, "SMNT",
        [settings = m_settings, card, page = *page](CCommunicateManager& link) {
            return settings->Setup(link, card, page);
        },
        [this](const LinkReply<RecordSetupResult>& reply) {
            m_busy = false;
            m_setup->setEnabled(true);
            m_tabs->setEnabled(true);
            if (!reply.Cancelled()) { // cancelled: the link went before anything was sent
                setupDone(reply.Value());
            }
        });
}

void CDlgRecordSet::setupDone(const RecordSetupResult& result) {
    // A card in preview mode gets only this notice; no failures, preview closing or success notice
    // follow.
    if (result.outcome == RecordSetupOutcome::InPreviewMode) {
        PresentNotice(Notice::FromPack("DlgRecordSet", "strInPreview", kRecordInPreviewText));
        return;
    }
    // Each failure gets its own notice before the previews are closed.
    for (const std::string& failure : result.failures) {
        PresentNotice(Notice(failure));
    }
    // closePreviews may be unset, in which case nothing is closed.
    if (result.closePreviews && m_closePreviews) {
        m_closePreviews();
    }
    if (result.outcome == RecordSetupOutcome::Updated) {
        // The success notice follows only an update.
        PresentNotice(Notice::FromPack("InCutDlg", "strMessBox1"));
    }
}

} // namespace quorlen
