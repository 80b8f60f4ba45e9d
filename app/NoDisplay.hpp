// The one sentence the program says when no display opens: which platforms
// Qt tried, why each failed in Qt's own words, and a command that works.
#pragma once

#include <QString>
#include <QStringList>

// What decides which display the program reaches: the variables as the
// environment holds them (empty when unset) and the -platform option.
struct TDisplayEnvironment {
    QString Display;               // DISPLAY
    QString WaylandDisplay;        // WAYLAND_DISPLAY
    QString Platform;              // QT_QPA_PLATFORM
    QString PlatformArgument;      // -platform's value; wins over QT_QPA_PLATFORM
    QString SessionType;           // XDG_SESSION_TYPE
    QString CurrentDesktop;        // XDG_CURRENT_DESKTOP
    bool XServerListening = false; // a local X server's socket exists for DISPLAY

    static TDisplayEnvironment Current(const QString& PlatformArgument);
};

// Whether a local X display (":7", ":7.0", "unix:7") has its server's socket,
// X7, in the folder of X sockets; a remote display (host:10.0, as ssh
// forwards it) or a plain file there does not count.
bool LocalXServerSocket(const QString& Display,
                        const QString& Sockets = QStringLiteral("/tmp/.X11-unix"));

// The sentence for a display Qt could not open, from the environment and what
// Qt said while it tried (QtSaid, its messages in order), e.g.
// "Quenvara needs a display, but DISPLAY is not set; start it from a desktop
// session, or without one under Xvfb: xvfb-run -a quenvara". It names each
// platform Qt tried and why it failed, keeping Qt's own reason, and ends with
// a command that works as it stands. Qt 6.4 and 6.8 word their messages
// differently; both are read.
QString NoDisplaySentence(const TDisplayEnvironment& Environment, const QStringList& QtSaid,
                          const QString& Program);
