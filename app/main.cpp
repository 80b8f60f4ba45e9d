// Quenvara's entry: starts the engines, shows the main window, runs the event
// loop, and shuts the engines down in the reverse order.
#include "DisplayCheck.hpp"
#include "Form1.hpp"
#include "Messages.hpp"
#include <quenvara/IntPartition.hpp>
#include <quenvara/Primes.hpp>

#include <QApplication>
#include <QIcon>

#include <memory>

namespace {

// The application object; without a display, one sentence and exit status 1.
std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv) {
    const TDisplayCheck check(QString::fromLocal8Bit(argc > 0 ? argv[0] : "quenvara"));
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[]) {
    quenvara::StartPrimes();
    quenvara::StartSelection();
    quenvara::StartPartitions();

    int status = 0;
    {
        const std::unique_ptr<QApplication> application = OpenDisplay(argc, argv);
        // The desktop matches the window to its launcher and icon by this id.
        QGuiApplication::setDesktopFileName(QStringLiteral("net.quenvara.Quenvara"));
        QIcon icon;
        for (const int size : {32, 64, 256})
            icon.addFile(QStringLiteral(":/icons/net.quenvara.Quenvara-%1.png").arg(size));
        QApplication::setWindowIcon(icon);
        // The engine's limit message shows as a box while the window exists.
        const quenvara::TSelectionMessageHook toStandardError = quenvara::SelectionMessageHook;
        quenvara::SelectionMessageHook = ShowEngineMessage;
        {
            TForm1 form;
            form.show();
            status = QApplication::exec();
        }
        quenvara::SelectionMessageHook = toStandardError;
    }

    quenvara::StopPartitions();
    quenvara::StopPrimes();
    return status;
}
