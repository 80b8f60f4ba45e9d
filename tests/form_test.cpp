// Tests of the main window on Qt's offscreen platform: its controls, and each
// handler driven through real clicks and keys, message boxes read as a user
// sees them.
#include "Contrast.hpp"
#include "Form1Fixture.hpp"
#include "HookGuard.hpp"
#include "Messages.hpp"
#include "UrlRecorder.hpp"
#include <quenvara/IntPartition.hpp>

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using quenvara::JoinParts;
using quenvara::MaxListedSets;
using quenvara::TPartitionEntry;

// 44680 -> "44,680", written out digit by digit.
QString WithCommas(std::int64_t value) {
    QString digits = QString::number(value);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

// The window's tests that CTest runs again at 125 %, 150 % and 200 % (the
// suite's name is the pattern tests/CMakeLists.txt discovers them by).
class Form1ScaledTest : public Form1Test {};

TEST_F(Form1ScaledTest, ShowsThePuzzleAndInstructionsInNamedControls) {
    EXPECT_EQ(form->windowTitle(), "Quenvara");
    const std::vector<std::pair<QWidget*, const char*>> named{
        {form->Panel1, "Panel1"},          {form->Memo1, "Memo1"}, {form->Part1Btn, "Part1Btn"},
        {form->Part2Btn, "Part2Btn"},      {form->Memo2, "Memo2"}, {form->Memo3, "Memo3"},
        {form->StaticText1, "StaticText1"}};
    for (const auto& [widget, name] : named) {
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->objectName(), name);
        EXPECT_TRUE(widget->isVisible()) << name;
    }
    EXPECT_EQ(form->Part1Btn->text(), "Answer Question  1");
    EXPECT_EQ(form->Part2Btn->text(), "Answer Question 2");

    const QStringList statement = LinesOf(form->Memo1);
    ASSERT_EQ(statement.size(), 18);
    EXPECT_EQ(statement[0], "Quenvara:");
    EXPECT_EQ(statement[4], "programming exercise.  ");
    EXPECT_EQ(statement[7], " How many ways can digits 1 through 9 be ");
    EXPECT_EQ(statement[15], "N-digit  number.)  For example, one of the  ");
    EXPECT_EQ(statement[17], "prime set {5, 23, 47, 61, 89}");
    const QStringList instructions = LinesOf(form->Memo2);
    ASSERT_EQ(instructions.size(), 15);
    EXPECT_EQ(instructions[0], "The \"Answer Question  2\" ");
    EXPECT_EQ(instructions[4], "for each arrangement  of  ");
    EXPECT_EQ(instructions[14], "right.");
    EXPECT_TRUE(LinesOf(form->Memo3).isEmpty());

    for (QPlainTextEdit* memo : {form->Memo1, form->Memo2, form->Memo3}) {
        EXPECT_FALSE(memo->isReadOnly());
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }
    EXPECT_EQ(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form->Memo2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form->Memo3->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form->Memo1->palette().color(QPalette::Base), QColor(255, 255, 220));
}

TEST_F(Form1Test, TabMovesThroughTheControlsInDesignOrder) {
    form->activateWindow();
    form->Memo1->setFocus();
    QStringList order{form->focusWidget()->objectName()};
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, (QStringList{"Memo1", "Part1Btn", "Part2Btn", "Memo2", "Memo3", "StaticText1",
                                  "Memo1"}));
}

