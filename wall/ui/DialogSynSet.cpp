/*
 * Presents the wall's sync mode as a mode list with apply and a read-only current-mode field with
 * read, leaving what each choice means to m_settings. Device exchanges go through CallLink with
 * m_calls: "GYNC" reads the values on the first show and on read, and "SYNC" sends what apply
 * chose. Replies come back later in callbacks that update the widgets and present the notices
 * m_settings returns.
 */
#include "wall/ui/DialogSynSet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "wall/ui/DlgSyncInput.h"
#include "widgets/NoticePresenter.h"
#include "widgets/ReadingGate.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

void showMessage(const Notice& m) {
    PresentNotice(m);
}

using SyncReply = std::optional<SyncValues>;

// A cancelled call reads as no values, exactly like a reply without values, so m_settings treats
// both alike.
SyncReply replied(const LinkReply<SyncReply>& reply) {
    return reply.Cancelled() ? std::nullopt : reply.Value();
}

} // namespace

CDialogSynSet::CDialogSynSet(CCommunicateManager& link, const CInputManager& inputs, bool fullList,
                             QWidget* parent)
    : QDialog(parent), m_link(link), m_inputs(inputs), m_settings(inputs, fullList) {
    setObjectName(QStringLiteral("syncSettingsDialog"));
    setWindowTitle(TemplateText("Syn Set", "同步设置", "同步設定"));
    auto* layout = new QVBoxLayout(this);
    auto* set = new QGroupBox(TemplateText("Syn Set", "同步设置", "同步設定"), this);
    auto* setLayout = new QGridLayout(set);
    setLayout->addWidget(new QLabel(TemplateText("Syn Mode:", "同步模式:", "同步模式:"), set), 0, 0);
    m_modes = new QComboBox(set);
    m_modes->setObjectName(QStringLiteral("modeList"));
    for (const std::string& text : m_settings.ModeTexts()) {
        m_modes->addItem(QString::fromStdString(text));
    }
    // Nothing is selected until the opening read answers.
    m_modes->setCurrentIndex(-1);
    setLayout->addWidget(m_modes, 0, 1);
    auto* apply = new QPushButton(TemplateText("apply", "应用", "應用"), set);
    apply->setObjectName(QStringLiteral("applyButton"));
    setLayout->addWidget(apply, 0, 2);
    layout->addWidget(set);

    auto* status = new QGroupBox(TemplateText("Syn status read", "同步状态读取", "同步狀態讀取"), this);
    auto* statusLayout = new QGridLayout(status);
    statusLayout->addWidget(new QLabel(TemplateText("cur mode:", "当前模式:", "當前模式:"), status), 0, 0);
    m_current = new QLineEdit(status);
    m_current->setObjectName(QStringLiteral("currentMode"));
    m_current->setReadOnly(true);
    statusLayout->addWidget(m_current, 0, 1);
    auto* read = new QPushButton(TemplateText("read", "读取", "讀取"), status);
    read->setObjectName(QStringLiteral("readButton"));
    statusLayout->addWidget(read, 0, 2);
    layout->addWidget(status);

    connect(apply, &QPushButton::clicked, this, &CDialogSynSet::OnApply);
    connect(read, &QPushButton::clicked, this, &CDialogSynSet::OnRead);
}

void CDialogSynSet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show reads; a later show after a hide does not. The gate expects until the
    // reply arrives.
    if (!m_opened) {
        m_opened = true;
        // Shown at once; the close box stays usable while the device is read.
        m_gate = new CReadingGate(this);
        m_gate->Expect();
        CallLink<SyncReply>(
            m_link.Calls(), m_calls, "GYNC",
            [option = m_settings.Values().option](CCommunicateManager& link) {
                return ReadWallSync(link, option);
            },
            [this](const LinkReply<SyncReply>& reply) {
                // Opened weighs m_preselect with the reply, so SetPreselectBackplane must come
                // before the first show.
                m_modes->setCurrentIndex(m_settings.Opened(m_preselect, replied(reply)));
                m_gate->Arrived();
            });
    }
}

void CDialogSynSet::OnApply() {
    WallSyncSettings::Choices choices;
    // Choose may call these for modes needing more input; each opens a modal sub-dialog and gives
    // nullopt on cancel.
    choices.input = [this]() -> std::optional<std::pair<int, int>> {
        CDlgSyncInput dialog(m_inputs, this);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        SetSyncInputIndex(dialog.GetPosition());
        SetSyncOption(dialog.GetOption());
        return std::make_pair(m_inputPosition, m_option);
    };
    choices.backplane = [this]() -> std::optional<int> {
        CDlgSyncToBackBoard dialog(this);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        SetSyncOption(dialog.GetOption());
        return m_option;
    };
    WallSyncSettings::ApplyOutcome refused;
    const std::optional<SyncValues> values = m_settings.Choose(m_modes->currentIndex(), choices, refused);
    // No values means cancelled or refused; a message shows only when Choose set one.
    if (!values) {
        if (refused.message) {
            showMessage(*refused.message);
        }
        return;
    }
    // The chosen values travel by copy into the exchange.
    CallLink<int>(
        m_link.Calls(), m_calls, "SYNC",
        [v = *values](CCommunicateManager& link) { return SendWallSync(link, v); },
        [this](const LinkReply<int>& reply) {
            const WallSyncSettings::ApplyOutcome outcome = m_settings.Applied(reply.Status());
            if (outcome.message) {
                showMessage(*outcome.message);
            }
            // After a successful apply the current-mode field is emptied until read fills it
            // again.
            if (outcome.success) {
                m_current->clear();
            }
        });
}

void CDialogSynSet::OnRead() {
    CallLink<SyncReply>(
        m_link.Calls(), m_calls, "GYNC",
        [option = m_settings.Values().option](CCommunicateManager& link) {
            return ReadWallSync(link, option);
        },
        [this](const LinkReply<SyncReply>& reply) {
            const WallSyncSettings::ReadOutcome outcome = m_settings.Read(replied(reply));
            // The mode text changes only on success, but the message shows either way.
            if (outcome.ok) {
                m_current->setText(QString::fromStdString(outcome.modeText));
            }
            showMessage(outcome.message);
        });
}

} // namespace quorlen
