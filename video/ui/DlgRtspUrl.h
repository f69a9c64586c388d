#pragma once
// The stream-address entry of an IP input: opens with the address the device reported, all selected.
#include "widgets/PlacedEditDlg.h"

namespace quorlen {

class CDlgRtspUrl : public PlacedEditDlg {
    Q_OBJECT
public:
    explicit CDlgRtspUrl(const QString& address, QWidget* parent = nullptr);

    // The text entered, after OK.
    QString GetAddress() const { return m_address; }

    void accept() override;

private:
    QString m_address;
};

} // namespace quorlen
