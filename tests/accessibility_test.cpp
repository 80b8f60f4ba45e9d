// The main window as assistive technologies see it: through Qt's accessibility
// interfaces (what the AT-SPI bridge hands to a screen reader) every control
// has a role, a name and a description, the text areas' contents can be read,
// and the buttons and the credit link can be worked without a mouse.
#include "Form1.hpp"
#include "UrlRecorder.hpp"
#include "WindowTestSupport.hpp"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// An accessible press animates the click and shows its box a little later.
QString AnimatedBoxText(const std::function<void()>& action) {
    return RunAndReadBox(action, 2000).Text;
}

// Every interface below Root, depth first.
void Collect(QAccessibleInterface* root, QList<QAccessibleInterface*>& out) {
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        ASSERT_NE(child, nullptr);
        ASSERT_EQ(child->parent(), root) << "a child's parent is not the one that lists it";
        out << child;
        Collect(child, out);
    }
}

class AccessibilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(form.Exposed);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The interface of Control as found by walking down from the window.
    QAccessibleInterface* Found(QWidget* control) {
        QList<QAccessibleInterface*> all;
        Collect(QAccessible::queryAccessibleInterface(form.get()), all);
        for (QAccessibleInterface* iface : all)
            if (iface->object() == control) return iface;
        return nullptr;
    }

    TShownWindow form;
};

struct ControlCase {
    const char* Name;
    QAccessible::Role Role;
};

TEST_F(AccessibilityTest, EveryControlIsReachedFromTheWindowWithRoleNameAndDescription) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Quenvara");
    EXPECT_FALSE(window->text(QAccessible::Description).isEmpty());

    const ControlCase cases[] = {
        {"Panel1", QAccessible::Grouping},    {"Memo1", QAccessible::EditableText},
        {"Part1Btn", QAccessible::Button},    {"Part2Btn", QAccessible::Button},
        {"Memo2", QAccessible::EditableText}, {"Memo3", QAccessible::EditableText},
        {"StaticText1", QAccessible::Link},
    };
    std::set<QString> names;
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* control = form->findChild<QWidget*>(QString::fromUtf8(c.Name));
        ASSERT_NE(control, nullptr);
        QAccessibleInterface* iface = Found(control);
        ASSERT_NE(iface, nullptr) << "not in the window's accessible tree";
        EXPECT_EQ(iface->role(), c.Role);
        const QString name = iface->text(QAccessible::Name);
        const QString description = iface->text(QAccessible::Description);
        EXPECT_FALSE(name.trimmed().isEmpty());
        // A description says more than the name does.
        EXPECT_GT(description.size(), name.size() + 10) << description.toStdString();
        EXPECT_TRUE(names.insert(name).second)
            << "two controls are both called " << name.toStdString();
        EXPECT_FALSE(iface->state().invisible);
    }
}

TEST_F(AccessibilityTest, EachButtonSaysWhichQuestionItAnswers) {
    const std::pair<QPushButton*, QString> buttons[] = {{form->Part1Btn, "Question 1"},
                                                        {form->Part2Btn, "Question 2"}};
    for (const auto& [button, question] : buttons) {
        QAccessibleInterface* iface = Found(button);
        ASSERT_NE(iface, nullptr);
        EXPECT_TRUE(iface->text(QAccessible::Name).contains(question));
        EXPECT_TRUE(iface->text(QAccessible::Description).contains(question, Qt::CaseInsensitive));
        // Both answer at once (Question 2 in about a tenth of a second): no wait is announced.
        for (const char* wait : {"seconds", "slow", "takes", "wait"})
            EXPECT_FALSE(iface->text(QAccessible::Description).contains(wait, Qt::CaseInsensitive))
                << wait;
        EXPECT_TRUE(iface->state().focusable);
        ASSERT_NE(iface->actionInterface(), nullptr);
        EXPECT_TRUE(iface->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }
}

TEST_F(AccessibilityTest, AScreenReaderReadsTheStatementAndTheInstructions) {
    const std::pair<QPlainTextEdit*, QString> areas[] = {
        {form->Memo1, "rearranged to form 9 digit prime numbers?"},
        {form->Memo2, "Click on any summary line"}};
    for (const auto& [memo, phrase] : areas) {
        QAccessibleInterface* iface = Found(memo);
        ASSERT_NE(iface, nullptr);
        QAccessibleTextInterface* text = iface->textInterface();
        ASSERT_NE(text, nullptr);
        const QString read = text->text(0, text->characterCount());
        EXPECT_EQ(read, memo->toPlainText());
        EXPECT_TRUE(read.contains(phrase));
    }
}

struct KeyCase {
    const char* Name;
    Qt::Key Key;
};

TEST_F(AccessibilityTest, TheFocusedFirstButtonAnswersOnSpaceReturnAndEnter) {
    const KeyCase keys[] = {
        {"Space", Qt::Key_Space}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}};
    for (const KeyCase& key : keys) {
        SCOPED_TRACE(key.Name);
        // The closed box gives the activation back to the window first.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->Part1Btn->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(form->Part1Btn->hasFocus());
        const QString text = AnimatedBoxText([&] { QTest::keyClick(form->Part1Btn, key.Key); });
        EXPECT_TRUE(text.startsWith("There are 0 primes")) << text.toStdString();
    }
}

TEST_F(AccessibilityTest, TabThenReturnRunsQuestion2) {
    form->Part1Btn->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->Part1Btn, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->Part2Btn);
    const QString text = AnimatedBoxText([&] { QTest::keyClick(form->Part2Btn, Qt::Key_Return); });
    EXPECT_TRUE(text.contains("unique prime sets found")) << text.toStdString();
    EXPECT_EQ(form->Memo2->document()->blockCount(), 30);
}

TEST_F(AccessibilityTest, TheButtonsPressActionAnswersAsAClickDoes) {
    QAccessibleInterface* iface = Found(form->Part1Btn);
    ASSERT_NE(iface, nullptr);
    const QString text = AnimatedBoxText(
        [&] { iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); });
    EXPECT_TRUE(text.startsWith("There are 0 primes")) << text.toStdString();
}

TEST_F(AccessibilityTest, TheCreditLinkIsFollowedThroughItsPressAction) {
    // The strip is in the Tab chain, and a screen reader knows it can take
    // the focus.
    EXPECT_EQ(form->StaticText1->focusPolicy(), Qt::TabFocus);
    ASSERT_NE(Found(form->StaticText1), nullptr);
    EXPECT_TRUE(Found(form->StaticText1)->state().focusable);
    UrlRecorder recorder;
    const TUrlHandlerGuard browser("https", &recorder, "Open");
    QAccessibleInterface* iface = Found(form->StaticText1);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(recorder.Opened, QList<QUrl>{TForm1::CreditUrl});
}

TEST_F(AccessibilityTest, TheSummarySaysHowToListALineFromTheKeyboard) {
    QAccessibleInterface* iface = Found(form->Memo2);
    ASSERT_NE(iface, nullptr);
    const QString description = iface->text(QAccessible::Description);
    EXPECT_TRUE(description.contains("Ctrl+Return")) << description.toStdString();
    // The shortcut named there is the one the area answers to.
    ASSERT_NE(form->ListLineAction, nullptr);
    EXPECT_TRUE(form->ListLineAction->shortcuts().contains(QKeySequence("Ctrl+Return")));
    EXPECT_TRUE(form->Memo2->actions().contains(form->ListLineAction));
}

} // namespace
