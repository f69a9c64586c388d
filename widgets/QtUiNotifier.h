#pragma once
// Runs message-box requests from any thread on the GUI thread and hands the answer back.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "widgets/UiNotifier.h"

namespace quorlen {

class QtUiNotifier : public QObject, public UiNotifier {
    Q_OBJECT
public:
    explicit QtUiNotifier(QObject* parent = nullptr);

    int Present(const Notice& notice) override;

    // The window that owns the boxes (the main window once it exists).
    void SetOwner(QWidget* owner);

private:
    int showOnGuiThread(const Notice& notice);
    QPointer<QWidget> m_owner;
};

} // namespace quorlen
