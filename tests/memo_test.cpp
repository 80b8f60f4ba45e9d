// Tests of the window's text areas (TMemo) in the shown window: their frames,
// a drag's selection, long pastes and their bound, and undo.
#include "Form1Fixture.hpp"
#include "Memo.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The text areas' tests in the shown window.
class MemoTest : public Form1Test {};
// Run again at 125 %, 150 % and 200 % (tests/CMakeLists.txt).
class MemoScaledTest : public Form1Test {};
// With the window active, for the keyboard.
class MemoKeyboardTest : public Form1KeyboardTest {};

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
TEST_F(MemoScaledTest, EveryTextAreaDrawsAllFourSidesOfItsFrame) {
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

TEST_F(MemoTest, ADragSelectsWithoutListingAndAClickInsideTheSelectionListsTheClickedLine) {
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

// A number as the messages write it under the C locale: 524288 -> "524,288".
std::string Grouped(long long number) {
    std::string digits = std::to_string(number);
    for (auto at = static_cast<long long>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

QString CutMessage(long long pasted, long long kept) {
    return QString::fromStdString("The pasted text holds " + Grouped(pasted) +
                                  " characters; only its first " + Grouped(kept) +
                                  " were pasted.\nA text area holds at most 524,288 characters.");
}

constexpr int PasteBound = 1 << 19;

// Pastes Text with Ctrl+V at the caret of Memo2, and reads the box it gives.
BoxSeen PasteInto(TMemo* memo, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    return RunAndReadBox(
        [&] {
            QTest::keySequence(memo, QKeySequence::Paste);
            QCoreApplication::processEvents();
        },
        text.size() > 1000 ? 10000 : 0);
}

// Pastes are bounded: an area holds at most 524,288 characters after them. A
// text that fits goes in whole and silently; a longer one goes in cut to the
// room left, with one message saying so, and the lines already in the area
// all stay.
TEST_F(MemoTest, ALongerPasteIsCutWithOneMessageAndKeepsTheAreasLines) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QStringList instructions = LinesOf(form->Memo2);
    const int room = PasteBound - int(instructions.join(u'\n').size());
    struct Case {
        QString Pasted;
        QString Kept;
        QString Message;
    };
    // A character outside the Basic Multilingual Plane (two UTF-16 units)
    // across the bound goes out whole.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    const Case cases[] = {
        {QString(room, u'7'), QString(room, u'7'), ""},
        {QString(room, u'7') + "8", QString(room, u'7'), CutMessage(room + 1, room)},
        {QString(room - 1, u'7') + clef + QString(5 << 20, u'9'), QString(room - 1, u'7'),
         CutMessage(room + 1 + (5 << 20), room - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pasted.size());
        form->Memo2->setPlainText(instructions.join(u'\n'));
        form->Memo2->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form->Memo2, Qt::Key_Home, Qt::ControlModifier);
        const BoxSeen seen = PasteInto(form->Memo2, c.Pasted);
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

// Pastes that join into one line, a paste over a selection and a drop all
// keep within the bound: each paste that does not fit is cut to the room
// left (none once the area is full), with one message each.
TEST_F(MemoTest, PastesAndDropsThatJoinStayWithinTheBound) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TMemo* memo = form->Memo2;
    memo->clear();
    memo->setFocus(Qt::OtherFocusReason);
    const int part = 300000;
    EXPECT_EQ(PasteInto(memo, QString(part, u'7')).Boxes, 0);
    EXPECT_EQ(PasteInto(memo, QString(part, u'7')).Text, CutMessage(part, PasteBound - part));
    EXPECT_EQ(PasteInto(memo, QString(part, u'7')).Text, CutMessage(part, 0));
    EXPECT_EQ(LinesOf(memo), QStringList{QString(PasteBound, u'7')});

    // Over a selection of 1,000 characters, 1,000 fit.
    QTextCursor selection(memo->document());
    selection.setPosition(10);
    selection.setPosition(1010, QTextCursor::KeepAnchor);
    memo->setTextCursor(selection);
    EXPECT_EQ(PasteInto(memo, QString(2000, u'8')).Text, CutMessage(2000, 1000));
    EXPECT_EQ(LinesOf(memo), QStringList{QString(10, u'7') + QString(1000, u'8') +
                                         QString(PasteBound - 1010, u'7')});

    // A drop into the full area: nothing goes in, and the message says so.
    QMimeData dropped;
    dropped.setText(QStringLiteral("dropped"));
    const QPoint at = memo->viewport()->rect().center();
    const BoxSeen drop = RunAndReadBox(
        [&] {
            QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
            QCoreApplication::sendEvent(memo->viewport(), &enter);
            QDropEvent event(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
            QCoreApplication::sendEvent(memo->viewport(), &event);
            QCoreApplication::processEvents();
        },
        10000);
    EXPECT_EQ(drop.Text, CutMessage(7, 0));
    EXPECT_EQ(memo->document()->characterCount() - 1, PasteBound);
    QGuiApplication::clipboard()->clear();
    memo->clear();
}

// A press while the message of a cut paste is open (a box no handler
// opened) starts no question behind it.
TEST_F(MemoTest, APressWhileThePasteMessageIsOpenStartsNothing) {
    TMemo* memo = form->Memo1;
    const QStringList statement = LinesOf(memo);
    memo->setFocus(Qt::OtherFocusReason);
    memo->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QString(PasteBound, u'7'));
    QStringList seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen << box->text();
        if (seen.size() == 1)
            QTimer::singleShot(0, [&] { form->Part1Btn->click(); });
        else
            box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    QTest::keySequence(memo, QKeySequence::Paste);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 2; }, 10000));
    // The first box seen twice: the press opened none of its own.
    QCoreApplication::processEvents();
    poll.stop();
    ASSERT_GE(seen.size(), 2);
    for (const QString& text : seen)
        EXPECT_TRUE(text.startsWith("The pasted text holds")) << text.toStdString();
    QGuiApplication::clipboard()->clear();
    memo->setPlainText(statement.join(u'\n'));
}

