// Benchmarks of the program's start on Qt's offscreen platform: the engines'
// start-up, the first launch up to the window's first paint, and the window
// alone once Qt is warm. Run by tools/bench.sh.
#include "Form1.hpp"
#include "ProgramEngines.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// QApplication keeps a reference to its argument count.
int QtArgc = 1;
char QtProgramName[] = "start_bench";
char* QtArgv[] = {QtProgramName, nullptr};
std::unique_ptr<QApplication> Application;

// Notes the first paint event of the window it watches.
class TPaintWatch : public QObject {
  public:
    bool Painted = false;
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) Painted = true;
        return QObject::eventFilter(Watched, Event);
    }
};

// Builds and shows the window, and returns once its first paint is over: the
// whole tree is painted in the same pass as the window's own paint event.
std::unique_ptr<TForm1> ShowUntilPainted() {
    auto form = std::make_unique<TForm1>();
    TPaintWatch watch;
    form->installEventFilter(&watch);
    form->show();
    QElapsedTimer waited;
    waited.start();
    while (!watch.Painted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (waited.elapsed() > 10000) {
            std::fprintf(stderr, "benchmark aborted: the window was not painted within 10 s\n");
            std::abort();
        }
    }
    form->removeEventFilter(&watch);
    return form;
}

using Clock = std::chrono::steady_clock;

// The first start in this process, the way main() starts: the engines, the
// application object (platform plugin, fonts), the window, its first paint.
// Runs once; it must come before the other benchmarks of this file.
void BM_FirstStart(benchmark::State& State) {
    for (auto _ : State) {
        if (Application) {
            State.SkipWithError("Qt is already started in this process");
            break;
        }
        const auto start = Clock::now();
        quenvara::StartEngines();
        Application = std::make_unique<QApplication>(QtArgc, QtArgv);
        const std::unique_ptr<TForm1> form = ShowUntilPainted();
        State.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_FirstStart)
    ->Name("Start/FirstLaunchToFirstPaint")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The engines' start-up alone: the prime table is the only real work.
void BM_EnginesStart(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        quenvara::StopEngines();
        State.ResumeTiming();
        quenvara::StartEngines();
    }
}
BENCHMARK(BM_EnginesStart)->Name("Start/Engines")->Unit(benchmark::kMillisecond);

// The window from construction to the end of its first paint, Qt warm.
void BM_WindowToFirstPaint(benchmark::State& State) {
    if (!Application) {
        State.SkipWithError("Qt was not started (run Start/FirstLaunchToFirstPaint first)");
        return;
    }
    for (auto _ : State) {
        const auto start = Clock::now();
        std::unique_ptr<TForm1> form = ShowUntilPainted();
        State.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        form.reset();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}
BENCHMARK(BM_WindowToFirstPaint)
    ->Name("Start/WindowToFirstPaint")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The window is measured on the offscreen platform whatever the session.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application.reset();
    quenvara::StopEngines();
    return 0;
}
