#pragma once
// The interval of the main frame's periodic scene refresh, in seconds. OK raises a value below 10 to 10
// and hands it on; the receiver keeps it and writes it to the settings ("REFRESHTIME").
#include <QDialog>
#include <functional>

class QLineEdit;

namespace quorlen {

class CDlgTimerSet : public QDialog {
    Q_OBJECT
public:
    explicit CDlgTimerSet(std::function<void(int seconds)> storeInterval, QWidget* parent = nullptr);

    QLineEdit* GetIntervalEdit() const { return m_interval; }

public slots:
    void accept() override;

private:
    std::function<void(int)> m_store;
    QLineEdit* m_interval = nullptr;
};

} // namespace quorlen
