#include "matrix/ui/PrePositionMatrixSwitchDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTimer>

#include <iostream>

#include "matrix/FrontMatrixSwitch.h"
#include "matrix/ui/FrontMatrixLoginDlg.h"
#include "matrix/ui/PreMatrxiConfigDlg.h"
#include "platform/Workers.h"
#include "shell/CurrentUser.h"
#include "shell/UserData.h"
#include "widgets/NoticePresenter.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

constexpr int kVerticalLine = 3;
constexpr int kVerticalPage = 5 * kVerticalLine;
constexpr int kHorizontalLine = 10;
constexpr int kHorizontalPage = 50;
// The panel's own size; smaller panes scroll it.
constexpr int kContentWidth = 300;
constexpr int kContentHeight = 290;

} // namespace

CPrePositionMatrixSwitchDialog::CPrePositionMatrixSwitchDialog(QWidget* parent)
    : QScrollArea(parent), m_http(std::cout) {
    setObjectName(QStringLiteral("PrePositionMatrixSwitchDialog"));
    // Every switch runs behind the busy popup.
    m_switch.SetPopup(
        TemplateText("Switching the front matrix...", "正在切换前置矩阵...", "正在切換前置矩陣...")
            .toStdString());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* content = new QWidget;
    content->setMinimumSize(kContentWidth, kContentHeight);
    auto* config = new QPushButton(QStringLiteral("矩阵配置"));
    config->setObjectName(QStringLiteral("matrixConfigButton"));
    m_inputs = new QComboBox;
    m_inputs->setObjectName(QStringLiteral("inputCombo"));
    m_inputs->setMaxVisibleItems(20);
    // A button of the panel's layout with nothing behind it.
    auto* more = new QPushButton(QStringLiteral("..."));
    more->setObjectName(QStringLiteral("moreButton"));
    auto* switchButton = new QPushButton(QStringLiteral("切换至输出"));
    switchButton->setObjectName(QStringLiteral("switchButton"));
    m_output = new QLineEdit;
    m_output->setObjectName(QStringLiteral("outputEdit"));
    m_output->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_output));
    m_loginButton = new QPushButton(QStringLiteral("矩阵登录"));
    m_loginButton->setObjectName(QStringLiteral("loginButton"));

    auto* layout = new QGridLayout(content);
    layout->addWidget(config, 0, 0, 1, 2);
    layout->addWidget(m_loginButton, 0, 2);
    layout->addWidget(m_inputs, 1, 0, 1, 2);
    layout->addWidget(more, 1, 2);
    layout->addWidget(switchButton, 2, 0);
    layout->addWidget(m_output, 2, 1, 1, 2);
    layout->setRowStretch(3, 1);
    setWidget(content);
    setWidgetResizable(true);

    connect(config, &QPushButton::clicked, this, &CPrePositionMatrixSwitchDialog::OnMatrixConfig);
    connect(switchButton, &QPushButton::clicked, this, &CPrePositionMatrixSwitchDialog::OnSwitchToOutput);
    connect(m_loginButton, &QPushButton::clicked, this, &CPrePositionMatrixSwitchDialog::OnLoginSettings);

    m_data.Load();
    fillInputList();
    applyScrollSteps();
}

FrontMatrixMap CPrePositionMatrixSwitchDialog::GetMatrixData() const {
    return m_data.GetBackInputMap();
}

void CPrePositionMatrixSwitchDialog::fillInputList() {
    m_inputs->clear();
    for (const std::string& name : m_data.m_matrixInputName) {
        m_inputs->addItem(QString::fromStdString(name));
    }
    if (m_inputs->count() > 0) {
        m_inputs->setCurrentIndex(0);
    }
}

CPrePositionMatrixSwitchDialog::~CPrePositionMatrixSwitchDialog() {
    m_switch.Cancel();
    m_switch.Join();
}

