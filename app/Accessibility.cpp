// The window's accessible roles and its controls' names and descriptions.
#include "Accessibility.hpp"

#include "Form1.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QPushButton>

namespace {

// A screen reader's view of the credit strip: a link with a press action, so
// that it can be followed without a mouse (from the keyboard, Tab reaches it
// after the listing area, and Return or Space follows it).
class TCreditStripAccessible : public QAccessibleWidget {
  public:
    explicit TCreditStripAccessible(QWidget* strip) : QAccessibleWidget(strip, QAccessible::Link) {}
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction())
            if (auto* form = qobject_cast<TForm1*>(widget()->window())) form->StaticText1Click();
    }
};

// The window's own accessible roles: the form a window (a plain top-level
// widget would be a "client" area), the panel a grouping of the controls, the
// credit strip a link. Every other control keeps the toolkit's interface.
QAccessibleInterface* MakeFormAccessible(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (className == QLatin1String("TForm1"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (qobject_cast<TForm1*>(widget->window()) == nullptr) return nullptr;
    if (className == QLatin1String("QFrame") && widget->objectName() == QLatin1String("Panel1"))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (className == QLatin1String("TLinkStrip") &&
        widget->objectName() == QLatin1String("StaticText1"))
        return new TCreditStripAccessible(widget);
    return nullptr;
}

} // namespace

void InstallAccessibleRoles() {
    static const bool installed = (QAccessible::installFactory(MakeFormAccessible), true);
    Q_UNUSED(installed);
}

void DescribeControls(TForm1& Form) {
    Form.setAccessibleDescription(
        QStringLiteral("Two puzzles about the digits 1 to 9, answered by search"));
    const struct {
        QWidget* Control;
        const char* Name;
        const char* Description;
    } controls[] = {
        {Form.Panel1, "Puzzles",
         "The puzzle statement, the two answer buttons, the summary of prime sets and the list "
         "of one partition's prime sets"},
        {Form.Memo1, "Puzzle statement",
         "The two questions about the digits 1 to 9 that the answer buttons answer"},
        {Form.Part1Btn, "Answer Question 1",
         "Answers question 1: how many nine-digit primes use each of the digits 1 to 9 once. The "
         "answer and its reason come in a message box"},
        {Form.Part2Btn, "Answer Question 2",
         "Answers question 2: in how many ways the digits 1 to 9 can be cut into sets of primes. "
         "Fills the summary with one line per partition of 9 and gives the total in a message "
         "box, in about a tenth of a second"},
        {Form.Memo2, "Summary of prime sets",
         "Instructions at first; after question 2, one line per partition of 9 with its number "
         "of prime sets. Clicking a line, or Ctrl+Return on the line that holds the caret, lists "
         "that partition's sets"},
        {Form.Memo3, "Prime sets of the clicked partition",
         "Up to 100 prime sets of the partition whose summary line was clicked, one set per "
         "line"},
        {Form.StaticText1, "Read more about prime numbers",
         "Link: opens a web page about prime numbers in the browser; Return or Space follows it "
         "from the keyboard"},
    };
    for (const auto& control : controls) {
        control.Control->setAccessibleName(QString::fromUtf8(control.Name));
        control.Control->setAccessibleDescription(QString::fromUtf8(control.Description));
    }
}
