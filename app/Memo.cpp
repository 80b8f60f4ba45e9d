// TMemo: click detection, context-menu entries and the wrap mode of long runs.
#include "Memo.hpp"

#include "Messages.hpp"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusFrame>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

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

// The area's frame, painted over its inner parts. A frame one logical pixel
// wide that the style paints under them is lost at fractional scales: the
// viewport and the scroll bar are placed in logical pixels, and their
// rounded device rectangles cover the last device pixels of the area, where
// the right and bottom sides fall, while the style's line at the top and left
// edge may land on the device pixel just outside the area. This layer lies on
// top of the area's other children, covers the whole area and paints the frame
// on the outermost whole device pixels it can paint. A focus frame, so that
// screen readers and the mouse pass through it to the editor.
class TMemoFrame : public QFocusFrame {
  public:
    explicit TMemoFrame(TMemo* memo) : QFocusFrame(memo), Memo(memo) {
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(memo->rect());
        show();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QTransform toDevice = painter.deviceTransform();
        // The device pixels this widget may paint: its rectangle scaled, and
        // rounded as the toolkit clips it, the corner and the size each
        // rounded or each edge rounded (the paths differ), whichever is less.
        const QRectF exact = toDevice.mapRect(QRectF(rect()));
        const QPoint corner(qRound(exact.left()), qRound(exact.top()));
        const QSize size(qMin(qRound(exact.width()), qRound(exact.right()) - corner.x()),
                         qMin(qRound(exact.height()), qRound(exact.bottom()) - corner.y()));
        const QRect device(corner, size);
#ifdef Q_OS_WIN
        // Where the area covers a device row or column more than the frame
        // can count on (at 125 %, maximised, for one), the window's colour,
        // as beside the area, so that the frame stays its outermost line.
        const QSize most(qMax(qRound(exact.width()), qRound(exact.right()) - corner.x()),
                         qMax(qRound(exact.height()), qRound(exact.bottom()) - corner.y()));
        if (most != size) {
            painter.setWorldTransform(toDevice.inverted());
            const QColor beside = Memo->parentWidget() != nullptr
                                      ? Memo->parentWidget()->palette().color(QPalette::Window)
                                      : palette().color(QPalette::Window);
            for (const QRect& band : QRegion(QRect(corner, most)).subtracted(device))
                painter.fillRect(band, beside);
        }
#endif
        // The frame is as many device pixels wide as whole ones fit in one
        // logical pixel: one at 125 % and 150 %, two at 200 %.
        const int unit = qMax(1, qFloor(toDevice.m11() + 1e-9));
        QTransform onPixels = QTransform::fromTranslate(device.x(), device.y());
        onPixels.scale(unit, unit);
        painter.setWorldTransform(onPixels * toDevice.inverted());
        Memo->PaintFrame(&painter, QRect(0, 0, (device.width() + unit - 1) / unit,
                                         (device.height() + unit - 1) / unit));
    }

