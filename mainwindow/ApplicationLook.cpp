#include "mainwindow/ApplicationLook.h"

#include <QApplication>
#include <QSettings>
#include <QStyleFactory>

#include "platform/Paths.h"
#include "shell/CommandIds.h"

namespace quorlen {

namespace {

QString layoutFile() {
    return QString::fromStdString((ConfigFolder() / "Workspace.ini").string());
}

// Window, button and highlight colours of each colour set.
struct Colours {
    const char* variant;
    QRgb window;
    QRgb button;
    QRgb highlight;
    QRgb text;
};

constexpr Colours kColours[] = {
    {"classic", 0xffd4d0c8, 0xffd4d0c8, 0xff0a246a, 0xff000000},
    {"xp", 0xffece9d8, 0xffece9d8, 0xff316ac5, 0xff000000},
    {"2003", 0xffc3daf9, 0xffdde9f8, 0xff316ac5, 0xff000000},
    {"vs2005", 0xffeeede5, 0xfff5f4ee, 0xff3169c6, 0xff000000},
    {"blue", 0xffbfdbff, 0xffdbe8f8, 0xff3d7bd6, 0xff15428b},
    {"black", 0xff535353, 0xff6b6b6b, 0xff8ba8d4, 0xffffffff},
    {"silver", 0xffd0d4dd, 0xffe7e9ee, 0xff6b86b0, 0xff000000},
    {"aqua", 0xffc9d9e7, 0xffe1ebf3, 0xff5b8fbf, 0xff000000},
};

} // namespace

QColor DisabledTextColour(const QColor& text, const QColor& background) {
    // Halfway to the background: readable, yet plainly fainter than the enabled text.
    auto mix = [](int a, int b) { return (a + b) / 2; };
    return QColor(mix(text.red(), background.red()), mix(text.green(), background.green()),
                  mix(text.blue(), background.blue()));
}

ApplicationLook LookFor(int id) {
    switch (id) {
    case cmd::kFirstLook:
        return {id, QStringLiteral("Windows"), QStringLiteral("classic")};
    case cmd::kFirstLook + 1:
        return {id, QStringLiteral("Fusion"), QStringLiteral("xp")};
    case cmd::kFirstLook + 2:
        return {id, QStringLiteral("Windows"), QStringLiteral("xp")};
    case cmd::kFirstLook + 3:
        return {id, QStringLiteral("Fusion"), QStringLiteral("2003")};
    case cmd::kFirstLook + 4:
        return {id, QStringLiteral("Fusion"), QStringLiteral("vs2005")};
    case cmd::kFirstLook + 6:
        return {id, QStringLiteral("Fusion"), QStringLiteral("black")};
    case cmd::kFirstLook + 7:
        return {id, QStringLiteral("Fusion"), QStringLiteral("silver")};
    case cmd::kFirstLook + 8:
        return {id, QStringLiteral("Fusion"), QStringLiteral("aqua")};
    default:
        return {cmd::kLookBlue, QStringLiteral("Fusion"), QStringLiteral("blue")};
    }
}

QPalette LookPalette(const ApplicationLook& look) {
    for (const Colours& c : kColours) {
        if (look.variant == QLatin1String(c.variant)) {
            QPalette palette(QColor::fromRgba(c.button), QColor::fromRgba(c.window));
            palette.setColor(QPalette::Highlight, QColor::fromRgba(c.highlight));
            const QColor text = QColor::fromRgba(c.text);
            // Set for the enabled groups only: the disabled group keeps a faded text of its own, which
            // is what tells a disabled button from an enabled one.
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                palette.setColor(group, QPalette::WindowText, text);
                palette.setColor(group, QPalette::ButtonText, text);
            }
            const QColor faded = DisabledTextColour(text, QColor::fromRgba(c.button));
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
                palette.setColor(QPalette::Disabled, role, faded);
            }
            return palette;
        }
    }
    return QPalette();
}

void ApplyApplicationLook(int id) {
    const ApplicationLook look = LookFor(id);
    // The palette first: a new style polishes the widgets again, and widgets under a style sheet (the
    // ribbon's) take their colours from the palette in force at that moment.
    QApplication::setPalette(LookPalette(look));
    if (QStyleFactory::keys().contains(look.style, Qt::CaseInsensitive)) {
        QApplication::setStyle(look.style);
    }
}

int LoadApplicationLook() {
    QSettings settings(layoutFile(), QSettings::IniFormat);
    bool ok = false;
    const int id = settings.value(QStringLiteral("ApplicationLook"), cmd::kLookBlue).toInt(&ok);
    return ok ? id : cmd::kLookBlue;
}

void SaveApplicationLook(int id) {
    QSettings settings(layoutFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("ApplicationLook"), id);
    settings.sync();
}

} // namespace quorlen
