// TDisplayCheck: while the application object connects to the display, turns
// Qt's fatal error for a missing display into one sentence (NoDisplay.hpp)
// and exit status 1.
#pragma once

#include <QString>

// Lives while QApplication is constructed. Qt's messages of that time are
// held back; if Qt gives up for want of a display (no X server, no Wayland
// compositor, a platform plugin missing or failing to load, an unknown
// platform), the process prints NoDisplaySentence on standard error and exits
// with status 1 instead of aborting. Once the application object exists the
// held messages go out as usual.
class TDisplayCheck {
  public:
    // Program is the command that started the program, for the hint;
    // PlatformArgument the value of a -platform option, empty without one.
    explicit TDisplayCheck(const QString& Program, const QString& PlatformArgument = QString());
    ~TDisplayCheck();
    TDisplayCheck(const TDisplayCheck&) = delete;
    TDisplayCheck& operator=(const TDisplayCheck&) = delete;
};
