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
    QStringList said;
    for (const THeldMessage& message : *Held) {
        said.append(message.Text);
        // The loader's words go out before the sentence to a user who asked
        // for them.
        if (UserShowsLoader && message.Category == LibraryCategory)
            std::fprintf(stderr, "%s\n", qPrintable(message.Text));
    }
    said.append(Text);
    const QString sentence =
        NoDisplaySentence(TDisplayEnvironment::Current(*PlatformOption), said, *ProgramName);
    std::fprintf(stderr, "%s\n", qPrintable(sentence));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

TDisplayCheck::TDisplayCheck(const QString& Program, const QString& PlatformArgument) {
    const std::lock_guard lock(HeldLock);
    Held = new QList<THeldMessage>;
    ProgramName = new QString(Program);
    PlatformOption = new QString(PlatformArgument);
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
        qInstallMessageHandler(Previous);
        held = std::move(*Held);
        delete Held;
        delete ProgramName;
        delete PlatformOption;
        Held = nullptr;
        ProgramName = nullptr;
        PlatformOption = nullptr;
    }
    for (const THeldMessage& message : held) {
        if (!PassedOn(message)) continue;
        const QMessageLogContext context(nullptr, 0, nullptr, message.Category.constData());
        Forward(message.Type, context, message.Text);
    }
}
