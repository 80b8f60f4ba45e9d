// The one sentence the program says when no display opens: which platforms
// Qt tried, why each failed in Qt's own words, and a command that works.
#pragma once

#include <QString>
#include <QStringList>

// What decides which display the program reaches: the variables as the
// environment holds them (empty when unset) and the -platform and -display
// options.
struct TDisplayEnvironment {
    QString Display;               // DISPLAY
    QString DisplayArgument;       // -display's value; wins over DISPLAY
    QString Authority;             // XAUTHORITY
    QString WaylandDisplay;        // WAYLAND_DISPLAY
    QString Platform;              // QT_QPA_PLATFORM
    QString PlatformArgument;      // -platform's value; wins over QT_QPA_PLATFORM
    QString SessionType;           // XDG_SESSION_TYPE
    QString CurrentDesktop;        // XDG_CURRENT_DESKTOP
    bool XServerListening = false; // a local X server's socket exists for the display
    // The local X server at the display answered a connection without a
    // key by asking for one (XServerRefusesWithoutKey).
    bool XServerWantsKey = false;

    static TDisplayEnvironment Current(const QString& PlatformArgument,
                                       const QString& DisplayArgument = QString());
};

// Whether a local X display (":7", ":7.0", "unix:7") has its server's socket,
// X7, in the folder of X sockets; a remote display (host:10.0, as ssh
// forwards it) or a plain file there does not count.
bool LocalXServerSocket(const QString& Display,
                        const QString& Sockets = QStringLiteral("/tmp/.X11-unix"));

// Whether the local X server of Display answers a client that brings no key
// by refusing it for want of authorisation, as a server started with -auth
// does (the X protocol's first exchange, over its socket in Sockets); false
// where no server answers there, or one lets such a client in.
bool XServerRefusesWithoutKey(const QString& Display,
                              const QString& Sockets = QStringLiteral("/tmp/.X11-unix"));

// Text as a POSIX shell reads it back as one word: as it is where it holds
// only characters a shell takes literally, else in single quotes, each quote
// in it written '\'' ("it's" -> 'it'\''s'); a line break stays inside the
// quotes, where the shell keeps it.
QString ShellQuoted(const QString& Text);

// The sentence for a display Qt could not open, from the environment and what
// Qt said while it tried (QtSaid, its messages in order), e.g.
// "Quenvara needs a display, but DISPLAY is not set; start it from a desktop
// session, or without one under Xvfb: xvfb-run -a quenvara". It names each
// platform Qt tried and why it failed, keeping Qt's own reason, and ends with
// a command that works as it stands, pasted into a shell, whatever the
// program's path holds (ShellQuoted). Qt 6.4 and 6.8 word their messages
// differently; both are read.
QString NoDisplaySentence(const TDisplayEnvironment& Environment, const QStringList& QtSaid,
                          const QString& Program);
