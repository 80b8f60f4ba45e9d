// Quenvara's entry: starts the engines, shows the main window, runs the event
// loop, and shuts the engines down in the reverse order.
#include "DisplayCheck.hpp"
#include "Form1.hpp"
#include "IntPartition.hpp"
#include "Messages.hpp"
#include "Primes.hpp"

#include <QApplication>
#include <QIcon>

#include <memory>

#ifdef _WIN32
#include "windows/InterfaceFont.hpp"
#endif

namespace {

// The application object; without a display, one sentence and exit status 1.
std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv) {
#ifndef Q_OS_WIN
    // Windows always has its desktop; the check's sentence is about X11.
    const TDisplayCheck check(QString::fromLocal8Bit(argc > 0 ? argv[0] : "quenvara"));
#endif
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[]) {
    StartPrimes();
    StartSelection();
    StartPartitions();

    int status = 0;
    {
        const std::unique_ptr<QApplication> application = OpenDisplay(argc, argv);
#ifdef Q_OS_WIN
        UseInstalledInterfaceFont();
#endif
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
