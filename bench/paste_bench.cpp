// Benchmarks of long pastes into the window's summary area on Qt's offscreen
// platform: one line without spaces and many short lines, from 100 KB to 5 MB,
// each until the area is laid out and painted; beside them the same paste into
// a plain text area that wraps at word boundaries as the toolkit does by
// default (only the small sizes: 400 KB takes seconds there), and a click on
// a 5 MB line. Counters: the resident memory after the paste and the peak.
#include "Form1.hpp"
#include "IntPartition.hpp"
#include "Primes.hpp"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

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
    State.counters["rss_MB"] = StatusMegabytes("VmRSS");
    State.counters["peak_MB"] = StatusMegabytes("VmHWM");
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

// A click's handler on a 5 MB line without a "[": its message box, closed as
// soon as it shows.
void BM_ClickOnALongLine(benchmark::State& State) {
    TForm1& form = Window();
    form.Memo2->setPlainText(OneLine(5 << 20));
    form.Memo2->moveCursor(QTextCursor::Start);
    QTimer close;
    close.setInterval(0);
    QObject::connect(&close, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    close.start();
    for (auto _ : State)
        form.Memo2Click();
    close.stop();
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
    StartPrimes();
    StartSelection();
    StartPartitions();
    {
        const QApplication application(QtArgc, QtArgv);
        MakeWindows();
        benchmark::RunSpecifiedBenchmarks();
        delete Stock;
        delete Form;
    }
    benchmark::Shutdown();
    StopPartitions();
    StopPrimes();
    return 0;
}
