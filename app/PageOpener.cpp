// TPageOpener: xdg-open started and watched, one at a time, its failure told.
#include "PageOpener.hpp"

#include "Messages.hpp"

#include <QDesktopServices>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace {

// A report line longer than this is cut.
constexpr qsizetype LongestLine = 300;

const char* const NotOpenedMessage =
    "No web browser could be started to open this page. Its address, to copy "
    "into a browser:\r%s";

// The opener installed as the handler of web addresses, if any.
TPageOpener* Installed = nullptr;

// Openers still running when their owner went, left to end by themselves:
// held in a list that is never destroyed, so that they stay reachable (and
// are no leak) until the process ends.
std::vector<QProcess*>& LeftRunning() {
    static auto* const processes = new std::vector<QProcess*>;
    return *processes;
}

// Text with its control characters written as \xHH, for a terminal.
QString Printable(const QString& Text) {
    QString shown;
    for (const QChar c : Text)
        shown += c.unicode() < 0x20 || c.unicode() == 0x7f
                     ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                     : QString(c);
    return shown;
}

} // namespace

TPageOpener::TPageOpener(QWidget* BoxOwner) : QObject(BoxOwner), Owner(BoxOwner) {
    connect(this, &TPageOpener::Failed, this, &TPageOpener::Report);
}

TPageOpener::~TPageOpener() {
    if (Installed == this) {
        for (const char* scheme : {"https", "http"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        Installed = nullptr;
    }
    if (Process == nullptr) return;
    Process->disconnect(this);
    Process->setParent(nullptr);
    LeftRunning().push_back(Process);
}

bool TPageOpener::Applies() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    return qEnvironmentVariableIsEmpty("FLATPAK_ID") && qEnvironmentVariableIsEmpty("SNAP");
#else
    return false;
#endif
}

void TPageOpener::InstallFor(TPageOpener* Opener) {
    Installed = Opener;
    for (const char* scheme : {"https", "http"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), Opener, "OpenUrl");
}

bool TPageOpener::Open(const QUrl& Url) {
    if (Running()) return false;
    Opening = Url;
    FirstLine.clear();
    LineDone = false;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        emit Failed(Url, QStringLiteral("xdg-open is not installed"));
        return false;
    }
    Process = new QProcess(this);
    Process->setProcessChannelMode(QProcess::MergedChannels);
    connect(Process, &QProcess::readyReadStandardOutput, this, &TPageOpener::ReadOutput);
    connect(Process, &QProcess::finished, this, &TPageOpener::Ended);
    connect(Process, &QProcess::errorOccurred, this, &TPageOpener::StartFailed);
    Process->start(program, {Url.toString(QUrl::FullyEncoded)});
    if (Process != nullptr) Process->closeWriteChannel();
    return true;
}

void TPageOpener::ReadOutput() {
    while (Process != nullptr && Process->canReadLine()) {
        const QString line = QString::fromLocal8Bit(Process->readLine()).trimmed();
        if (!LineDone && !line.isEmpty()) {
            FirstLine = line.left(LongestLine);
            LineDone = true;
        }
    }
    // A line that never ends is not held: what is read goes.
    if (Process != nullptr && Process->bytesAvailable() > LongestLine) {
        const QString part = QString::fromLocal8Bit(Process->readAll()).trimmed();
        if (!LineDone && !part.isEmpty()) {
            FirstLine = part.left(LongestLine);
            LineDone = true;
        }
    }
}

void TPageOpener::Ended(int Code, QProcess::ExitStatus Status) {
    if (Process == nullptr) return;
    ReadOutput();
    if (!LineDone) {
        const QString rest = QString::fromLocal8Bit(Process->readAll()).trimmed();
        FirstLine = rest.section(u'\n', 0, 0).left(LongestLine);
    }
    if (Status == QProcess::NormalExit && Code == 0) {
        Process->deleteLater();
        Process = nullptr;
        return;
    }
    Fail(!FirstLine.isEmpty() ? FirstLine
         : Status == QProcess::NormalExit
             ? QStringLiteral("xdg-open ended with status %1").arg(Code)
             : QStringLiteral("xdg-open ended abnormally"));
}

void TPageOpener::StartFailed(QProcess::ProcessError Error) {
    // Only a failure to start ends the opener here; the others come with
    // its end, handled there.
    if (Error != QProcess::FailedToStart || Process == nullptr) return;
    Fail(QStringLiteral("xdg-open could not be started: %1").arg(Process->errorString()));
}

void TPageOpener::Fail(const QString& Reason) {
    Process->deleteLater();
    Process = nullptr;
    emit Failed(Opening, Reason);
}

void TPageOpener::Report(const QUrl& Url, const QString& Reason) {
    const QString address = Url.toDisplayString();
    std::fprintf(stderr, "Quenvara: no web browser opened %s: %s\n", qPrintable(Printable(address)),
                 qPrintable(Printable(Reason)));
    std::fflush(stderr);
    const QPointer<QWidget> owner = Owner;
    ShowMessage(owner, QString::fromUtf8(NotOpenedMessage), {address}, TBoxText::Selectable);
}
