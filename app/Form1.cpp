// TForm1: builds the main window and runs the puzzles from its handlers.
#include "Form1.hpp"

#include "Accessibility.hpp"
#include "BusyCursor.hpp"
#include "Contrast.hpp"
#include "Design.hpp"
#include "LinkStrip.hpp"
#include "Memo.hpp"
#include "Messages.hpp"
#include "PageOpener.hpp"
#include "Placement.hpp"
#include "ProgramEngines.hpp"
#include "Texts.hpp"
#include <quenvara/IntPartition.hpp>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include <optional>
#include <string>
#include <utility>

namespace {

void AppendLine(QPlainTextEdit* memo, const std::string& line) {
    memo->appendPlainText(QString::fromStdString(line));
}

} // namespace

const QUrl TForm1::CreditUrl{QStringLiteral("https://en.wikipedia.org/wiki/Prime_number")};

TForm1::TForm1(QWidget* parent) : QWidget(parent), Placement(std::make_unique<TPlacement>(*this)) {
    InstallAccessibleRoles();
    BuildControls();
    DescribeControls(*this);
    // The engine's limit message shows as a box while the window exists.
    EngineHookBefore = std::exchange(quenvara::SelectionMessageHook, ShowEngineMessage);
}

void TForm1::BuildControls() {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Quenvara"));
    setFont(DesignFont(SansFamilies, 14));
    setAutoFillBackground(true);
    resize(DesignClient);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelScroller = new QScrollArea(this);
    PanelScroller->setFrameShape(QFrame::NoFrame);
    PanelScroller->setWidgetResizable(true);
    // Tab moves between the panel's controls only.
    PanelScroller->setFocusPolicy(Qt::NoFocus);
    PanelScroller->setBackgroundRole(QPalette::Window);
    Panel1 = new QFrame;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    PanelScroller->setWidget(Panel1);
    layout->addWidget(PanelScroller, 1);

    const QFont arial17 = DesignFont(ArialFamilies, 17);
    const QFont sans20 = DesignFont(SansFamilies, 20);

    Memo1 =
        MakeMemo(Panel1, "Memo1", DesignRect(23, 16, 336, 497), arial17, Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(PuzzleStatement().join(u'\n'));
    FitFontToLines(Memo1, PuzzleStatement());

    Part1Btn =
        MakeButton(Panel1, "Part1Btn", "Answer Question  1", DesignRect(376, 120, 185, 25), sans20);
    Part2Btn =
        MakeButton(Panel1, "Part2Btn", "Answer Question 2", DesignRect(379, 199, 182, 31), sans20);

    Memo2 =
        MakeMemo(Panel1, "Memo2", DesignRect(585, 17, 232, 496), arial17, Qt::ScrollBarAlwaysOn);
    Memo2->setPlainText(Instructions().join(u'\n'));
    FitFontToLines(Memo2, Instructions());
    Memo3 = MakeMemo(Panel1, "Memo3", DesignRect(832, 16, 185, 489), font(), Qt::ScrollBarAlwaysOn);

    // Named before it gets its text: setting a label's text already asks for its
    // accessible interface, which MakeFormAccessible picks by name.
    StaticText1 = new TLinkStrip(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setText(QStringLiteral("Read more about prime numbers"));
    StaticText1->setAlignment(Qt::AlignCenter);
    QFont link = arial17;
    link.setBold(true);
    link.setUnderline(true);
    StaticText1->setFont(link);
    StaticText1->setCursor(Qt::PointingHandCursor);
    StaticText1->setFixedHeight(qMax(Scaled(23), StaticText1->sizeHint().height()));
    StaticText1->setToolTip(CreditUrl.toString());
    layout->addWidget(StaticText1);

    // The panel scrolls only when the window cannot show its controls and the
    // designed margin to their right and below.
    Panel1->setMinimumSize(Panel1->childrenRect().bottomRight().x() + Scaled(16),
                           Panel1->childrenRect().bottomRight().y() + Scaled(16));
    // The controls' designed places, from which LayOutPanel grows them.
    // The panel's size in a window of the designed client size.
    DesignedPanel = Panel1->minimumSize().expandedTo(
        QSize(DesignClient.width(), DesignClient.height() - StaticText1->height()));
    for (QWidget* control : PanelControls())
        DesignedGeometry.push_back(control->geometry());
    Panel1->installEventFilter(this);

    setTabOrder(Memo1, Part1Btn);
    setTabOrder(Part1Btn, Part2Btn);
    setTabOrder(Part2Btn, Memo2);
    setTabOrder(Memo2, Memo3);
    setTabOrder(Memo3, StaticText1);

    WirePress(Part1Btn, &TForm1::Part1BtnClick);
    WirePress(Part2Btn, &TForm1::Part2BtnClick);
    connect(Memo2, &TMemo::Clicked, this, [this] { Answer(&TForm1::Memo2Click); });
    connect(StaticText1, &TLinkStrip::Clicked, this, &TForm1::StaticText1Click);
    // Pages open through an opener the window watches, one at a time.
    if (TPageOpener::Applies()) TPageOpener::InstallFor(new TPageOpener(this));
    BuildActions();
    ApplyColours();
}

void TForm1::BuildActions() {
    ListLineAction = new QAction(QStringLiteral("List the prime sets of this line"), Memo2);
    ListLineAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    ListLineAction->setShortcutContext(Qt::WidgetShortcut);
    Memo2->addAction(ListLineAction);
    Memo2->AddContextAction(ListLineAction);
    connect(ListLineAction, &QAction::triggered, this, [this] { Answer(&TForm1::Memo2Click); });

    QuitAction = new QAction(this);
    // The platform's Quit keys, and Ctrl+Q where the platform has none (its
    // Windows key scheme leaves Quit to the window manager's Alt+F4).
    QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    if (!quit.contains(QKeySequence(Qt::CTRL | Qt::Key_Q)))
        quit << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QuitAction->setShortcuts(quit);
    QuitAction->setShortcutContext(Qt::WindowShortcut);
    addAction(QuitAction);
    connect(QuitAction, &QAction::triggered, this, &QWidget::close);
}

void TForm1::ApplyColours() {
    const QPalette inherited = QApplication::palette(this);
    // The face colour of buttons as the window's background; only that role
    // is set, so that every other one follows the application's palette.
    QPalette face;
    face.setColor(QPalette::Window, inherited.color(QPalette::Button));
    setPalette(face);

    QPalette pale;
    pale.setColor(QPalette::Base, QColor(255, 255, 220));
    pale.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(pale);

    QPalette link;
    link.setColor(QPalette::WindowText, LinkColourOn(inherited.color(QPalette::Button)));
    StaticText1->setPalette(link);
}

std::vector<QWidget*> TForm1::PanelControls() const {
    return {Memo1, Part1Btn, Part2Btn, Memo2, Memo3};
}

void TForm1::LayOutPanel() {
    // Extra room over the design: all the extra height to each of the three
    // text areas (side by side), the extra width shared by the summary and
    // the listing; the statement and the buttons beside it keep their places.
    const int wider = qMax(0, Panel1->width() - DesignedPanel.width());
    const int taller = qMax(0, Panel1->height() - DesignedPanel.height());
    const int summaryShare = wider - wider / 2;
    const std::vector<QWidget*> controls = PanelControls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        QRect place = DesignedGeometry[i];
        if (controls[i] == Memo1) {
            place.setHeight(place.height() + taller);
        } else if (controls[i] == Memo2) {
            place.setSize(place.size() + QSize(summaryShare, taller));
        } else if (controls[i] == Memo3) {
            place.translate(summaryShare, 0);
            place.setSize(place.size() + QSize(wider / 2, taller));
        }
        if (controls[i]->geometry() != place) controls[i]->setGeometry(place);
    }
}

bool TForm1::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Panel1 && Event->type() == QEvent::Resize && !DesignedGeometry.empty())
        LayOutPanel();
    return QWidget::eventFilter(Watched, Event);
}

