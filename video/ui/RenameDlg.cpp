/*
 * Asks for a new name with the current one filled in. An entry longer than kMaxNameLength brings
 * up an error notice and leaves the dialog open; otherwise the entry becomes the result.
 */
#include "video/ui/RenameDlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "base/LangText.h"
#include "widgets/NoticePresenter.h"
#include "widgets/TemplateText.h"

namespace quorlen {

CRenameDlg::CRenameDlg(const QString& name, QWidget* parent)
    : PlacedEditDlg(TemplateText("Type a new name:", "输入新名称:", "輸入新名稱:"), name,
                    QStringLiteral("name"), parent),
      m_name(name) {
    setObjectName(QStringLiteral("renameDlg"));
    setWindowTitle(QString::fromStdString(GetLangText("RenameDlg", "strMessBox2")));
}

// An empty name is taken too: what it means is the caller's to decide.
void CRenameDlg::accept() {
    const QString text = Edit()->text();
    // The length counts QString's UTF-16 units, so a character outside the basic plane counts
    // twice.
    if (text.size() > kMaxNameLength) {
        PresentNotice(Notice::FromPack("RenameDlg", "strMessBox1", {}, MsgIcon::Error,
                                       GetLangText("RenameDlg", "strMessBox2")));
        return;
    }
    // m_name keeps the starting name unless the dialog is accepted here.
    m_name = text;
    QDialog::accept();
}

} // namespace quorlen
