#pragma once
// Shows a picture file centred on the screen, at its own size or, when larger than the screen, scaled
// down to fit it, and lets the operator pick a point of it with a double-click (the dialog ends with OK
// and the point, in the picture's own pixels). Enter ends with OK and no point (-1, -1); closing the
// window ends with Cancel.
#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <string>

namespace quorlen {

class CShowImageDlg : public QDialog {
    Q_OBJECT
public:
    explicit CShowImageDlg(QWidget* parent = nullptr);

    // Reads the picture (as a background job); a file that cannot be read shows an empty window.
    void SetImagePath(const std::string& path);
    QPoint GetPickPoint() const { return m_pick; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize m_pictureSize; // the picture's own
    QImage m_shown;      // decoded once, at no more than the screen's size
    QPoint m_pick{-1, -1};
};

} // namespace quorlen
