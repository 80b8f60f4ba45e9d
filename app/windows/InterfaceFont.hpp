// The interface font where the system's own is missing.
#pragma once

#include <QString>
#include <QStringList>

// Windows draws its interface in Segoe UI (Tahoma before it), behind the alias
// "MS Shell Dlg 2" that Qt's default font names. Where neither is installed,
// as under Wine without Windows' fonts, the alias resolves to whatever family
// the font database offers first, often a serif. Given the installed
// families, the family the application font should take instead: the first
// installed of Microsoft Sans Serif, Arial, Liberation Sans and DejaVu Sans;
// empty when the system's font is there, or none of these is.
QString InterfaceFontFallback(const QStringList& Installed);

// Applies InterfaceFontFallback to the application font (and with it to every
// class's font, message boxes included), keeping its size. Called once the
// application object exists.
void UseInstalledInterfaceFont();
