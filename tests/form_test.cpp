// Tests of the main window on Qt's offscreen platform: its controls, and each
// handler driven through real clicks, message boxes read as a user sees them.
#include "DisplayCheck.hpp"
#include "HookGuard.hpp"
#include "Form1.hpp"
#include "Messages.hpp"
#include "ReferencePrimeSets.hpp"
#include "UrlRecorder.hpp"
#include "WindowTestSupport.hpp"
#include <quenvara/IntPartition.hpp>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLoggingCategory>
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
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

// Shows texts as text in failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{' << list.join("|").toStdString() << '}';
}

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

class Form1Test : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(form.Exposed); }

    // Clicks logical line Line of Memo2 where it stands on screen, with the
    // caret elsewhere beforehand so that only the click can put it there.
    BoxSeen ClickMemo2Line(int line) {
        QPlainTextEdit* memo = form->Memo2;
        const QTextCursor target(memo->document()->findBlockByNumber(line));
        memo->setTextCursor(target);
        memo->ensureCursorVisible();
        for (const QPoint corner : {QPoint(1, 1), QPoint(1, memo->viewport()->height() - 2)}) {
            const QTextCursor away = memo->cursorForPosition(corner);
            if (away.blockNumber() != line) {
                memo->setTextCursor(away);
                break;
            }
        }
        // Moving the caret may have scrolled; aim where the line is now.
        QPoint where = memo->cursorRect(target).center() + QPoint(2, 0);
        if (!memo->viewport()->rect().contains(where)) {
            memo->setTextCursor(target);
            where = memo->cursorRect(target).center() + QPoint(2, 0);
        }
        const BoxSeen seen =
            RunAndReadBox([&] { QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, where); });
        EXPECT_EQ(TForm1::LineOfCaret(memo), line) << "the click missed its line";
        return seen;
    }

    BoxSeen RunQuestion2() {
        return RunAndReadBox([&] { QTest::mouseClick(form->Part2Btn, Qt::LeftButton); });
    }

    static const reference::Answer& Answer() {
        static const reference::Answer answer = reference::Solve();
        return answer;
    }

    TShownWindow form;
};

// The window's tests that CTest runs again at 125 %, 150 % and 200 % (the
// suite's name is the pattern tests/CMakeLists.txt discovers them by).
class Form1ScaledTest : public Form1Test {};
// The window's place in its screen: run again at those scales and on screens
// of other sizes.
class Form1PlacementTest : public Form1Test {};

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

// Whether colour a is within a few levels of b in every channel.
bool NearColour(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
           std::abs(qBlue(a) - qBlue(b)) <= 12;
}

// Which sides of Area's frame show in Shot, the whole window rendered in
// device pixels: a side shows when one of the device-pixel lines at that edge
// of the area (as many as a logical pixel and a half covers) has the colour
// Colour along nearly all of its length. A string of the letters of the
// missing sides ("l", "t", "r", "b"), empty when all show.
std::string MissingSides(const QImage& shot, const QWidget* area, QRgb colour) {
    const qreal scale = shot.devicePixelRatio();
    const QRect logical(area->mapTo(area->window(), QPoint(0, 0)), area->size());
    // The device pixels whose centres lie inside the area.
    const int left = qCeil(logical.left() * scale - 0.5);
    const int top = qCeil(logical.top() * scale - 0.5);
    const int right = qCeil((logical.left() + logical.width()) * scale - 0.5) - 1;
    const int bottom = qCeil((logical.top() + logical.height()) * scale - 0.5) - 1;
    const int band = qCeil(scale) + 1;
    // The share of a line's pixels of Colour, its ends (the corners) left out.
    auto share = [&](bool vertical, int at) {
        const int from = (vertical ? top : left) + band;
        const int to = (vertical ? bottom : right) - band;
        int matching = 0;
        for (int i = from; i <= to; ++i)
            matching += NearColour(vertical ? shot.pixel(at, i) : shot.pixel(i, at), colour);
        return double(matching) / qMax(1, to - from + 1);
    };
    // From the device pixel the edge halves (or the one just outside it,
    // which only the area's own painting can reach) inward.
    auto shows = [&](bool vertical, int edge, int inward) {
        for (int k = -1; k < band; ++k)
            if (share(vertical, edge + k * inward) >= 0.9) return true;
        return false;
    };
    std::string missing;
    if (!shows(true, left, 1)) missing += 'l';
    if (!shows(false, top, 1)) missing += 't';
    if (!shows(true, right, -1)) missing += 'r';
    if (!shows(false, bottom, -1)) missing += 'b';
    return missing;
}

