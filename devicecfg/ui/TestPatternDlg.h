#pragma once
// "Image Test": shows a solid colour on chosen inputs or outputs and takes it away, shows or removes the
// on-screen display of chosen ports, and sets or resets the background and window colours of chosen
// outputs. Each action goes to every checked row of the visible list; each row then shows whether the
// device took it. What was sent stays on the device when the dialog closes.
#include <QDialog>
#include <array>
#include <vector>

#include "devicecfg/TestPatterns.h"

class QComboBox;
class QFrame;
class QPushButton;
class QTabWidget;

namespace quorlen {

class CheckedPortList;
class ColourButton;
class ModelParts;

class CTestPatternDlg : public QDialog {
    Q_OBJECT
public:
    // The wall input and output lists, or the matrix ones while the matrix page is shown.
    CTestPatternDlg(ModelParts& parts, bool matrixPage, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return m_tabs; }
    CheckedPortList* InputList() const { return m_lists[0]; }
    CheckedPortList* OutputList() const { return m_lists[1]; }
    CheckedPortList* VisibleList() const;
    ColourButton* ColourPicker() const { return m_colour; }
    QComboBox* OsdPosition() const { return m_osd; }
    QPushButton* ActionButton(TestAction action) const;
    QFrame* PreviewBox() const { return m_preview; }
    bool IsPreviewShown() const { return m_previewShown; }

    // Sends the action to every checked row of the visible list.
    void RunAction(TestAction action);
    void TogglePreview();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onTabChanged(int index);
    void applyPreviewWidth();
    void updatePreviewColour();

    ModelParts& m_parts;
    QTabWidget* m_tabs = nullptr;
    std::array<CheckedPortList*, 2> m_lists{};
    std::array<std::vector<PortTarget>, 2> m_targets;
    ColourButton* m_colour = nullptr;
    QFrame* m_preview = nullptr;
    QWidget* m_previewPart = nullptr;
    QPushButton* m_previewButton = nullptr;
    QComboBox* m_osd = nullptr;
    std::vector<std::pair<TestAction, QPushButton*>> m_actions;
    bool m_previewShown = false;
};

void RunTestPatternDlg(ModelParts& parts, QWidget* parent, bool matrixPage);

} // namespace quorlen
