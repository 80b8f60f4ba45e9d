// The window's message boxes and the formatting of their texts.
#pragma once

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <string>

class QFontMetrics;
class QLocale;
class QSize;
class QWidget;

// Fills a format string the way the program's texts are written: %d an
// integer, %s a string, %.0n a number with no decimals and the locale's
// thousands separators (commas under the C locale, which has none of its own),
// %.1f a number with one decimal in the locale's notation. Arguments are used
// in order; a directive without an argument is left as it stands.
QString FormatText(const QString& Format, std::initializer_list<QVariant> Args);

// A number with no decimals and thousands separators: 44680 -> "44,680" under
// the C or English locale, "44٬680" under ar_EG.
QString FormatGrouped(double Value);

// Number, as Locale wrote it, with the locale's own digits (Arabic-Indic
// under ar_EG, Persian under fa_IR) replaced by 0 to 9 and its separators
// kept. The texts' own numbers ("the digits 1 through 9") are in these
// digits, so every number of a box is written in them: one script per box.
QString WesternDigits(const QString& Number, const QLocale& Locale);

// FormatText, with each string argument shortened in its middle by an
// ellipsis where the text would otherwise not fit Room: a row (a line of the
// text) wider than Room's width, or more rows than its height holds. A
// shortened argument is shown on one row, its line breaks as spaces.
QString FormatToFit(const QString& Format, std::initializer_list<QVariant> Args,
                    const QFontMetrics& Metrics, const QSize& Room);

// How a box's text can be worked: read only, or selectable with the mouse
// and the keyboard, so that it can be copied (an address to paste elsewhere).
enum class TBoxText { Fixed, Selectable };

// Shows Text in a modal box with an OK button, owned by Owner, and returns
// once it is closed (OK, Return, Escape, or its window's close button). A
// carriage return in Text starts a new line; each line shows on one row where
// the room is wide enough, and the box never exceeds it.
//
// Where the platform lets the program place a window (X11, Windows), the box
// is a window of its own, of one fixed size (no maximise function offered),
// centred on Owner's window and inside the screen's available area. Under Wayland no client can
// place a window, and compositors differ in what they do with a box that
// names its window (GNOME's places it as any new window, weston at an offset;
// a box maximised by weston ended the program): there the box is drawn inside
// Owner's window, centred, above its controls, which take no click and no
// key until it closes, and it follows the window as the compositor maximises
// or resizes it. Either way the screen reader meets a box with its text and
// its OK button.
void ShowMessage(QWidget* Owner, const QString& Text, TBoxText Kind = TBoxText::Fixed);

// Whether boxes are drawn inside their window (Wayland) rather than as
// windows of their own. SetBoxesInsideWindow overrides the platform's choice
// (for tests); std::nullopt gives it back.
bool BoxesInsideWindow();
void SetBoxesInsideWindow(std::optional<bool> Inside);

// Whether a box is open now, of either kind: a control's handler that would
// open another box, or start work behind the open one, can check it.
bool BoxOpen();

// Shows Format filled with Args (FormatText) in a box as ShowMessage does,
// a string argument shortened (FormatToFit) so that the box fits its room.
void ShowMessage(QWidget* Owner, const QString& Format, std::initializer_list<QVariant> Args,
                 TBoxText Kind = TBoxText::Fixed);

// The selection engine's message hook while the window exists: a box owned by
// the active window.
void ShowEngineMessage(const std::string& Text);