// Each text area draws all four sides of its frame, at every scale (the
// suite runs again at 125 %, 150 % and 200 %), without the focus and with it.
// At fractional scales the areas' edges fall inside device pixels; a frame
// painted under the viewport and the scroll bar, placed in logical pixels,
// lost its right and bottom sides under their rounded device rectangles.
TEST_F(Form1ScaledTest, EveryTextAreaDrawsAllFourSidesOfItsFrame) {
    // At the designed client size and at a larger one, where the areas have
    // grown to other fractional places.
    for (const QSize client : {QSize(827, 489), QSize(827 + 333, 489 + 217)}) {
        form->resize(client);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return form->PanelScroller->viewport()->size() ==
                   client - QSize(0, form->StaticText1->height());
        }));
        for (const bool focused : {false, true}) {
            for (TMemo* memo : {form->Memo1, form->Memo2, form->Memo3}) {
                SCOPED_TRACE(memo->objectName().toStdString() + (focused ? ", focused" : "") +
                             " in a client of " + std::to_string(client.width()) + " x " +
                             std::to_string(client.height()));
                if (focused) {
                    memo->setFocus(Qt::TabFocusReason);
                } else {
                    form->Part1Btn->setFocus(Qt::TabFocusReason);
                }
                // The frame's colour as the style draws it for a bare frame
                // of the same kind and palette, or the focus colour.
                QFrame probe;
                probe.setFrameStyle(memo->frameStyle());
                probe.setPalette(memo->palette());
                probe.resize(40, 40);
                const QImage bare = probe.grab().toImage();
                const QRgb colour = focused ? memo->palette().color(QPalette::Highlight).rgb()
                                            : bare.pixel(0, bare.height() / 2);
                QCoreApplication::processEvents();
                const QImage shot = form->grab().toImage();
                EXPECT_EQ(MissingSides(shot, memo, colour), "")
                    << "scale " << shot.devicePixelRatio() << ", colour " << std::hex << colour;
            }
        }
    }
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

QStringList ToQt(const std::vector<std::string>& keys) {
    QStringList list;
    for (const std::string& key : keys)
        list << QString::fromStdString(key);
    return list;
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

// What reaches the message handler that was installed before a display check.
std::mutex ReachedLock;
QStringList Reached;
void RecordMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
    const std::lock_guard lock(ReachedLock);
    Reached << text;
}

TEST(DisplayCheckTest, HoldsMessagesFromEveryThreadAndPassesThemOnInOrder) {
    constexpr int Threads = 4;
    constexpr int PerThread = 2000;
    Reached.clear();
    const QtMessageHandler before = qInstallMessageHandler(RecordMessage);
    {
        const TDisplayCheck check("quenvara");
        std::vector<std::thread> loggers;
        for (int t = 0; t < Threads; ++t)
            loggers.emplace_back([t] {
                for (int i = 0; i < PerThread; ++i)
                    qInfo("%d:%d", t, i);
            });
        for (std::thread& logger : loggers)
            logger.join();
        const std::lock_guard lock(ReachedLock);
        EXPECT_TRUE(Reached.isEmpty()) << "held back while the check lives";
    }
    qInstallMessageHandler(before);
    ASSERT_EQ(Reached.size(), Threads * PerThread);
    std::vector<int> next(Threads, 0);
    for (const QString& text : Reached) {
        const QStringList parts = text.split(u':');
        ASSERT_EQ(parts.size(), 2) << text.toStdString();
        const int t = parts[0].toInt();
        ASSERT_TRUE(t >= 0 && t < Threads) << text.toStdString();
        EXPECT_EQ(parts[1].toInt(), next[std::size_t(t)]++) << text.toStdString();
    }
}

// The library loader's debug messages, turned on by the check to learn why a
// plugin failed, reach the program's handler only where the user had turned
// them on too; other messages always do.
TEST(DisplayCheckTest, PassesTheLoadersDebugMessagesOnOnlyWhereTheUserAskedForThem) {
    const QLoggingCategory loader("qt.core.library");
    for (const bool userAsked : {false, true}) {
        QLoggingCategory::setFilterRules(userAsked ? QStringLiteral("qt.core.library.debug=true")
                                                   : QString());
        Reached.clear();
        const QtMessageHandler before = qInstallMessageHandler(RecordMessage);
        {
            const TDisplayCheck check("quenvara");
            qCDebug(loader, "the loader's words");
            qInfo("a program's words");
        }
        qInstallMessageHandler(before);
        QLoggingCategory::setFilterRules(QString());
        EXPECT_TRUE(Reached.contains(QStringLiteral("a program's words"))) << userAsked;
        EXPECT_EQ(Reached.contains(QStringLiteral("the loader's words")), userAsked) << userAsked;
    }
}

