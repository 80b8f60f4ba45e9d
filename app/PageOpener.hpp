// TPageOpener: opens web pages with the desktop's opener, one at a time, and
// tells the user when no page opened.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QUrl>

class QWidget;

// On the free desktops Qt opens a page by starting xdg-open and forgetting it:
// whatever xdg-open then says goes to standard error, a failure is never
// known, and each click starts one more. This opener starts xdg-open itself
// and watches it: its output is kept from standard error, a request while it
// still runs is dropped (a storm of clicks starts one opener; xdg-open may
// run as long as the browser it started), and when it fails (no opener, no
// browser) the program writes one line on standard error and shows a box with
// the address, selectable so that it can be copied into a browser by hand.
//
// Installed as the program's handler of http and https addresses
// (QDesktopServices::setUrlHandler), so that QDesktopServices::openUrl goes
// through it; a test that installs a handler of its own afterwards replaces it.
class TPageOpener : public QObject {
    Q_OBJECT

  public:
    // The box of a failure is owned by BoxOwner's window.
    explicit TPageOpener(QWidget* BoxOwner);
    // An opener still running is left to end by itself: it may be the
    // browser the user is reading.
    ~TPageOpener() override;
    TPageOpener(const TPageOpener&) = delete;
    TPageOpener& operator=(const TPageOpener&) = delete;

    // Whether pages open through this opener here: on Linux and the other
    // free desktops outside a sandbox, where Qt would start xdg-open too
    // (inside Flatpak or Snap Qt goes through the desktop portal, and on
    // Windows through the shell, and keeps its way).
    static bool Applies();
    // Makes Opener the handler of http and https addresses, until it goes.
    static void InstallFor(TPageOpener* Opener);

    // Starts the opener for Url, unless an earlier one still runs: then the
    // request is dropped. Answers whether an opener was started.
    bool Open(const QUrl& Url);
    // Whether an opener started here still runs.
    bool Running() const { return Process != nullptr; }

  signals:
    // No page opened for Url: the opener could not start, or ended with a
    // failure. Reason is the first line it wrote, or what went wrong.
    void Failed(const QUrl& Url, const QString& Reason);

  public slots:
    // The handler's slot for QDesktopServices.
    void OpenUrl(const QUrl& Url) { Open(Url); }

  private:
    void ReadOutput();
    void Ended(int Code, QProcess::ExitStatus Status);
    void StartFailed(QProcess::ProcessError Error);
    void Fail(const QString& Reason);
    // The one line on standard error and the box.
    void Report(const QUrl& Url, const QString& Reason);

    QWidget* Owner;
    QProcess* Process = nullptr;
    QUrl Opening;
    // The opener's first line, kept for the report; the rest is dropped.
    QString FirstLine;
    bool LineDone = false;
};
