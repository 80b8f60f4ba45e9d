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
#include <utility>
#include <vector>

namespace {

// Qt's messages as Qt 6 writes them while it tries each platform.
const QString NoCompositor =
    QStringLiteral("Failed to create wl_display (No such file or directory)");
// Names the plugin but no cause; where a compositor is missing, the cause the sentence quotes
// comes from NoCompositor, the message before it.
const QString WaylandNotLoaded = QStringLiteral(
    "Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found.");
// Also used in cases whose display is not :200. Their sentences still show the display from the
// environment, so the name must not be taken from this message.
const QString NoXServer = QStringLiteral("could not connect to display :200");
// Ends in a space because the display's name, which would follow, is empty.
const QString NoDisplayVariable = QStringLiteral("could not connect to display ");
const QString XcbNotLoaded = QStringLiteral(
    "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.");
// Only the part inside the last parentheses, from libxcb-cursor.so.0 on, belongs in the sentence.
// In the form without parentheses it is what follows the plugin's own path and colon:
// "/tmp/broken/libQt6XcbQpa.so.6: file too short".
const QString XcbLibraryMissing = QStringLiteral(
    "\"/usr/lib/qt6/plugins/platforms/libqxcb.so\" cannot load: Cannot load library "
    "/usr/lib/qt6/plugins/platforms/libqxcb.so: (libxcb-cursor.so.0: cannot open shared object "
    "file: No such file or directory)");
// The same as Qt 6.8 says it, without the parentheses.
const QString XcbLibraryTooShort = QStringLiteral(
    "\"/usr/lib/qt6/plugins/platforms/libqxcb.so\" cannot load: Cannot load library "
    "/usr/lib/qt6/plugins/platforms/libqxcb.so: /tmp/broken/libQt6XcbQpa.so.6: file too short");
// "Could not find" has to lead to "not installed" or "not available", while "Could not load" leads
// to "cannot be loaded" or to a cause given by an earlier message.
const QString WaylandMissing =
    QStringLiteral("Could not find the Qt platform plugin \"wayland\" in \"\"");
const QString FooMissing = QStringLiteral("Could not find the Qt platform plugin \"foo\" in \"\"");
// Closes the message list of each case and adds nothing to the expected sentence, since it names
// no cause.
const QString GaveUp = QStringLiteral(
    "This application failed to start because no Qt platform plugin could be initialized.");

// One row of the sentence test: what the environment holds, Qt's messages in the order they came,
// and the whole sentence expected from the two.
struct SentenceCase {
    const char* Name;
    TDisplayEnvironment Environment;
    QStringList QtSaid;
    QString Expected;
};

// Shared by the expected sentences, so each row spells out only its reasons and its advice.
const QString Lead = QStringLiteral("Quenvara needs a display, but ");
// Belongs only to rows with neither a session type nor WAYLAND_DISPLAY; the others must not be
// told to start a desktop session.
const QString OutOfSession =
    QStringLiteral("; start it from a desktop session, or without one under Xvfb: ");

// The platform parameter stands for QT_QPA_PLATFORM and argument for -platform. They are kept
// apart because the sentence names the one that was used and the suggested command treats them
// differently. An empty string stands for a variable or option that is not set. The -display
// option and the key's fields keep their defaults here; the two helpers below fill them in.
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

// Takes and returns the environment by value, so it can wrap Env or WantingKey within a table row.
TDisplayEnvironment WithDisplayArgument(TDisplayEnvironment environment, const char* display) {
    environment.DisplayArgument = QString::fromUtf8(display);
    return environment;
}

// Marks the server as listening too, since one that asks for a key has answered. An empty
// authority stands for XAUTHORITY not being set, which the sentence words differently from a file
// without a fitting key.
TDisplayEnvironment WantingKey(TDisplayEnvironment environment, const char* authority) {
    environment.XServerListening = true;
    environment.XServerWantsKey = true;
    environment.Authority = QString::fromUtf8(authority);
    return environment;
}

// The command must work when pasted into the same shell. A QT_QPA_PLATFORM set there would be
// inherited and choose the failing platform again, so the command overrides it with
// QT_QPA_PLATFORM=xcb. A -platform option is simply left out of the new command, so nothing needs
// overriding: "-platform wayland" gives plain "xvfb-run -a quenvara". Where an X server already
// listens and only another platform failed, the command uses that display and leaves Xvfb out.
TEST(DisplayCheckTest, TheSentenceNamesWhatQtTriedAndACommandThatWorksAsItStands) {
    // With -display, the server number given to Xvfb is the display's number without its screen:
    // ":5.0" gives "-n 5", while the option itself stays ":5.0". A display on another host cannot
    // be served that way, so for "far away:10" the option is dropped and -a picks a free number.
    // When several platforms were tried, the reasons are joined with "and" in the order Qt tried
    // them, and the advice comes once, at the end.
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
        // -display wins over DISPLAY, as Qt takes it, and the command keeps
        // it: Xvfb starts at that display.
        {"-display without a server, beside a working DISPLAY",
         WithDisplayArgument(Env(":0", "", ""), ":99999"),
         {QStringLiteral("could not connect to display :99999"), XcbNotLoaded, GaveUp},
         Lead + "no X server answers at -display :99999" + OutOfSession +
             "xvfb-run -n 99999 quenvara -display :99999"},
        {"-display without a server, DISPLAY unset, in a session",
         WithDisplayArgument(Env("", "", "", "", "x11"), ":5.0"),
         {QStringLiteral("could not connect to display :5.0"), XcbNotLoaded, GaveUp},
         Lead + "no X server answers at -display :5.0; it can run under Xvfb instead: "
                "xvfb-run -n 5 quenvara -display :5.0"},
        {"-display naming a remote display, which Xvfb cannot serve",
         WithDisplayArgument(Env("", "", ""), "far away:10"),
         {QStringLiteral("could not connect to display far away:10"), XcbNotLoaded, GaveUp},
         Lead + "no X server answers at -display 'far away:10'" + OutOfSession +
             "xvfb-run -a quenvara"},
        {"-platform foo with -display naming a working X display",
         WithDisplayArgument(Env("", "", "", "foo", "", true), ":3"),
         {FooMissing, GaveUp},
         Lead + "the platform \"foo\" named by -platform is not available; it runs on the X "
                "display with: quenvara -display :3"},
        // What the environment holds is shown as a shell reads it back,
        // control characters as escapes.
        {"DISPLAY holding an escape sequence",
         Env("\x1b[31m:0", "", ""),
         {NoXServer, XcbNotLoaded, GaveUp},
         Lead + "no X server answers at DISPLAY=$'\\x1b[31m:0'" + OutOfSession +
             "xvfb-run -a quenvara"},
        // A server that answered and wants a key.
        {"an X server that wants a key, XAUTHORITY unset",
         WantingKey(Env(":1", "", ""), ""),
         {NoXServer, XcbNotLoaded, GaveUp},
         Lead + "the X server at DISPLAY=:1 refused the connection for want of authorisation "
                "(XAUTHORITY is not set); set XAUTHORITY to the file that holds the server's "
                "key, or run it under Xvfb instead: xvfb-run -a quenvara"},
        {"an X server that wants a key, XAUTHORITY naming another file, by -display",
         WithDisplayArgument(WantingKey(Env("", "", ""), "/home/me/old key"), ":1"),
         {NoXServer, XcbNotLoaded, GaveUp},
         Lead + "the X server at -display :1 refused the connection for want of authorisation "
                "(XAUTHORITY='/home/me/old key' holds no key it takes); set XAUTHORITY to the "
                "file that holds the server's key, or run it under Xvfb instead: xvfb-run -a "
                "quenvara"},
    };
    for (const SentenceCase& each : cases) {
        // The program's name is passed in as it should appear in the command; a plain word such as
        // this one needs no quoting.
        const QString sentence = NoDisplaySentence(each.Environment, each.QtSaid, "quenvara");
        EXPECT_EQ(sentence.toStdString(), each.Expected.toStdString()) << each.Name;
        // This check and the next do not depend on the row's expected text, so a new row that
        // expects a line break or the wrong advice fails as well.
        EXPECT_FALSE(sentence.contains(u'\n')) << each.Name;
        // Never "start it from a desktop session" to someone already in one.
        const bool inSession =
            !each.Environment.SessionType.isEmpty() || !each.Environment.WaylandDisplay.isEmpty();
        // WAYLAND_DISPLAY alone counts as being in a session; DISPLAY alone does not, as the row
        // for :200 shows, which does suggest a desktop session.
        if (inSession) {
            EXPECT_FALSE(sentence.contains("desktop session")) << each.Name;
        }
    }
}

