#include "video/ui/RenameDlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "base/LangText.h"
#include "widgets/TemplateText.h"
#include "widgets/UiNotifier.h"

namespace quorlen {

CRenameDlg::CRenameDlg(const QString& name, QWidget* parent)
    : PlacedEditDlg(TemplateText("Type a new name:", "输入新名称:", "輸入新名稱:"), name,
                    QStringLiteral("name"), parent),
      m_name(name) {
    setObjectName(QStringLiteral("renameDlg"));
    setWindowTitle(QString::fromStdString(GetLangText("RenameDlg", "strMessBox2")));
    // A port without a name could not be told apart in the trees.
    connect(Edit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { OkButton()->setEnabled(!text.isEmpty()); });
    OkButton()->setEnabled(!name.isEmpty());
}

void CRenameDlg::accept() {
    const QString text = Edit()->text();
    if (text.isEmpty()) {
        return;
    }
    if (text.size() > kMaxNameLength) {
        GetUiNotifier()->MessageBox(GetLangText("RenameDlg", "strMessBox1"),
                                    GetLangText("RenameDlg", "strMessBox2"), MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    m_name = text;
    QDialog::accept();
}

} // namespace quorlen
