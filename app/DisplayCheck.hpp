// TDisplayCheck: while the application object connects to the display, turns
// Qt's fatal error for a missing display into one sentence and exit status 1.
#pragma once

#include <QString>

// Lives while QApplication is constructed. Qt's messages of that time are
// held back; if Qt gives up for want of a display (DISPLAY unset, no server
// at DISPLAY, an unknown QT_QPA_PLATFORM), the process prints NoDisplaySentence
// on standard error and exits with status 1 instead of aborting. Once the
// application object exists the held messages go out as usual.
class TDisplayCheck {
  public:
    // Program is the command that started the program, for the Xvfb hint.
    explicit TDisplayCheck(const QString& Program);
    ~TDisplayCheck();
    TDisplayCheck(const TDisplayCheck&) = delete;
    TDisplayCheck& operator=(const TDisplayCheck&) = delete;
};

// The sentence for the environment given: DISPLAY's and QT_QPA_PLATFORM's
// values (empty when unset) and the program's command, e.g.
// "Quenvara needs a display, but DISPLAY is not set; start it from a desktop
// session, or without one under Xvfb: xvfb-run -a quenvara".
QString NoDisplaySentence(const QString& Display, const QString& Platform, const QString& Program);
