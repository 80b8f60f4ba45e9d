// TForm1: builds the main window and runs the puzzles from its handlers.
#include "Form1.hpp"

#include "BusyCursor.hpp"
#include "Contrast.hpp"
#include "LinkStrip.hpp"
#include "Memo.hpp"
#include "Messages.hpp"
#include <quenvara/IntPartition.hpp>
#include <quenvara/Primes.hpp>

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWindow>
#include <QtMath>

#include <cmath>
#include <functional>
#include <utility>

namespace {

// The layout was drawn at 120 pixels per inch; Qt's logical pixels are at 96,
// and Qt scales them to the screen itself.
constexpr double DesignScale = 96.0 / 120.0;

int Scaled(int designPixels) {
    return qRound(designPixels * DesignScale);
}

QRect DesignRect(int left, int top, int width, int height) {
    return {Scaled(left), Scaled(top), Scaled(width), Scaled(height)};
}

// A font whose character height was given in design pixels at 120 per inch.
QFont DesignFont(const QStringList& families, int designHeight) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(designHeight * 72.0 / 120.0);
    return font;
}

// Arial where it is installed, else its metric twin.
const QStringList ArialFamilies{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Arimo")};
// A plain sans-serif in place of the old bitmap "MS Sans Serif".
const QStringList SansFamilies{QStringLiteral("Microsoft Sans Serif"),
                               QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};

const char* const PuzzleLines[] = {
    "Quenvara:",
    "",
    "Here's another program answering fairly ",
    "meaningless questions but providing a good ",
    "programming exercise.  ",
    "",
    "Question  1:",
    " How many ways can digits 1 through 9 be ",
    "rearranged to form 9 digit prime numbers?",
    "",
    "Question  2:",
    "Using the digits 1 through 9, how many ",
    "ways can they be arranged into sets of ",
    "numbers containing only primes? (Each ",
    "concatenation of N digits is treated as an ",
    "N-digit  number.)  For example, one of the  ",
    "qualifying sets for partition [1,2,2,2,2] is the ",
    "prime set {5, 23, 47, 61, 89}",
};

const char* const InstructionLines[] = {
    "The \"Answer Question  2\" ",
    "button will show here a ",
    "summary of prime sets for ",
    "each possible partitioning ",
    "for each arrangement  of  ",
    "the digits 1 through 9.",
    "",
    "Click on any summary line ",
    "to see the prime sets for ",
    "that partitioning.  ",
    "",
    "For each partition clicked, ",
    "a maximum of 100 sets will ",
    "be displayed in the area at ",
    "right.",
};

const char* const Question1Message =
    "There are %d primes containing exactly one occurrence of the digits 1 through 9.\r"
    "No matter how they are arranged, the sum of digits 1 though 9 is 45, a multiple of 3.\r"
    "Any number whose digits sum to a multiple of 3 is divisible by 3. i.e. is not prime";
const char* const Question2Message =
    "%.0n unique prime sets found in %.1f seconds\r%d duplicate prime sets found";
const char* const CountMismatchMessage = "Program error! Detail count(%.0n) <> Total count (%.0n)";
const char* const NoPartitionMessage = "No partition found on clicked line";
const char* const PartitionNotFoundMessage = "Program error: Partition %s not found";

template <std::size_t Count> QStringList ToLines(const char* const (&lines)[Count]) {
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    return list;
}

// A multi-line text area as the window uses them: editable, wrapping at its
// width, Tab moving the focus on instead of being typed.
TMemo* MakeMemo(QWidget* parent, const char* name, const QRect& geometry, const QFont& font,
                Qt::ScrollBarPolicy vertical) {
    auto* memo = new TMemo(parent);
    memo->setObjectName(QString::fromUtf8(name));
    memo->setGeometry(geometry);
    memo->setFont(font);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setTabChangesFocus(true);
    memo->setVerticalScrollBarPolicy(vertical);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->document()->setDocumentMargin(2);
    return memo;
}

// The statement and the instructions were broken into lines by hand for their
// areas; where the installed font runs wider than the one they were written
// for, the font is made a little smaller rather than let a line wrap.
void FitFontToLines(QPlainTextEdit* memo, const QStringList& lines) {
    int room =
        memo->width() - 2 * memo->frameWidth() - 2 * qCeil(memo->document()->documentMargin()) - 2;
    if (memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        room -= memo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, memo);
    QFont font = memo->font();
    const qreal smallest = font.pointSizeF() * 0.85;
    auto widest = [&lines](const QFont& candidate) {
        const QFontMetricsF metrics(candidate);
        qreal width = 0;
        for (const QString& line : lines)
            width = qMax(width, metrics.horizontalAdvance(line.trimmed()));
        return width;
    };
    while (widest(font) > room && font.pointSizeF() > smallest)
        font.setPointSizeF(font.pointSizeF() - 0.1);
    memo->setFont(font);
}

// A button at its designed place, grown where the style needs more room than
// the design gave so that its caption is never clipped.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption,
                        const QRect& geometry, const QFont& font) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setFont(font);
    // Enter and Return press the focused button, as Space does.
    button->setAutoDefault(true);
    const QSize hint = button->sizeHint();
    button->setGeometry(geometry.x(), geometry.y(), qMax(geometry.width(), hint.width()),
                        qMax(geometry.height(), hint.height()));
    return button;
}

