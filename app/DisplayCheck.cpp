// TDisplayCheck: a message handler for the time the display is opened.
#include "DisplayCheck.hpp"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

struct THeldMessage {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};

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
    Held = new QList<THeldMessage>;
    ProgramName = new QString(Program);
    Previous = qInstallMessageHandler(HoldOrExit);
}

TDisplayCheck::~TDisplayCheck() {
    qInstallMessageHandler(Previous);
    for (const THeldMessage& message : *Held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.Category.constData());
        Forward(message.Type, context, message.Text);
    }
    delete Held;
    delete ProgramName;
    Held = nullptr;
    ProgramName = nullptr;
}
