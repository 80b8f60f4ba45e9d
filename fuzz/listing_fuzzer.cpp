// Fuzz target of the listing's line handling, through the window on Qt's
// offscreen platform: any text in the summary area (or the summary with one
// line replaced by any text), then a left click where the caret is put, or a
// selection made anywhere and Ctrl+Return, on a window where Question 2 has
// not run and on one where it has. The answer is checked against what the line
// asks for: no "[" gives "No partition found on clicked line"; a bracketed text
// that is not the line's table entry gives "Program error: Partition <text> not
// found" (the text shortened in its middle by an ellipsis when it would not
// fit the screen); the entry's own text lists its sets, each of which must be a set of
// primes using the nine digits once in the entry's sizes, as many as Question 2
// counted for the entry, up to 100.
//
// Question 2 runs once per process (it takes about half a second) and every
// input restores the areas. A listing walks up to 9! orderings (a quarter of
// a second here) and depends on the entry alone, so each entry is listed once
// per process: a later input whose click would list an entry already listed
// stops before the click. An input run on its own always lists.
#include "Form1.hpp"
#include "ComboSet.hpp"
#include "IntPartition.hpp"
#include "Primes.hpp"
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

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "listing fuzzer: %s %s\n", what, detail.toStdString().c_str());
    std::abort();
}

struct TWindows {
    std::unique_ptr<QApplication> Application;
    std::unique_ptr<TShownWindow> Fresh;    // Question 2 never ran
    std::unique_ptr<TShownWindow> Answered; // Question 2 ran once
    QString Instructions;             // Fresh's summary area at the start
    QString Summary;                  // Answered's summary area after Question 2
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

bool IsPrimeByDivision(std::int64_t n) {
    if (n < 2) return false;
    for (std::int64_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

// Sizes are the entry's slots 1..k; the line must be its numbers ascending,
// joined by commas, each prime, of those sizes, using 1..9 once in all.
bool IsSetOfPartition(const QString& line, const TPartitionEntry& entry) {
    const QStringList numbers = line.split(u',');
    std::vector<int> sizes, wanted(entry.begin() + 1, entry.end());
    std::multiset<QChar> digits;
    std::int64_t last = 0;
    for (const QString& number : numbers) {
        bool ok = false;
        const std::int64_t value = number.toLongLong(&ok);
        if (!ok || number != QString::number(value) || value <= last || !IsPrimeByDivision(value))
            return false;
        last = value;
        sizes.push_back(int(number.size()));
        for (const QChar c : number) digits.insert(c);
    }
    std::sort(sizes.begin(), sizes.end());
    std::sort(wanted.begin(), wanted.end());
    return sizes == wanted && digits == std::multiset<QChar>{u'1', u'2', u'3', u'4', u'5',
                                                             u'6', u'7', u'8', u'9'};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Windows = new TWindows;
    Windows->Application = std::make_unique<QApplication>(*argc, *argv);
    QLocale::setDefault(QLocale::c());
    StartPrimes();
    StartSelection();
    StartPartitions();
    Windows->Fresh = std::make_unique<TShownWindow>();
    Windows->Answered = std::make_unique<TShownWindow>();
    if (!Windows->Fresh->Exposed || !Windows->Answered->Exposed) Fail("a window was not shown");
    Windows->Instructions = (*Windows->Fresh)->Memo2->toPlainText();
    const QString box = RunAndCloseBox([] { (*Windows->Answered)->Part2BtnClick(); });
    if (!box.contains(QStringLiteral("unique prime sets found"))) Fail("Question 2 did not answer", box);
    Windows->Summary = (*Windows->Answered)->Memo2->toPlainText();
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
        QStringList lines = (&form == Windows->Answered->get() ? Windows->Summary : Windows->Instructions)
                                .split(u'\n');
        lines[line % lines.size()] = text;
        memo->setPlainText(lines.join(u'\n'));
    } else {
        memo->setPlainText(text);
    }
    const int length = memo->document()->characterCount() - 1;
    QTextCursor cursor(memo->document());
    if (byKeyboard) cursor.setPosition(anchor % (length + 1));
    cursor.setPosition(caret % (length + 1), byKeyboard ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
    form.Memo3->setPlainText(QStringLiteral("before"));

    // What the line asks for: the line of the selection's start for Ctrl+Return,
    // the line clicked (where the caret stands) for a click.
    const int clicked = memo->document()->findBlock(cursor.selectionStart()).blockNumber();
    const QString lineText = memo->document()->findBlockByNumber(clicked).text();
    const qsizetype open = lineText.indexOf(u'[');
    const qsizetype close = open < 0 ? -1 : lineText.indexOf(u']', open + 1);
    const QString inner = close < 0 ? QString() : lineText.mid(open + 1, close - open - 1);
    const std::size_t entry = static_cast<std::size_t>(clicked) + 1;
    const bool lists = open >= 0 && entry < form.PartitionTable.size() &&
                       QString::fromStdString(JoinParts(form.PartitionTable[entry])) == inner;
    static std::set<std::size_t> listed;
    if (lists && !listed.insert(entry).second) return 0;

    const QString box = RunAndCloseBox([&] {
        if (byKeyboard) {
            form.activateWindow();
            if (!QTest::qWaitForWindowActive(&form)) Fail("the window did not become active");
            memo->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
        } else {
            QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, memo->cursorRect(cursor).center());
        }
    });
    if (byKeyboard && memo->textCursor().selectionStart() != cursor.selectionStart())
        Fail("Ctrl+Return moved the caret");
    if (!byKeyboard && memo->textCursor().blockNumber() != clicked) Fail("the click missed the caret's line");
    if (memo->document()->characterCount() - 1 != length) Fail("the text changed");

    if (open < 0) {
        if (box != QStringLiteral("No partition found on clicked line")) Fail("a line without [ gave", box);
        if (LinesOf(form.Memo3) != QStringList{QStringLiteral("before")}) Fail("the listing changed");
    } else if (!lists) {
        const QString prefix = QStringLiteral("Program error: Partition ");
        const QString suffix = QStringLiteral(" not found");
        const bool shortened = box.startsWith(prefix) && box.endsWith(suffix) &&
                               box.contains(QChar(0x2026)) && box.size() < prefix.size() + inner.size() + suffix.size() + 1;
        if (box != prefix + inner + suffix && !shortened) Fail("a line without its entry gave", box);
        if (LinesOf(form.Memo3) != QStringList{QStringLiteral("before")}) Fail("the listing changed");
    } else {
        if (!box.isEmpty()) Fail("a summary line gave a box", box);
        const TPartitionEntry& partition = form.PartitionTable[entry];
        const QStringList sets = LinesOf(form.Memo3);
        if (sets.size() != std::min(partition[0], MaxListedSets))
            Fail("the listing's length differs from the partition's count", inner);
        if (QSet<QString>(sets.begin(), sets.end()).size() != sets.size()) Fail("a set listed twice", inner);
        for (const QString& set : sets)
            if (!IsSetOfPartition(set, partition)) Fail("not a prime set of the partition:", set);
    }
    return 0;
}