// A screen reader's view of the credit strip: a link with a press action, so
// that it can be followed without a mouse (from the keyboard, Tab reaches it
// after the listing area, and Return or Space follows it).
class TCreditStripAccessible : public QAccessibleWidget {
  public:
    explicit TCreditStripAccessible(QWidget* strip) : QAccessibleWidget(strip, QAccessible::Link) {}
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction())
            if (auto* form = qobject_cast<TForm1*>(widget()->window())) form->StaticText1Click();
    }
};

// The window's own accessible roles: the form a window (a plain top-level
// widget would be a "client" area), the panel a grouping of the controls, the
// credit strip a link. Every other control keeps the toolkit's interface.
QAccessibleInterface* MakeFormAccessible(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (className == QLatin1String("TForm1"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (qobject_cast<TForm1*>(widget->window()) == nullptr) return nullptr;
    if (className == QLatin1String("QFrame") && widget->objectName() == QLatin1String("Panel1"))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (className == QLatin1String("TLinkStrip") &&
        widget->objectName() == QLatin1String("StaticText1"))
        return new TCreditStripAccessible(widget);
    return nullptr;
}

// What assistive technologies announce for a control: its name and what it
// does or holds.
void Describe(QWidget* control, const char* name, const char* description) {
    control->setAccessibleName(QString::fromUtf8(name));
    control->setAccessibleDescription(QString::fromUtf8(description));
}

// The program's engines, made at start-up.
quenvara::TPuzzleEngines Engines() {
    return {*quenvara::Partitioner, *quenvara::Selector, *quenvara::PrimeTable};
}

void AppendLine(QPlainTextEdit* memo, const std::string& line) {
    memo->appendPlainText(QString::fromStdString(line));
}

// The designed frame: 1042 x 648 around a client area of 1034 x 611.
const QMargins DesignFrame{Scaled(4), Scaled(29), Scaled(4), Scaled(8)};
const QPoint DesignPlace{Scaled(317), Scaled(175)};
const QSize DesignClient{Scaled(1034), Scaled(611)};

} // namespace

const QUrl TForm1::CreditUrl{QStringLiteral("https://en.wikipedia.org/wiki/Prime_number")};

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    static const bool accessibleRoles = (QAccessible::installFactory(MakeFormAccessible), true);
    Q_UNUSED(accessibleRoles);
    BuildControls();
    DescribeControls();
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
    Memo1->setPlainText(ToLines(PuzzleLines).join(u'\n'));
    FitFontToLines(Memo1, ToLines(PuzzleLines));

    Part1Btn =
        MakeButton(Panel1, "Part1Btn", "Answer Question  1", DesignRect(376, 120, 185, 25), sans20);
    Part2Btn =
        MakeButton(Panel1, "Part2Btn", "Answer Question 2", DesignRect(379, 199, 182, 31), sans20);

    Memo2 =
        MakeMemo(Panel1, "Memo2", DesignRect(585, 17, 232, 496), arial17, Qt::ScrollBarAlwaysOn);
    Memo2->setPlainText(ToLines(InstructionLines).join(u'\n'));
    FitFontToLines(Memo2, ToLines(InstructionLines));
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

    connect(Part1Btn, &QPushButton::clicked, this, &TForm1::Part1BtnClick);
    connect(Part2Btn, &QPushButton::clicked, this, &TForm1::Part2BtnClick);
    connect(Memo2, &TMemo::Clicked, this, &TForm1::Memo2Click);
    connect(StaticText1, &TLinkStrip::Clicked, this, &TForm1::StaticText1Click);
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
    connect(ListLineAction, &QAction::triggered, this, &TForm1::Memo2Click);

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

namespace {

// What the platform reports as a frame is used only within these bounds; a
// window manager's frame is a few dozen pixels at most, and outside the
// bounds (or in arithmetic on such values) lies overflow, not a frame.
constexpr qint64 LargestFrame = 1000;
// X11 coordinates are 16-bit; a place beyond these is no place on a screen.
constexpr qint64 LargestPlace = 32767;

bool Between(qint64 value, qint64 low, qint64 high) {
    return value >= low && value <= high;
}

// Value kept inside [Low, High]; where the range is empty (an area smaller
// than the rectangle), Low.
qint64 Bounded(qint64 low, qint64 value, qint64 high) {
    return high < low ? low : qBound(low, value, high);
}

} // namespace

// Tells the window when the X server reports what a window manager does once
// it has framed and mapped a window (setting its frame extents, configuring
// it): Qt learns the frame from these without telling the widget where the
// client itself does not move. Only the kind of each event is read;
// the window checks its frame itself.
class TFrameWatch : public QAbstractNativeEventFilter {
  public:
    // Whether the window manager has mapped a window since the watch began.
    bool Mapped = false;
    explicit TFrameWatch(std::function<void()> Changed) : Notify(std::move(Changed)) {}
    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
        if (Type != "xcb_generic_event_t" || Message == nullptr) return false;
        // The first byte of every X event is its kind, the top bit marking a
        // sent one: MapNotify 19, ReparentNotify 21, ConfigureNotify 22,
        // PropertyNotify 28.
        // A window manager maps the frame once it has built it; before that
        // the frame may still be growing its decorations.
        const unsigned kind = *static_cast<const unsigned char*>(Message) & 0x7fU;
        Mapped = Mapped || kind == 19;
        if (Mapped && (kind == 19 || kind == 22 || kind == 28)) Notify();
        return false;
    }

  private:
    std::function<void()> Notify;
};

