#pragma once
// The preview card settings: a tab per card over one settings page. "Setup" writes the shown card's
// changes on the link's calls, the page's tabs and "Setup" waiting meanwhile; the dialog stays open until
// "Cancel".
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

#include "link/LinkCalls.h"
#include "video/RecordSettings.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace quorlen {

// The page of one card: addresses, MAC, encoding, bit rate, delay, resolution, layout, image quality.
class CDlgRecordChild : public QWidget {
    Q_OBJECT
public:
    explicit CDlgRecordChild(QWidget* parent = nullptr);

    void Show(const RecordCardPage& page);
    // Nothing when an address is not four numbers from 0 to 255.
    std::optional<RecordCardPage> Read() const;

    QLineEdit* m_ip;
    QLineEdit* m_gateway;
    QLineEdit* m_mask;
    QLineEdit* m_mac;
    QComboBox* m_encoding;
    QComboBox* m_bitRate;
    QComboBox* m_delay;
    QComboBox* m_resolution;
    QComboBox* m_layout;
    QComboBox* m_quality;
};

class CDlgRecordSet : public QDialog {
    Q_OBJECT
public:
    // `closePreviews` runs after a Setup that wrote to a card: the live pictures go and the sources are
    // shown anew.
    CDlgRecordSet(CCommunicateManager& link, CRecordCardCtrl& ctrl, std::function<void()> closePreviews,
                  QWidget* parent = nullptr);

    void OnSelChangeTab(int index);
    void OnSetup();

    QTabBar* Tabs() const { return m_tabs; }
    CDlgRecordChild* Page() const { return m_page; }
    QPushButton* SetupButton() const { return m_setup; }
    // A Setup's writes are out.
    bool Busy() const { return m_busy; }

private:
    void setupDone(const RecordSetupResult& result);

    // Shared with a Setup's work, which may still run after the dialog closed.
    std::shared_ptr<CRecordSettings> m_settings;
    std::function<void()> m_closePreviews;
    QTabBar* m_tabs;
    CDlgRecordChild* m_page;
    QPushButton* m_setup;
    bool m_busy = false;
    CCommunicateManager& m_link;
    LinkCallReceiver m_calls; // last: no reply reaches a dialog being destroyed
};

} // namespace quorlen
