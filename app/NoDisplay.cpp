// The no-display sentence: what kept Qt from a display, read from the
// environment and from what Qt said while it tried.
#include "NoDisplay.hpp"

#include <QByteArray>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// A platform list's first choice, without the plugin's options
// ("offscreen:size=800x600;xcb" -> "offscreen").
QString FirstPlatform(const QString& Platform) {
    return Platform.section(u';', 0, 0).section(u':', 0, 0).trimmed();
}

// The text of the first message that matches Pattern, capture 1, or a null
// string.
QString Captured(const QStringList& Said, const QString& Pattern) {
    const QRegularExpression expression(Pattern);
    for (const QString& text : Said) {
        const QRegularExpressionMatch match = expression.match(text);
        if (match.hasMatch()) return match.captured(1);
    }
    return {};
}

bool Mentions(const QStringList& Said, const QString& Pattern) {
    return !Captured(Said, QStringLiteral("(") + Pattern + QStringLiteral(")")).isNull();
}

// Why the plugin Name could not be loaded, in the library loader's words, in
// parentheses: "(libQt6XcbQpa.so.6: cannot open shared object file ...)". Qt
// 6.4 puts the loader's reason in parentheses after the library's path, Qt
// 6.8 does not.
QString LoadFailure(const QStringList& Said, const QString& Name) {
    QString reason = Captured(Said, QStringLiteral("libq") + QRegularExpression::escape(Name) +
                                        QStringLiteral("\\.so\"? cannot load: .*?\\.so: (.*)$"));
    if (reason.isNull())
        return Captured(Said, QStringLiteral("(Could not load the Qt platform plugin \"") +
                                  QRegularExpression::escape(Name) + QStringLiteral("\".*)"));
    if (!reason.startsWith(u'(') || !reason.endsWith(u')'))
        reason = QStringLiteral("(") + reason + QStringLiteral(")");
    return reason;
}

// What failed, with Qt's reason after it where Qt gave one in words known here.
QString WithReason(const QString& What, const QString& Reason) {
    return Reason.isEmpty() ? What : What + u' ' + Reason;
}

bool PluginMissing(const QStringList& Said, const QString& Name) {
    return Mentions(Said, QStringLiteral("Could not find the Qt platform plugin \"") +
                              QRegularExpression::escape(Name) + QStringLiteral("\""));
}

QString WaylandProblem(const TDisplayEnvironment& Environment, const QStringList& Said) {
    if (PluginMissing(Said, QStringLiteral("wayland")))
        return QStringLiteral("the Wayland platform plugin is not installed (Debian's package "
                              "qt6-wayland brings it)");
    // Qt's own words, "Failed to create wl_display (No such file or directory)".
    const QString refused = Captured(Said, QStringLiteral("(Failed to create wl_display.*)"));
    if (!refused.isNull())
        return Environment.WaylandDisplay.isEmpty()
                   ? QStringLiteral("no Wayland compositor answers at wayland-0, the default "
                                    "while WAYLAND_DISPLAY is not set (%1)")
                         .arg(refused)
                   : QStringLiteral("no Wayland compositor answers at WAYLAND_DISPLAY=%1 (%2)")
                         .arg(ShellQuoted(Environment.WaylandDisplay), refused);
    return WithReason(QStringLiteral("the Wayland platform plugin cannot be loaded"),
                      LoadFailure(Said, QStringLiteral("wayland")));
}

// The display the program asked for, as the user named it.
QString DisplayNamed(const TDisplayEnvironment& Environment) {
    return Environment.DisplayArgument.isEmpty()
               ? QStringLiteral("DISPLAY=") + ShellQuoted(Environment.Display)
               : QStringLiteral("-display ") + ShellQuoted(Environment.DisplayArgument);
}

