// The settings the program checks as it starts: the limit of open files and
// scale factors read before Qt sees them, and the screen's colour depth once
// it is open.
#pragma once

#include <QString>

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

// The open files the program needs at the least: the display's connection,
// the event loop's wakeups, the session and accessibility buses, fonts, the
// browser opener's pipes. A whole session, both questions and a listing,
// runs under this limit; under 16, GLib ends the program at the first click.
inline constexpr int LeastOpenFiles = 64;
// Where the limit of open files is below LeastOpenFiles, raises it as far as
// the hard limit allows, up to 1024; returns the sentence for a hard limit
// below LeastOpenFiles, else an empty string.
QString RaiseOpenFilesLimit();
