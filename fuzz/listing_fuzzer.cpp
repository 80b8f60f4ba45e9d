// Fuzz target of the listing's line handling, through the window on Qt's
// offscreen platform: any text in the summary area (or the summary with one
// line replaced by any text), then a left click where the caret is put, or a
// selection made anywhere and Ctrl+Return, on a window where Question 2 has
// not run and on one where it has. The answer is checked by its properties: a
// line without "[" gives "No partition found on clicked line"; any other
// message is "Program error: Partition <text> not found" for a text that
// follows a "[" of the line (shortened in its middle by an ellipsis when it
// would not fit the screen), and leaves the listing alone; a listing is of the
// entry whose text the line holds in its first brackets, wherever the line
// stands, and each
// listed set is a set of primes in the entry's sizes using the nine digits
// once, distinct, as many as Question 2 counted for the entry, up to 100.
// Exact answers are a table of literal cases, checked once at start-up.
//
// Question 2 runs once per process (it takes about half a second) and every
// input restores the areas. A listing walks up to 9! orderings (a quarter of
// a second here) and depends on the entry alone, so each entry is listed once
// per process: a later input whose line holds an entry already listed, in
// brackets, stops before the click. An input run on its own always lists.
#include "Form1.hpp"
#include "Oracles.hpp"
#include "ProgramEngines.hpp"
#include "WindowTestSupport.hpp"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using quenvara::JoinParts;
using quenvara::MaxListedSets;
using quenvara::TPartitionEntry;

[[noreturn]] void Fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "listing fuzzer: %s %s\n", what, detail.toStdString().c_str());
    std::abort();
}

struct TWindows {
    std::unique_ptr<QApplication> Application;
    std::unique_ptr<TShownWindow> Fresh;    // Question 2 never ran
    std::unique_ptr<TShownWindow> Answered; // Question 2 ran once
    QString Instructions;                   // Fresh's summary area at the start
    QString Summary;                        // Answered's summary area after Question 2
};
TWindows* Windows = nullptr;

// Runs Action and closes the one message box it brings up; its text, or an
// empty string when none came up.
QString RunAndCloseBox(const std::function<void()>& Action) {
    QString seen;
    int boxes = 0;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = box->text();
            ++boxes;
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start();
    Action();
    poll.stop();
    if (boxes > 1) Fail("more than one message box for one click");
    return seen;
}

