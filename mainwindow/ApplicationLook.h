#pragma once
// The looks of the application (ids 210-218): a widget style with a palette of its own. The chosen id is
// kept in the window layout settings as "ApplicationLook" and applied again at the next start.
#include <QPalette>
#include <QString>

namespace quorlen {

struct ApplicationLook {
    int id = 0;
    QString style;   // a style Qt always has: "Fusion" or "Windows"
    QString variant; // the colour set: "classic", "xp", "2003", "vs2005", "blue", "black", "silver", "aqua"
};

// The look of an id; an unknown id gets the blue look (215).
ApplicationLook LookFor(int id);
// The look's palette; disabled text is drawn in DisabledTextColour of the look's text and button colours.
QPalette LookPalette(const ApplicationLook& look);
QColor DisabledTextColour(const QColor& text, const QColor& background);
// Sets the application's style and palette.
void ApplyApplicationLook(int id);
// The stored look, 215 when none was stored.
int LoadApplicationLook();
void SaveApplicationLook(int id);

} // namespace quorlen