TEST_F(Form1ScaledTest, ControlsAreNotClippedAndDoNotOverlap) {
    for (QPushButton* button : {form->Part1Btn, form->Part2Btn}) {
        EXPECT_GE(button->width(), button->sizeHint().width());
        EXPECT_GE(button->height(), button->sizeHint().height());
    }
    const QList<QWidget*> placed{form->Memo1, form->Part1Btn, form->Part2Btn, form->Memo2,
                                 form->Memo3};
    for (qsizetype i = 0; i < placed.size(); ++i) {
        EXPECT_TRUE(form->Panel1->rect().contains(placed[i]->geometry())) << i;
        for (qsizetype j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(placed[i]->geometry().intersects(placed[j]->geometry())) << i << j;
    }
    EXPECT_GE(form->StaticText1->height(), form->StaticText1->fontMetrics().height());
    // The statement and the instructions keep the line breaks they were written with.
    for (QPlainTextEdit* memo : {form->Memo1, form->Memo2})
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
            EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
}

TEST_F(Form1Test, Question1SaysNoneAndEmptiesTheSummaryOnly) {
    form->Memo3->setPlainText("kept");
    const BoxSeen box = RunAndReadBox([&] { QTest::mouseClick(form->Part1Btn, Qt::LeftButton); });
    EXPECT_EQ(
        box.Text,
        "There are 0 primes containing exactly one occurrence of the digits 1 through 9.\n"
        "No matter how they are arranged, the sum of digits 1 though 9 is 45, a multiple "
        "of 3.\n"
        "Any number whose digits sum to a multiple of 3 is divisible by 3. i.e. is not prime");
    EXPECT_TRUE(LinesOf(form->Memo2).isEmpty());
    EXPECT_EQ(LinesOf(form->Memo3), QStringList{"kept"});
    EXPECT_EQ(RunAndReadBox([&] { QTest::mouseClick(form->Part1Btn, Qt::LeftButton); }).Text,
              box.Text);
}

TEST_F(Form1Test, EachActivationGivesAFreshKeyList) {
    form->SetKeys.insert("2,3");
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form.get(), &activate);
    EXPECT_TRUE(form->SetKeys.empty());
}

// The form's partition event stores what the engine reports into its own
// table, as Question 2's run records it, and lets the engine go on.
TEST_F(Form1Test, RecordPartitionStoresTheReportedPartitionAscending) {
    int reports = 0;
    quenvara::Partitioner->Generate(9, 3, [&] {
        ++reports;
        return form->RecordPartition();
    });
    // The seven partitions of 9 into three parts, largest part first.
    const std::vector<std::string> expected{"1,1,7", "1,2,6", "1,3,5", "2,2,5",
                                            "1,4,4", "2,3,4", "3,3,3"};
    ASSERT_EQ(reports, 7);
    ASSERT_EQ(form->PartitionTable.size(), 1u + 100u) << "an empty table grows by a hundred";
    for (std::size_t j = 1; j <= expected.size(); ++j) {
        EXPECT_EQ(JoinParts(form->PartitionTable[j]), expected[j - 1]);
        EXPECT_EQ(form->PartitionTable[j][0], 0);
    }
}

TEST_F(Form1Test, CreditStripOpensTheReferencePage) {
    UrlRecorder recorder;
    {
        const TUrlHandlerGuard browser("https", &recorder, "Open");
        QTest::mouseClick(form->StaticText1, Qt::LeftButton);
    }
    EXPECT_EQ(recorder.Opened, QList<QUrl>{TForm1::CreditUrl});
    EXPECT_EQ(form->StaticText1->cursor().shape(), Qt::PointingHandCursor);
    // The strip's words and the page they lead to.
    EXPECT_EQ(form->StaticText1->text(), "Read more about prime numbers");
    EXPECT_EQ(TForm1::CreditUrl, QUrl("https://en.wikipedia.org/wiki/Prime_number"));
}

TEST_F(Form1Test, Question2SummarisesEveryPartitionAsTheIndependentSearchDoes) {
    const BoxSeen box = RunQuestion2();
    const QStringList lines = LinesOf(form->Memo2);
    ASSERT_EQ(lines.size(), 30);
    std::int64_t total = 0;
    for (int j = 1; j <= 30; ++j) {
        const TPartitionEntry& entry = form->PartitionTable[std::size_t(j)];
        const reference::Shape shape(entry.begin() + 1, entry.end());
        const auto found = Answer().SetsPerShape.find(shape);
        const std::int64_t expected = found == Answer().SetsPerShape.end() ? 0 : found->second;
        EXPECT_EQ(lines[j - 1], QString("[%1] has %2 prime sets")
                                    .arg(QString::fromStdString(JoinParts(entry)))
                                    .arg(expected));
        total += expected;
    }
    EXPECT_EQ(lines.first(), "[9] has 0 prime sets");
    EXPECT_EQ(lines.last(), "[1,1,1,1,1,1,1,1,1] has 0 prime sets");
    EXPECT_EQ(total, Answer().Unique);

    const QRegularExpression message(
        QString("^%1 unique prime sets found in \\d+\\.\\d seconds\n%2 duplicate prime sets found$")
            .arg(WithCommas(Answer().Unique), QString::number(Answer().Duplicates)));
    EXPECT_TRUE(message.match(box.Text).hasMatch()) << box.Text.toStdString();
    EXPECT_FALSE(box.CursorWasBusy);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form->SetKeys.count("5,23,47,61,89"), 1u);

    RunQuestion2();
    EXPECT_EQ(LinesOf(form->Memo2), lines);
}

