#pragma once
// Shows a picture file at its own size, centred on the screen, and lets the operator pick a point of it
// with a double-click (the dialog ends with OK and the point). Enter ends with OK and no point (-1, -1);
// closing the window ends with Cancel.
#include <QDialog>
#include <QPoint>
#include <string>

namespace quorlen {

class CShowImageDlg : public QDialog {
    Q_OBJECT
public:
    explicit CShowImageDlg(QWidget* parent = nullptr);

    void SetImagePath(const std::string& path);
    QPoint GetPickPoint() const { return m_pick; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string m_path;
    QPoint m_pick{-1, -1};
};

} // namespace quorlen