// Why no X server could be reached at the display asked for: none named,
// none answering, or one that wants a key the program did not bring.
QString NoXServer(const TDisplayEnvironment& Environment) {
    if (Environment.Display.isEmpty() && Environment.DisplayArgument.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    if (Environment.XServerWantsKey)
        return QStringLiteral("the X server at %1 refused the connection for want of "
                              "authorisation (%2)")
            .arg(DisplayNamed(Environment),
                 Environment.Authority.isEmpty()
                     ? QStringLiteral("XAUTHORITY is not set")
                     : QStringLiteral("XAUTHORITY=%1 holds no key it takes")
                           .arg(ShellQuoted(Environment.Authority)));
    return QStringLiteral("no X server answers at %1").arg(DisplayNamed(Environment));
}

// The number of a local display on its first screen (":7", ":7.0",
// "unix:7"), or -1.
int LocalDisplayNumber(const QString& Display) {
    static const QRegularExpression local(QStringLiteral("^(?:unix)?:(\\d{1,5})(?:\\.0)?$"));
    const QRegularExpressionMatch match = local.match(Display);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The command that starts the program under Xvfb: where -display names a
// local display that no server holds, Xvfb is started there, so that the
// command keeps the option as the user gave it; else on a free display.
QString XvfbCommand(const TDisplayEnvironment& Environment, const QString& Command) {
    const int number = LocalDisplayNumber(Environment.DisplayArgument);
    if (number < 0 || Environment.XServerListening) return QStringLiteral("xvfb-run -a ") + Command;
    return QStringLiteral("xvfb-run -n %1 %2 -display %3")
        .arg(QString::number(number), Command, ShellQuoted(Environment.DisplayArgument));
}

bool NoXConnection(const QStringList& Said) {
    return Mentions(Said, QStringLiteral("could not connect to display"));
}

// Why Qt could not use X11, or a null string where it did not try: no X
// server (NoXConnection), or else the X11 plugin missing or failing.
QString X11Problem(const TDisplayEnvironment& Environment, const QStringList& Said) {
    if (NoXConnection(Said)) return NoXServer(Environment);
    if (PluginMissing(Said, QStringLiteral("xcb")))
        return QStringLiteral("the X11 platform plugin is not installed");
    const QString failure = LoadFailure(Said, QStringLiteral("xcb"));
    if (!failure.isNull())
        return WithReason(QStringLiteral("the X11 platform plugin cannot be loaded"), failure);
    return {};
}

// The reasons for each platform Qt tried, in the order it tried them; X11 is
// the X11Problem found, null where Qt did not try X11.
QStringList Problems(const TDisplayEnvironment& Environment, const QStringList& Said,
                     const QString& Requested, const QString& Source, const QString& X11) {
    QStringList problems;
    if (!Requested.isEmpty() && Requested != u"xcb" && !Requested.startsWith(u"wayland")) {
        if (PluginMissing(Said, Requested))
            problems << QStringLiteral("the platform \"%1\" named by %2 is not available")
                            .arg(Requested, Source);
        else
            problems << WithReason(
                QStringLiteral("the platform \"%1\" named by %2 cannot be started")
                    .arg(Requested, Source),
                LoadFailure(Said, Requested));
        return problems;
    }
    if (Requested.startsWith(u"wayland") || Mentions(Said, QStringLiteral("wl_display")) ||
        Mentions(Said, QStringLiteral("platform plugin \"wayland\"")))
        problems << WaylandProblem(Environment, Said);
    // Qt tries X11 after Wayland where the platforms named allow it
    // ("wayland;xcb"), and says why it failed only then.
    if (!X11.isNull()) problems << X11;
    if (problems.isEmpty()) problems << NoXServer(Environment);
    return problems;
}

bool InDesktopSession(const TDisplayEnvironment& Environment) {
    const QString type = Environment.SessionType;
    return type == u"x11" || type == u"wayland" || type == u"mir" ||
           !Environment.CurrentDesktop.isEmpty() || !Environment.WaylandDisplay.isEmpty();
}

// The socket of a local display (":7", ":7.0", "unix:7"), X7 in the folder
// of X sockets; a null string for a remote display (host:10.0, as ssh
// forwards it) or anything else.
QString LocalSocketPath(const QString& Display, const QString& Sockets) {
    static const QRegularExpression local(QStringLiteral("^(?:unix)?:(\\d+)(?:\\.\\d+)?$"));
    const QRegularExpressionMatch match = local.match(Display);
    return match.hasMatch() ? Sockets + QStringLiteral("/X") + match.captured(1) : QString();
}

} // namespace

TDisplayEnvironment TDisplayEnvironment::Current(const QString& PlatformArgument,
                                                 const QString& DisplayArgument) {
    TDisplayEnvironment environment;
    environment.Display = qEnvironmentVariable("DISPLAY");
    environment.DisplayArgument = DisplayArgument;
    environment.Authority = qEnvironmentVariable("XAUTHORITY");
    environment.WaylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    environment.Platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    environment.PlatformArgument = PlatformArgument;
    environment.SessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    environment.CurrentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    const QString display = DisplayArgument.isEmpty() ? environment.Display : DisplayArgument;
    environment.XServerListening = LocalXServerSocket(display);
    environment.XServerWantsKey = environment.XServerListening && XServerRefusesWithoutKey(display);
    return environment;
}

QString ShellQuoted(const QString& Text) {
    static const QRegularExpression literal(QStringLiteral("^[A-Za-z0-9_@%+:,./-]+$"));
    if (literal.match(Text).hasMatch()) return Text;
    const auto control = [](QChar c) {
        return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0);
    };
    // Other control characters would act on the terminal inside quotes too:
    // such a text is written $'...', with escapes, as bash, zsh and ksh read it.
    if (std::none_of(Text.begin(), Text.end(),
                     [&](QChar c) { return control(c) && c != u'\n' && c != u'\t'; })) {
        QString quoted = Text;
        quoted.replace(u'\'', QStringLiteral("'\\''"));
        return u'\'' + quoted + u'\'';
    }
    QString quoted = QStringLiteral("$'");
    for (const QChar c : Text) {
        if (c == u'\'' || c == u'\\')
            quoted += u'\\' + QString(c);
        else if (control(c))
            for (const char byte : QString(c).toUtf8())
                quoted += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(byte), 2, 16,
                                                      QChar(u'0'));
        else
            quoted += c;
    }
    return quoted + u'\'';
}

