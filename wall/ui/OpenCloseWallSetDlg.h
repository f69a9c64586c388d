#pragma once
// Switches walls 2 to 6 on or off for the user interface. Each check box takes effect at once: it sets
// the main frame's flag of its wall and, for walls 2 to 6, the settings file ("WallSetState"); Cancel
// undoes nothing. The main frame applies the flags to its wall buttons after OK.
#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;

namespace quorlen {

class COpenCloseWallSetDlg : public QDialog {
    Q_OBJECT
public:
    using FrameFlagSetter = std::function<void(int wall, int flag)>;

    explicit COpenCloseWallSetDlg(FrameFlagSetter setFrameFlag, QWidget* parent = nullptr);

    QCheckBox* GetWallCheck(int wall) const { return m_checks[static_cast<std::size_t>(wall)]; }
    int GetFlag(int wall) const { return m_flags[static_cast<std::size_t>(wall)]; }

private:
    void onWallCheck(int wall);

    FrameFlagSetter m_setFrameFlag;
    std::array<int, 6> m_flags{};
    std::array<QCheckBox*, 6> m_checks{};
};

} // namespace quorlen
