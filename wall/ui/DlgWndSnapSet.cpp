/*
 * Loads the largest snap distance of all three snap modes from the settings once, when the dialog
 * is built, and keeps them in m_kept. The distance field then shows the value for whichever mode
 * the combo box selects. Apply reads the field's text as an integer and writes it under the
 * selected mode's key only.
 */
#include "wall/ui/DlgWndSnapSet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "widgets/NumberEdit.h"

namespace quorlen {

namespace {

constexpr const char* kSection = "SnapMinDistance";
// The key order matches the combo entries added in the constructor, so one combo index picks both
// the shown value and the key to write: 0 snap to windows, 1 grid lines, 2 both.
constexpr std::array<const char*, 3> kKeys{"SnapToWnd", "SnapToGirdLine", "SnapToWndAndGirdLine"};
// What the dialog shows for a key the settings file does not have yet.
constexpr int kShownDefault = 26;

} // namespace

CDlgWndSnapSet::CDlgWndSnapSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("snapSettingDialog"));
    setWindowTitle(tr("Snap Setting"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("snapType"));
    for (const char* key : {"strSnapToWnd", "strSnapToGirdLines", "strSnapToWndAndGirdLines"}) {
        m_type->addItem(QString::fromStdString(GetLangText("MainFrm", key)));
    }
    m_distance = new CNumberEdit(this);
    m_distance->setObjectName(QStringLiteral("snapDistance"));
    form->addRow(tr("Window align type:"), m_type);
    form->addRow(tr("Maximim auto snap distance(pixels):"), m_distance);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* apply = buttons->addButton(tr("Apply"), QDialogButtonBox::ActionRole);
    apply->setObjectName(QStringLiteral("applyButton"));
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(apply, &QPushButton::clicked, this, &CDlgWndSnapSet::OnApply);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const CSysConfManager settings;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        // A key missing from the settings comes back as kShownDefault, so a first run shows 26 for
        // every mode.
        m_kept[i] = settings.GetInt(kSection, kKeys[i], kShownDefault);
    }
    // The first value is filled in by hand before the index signal is connected, so it does not
    // depend on a change signal firing.
    m_type->setCurrentIndex(0);
    ShowDistance();
    connect(m_type, &QComboBox::currentIndexChanged, this, &CDlgWndSnapSet::ShowDistance);
}

void CDlgWndSnapSet::ShowDistance() {
    const int index = m_type->currentIndex();
    // An empty combo reports index -1, which this range check turns into no change to the field.
    if (index >= 0 && index < static_cast<int>(m_kept.size())) {
        m_distance->setText(QString::number(m_kept[static_cast<std::size_t>(index)]));
    }
}

void CDlgWndSnapSet::OnApply() {
    const int index = m_type->currentIndex();
    if (index < 0 || index >= static_cast<int>(kKeys.size())) {
        return;
    }
    // QString::toInt gives 0 for text that is not a number, so such text is written as 0.
    CSysConfManager().SetInt(kSection, kKeys[static_cast<std::size_t>(index)], m_distance->text().toInt());
}

} // namespace quorlen
