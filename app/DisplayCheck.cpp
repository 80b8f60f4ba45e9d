// TDisplayCheck: a message handler for the time the display is opened.
#include "DisplayCheck.hpp"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

struct THeldMessage {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};

// Qt may log from its own threads (the X connection's reader, D-Bus) while
// the application object is constructed, so Held and ProgramName are only
// used under HeldLock.
std::mutex HeldLock;
QtMessageHandler Previous = nullptr;
QList<THeldMessage>* Held = nullptr;
QString* ProgramName = nullptr;

// The platform plugin QT_QPA_PLATFORM asks for: its first choice, without
// the plugin's options ("offscreen:size=800x600;xcb" -> "offscreen").
QString RequestedPlatform(const QString& Platform) {
    return Platform.section(u';', 0, 0).section(u':', 0, 0).trimmed();
}

void Forward(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (Previous != nullptr)
        Previous(Type, Context, Text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(Text));
}

void HoldOrExit(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    std::unique_lock lock(HeldLock);
    if (Held == nullptr) {
        // A message that reached this handler as the check ended.
        lock.unlock();
        Forward(Type, Context, Text);
        return;
    }
    if (Type != QtFatalMsg) {
        Held->append({Type, QByteArray(Context.category), Text});
        return;
    }
    const QString sentence = NoDisplaySentence(
        qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("QT_QPA_PLATFORM"), *ProgramName);
    std::fprintf(stderr, "%s\n", qPrintable(sentence));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

QString NoDisplaySentence(const QString& Display, const QString& Platform, const QString& Program) {
    const QString platform = RequestedPlatform(Platform);
    QString problem;
    if (!platform.isEmpty() && platform != u"xcb")
        problem = QStringLiteral("the platform \"%1\" named by QT_QPA_PLATFORM is not available")
                      .arg(platform);
    else if (Display.isEmpty())
        problem = QStringLiteral("DISPLAY is not set");
    else
        problem = QStringLiteral("no X server answers at DISPLAY=%1").arg(Display);
    QString command = Program.isEmpty() ? QStringLiteral("quenvara") : Program;
    if (command.contains(u' ')) command = u'\'' + command + u'\'';
    return QStringLiteral("Quenvara needs a display, but %1; start it from a desktop session, or "
                          "without one under Xvfb: xvfb-run -a %2")
        .arg(problem, command);
}

TDisplayCheck::TDisplayCheck(const QString& Program) {
    const std::lock_guard lock(HeldLock);
    Held = new QList<THeldMessage>;
    ProgramName = new QString(Program);
    Previous = qInstallMessageHandler(HoldOrExit);
}

TDisplayCheck::~TDisplayCheck() {
    QList<THeldMessage> held;
    {
        const std::lock_guard lock(HeldLock);
        qInstallMessageHandler(Previous);
        held = std::move(*Held);
        delete Held;
        delete ProgramName;
        Held = nullptr;
        ProgramName = nullptr;
    }
    for (const THeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.Category.constData());
        Forward(message.Type, context, message.Text);
    }
}