// A local display counts as served only where its server's socket is in the
// folder of X sockets: here one that holds X3, a real listening socket, and
// X4, a plain file.
// The program's path in the suggested command, read back by a shell as the
// same path: unquoted only where every character is literal to a shell.
TEST(DisplayCheckTest, TheCommandQuotesThePathForTheShell) {
    // Single quotes keep $, backticks, double quotes, globs and even a newline literal, so one
    // pair is enough for those. A single quote cannot stand inside them: it's becomes 'it'\''s',
    // which closes the quotes, adds an escaped quote and opens them again. In the $'...' form the
    // quote is written \' instead. Letters outside ASCII are quoted too, and an empty path becomes
    // '' so that it remains a word of the command.
    const struct {
        const char* Path;
        const char* Quoted;
    } cases[] = {
        {"/usr/bin/quenvara", "/usr/bin/quenvara"},
        {"/opt/q-1.0_x+y@z%,:/quenvara", "/opt/q-1.0_x+y@z%,:/quenvara"},
        {"/home/me/it's here/quenvara", "'/home/me/it'\\''s here/quenvara'"},
        {"/tmp/$(touch${IFS}pwned)/quenvara", "'/tmp/$(touch${IFS}pwned)/quenvara'"},
        {"/tmp/`id`/\"q\"/quenvara", "'/tmp/`id`/\"q\"/quenvara'"},
        {"/tmp/new\nline/quenvara", "'/tmp/new\nline/quenvara'"},
        {"/tmp/a=b/~/*?/quenvara", "'/tmp/a=b/~/*?/quenvara'"},
        {"/tmp/caf\xc3\xa9/quenvara", "'/tmp/caf\xc3\xa9/quenvara'"},
        // Other control characters would act on the terminal: written as
        // escapes in $'...'.
        {"/tmp/\x1b]0;t\x07/it's/quenvara", "$'/tmp/\\x1b]0;t\\x07/it\\'s/quenvara'"},
        {"", "''"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellQuoted(QString::fromUtf8(c.Path)).toStdString(), c.Quoted) << c.Path;
    // With nothing set, the command is the plain xvfb-run -a form, so the quoted path is the last
    // thing in the sentence and endsWith can check it whole.
    const QString sentence = NoDisplaySentence(Env("", "", ""), {NoDisplayVariable, GaveUp},
                                               QStringLiteral("/home/me/it's here/quenvara"));
    EXPECT_TRUE(sentence.endsWith(QStringLiteral("xvfb-run -a '/home/me/it'\\''s here/quenvara'")))
        << sentence.toStdString();
}

#ifndef _WIN32
// A listening socket at Path that answers each client's first bytes with
// Answer, in a thread of its own, until it is destroyed.
class TFakeXServer {
  public:
    // The socket is bound and listening before the thread starts and before the constructor
    // returns, so a client may connect at once: it waits in the queue until the thread accepts it.
    // If binding failed, accept fails too, the thread ends by itself and the destructor can still
    // join it.
    TFakeXServer(const QString& Path, QByteArray Answer) : Reply(std::move(Answer)) {
        Listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Zeroed first, so the path copied in without its terminator is still followed by a null
        // byte.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(Path);
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        // Recorded for the test to assert, because googletest's ASSERT macros return from the
        // function they stand in and cannot be used in a constructor.
        Bound =
            ::bind(Listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(Listener, 4) == 0;
        Serving = std::thread([this] {
            for (;;) {
                const int client = ::accept(Listener, nullptr, nullptr);
                // The way out of the loop: accept fails once the destructor has shut the listener
                // down.
                if (client < 0) return;
                // An X client opens with 12 fixed bytes: the byte order, the protocol version and
                // the lengths of the authorisation name and data.
                char opening[12];
                std::size_t got = 0;
                // A stream socket may deliver the 12 bytes in pieces, so they are gathered until
                // complete. If the client closes early or an error occurs, got stays short and no
                // answer is sent.
                while (got < sizeof(opening)) {
                    const ssize_t part = ::recv(client, opening + got, sizeof(opening) - got, 0);
                    if (part <= 0) break;
                    got += std::size_t(part);
                }
                // Answers only a well-formed opening: 'l' announces low byte first, which puts the
                // 11 of the major version in byte 2. A client that sends anything else sees the
                // connection close without a reply.
                if (got == sizeof(opening) && opening[0] == 'l' && opening[2] == 11)
                    (void)::send(client, Reply.constData(), std::size_t(Reply.size()),
                                 MSG_NOSIGNAL);
                ::close(client);
            }
        });
    }
    // The order matters: shutdown wakes a thread blocked in accept, which closing the descriptor
    // alone need not do, and without it the join could wait for ever.
    ~TFakeXServer() {
        ::shutdown(Listener, SHUT_RDWR);
        ::close(Listener);
        // Must finish before the members go: the thread uses Listener and Reply through this
        // object, and destroying a std::thread that is still joinable ends the program.
        Serving.join();
    }
    // The thread holds a pointer to this object and the destructor closes the descriptor, so a
    // copy would share both.
    TFakeXServer(const TFakeXServer&) = delete;
    TFakeXServer& operator=(const TFakeXServer&) = delete;
    // False when the socket could not be made, bound or listened on; set before the thread starts
    // and not changed afterwards.
    bool Bound = false;

  private:
    int Listener = -1;
    QByteArray Reply;
    std::thread Serving;
};

// A refusal as an X server sends it: 0, the reason's length, the protocol
// version, the length of what follows in 4-byte units, then the reason.
QByteArray Refusal(const QByteArray& reason) {
    // Starts as eight zero bytes, so the first one already says "refused". For "No protocol
    // specified\n", 22 bytes long, byte 1 is 22, byte 6 is (22 + 3) / 4 = 6 units, and 2 padding
    // bytes bring what follows to 24. A 64-byte reason gives 16 units and no padding; the outer %
    // 4 turns the 4 into 0.
    QByteArray answer(8, '\0');
    // The length has this one byte, so a reason can be at most 255 bytes long.
    answer[1] = char(reason.size());
    answer[2] = 11;
    // Only the low byte of this two-byte field is filled in, as with the version above; that suits
    // the low-byte-first clients the fake server answers.
    answer[6] = char((reason.size() + 3) / 4);
    return answer + reason + QByteArray((4 - reason.size() % 4) % 4, '\0');
}
#endif

// Whether a local X server refuses a client without a key: asked as a
// client does, in the X protocol's first exchange.
TEST(DisplayCheckTest, AServerThatRefusesForWantOfAKeyIsToldFromOneThatIsAbsentOrFull) {
#ifdef _WIN32
    GTEST_SKIP() << "no X sockets on Windows";
#else
    // Stands in for the folder of X sockets, where display :N is the file XN. Declared before the
    // servers, so it is removed only after they have stopped.
    const QTemporaryDir sockets;
    ASSERT_TRUE(sockets.isValid());
    // The first byte of an X server's answer gives the outcome: 0 refused, 1 accepted, 2 further
    // authentication wanted. The last counts as wanting a key, although no reason text comes with
    // it.
    QByteArray accepted(8, '\0');
    accepted[0] = 1;
    QByteArray authenticate(8, '\0');
    authenticate[0] = 2;
    const TFakeXServer wantsKey(sockets.filePath("X1"),
                                Refusal("Authorization required, but no authorization protocol "
                                        "specified\n"));
    // A second wording of the same refusal; both must be recognised.
    const TFakeXServer hostBased(sockets.filePath("X2"), Refusal("No protocol specified\n"));
    // Also begins with 0, so the first byte is not enough: only the reason's text tells a full
    // server from one that wants a key.
    const TFakeXServer full(sockets.filePath("X3"), Refusal("Maximum number of clients reached"));
    const TFakeXServer open(sockets.filePath("X4"), accepted);
    const TFakeXServer moreWanted(sockets.filePath("X5"), authenticate);
    // Checked before any question is asked: a server that never listened would look like an absent
    // one, and the rows expecting false would pass for the wrong reason.
    for (const TFakeXServer* server : {&wantsKey, &hostBased, &full, &open, &moreWanted})
        ASSERT_TRUE(server->Bound);
    // ":6" has no socket at all. "host:1" names another machine, so the local X1, which would
    // refuse, must not be asked in its place.
    const struct {
        const char* Display;
        bool WantsKey;
    } cases[] = {
        {":1", true},  {"unix:1.0", true}, {":2", true},  {":3", false},
        {":4", false}, {":5", true},       {":6", false}, {"host:1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XServerRefusesWithoutKey(QString::fromUtf8(c.Display), sockets.path()),
                  c.WantsKey)
            << c.Display;
#endif
}

TEST(DisplayCheckTest, ALocalDisplayIsServedOnlyWhereItsSocketListens) {
#ifdef _WIN32
    GTEST_SKIP() << "no X sockets on Windows";
#else
    const QTemporaryDir sockets;
    ASSERT_TRUE(sockets.isValid());
    // Nothing ever accepts on this socket: for the display to count as served, listening is
    // enough.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(sockets.filePath("X3"));
    // Strictly less, so that a null byte still fits after the path.
    ASSERT_LT(std::size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    // Has the name a server for :4 would use but is no socket, so finding the name in the folder
    // must not be enough.
    QFile plain(sockets.filePath("X4"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    // ":30" guards against matching X3 by its first digit, and ":3x" against ignoring what follows
    // the number. "x:3" shows that a host name makes the display remote even though X3 listens
    // here; an empty name stands for no display.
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

// Both 0.1 and 10 are still accepted, while 0.001 and 11 are not. Blanks around the number do no
// harm, but a decimal comma does.
TEST(DisplayCheckTest, ScaleFactorsOutsideWhatQtDrawsAreUnusable) {
    for (const char* usable : {"1", "1.25", "1.5", "0.1", "10", " 2 "})
        EXPECT_TRUE(UsableScaleFactor(QString::fromUtf8(usable))) << usable;
    // Being a well-formed number is not enough: 0, -1 and 1e7 are that too, and are refused for
    // their value.
    for (const char* unusable :
         {"0", "-0", "nan", "inf", "-inf", "0.001", "1e-7", "1e7", "11", "-1", "abc", "1,5"})
        EXPECT_FALSE(UsableScaleFactor(QString::fromUtf8(unusable))) << unusable;
    // Entries are separated by semicolons, each a bare factor or a screen's name with one, and a
    // trailing semicolon is allowed. One unusable entry spoils the whole list, as
    // "DP-1=1.5;HDMI-1=nan" shows.
    EXPECT_TRUE(UsableScreenScaleFactors("1.5;2"));
    EXPECT_TRUE(UsableScreenScaleFactors("DP-1=1.5;HDMI-1=2;"));
    EXPECT_FALSE(UsableScreenScaleFactors("inf"));
    EXPECT_FALSE(UsableScreenScaleFactors("DP-1=1.5;HDMI-1=nan"));
}

TEST(DisplayCheckTest, DropsOnlyTheUnusableVariables) {
    // One unusable value and one usable, so the test fails both when nothing is dropped and when
    // everything is.
    qputenv("QT_SCALE_FACTOR", "1e7");
    qputenv("QT_SCREEN_SCALE_FACTORS", "1.5");
    DropUnusableScaleFactors();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
    EXPECT_EQ(qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS"), "1.5");
    // The environment belongs to the whole process, so the variable that survived is removed
    // before other tests run.
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

// What reaches the message handler that was installed before a display check.
std::mutex ReachedLock;
// At namespace scope because Qt's message handler is a plain function pointer and cannot carry
// state. Messages may arrive from several threads, so RecordMessage adds to it under ReachedLock.
QStringList Reached;
void RecordMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    const std::lock_guard lock(ReachedLock);
    Reached << text;
}

TEST(DisplayCheckTest, HoldsMessagesFromEveryThreadAndPassesThemOnInOrder) {
    constexpr int Threads = 4;
    constexpr int PerThread = 2000;
    Reached.clear();
    // Installed before the check is built, so that the check finds it as the handler to pass
    // messages on to.
    const QtMessageHandler before = qInstallMessageHandler(RecordMessage);
    {
        // The inner block sets the check's lifetime: messages are held while it lives and have
        // been passed on by the time the block ends.
        const TDisplayCheck check("quenvara");
        std::vector<std::thread> loggers;
        for (int t = 0; t < Threads; ++t)
            loggers.emplace_back([t] {
                for (int i = 0; i < PerThread; ++i)
                    qInfo("%d:%d", t, i);
            });
        // All loggers finish while the check still lives, so each of their messages has to go
        // through it.
        for (std::thread& logger : loggers)
            logger.join();
        // Declared after the check, so it is released before the check is destroyed. The other way
        // round, passing the held messages on would have RecordMessage wait for a lock this thread
        // already holds.
        const std::lock_guard lock(ReachedLock);
        EXPECT_TRUE(Reached.isEmpty()) << "held back while the check lives";
    }
    // Only after the check has gone, so that the held messages still reach RecordMessage.
    qInstallMessageHandler(before);
    // 4 * 2000 = 8000: none lost and none delivered twice.
    ASSERT_EQ(Reached.size(), Threads * PerThread);
    // Holds the number expected next from each thread. Order is required only within a thread:
    // "0:0", "1:0", "0:1" passes, while "0:1" before "0:0" fails.
    std::vector<int> next(Threads, 0);
    for (const QString& text : Reached) {
        const QStringList parts = text.split(u':');
        ASSERT_EQ(parts.size(), 2) << text.toStdString();
        const int t = parts[0].toInt();
        // Stops the test here, because the next line uses t as an index.
        ASSERT_TRUE(t >= 0 && t < Threads) << text.toStdString();
        EXPECT_EQ(parts[1].toInt(), next[std::size_t(t)]++) << text.toStdString();
    }
}

// The library loader's debug messages, turned on by the check to learn why a
// plugin failed, reach the program's handler only where the user had turned
// them on too; other messages always do.
TEST(DisplayCheckTest, PassesTheLoadersDebugMessagesOnOnlyWhereTheUserAskedForThem) {
    // Qt applies filter rules by category name, so this object follows the same rules as the
    // loader's own category of that name.
    const QLoggingCategory loader("qt.core.library");
    for (const bool userAsked : {false, true}) {
        // Set before the check is built, as a user's own setting would be.
        QLoggingCategory::setFilterRules(userAsked ? QStringLiteral("qt.core.library.debug=true")
                                                   : QString());
        Reached.clear();
        const QtMessageHandler before = qInstallMessageHandler(RecordMessage);
        {
            const TDisplayCheck check("quenvara");
            qCDebug(loader, "the loader's words");
            qInfo("a program's words");
        }
        // The handler and the rules are both global to the process, so they are put back before
        // the results are read and the next round begins.
        qInstallMessageHandler(before);
        QLoggingCategory::setFilterRules(QString());
        EXPECT_TRUE(Reached.contains(QStringLiteral("a program's words"))) << userAsked;
        // Comparing with userAsked covers both rounds: the message must be absent in the first and
        // present in the second.
        EXPECT_EQ(Reached.contains(QStringLiteral("the loader's words")), userAsked) << userAsked;
    }
}

} // namespace
