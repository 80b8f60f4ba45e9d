// The display settings checked around the opening of the display: scale
// factors Qt cannot draw with, and screens too shallow to draw on.
#include "StartupSettings.hpp"

#include <QStringList>
#include <QtGlobal>

#include <cmath>
#include <cstdio>

bool UsableScaleFactor(const QString& Value) {
    bool number = false;
    const double factor = Value.trimmed().toDouble(&number);
    return number && std::isfinite(factor) && factor >= 0.1 && factor <= 10.0;
}

bool UsableScreenScaleFactors(const QString& Value) {
    for (const QString& entry : Value.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.lastIndexOf(u'=');
        if (!UsableScaleFactor(equals < 0 ? entry : entry.mid(equals + 1))) return false;
    }
    return true;
}

void DropUnusableScaleFactors() {
    const struct {
        const char* Name;
        bool (*Usable)(const QString&);
    } settings[] = {{"QT_SCALE_FACTOR", UsableScaleFactor},
                    {"QT_SCREEN_SCALE_FACTORS", UsableScreenScaleFactors}};
    for (const auto& setting : settings) {
        if (!qEnvironmentVariableIsSet(setting.Name)) continue;
        const QString value = qEnvironmentVariable(setting.Name);
        if (value.trimmed().isEmpty() || setting.Usable(value)) continue;
        std::fprintf(stderr,
                     "Quenvara: %s=%s is ignored: a scale factor must be a number from 0.1 to 10\n",
                     setting.Name, qPrintable(value));
        qunsetenv(setting.Name);
    }
}

QString ShallowScreenSentence(int Depth) {
    return QStringLiteral("Quenvara cannot draw on this screen: it shows %1-bit colour, and the "
                          "program needs at least %2-bit colour")
        .arg(Depth)
        .arg(LeastScreenDepth);
}
