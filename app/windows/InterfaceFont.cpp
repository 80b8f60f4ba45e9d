// The interface font where the system's own is missing.
#include "InterfaceFont.hpp"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

QString InterfaceFontFallback(const QStringList& Installed) {
    const auto installed = [&Installed](const QString& Family) {
        // Whole names are compared, ignoring case: "segoe ui" counts, "Segoe UI Light" alone does
        // not.
        return Installed.contains(Family, Qt::CaseInsensitive);
    };
    if (installed(QStringLiteral("Segoe UI")) || installed(QStringLiteral("Tahoma"))) return {};
    // The order here decides, not that of Installed: with DejaVu Sans and Arial both present,
    // Arial is returned.
    for (const QString& family : {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                                  QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")})
        if (installed(family)) return family;
    return {};
}

void UseInstalledInterfaceFont() {
    const QString family = InterfaceFontFallback(QFontDatabase::families());
    if (family.isEmpty()) return;
    // Starts from the current font so that its size and weight survive; only the family list is
    // replaced.
    QFont font = QApplication::font();
    font.setFamilies({family});
    QApplication::setFont(font);
}
