/*
 * Builds the colour-space dialog: a combo box filled from kColorSpaceChoices with a set button in
 * one group, and OK and Cancel below it. Only set talks to the device. OnSet reads the port
 * address stored by SetPortAddress and the combo's current index, and queues a request on the
 * link's calls. The reply handler runs later and shows an error notice when the call was cancelled
 * or answered Failed. OK and Cancel only close the dialog.
 */
#include "video/ui/VideoProDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "model/ColorSpace.h"
#include "widgets/NoticePresenter.h"
#include "widgets/TemplateText.h"

namespace quorlen {

CVideoProDlg::CVideoProDlg(CCommunicateManager& link, QWidget* parent) : QDialog(parent), m_link(link) {
    setWindowTitle(QStringLiteral("video Pro"));
    auto* group = new QGroupBox(TemplateText("Color space", "色彩空间", "色彩空間"), this);
    m_colorSpace = new QComboBox(group);
    m_colorSpace->setObjectName(QStringLiteral("colorSpace"));
    // Items follow the order of kColorSpaceChoices, so a combo index is a position in that table,
    // and OnSet sends that index.
    for (const ColorSpaceChoice& choice : kColorSpaceChoices) {
        m_colorSpace->addItem(QString::fromUtf8(choice.caption));
    }
    m_colorSpace->setCurrentIndex(0);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_colorSpace);
    m_set = new QPushButton(QStringLiteral("set"), group);
    m_set->setObjectName(QStringLiteral("set"));
    // Not auto-default: giving set the focus does not make Enter press it, so Enter stays with the
    // dialog's default button.
    m_set->setAutoDefault(false);
    groupLayout->addWidget(m_set);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    buttons->addButton(TemplateText("cancel", "取消", "取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    connect(m_set, &QPushButton::clicked, this, &CVideoProDlg::OnSet);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CVideoProDlg::OnSet() {
    // The address and index are captured by value, so changing the port or the selection later
    // leaves a request that is already queued unchanged.
    const auto address = static_cast<std::uint32_t>(m_portAddress);
    const int item = m_colorSpace->currentIndex();
    CallLink<ColorSpaceOutcome>(
        m_link.Calls(), m_calls, "WICS",
        [address, item](CCommunicateManager& link) { return SetColorSpace(link, address, item); },
        [](const LinkReply<ColorSpaceOutcome>& reply) {
            // A cancelled call is treated like Failed, so the user also sees the error when no
            // answer came.
            if (reply.Cancelled() || reply.Value() == ColorSpaceOutcome::Failed) {
                PresentNotice(Notice::FromPack("SourcePropertyDlg", "strMessBox10", {}, MsgIcon::Error,
                                               GetLangText("SourcePropertyDlg", "strMessBox11")));
            }
        });
}

} // namespace quorlen
