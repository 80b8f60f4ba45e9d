// The interface font where the system's own is missing (Windows only).
#include "windows/InterfaceFont.hpp"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

struct FallbackCase {
    const char* Name;
    QStringList Installed;
    QString Expected;
};

TEST(InterfaceFontTest, FallsBackOnlyWhereWindowsOwnFontsAreMissing) {
    const FallbackCase cases[] = {
        {"Windows 10", {"Arial", "Segoe UI", "Tahoma", "Microsoft Sans Serif"}, ""},
        {"Tahoma alone", {"Tahoma", "Times New Roman"}, ""},
        {"names in another case", {"segoe ui"}, ""},
        {"Wine with the fonts linked in",
         {"C059", "DejaVu Sans", "Liberation Sans"},
         "Liberation Sans"},
        {"Wine with DejaVu only", {"C059", "DejaVu Sans", "Nimbus Roman"}, "DejaVu Sans"},
        {"Arial without the interface fonts", {"Arial", "Liberation Sans"}, "Arial"},
        {"the old sans first", {"Liberation Sans", "Microsoft Sans Serif"}, "Microsoft Sans Serif"},
        {"no sans-serif known", {"C059", "Nimbus Roman"}, ""},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(InterfaceFontFallback(c.Installed).toStdString(), c.Expected.toStdString());
    }
}

// The offscreen platform here reads only Liberation and DejaVu (QT_QPA_FONTDIR,
// tools/wine-run.sh): the message boxes then get Liberation Sans, not the
// first family the database happens to hold.
TEST(InterfaceFontTest, MessageBoxesGetAnInstalledSansSerif) {
    if (QFontDatabase::families().contains(QStringLiteral("Segoe UI")))
        GTEST_SKIP() << "Windows' interface font is installed here";
    if (!QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
        GTEST_SKIP() << "Liberation Sans is not installed here";
    const QFont saved = QApplication::font();
    UseInstalledInterfaceFont();
    const QFont box = QApplication::font("QMessageBox");
    EXPECT_EQ(QFontInfo(box).family().toStdString(), "Liberation Sans");
    EXPECT_EQ(box.pointSizeF(), saved.pointSizeF());
    QApplication::setFont(saved);
}

} // namespace
