// TForm1: Quenvara's main window: the puzzle statement, one button per
// question, the summary of Question 2, the listing of one partition's prime
// sets, and a credit strip.
#pragma once

#include "LinkStrip.hpp"
#include "Memo.hpp"
#include "PrimeSets.hpp"

#include <QEvent>
#include <QRect>
#include <QSize>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QAction;
class TPlacement;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

class TForm1 : public QWidget {
    Q_OBJECT

  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls; each one's objectName is its member name.
    QFrame* Panel1 = nullptr;          // holds the text areas and buttons
    TMemo* Memo1 = nullptr;            // the puzzle statement
    QPushButton* Part1Btn = nullptr;   // "Answer Question  1"
    QPushButton* Part2Btn = nullptr;   // "Answer Question 2"
    TMemo* Memo2 = nullptr;            // instructions, then Question 2's summary
    TMemo* Memo3 = nullptr;            // the prime sets of the clicked partition
    TLinkStrip* StaticText1 = nullptr; // the credit strip, a link

    // Holds Panel1; scrolls it when the window is smaller than the panel's
    // designed size (a small screen, a large scale factor).
    QScrollArea* PanelScroller = nullptr;
    // Ctrl+Return in Memo2, and the entry of Memo2's context menu: runs
    // Memo2Click for the caret's line.
    QAction* ListLineAction = nullptr;
    // The standard Quit keys (Ctrl+Q): closes the window.
    QAction* QuitAction = nullptr;

    // Filled by Question 2 (FindPrimeSets' table) and read by the listing;
    // empty until Question 2 runs.
    quenvara::TPartitionTable PartitionTable;
    // The set keys met in the current Question 2 run; a fresh list at every
    // activation of the window. The run finds its sets in a list of its own
    // (FindPrimeSets) and leaves it here; nothing in the window reads it, but
    // the form owns it and FormActivate renews it.
    quenvara::TSetKeys SetKeys;

    // The page the credit strip opens.
    static const QUrl CreditUrl;

    // Handlers, wired to the window's events. A press of a button, a click
    // on a summary line or the listing's keys start their handler only while
    // no other question, listing or box is under way (Answer).
    void FormActivate();     // window activated
    void StaticText1Click(); // credit strip clicked: opens CreditUrl
    void Part1BtnClick();    // Question 1
    void Part2BtnClick();    // Question 2
    void Memo2Click();       // a summary line clicked: lists that partition's sets

    // The form's partition event: stores the partition Partitioner is
    // reporting into PartitionTable (RecordPartitionInto) and answers true.
    // Question 2's run records its table itself (FindPrimeSets, through the
    // same RecordPartitionInto), so the program never calls this; it stays
    // as the form's event for a caller that hands Partitioner the form.
    bool RecordPartition();
    // Appends to Lines the distinct prime sets of entry Index, stopping once it
    // holds MaxSets lines; MaxSets then holds the number of lines.
    void ListPrimeSets(std::int32_t Index, QPlainTextEdit* Lines, std::int32_t& MaxSets);
    // The 0-based logical line (paragraph) that holds the start of the
    // selection; wrapped screen rows do not count as lines.
    static std::int32_t LineOfCaret(const QPlainTextEdit* Memo);

  protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

  private:
    // Runs Handler, unless the window is occupied: a question, a listing or a
    // box under way. A press that arrives then is dropped, not queued: the
    // box blocks the mouse and the keys, not a screen reader's press action,
    // whose click moreover comes a tenth of a second later (animateClick),
    // perhaps once the box has closed (WirePress).
    void Answer(void (TForm1::*Handler)());
    bool Occupied() const;
    void WirePress(QPushButton* Button, void (TForm1::*Handler)());
    bool Answering = false;
    // For each button, the presses made while the window was occupied whose
    // clicks are still to come.
    std::map<QPushButton*, int> PressedBehindBox;
    void BuildControls();
    void BuildActions();
    // The statement dark on its pale yellow, the link a blue that reads on
    // the window's background; again whenever the palette changes.
    void ApplyColours();
    // The panel's controls in the tab order, and their designed geometry.
    std::vector<QWidget*> PanelControls() const;
    std::vector<QRect> DesignedGeometry;
    QSize DesignedPanel;
    // Grows the text areas into the room the window gives beyond the design.
    void LayOutPanel();
    // Scrolls the panel so that the listing shows beside summary line Line.
    void ShowListingBeside(std::int32_t Line);
    // The window's place in its screen (Placement.hpp), fed with its events.
    std::unique_ptr<TPlacement> Placement;
    // The selection engine's message hook as it stood before the window
    // routed the engine's limit message to a box; put back when it goes.
    quenvara::TSelectionMessageHook EngineHookBefore;
};