// The platform's own reading of the frame, taken afresh each time. The
// widget's copy (frameGeometry(), pos()) is renewed only when the client
// moves or is resized, and can keep a reading taken while the window manager
// was still building the frame (the client at the frame's corner, say).
QMargins TForm1::FrameMargins() const {
    if (!FrameKnown()) return DesignFrame;
    const QMargins frame = windowHandle()->frameMargins();
    for (const int side : {frame.left(), frame.top(), frame.right(), frame.bottom()})
        if (!Between(side, 0, LargestFrame)) return DesignFrame;
    return frame;
}

bool TForm1::FrameKnown() const {
    const QWindow* handle = windowHandle();
    return isVisible() && handle != nullptr && !handle->frameMargins().isNull();
}

bool TForm1::CanPlaceWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void TForm1::FitIntoScreen(const QMargins& Frame) {
    const QScreen* where = screen();
    if (where == nullptr) return;
    const QRect area = where->availableGeometry();
    // Placement starts from the designed place and size, in the frame given;
    // all in 64 bits, whatever the platform reports.
    const QSize designed = DesignClient.grownBy(Frame);
    qint64 left = DesignPlace.x();
    qint64 top = DesignPlace.y();
    qint64 wide = designed.width();
    qint64 high = designed.height();
    Placed = true;
    // At a fractional scale the frame's place and size are rounded to device
    // pixels apart; a logical pixel to spare at the screen's right and bottom
    // keeps all of its device pixels inside.
    const qreal ratio = devicePixelRatioF();
    const qint64 spare = ratio != std::floor(ratio) ? 1 : 0;
    const qint64 right = qint64(area.left()) + area.width() - spare;
    const qint64 bottom = qint64(area.top()) + area.height() - spare;
    const bool inside =
        left >= area.left() && top >= area.top() && left + wide <= right && top + high <= bottom;
    if (!inside) {
        if (wide <= right - area.left() && high <= bottom - area.top()) {
            left = Bounded(area.left(), left, right - wide);
            top = Bounded(area.top(), top, bottom - high);
        } else {
            left = area.left();
            top = area.top();
            wide = right - area.left();
            high = bottom - area.top();
        }
    }
    PlacedSize = QSize(int(qMax<qint64>(1, wide - Frame.left() - Frame.right())),
                       int(qMax<qint64>(1, high - Frame.top() - Frame.bottom())));
    // The client's own geometry: move() would place the frame's corner by
    // the widget's copy of the frame, which may be stale.
    setGeometry(QRect(QPoint(int(Bounded(-LargestPlace, left + Frame.left(), LargestPlace)),
                             int(Bounded(-LargestPlace, top + Frame.top(), LargestPlace))),
                      PlacedSize));
}

