// TMemo: the window's multi-line text area: a plain-text editor that reports
// clicks, takes extra context-menu entries, and keeps its line layout linear
// in the length of any paragraph.
#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QPoint>

class QAction;
class QMenu;
class QMimeData;
class QPainter;
class QTextCursor;
class TMemoFrame;

class TMemo : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit TMemo(QWidget* parent = nullptr);

    // Added below the editor's own entries in the context menu.
    void AddContextAction(QAction* Action);

    // Called once the program has written its output into the area: Undo
    // (Ctrl+Z, the context menu) takes back the user's typing, step by step,
    // back to this point, and never the program's own lines.
    void EndOfProgramOutput();

    // Paints the frame as the style draws it, or the focus frame, into Area
    // of a painter whose units are whole device pixels (or whole multiples
    // of them).
    void PaintFrame(QPainter* Painter, const QRect& Area) const;

    // The most characters pastes and drops leave in the area, however many
    // of them join. The toolkit lays out and shapes a paragraph as a whole,
    // again after each key typed into it: a pasted 5 MB line without a break
    // takes a second a key and hundreds of megabytes, a line of this length
    // a tenth of a second. A text that does not fit is cut to its first
    // characters, the rest left out, and a message says so; nothing already
    // in the area is lost.
    static constexpr qsizetype MaxPastedCharacters = qsizetype(1) << 19;
    // The message shown after such a cut.
    static const char* const PasteCutMessage;

  signals:
    // A click: the left button pressed and released at nearly the same place
    // (within the platform's drag distance) with no text selected, emitted
    // after the editor has handled the release, so that the caret stands where
    // the click put it.
    void Clicked();

  protected:
    // The frame is painted over the editor's inner parts, in whole device
    // pixels (see TMemoFrame); while the area has the keyboard focus it is
    // drawn in the palette's highlight colour, two pixels wide, so that the
    // focus shows by more than the caret.
    bool event(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    // Qt 6.4 reads the first of a source's formats without asking whether
    // there is one, so a clipboard that offers none (its owner has exited
    // and no clipboard manager holds it, a fresh display) crashes it; and an
    // owner may exit while the paste asks for its data. The text is read
    // here, once, and inserted as plain text: without text nothing changes.
    bool canInsertFromMimeData(const QMimeData* Source) const override;
    void insertFromMimeData(const QMimeData* Source) override;

  private:
    // A menu entry standing for Shared (same text and shortcut) that puts the
    // caret at At before triggering Shared.
    QAction* ActingAt(QAction* Shared, const QTextCursor& At, QMenu* Menu);

    // Wrapping at word boundaries searches each row's end for the next space,
    // which makes a paragraph of n characters without spaces cost n * n / row
    // length (a pasted 400 KB line takes seconds, 1 MB minutes). While such a
    // paragraph is present the area wraps anywhere, which is linear; it goes
    // back to word wrapping once none remains. A long paragraph also keeps its
    // shaped text between layouts: Qt drops it after each layout and shapes
    // the whole paragraph again for each blink of the caret, which made the
    // idle program use a few per cent of a core with a line of half a million
    // characters in the area.
    void KeepLayoutLinear(int Position, int Added);
    bool HasLongRun(int FromBlock, int ToBlock) const;
    // A paragraph holding a run of more characters than this without a space
    // is wrapped anywhere; a paragraph longer than this keeps its shaped text.
    static constexpr int LongestWrappedRun = 4096;

    TMemoFrame* Frame;
    QList<QAction*> ContextActions;
    QPoint PressedAt;
    bool LeftPressed = false;
};
