/*
 * Shows the current wall's extent as read-only reference figures and its active area as four
 * editable numbers: x, y, width and height. The constructor syncs the view from the model and
 * fills the fields from the page. It then reads the device's area and refreshes view and fields
 * when that answers. Apply sends the fields through ApplyActiveArea with its buttons disabled
 * until applied() gets the outcome; Apply Default only fills the fields with the extent.
 */
#include "wall/ui/DlgActiveAreaSet.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "model/ModelParts.h"
#include "wall/ui/GridView.h"
#include "widgets/NoticePresenter.h"
#include "widgets/NumberEdit.h"
#include "widgets/ReadingGate.h"
#include "widgets/TemplateText.h"

namespace quorlen {

CDlgActiveAreaSet::CDlgActiveAreaSet(CGridView& view, QWidget* parent) : QDialog(parent), m_view(view) {
    setObjectName(QStringLiteral("activeAreaDialog"));
    setWindowTitle(TemplateText("Active area settings", "有效区域设置", "有效區域設定"));
    view.SyncFromModel();
    // The wall and its extent are taken once; every later step works on this wall.
    view.Model().WithPage([this](const CDrawWndPage& page) {
        m_wall = page.GetCurrentWall();
        m_box = WallExtent(page, page.GetLayout(), m_wall);
    });

    auto* layout = new QVBoxLayout(this);
    auto* reference = new QGroupBox(TemplateText("Reference position", "参考位置", "參考位置"), this);
    auto* refForm = new QFormLayout(reference);
    const QString refLabels[] = {
        TemplateText("X-Coordinate of left up corner:", "左上角X坐标:", "左上角X座標:"),
        TemplateText("Y-Coordinate of left up corner:", "左上角Y坐标:", "左上角Y座標:"),
        TemplateText("Screen width:", "屏幕宽度:", "螢幕寬度:"),
        TemplateText("Screen height:", "屏幕高度:", "螢幕高度:")};
    // Width and height are spans of the extent, e.g. minX 0 and maxX 3840 give 3840.
    const int refValues[] = {m_box.minX, m_box.minY, m_box.maxX - m_box.minX, m_box.maxY - m_box.minY};
    for (std::size_t i = 0; i < 4; ++i) {
        m_reference[i] = new QLineEdit(QString::number(refValues[i]), reference);
        m_reference[i]->setReadOnly(true);
        m_reference[i]->setObjectName(QStringLiteral("reference%1").arg(i));
        refForm->addRow(refLabels[i], m_reference[i]);
    }
    layout->addWidget(reference);

    auto* area = new QGroupBox(TemplateText("Active area", "有效区域", "有效區域"), this);
    auto* areaForm = new QFormLayout(area);
    const QString areaLabels[] = {QStringLiteral("X:"), QStringLiteral("Y:"),
                                  TemplateText("Width:", "宽度:", "寬度:"),
                                  TemplateText("Height:", "高度:", "高度:")};
    for (std::size_t i = 0; i < 4; ++i) {
        m_area[i] = new CNumberEdit(area);
        m_area[i]->setObjectName(QStringLiteral("area%1").arg(i));
        areaForm->addRow(areaLabels[i], m_area[i]);
    }
    m_noArea = new QLabel(TemplateText("(No active area)", "（无有效区域）", "（無有效區域）"), area);
    areaForm->addRow(m_noArea);
    layout->addWidget(area);

    auto* buttons = new QDialogButtonBox(this);
    m_apply = buttons->addButton(TemplateText("Apply", "应用", "應用"), QDialogButtonBox::AcceptRole);
    m_apply->setObjectName(QStringLiteral("applyButton"));
    m_defaults = buttons->addButton(TemplateText("Apply Default", "应用默认值", "應用預設值"),
                                    QDialogButtonBox::ActionRole);
    m_defaults->setObjectName(QStringLiteral("applyDefaultButton"));
    QPushButton* cancel =
        buttons->addButton(TemplateText("Cancel", "取消", "取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    // Only the connections made below remain, so Apply, though in the accept role, does not accept
    // the dialog; it closes only through applied() when the outcome asks.
    disconnect(buttons, nullptr, this, nullptr);
    connect(m_apply, &QPushButton::clicked, this, &CDlgActiveAreaSet::OnOK);
    connect(m_defaults, &QPushButton::clicked, this, &CDlgActiveAreaSet::OnApplyDefault);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The canvas's area shows until the device's comes.
    showArea();
    m_gate = new CReadingGate(this, {cancel});
    m_gate->Expect();
    // The reply's flag is ignored: the page's area is pushed to the view and shown either way.
    ReadDeviceActiveArea(*view.Parts().model.link, view.Model(), m_wall, m_calls, [this](bool) {
        m_view.PushActiveArea(m_wall);
        showArea();
        m_gate->Arrived();
    });
}

void CDlgActiveAreaSet::showArea() {
    const auto [hasArea, a] = m_view.Model().WithPage([this](const CDrawWndPage& page) {
        return std::pair(page.HasActiveArea(m_wall), page.GetActiveArea(m_wall));
    });
    // With no area the label shows and the fields keep their previous text.
    m_noArea->setVisible(!hasArea);
    if (hasArea) {
        const int values[] = {a.left, a.top, a.right - a.left, a.bottom - a.top};
        for (std::size_t i = 0; i < 4; ++i) {
            m_area[i]->setText(QString::number(values[i]));
        }
    }
}

// Only the fields change; nothing is sent until Apply.
void CDlgActiveAreaSet::OnApplyDefault() {
    const int values[] = {m_box.minX, m_box.minY, m_box.maxX - m_box.minX, m_box.maxY - m_box.minY};
    for (std::size_t i = 0; i < 4; ++i) {
        m_area[i]->setText(QString::number(values[i]));
    }
}

void CDlgActiveAreaSet::OnOK() {
    // No apply while one is pending or the opening read still runs, so exchanges never overlap.
    if (m_applying || m_gate->Reading()) {
        return;
    }
    WallViewModel& model = m_view.Model();
    const tagSpliceModel layout = model.WithPage([](const CDrawWndPage& page) { return page.GetLayout(); });
    m_applying = true;
    m_apply->setEnabled(false);
    m_defaults->setEnabled(false);
    // Fields are parsed with QString::toInt, so text that is not a number is sent as 0.
    ApplyActiveArea(*m_view.Parts().model.link, model, layout, m_wall, m_area[0]->text().toInt(),
                    m_area[1]->text().toInt(), m_area[2]->text().toInt(), m_area[3]->text().toInt(), m_calls,
                    [this](const ActiveAreaOutcome& outcome) { applied(outcome); });
}

void CDlgActiveAreaSet::applied(const ActiveAreaOutcome& outcome) {
    m_applying = false;
    // The buttons come back whatever the outcome; the wall's windows and area are pushed to the
    // view before the notice shows.
    m_apply->setEnabled(true);
    m_defaults->setEnabled(true);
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
