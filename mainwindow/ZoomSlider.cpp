/*
 * Builds one row holding a zoom-out button, a fixed-width slider and a zoom-in button. The buttons
 * move the slider by its single step. Each slider value change is re-emitted as positionChanged,
 * so button clicks and SetPosition reach listeners through that one signal.
 */
#include "mainwindow/ZoomSlider.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QToolButton>

namespace quorlen {

ZoomSlider::ZoomSlider(int sliderWidth, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_zoomOut = new QToolButton;
    m_zoomOut->setText(QStringLiteral("−"));
    m_zoomOut->setAutoRaise(true);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setFixedWidth(sliderWidth);
    m_zoomIn = new QToolButton;
    m_zoomIn->setText(QStringLiteral("+"));
    m_zoomIn->setAutoRaise(true);
    row->addWidget(m_zoomOut);
    row->addWidget(m_slider);
    row->addWidget(m_zoomIn);
    // QSlider::setValue clamps to the range, so a click at either end leaves the value as it is
    // and emits nothing.
    connect(m_zoomOut, &QToolButton::clicked, this,
            [this] { m_slider->setValue(m_slider->value() - m_slider->singleStep()); });
    connect(m_zoomIn, &QToolButton::clicked, this,
            [this] { m_slider->setValue(m_slider->value() + m_slider->singleStep()); });
    connect(m_slider, &QSlider::valueChanged, this, &ZoomSlider::positionChanged);
}

void ZoomSlider::SetRange(int minimum, int maximum) {
    m_slider->setRange(minimum, maximum);
}

void ZoomSlider::SetIncrement(int step) {
    m_slider->setSingleStep(step);
    // The page step matches the single step, so keyboard paging moves the slider as far as one
    // button click.
    m_slider->setPageStep(step);
}

void ZoomSlider::SetPosition(int position) {
    m_slider->setValue(position);
}

int ZoomSlider::GetPosition() const {
    return m_slider->value();
}

int ZoomSlider::GetMinimum() const {
    return m_slider->minimum();
}

int ZoomSlider::GetMaximum() const {
    return m_slider->maximum();
}

int ZoomSlider::GetIncrement() const {
    return m_slider->singleStep();
}

} // namespace quorlen