void TForm1::PlaceOnShow() {
    if ((windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) {
        Placed = Settled = true;
        return;
    }
    if (CanPlaceWindows()) {
        FitIntoScreen(DesignFrame);
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            FrameWatch = std::make_unique<TFrameWatch>([this] {
                if (FrameCheckPending) return;
                FrameCheckPending = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        FrameCheckPending = false;
                        FollowPlacement(QEvent::None);
                    },
                    Qt::QueuedConnection);
            });
            QCoreApplication::instance()->installNativeEventFilter(FrameWatch.get());
        }
        return;
    }
    // The compositor places the window, and the available geometry is the
    // whole output, its panels included: where the designed size does not
    // fit there, the compositor is asked for all the room it gives.
    Placed = Settled = true;
    const QScreen* where = screen();
    if (where == nullptr) return;
    const QSize designed = DesignClient.grownBy(DesignFrame);
    const QRect area = where->availableGeometry();
    if (designed.width() > area.width() || designed.height() > area.height())
        setWindowState(windowState() | Qt::WindowMaximized);
}

// The frame watch, if still installed, takes itself off the application.
TForm1::~TForm1() {
    quenvara::SelectionMessageHook = std::move(EngineHookBefore);
}

void TForm1::Settle() {
    Settled = true;
    // Removed later: the filter may be the one calling.
    if (FrameWatch != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(FrameWatch.get());
        const auto release = [this] { FrameWatch.reset(); };
        QMetaObject::invokeMethod(this, release, Qt::QueuedConnection);
    }
}

void TForm1::FollowPlacement(QEvent::Type Why) {
    if (!Placed || Settled) return;
    // Under X11 the frame counts once the window manager has mapped it; a
    // size it gave before that is a constraint, the placement's business.
    const bool framed = FrameKnown() && (FrameWatch == nullptr || FrameWatch->Mapped);
    // A size no larger than the one asked for is the window manager keeping
    // the frame inside the screen as it maps the window, which the placement
    // with the real frame answers; any other is the user's or the compositor's.
    const bool constrained =
        size().width() <= PlacedSize.width() && size().height() <= PlacedSize.height();
    if ((windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) != 0 ||
        (framed && Why == QEvent::Resize && size() != PlacedSize && !constrained)) {
        Settle();
        return;
    }
    if (!framed) return;
    Settle();
    // Nobody but the program has placed the window yet (the user needs the
    // frame to move it), so it goes to its designed place in the real frame.
    const QMargins frame = FrameMargins();
    const QPoint client = DesignPlace + QPoint(frame.left(), frame.top());
    if (geometry().topLeft() != client || size() != PlacedSize) FitIntoScreen(frame);
}

