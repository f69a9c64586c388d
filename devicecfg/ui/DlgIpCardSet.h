#pragma once
// The IP card settings: the IP input cards with the network settings each reports, edited in place
// (double click on an address or MAC cell); Apply writes the ticked cards' settings and marks each row
// with its outcome. The list is read once when the dialog opens; OK and Cancel only close it.
#include <QDialog>
#include <cstdint>
#include <vector>

namespace quorlen {

class COtherEditCtrl;
class ModelParts;

class CDlgIpCardSet : public QDialog {
    Q_OBJECT
public:
    enum Column { kNo, kName, kIp, kGateway, kMask, kMac, kApplyState, kColumnCount };

    explicit CDlgIpCardSet(ModelParts& parts, QWidget* parent = nullptr);

    COtherEditCtrl* List() const { return m_list; }
    void OnApply();

private:
    void FillCardList();
    void colourRow(int row, const QColor& background);

    ModelParts& m_parts;
    COtherEditCtrl* m_list = nullptr;
    std::vector<std::int32_t> m_cardNumbers; // by row
};

bool RunDlgIpCardSet(ModelParts& parts, QWidget* parent);

} // namespace quorlen