TEST_F(Form1Test, Question1AfterQuestion2EmptiesTheSummaryAndKeepsTheListing) {
    RunQuestion2();
    ClickMemo2Line(25);
    const QStringList listing = LinesOf(form->Memo3);
    ASSERT_FALSE(listing.isEmpty());
    RunAndReadBox([&] { QTest::mouseClick(form->Part1Btn, Qt::LeftButton); });
    EXPECT_TRUE(LinesOf(form->Memo2).isEmpty());
    EXPECT_EQ(LinesOf(form->Memo3), listing);
}

TEST_F(Form1Test, ClickingASummaryLineListsItsSetsInFirstMetOrder) {
    RunQuestion2();
    ASSERT_EQ(form->Memo2->document()->findBlockByNumber(25).text().left(11), "[1,2,2,2,2]");
    EXPECT_TRUE(ClickMemo2Line(25).Text.isEmpty());
    const QStringList listing = LinesOf(form->Memo3);
    EXPECT_EQ(listing, ToQt(reference::FirstSets({1, 2, 2, 2, 2}, 100)));
    EXPECT_TRUE(listing.contains("5,23,47,61,89"));
    EXPECT_EQ(QSet<QString>(listing.begin(), listing.end()).size(), listing.size());

    ClickMemo2Line(25);
    EXPECT_EQ(LinesOf(form->Memo3), listing);

    ClickMemo2Line(0); // [9]: no set at all
    EXPECT_TRUE(LinesOf(form->Memo3).isEmpty());
}

TEST_F(Form1Test, APartitionWithManySetsListsExactlyAHundred) {
    RunQuestion2();
    int line = -1;
    for (int j = 1; j <= 30 && line < 0; ++j) {
        const TPartitionEntry& entry = form->PartitionTable[std::size_t(j)];
        const auto found = Answer().SetsPerShape.find({entry.begin() + 1, entry.end()});
        if (found != Answer().SetsPerShape.end() && found->second > 100) line = j - 1;
    }
    ASSERT_GE(line, 0);
    ClickMemo2Line(line);
    const TPartitionEntry& entry = form->PartitionTable[std::size_t(line) + 1];
    EXPECT_EQ(LinesOf(form->Memo3),
              ToQt(reference::FirstSets({entry.begin() + 1, entry.end()}, 100)));
    EXPECT_EQ(LinesOf(form->Memo3).size(), 100);
}

TEST_F(Form1Test, StrayOrEditedLinesGetTheirMessages) {
    const QString none = "No partition found on clicked line";
    EXPECT_EQ(ClickMemo2Line(0).Text, none); // the instructions, before any run
    EXPECT_EQ(ClickMemo2Line(6).Text, none); // their empty line

    form->Memo2->setPlainText("[1,8] typed before any run");
    EXPECT_EQ(ClickMemo2Line(0).Text, "Program error: Partition 1,8 not found");

    RunQuestion2();
    form->Memo3->setPlainText("listing");
    struct Case {
        const char* Name;
        int Line;
        QString Text;
        QString Message;
    };
    const std::vector<Case> cases{
        {"edited sizes", 1, "[1,7] has 0 prime sets", "Program error: Partition 1,7 not found"},
        {"no closing bracket", 1, "[1,8 has 0 prime sets", "Program error: Partition  not found"},
        {"bracket further on", 2, "see [2,7]", ""},
        {"no bracket", 3, "just text", none},
        {"empty line", 4, "", none},
    };
    for (const Case& c : cases) {
        QTextCursor cursor(form->Memo2->document()->findBlockByNumber(c.Line));
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(c.Text);
        EXPECT_EQ(ClickMemo2Line(c.Line).Text, c.Message) << c.Name;
    }
    // The matching line above listed its sets; the failures before left Memo3 alone.
    EXPECT_FALSE(LinesOf(form->Memo3).contains("listing"));

    // A bracket naming no partition of 9 keeps the message, wherever it stands.
    form->Memo3->setPlainText("listing");
    form->Memo2->appendPlainText("[3,7] typed below the summary");
    EXPECT_EQ(ClickMemo2Line(30).Text, "Program error: Partition 3,7 not found");
    EXPECT_EQ(LinesOf(form->Memo3), QStringList{"listing"});
}

