#pragma once
// Runs message-box requests from any thread on the GUI thread and hands the answer back.
#include <QObject>

#include "widgets/UiNotifier.h"

class QWidget;

namespace quorlen {

class QtUiNotifier : public QObject, public UiNotifier {
    Q_OBJECT
public:
    explicit QtUiNotifier(QObject* parent = nullptr);

    int MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                   MsgIcon icon) override;

    // The window that owns the boxes (the main window once it exists).
    void SetOwner(QWidget* owner);

private:
    int showOnGuiThread(const std::string& text, const std::string& caption, MsgButtons buttons,
                        MsgIcon icon);
    QWidget* m_owner = nullptr;
};

} // namespace quorlen
