#pragma once
// The small name entry of the port renames: opens with the current name selected, and refuses a name
// longer than 128 characters (or an empty one) on OK.
#include "widgets/PlacedEditDlg.h"

namespace quorlen {

class CRenameDlg : public PlacedEditDlg {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 128;

    explicit CRenameDlg(const QString& name, QWidget* parent = nullptr);

    QString GetName() const { return m_name; }

    // OK: takes the edit's text as the name unless it is too long, which is told and keeps the dialog.
    void accept() override;

private:
    QString m_name;
};

} // namespace quorlen