// A clipboard with nothing to paste: no data at all (as when its owner has
// exited and no clipboard manager holds it), data without text, an empty
// text. Ctrl+V changes nothing and does not crash, nor does a drop of such
// data.
TEST_F(MemoTest, PastingFromAClipboardWithoutTextChangesNothing) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TMemo* memo = form->Memo1;
    const QStringList statement = LinesOf(memo);
    const std::function<QMimeData*()> offers[] = {
        [] { return new QMimeData; },
        [] {
            auto* data = new QMimeData;
            data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
            return data;
        },
        [] {
            auto* data = new QMimeData;
            data->setText(QString());
            return data;
        },
    };
    for (const auto& offer : offers) {
        QGuiApplication::clipboard()->setMimeData(offer());
        memo->setFocus(Qt::OtherFocusReason);
        memo->moveCursor(QTextCursor::End);
        const BoxSeen seen = RunAndReadBox([&] {
            QTest::keySequence(memo, QKeySequence::Paste);
            QCoreApplication::processEvents();
        });
        EXPECT_EQ(seen.Boxes, 0);
        EXPECT_EQ(LinesOf(memo), statement);

        const std::unique_ptr<QMimeData> data(offer());
        const QPoint at = memo->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(memo->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(memo->viewport(), &drop);
        EXPECT_EQ(LinesOf(memo), statement);
    }
    QGuiApplication::clipboard()->clear();
    memo->moveCursor(QTextCursor::End);
    QTest::keySequence(memo, QKeySequence::Paste);
    EXPECT_EQ(LinesOf(memo), statement);
}

TEST_F(MemoTest, ALongPastedLineWithoutSpacesIsLaidOutAndAnswersAClick) {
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

// Undo takes back the user's typing, step by step, and never the program's
// output: the summary of Question 2, a listing.
TEST_F(MemoKeyboardTest, UndoTakesBackOnlyWhatTheUserTyped) {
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

} // namespace
