/*
 * A small dialog for editing the interval of the scene refresh. It shows the current value read
 * from the settings and, on OK, passes the entered number of seconds to the callback given at
 * construction, which does the storing.
 */
#include "mainwindow/DlgTimerSet.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "shell/FrameCommands.h"
#include "widgets/PackText.h"

namespace quorlen {

namespace {

// Every caption below is fetched from this section by key, with the English wording passed
// alongside.
const PackSection lang{"DlgTimerSet"};

} // namespace

CDlgTimerSet::CDlgTimerSet(std::function<void(int seconds)> storeInterval, QWidget* parent)
    : QDialog(parent), m_store(std::move(storeInterval)) {
    setObjectName(QStringLiteral("dlgTimerSet"));
    const QString title = lang("strTimeInterval", "Time interval for periodic refreshing:");
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(title));
    m_interval = new QLineEdit;
    m_interval->setObjectName(QStringLiteral("intervalEdit"));
    m_interval->setText(
        QString::number(CSysConfManager().GetInt("REFRESHTIME", "REFRESHTIME", kDefaultRefreshInterval)));
    row->addWidget(m_interval);
    row->addWidget(new QLabel(lang("strSecond", "Second")));
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(lang("strOK", "OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(lang("strCancel", "Cancel"));
    // OK runs the overridden accept, so the value is clamped and handed on; Cancel goes straight
    // to the base reject and stores nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgTimerSet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDlgTimerSet::accept() {
    // Anything that is not a number reads as 0, and so as the shortest interval.
    const int seconds = std::max(m_interval->text().trimmed().toInt(), kMinRefreshInterval);
    if (m_store) {
        m_store(seconds);
    }
    QDialog::accept();
}

} // namespace quorlen
