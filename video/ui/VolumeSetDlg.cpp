#include "video/ui/VolumeSetDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <utility>

#include "link/AudioFunction.h"

namespace quorlen {

CVolumeSetDlg::CVolumeSetDlg(std::string label, QWidget* parent)
    : QDialog(parent), m_label(std::move(label)) {
    setWindowTitle(QStringLiteral("volume set"));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("volume"));
    m_slider->setRange(0, 100);
    m_valueText = new QLabel(this);
    m_valueText->setObjectName(QStringLiteral("volumeText"));
    auto* ok = new QPushButton(QStringLiteral("ok"), this);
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
    connect(m_slider, &QSlider::sliderReleased, this, &CVolumeSetDlg::OnReleasedCapture);

    if (const auto volume = GetAudioFunction()->ReadPortVolume(m_label)) {
        m_slider->setValue(*volume);
        m_valueText->setText(QString::number(*volume));
        m_volume = *volume;
    }
}

void CVolumeSetDlg::OnReleasedCapture() {
    m_valueText->setText(QString::number(m_slider->value()));
}

void CVolumeSetDlg::accept() {
    // The device's answer is not shown: the dialog closes with the value that was sent.
    GetAudioFunction()->WriteVolume(m_label, m_slider->value());
    m_volume = m_slider->value();
    QDialog::accept();
}

} // namespace quorlen
