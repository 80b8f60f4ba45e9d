// Helpers for driving the main window in tests: a shown window, guards that
// restore what a test changes in the application, reading a text area's lines
// and reading and closing the message boxes an action brings up.
#pragma once

#include "Form1.hpp"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <memory>

// A main window, shown and exposed on the current platform.
class TShownWindow {
  public:
    TShownWindow() : Form(std::make_unique<TForm1>()) {
        Form->show();
        Exposed = QTest::qWaitForWindowExposed(Form.get());
    }
    TForm1* operator->() const { return Form.get(); }
    TForm1& operator*() const { return *Form; }
    TForm1* get() const { return Form.get(); }
    bool Exposed = false;

  private:
    std::unique_ptr<TForm1> Form;
};

// The handler for a URL scheme (a stand-in for the browser) while it lives.
class TUrlHandlerGuard {
  public:
    TUrlHandlerGuard(const QString& scheme, QObject* receiver, const char* method)
        : Scheme(scheme) {
        QDesktopServices::setUrlHandler(Scheme, receiver, method);
    }
    ~TUrlHandlerGuard() { QDesktopServices::unsetUrlHandler(Scheme); }
    TUrlHandlerGuard(const TUrlHandlerGuard&) = delete;
    TUrlHandlerGuard& operator=(const TUrlHandlerGuard&) = delete;

  private:
    QString Scheme;
};

// The default locale as it stood, restored when the guard goes.
class TLocaleGuard {
  public:
    explicit TLocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~TLocaleGuard() { QLocale::setDefault(Saved); }
    TLocaleGuard(const TLocaleGuard&) = delete;
    TLocaleGuard& operator=(const TLocaleGuard&) = delete;

  private:
    QLocale Saved;
};

// The application's style and palette as they stood, restored when the guard
// goes; made with Dark, a dark palette on the Fusion style.
class TPaletteGuard {
  public:
    explicit TPaletteGuard(bool dark)
        : SavedStyle(QApplication::style()->name()), SavedPalette(QApplication::palette()) {
        if (!dark) return;
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette palette;
        const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::Button, window);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::AlternateBase, window);
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
            palette.setColor(role, text);
        palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
        palette.setColor(QPalette::HighlightedText, Qt::black);
        QApplication::setPalette(palette);
    }
    ~TPaletteGuard() {
        QApplication::setStyle(QStyleFactory::create(SavedStyle));
        QApplication::setPalette(SavedPalette);
    }
    TPaletteGuard(const TPaletteGuard&) = delete;
    TPaletteGuard& operator=(const TPaletteGuard&) = delete;

  private:
    QString SavedStyle;
    QPalette SavedPalette;
};

// The logical lines (paragraphs) of a text area; an empty area has none.
inline QStringList LinesOf(const QPlainTextEdit* memo) {
    QStringList lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    if (lines == QStringList{QString()}) lines.clear();
    return lines;
}

// What a modal box said while an action ran; it is closed with its OK button.
struct BoxSeen {
    QString Text;                // empty when no box came up
    bool CursorWasBusy = false;  // whether the busy cursor showed with the box
    int Boxes = 0;               // how many boxes came up
    QRect Frame;                 // the box, in screen coordinates
    QRect OkButton;              // its OK button, in screen coordinates
    QRect Screen;                // the available area of the box's screen
    int TextHeight = 0;          // the height of the box's text
    int LineSpacing = 0;         // of the box's text's font
    bool TextSelectable = false; // whether its text can be selected by mouse and keys
};

// Runs Action, reading and closing any box it shows. An action whose box comes
// up only later (an animated press) is waited for up to WaitMs milliseconds.
inline BoxSeen RunAndReadBox(const std::function<void()>& action, int waitMs = 0) {
    BoxSeen seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen.Text = box->text();
        seen.CursorWasBusy = QGuiApplication::overrideCursor() != nullptr;
        ++seen.Boxes;
        seen.Frame = box->frameGeometry();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        seen.OkButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        seen.Screen = box->screen()->availableGeometry();
        // The label that shows the text, found by what it shows.
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == seen.Text) {
                seen.TextHeight = label->height();
                seen.LineSpacing = label->fontMetrics().lineSpacing();
                seen.TextSelectable = label->textInteractionFlags().testFlags(
                    Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            }
        ok->click();
    });
    poll.start();
    action();
    if (waitMs > 0) (void)QTest::qWaitFor([&] { return !seen.Text.isEmpty(); }, waitMs);
    poll.stop();
    return seen;
}