// Where logical line Line of a text area starts on screen, a little inside
// its first character.
QPoint LineStart(const QPlainTextEdit* memo, int line) {
    const QTextCursor cursor(memo->document()->findBlockByNumber(line));
    return memo->cursorRect(cursor).center() + QPoint(3, 0);
}

// Drags with the left button from one point of a widget to another.
void Drag(QWidget* widget, QPoint from, QPoint to) {
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(widget, from + (to - from) * step / 4);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

TEST_F(Form1Test, ADragSelectsWithoutListingAndAClickInsideTheSelectionListsTheClickedLine) {
    QWidget* viewport = form->Memo2->viewport();
    // Selecting the instructions to copy them shows no message.
    const BoxSeen onInstructions = RunAndReadBox([&] {
        Drag(viewport, LineStart(form->Memo2, 7), LineStart(form->Memo2, 9) + QPoint(60, 0));
    });
    EXPECT_EQ(onInstructions.Boxes, 0) << onInstructions.Text.toStdString();
    EXPECT_TRUE(form->Memo2->textCursor().hasSelection());

    RunQuestion2();
    form->Memo3->setPlainText("kept");
    const BoxSeen onSummary = RunAndReadBox([&] {
        Drag(viewport, LineStart(form->Memo2, 2), LineStart(form->Memo2, 6) + QPoint(40, 0));
    });
    EXPECT_EQ(onSummary.Boxes, 0) << onSummary.Text.toStdString();
    const QTextCursor selection = form->Memo2->textCursor();
    ASSERT_TRUE(selection.hasSelection());
    EXPECT_EQ(form->Memo2->document()->findBlock(selection.selectionStart()).blockNumber(), 2);
    EXPECT_EQ(form->Memo2->document()->findBlock(selection.selectionEnd()).blockNumber(), 6);
    EXPECT_EQ(LinesOf(form->Memo3), QStringList{"kept"}) << "a drag replaced the listing";

    // A click inside the selection lists the line clicked, not the selection's first.
    const BoxSeen click = RunAndReadBox([&] {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, LineStart(form->Memo2, 4) + QPoint(20, 0));
    });
    EXPECT_EQ(click.Boxes, 0) << click.Text.toStdString();
    const TPartitionEntry& entry = form->PartitionTable[5];
    ASSERT_EQ(JoinParts(entry), "3,6");
    const QStringList expected = ToQt(reference::FirstSets({3, 6}, 100));
    ASSERT_NE(expected, ToQt(reference::FirstSets({2, 7}, 100)));
    EXPECT_EQ(LinesOf(form->Memo3), expected);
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

class Form1KeyboardTest : public Form1Test {
  protected:
    void SetUp() override {
        Form1Test::SetUp();
        Activate();
    }
    void Activate() {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    struct MenuSeen {
        QString Entry;
        QString Shortcut;
        QString Selected; // Memo2's selection while the menu was open
        bool CopyEnabled = false;
    };
    // Opens Memo2's context menu as a right click at Where does and chooses
    // the entry with the text Wanted; without one, closes the menu.
    MenuSeen ChooseFromMenu(QPoint where, const QString& wanted) {
        QPlainTextEdit* memo = form->Memo2;
        MenuSeen seen;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            poll.stop();
            seen.Selected = memo->textCursor().selectedText();
            for (QAction* action : menu->actions()) {
                if (action->objectName() == "edit-copy") seen.CopyEnabled = action->isEnabled();
                if (action->text() == wanted) {
                    seen.Entry = action->text();
                    seen.Shortcut = action->shortcut().toString(QKeySequence::PortableText);
                    menu->setActiveAction(action);
                }
            }
            QTest::keyClick(menu, seen.Entry.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
        });
        poll.start();
        QContextMenuEvent open(QContextMenuEvent::Mouse, where,
                               memo->viewport()->mapToGlobal(where));
        QApplication::sendEvent(memo->viewport(), &open);
        return seen;
    }
    // Puts the caret in the middle of logical line Line of Memo2, focused.
    void CaretOn(int line) {
        QTextCursor cursor(form->Memo2->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        form->Memo2->setTextCursor(cursor);
        form->Memo2->setFocus(Qt::OtherFocusReason);
    }
};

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
TEST_F(Form1ScaledTest, MessageBoxesShowEachLineOnOneRow) {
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

TEST_F(Form1ScaledTest, MessageBoxesFitTheScreen) {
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

TEST_F(Form1PlacementTest, TheWindowLiesInTheScreenAndEveryControlCanBeScrolledTo) {
    const QRect area = form->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(form->frameGeometry()))
        << form->frameGeometry().width() << "x" << form->frameGeometry().height() << " on "
        << area.width() << "x" << area.height();
    // At its designed place and size (827 x 489 at 254, 140, in a frame of
    // 3, 23, 3 and 6 pixels) where that fits; else moved in at that size where
    // the size fits; else over the whole area.
    const QMargins frame(3, 23, 3, 6);
    const QRect designed(QPoint(254, 140), QSize(827, 489).grownBy(frame));
    const QRect client = form->geometry();
    if (area.contains(designed)) {
        EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(254, 140));
        EXPECT_EQ(client.size(), QSize(827, 489));
    } else if (designed.width() <= area.width() && designed.height() <= area.height()) {
        EXPECT_EQ(client.size(), QSize(827, 489));
    } else {
        // Within a pixel of rounding at a fractional scale.
        EXPECT_GE(client.width(), area.width() - frame.left() - frame.right() - 1);
        EXPECT_GE(client.height(), area.height() - frame.top() - frame.bottom() - 1);
    }
    // The panel keeps its designed size: where the window is smaller the area
    // around it scrolls by the difference, and where it fits nothing scrolls.
    const QSize view = form->PanelScroller->viewport()->size();
    const QSize panel = form->Panel1->minimumSize();
    EXPECT_EQ(form->PanelScroller->horizontalScrollBar()->maximum(),
              qMax(0, panel.width() - view.width()))
        << view.width() << " wide for " << panel.width();
    EXPECT_EQ(form->PanelScroller->verticalScrollBar()->maximum(),
              qMax(0, panel.height() - view.height()))
        << view.height() << " high for " << panel.height();
    for (QWidget* control : std::initializer_list<QWidget*>{
             form->Memo1, form->Part1Btn, form->Part2Btn, form->Memo2, form->Memo3}) {
        const QPoint centre = control->geometry().center();
        form->PanelScroller->ensureVisible(centre.x(), centre.y(), control->width() / 2,
                                           control->height() / 2);
        QCoreApplication::processEvents();
        const QRect shown = control->visibleRegion().boundingRect();
        EXPECT_GE(shown.width(),
                  qMin(control->width(), form->PanelScroller->viewport()->width()) - 1)
            << control->objectName().toStdString();
        EXPECT_GE(shown.height(),
                  qMin(control->height(), form->PanelScroller->viewport()->height()) - 1)
            << control->objectName().toStdString();
    }
    EXPECT_FALSE(form->StaticText1->visibleRegion().isEmpty());
}

// Relative luminance of an sRGB colour and the contrast of two, as the Web
// Content Accessibility Guidelines define them.
double RelativeLuminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}
double Contrast(QRgb a, QRgb b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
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

// A paste is bounded: up to 524,288 characters go in whole and silently; a
// longer text goes in cut to its first 524,288, with one message saying so,
// and the lines already in the area all stay.
TEST_F(Form1Test, ALongerPasteIsCutWithOneMessageAndKeepsTheAreasLines) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const int bound = 1 << 19;
    const QStringList instructions = LinesOf(form->Memo2);
    struct Case {
        QString Pasted;
        QString Kept;
        QString Message;
    };
    // A character outside the Basic Multilingual Plane (two UTF-16 units)
    // across the bound goes out whole.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    const Case cases[] = {
        {QString(bound, u'7'), QString(bound, u'7'), ""},
        {QString(bound, u'7') + "8", QString(bound, u'7'),
         "The pasted text holds 524,289 characters; only its first 524,288 were "
         "pasted.\nA paste takes at most 524,288 characters."},
        {QString(bound - 1, u'7') + clef + QString(5 << 20, u'9'), QString(bound - 1, u'7'),
         "The pasted text holds 5,767,169 characters; only its first 524,287 were "
         "pasted.\nA paste takes at most 524,288 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pasted.size());
        form->Memo2->setPlainText(instructions.join(u'\n'));
        form->Memo2->setFocus(Qt::OtherFocusReason);
        QGuiApplication::clipboard()->setText(c.Pasted);
        QTest::keyClick(form->Memo2, Qt::Key_Home, Qt::ControlModifier);
        const BoxSeen seen = RunAndReadBox(
            [&] {
                QTest::keySequence(form->Memo2, QKeySequence::Paste);
                QCoreApplication::processEvents();
            },
            c.Message.isEmpty() ? 0 : 10000);
        EXPECT_EQ(seen.Text, c.Message);
        EXPECT_EQ(seen.Boxes, c.Message.isEmpty() ? 0 : 1);
        QStringList expected = instructions;
        expected[0].prepend(c.Kept);
        const QStringList lines = LinesOf(form->Memo2);
        EXPECT_TRUE(lines == expected) << "the area holds " << lines.size() << " lines, the first "
                                       << lines.value(0).size() << " characters long";
    }
    QGuiApplication::clipboard()->clear();
    form->Memo2->clear();
}

TEST_F(Form1Test, ALongPastedLineWithoutSpacesIsLaidOutAndAnswersAClick) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QString pasted = QString(300000, u'7');
    QGuiApplication::clipboard()->setText(pasted);
    form->Memo2->setPlainText("before");
    form->Memo2->moveCursor(QTextCursor::End);
    form->Memo2->setFocus(Qt::OtherFocusReason);
    QTest::keySequence(form->Memo2, QKeySequence::Paste);
    ASSERT_EQ(LinesOf(form->Memo2), QStringList{"before" + pasted});
    // Laid out over the full width of the area, row after row.
    const QTextLayout* layout = form->Memo2->document()->firstBlock().layout();
    ASSERT_GT(layout->lineCount(), 1000);
    EXPECT_GT(layout->lineAt(1).textLength(), 10);
    EXPECT_EQ(ClickMemo2Line(0).Text, "No partition found on clicked line");

    // Once the long line is gone, lines wrap between words again.
    const QString words = QString("prime sets ").repeated(20);
    form->Memo2->setPlainText(words);
    QCoreApplication::processEvents();
    const QTextBlock block = form->Memo2->document()->firstBlock();
    for (int row = 0; row + 1 < block.layout()->lineCount(); ++row) {
        const QTextLine line = block.layout()->lineAt(row);
        EXPECT_TRUE(words[line.textStart() + line.textLength() - 1].isSpace()) << "row " << row;
    }
}

} // namespace

