// Tests of the window's message boxes: the formatting of their texts, and
// the boxes the questions and the listing bring up, each line on one row,
// inside the screen, every number in one script.
#include "Form1Fixture.hpp"
#include "Messages.hpp"

#include <QFontMetrics>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The boxes of the shown window.
class MessageBoxTest : public Form1Test {};
// Run again at 125 %, 150 % and 200 % (tests/CMakeLists.txt).
class MessageBoxScaledTest : public Form1Test {};

TEST(MessagesTest, FormatsTheProgramsDirectives) {
    {
        const TLocaleGuard c(QLocale::c());
        EXPECT_EQ(FormatText("%.0n sets in %.1f s, %d more: %s", {44680.0, 0.26, 7, QString("x")}),
                  "44,680 sets in 0.3 s, 7 more: x");
        EXPECT_EQ(FormatText("100% and %d", {}), "100% and %d");
        EXPECT_EQ(FormatGrouped(1234567.0), "1,234,567");
    }
    const TLocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatText("%.0n in %.1f", {44680.0, 1.26}), "44.680 in 1,3");
}

// The frame around a shortened argument is measured row by row, whichever
// line break separates its rows.
TEST(MessagesTest, AnArgumentIsShortenedToTheRoomItsWidestFrameRowLeaves) {
    const QFontMetrics metrics(QApplication::font());
    const QString frameRow = "a row of the frame around the argument";
    const int frameWidth = metrics.horizontalAdvance(frameRow);
    const int left = 120;
    const QSize room(frameWidth + left, 50 * metrics.lineSpacing());
    const QString argument = QString("x").repeated(2000);
    for (const QChar lineBreak : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator),
                                  QChar(QChar::ParagraphSeparator)}) {
        const QString format = "%s" + QString(lineBreak) + frameRow + lineBreak + frameRow;
        QString fitted = FormatToFit(format, {argument}, metrics, room);
        for (QChar& c : fitted)
            if (c == lineBreak) c = u'\n';
        const QStringList rows = fitted.split(u'\n');
        ASSERT_EQ(rows.size(), 3) << int(lineBreak.unicode());
        EXPECT_EQ(rows[1], frameRow);
        EXPECT_LE(metrics.horizontalAdvance(rows[0]), left) << int(lineBreak.unicode());
        EXPECT_GT(metrics.horizontalAdvance(rows[0]), left / 2) << int(lineBreak.unicode());
        EXPECT_TRUE(rows[0].contains(QChar(0x2026))) << int(lineBreak.unicode());
    }
}

// The number of rows the box's text took.
int Rows(const BoxSeen& box) {
    return box.LineSpacing > 0 ? (box.TextHeight + box.LineSpacing / 2) / box.LineSpacing : 0;
}

void ExpectInsideTheScreen(const BoxSeen& box, const char* which) {
    EXPECT_TRUE(box.Screen.contains(box.Frame))
        << which << ": " << box.Frame.x() << "," << box.Frame.y() << " " << box.Frame.width() << "x"
        << box.Frame.height();
    EXPECT_TRUE(box.Screen.contains(box.OkButton))
        << which << ": " << box.OkButton.x() << "," << box.OkButton.y();
}

// Where the screen has room for a line and a box's margins, the line is one
// row; on a screen too narrow for that (a small screen at a large scale) the
// stock wrapping stays and this test says so.
TEST_F(MessageBoxScaledTest, MessageBoxesShowEachLineOnOneRow) {
    const auto widest = [](const BoxSeen& box) {
        const QFontMetrics metrics(QApplication::font("QMessageBox"));
        int width = 0;
        for (const QString& line : box.Text.split(u'\n'))
            width = qMax(width, metrics.horizontalAdvance(line));
        return width;
    };
    const BoxSeen question1 =
        RunAndReadBox([&] { QTest::mouseClick(form->Part1Btn, Qt::LeftButton); });
    const BoxSeen question2 = RunQuestion2();
    ASSERT_EQ(question1.Boxes, 1);
    ASSERT_EQ(question2.Boxes, 1);
    for (const BoxSeen* box : {&question1, &question2})
        if (widest(*box) + 100 > box->Screen.width())
            GTEST_SKIP() << "a line of " << widest(*box)
                         << " pixels and a box's margins do not fit "
                         << "the screen's " << box->Screen.width() << " pixels at this scale";
    EXPECT_EQ(Rows(question1), 3) << question1.TextHeight << " pixels high";
    EXPECT_EQ(Rows(question2), 2) << question2.TextHeight << " pixels high";
}

