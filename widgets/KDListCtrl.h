#pragma once
// A list whose selected rows stay marked, white on blue, whether or not it has the focus, and that
// never offers a context menu.
#include <QTableWidget>

namespace quorlen {

class CKDListCtrl : public QTableWidget {
public:
    CKDListCtrl(int rows, int columns, QWidget* parent = nullptr);
};

} // namespace quorlen