// A line lists the partition named between its brackets, wherever the line
// stands: after a Return typed above it, and typed by hand below the summary.
TEST_F(Form1Test, ALineListsThePartitionItNamesWhereverItStands) {
    RunQuestion2();
    const QStringList expected = ToQt(reference::FirstSets({1, 1, 7}, 100));
    // A Return typed at the start of the summary shifts every line down one.
    form->Memo2->setFocus(Qt::OtherFocusReason);
    form->Memo2->moveCursor(QTextCursor::Start);
    QTest::keyClick(form->Memo2, Qt::Key_Return);
    ASSERT_EQ(form->Memo2->document()->findBlockByNumber(4).text().left(7), "[1,1,7]");
    EXPECT_EQ(ClickMemo2Line(4).Text, "");
    EXPECT_EQ(LinesOf(form->Memo3), expected);

    form->Memo3->clear();
    form->Memo2->moveCursor(QTextCursor::End);
    QTest::keyClick(form->Memo2, Qt::Key_Return);
    QTest::keyClicks(form->Memo2, "see [1,1,7] again");
    const int typed = form->Memo2->document()->blockCount() - 1;
    EXPECT_EQ(ClickMemo2Line(typed).Text, "");
    EXPECT_EQ(LinesOf(form->Memo3), expected);
}

// An index with no entry (0, negative, past the table, or any before Question
// 2 ran) lists nothing: the area keeps its lines and MaxSets counts them.
TEST_F(Form1Test, ListingAnIndexWithoutAnEntryAddsNothing) {
    const QStringList kept{"kept", "lines"};
    form->Memo3->setPlainText(kept.join(u'\n'));
    const auto list = [&](std::int32_t index) {
        std::int32_t max = MaxListedSets;
        form->ListPrimeSets(index, form->Memo3, max);
        EXPECT_EQ(max, 2) << "index " << index;
        EXPECT_EQ(LinesOf(form->Memo3), kept) << "index " << index;
    };
    for (std::int32_t index : {1, 30, 0, -1})
        list(index); // before any run
    RunQuestion2();
    ASSERT_EQ(form->PartitionTable.size(), 31u);
    for (std::int32_t index : {0, -1, 31, 32, std::numeric_limits<std::int32_t>::max(),
                               std::numeric_limits<std::int32_t>::min()})
        list(index);
}

TEST_F(Form1Test, CaretLineCountsParagraphsNotWrappedRows) {
    const QString longLine = QString("[1,8] ") + QString("wrapped ").repeated(40);
    form->Memo2->setPlainText(longLine + "\nsecond");
    ASSERT_GT(form->Memo2->document()
                  ->documentLayout()
                  ->blockBoundingRect(form->Memo2->document()->firstBlock())
                  .height(),
              3 * form->Memo2->fontMetrics().height());
    QTextCursor cursor(form->Memo2->document()->findBlockByNumber(1));
    form->Memo2->setTextCursor(cursor);
    EXPECT_EQ(TForm1::LineOfCaret(form->Memo2), 1);
    cursor.setPosition(5);
    cursor.setPosition(longLine.size() + 3, QTextCursor::KeepAnchor);
    form->Memo2->setTextCursor(cursor);
    EXPECT_EQ(TForm1::LineOfCaret(form->Memo2), 0);
}

// The window itself routes the engine's limit message to a box, and only
// while it exists: before and after, the hook that stood goes on receiving it.
TEST(Form1HookTest, SelectionLimitMessageShowsAsABoxWhileTheWindowExists) {
    std::vector<std::string> received;
    const support::SelectionHookGuard hook(
        [&received](const std::string& text) { received.push_back(text); });
    const char* const limit = "Values for N, R, and selected type exceed max values";
    {
        const TShownWindow form;
        ASSERT_TRUE(form.Exposed);
        const BoxSeen box = RunAndReadBox([] { quenvara::TComboSet().Configure(30000, 65535, 0); });
        EXPECT_EQ(box.Text, limit);
        EXPECT_TRUE(received.empty());
    }
    EXPECT_EQ(RunAndReadBox([] { quenvara::TComboSet().Configure(30000, 65535, 0); }).Boxes, 0);
    EXPECT_EQ(received, std::vector<std::string>{limit});
}

