// Quenvara's entry: starts the engines, shows the main window, runs the event
// loop, and shuts the engines down in the reverse order.
#include "DisplayCheck.hpp"
#include "Form1.hpp"
#include "IntPartition.hpp"
#include "Messages.hpp"
#include "Primes.hpp"

#include <QApplication>
#include <QIcon>
#include <QScreen>

#include <cstdio>
#include <memory>

namespace {

// The application object; without a display, or on a screen Qt cannot draw
// on, one sentence and none (exit status 1). Scale factors Qt cannot draw
// with are dropped before Qt reads them.
std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv) {
    DropUnusableScaleFactors();
    std::unique_ptr<QApplication> application;
    {
        const TDisplayCheck check(QString::fromLocal8Bit(argc > 0 ? argv[0] : "quenvara"),
                                  PlatformArgument(argc, argv));
        application = std::make_unique<QApplication>(argc, argv);
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr && screen->depth() < LeastScreenDepth) {
        std::fprintf(stderr, "%s\n", qPrintable(ShallowScreenSentence(screen->depth())));
        return nullptr;
    }
    return application;
}

} // namespace

int main(int argc, char* argv[]) {
    StartPrimes();
    StartSelection();
    StartPartitions();

    int status = 0;
    {
        const std::unique_ptr<QApplication> application = OpenDisplay(argc, argv);
        if (application == nullptr) {
            StopPartitions();
            StopPrimes();
            return 1;
        }
        // The desktop matches the window to its launcher and icon by this id.
        QGuiApplication::setDesktopFileName(QStringLiteral("net.quenvara.Quenvara"));
        QIcon icon;
        for (const int size : {32, 64, 256})
            icon.addFile(QStringLiteral(":/icons/net.quenvara.Quenvara-%1.png").arg(size));
        QApplication::setWindowIcon(icon);
        // The engine's limit message shows as a box while the window exists.
        const TSelectionMessageHook toStandardError = SelectionMessageHook;
        SelectionMessageHook = ShowEngineMessage;
        {
            TForm1 form;
            form.show();
            status = QApplication::exec();
        }
        SelectionMessageHook = toStandardError;
    }

    StopPartitions();
    StopPrimes();
    return status;
}
