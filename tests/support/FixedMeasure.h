#pragma once
// A text measure that gives every line one size (and some lines sizes of their own), so that rendered
// canvases do not depend on the fonts installed.
#include <QFont>
#include <QSize>
#include <QString>
#include <map>
#include <utility>

#include "overlays/OneBitBitmap.h"

namespace quorlen::test {

class FixedMeasure : public TextMeasure {
public:
    explicit FixedMeasure(QSize size, std::map<QString, QSize> special = {})
        : m_size(size), m_special(std::move(special)) {}
    QFont Font() const override { return QFont(); }
    QSize Measure(const QString& line) const override {
        const auto it = m_special.find(line);
        return it != m_special.end() ? it->second : m_size;
    }

private:
    QSize m_size;
    std::map<QString, QSize> m_special;
};

} // namespace quorlen::test