void CPrePositionMatrixSwitchDialog::OnSwitchToOutput() {
    if (m_switch.Running()) {
        return;
    }
    const int input = m_inputs->currentIndex() + 1;
    bool ok = false;
    const int typed = m_output->text().toInt(&ok);
    const int output = ok ? typed : 0;
    const bool saved = RecordFrontMatrixChoice(m_data, input, output);
    emit matrixDataChanged();
    // The front matrix's own refusals stay quiet; a front matrix that does not answer, or a choice that
    // could not be kept, is told.
    if (!saved) {
        PresentNotice(Notice::FromPack("PrePositionMatrixSwitchDialog", "strStateNotSaved",
                                       "矩阵切换状态保存失败！", MsgIcon::Warning));
    }
    // Up to four exchanges of one deadline each: off the GUI thread, which keeps drawing and takes a quit.
    const FrontMatrixLogin login{m_data.m_matrixLink, m_data.m_loginUser, m_data.m_loginPassword};
    m_http.Allow();
    // The end is handed over once the job no longer runs, so the panel takes presses again when told.
    const bool started = m_switch.Start<FrontMatrixSwitchOutcome>(
        [this, login, input, output](JobControl& control) {
            control.OnCancel([this] { m_http.Stop(); });
            return ExchangeFrontMatrixSwitch(login, input, output, m_http);
        },
        [panel = QPointer<CPrePositionMatrixSwitchDialog>(this)](FrontMatrixSwitchOutcome outcome) {
            // Dropped with the panel or once the program closes.
            if (panel && !IsClosing()) {
                panel->onSwitchEnded(outcome);
            }
        });
    if (started) {
        // The popup's modal loop runs from the event loop, so this press returns at once; its Escape stops
        // the exchanges.
        QTimer::singleShot(0, this, [this] { m_switch.ShowPopup(); });
    }
}

void CPrePositionMatrixSwitchDialog::onSwitchEnded(const FrontMatrixSwitchOutcome& outcome) {
    if (outcome.timedOut) {
        PresentNotice(Notice::FromPack("PrePositionMatrixSwitchDialog", "strNoAnswer", "前置矩阵没有应答！",
                                       MsgIcon::Warning));
    }
    emit switchEnded();
}

void CPrePositionMatrixSwitchDialog::OnMatrixConfig() {
    CPreMatrxiConfigDlg dialog(m_data, this);
    dialog.exec();
    m_data = dialog.GetData();
    fillInputList();
    emit matrixDataChanged();
}

void CPrePositionMatrixSwitchDialog::OnLoginSettings() {
    if (GetCurrentUser().level != kLevelAdministrator) {
        PresentNotice(Notice::FromPack("PrePositionMatrixSwitchDialog", "strAdminOnly",
                                       "只有管理员可以修改矩阵登录！", MsgIcon::Warning));
        return;
    }
    FrontMatrixLoginDlg dialog(m_data.m_loginUser, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    m_data.m_loginUser = dialog.User();
    if (!dialog.Password().empty()) {
        m_data.m_loginPassword = dialog.Password();
    }
    if (!m_data.Save()) {
        PresentNotice(Notice::FromPack("PrePositionMatrixSwitchDialog", "strLoginNotSaved",
                                       "矩阵登录保存失败！", MsgIcon::Warning));
    }
}

void CPrePositionMatrixSwitchDialog::applyScrollSteps() {
    verticalScrollBar()->setSingleStep(kVerticalLine);
    verticalScrollBar()->setPageStep(kVerticalPage);
    horizontalScrollBar()->setSingleStep(kHorizontalLine);
    horizontalScrollBar()->setPageStep(kHorizontalPage);
}

bool CPrePositionMatrixSwitchDialog::event(QEvent* event) {
    const bool handled = QScrollArea::event(event);
    // The scroll area sets the page steps to the view's size on every layout; the panel keeps its own.
    if (event->type() == QEvent::LayoutRequest) {
        applyScrollSteps();
    }
    return handled;
}

void CPrePositionMatrixSwitchDialog::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    applyScrollSteps();
}

} // namespace quorlen