TEST_F(Form1Test, TheCreditStripOpensOnlyWhenPressAndReleaseAreBothOnIt) {
    UrlRecorder recorder;
    const TUrlHandlerGuard browser("https", &recorder, "Open");
    TLinkStrip* strip = form->StaticText1;
    // Pressed on the strip, released over the panel above it: cancelled.
    QTest::mousePress(strip, Qt::LeftButton, {}, strip->rect().center());
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(strip->width() / 2, -strip->height()));
    EXPECT_TRUE(recorder.Opened.isEmpty());
    // A release without a press on the strip is no click either.
    QTest::mouseRelease(strip, Qt::LeftButton, {}, strip->rect().center());
    EXPECT_TRUE(recorder.Opened.isEmpty());
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->rect().center());
    EXPECT_EQ(recorder.Opened, QList<QUrl>{TForm1::CreditUrl});
}

TEST_F(Form1KeyboardTest, CtrlReturnListsTheCaretsLineAsAClickWouldAndInsertsNothing) {
    CaretOn(8);
    const QStringList instructions = LinesOf(form->Memo2);
    const BoxSeen none =
        RunAndReadBox([&] { QTest::keyClick(form->Memo2, Qt::Key_Return, Qt::ControlModifier); });
    EXPECT_EQ(none.Text, "No partition found on clicked line");
    EXPECT_EQ(LinesOf(form->Memo2), instructions);

    RunQuestion2();
    Activate();
    CaretOn(25);
    const QStringList summary = LinesOf(form->Memo2);
    const BoxSeen listed =
        RunAndReadBox([&] { QTest::keyClick(form->Memo2, Qt::Key_Return, Qt::ControlModifier); });
    EXPECT_EQ(listed.Boxes, 0) << listed.Text.toStdString();
    EXPECT_EQ(LinesOf(form->Memo2), summary);
    EXPECT_EQ(LinesOf(form->Memo3), ToQt(reference::FirstSets({1, 2, 2, 2, 2}, 100)));
    // The keypad's Enter does the same.
    form->Memo3->clear();
    CaretOn(25);
    QTest::keyClick(form->Memo2, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(LinesOf(form->Memo3), ToQt(reference::FirstSets({1, 2, 2, 2, 2}, 100)));
}

TEST_F(Form1KeyboardTest, TheContextMenuListsTheLineItWasOpenedOn) {
    RunQuestion2();
    Activate();
    CaretOn(0);
    QPlainTextEdit* memo = form->Memo2;
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
    const QPoint where = LineStart(memo, 25);
    ASSERT_TRUE(memo->viewport()->rect().contains(where));

    const MenuSeen seen = ChooseFromMenu(where, "List the prime sets of this line");
    EXPECT_EQ(seen.Entry, "List the prime sets of this line");
    EXPECT_EQ(seen.Shortcut, "Ctrl+Return");
    EXPECT_EQ(LinesOf(form->Memo3), ToQt(reference::FirstSets({1, 2, 2, 2, 2}, 100)));
}

TEST_F(Form1KeyboardTest, TheContextMenuOpenedInsideTheSelectionListsThePointersLine) {
    RunQuestion2();
    Activate();
    QPlainTextEdit* memo = form->Memo2;
    Drag(memo->viewport(), LineStart(memo, 2), LineStart(memo, 6) + QPoint(40, 0));
    ASSERT_EQ(memo->document()->findBlock(memo->textCursor().selectionStart()).blockNumber(), 2);
    ASSERT_EQ(memo->document()->findBlock(memo->textCursor().selectionEnd()).blockNumber(), 6);

    const MenuSeen seen =
        ChooseFromMenu(LineStart(memo, 4) + QPoint(20, 0), "List the prime sets of this line");
    EXPECT_EQ(seen.Entry, "List the prime sets of this line");
    EXPECT_EQ(seen.Shortcut, "Ctrl+Return");
    // While the menu was open the selection stood, for Copy to copy.
    EXPECT_EQ(seen.Selected.count(QChar::ParagraphSeparator), 4) << seen.Selected.toStdString();
    EXPECT_TRUE(seen.CopyEnabled);
    ASSERT_EQ(JoinParts(form->PartitionTable[5]), "3,6");
    const QStringList expected = ToQt(reference::FirstSets({3, 6}, 100));
    ASSERT_NE(expected, ToQt(reference::FirstSets({2, 7}, 100)));
    EXPECT_EQ(LinesOf(form->Memo3), expected);
}

TEST_F(Form1KeyboardTest, CtrlQClosesTheWindow) {
    form->Memo1->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(form->isVisible());
    QTest::keyClick(form->Memo1, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Form1Test, AfterQuestion2TheSummaryShowsItsFirstLine) {
    // At the designed size, where the summary is too short for all thirty
    // lines (a taller window grows it).
    form->resize(827, 489);
    QTRY_COMPARE(form->Panel1->size(), form->Panel1->minimumSize());
    RunQuestion2();
    QPlainTextEdit* memo = form->Memo2;
    const int bottom = memo->viewport()->height() - 3;
    ASSERT_LT(memo->cursorForPosition(QPoint(3, bottom)).blockNumber(), 29)
        << "the area holds all thirty lines at once, so nothing needs scrolling";
    EXPECT_EQ(memo->cursorForPosition(QPoint(3, 3)).blockNumber(), 0);
    EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
}

// The contrast of two colours as the window measures it (Contrast.hpp),
// checked against published values below.
double Contrast(QRgb a, QRgb b) {
    return ContrastRatio(QColor(a), QColor(b));
}

// Published contrast ratios of the Web Content Accessibility Guidelines'
// formula: black on white 21, a colour on itself 1, and the greys and colours
// whose ratios on white the guidelines' checkers quote.
TEST(ContrastTest, RatiosAreThePublishedOnes) {
    const struct {
        QRgb A, B;
        double Ratio;
    } cases[] = {
        {qRgb(0, 0, 0), qRgb(255, 255, 255), 21.0},
        {qRgb(255, 255, 255), qRgb(0, 0, 0), 21.0},
        {qRgb(120, 40, 200), qRgb(120, 40, 200), 1.0},
        {qRgb(0x76, 0x76, 0x76), qRgb(255, 255, 255), 4.54},
        {qRgb(0, 0, 255), qRgb(255, 255, 255), 8.59},
        {qRgb(255, 0, 0), qRgb(255, 255, 255), 4.00},
        {qRgb(0x77, 0x77, 0x77), qRgb(255, 255, 255), 4.48},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Contrast(c.A, c.B), c.Ratio, 0.005) << std::hex << c.A << " on " << c.B;
}

// The background of a rendered text (its commonest colour) and its ink (the
// colour that stands out most from it).
struct Rendered {
    QRgb Background = 0;
    QRgb Ink = 0;
    double Ratio() const { return Contrast(Background, Ink); }
};

Rendered Measure(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    Rendered measured;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) {
            most = count;
            measured.Background = colour;
        }
    measured.Ink = measured.Background;
    for (const auto& [colour, count] : counts)
        if (Contrast(colour, measured.Background) > Contrast(measured.Ink, measured.Background))
            measured.Ink = colour;
    return measured;
}

// The first rows of a text area's text, without its frame and scroll bar.
QImage TextRows(const QPlainTextEdit* memo, int rows) {
    return memo->viewport()
        ->grab(QRect(0, 0, memo->viewport()->width(), rows * memo->fontMetrics().lineSpacing() + 4))
        .toImage();
}

TEST_F(Form1Test, EveryTextReadsAgainstItsBackgroundUnderTheDefaultAndADarkPalette) {
    RunQuestion2();
    ClickMemo2Line(25);
    ASSERT_FALSE(LinesOf(form->Memo3).isEmpty());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark palette" : "default palette");
        const TPaletteGuard palette(dark);
        QCoreApplication::processEvents();
        const std::pair<const char*, Rendered> texts[] = {
            {"statement", Measure(TextRows(form->Memo1, 3))},
            {"summary", Measure(TextRows(form->Memo2, 3))},
            {"listing", Measure(TextRows(form->Memo3, 3))},
            {"credit strip", Measure(form->grab(form->StaticText1->geometry()).toImage())},
        };
        for (const auto& [name, rendered] : texts)
            EXPECT_GE(rendered.Ratio(), 4.5)
                << name << ": ink " << std::hex << rendered.Ink << " on " << rendered.Background;
        // tools/scaled-screenshots.sh keeps the window as measured here.
        const QString shots = qEnvironmentVariable("QUENVARA_SCREENSHOTS");
        if (dark && !shots.isEmpty()) form->grab().save(shots + "/window-dark.png");
        // The statement keeps its pale yellow, the strip its blue where blue reads.
        EXPECT_EQ(QColor(texts[0].second.Background), QColor(255, 255, 220));
        const QColor link(texts[3].second.Ink);
        EXPECT_GT(link.blue(), link.red() + 20);
        EXPECT_GT(link.blue(), link.green() + 20);
        if (!dark) {
            EXPECT_EQ(link, QColor(0, 0, 255));
        }
    }
}

