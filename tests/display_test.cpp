// Tests of the display checks: the sentence for a display Qt could not open,
// built from the environment and what Qt said, and the scale factors and
// options read before the application object exists.
#include "DisplayCheck.hpp"
#include "NoDisplay.hpp"
#include "StartupSettings.hpp"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstring>
#include <mutex>
#include <thread>

#include <string>
#include <vector>

namespace {

// Qt's messages as Qt 6 writes them while it tries each platform.
const QString NoCompositor =
    QStringLiteral("Failed to create wl_display (No such file or directory)");
const QString WaylandNotLoaded = QStringLiteral(
    "Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found.");
const QString NoXServer = QStringLiteral("could not connect to display :200");
const QString NoDisplayVariable = QStringLiteral("could not connect to display ");
const QString XcbNotLoaded = QStringLiteral(
    "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.");
const QString XcbLibraryMissing = QStringLiteral(
    "\"/usr/lib/qt6/plugins/platforms/libqxcb.so\" cannot load: Cannot load library "
    "/usr/lib/qt6/plugins/platforms/libqxcb.so: (libxcb-cursor.so.0: cannot open shared object "
    "file: No such file or directory)");
// The same as Qt 6.8 says it, without the parentheses.
const QString XcbLibraryTooShort = QStringLiteral(
    "\"/usr/lib/qt6/plugins/platforms/libqxcb.so\" cannot load: Cannot load library "
    "/usr/lib/qt6/plugins/platforms/libqxcb.so: /tmp/broken/libQt6XcbQpa.so.6: file too short");
const QString WaylandMissing =
    QStringLiteral("Could not find the Qt platform plugin \"wayland\" in \"\"");
const QString FooMissing = QStringLiteral("Could not find the Qt platform plugin \"foo\" in \"\"");
const QString GaveUp = QStringLiteral(
    "This application failed to start because no Qt platform plugin could be initialized.");

struct SentenceCase {
    const char* Name;
    TDisplayEnvironment Environment;
    QStringList QtSaid;
    QString Expected;
};

const QString Lead = QStringLiteral("Quenvara needs a display, but ");
const QString OutOfSession =
    QStringLiteral("; start it from a desktop session, or without one under Xvfb: ");

TDisplayEnvironment Env(const char* display, const char* wayland, const char* platform,
                        const char* argument = "", const char* session = "",
                        bool xListening = false) {
    TDisplayEnvironment environment;
    environment.Display = QString::fromUtf8(display);
    environment.WaylandDisplay = QString::fromUtf8(wayland);
    environment.Platform = QString::fromUtf8(platform);
    environment.PlatformArgument = QString::fromUtf8(argument);
    environment.SessionType = QString::fromUtf8(session);
    environment.XServerListening = xListening;
    return environment;
}

TEST(DisplayCheckTest, TheSentenceNamesWhatQtTriedAndACommandThatWorksAsItStands) {
    const std::vector<SentenceCase> cases{
        {"nothing set",
         Env("", "", ""),
         {NoDisplayVariable, XcbNotLoaded, GaveUp},
         Lead + "DISPLAY is not set" + OutOfSession + "xvfb-run -a quenvara"},
        {"no X server",
         Env(":200", "", ""),
         {NoXServer, XcbNotLoaded, GaveUp},
         Lead + "no X server answers at DISPLAY=:200" + OutOfSession + "xvfb-run -a quenvara"},
        {"WAYLAND_DISPLAY without a compositor, in a session",
         Env("", "wayland-1", "", "", "wayland"),
         {NoCompositor, WaylandNotLoaded, NoDisplayVariable, XcbNotLoaded, GaveUp},
         Lead + "no Wayland compositor answers at WAYLAND_DISPLAY=wayland-1 (" + NoCompositor +
             "), and DISPLAY is not set; it can run under Xvfb instead: xvfb-run -a quenvara"},
        {"QT_QPA_PLATFORM=wayland without a compositor",
         Env("", "", "wayland"),
         {NoCompositor, WaylandNotLoaded, GaveUp},
         Lead +
             "no Wayland compositor answers at wayland-0, the default while WAYLAND_DISPLAY "
             "is not set (" +
             NoCompositor + ")" + OutOfSession + "QT_QPA_PLATFORM=xcb xvfb-run -a quenvara"},
        {"QT_QPA_PLATFORM=wayland beside a working X display",
         Env(":0", "wayland-0", "wayland", "", "x11", true),
         {NoCompositor, WaylandNotLoaded, GaveUp},
         Lead + "no Wayland compositor answers at WAYLAND_DISPLAY=wayland-0 (" + NoCompositor +
             "); it runs on the X display with: QT_QPA_PLATFORM=xcb quenvara"},
        {"-platform wayland, as QT_QPA_PLATFORM would",
         Env("", "", "", "wayland"),
         {NoCompositor, WaylandNotLoaded, GaveUp},
         Lead +
             "no Wayland compositor answers at wayland-0, the default while WAYLAND_DISPLAY "
             "is not set (" +
             NoCompositor + ")" + OutOfSession + "xvfb-run -a quenvara"},
        {"the Wayland plugin missing",
         Env("", "wayland-0", "wayland", "", "wayland"),
         {WaylandMissing, GaveUp},
         Lead + "the Wayland platform plugin is not installed (Debian's package qt6-wayland "
                "brings it); it can run under Xvfb instead: QT_QPA_PLATFORM=xcb xvfb-run -a "
                "quenvara"},
        {"an X server whose plugin cannot load",
         Env(":0", "", "", "", "x11", true),
         {XcbLibraryMissing, XcbNotLoaded, GaveUp},
         Lead + "the X11 platform plugin cannot be loaded (libxcb-cursor.so.0: cannot open "
                "shared object file: No such file or directory); installing what Qt names as "
                "missing mends it"},
        {"an X server whose plugin cannot load, in Qt 6.8's words",
         Env(":0", "", "", "", "x11", true),
         {XcbLibraryTooShort, XcbNotLoaded, GaveUp},
         Lead + "the X11 platform plugin cannot be loaded (/tmp/broken/libQt6XcbQpa.so.6: file "
                "too short); installing what Qt names as missing mends it"},
        {"Wayland, then X11 whose plugin cannot load (QT_QPA_PLATFORM=\"wayland;xcb\")",
         Env(":0", "", "wayland;xcb", "", "", true),
         {NoCompositor, WaylandNotLoaded, XcbLibraryMissing, XcbNotLoaded, GaveUp},
         Lead +
             "no Wayland compositor answers at wayland-0, the default while WAYLAND_DISPLAY "
             "is not set (" +
             NoCompositor +
             "), and the X11 platform plugin cannot be loaded (libxcb-cursor.so.0: cannot open "
             "shared object file: No such file or directory); installing what Qt names as "
             "missing mends it"},
        {"a platform that fails in words of its own",
         Env("", "", "eglfs"),
         {QStringLiteral("EGLFS: no screens"), GaveUp},
         Lead + "the platform \"eglfs\" named by QT_QPA_PLATFORM cannot be started" + OutOfSession +
             "QT_QPA_PLATFORM=xcb xvfb-run -a quenvara"},
        {"the Wayland plugin failing in words of its own",
         Env("", "", "wayland"),
         {QStringLiteral("qt.qpa.wayland: no shell integration"), GaveUp},
         Lead + "the Wayland platform plugin cannot be loaded" + OutOfSession +
             "QT_QPA_PLATFORM=xcb xvfb-run -a quenvara"},
        {"an unknown platform by -platform",
         Env("", "", "", "foo"),
         {FooMissing, GaveUp},
         Lead + "the platform \"foo\" named by -platform is not available" + OutOfSession +
             "xvfb-run -a quenvara"},
    };
    for (const SentenceCase& each : cases) {
        const QString sentence = NoDisplaySentence(each.Environment, each.QtSaid, "quenvara");
        EXPECT_EQ(sentence.toStdString(), each.Expected.toStdString()) << each.Name;
        EXPECT_FALSE(sentence.contains(u'\n')) << each.Name;
        // Never "start it from a desktop session" to someone already in one.
        const bool inSession =
            !each.Environment.SessionType.isEmpty() || !each.Environment.WaylandDisplay.isEmpty();
        if (inSession) {
            EXPECT_FALSE(sentence.contains("desktop session")) << each.Name;
        }
    }
}

// A local display counts as served only where its server's socket is in the
// folder of X sockets: here one that holds X3, a real listening socket, and
// X4, a plain file.
TEST(DisplayCheckTest, ALocalDisplayIsServedOnlyWhereItsSocketListens) {
#ifdef _WIN32
    GTEST_SKIP() << "no X sockets on Windows";
#else
    const QTemporaryDir sockets;
    ASSERT_TRUE(sockets.isValid());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(sockets.filePath("X3"));
    ASSERT_LT(std::size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    QFile plain(sockets.filePath("X4"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    const struct {
        const char* Display;
        bool Served;
    } cases[] = {
        {"", false},
        {":3", true},
        {":3.0", true},
        {"unix:3", true},
        {":7", false},
        {":7.1", false},
        {"unix:7", false},
        {":30", false},
        {":4", false},
        {"x:3", false},
        {"localhost:10.0", false},
        {":3x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalXServerSocket(QString::fromUtf8(c.Display), sockets.path()), c.Served)
            << '"' << c.Display << '"';
    ::close(listener);
#endif
}

TEST(DisplayCheckTest, ScaleFactorsOutsideWhatQtDrawsAreUnusable) {
    for (const char* usable : {"1", "1.25", "1.5", "0.1", "10", " 2 "})
        EXPECT_TRUE(UsableScaleFactor(QString::fromUtf8(usable))) << usable;
    for (const char* unusable :
         {"0", "-0", "nan", "inf", "-inf", "0.001", "1e-7", "1e7", "11", "-1", "abc", "1,5"})
        EXPECT_FALSE(UsableScaleFactor(QString::fromUtf8(unusable))) << unusable;
    EXPECT_TRUE(UsableScreenScaleFactors("1.5;2"));
    EXPECT_TRUE(UsableScreenScaleFactors("DP-1=1.5;HDMI-1=2;"));
    EXPECT_FALSE(UsableScreenScaleFactors("inf"));
    EXPECT_FALSE(UsableScreenScaleFactors("DP-1=1.5;HDMI-1=nan"));
}

TEST(DisplayCheckTest, DropsOnlyTheUnusableVariables) {
    qputenv("QT_SCALE_FACTOR", "1e7");
    qputenv("QT_SCREEN_SCALE_FACTORS", "1.5");
    DropUnusableScaleFactors();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
    EXPECT_EQ(qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS"), "1.5");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

// What reaches the message handler that was installed before a display check.
std::mutex ReachedLock;
QStringList Reached;
void RecordMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    const std::lock_guard lock(ReachedLock);
    Reached << text;
}

TEST(DisplayCheckTest, HoldsMessagesFromEveryThreadAndPassesThemOnInOrder) {
    constexpr int Threads = 4;
    constexpr int PerThread = 2000;
    Reached.clear();
    const QtMessageHandler before = qInstallMessageHandler(RecordMessage);
    {
        const TDisplayCheck check("quenvara");
        std::vector<std::thread> loggers;
        for (int t = 0; t < Threads; ++t)
            loggers.emplace_back([t] {
                for (int i = 0; i < PerThread; ++i)
                    qInfo("%d:%d", t, i);
            });
        for (std::thread& logger : loggers)
            logger.join();
        const std::lock_guard lock(ReachedLock);
        EXPECT_TRUE(Reached.isEmpty()) << "held back while the check lives";
    }
    qInstallMessageHandler(before);
    ASSERT_EQ(Reached.size(), Threads * PerThread);
    std::vector<int> next(Threads, 0);
    for (const QString& text : Reached) {
        const QStringList parts = text.split(u':');
        ASSERT_EQ(parts.size(), 2) << text.toStdString();
        const int t = parts[0].toInt();
        ASSERT_TRUE(t >= 0 && t < Threads) << text.toStdString();
        EXPECT_EQ(parts[1].toInt(), next[std::size_t(t)]++) << text.toStdString();
    }
}

// The library loader's debug messages, turned on by the check to learn why a
// plugin failed, reach the program's handler only where the user had turned
// them on too; other messages always do.
TEST(DisplayCheckTest, PassesTheLoadersDebugMessagesOnOnlyWhereTheUserAskedForThem) {
    const QLoggingCategory loader("qt.core.library");
    for (const bool userAsked : {false, true}) {
        QLoggingCategory::setFilterRules(userAsked ? QStringLiteral("qt.core.library.debug=true")
                                                   : QString());
        Reached.clear();
        const QtMessageHandler before = qInstallMessageHandler(RecordMessage);
        {
            const TDisplayCheck check("quenvara");
            qCDebug(loader, "the loader's words");
            qInfo("a program's words");
        }
        qInstallMessageHandler(before);
        QLoggingCategory::setFilterRules(QString());
        EXPECT_TRUE(Reached.contains(QStringLiteral("a program's words"))) << userAsked;
        EXPECT_EQ(Reached.contains(QStringLiteral("the loader's words")), userAsked) << userAsked;
    }
}

} // namespace
