// The no-display sentence: what kept Qt from a display, read from the
// environment and from what Qt said while it tried.
#include "NoDisplay.hpp"

#include <QRegularExpression>
#include <QtGlobal>

#include <filesystem>
#include <system_error>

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
                         .arg(Environment.WaylandDisplay, refused);
    return WithReason(QStringLiteral("the Wayland platform plugin cannot be loaded"),
                      LoadFailure(Said, QStringLiteral("wayland")));
}

// Why no X server could be reached at DISPLAY.
QString NoXServer(const TDisplayEnvironment& Environment) {
    return Environment.Display.isEmpty()
               ? QStringLiteral("DISPLAY is not set")
               : QStringLiteral("no X server answers at DISPLAY=%1").arg(Environment.Display);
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

} // namespace

TDisplayEnvironment TDisplayEnvironment::Current(const QString& PlatformArgument) {
    TDisplayEnvironment environment;
    environment.Display = qEnvironmentVariable("DISPLAY");
    environment.WaylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    environment.Platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    environment.PlatformArgument = PlatformArgument;
    environment.SessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    environment.CurrentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    environment.XServerListening = LocalXServerSocket(environment.Display);
    return environment;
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

    QString command = Program.isEmpty() ? QStringLiteral("quenvara") : Program;
    if (command.contains(u' ')) command = u'\'' + command + u'\'';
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
    else if (forced && Environment.XServerListening)
        advice = QStringLiteral("it runs on the X display with: %1%2").arg(prefix, command);
    else if (InDesktopSession(Environment))
        advice =
            QStringLiteral("it can run under Xvfb instead: %1xvfb-run -a %2").arg(prefix, command);
    else
        advice = QStringLiteral("start it from a desktop session, or without one under Xvfb: "
                                "%1xvfb-run -a %2")
                     .arg(prefix, command);
    return QStringLiteral("Quenvara needs a display, but %1; %2")
        .arg(problems.join(QStringLiteral(", and ")), advice);
}

bool LocalXServerSocket(const QString& Display, const QString& Sockets) {
    static const QRegularExpression local(QStringLiteral("^(?:unix)?:(\\d+)(?:\\.\\d+)?$"));
    const QRegularExpressionMatch match = local.match(Display);
    if (!match.hasMatch()) return false;
    std::error_code error;
    const std::filesystem::path socket =
        (Sockets + QStringLiteral("/X") + match.captured(1)).toStdString();
    return std::filesystem::is_socket(socket, error);
}