// The credit strip comes after the listing area in the Tab chain; Return and
// Space on it open the page, as a click does, and it shows that it has the
// focus. Each text area shows its focus in its frame, not only by the caret.
TEST_F(Form1KeyboardTest, TheCreditStripWorksByKeyboardAndEveryFocusShows) {
    form->Memo3->setFocus(Qt::TabFocusReason);
    const QImage stripWithout = form->StaticText1->grab().toImage();
    QTest::keyClick(form->Memo3, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->StaticText1);
    UrlRecorder recorder;
    {
        const TUrlHandlerGuard browser("https", &recorder, "Open");
        QTest::keyClick(form->StaticText1, Qt::Key_Return);
        QTest::keyClick(form->StaticText1, Qt::Key_Space);
        QTest::keyClick(form->StaticText1, Qt::Key_A);
    }
    EXPECT_EQ(recorder.Opened, (QList<QUrl>{TForm1::CreditUrl, TForm1::CreditUrl}));
    EXPECT_NE(form->StaticText1->grab().toImage(), stripWithout)
        << "the strip looks the same with and without the focus";

    for (TMemo* memo : {form->Memo1, form->Memo2, form->Memo3}) {
        form->StaticText1->setFocus(Qt::TabFocusReason);
        const QImage without = memo->grab().toImage();
        memo->setFocus(Qt::TabFocusReason);
        const QImage with = memo->grab().toImage();
        // The frame's corner rows and columns, where no caret is drawn.
        int differing = 0;
        for (int x = 0; x < with.width(); ++x)
            differing += with.pixel(x, 0) != without.pixel(x, 0);
        for (int y = 0; y < with.height(); ++y)
            differing += with.pixel(0, y) != without.pixel(0, y);
        EXPECT_GT(differing, with.width() / 2) << memo->objectName().toStdString();
    }
}

