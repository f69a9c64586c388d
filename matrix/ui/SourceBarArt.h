#pragma once
// The pictures of the source bar, drawn in code at their fixed sizes: the three cell backgrounds
// (126 x 29, stretched over a cell), the two type badges (48 x 18), the speaker mark and the refresh
// button's arrows (18 x 18).
#include <QPixmap>

namespace quorlen {

enum class SourceCellBackground { Plain, Unidentified, Hovered };
enum class SourceRefreshLook { Normal, Hover, Pressed };

QPixmap SourceCellPicture(SourceCellBackground kind);
QPixmap SourceBadgePicture(bool unidentified);
QPixmap SourceSpeakerPicture();
QPixmap SourceRefreshPicture(SourceRefreshLook look);

} // namespace quorlen