// The line must be a set of primes in the entry's sizes (slots 1..k, in any
// order), ascending, joined by commas, using the digits 1..9 once in all.
bool IsSetOfPartition(const QString& line, const TPartitionEntry& entry) {
    const QStringList numbers = line.split(u',');
    std::vector<int> sizes, wanted(entry.begin() + 1, entry.end());
    std::multiset<QChar> digits;
    std::int64_t last = 0;
    for (const QString& number : numbers) {
        bool ok = false;
        const std::int64_t value = number.toLongLong(&ok);
        if (!ok || number != QString::number(value) || value <= last || !oracle::IsPrime(value))
            return false;
        last = value;
        sizes.push_back(int(number.size()));
        for (const QChar c : number)
            digits.insert(c);
    }
    std::sort(sizes.begin(), sizes.end());
    std::sort(wanted.begin(), wanted.end());
    return sizes == wanted &&
           digits == std::multiset<QChar>{u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9'};
}

// What one click answered: the box's text (empty when none came up) and the
// listing area after it.
struct TAnswer {
    QString Box;
    QStringList Listing;
};
TAnswer LastAnswer;

const QString NoPartition = QStringLiteral("No partition found on clicked line");
const QString ErrorStart = QStringLiteral("Program error: Partition ");
const QString ErrorEnd = QStringLiteral(" not found");

// Whether Text is a text of Line after a "[" shortened in its middle: its start
// and its end around an ellipsis, with the line's breaks shown as spaces.
bool IsShortenedFrom(const QString& Text, QString Line) {
    for (QChar& c : Line)
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    for (qsizetype at = Text.indexOf(QChar(0x2026)); at >= 0;
         at = Text.indexOf(QChar(0x2026), at + 1)) {
        const qsizetype head = Line.indexOf(u'[' + Text.left(at));
        if (head >= 0 && Line.indexOf(Text.mid(at + 1), head + at + 1) >= 0) return true;
    }
    return false;
}

// The properties of the answer to a click on line `clicked` holding lineText.
void CheckAnswer(const TForm1& form, int clicked, const QString& lineText, const TAnswer& answer) {
    const QStringList untouched{QStringLiteral("before")};
    if (!lineText.contains(u'[')) {
        if (answer.Box != NoPartition) Fail("a line without [ gave", answer.Box);
        if (answer.Listing != untouched) Fail("the listing changed");
        return;
    }
    if (answer.Box == NoPartition) Fail("a line with [ gave", lineText);
    if (!answer.Box.isEmpty()) {
        // The box shows the line's carriage returns as line breaks.
        QString shown = lineText;
        shown.replace(u'\r', u'\n');
        const QString inner = answer.Box.mid(
            ErrorStart.size(), answer.Box.size() - ErrorStart.size() - ErrorEnd.size());
        if (!answer.Box.startsWith(ErrorStart) || !answer.Box.endsWith(ErrorEnd) ||
            answer.Box.size() < ErrorStart.size() + ErrorEnd.size())
            Fail("an unknown message", answer.Box);
        if (inner.contains(u']') ||
            !(shown.contains(u'[' + inner) || IsShortenedFrom(inner, shown)))
            Fail("a text not after a [", answer.Box);
        if (answer.Listing != untouched) Fail("the listing changed");
        return;
    }
    // The listing is that of the partition named between the line's first
    // brackets, wherever the line stands.
    (void)clicked;
    const qsizetype open = lineText.indexOf(u'[');
    const qsizetype close = lineText.indexOf(u']', open + 1);
    const QString named = close < 0 ? QString() : lineText.mid(open + 1, close - open - 1);
    const TPartitionEntry* found = nullptr;
    for (std::size_t j = 1; j < form.PartitionTable.size(); ++j)
        if (QString::fromStdString(JoinParts(form.PartitionTable[j])) == named)
            found = &form.PartitionTable[j];
    if (found == nullptr) Fail("a listing for a line that names no partition", lineText);
    const TPartitionEntry& partition = *found;
    const QStringList& sets = answer.Listing;
    if (sets.size() != std::min(partition[0], MaxListedSets))
        Fail("the listing's length differs from the partition's count", lineText);
    if (QSet<QString>(sets.begin(), sets.end()).size() != sets.size())
        Fail("a set listed twice", lineText);
    for (const QString& set : sets)
        if (!IsSetOfPartition(set, partition)) Fail("not a prime set of the partition:", set);
}

// The input that replaces line Line of a window's area with Text and puts the
// caret at the start of that line. The splitter takes the integers from the
// end of the input, the high byte of each first, and the text from the front.
std::string InputFor(bool Answered, int Line, const std::string& Text) {
    const QStringList lines = (Answered ? Windows->Summary : Windows->Instructions).split(u'\n');
    int caret = 0;
    for (int i = 0; i < Line; ++i)
        caret += int(lines[i].size()) + 1;
    const auto high = [](int v) { return static_cast<char>((v >> 8) & 0xFF); };
    const auto low = [](int v) { return static_cast<char>(v & 0xFF); };
    std::string input = Text;
    for (const int value : {caret, caret, Line}) {
        input += low(value);
        input += high(value);
    }
    input += static_cast<char>(Answered ? 3 : 2); // that window, one line replaced
    return input;
}

// Exact answers for a few lines, as the user sees them.
void CheckLiteralCases() {
    enum class TListing { Untouched, Empty, Some };
    struct TCase {
        const char* Name;
        bool Answered;
        int Line;
        const char* Text;
        QString Box;
        TListing Listing;
        const char* Holds; // a set the listing holds, or nullptr
    };
    const QString none = QStringLiteral("No partition found on clicked line");
    const TCase cases[] = {
        {"typed before any run", false, 0, "[1,8] typed", "Program error: Partition 1,8 not found",
         TListing::Untouched, nullptr},
        {"the instructions' empty line", false, 6, "", none, TListing::Untouched, nullptr},
        {"the line of 9", true, 0, "[9] has 0 prime sets", "", TListing::Empty, nullptr},
        {"edited sizes", true, 1, "[1,7] has 0 prime sets",
         "Program error: Partition 1,7 not found", TListing::Untouched, nullptr},
        {"no closing bracket", true, 1, "[1,8 has", "Program error: Partition  not found",
         TListing::Untouched, nullptr},
        {"another line's partition", true, 2, "[9] has 0 prime sets", "", TListing::Empty, nullptr},
        {"a partition of no line of 9", true, 2, "[3,7] typed",
         "Program error: Partition 3,7 not found", TListing::Untouched, nullptr},
        {"brackets further on", true, 1, "x]y[1,8]z", "", TListing::Some, nullptr},
        {"no bracket", true, 3, "just text", none, TListing::Untouched, nullptr},
        {"the line of 1,2,2,2,2", true, 25, "[1,2,2,2,2] has 1 prime sets", "", TListing::Some,
         "5,23,47,61,89"},
    };
    for (const TCase& c : cases) {
        LastAnswer = {QStringLiteral("no click"), {}};
        const std::string input = InputFor(c.Answered, c.Line, c.Text);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        const TAnswer& got = LastAnswer;
        const bool listing = c.Listing == TListing::Untouched
                                 ? got.Listing == QStringList{QStringLiteral("before")}
                             : c.Listing == TListing::Empty ? got.Listing.isEmpty()
                                                            : !got.Listing.isEmpty();
        if (got.Box != c.Box || !listing ||
            (c.Holds != nullptr && !got.Listing.contains(QString::fromUtf8(c.Holds))))
            Fail("a literal case answered otherwise:", QString::fromUtf8(c.Name) + u' ' + got.Box);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Windows = new TWindows;
    Windows->Application = std::make_unique<QApplication>(*argc, *argv);
    QLocale::setDefault(QLocale::c());
    quenvara::StartEngines();
    Windows->Fresh = std::make_unique<TShownWindow>();
    Windows->Answered = std::make_unique<TShownWindow>();
    if (!Windows->Fresh->Exposed || !Windows->Answered->Exposed) Fail("a window was not shown");
    Windows->Instructions = (*Windows->Fresh)->Memo2->toPlainText();
    const QString box = RunAndCloseBox([] { (*Windows->Answered)->Part2BtnClick(); });
    if (!box.contains(QStringLiteral("unique prime sets found")))
        Fail("Question 2 did not answer", box);
    Windows->Summary = (*Windows->Answered)->Memo2->toPlainText();
    CheckLiteralCases();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto flags = in.ConsumeIntegral<std::uint8_t>();
    TForm1& form = (flags & 1) ? **Windows->Answered : **Windows->Fresh;
    const bool replaceOneLine = (flags & 2) != 0;
    const bool byKeyboard = (flags & 4) != 0;
    const auto line = in.ConsumeIntegral<std::uint16_t>();
    const auto anchor = in.ConsumeIntegral<std::uint16_t>();
    const auto caret = in.ConsumeIntegral<std::uint16_t>();
    const QString text = QString::fromUtf8(in.ConsumeRemainingBytesAsString());

    // The summary area as the input asks: wholly its text, or the area as it
    // stood with one line replaced by it.
    QPlainTextEdit* memo = form.Memo2;
    if (replaceOneLine) {
        QStringList lines =
            (&form == Windows->Answered->get() ? Windows->Summary : Windows->Instructions)
                .split(u'\n');
        lines[line % lines.size()] = text;
        memo->setPlainText(lines.join(u'\n'));
    } else {
        memo->setPlainText(text);
    }
    const int length = memo->document()->characterCount() - 1;
    QTextCursor cursor(memo->document());
    if (byKeyboard) cursor.setPosition(anchor % (length + 1));
    cursor.setPosition(caret % (length + 1),
                       byKeyboard ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
    form.Memo3->setPlainText(QStringLiteral("before"));

    // What the line asks for: the line of the selection's start for Ctrl+Return,
    // the line clicked (where the caret stands) for a click.
    const int clicked = memo->document()->findBlock(cursor.selectionStart()).blockNumber();
    const QString lineText = memo->document()->findBlockByNumber(clicked).text();
    const std::size_t entry = static_cast<std::size_t>(clicked) + 1;
    const bool mayList =
        entry < form.PartitionTable.size() &&
        lineText.contains(u'[' + QString::fromStdString(JoinParts(form.PartitionTable[entry])) +
                          u']');
    static std::set<std::size_t> listed;
    if (mayList && !listed.insert(entry).second) return 0;

    const QString box = RunAndCloseBox([&] {
        if (byKeyboard) {
            form.activateWindow();
            if (!QTest::qWaitForWindowActive(&form)) Fail("the window did not become active");
            memo->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
        } else {
            QTest::mouseClick(memo->viewport(), Qt::LeftButton, {},
                              memo->cursorRect(cursor).center());
        }
    });
    if (byKeyboard && memo->textCursor().selectionStart() != cursor.selectionStart())
        Fail("Ctrl+Return moved the caret");
    if (!byKeyboard && memo->textCursor().blockNumber() != clicked)
        Fail("the click missed the caret's line");
    if (memo->document()->characterCount() - 1 != length) Fail("the text changed");

    LastAnswer = {box, LinesOf(form.Memo3)};
    CheckAnswer(form, clicked, lineText, LastAnswer);
    return 0;
}
