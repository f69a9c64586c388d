#pragma once
// The picture of the connected chassis with each card in its slot; chosen slots are filled in
// translucent red. The opener reads the chassis from the device (ReadMachinePanel); the pictures are files
// below the picture folder (the program's folder unless told otherwise), and a missing one draws nothing.
#include <QDialog>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "devicecfg/MachinePanelLayout.h"

namespace quorlen {

class CMachinePanelDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMachinePanelDlg(MachinePanelModel panel, QWidget* parent = nullptr);

    void SetMarkedSlots(std::vector<std::int32_t> marked);
    void SetPictureFolder(const QString& folder);
    const MachinePanelModel& Panel() const { return m_info; }
    // The slot rectangles of the last painting, by slot number.
    const std::map<std::int32_t, PanelRect>& SlotRects() const { return m_layout.slotRects; }
    // What the window shows at its current size.
    QImage Render();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void draw(QPainter& painter);
    QImage picture(const std::string& path) const;

    MachinePanelModel m_info;
    std::vector<std::int32_t> m_marked;
    MachinePanelLayout m_layout;
    QString m_folder;
};

} // namespace quorlen
