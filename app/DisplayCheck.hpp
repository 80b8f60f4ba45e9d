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
// held messages go out as usual. A message that QT_FATAL_WARNINGS or
// QT_FATAL_CRITICALS makes fatal, then or later, goes out with what was held
// before it and a sentence naming the variable, and ends the program as Qt
// would (abort), never silently.
class TDisplayCheck {
  public:
    // Program is the command that started the program, for the hint;
    // PlatformArgument and DisplayArgument the values of the -platform and
    // -display options, empty without them.
    explicit TDisplayCheck(const QString& Program, const QString& PlatformArgument = QString(),
                           const QString& DisplayArgument = QString());
    ~TDisplayCheck();
    TDisplayCheck(const TDisplayCheck&) = delete;
    TDisplayCheck& operator=(const TDisplayCheck&) = delete;
};
