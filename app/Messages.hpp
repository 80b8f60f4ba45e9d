// The window's message boxes and the formatting of their texts.
#pragma once

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <string>

class QWidget;

// Fills a format string the way the program's texts are written: %d an
// integer, %s a string, %.0n a number with no decimals and the locale's
// thousands separators (commas under the C locale, which has none of its own),
// %.1f a number with one decimal in the locale's notation. Arguments are used
// in order; a directive without an argument is left as it stands.
QString FormatText(const QString& Format, std::initializer_list<QVariant> Args);

// A number with no decimals and thousands separators: 44680 -> "44,680" under
// the C or English locale.
QString FormatGrouped(double Value);

// Shows Text in a modal box with an OK button, owned by Owner. A carriage
// return in Text starts a new line.
void ShowMessage(QWidget* Owner, const QString& Text);

// The selection engine's message hook while the window exists: a box owned by
// the active window.
void ShowEngineMessage(const std::string& Text);