bool TForm1::event(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::WindowActivate:
        FormActivate();
        break;
    case QEvent::ApplicationPaletteChange:
        ApplyColours();
        break;
    default:
        Placement->WindowEvent(Event->type());
        break;
    }
    return QWidget::event(Event);
}

bool TForm1::Occupied() const {
    return Answering || BoxOpen() || QApplication::activeModalWidget() != nullptr;
}

void TForm1::Answer(void (TForm1::*Handler)()) {
    if (Occupied()) return;
    Answering = true;
    const auto answered = qScopeGuard([this] { Answering = false; });
    (this->*Handler)();
}

void TForm1::WirePress(QPushButton* Button, void (TForm1::*Handler)()) {
    // Every press, by mouse, keys or an accessibility action, starts with
    // pressed; one made while the window is occupied is counted, and the
    // click it ends in is dropped, however late it comes. A press made
    // otherwise forgets any count left by a press that never clicked.
    connect(Button, &QPushButton::pressed, this, [this, Button] {
        int& behind = PressedBehindBox[Button];
        behind = Occupied() ? behind + 1 : 0;
    });
    connect(Button, &QPushButton::clicked, this, [this, Button, Handler] {
        int& behind = PressedBehindBox[Button];
        if (behind > 0) {
            --behind;
            return;
        }
        Answer(Handler);
    });
}

void TForm1::FormActivate() {
    SetKeys = quenvara::TSetKeys{};
}

void TForm1::StaticText1Click() {
    // Through the window's page opener where there is one (TPageOpener): a
    // click while the page is still being opened is dropped, and a page that
    // does not open is told in a box with its address.
    QDesktopServices::openUrl(CreditUrl);
}

