#pragma once
// A dialog that reads the device as it opens shows at once: its controls stay disabled under a hint
// until every read it started through the gate has answered, then come alive together. The controls
// named as kept (Cancel, Close) stay usable, so the operator can leave before the device answers.
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "widgets/PendingCount.h"

class QLabel;
class QWidget;

namespace quorlen {

class CReadingGate : public QObject {
public:
    explicit CReadingGate(QWidget* dialog, QList<QWidget*> kept = {});
    ~CReadingGate() override;

    // One read more; the first disables the controls and shows the hint.
    void Expect(int reads = 1);
    // One read answered (refused, silent or cancelled included); the last brings the controls back and
    // runs what waits for them.
    void Arrived();
    // Runs `then` once nothing is outstanding (at once when nothing is).
    void WhenDone(std::function<void()> then);
    bool Reading() const { return m_reads.Outstanding() > 0; }
    int Outstanding() const { return m_reads.Outstanding(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void close();
    void placeHint();

    QPointer<QWidget> m_dialog;
    QList<QWidget*> m_kept;
    QPointer<QLabel> m_hint;
    // The controls the gate disabled; the ones already disabled stay as they were.
    std::vector<QPointer<QWidget>> m_disabled;
    PendingCount m_reads;
};

} // namespace quorlen