// At the designed size every control has its designed geometry; a larger
// window gives its extra height to the three text areas and its extra width
// to the summary and the listing, the buttons staying beside the statement;
// back at the designed size, the design again. Maximised on a 1920 x 1080
// screen at 100 %, every summary line fits on one row.
TEST_F(Form1Test, TheTextAreasGrowWithTheWindowAndTheDesignComesBack) {
    const std::vector<std::pair<QWidget*, QRect>> designed{
        {form->Memo1, QRect(18, 13, 269, 398)},
        {form->Memo2, QRect(468, 14, 186, 397)},
        {form->Memo3, QRect(666, 13, 148, 391)},
        {form->Part1Btn, form->Part1Btn->geometry()},
        {form->Part2Btn, form->Part2Btn->geometry()}};
    const auto resizeTo = [&](QSize client) {
        form->resize(client);
        return QTest::qWaitFor([&] {
            return form->PanelScroller->viewport()->size() ==
                   client - QSize(0, form->StaticText1->height());
        });
    };
    ASSERT_TRUE(resizeTo({827, 489}));
    for (const auto& [control, place] : designed)
        EXPECT_EQ(control->geometry(), place) << control->objectName().toStdString();

    const QSize panelAtDesign = form->Panel1->size();
    ASSERT_TRUE(resizeTo({827 + 400, 489 + 300}));
    ASSERT_EQ(form->Panel1->size() - panelAtDesign, QSize(400, 300));
    for (const auto& [control, place] : designed) {
        const QRect now = control->geometry();
        if (qobject_cast<QPushButton*>(control) != nullptr) {
            EXPECT_EQ(now, place) << "buttons keep their places beside the statement";
            continue;
        }
        EXPECT_EQ(now.top(), place.top());
        EXPECT_EQ(now.height(), place.height() + 300) << control->objectName().toStdString();
    }
    EXPECT_EQ(form->Memo1->width(), 269);
    EXPECT_EQ(form->Memo2->width() + form->Memo3->width(), 186 + 148 + 400);
    EXPECT_EQ(form->Memo3->x() - form->Memo2->geometry().right(),
              666 - QRect(468, 14, 186, 397).right())
        << "the gap between the summary and the listing stays";

    ASSERT_TRUE(resizeTo({827, 489}));
    for (const auto& [control, place] : designed)
        EXPECT_EQ(control->geometry(), place) << control->objectName().toStdString();

    // 1920 x 1080 less a panel of 40 and a title bar of 23.
    RunQuestion2();
    ASSERT_TRUE(resizeTo({1920, 1080 - 40 - 23}));
    int wrapped = 0;
    for (QTextBlock block = form->Memo2->document()->begin(); block.isValid(); block = block.next())
        wrapped += block.layout()->lineCount() > 1;
    EXPECT_EQ(wrapped, 0) << "of " << form->Memo2->document()->blockCount() << " summary lines";
}

