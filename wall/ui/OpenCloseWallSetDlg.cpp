/*
 * Dialog of six check boxes, one per wall, each of which takes effect the moment it is clicked.
 * The constructor reads walls 2 to 6 from the "WallSetState" settings, keeps wall 1 on, hands
 * every flag to the frame through the setter and builds the boxes. A click rereads all boxes,
 * passes the clicked wall's flag to the setter and stores it for walls 2 to 6.
 */
#include "wall/ui/OpenCloseWallSetDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "base/SysConfManager.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Settings key of a zero-based wall: wall 0 gives "wall1", wall 5 gives "wall6".
std::string wallKey(int wall) {
    return "wall" + std::to_string(wall + 1);
}

} // namespace

COpenCloseWallSetDlg::COpenCloseWallSetDlg(FrameFlagSetter setFrameFlag, QWidget* parent)
    : QDialog(parent), m_setFrameFlag(std::move(setFrameFlag)) {
    setObjectName(QStringLiteral("openCloseWallSetDlg"));
    setWindowTitle(TemplateText("Switch the Screen Wall", "切换屏幕墙", "切換螢幕牆"));
    auto* layout = new QVBoxLayout(this);

    const CSysConfManager settings;
    // Wall 1 starts on and is never read from or written to the settings.
    m_flags[0] = 1;
    for (int wall = 1; wall < 6; ++wall) {
        m_flags[static_cast<std::size_t>(wall)] =
            settings.GetInt("WallSetState", wallKey(wall), 0) == 1 ? 1 : 0;
    }
    for (int wall = 0; wall < 6; ++wall) {
        if (m_setFrameFlag) {
            m_setFrameFlag(wall, m_flags[static_cast<std::size_t>(wall)]);
        }
        auto* check = new QCheckBox(TemplateText("Screen Wall %1", "屏幕墙%1", "螢幕牆%1").arg(wall + 1));
        check->setObjectName(QStringLiteral("wallCheck%1").arg(wall + 1));
        check->setChecked(m_flags[static_cast<std::size_t>(wall)] == 1);
        connect(check, &QCheckBox::clicked, this, [this, wall] { onWallCheck(wall); });
        m_checks[static_cast<std::size_t>(wall)] = check;
        layout->addWidget(check);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(TemplateText("OK", "确定", "確定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(TemplateText("Cancel", "取消", "取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void COpenCloseWallSetDlg::onWallCheck(int wall) {
    for (std::size_t i = 0; i < m_checks.size(); ++i) {
        m_flags[i] = m_checks[i]->isChecked() ? 1 : 0;
    }
    const int flag = m_flags[static_cast<std::size_t>(wall)];
    if (m_setFrameFlag) {
        m_setFrameFlag(wall, flag);
    }
    if (wall >= 1) {
        CSysConfManager().SetInt("WallSetState", wallKey(wall), flag);
    }
}

} // namespace quorlen
