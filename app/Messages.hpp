// The window's message boxes and the formatting of their texts.
#pragma once

#include <QString>
#include <QVariant>

#include <initializer_list>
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

// Shows Text in a modal box with an OK button, owned by Owner. A carriage
// return in Text starts a new line; each line shows on one row where the
// screen is wide enough, and the box never exceeds the screen's available
// area.
void ShowMessage(QWidget* Owner, const QString& Text);

// Shows Format filled with Args (FormatText) in a box as ShowMessage does,
// a string argument shortened (FormatToFit) so that the box fits the screen.
void ShowMessage(QWidget* Owner, const QString& Format, std::initializer_list<QVariant> Args);

// The selection engine's message hook while the window exists: a box owned by
// the active window.
void ShowEngineMessage(const std::string& Text);