  private:
    TMemo* Memo;
};

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), Frame(new TMemoFrame(this)) {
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

const char* const TMemo::PasteCutMessage =
    "The pasted text holds %.0n characters; only its first %.0n were pasted.\r"
    "A text area holds at most %.0n characters.";

bool TMemo::canInsertFromMimeData(const QMimeData* Source) const {
    return Source != nullptr && Source->hasText();
}

void TMemo::insertFromMimeData(const QMimeData* Source) {
    const QString text = Source != nullptr && Source->hasText() ? Source->text() : QString();
    if (text.isEmpty()) return;
    // The room left once the selection, which the text replaces, is gone.
    const QTextCursor cursor = textCursor();
    const qsizetype held = qsizetype(document()->characterCount()) - 1 -
                           (cursor.selectionEnd() - cursor.selectionStart());
    qsizetype kept = qBound<qsizetype>(0, MaxPastedCharacters - held, text.size());
    // Never half of a character outside the Basic Multilingual Plane.
    if (kept < text.size() && kept > 0 && text.at(kept - 1).isHighSurrogate()) --kept;
    if (kept > 0) insertPlainText(kept == text.size() ? text : text.left(kept));
    ensureCursorVisible();
    if (kept == text.size()) return;
    // Once the paste has been handled, not inside it.
    const double whole = double(text.size());
    QTimer::singleShot(0, this, [this, whole, kept] {
        ShowMessage(window(), QString::fromUtf8(PasteCutMessage),
                    {whole, double(kept), double(MaxPastedCharacters)});
    });
}

void TMemo::PaintFrame(QPainter* Painter, const QRect& Area) const {
    // A ring of the rectangle R, one unit wide, in the colour C: filled, not
    // stroked, since a pen of one unit straddles its line and would put half
    // of it outside R at 200 %.
    const auto ring = [Painter](const QRect& R, const QColor& C, bool Top, bool Bottom, bool Left,
                                bool Right) {
        if (Top) Painter->fillRect(QRect(R.left(), R.top(), R.width(), 1), C);
        if (Bottom) Painter->fillRect(QRect(R.left(), R.bottom(), R.width(), 1), C);
        if (Left) Painter->fillRect(QRect(R.left(), R.top(), 1, R.height()), C);
        if (Right) Painter->fillRect(QRect(R.right(), R.top(), 1, R.height()), C);
    };
    if (hasFocus()) {
        const QColor highlight = palette().color(QPalette::Highlight);
        ring(Area, highlight, true, true, true, true);
        ring(Area.adjusted(1, 1, -1, -1), highlight, true, true, true, true);
        return;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
#ifdef Q_OS_WIN
    // Windows' styles draw the frame through the system's theme, which does
    // not follow a painter that scales: at 150 % their frame comes out half
    // as large again as Area, its right and bottom sides beyond the area.
    // The style's frame is drawn once into a picture, and its lines, side
    // by side from the outermost, are laid onto Area in whole units of this
    // painter. The theme may draw the picture larger than asked (by the
    // screen's scale): the lines are read from its outermost pixels inwards,
    // one theme pixel apart.
    const int lines = qBound(1, frameWidth(), 4);
    const int side = 4 * lines + 8;
    QImage sample(4 * side, 4 * side, QImage::Format_ARGB32_Premultiplied);
    sample.fill(Qt::transparent);
    {
        QPainter onSample(&sample);
        option.rect = QRect(0, 0, side, side);
        style()->drawPrimitive(QStyle::PE_Frame, &option, &onSample, this);
    }
    QRect drawn;
    for (int y = 0; y < sample.height(); ++y)
        for (int x = 0; x < sample.width(); ++x)
            if (qAlpha(sample.pixel(x, y)) != 0) drawn |= QRect(x, y, 1, 1);
    // Nothing drawn: as if the frame filled the picture.
    if (drawn.isEmpty()) drawn = QRect(0, 0, side, side);
    const int scale = qMax(1, qRound(double(drawn.width()) / side));
    const QPoint middle = drawn.center();
    const auto colourAt = [&sample](int X, int Y) { return sample.pixelColor(X, Y); };
    for (int line = 0; line < lines; ++line) {
        const QRect band = Area.adjusted(line, line, -line, -line);
        const int in = line * scale;
        if (band.width() < 2 || band.height() < 2 || in * 2 >= drawn.width()) break;
        QColor top = colourAt(middle.x(), drawn.top() + in);
        QColor bottom = colourAt(middle.x(), drawn.bottom() - in);
        QColor left = colourAt(drawn.left() + in, middle.y());
        QColor right = colourAt(drawn.right() - in, middle.y());
        // A side in the text's own background colour (the light bottom and
        // right of a sunken panel on a white area) would not show: it takes
        // the colour of the side across.
        const QRgb base = palette().color(QPalette::Base).rgb();
        const auto unseen = [base](const QColor& Side) { return Side.rgb() == base; };
        if (unseen(bottom) && !unseen(top)) bottom = top;
        if (unseen(top) && !unseen(bottom)) top = bottom;
        if (unseen(right) && !unseen(left)) right = left;
        if (unseen(left) && !unseen(right)) left = right;
        // A style whose frame does not show at all (none drawn, or drawn in
        // the text's background or the window's colour beside the area): the
        // palette's mid colour, on the outermost line.
        const QColor mid = palette().color(QPalette::Mid);
        const QRgb beside = parentWidget() != nullptr
                                ? parentWidget()->palette().color(QPalette::Window).rgb()
                                : palette().color(QPalette::Window).rgb();
        const auto hidden = [&unseen, beside](const QColor& Side) {
            return Side.alpha() == 0 || unseen(Side) || Side.rgb() == beside;
        };
        const auto shown = [&hidden, &mid, line](const QColor& Side) {
            return line == 0 && hidden(Side) ? mid : Side;
        };
        if (hidden(top) && hidden(left)) {
            top = shown(top);
            bottom = shown(bottom);
            left = shown(left);
            right = shown(right);
        }
        ring(band, top, top.alpha() != 0, false, false, false);
        ring(band, bottom, false, bottom.alpha() != 0, false, false);
        ring(band, left, false, false, left.alpha() != 0, false);
        ring(band, right, false, false, false, right.alpha() != 0);
    }
#else
    option.rect = Area;
    style()->drawPrimitive(QStyle::PE_Frame, &option, Painter, this);
#endif
}

bool TMemo::event(QEvent* Event) {
    if (Event->type() != QEvent::Paint) return QPlainTextEdit::event(Event);
    // Inside the frame and around the viewport, where the frame layer leaves
    // device pixels the viewport does not cover: the text's background, so
    // that no other colour shows between the frame and the text.
    QPainter painter(this);
#ifdef Q_OS_WIN
    // Under the frame's lines too: the theme's frame is one line, and the
    // rest of the frame's width is the text's background.
    const int frame = 0;
#else
    const int frame = frameWidth();
#endif
    painter.fillRect(rect().adjusted(frame, frame, -frame, -frame),
                     palette().color(QPalette::Base));
    return true;
}

void TMemo::resizeEvent(QResizeEvent* Event) {
    QPlainTextEdit::resizeEvent(Event);
    Frame->setGeometry(rect());
    Frame->raise();
}

void TMemo::changeEvent(QEvent* Event) {
    QPlainTextEdit::changeEvent(Event);
    Frame->update();
}

void TMemo::focusInEvent(QFocusEvent* Event) {
    QPlainTextEdit::focusInEvent(Event);
    Frame->update();
}

void TMemo::focusOutEvent(QFocusEvent* Event) {
    QPlainTextEdit::focusOutEvent(Event);
    Frame->update();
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
    for (QTextBlock block = doc->findBlock(Position);
         block.isValid() && block.position() <= Position + Added; block = block.next())
        block.layout()->setCacheEnabled(block.length() > LongestWrappedRun);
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