void TForm1::Part1BtnClick() {
    const std::int32_t count = quenvara::CountNineDigitPrimes(quenvara::ProgramEngines());
    Memo2->clear();
    Memo2->EndOfProgramOutput();
    ShowMessage(this, FormatText(QString::fromUtf8(Question1Message), {count}));
}

TForm1::~TForm1() {
    quenvara::SelectionMessageHook = std::move(EngineHookBefore);
}

bool TForm1::RecordPartition() {
    quenvara::RecordPartitionInto(PartitionTable, *quenvara::Partitioner);
    return true;
}

void TForm1::Part2BtnClick() {
    Memo2->clear();
    quenvara::TPrimeSetRun run;
    {
        TBusyCursor busy;
        run = quenvara::FindPrimeSets(quenvara::ProgramEngines());
        PartitionTable = std::move(run.Table);
        SetKeys = std::move(run.Keys);
        for (const std::string& line : run.Summary)
            AppendLine(Memo2, line);
        // The summary is read from its first line.
        Memo2->moveCursor(QTextCursor::Start);
        Memo2->verticalScrollBar()->setValue(Memo2->verticalScrollBar()->minimum());
        Memo2->EndOfProgramOutput();
    }
    const quenvara::TPrimeSetTally& tally = run.Tally;
    if (tally.Unique == tally.Total)
        ShowMessage(this, FormatText(QString::fromUtf8(Question2Message),
                                     {double(tally.Unique), tally.Seconds, tally.Duplicates}));
    else // Never shown: each distinct set is counted in one entry (see Texts.hpp).
        ShowMessage(this, FormatText(QString::fromUtf8(CountMismatchMessage),
                                     {double(tally.Total), double(tally.Unique)}));
}

std::int32_t TForm1::LineOfCaret(const QPlainTextEdit* Memo) {
    const QTextCursor cursor = Memo->textCursor();
    return Memo->document()->findBlock(cursor.selectionStart()).blockNumber();
}

void TForm1::Memo2Click() {
    const std::int32_t line = LineOfCaret(Memo2);
    const std::string text = Memo2->document()->findBlockByNumber(line).text().toStdString();
    // The line names its partition between its brackets; the area is
    // editable, so the line's position says nothing (a Return typed above it,
    // a line typed below the summary), and the entry is found by that text.
    const std::optional<std::string> named = quenvara::PartitionNamedBy(text);
    if (!named) {
        ShowMessage(this, QString::fromUtf8(NoPartitionMessage));
        return;
    }
    const std::size_t index = quenvara::FindPartition(PartitionTable, *named);
    if (index == 0) {
        // The bracketed text may be anything typed, of any length: it is
        // shortened in the box where it would not fit the screen.
        ShowMessage(this, QString::fromUtf8(PartitionNotFoundMessage),
                    {QString::fromStdString(*named)});
        return;
    }
    Memo3->clear();
    std::int32_t max = quenvara::MaxListedSets;
    ListPrimeSets(static_cast<std::int32_t>(index), Memo3, max);
    Memo3->EndOfProgramOutput();
    ShowListingBeside(line);
}

void TForm1::ShowListingBeside(std::int32_t Line) {
    // Where the panel scrolls, the listing area's whole width and the row of
    // the line that asked for it come into view; the line's own row first,
    // so that the listing wins where both cannot show.
    const QTextCursor asked(Memo2->document()->findBlockByNumber(Line));
    const QRect row =
        Memo2->cursorRect(asked).translated(Memo2->viewport()->mapTo(Panel1, QPoint()));
    PanelScroller->ensureVisible(row.center().x(), row.center().y(), 0, row.height());
    const QRect listing = Memo3->geometry();
    PanelScroller->ensureVisible(listing.center().x(), row.center().y(), listing.width() / 2 + 1,
                                 row.height());
}

void TForm1::ListPrimeSets(std::int32_t Index, QPlainTextEdit* Lines, std::int32_t& MaxSets) {
    std::vector<std::string> listed;
    for (QTextBlock block = Lines->document()->begin(); block.isValid(); block = block.next())
        listed.push_back(block.text().toStdString());
    // An empty area is one empty block, not a line.
    if (listed.size() == 1 && listed.front().empty()) listed.clear();
    const std::size_t before = listed.size();

    if (Index >= 1 && static_cast<std::size_t>(Index) < PartitionTable.size())
        listed = quenvara::ListPrimeSetKeys(quenvara::ProgramEngines(),
                                            PartitionTable[static_cast<std::size_t>(Index)],
                                            MaxSets, std::move(listed));
    for (std::size_t i = before; i < listed.size(); ++i)
        AppendLine(Lines, listed[i]);
    MaxSets = static_cast<std::int32_t>(listed.size());
}
