// TMemo: click detection, context-menu entries and the wrap mode of long runs.
#include "Memo.hpp"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>

#include <memory>

namespace {

// The longest stretch of a text without a space (or other white space).
int LongestRun(const QString& text) {
    int longest = 0;
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        longest = qMax(longest, run);
    }
    return longest;
}

} // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { KeepLayoutLinear(position, added); });
}

void TMemo::AddContextAction(QAction* Action) {
    ContextActions << Action;
}

void TMemo::EndOfProgramOutput() {
    document()->clearUndoRedoStacks();
}

bool TMemo::event(QEvent* Event) {
    const bool handled = QPlainTextEdit::event(Event);
    if (Event->type() == QEvent::Paint && hasFocus()) {
        // Over the frame only: the viewport, a child, covers the inside.
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    return handled;
}

void TMemo::focusInEvent(QFocusEvent* Event) {
    QPlainTextEdit::focusInEvent(Event);
    update();
}

void TMemo::focusOutEvent(QFocusEvent* Event) {
    QPlainTextEdit::focusOutEvent(Event);
    update();
}

void TMemo::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) {
        LeftPressed = true;
        PressedAt = Event->position().toPoint();
    }
    QPlainTextEdit::mousePressEvent(Event);
}

void TMemo::mouseReleaseEvent(QMouseEvent* Event) {
    const bool leftClick = Event->button() == Qt::LeftButton && LeftPressed &&
                           (Event->position().toPoint() - PressedAt).manhattanLength() <
                               QApplication::startDragDistance();
    if (Event->button() == Qt::LeftButton) LeftPressed = false;
    QPlainTextEdit::mouseReleaseEvent(Event);
    if (leftClick && !textCursor().hasSelection()) emit Clicked();
}

void TMemo::contextMenuEvent(QContextMenuEvent* Event) {
    // A menu opened by the mouse acts on the line under the pointer. Outside
    // the selection the caret goes there at once. Inside it the selection
    // stays, so that Copy and the editor's other entries act on it, and the
    // extra entries put the caret at the pointer only when chosen.
    bool keepSelection = false;
    QTextCursor at;
    if (Event->reason() == QContextMenuEvent::Mouse) {
        at = cursorForPosition(Event->pos());
        const QTextCursor current = textCursor();
        keepSelection = current.hasSelection() && at.position() >= current.selectionStart() &&
                        at.position() <= current.selectionEnd();
        if (!keepSelection) setTextCursor(at);
    }
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (!ContextActions.isEmpty()) menu->addSeparator();
    for (QAction* action : ContextActions)
        menu->addAction(keepSelection ? ActingAt(action, at, menu.get()) : action);
    menu->exec(Event->globalPos());
}

QAction* TMemo::ActingAt(QAction* Shared, const QTextCursor& At, QMenu* Menu) {
    auto* entry = new QAction(Shared->icon(), Shared->text(), Menu);
    entry->setShortcuts(Shared->shortcuts());
    entry->setShortcutContext(Shared->shortcutContext());
    entry->setEnabled(Shared->isEnabled());
    connect(entry, &QAction::triggered, this, [this, Shared, At] {
        setTextCursor(At);
        Shared->trigger();
    });
    return entry;
}

bool TMemo::HasLongRun(int FromBlock, int ToBlock) const {
    for (QTextBlock block = document()->findBlockByNumber(FromBlock);
         block.isValid() && block.blockNumber() <= ToBlock; block = block.next())
        if (block.length() > LongestWrappedRun && LongestRun(block.text()) > LongestWrappedRun)
            return true;
    return false;
}

void TMemo::KeepLayoutLinear(int Position, int Added) {
    const QTextDocument* doc = document();
    const bool anywhere = wordWrapMode() == QTextOption::WrapAnywhere;
    bool longRun = false;
    if (anywhere) {
        // Whether any long run is left anywhere.
        longRun = HasLongRun(0, doc->blockCount() - 1);
    } else {
        const int first = doc->findBlock(Position).blockNumber();
        const int last = doc->findBlock(Position + Added).blockNumber();
        longRun = HasLongRun(qMax(first, 0), last < 0 ? doc->blockCount() - 1 : last);
    }
    if (longRun != anywhere)
        setWordWrapMode(longRun ? QTextOption::WrapAnywhere
                                : QTextOption::WrapAtWordBoundaryOrAnywhere);
}
