// Benchmarks of long pastes into the window's summary area on Qt's offscreen
// platform: one line without spaces and many short lines, from 100 KB to 5 MB,
// each until the area is laid out and painted; beside them the same paste into
// a plain text area that wraps at word boundaries as the toolkit does by
// default (only the small sizes: 400 KB takes seconds there) and into one that
// wraps anywhere throughout, a bare text layout of one long line (the least
// memory the toolkit needs to show it as one paragraph), and a click on a 5 MB
// line. An area holds at most 524,288 characters after pastes
// (TMemo::MaxPastedCharacters): the summary's cases past it measure the cut
// paste, whose message box is closed as soon as it shows.
// bench/paste_x_bench.sh measures the real program under X. Counters: the
// resident memory when the case starts, after it, and its peak (each case's
// own: the peak is restarted when a case begins).
#include "Form1.hpp"
#include "ProgramEngines.hpp"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

int QtArgc = 1;
char QtProgramName[] = "paste_bench";
char* QtArgv[] = {QtProgramName, nullptr};

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMegabytes(const char* field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    double kilobytes = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, field, std::strlen(field)) == 0)
            std::sscanf(line + std::strlen(field) + 1, "%lf", &kilobytes);
    std::fclose(status);
    return kilobytes / 1024.0;
}

// Hands the allocator's free memory back to the system and restarts the
// kernel's record of the peak resident memory (VmHWM) from the present one, so
// that each case reports its own memory, not what an earlier one left.
void RestartPeak() {
    malloc_trim(0);
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// Restarts the peak and returns the counters' starting point.
double StartMemory() {
    RestartPeak();
    return StatusMegabytes("VmRSS");
}

void ReportMemory(benchmark::State& State, double StartMegabytes) {
    State.counters["start_MB"] = StartMegabytes;
    State.counters["rss_MB"] = StatusMegabytes("VmRSS");
    State.counters["peak_MB"] = StatusMegabytes("VmHWM");
}

// Made in main() once the application object exists, released before it goes.
TForm1* Form = nullptr;
// A plain text area of the summary's size and font, wrapping as the toolkit
// does unless told otherwise.
QPlainTextEdit* Stock = nullptr;

TForm1& Window() {
    return *Form;
}
QPlainTextEdit& StockArea() {
    return *Stock;
}

void MakeWindows() {
    Form = new TForm1;
    Form->show();
    Stock = new QPlainTextEdit;
    Stock->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Stock->setFont(Form->Memo2->font());
    Stock->resize(Form->Memo2->size());
    Stock->show();
    QCoreApplication::processEvents();
}

QString OneLine(qsizetype bytes) {
    return QString(bytes, u'7');
}

QString ManyLines(qsizetype bytes) {
    const QString line = QStringLiteral("[1,2,2,2,2] has 8 prime sets 12\n");
    return line.repeated(bytes / line.size());
}

// Pastes Text at the start of Area and waits until it is laid out and shown.
void PasteInto(benchmark::State& State, QPlainTextEdit& Area, const QString& Text) {
    const double start = StartMemory();
    for (auto _ : State) {
        State.PauseTiming();
        Area.clear();
        QGuiApplication::clipboard()->setText(Text);
        QCoreApplication::processEvents();
        State.ResumeTiming();
        Area.paste();
        Area.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    ReportMemory(State, start);
    State.SetBytesProcessed(State.iterations() * Text.size());
    Area.clear();
    QGuiApplication::clipboard()->clear();
}

void BM_PasteOneLine(benchmark::State& State) {
    PasteInto(State, *Window().Memo2, OneLine(State.range(0)));
}
BENCHMARK(BM_PasteOneLine)
    ->Name("Paste/OneLine")
    ->Arg(100 << 10)
    ->Arg(400 << 10)
    ->Arg(1 << 20)
    ->Arg(3 << 20)
    ->Arg(5 << 20)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_PasteOneLineStock(benchmark::State& State) {
    PasteInto(State, StockArea(), OneLine(State.range(0)));
}
BENCHMARK(BM_PasteOneLineStock)
    ->Name("Paste/OneLine/StockWrap")
    ->Arg(100 << 10)
    ->Arg(200 << 10)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The plain text area wrapping anywhere throughout, as the summary does while
// it holds a long run: what the toolkit's editor itself costs for that paste.
void BM_PasteOneLineAnywhere(benchmark::State& State) {
    StockArea().setWordWrapMode(QTextOption::WrapAnywhere);
    PasteInto(State, StockArea(), OneLine(State.range(0)));
    StockArea().setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}
BENCHMARK(BM_PasteOneLineAnywhere)
    ->Name("Paste/OneLine/StockAnywhere")
    ->Arg(5 << 20)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_PasteManyLines(benchmark::State& State) {
    PasteInto(State, *Window().Memo2, ManyLines(State.range(0)));
}
BENCHMARK(BM_PasteManyLines)
    ->Name("Paste/ManyLines")
    ->Arg(1 << 20)
    ->Arg(5 << 20)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The toolkit's own layout of one long line, without an editor: rows of the
// summary's width in its font, wrapped anywhere. Its memory is the least a
// text area can need to show that line as one paragraph.
void BM_LayOutOneLine(benchmark::State& State) {
    const QString text = OneLine(State.range(0));
    const QFont font = Window().Memo2->font();
    const qreal width = Window().Memo2->viewport()->width();
    const double start = StartMemory();
    for (auto _ : State) {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        benchmark::DoNotOptimize(y);
    }
    ReportMemory(State, start);
    State.SetBytesProcessed(State.iterations() * text.size());
}
BENCHMARK(BM_LayOutOneLine)
    ->Name("Layout/OneLine")
    ->Arg(1 << 20)
    ->Arg(5 << 20)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A click's handler on a 5 MB line without a "[": its message box, closed as
// soon as it shows.
void BM_ClickOnALongLine(benchmark::State& State) {
    TForm1& form = Window();
    // Set, not pasted: a paste is cut far below this length.
    form.Memo2->setPlainText(OneLine(5 << 20));
    form.Memo2->moveCursor(QTextCursor::Start);
    QCoreApplication::processEvents();
    const double start = StartMemory();
    for (auto _ : State)
        form.Memo2Click();
    ReportMemory(State, start);
    form.Memo2->clear();
}
BENCHMARK(BM_ClickOnALongLine)
    ->Name("Click/LineOf5MB")
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    quenvara::StartEngines();
    {
        const QApplication application(QtArgc, QtArgv);
        MakeWindows();
        // Every message box (a click's answer, a cut paste's message) closed
        // as soon as it shows.
        QTimer close;
        close.setInterval(0);
        QObject::connect(&close, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Ok)->click();
        });
        close.start();
        benchmark::RunSpecifiedBenchmarks();
        close.stop();
        delete Stock;
        delete Form;
    }
    benchmark::Shutdown();
    quenvara::StopEngines();
    return 0;
}
