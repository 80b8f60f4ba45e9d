// Quenvara's entry: starts the engines, shows the main window, runs the event
// loop, and shuts the engines down in the reverse order.
#include "CommandLine.hpp"
#include "DisplayCheck.hpp"
#include "Form1.hpp"
#include "ProgramEngines.hpp"
#include "StartupSettings.hpp"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#ifdef _WIN32
#include "windows/ConsoleAnswer.hpp"
#include "windows/InterfaceFont.hpp"

#include <vector>
#endif

namespace {

#ifndef Q_OS_WIN
// The command that started the program, as the no-display sentence repeats
// it: a path with a folder in it made absolute, so that the suggested command
// works from any folder; a bare name, found on PATH, as it is.
QString ProgramCommand(int argc, char** argv) {
    const QString given = QString::fromLocal8Bit(argc > 0 ? argv[0] : "quenvara");
    return given.contains(u'/') ? QFileInfo(given).absoluteFilePath() : given;
}
#endif

// The application object; without a display, or on a screen Qt cannot draw
// on, one sentence and none (exit status 1). Scale factors Qt cannot draw
// with are dropped before Qt reads them.
std::unique_ptr<QApplication> OpenDisplay(int& argc, char** argv, const TCommandLine& Line) {
    DropUnusableScaleFactors();
    std::unique_ptr<QApplication> application;
    {
#ifndef Q_OS_WIN
        // Windows always has its desktop; the check's sentences are about X11 and Wayland.
        const TDisplayCheck check(ProgramCommand(argc, argv), QString::fromLocal8Bit(Line.Platform),
                                  QString::fromLocal8Bit(Line.Display));
#else
        Q_UNUSED(Line);
#endif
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
    // --help, --version and arguments the program does not take are answered
    // before any display is opened.
#ifdef _WIN32
    // Where the user sees it: no console is open for a GUI program. A file
    // dropped on the program is ignored.
    const std::vector<std::string> arguments = WindowsArguments();
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    const TCommandLine line =
        pointers.empty()
            ? ReadCommandLine(argc, argv)
            : ReadCommandLine(int(pointers.size()), pointers.data(), ThisSystem, NamesExistingFile);
    if (line.Action != TCommandLine::clRun) return AnswerWhereSeen(line);
#else
    const TCommandLine line = ReadCommandLine(argc, argv);
    if (line.Action != TCommandLine::clRun) return AnswerCommandLine(line, std::cout, std::cerr);
#endif

    // Too few open files would end the program at its first click, its
    // window shown; one sentence instead, before any window.
    const QString openFiles = RaiseOpenFilesLimit();
    if (!openFiles.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(openFiles));
        return 1;
    }
    int status = 0;
    {
        const std::unique_ptr<QApplication> application = OpenDisplay(argc, argv, line);
        if (application == nullptr) return 1;
        // The engines only once there is a window to answer in.
        quenvara::StartEngines();
#ifdef Q_OS_WIN
        UseInstalledInterfaceFont();
#endif
        // The desktop matches the window to its launcher and icon by this id.
        QGuiApplication::setDesktopFileName(QStringLiteral("net.quenvara.Quenvara"));
        QIcon icon;
        for (const int size : {32, 64, 256})
            icon.addFile(QStringLiteral(":/icons/net.quenvara.Quenvara-%1.png").arg(size));
        QApplication::setWindowIcon(icon);
        TForm1 form;
        form.show();
        status = QApplication::exec();
    }

    quenvara::StopEngines();
    return status;
}
