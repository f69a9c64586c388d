/*
 * Reads the port's volume in the constructor through the link's calls, and fills the slider and
 * the label when the answer arrives; m_gate marks that read as pending until then. accept writes
 * the slider's value with a second call and closes only inside that call's reply. done cancels
 * anything still pending before the dialog closes.
 */
#include "video/ui/VolumeSetDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <utility>

#include "link/AudioFunction.h"
#include "link/CommunicateManager.h"

namespace quorlen {

CVolumeSetDlg::CVolumeSetDlg(CCommunicateManager& link, std::string label, QWidget* parent)
    : QDialog(parent), m_link(link.Calls()), m_label(std::move(label)) {
    setWindowTitle(QStringLiteral("volume set"));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("volume"));
    // A read value outside 0..100 is clamped by QSlider::setValue, but the label and m_volume keep
    // the value exactly as read.
    m_slider->setRange(0, 100);
    m_valueText = new QLabel(this);
    m_valueText->setObjectName(QStringLiteral("volumeText"));
    auto* ok = new QPushButton(QStringLiteral("ok"), this);
    m_ok = ok;
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("volume:"), this));
    row->addWidget(m_slider);
    row->addWidget(m_valueText);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &CVolumeSetDlg::accept);
    // The label follows the slider only on release, not while dragging.
    connect(m_slider, &QSlider::sliderReleased, this, &CVolumeSetDlg::OnReleasedCapture);

    // Expect runs before the call is queued, so Reading() is already true by the time Enter could
    // reach accept.
    m_gate.Expect();
    CallLink<std::optional<std::int32_t>>(
        m_link, m_calls, "RADV",
        [label = m_label](CCommunicateManager& link) { return link.Audio().ReadPortVolume(label); },
        [this](const LinkReply<std::optional<std::int32_t>>& reply) {
            // A cancelled read passes nullopt, which takeVolume ignores. The slider then stays at
            // 0 and GetVolume stays at kUnknownVolume.
            takeVolume(reply.Cancelled() ? std::nullopt : reply.Value());
            m_gate.Arrived();
        });
}

void CVolumeSetDlg::takeVolume(std::optional<std::int32_t> volume) {
    if (volume) {
        m_slider->setValue(*volume);
        m_valueText->setText(QString::number(*volume));
        m_volume = *volume;
    }
}

void CVolumeSetDlg::OnReleasedCapture() {
    m_valueText->setText(QString::number(m_slider->value()));
}

void CVolumeSetDlg::accept() {
    if (m_gate.Reading() || !m_ok->isEnabled()) {
        return; // Enter before the volume was read, or while the last OK waits
    }
    // The device's answer is not shown: the dialog closes with the value that was sent.
    m_ok->setEnabled(false);
    m_slider->setEnabled(false);
    const std::int32_t volume = m_slider->value();
    CallLink<bool>(
        m_link, m_calls, "WADV",
        [label = m_label, volume](CCommunicateManager& link) {
            return link.Audio().WriteVolume(label, volume);
        },
        [this, volume](const LinkReply<bool>&) {
            m_volume = volume;
            QDialog::accept();
        });
}

void CVolumeSetDlg::done(int result) {
    // Cancelling first keeps a read or write answer that is still pending from touching the slider
    // or calling accept once the dialog is closed.
    m_calls.Cancel();
    QDialog::done(result);
}

} // namespace quorlen
