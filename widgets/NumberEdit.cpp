/*
 * Sends each key press of the number edit through FilterNumberChar and applies its decision. The
 * filter sees the text as UTF-8, with the caret or selection as byte offsets. It can let the line
 * edit type the key, replace the whole text, or swallow the key. Navigation and dialog keys go
 * straight to QLineEdit.
 */
#include "widgets/NumberEdit.h"

#include <QKeyEvent>

#include "shell/NumberEditFilter.h"

namespace quorlen {

namespace {

// Keys that move the caret or belong to the dialog rather than type a character.
bool passesUnfiltered(const QKeyEvent* event) {
    // Copy, Select All and keys that produce no text reach QLineEdit unchanged; the caller tests
    // Backspace before this, so Backspace always goes to the filter.
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll) ||
           event->text().isEmpty();
}

// Turns a QString position into the byte offset the filter works in; for example, position 2 in
// "é5" gives offset 3, because é takes two UTF-8 bytes.
int utf8Offset(const QString& text, int position) {
    return static_cast<int>(text.left(position).toUtf8().size());
}

} // namespace

CNumberEdit::CNumberEdit(QWidget* parent) : QLineEdit(parent) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
}

void CNumberEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Backspace && passesUnfiltered(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Backspace reaches the filter as kNumberEditBackspace; any other key as the first code point
    // of its text, or 0 when it has none.
    const char32_t ch =
        event->key() == Qt::Key_Backspace ? kNumberEditBackspace : event->text().toUcs4().value(0, 0);
    const QString current = text();
    int start = cursorPosition();
    int end = start;
    // With a selection, the filter gets its bounds; without one, an empty range at the caret.
    if (hasSelectedText()) {
        start = selectionStart();
        end = selectionEnd();
    }
    const NumberEditDecision decision =
        FilterNumberChar(current.toStdString(), utf8Offset(current, start), utf8Offset(current, end), ch);
    switch (decision.kind) {
    case NumberEditDecision::Kind::Accept:
        // QLineEdit inserts the key itself, and the filter's text is not used.
        QLineEdit::keyPressEvent(event);
        return;
    case NumberEditDecision::Kind::Replace:
        setText(QString::fromStdString(decision.text));
        // The caret is counted in characters: one '-' was put before the old selection end.
        setCursorPosition(end + 1);
        event->accept();
        return;
    case NumberEditDecision::Kind::Refuse:
        // The key is consumed, so QLineEdit never inserts it.
        event->accept();
        return;
    }
}

} // namespace quorlen
