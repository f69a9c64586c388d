/*
 * Implements the reading gate on top of a PendingCount. When Expect finds the count opening, it
 * disables the dialog's enabled direct children, except the hint, kept widgets and child windows,
 * and shows a centred hint label. Arrived calls close once the count reports the last read in;
 * close re-enables what was disabled and runs the waiting callbacks. The hint is created once, on
 * first need, and an event filter on the dialog re-centres it on resize and show.
 */
#include "widgets/ReadingGate.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <utility>

#include "widgets/TemplateText.h"

namespace quorlen {

CReadingGate::CReadingGate(QWidget* dialog, QList<QWidget*> kept)
    : QObject(dialog), m_dialog(dialog), m_kept(std::move(kept)) {}

CReadingGate::~CReadingGate() = default;

void CReadingGate::Expect(int reads) {
    if (!m_dialog || !m_reads.Expect(reads)) {
        return;
    }
    for (QWidget* child : m_dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == m_hint || m_kept.contains(child) || !child->isEnabled() || child->isWindow()) {
            continue;
        }
        // A kept button inside a container: leave the container usable, disable its other controls.
        bool holdsKept = false;
        for (QWidget* kept : m_kept) {
            // A child that is an ancestor of any kept widget is a container: only its direct
            // children are disabled, except kept ones, and the container itself stays enabled.
            holdsKept = holdsKept || (kept && child->isAncestorOf(kept));
        }
        if (holdsKept) {
            for (QWidget* inner : child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!m_kept.contains(inner) && inner->isEnabled()) {
                    inner->setEnabled(false);
                    m_disabled.emplace_back(inner);
                }
            }
            continue;
        }
        child->setEnabled(false);
        m_disabled.emplace_back(child);
    }
    // The filter is installed together with the hint, so it is installed only once however many
    // reading rounds follow.
    if (!m_hint) {
        m_hint = new QLabel(m_dialog);
        m_hint->setObjectName(QStringLiteral("readingHint"));
        m_hint->setText(TemplateText("Reading the device...", "正在读取设备...", "正在讀取設備..."));
        m_hint->setAlignment(Qt::AlignCenter);
        m_hint->setAutoFillBackground(true);
        m_hint->setFrameShape(QFrame::StyledPanel);
        m_hint->setMargin(8);
        m_dialog->installEventFilter(this);
    }
    placeHint();
    m_hint->show();
    // raise keeps the hint above sibling controls created after it.
    m_hint->raise();
}

void CReadingGate::Arrived() {
    if (m_reads.Arrived()) {
        close();
    }
}

void CReadingGate::WhenDone(std::function<void()> then) {
    m_reads.WhenDone(std::move(then));
}

void CReadingGate::close() {
    // Widgets deleted while disabled have null QPointers and are skipped.
    for (const QPointer<QWidget>& widget : m_disabled) {
        if (widget) {
            widget->setEnabled(true);
        }
    }
    m_disabled.clear();
    if (m_hint) {
        m_hint->hide();
    }
    // What waits may start new reads through this gate.
    m_reads.RunWaiting();
}

bool CReadingGate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_dialog && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        placeHint();
    }
    // The event is never consumed, so the dialog still handles its own resize and show.
    return QObject::eventFilter(watched, event);
}

void CReadingGate::placeHint() {
    if (!m_hint || !m_dialog) {
        return;
    }
    m_hint->adjustSize();
    const QSize size = m_hint->sizeHint();
    // Centres the hint: for a 400x300 dialog and a 160x40 hint, it lands at (120, 130).
    m_hint->setGeometry((m_dialog->width() - size.width()) / 2, (m_dialog->height() - size.height()) / 2,
                        size.width(), size.height());
}

} // namespace quorlen