// In an 800 x 480 window the panel scrolls; a listing, by click or by
// Ctrl+Return, brings the listing area's whole width into view with the row
// of the line that asked for it.
TEST_F(Form1KeyboardTest, AListingIsScrolledIntoViewInASmallWindow) {
    form->resize(800, 480);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->PanelScroller->viewport()->width() < 827; }));
    RunQuestion2();
    const auto expectInView = [&](int line, const char* how) {
        QCoreApplication::processEvents();
        const QRect shown = form->Memo3->visibleRegion().boundingRect();
        EXPECT_EQ(shown.width(), form->Memo3->width()) << how;
        const QRect row =
            form->Memo2->cursorRect(QTextCursor(form->Memo2->document()->findBlockByNumber(line)));
        EXPECT_TRUE(form->Memo2->viewport()->visibleRegion().intersects(row)) << how;
    };
    form->PanelScroller->horizontalScrollBar()->setValue(0);
    EXPECT_EQ(ClickMemo2Line(1).Text, "");
    expectInView(1, "by click");

    form->PanelScroller->horizontalScrollBar()->setValue(0);
    form->Memo3->clear();
    Activate();
    CaretOn(25);
    const BoxSeen none =
        RunAndReadBox([&] { QTest::keyClick(form->Memo2, Qt::Key_Return, Qt::ControlModifier); });
    EXPECT_EQ(none.Text, "");
    ASSERT_FALSE(LinesOf(form->Memo3).isEmpty());
    expectInView(25, "by Ctrl+Return");
}

// While a box is open, presses that reach the controls anyway start no other
// question or listing, then or once the box has closed: a screen reader's
// press action (which clicks a tenth of a second later, and here after the
// box has closed), a direct click, and the listing's action. The same with
// the box as a window of its own and drawn inside the window (Wayland).
TEST_F(Form1Test, PressesWhileABoxIsOpenAreDroppedNotQueued) {
    const auto openBox = [&]() -> QMessageBox* {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return box;
        for (QMessageBox* box : form->findChildren<QMessageBox*>())
            if (box->isVisible()) return box;
        return nullptr;
    };
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside the window" : "a window of its own");
        SetBoxesInsideWindow(inside);
        int boxes = 0;
        bool scheduled = false;
        bool pressed = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QMessageBox* box = openBox();
            if (box == nullptr) return;
            // The presses from a timer of their own, so that a box they open
            // is seen and closed by this one.
            if (!scheduled) {
                scheduled = true;
                QTimer::singleShot(0, [&] {
                    pressed = true;
                    form->Part1Btn->animateClick();
                    form->Part2Btn->animateClick();
                    form->Part2Btn->click();
                    form->ListLineAction->trigger();
                    QTest::mouseClick(form->Part2Btn, Qt::LeftButton);
                });
            }
            if (!pressed) return;
            ++boxes;
            box->button(QMessageBox::Ok)->click();
        });
        poll.start();
        QTest::mouseClick(form->Part1Btn, Qt::LeftButton);
        // The presses made behind the box click once their animation ends.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !form->Part1Btn->isDown() && !form->Part2Btn->isDown(); }, 5000));
        QCoreApplication::processEvents();
        poll.stop();
        EXPECT_EQ(boxes, 1);
        // Question 1 empties the summary; Question 2 would have filled it.
        EXPECT_TRUE(LinesOf(form->Memo2).isEmpty()) << "Question 2 ran behind the box";
    }
    SetBoxesInsideWindow(std::nullopt);
    // Afterwards each press answers again.
    EXPECT_EQ(RunAndReadBox([&] { form->Part1Btn->animateClick(); }, 10000).Boxes, 1);
    EXPECT_EQ(RunQuestion2().Boxes, 1);
}

} // namespace
