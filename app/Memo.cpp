// TMemo: click detection, context-menu entries and the wrap mode of long runs.
#include "Memo.hpp"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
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
    // A right click outside the selection puts the caret where it was made, so
    // that an entry acting on "this line" acts on the line under the pointer.
    if (Event->reason() == QContextMenuEvent::Mouse) {
        const QTextCursor at = cursorForPosition(Event->pos());
        const QTextCursor current = textCursor();
        if (at.position() < current.selectionStart() || at.position() > current.selectionEnd())
            setTextCursor(at);
    }
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (!ContextActions.isEmpty()) {
        menu->addSeparator();
        menu->addActions(ContextActions);
    }
    menu->exec(Event->globalPos());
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
