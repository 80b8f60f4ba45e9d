// TDisplayCheck: a message handler for the time the display is opened.
#include "DisplayCheck.hpp"

#include "NoDisplay.hpp"

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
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

// Where Qt's library loader says why a plugin failed to load; it speaks only
// at debug level, so the check turns that category on and keeps its debug
// messages for the sentence alone, unless the user had turned it on
// (QT_LOGGING_RULES).
constexpr char LibraryCategory[] = "qt.core.library";

// Qt may log from its own threads (the X connection's reader, D-Bus) while
// the application object is constructed, so Held and the names are only
// used under HeldLock.
std::mutex HeldLock;
QtMessageHandler Previous = nullptr;
QList<THeldMessage>* Held = nullptr;
QString* ProgramName = nullptr;
QString* PlatformOption = nullptr;
QString* DisplayOption = nullptr;
bool UserShowsLoader = false;

// Whether a held message goes on to the program's own handler.
bool PassedOn(const THeldMessage& Message) {
    return UserShowsLoader || Message.Type != QtDebugMsg || Message.Category != LibraryCategory;
}

void Forward(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (Previous != nullptr)
        Previous(Type, Context, Text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(Text));
}

// Qt ends the program at the Nth warning (a critical message counts too)
// where QT_FATAL_WARNINGS holds the number N, at the first where it holds
// anything else, and never where it is empty, 0 or below; QT_FATAL_CRITICALS
// likewise for critical messages. Counted here as Qt counts, each message
// being seen here first.
class TFatalCount {
  public:
    explicit TFatalCount(const char* Variable) : Name(Variable) {}
    // Counts one message; true where Qt ends the program at it.
    bool Fatal() {
        if (Left < 0) {
            const QByteArray value = qgetenv(Name);
            bool number = false;
            const int n = value.toInt(&number, 0);
            Left = value.isEmpty() ? 0 : number ? qMax(n, 0) : 1;
            Value = QString::fromLocal8Bit(value);
        }
        return Left > 0 && --Left == 0;
    }
    const char* Name;
    QString Value;

  private:
    int Left = -1;
};
std::mutex CountLock;
TFatalCount FatalWarnings("QT_FATAL_WARNINGS");
TFatalCount FatalCriticals("QT_FATAL_CRITICALS");

// The variable that makes Qt end the program at this message, or none.
const TFatalCount* MadeFatal(QtMsgType Type) {
    const std::lock_guard lock(CountLock);
    if (Type == QtCriticalMsg && FatalCriticals.Fatal()) return &FatalCriticals;
    if ((Type == QtWarningMsg || Type == QtCriticalMsg) && FatalWarnings.Fatal())
        return &FatalWarnings;
    return nullptr;
}

// Where Qt is about to end the program at a message the user's variable made
// fatal: one sentence saying so, after the message itself, and the end Qt
// would have made.
[[noreturn]] void StopAtFatal(QtMsgType Type, const TFatalCount& Variable) {
    std::fprintf(stderr, "Quenvara stops at Qt's %s above: %s=%s makes it fatal\n",
                 Type == QtCriticalMsg ? "critical message" : "warning", Variable.Name,
                 qPrintable(Variable.Value));
    std::fflush(stderr);
    std::abort();
}

// After the check: messages go on as before, and one made fatal ends with
// the sentence.
void PassOn(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    Forward(Type, Context, Text);
    if (const TFatalCount* variable = MadeFatal(Type)) StopAtFatal(Type, *variable);
}

void ForwardHeld(const THeldMessage& Message) {
    if (!PassedOn(Message)) return;
    const QMessageLogContext context(nullptr, 0, nullptr, Message.Category.constData());
    Forward(Message.Type, context, Message.Text);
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
        const TFatalCount* variable = MadeFatal(Type);
        if (variable == nullptr) {
            Held->append({Type, QByteArray(Context.category), Text});
            return;
        }
        // Qt ends the program once this returns: what was held goes out first.
        for (const THeldMessage& message : *Held)
            ForwardHeld(message);
        Forward(Type, Context, Text);
        StopAtFatal(Type, *variable);
    }
    QStringList said;
    for (const THeldMessage& message : *Held) {
        said.append(message.Text);
        // The loader's words go out before the sentence to a user who asked
        // for them.
        if (UserShowsLoader && message.Category == LibraryCategory)
            std::fprintf(stderr, "%s\n", qPrintable(message.Text));
    }
    said.append(Text);
    const QString sentence = NoDisplaySentence(
        TDisplayEnvironment::Current(*PlatformOption, *DisplayOption), said, *ProgramName);
    std::fprintf(stderr, "%s\n", qPrintable(sentence));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

TDisplayCheck::TDisplayCheck(const QString& Program, const QString& PlatformArgument,
                             const QString& DisplayArgument) {
    const std::lock_guard lock(HeldLock);
    Held = new QList<THeldMessage>;
    ProgramName = new QString(Program);
    PlatformOption = new QString(PlatformArgument);
    DisplayOption = new QString(DisplayArgument);
    UserShowsLoader = QLoggingCategory(LibraryCategory).isDebugEnabled();
    Previous = qInstallMessageHandler(HoldOrExit);
    // QT_LOGGING_RULES, read after these rules, still wins.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.core.library.debug=true"));
}

TDisplayCheck::~TDisplayCheck() {
    QList<THeldMessage> held;
    {
        const std::lock_guard lock(HeldLock);
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(PassOn);
        held = std::move(*Held);
        delete Held;
        delete ProgramName;
        delete PlatformOption;
        delete DisplayOption;
        Held = nullptr;
        ProgramName = nullptr;
        PlatformOption = nullptr;
        DisplayOption = nullptr;
    }
    for (const THeldMessage& message : held)
        ForwardHeld(message);
}