QString NoDisplaySentence(const TDisplayEnvironment& Environment, const QStringList& QtSaid,
                          const QString& Program) {
    const bool byArgument = !Environment.PlatformArgument.isEmpty();
    const QString requested =
        FirstPlatform(byArgument ? Environment.PlatformArgument : Environment.Platform);
    const QString source =
        byArgument ? QStringLiteral("-platform") : QStringLiteral("QT_QPA_PLATFORM");
    const QString x11 = X11Problem(Environment, QtSaid);
    const QStringList problems = Problems(Environment, QtSaid, requested, source, x11);

    const QString command = ShellQuoted(Program.isEmpty() ? QStringLiteral("quenvara") : Program);
    // The command as suggested carries no -platform; QT_QPA_PLATFORM=xcb
    // overrides a platform the environment forces.
    const bool forced = !requested.isEmpty() && requested != u"xcb";
    const QString prefix = forced && !FirstPlatform(Environment.Platform).isEmpty() &&
                                   FirstPlatform(Environment.Platform) != u"xcb"
                               ? QStringLiteral("QT_QPA_PLATFORM=xcb ")
                               : QString();
    // An X server answered, or none was asked for, and its plugin failed.
    const bool x11Broken = !x11.isNull() && !NoXConnection(QtSaid);
    QString advice;
    if (x11Broken)
        advice = QStringLiteral("installing what Qt names as missing mends it");
    else if (!x11.isNull() && Environment.XServerWantsKey)
        advice = QStringLiteral("set XAUTHORITY to the file that holds the server's key, or run "
                                "it under Xvfb instead: %1xvfb-run -a %2")
                     .arg(prefix, command);
    else if (forced && Environment.XServerListening)
        advice =
            QStringLiteral("it runs on the X display with: %1%2%3")
                .arg(prefix, command,
                     Environment.DisplayArgument.isEmpty()
                         ? QString()
                         : QStringLiteral(" -display ") + ShellQuoted(Environment.DisplayArgument));
    else if (InDesktopSession(Environment))
        advice = QStringLiteral("it can run under Xvfb instead: %1%2")
                     .arg(prefix, XvfbCommand(Environment, command));
    else
        advice = QStringLiteral("start it from a desktop session, or without one under Xvfb: "
                                "%1%2")
                     .arg(prefix, XvfbCommand(Environment, command));
    return QStringLiteral("Quenvara needs a display, but %1; %2")
        .arg(problems.join(QStringLiteral(", and ")), advice);
}

bool LocalXServerSocket(const QString& Display, const QString& Sockets) {
    const QString path = LocalSocketPath(Display, Sockets);
    std::error_code error;
    return !path.isNull() && std::filesystem::is_socket(path.toStdString(), error);
}

bool XServerRefusesWithoutKey(const QString& Display, const QString& Sockets) {
#ifdef _WIN32
    Q_UNUSED(Display);
    Q_UNUSED(Sockets);
    return false;
#else
    const QByteArray path = LocalSocketPath(Display, Sockets).toLocal8Bit();
    sockaddr_un address{};
    if (path.isEmpty()) return false;
    if (path.size() >= qsizetype(sizeof(address.sun_path))) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0) return false;
    const auto closed = qScopeGuard([server] { close(server); });
    if (connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return false;
    // The client's opening: little-endian byte order, protocol 11.0, no
    // authorisation protocol and no key.
    const unsigned char opening[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (send(server, opening, sizeof(opening), MSG_NOSIGNAL) != qsizetype(sizeof(opening)))
        return false;
    // The server's answer starts with 0 (refused, with its reason), 1
    // (accepted) or 2 (more authorisation wanted); the reason follows the
    // first 8 bytes, its length in the second.
    QByteArray answer;
    char part[256];
    pollfd wait{server, POLLIN, 0};
    while (answer.size() < 8 || answer.size() < 8 + static_cast<unsigned char>(answer[1])) {
        if (poll(&wait, 1, 2000) != 1) return false;
        const ssize_t got = recv(server, part, sizeof(part), 0);
        if (got <= 0) break;
        answer.append(part, qsizetype(got));
        if (answer.size() >= 8 && answer[0] != 0) break;
    }
    if (answer.isEmpty()) return false;
    if (answer[0] == 2) return true;
    // Xvfb and Xorg say "Authorization required, but no authorization
    // protocol specified", or "No protocol specified" where host access is
    // what refuses.
    const QByteArray reason = answer.mid(8);
    return answer[0] == 0 && (reason.contains("uthoriz") || reason.contains("protocol specified"));
#endif
}
