// The main window as its tests drive it: a shown window with helpers that
// click a summary line and run Question 2 as a user would, and the same with
// the window active for the keyboard's tests.
#pragma once

#include "Form1.hpp"
#include "ReferencePrimeSets.hpp"
#include "WindowTestSupport.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Shows texts as text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{' << list.join("|").toStdString() << '}';
}

using quenvara::JoinParts;
using quenvara::MaxListedSets;
using quenvara::TPartitionEntry;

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

inline QStringList ToQt(const std::vector<std::string>& keys) {
    QStringList list;
    for (const std::string& key : keys)
        list << QString::fromStdString(key);
    return list;
}

// Where logical line Line of a text area starts on screen, a little inside
// its first character.
inline QPoint LineStart(const QPlainTextEdit* memo, int line) {
    const QTextCursor cursor(memo->document()->findBlockByNumber(line));
    return memo->cursorRect(cursor).center() + QPoint(3, 0);
}

// Drags with the left button from one point of a widget to another.
inline void Drag(QWidget* widget, QPoint from, QPoint to) {
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(widget, from + (to - from) * step / 4);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}