// Undo takes back the user's typing, step by step, and never the program's
// output: the summary of Question 2, a listing.
TEST_F(Form1KeyboardTest, UndoTakesBackOnlyWhatTheUserTyped) {
    RunQuestion2();
    const QStringList summary = LinesOf(form->Memo2);
    ASSERT_EQ(summary.size(), 30);
    form->Memo2->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form->Memo2, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(LinesOf(form->Memo2), summary) << "Ctrl+Z after Question 2";
    EXPECT_FALSE(form->Memo2->document()->isUndoAvailable());

    EXPECT_EQ(ClickMemo2Line(25).Text, "");
    const QStringList listing = LinesOf(form->Memo3);
    ASSERT_FALSE(listing.isEmpty());
    form->Memo3->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form->Memo3, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(LinesOf(form->Memo3), listing) << "Ctrl+Z after a listing";

    // Typing, in two steps (a word, then a move and another word), comes
    // back off one step at a time, and then the summary stands.
    form->Memo2->setFocus(Qt::OtherFocusReason);
    form->Memo2->moveCursor(QTextCursor::End);
    QTest::keyClicks(form->Memo2, " first");
    form->Memo2->moveCursor(QTextCursor::Start);
    QTest::keyClicks(form->Memo2, "second ");
    QStringList typed = summary;
    typed.last() += " first";
    QStringList both = typed;
    both.first().prepend("second ");
    EXPECT_EQ(LinesOf(form->Memo2), both);
    QTest::keyClick(form->Memo2, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(LinesOf(form->Memo2), typed);
    QTest::keyClick(form->Memo2, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(LinesOf(form->Memo2), summary);
    QTest::keyClick(form->Memo2, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(LinesOf(form->Memo2), summary);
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

// Under a locale with digits of its own, the boxes write every number in the
// digits 0 to 9 that their texts use, with the locale's separators.
TEST_F(Form1Test, TheQuestion2BoxWritesEveryNumberInOneScript) {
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
