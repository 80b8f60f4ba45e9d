// Helpers for driving the main window in tests: reading a text area's lines
// and reading and closing the message boxes an action brings up.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>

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
    QString Text;               // empty when no box came up
    bool CursorWasBusy = false; // whether the busy cursor showed with the box
};

// Runs Action, reading and closing any box it shows. An action whose box comes
// up only later (an animated press) is waited for up to WaitMs milliseconds.
inline BoxSeen RunAndReadBox(const std::function<void()>& action, int waitMs = 0) {
    BoxSeen seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen.Text = box->text();
            seen.CursorWasBusy = QGuiApplication::overrideCursor() != nullptr;
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start();
    action();
    if (waitMs > 0) (void)QTest::qWaitFor([&] { return !seen.Text.isEmpty(); }, waitMs);
    poll.stop();
    return seen;
}