void TForm1::DescribeControls() {
    setAccessibleDescription(
        QStringLiteral("Two puzzles about the digits 1 to 9, answered by search"));
    Describe(Panel1, "Puzzles",
             "The puzzle statement, the two answer buttons, the summary of prime sets and the "
             "list of one partition's prime sets");
    Describe(Memo1, "Puzzle statement",
             "The two questions about the digits 1 to 9 that the answer buttons answer");
    Describe(Part1Btn, "Answer Question 1",
             "Answers question 1: how many nine-digit primes use each of the digits 1 to 9 "
             "once. The answer and its reason come in a message box");
    Describe(Part2Btn, "Answer Question 2",
             "Answers question 2: in how many ways the digits 1 to 9 can be cut into sets of "
             "primes. Fills the summary with one line per partition of 9 and gives the total in "
             "a message box, in about a tenth of a second");
    Describe(Memo2, "Summary of prime sets",
             "Instructions at first; after question 2, one line per partition of 9 with its "
             "number of prime sets. Clicking a line, or Ctrl+Return on the line that holds the "
             "caret, lists that partition's sets");
    Describe(Memo3, "Prime sets of the clicked partition",
             "Up to 100 prime sets of the partition whose summary line was clicked, one set "
             "per line");
    Describe(StaticText1, "Read more about prime numbers",
             "Link: opens a web page about prime numbers in the browser; Return or Space "
             "follows it from the keyboard");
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
    case QEvent::Show:
        if (!Placed) PlaceOnShow();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        // The window manager's frame becomes known once it has framed the
        // mapped window, soon or late on a busy desktop; the move or resize
        // that framing causes places the window again with the real frame.
        FollowPlacement(Event->type());
        break;
    default:
        break;
    }
    return QWidget::event(Event);
}

void TForm1::FormActivate() {
    SetKeys = quenvara::TSetKeys{};
}

void TForm1::StaticText1Click() {
    // Like the shell's "open", a failure to start a browser is not reported.
    QDesktopServices::openUrl(CreditUrl);
}

void TForm1::Part1BtnClick() {
    const std::int32_t count =
        quenvara::CountNineDigitPrimes(*quenvara::Selector, *quenvara::PrimeTable);
    Memo2->clear();
    Memo2->EndOfProgramOutput();
    ShowMessage(this, FormatText(QString::fromUtf8(Question1Message), {count}));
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
        run = quenvara::FindPrimeSets(Engines());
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
    else
        ShowMessage(this, FormatText(QString::fromUtf8(CountMismatchMessage),
                                     {double(tally.Total), double(tally.Unique)}));
}

std::int32_t TForm1::LineOfCaret(const QPlainTextEdit* Memo) {
    const QTextCursor cursor = Memo->textCursor();
    return Memo->document()->findBlock(cursor.selectionStart()).blockNumber();
}

void TForm1::Memo2Click() {
    const std::int32_t line = LineOfCaret(Memo2);
    const QString text = Memo2->document()->findBlockByNumber(line).text();
    const qsizetype p = text.indexOf(u'[');
    if (p < 0) {
        ShowMessage(this, QString::fromUtf8(NoPartitionMessage));
        return;
    }
    const qsizetype q = text.indexOf(u']', p + 1);
    const QString inner = q < 0 ? QString() : text.mid(p + 1, q - p - 1);

    // The line names its partition between its brackets; the area is
    // editable, so the line's position says nothing (a Return typed above it,
    // a line typed below the summary), and the entry is found by that text.
    const std::size_t index = quenvara::FindPartition(PartitionTable, inner.toStdString());
    if (index == 0) {
        // The bracketed text may be anything typed, of any length: it is
        // shortened in the box where it would not fit the screen.
        ShowMessage(this, QString::fromUtf8(PartitionNotFoundMessage), {inner});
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
        listed = quenvara::ListPrimeSetKeys(
            Engines(), PartitionTable[static_cast<std::size_t>(Index)], MaxSets, std::move(listed));
    for (std::size_t i = before; i < listed.size(); ++i)
        AppendLine(Lines, listed[i]);
    MaxSets = static_cast<std::int32_t>(listed.size());
}
