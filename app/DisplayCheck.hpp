// TDisplayCheck: while the application object connects to the display, turns
// Qt's fatal error for a missing display into one sentence and exit status 1;
// and the checks of the display settings made before and after that.
#pragma once

#include <QString>
#include <QStringList>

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

// What decides which display the program reaches: the variables as the
// environment holds them (empty when unset) and the -platform option.
struct TDisplayEnvironment {
    QString Display;               // DISPLAY
    QString WaylandDisplay;        // WAYLAND_DISPLAY
    QString Platform;              // QT_QPA_PLATFORM
    QString PlatformArgument;      // -platform's value; wins over QT_QPA_PLATFORM
    QString SessionType;           // XDG_SESSION_TYPE
    QString CurrentDesktop;        // XDG_CURRENT_DESKTOP
    bool XServerListening = false; // a local X server's socket exists for DISPLAY

    static TDisplayEnvironment Current(const QString& PlatformArgument);
};

// The sentence for a display Qt could not open, from the environment and what
// Qt said while it tried (QtSaid, its messages in order), e.g.
// "Quenvara needs a display, but DISPLAY is not set; start it from a desktop
// session, or without one under Xvfb: xvfb-run -a quenvara". It names each
// platform Qt tried and why it failed, keeping Qt's own reason, and ends with
// a command that works as it stands.
QString NoDisplaySentence(const TDisplayEnvironment& Environment, const QStringList& QtSaid,
                          const QString& Program);

// Whether Qt draws sanely at this scale factor: a finite number from 0.1 to 10.
bool UsableScaleFactor(const QString& Value);
// Whether every factor of a QT_SCREEN_SCALE_FACTORS value ("1.5;2" or
// "DP-1=1.5;HDMI-1=2") is usable.
bool UsableScreenScaleFactors(const QString& Value);
// Reads QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS before the application
// object exists; a value that is not usable is named in one line on standard
// error and the variable unset, so that the program runs as without it.
void DropUnusableScaleFactors();

// The least colour depth, in bits per pixel, Qt draws on.
inline constexpr int LeastScreenDepth = 16;
// The sentence for a screen Qt cannot draw on, of Depth bits per pixel.
QString ShallowScreenSentence(int Depth);