TEST_F(MessageBoxScaledTest, MessageBoxesFitTheScreen) {
    const BoxSeen question1 =
        RunAndReadBox([&] { QTest::mouseClick(form->Part1Btn, Qt::LeftButton); });
    ExpectInsideTheScreen(question1, "Question 1");
    const BoxSeen question2 = RunQuestion2();
    ExpectInsideTheScreen(question2, "Question 2");

    // A bracketed text of 400 KB is shortened in its middle, on one row.
    const QString typed = QString(200000, u'7') + QString(200000, u'3');
    form->Memo2->setPlainText("[" + typed + "] typed");
    const BoxSeen wide = ClickMemo2Line(0);
    EXPECT_TRUE(wide.Text.startsWith("Program error: Partition 777"))
        << wide.Text.left(40).toStdString();
    EXPECT_TRUE(wide.Text.endsWith("333 not found")) << wide.Text.right(40).toStdString();
    EXPECT_TRUE(wide.Text.contains(QChar(0x2026)));
    EXPECT_LT(wide.Text.size(), 1000);
    EXPECT_EQ(Rows(wide), 1);
    ExpectInsideTheScreen(wide, "400 KB partition text");

    // Thousands of line breaks inside the brackets do not make a box taller than the screen.
    form->Memo2->setPlainText("[" + (QString("1") + QChar::LineSeparator).repeated(3000) + "]");
    const BoxSeen tall = ClickMemo2Line(0);
    EXPECT_TRUE(tall.Text.startsWith("Program error: Partition 1"))
        << tall.Text.left(40).toStdString();
    ExpectInsideTheScreen(tall, "3000 line breaks");

    // A text that fits is shown whole.
    form->Memo2->setPlainText("[1,7] short");
    EXPECT_EQ(ClickMemo2Line(0).Text, "Program error: Partition 1,7 not found");
}

// Under a locale with digits of its own, the boxes write every number in the
// digits 0 to 9 that their texts use, with the locale's separators.
TEST_F(MessageBoxTest, TheQuestion2BoxWritesEveryNumberInOneScript) {
    const auto nativeDigits = [](const QString& text) {
        int found = 0;
        for (const QChar c : text)
            found += (c.unicode() >= 0x0660 && c.unicode() <= 0x0669) ||
                     (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9);
        return found;
    };
    for (const char* name : {"ar_EG", "fa_IR"}) {
        const QLocale locale(QString::fromUtf8(name));
        ASSERT_NE(locale.zeroDigit(), "0") << name << ": the locale's digits are unknown here";
        const TLocaleGuard guard(locale);
        const BoxSeen box = RunQuestion2();
        EXPECT_EQ(nativeDigits(box.Text), 0) << name << ": " << box.Text.toStdString();
        const QString unique = QStringLiteral("44") + locale.groupSeparator() + "680";
        EXPECT_TRUE(box.Text.startsWith(unique + " unique prime sets found in "))
            << name << ": " << box.Text.toStdString();
        EXPECT_TRUE(box.Text.contains(locale.decimalPoint())) << name;
        EXPECT_TRUE(box.Text.contains("\n8561 duplicate prime sets found")) << name;
        const BoxSeen first =
            RunAndReadBox([&] { QTest::mouseClick(form->Part1Btn, Qt::LeftButton); });
        EXPECT_EQ(nativeDigits(first.Text), 0) << name;
    }
}

} // namespace
