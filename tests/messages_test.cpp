// Tests of the window's message boxes: the formatting of their texts, and
// the boxes the questions and the listing bring up, each line on one row,
// inside the screen, every number in one script.
#include "Form1Fixture.hpp"
#include "Messages.hpp"

#include <QAccessible>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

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

// Boxes drawn inside the window, as under Wayland, for the length of a test.
class TInsideGuard {
  public:
    TInsideGuard() { SetBoxesInsideWindow(true); }
    ~TInsideGuard() { SetBoxesInsideWindow(std::nullopt); }
    TInsideGuard(const TInsideGuard&) = delete;
    TInsideGuard& operator=(const TInsideGuard&) = delete;
};

class InsideBoxTest : public Form1KeyboardTest {
  protected:
    // The box drawn inside the window, once it shows.
    QMessageBox* Box() const {
        for (QMessageBox* box : form->findChildren<QMessageBox*>())
            if (box->isVisible()) return box;
        return nullptr;
    }
    // Presses the first button, then runs While with the box open (the
    // window's own event loop runs meanwhile, as the box's does); the box must
    // be closed by While or after it by Return, and the press must return.
    void WithQuestion1Box(const std::function<void(QMessageBox&)>& While) {
        bool ran = false;
        QTimer::singleShot(0, form.get(), [&] {
            ASSERT_TRUE(QTest::qWaitFor([&] { return Box() != nullptr; }, 5000)) << "no box";
            EXPECT_TRUE(BoxOpen());
            While(*Box());
            ran = true;
            if (QMessageBox* box = Box())
                QTest::keyClick(box->button(QMessageBox::Ok), Qt::Key_Return);
        });
        QTest::mouseClick(form->Part1Btn, Qt::LeftButton);
        EXPECT_TRUE(ran);
        EXPECT_EQ(Box(), nullptr);
        EXPECT_FALSE(BoxOpen());
    }
    TInsideGuard inside;
};

// Under Wayland a box is part of the window, centred over it whatever size
// the compositor gives the window, with its text, its OK button and its
// accessible parts; not a window the compositor could place or maximise.
TEST_F(InsideBoxTest, TheBoxIsDrawnCentredInsideTheWindowAndFollowsItsSize) {
    const auto centred = [&](const QMessageBox& box) {
        const QPoint offset = box.mapTo(form.get(), box.rect().center()) - form->rect().center();
        return qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1;
    };
    WithQuestion1Box([&](QMessageBox& box) {
        EXPECT_FALSE(box.isWindow());
        EXPECT_EQ(box.window(), form.get());
        EXPECT_EQ(QApplication::topLevelWidgets().count(&box), 0);
        EXPECT_TRUE(box.text().startsWith("There are 0 primes containing exactly one occurrence"));
        EXPECT_TRUE(centred(box)) << box.mapTo(form.get(), QPoint()).x() << ","
                                  << box.mapTo(form.get(), QPoint()).y();
        EXPECT_TRUE(form->rect().contains(QRect(box.mapTo(form.get(), QPoint()), box.size())));
        // Maximised or resized by the compositor: centred again.
        form->resize(form->size() + QSize(300, 200));
        EXPECT_TRUE(QTest::qWaitFor([&] { return centred(box); }, 2000));
        form->resize(form->size() - QSize(300, 200));
        EXPECT_TRUE(QTest::qWaitFor([&] { return centred(box); }, 2000));
        // A screen reader finds the box's text and its OK button in the window.
        QAccessibleInterface* ok =
            QAccessible::queryAccessibleInterface(box.button(QMessageBox::Ok));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->actionInterface() != nullptr &&
                    ok->actionInterface()->actionNames().contains(
                        QAccessibleActionInterface::pressAction()));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
        QAccessibleInterface* up = ok;
        while (up != nullptr && up->object() != form.get())
            up = up->parent();
        EXPECT_EQ(up, window);
    });
}

// While the box is open nothing behind it takes a click or a key: a click
// on the other button, the window's Ctrl+Q and Tab all stay with the box;
// Return and Escape close it, and the focus goes back where it was.
TEST_F(InsideBoxTest, TheControlsBehindTheBoxTakeNothingUntilItCloses) {
    WithQuestion1Box([&](QMessageBox& box) {
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ok->hasFocus(); }, 2000));
        // Clicks where the other button and the summary are, as the window
        // system delivers them: to whatever is on top there.
        for (QWidget* behind : {static_cast<QWidget*>(form->Part2Btn), form->Memo2->viewport()})
            QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                              behind->mapTo(form.get(), QPoint(10, behind->height() - 10)));
        // A press is handled as it is delivered; whatever it posted is
        // handled before a zero-time timer queued after it fires.
        bool drained = false;
        QTimer::singleShot(0, form.get(), [&] { drained = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return drained; }, 5000));
        EXPECT_TRUE(LinesOf(form->Memo2).isEmpty()) << "Question 2 ran behind the box";
        EXPECT_EQ(form->findChildren<QMessageBox*>().size(), 1);
        QTest::keyClick(ok, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(form->isVisible()) << "Ctrl+Q closed the window behind the box";
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_TRUE(box.isAncestorOf(QApplication::focusWidget()));
        }
    });
    // Back on the button that opened it, which its click had given the focus.
    EXPECT_EQ(QApplication::focusWidget(), form->Part1Btn);
    // Escape closes it too.
    bool closed = false;
    QTimer::singleShot(0, form.get(), [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Box() != nullptr; }, 5000));
        QTest::keyClick(Box()->button(QMessageBox::Ok), Qt::Key_Escape);
        closed = Box() == nullptr;
    });
    QTest::mouseClick(form->Part1Btn, Qt::LeftButton);
    EXPECT_TRUE(closed);
}

// The window closed under an open box (its title bar's close button): the
// box goes with it, and the press that opened it returns.
TEST_F(InsideBoxTest, ClosingTheWindowClosesItsBox) {
    bool closed = false;
    QTimer::singleShot(0, form.get(), [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Box() != nullptr; }, 5000));
        form->close();
        closed = QTest::qWaitFor([&] { return Box() == nullptr; }, 5000);
    });
    QTest::mouseClick(form->Part1Btn, Qt::LeftButton);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(BoxOpen());
}

} // namespace
