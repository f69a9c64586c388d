#include "wall/ui/DlgActiveAreaSet.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "wall/ui/GridView.h"
#include "widgets/NoticePresenter.h"
#include "widgets/NumberEdit.h"

namespace quorlen {

CDlgActiveAreaSet::CDlgActiveAreaSet(CGridView& view, QWidget* parent) : QDialog(parent), m_view(view) {
    setObjectName(QStringLiteral("activeAreaDialog"));
    setWindowTitle(tr("Active area settings"));
    view.SyncFromModel();
    view.Model().WithPage([this](const CDrawWndPage& page) {
        m_wall = page.GetCurrentWall();
        m_box = WallExtent(page, page.GetLayout(), m_wall);
    });

    auto* layout = new QVBoxLayout(this);
    auto* reference = new QGroupBox(tr("Reference position"), this);
    auto* refForm = new QFormLayout(reference);
    const char* refLabels[] = {"X-Coordinate of left up corner:", "Y-Coordinate of left up corner:",
                               "Screen width:", "Screen height:"};
    const int refValues[] = {m_box.minX, m_box.minY, m_box.maxX - m_box.minX, m_box.maxY - m_box.minY};
    for (std::size_t i = 0; i < 4; ++i) {
        m_reference[i] = new QLineEdit(QString::number(refValues[i]), reference);
        m_reference[i]->setReadOnly(true);
        m_reference[i]->setObjectName(QStringLiteral("reference%1").arg(i));
        refForm->addRow(tr(refLabels[i]), m_reference[i]);
    }
    layout->addWidget(reference);

    auto* area = new QGroupBox(tr("Active area"), this);
    auto* areaForm = new QFormLayout(area);
    const char* areaLabels[] = {"X:", "Y:", "Width:", "Height:"};
    for (std::size_t i = 0; i < 4; ++i) {
        m_area[i] = new CNumberEdit(area);
        m_area[i]->setObjectName(QStringLiteral("area%1").arg(i));
        areaForm->addRow(tr(areaLabels[i]), m_area[i]);
    }
    m_noArea = new QLabel(tr("(No active area)"), area);
    areaForm->addRow(m_noArea);
    layout->addWidget(area);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* apply = buttons->addButton(tr("Apply"), QDialogButtonBox::AcceptRole);
    apply->setObjectName(QStringLiteral("applyButton"));
    QPushButton* defaults = buttons->addButton(tr("Apply Default"), QDialogButtonBox::ActionRole);
    defaults->setObjectName(QStringLiteral("applyDefaultButton"));
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    disconnect(buttons, nullptr, this, nullptr);
    connect(apply, &QPushButton::clicked, this, &CDlgActiveAreaSet::OnOK);
    connect(defaults, &QPushButton::clicked, this, &CDlgActiveAreaSet::OnApplyDefault);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    ReadDeviceActiveArea(view.Model(), m_wall);
    view.PushActiveArea(m_wall);
    const auto [hasArea, a] = view.Model().WithPage([this](const CDrawWndPage& page) {
        return std::pair(page.HasActiveArea(m_wall), page.GetActiveArea(m_wall));
    });
    m_noArea->setVisible(!hasArea);
    if (hasArea) {
        const int values[] = {a.left, a.top, a.right - a.left, a.bottom - a.top};
        for (std::size_t i = 0; i < 4; ++i) {
            m_area[i]->setText(QString::number(values[i]));
        }
    }
}

void CDlgActiveAreaSet::OnApplyDefault() {
    const int values[] = {m_box.minX, m_box.minY, m_box.maxX - m_box.minX, m_box.maxY - m_box.minY};
    for (std::size_t i = 0; i < 4; ++i) {
        m_area[i]->setText(QString::number(values[i]));
    }
}

void CDlgActiveAreaSet::OnOK() {
    WallViewModel& model = m_view.Model();
    const tagSpliceModel layout = model.WithPage([](const CDrawWndPage& page) { return page.GetLayout(); });
    const ActiveAreaOutcome outcome =
        ApplyActiveArea(model, layout, m_wall, m_area[0]->text().toInt(), m_area[1]->text().toInt(),
                        m_area[2]->text().toInt(), m_area[3]->text().toInt());
    m_view.PushWindows(m_wall);
    m_view.PushActiveArea(m_wall);
    m_view.viewport()->update();
    if (outcome.notice) {
        PresentNotice(*outcome.notice);
    }
    if (outcome.close) {
        accept();
    }
}

} // namespace quorlen
