// The settings checked around the opening of the display: the limit of open
// files, scale factors Qt cannot draw with, and screens too shallow to draw on.
#include "StartupSettings.hpp"

#include "CommandLine.hpp"

#include <QStringList>
#include <QtGlobal>

#include <cmath>
#include <cstdio>

#ifndef _WIN32
#include <sys/resource.h>
#endif

// Startup checks that change this process alone or hand back a sentence; none of them ends the
// program, which is left to the caller. Scale factors are judged as text and removed from the
// environment when unusable, so that step has to come before QApplication is constructed. The
// limit check answers with an empty string when the program may go on.
bool UsableScaleFactor(const QString& Value) {
    bool number = false;
    const double factor = Value.trimmed().toDouble(&number);
    return number && std::isfinite(factor) && factor >= 0.1 && factor <= 10.0;
}

bool UsableScreenScaleFactors(const QString& Value) {
    for (const QString& entry : Value.split(u';', Qt::SkipEmptyParts)) {
        // The factor follows the last equals sign: in "DP-1=1.5" the sign is at index 4, so mid(5)
        // gives "1.5". An entry without one is a bare factor.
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
                     setting.Name, EscapedForTerminal(value.toStdString()).c_str());
        qunsetenv(setting.Name);
    }
}

QString ShallowScreenSentence(int Depth) {
    return QStringLiteral("Quenvara cannot draw on this screen: it shows %1-bit colour, and the "
                          "program needs at least %2-bit colour")
        .arg(Depth)
        .arg(LeastScreenDepth);
}

QString RaiseOpenFilesLimit() {
#ifdef _WIN32
    return {};
#else
    rlimit limit{};
    // An unreadable limit counts as sufficient, so startup goes on.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= rlim_t(LeastOpenFiles))
        return {};
    if (limit.rlim_max >= rlim_t(LeastOpenFiles)) {
        // No more than 1024, the most a select() call of a library can take.
        limit.rlim_cur = limit.rlim_max < 1024 ? limit.rlim_max : 1024;
        if (setrlimit(RLIMIT_NOFILE, &limit) == 0) return {};
    }
    return QStringLiteral("Quenvara cannot run with at most %1 open files; it needs %2 (raise the "
                          "limit, for example with: ulimit -n 1024)")
        .arg(QString::number(qulonglong(limit.rlim_max)), QString::number(LeastOpenFiles));
#endif
}
