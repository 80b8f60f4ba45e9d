// The window's message boxes and the formatting of their texts.
#include "Messages.hpp"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>

#include <cmath>
#include <vector>

namespace {

// Room kept around a box's text inside the area it may take: the box's own
// margins and button row, and a window manager's frame.
constexpr int ChromeWidth = 80;
constexpr int ChromeHeight = 140;
// Room kept between a box drawn inside its window and the window's edges, and
// the width of its frame and shadow.
constexpr int InsideMargin = 12;
constexpr int FrameWidth = 1;
constexpr int ShadowWidth = 4;

std::optional<bool> InsideOverride;
int OpenBoxes = 0;

// A message box whose text keeps one row per line where the room is wide
// enough (the stock box wraps at about half the screen's width), and which is
// never larger than its room: the screen's available area for a box of its
// own, its window's inside for a box drawn there.
class TMessageBox : public QMessageBox {
  public:
    TMessageBox(const QString& Text, QWidget* Owner)
        : QMessageBox(QMessageBox::NoIcon, QStringLiteral("Quenvara"), Text, QMessageBox::Ok,
                      Owner) {
        setTextFormat(Qt::PlainText);
    }

    static QRect AvailableArea(const QWidget* Near) {
        const QScreen* screen = Near != nullptr ? Near->screen() : nullptr;
        if (screen == nullptr) screen = QGuiApplication::primaryScreen();
        return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    }

    // The room the box may take: for a box inside a window, the window less
    // a margin, in the window's coordinates.
    QRect Room() const {
        if (isWindow()) return AvailableArea(this);
        const QWidget* layer = parentWidget();
        return layer->rect().adjusted(InsideMargin, InsideMargin, -InsideMargin, -InsideMargin);
    }

  protected:
    void showEvent(QShowEvent* Event) override {
        // The box sizes itself from its layout's minimum width, on showing and
        // on every layout request; a text label at least as wide as the text's
        // widest line keeps each line on one row through all of them.
        const QRect area = Room();
        if (QLabel* label = TextLabel()) {
            const QMargins margins = label->contentsMargins();
            const int indent = qMax(label->indent(), 0) + qMax(label->margin(), 0);
            const int widest =
                label->fontMetrics().boundingRect(area, Qt::AlignLeft, label->text()).width() +
                margins.left() + margins.right() + 2 * indent + 2;
            if (widest + ChromeWidth <= area.width()) label->setMinimumWidth(widest);
        }
        QMessageBox::showEvent(Event);
        if (width() > area.width() || height() > area.height())
            setFixedSize(size().boundedTo(area.size()));
        if (!isWindow()) {
            // The OK button takes the keyboard, as it does in a box of its own.
            if (QAbstractButton* ok = button(QMessageBox::Ok)) ok->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Placed before it had its size: centred on its owner again, inside the area.
        const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        QRect placed(QPoint(), frameGeometry().size().boundedTo(area.size()));
        placed.moveCenter(owner != nullptr ? owner->frameGeometry().center() : area.center());
        placed.moveLeft(qBound(area.left(), placed.left(), area.right() - placed.width() + 1));
        placed.moveTop(qBound(area.top(), placed.top(), area.bottom() - placed.height() + 1));
        move(placed.topLeft());
    }

    // Inside a window, Tab and Shift+Tab go round the box's own controls.
    bool focusNextPrevChild(bool Next) override {
        if (isWindow()) return QMessageBox::focusNextPrevChild(Next);
        QWidget* const start = focusWidget() != nullptr ? focusWidget() : this;
        QWidget* candidate = start;
        do {
            candidate = Next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
            if (isAncestorOf(candidate) && candidate->isVisibleTo(this) && candidate->isEnabled() &&
                (candidate->focusPolicy() & Qt::TabFocus) != 0) {
                candidate->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        } while (candidate != start && candidate != this);
        return true;
    }

    bool event(QEvent* Event) override {
        // Inside a window, the window's shortcuts (Ctrl+Q, Ctrl+Return) wait
        // until the box is closed, as they do behind a box of its own: every
        // key pressed in the box is the box's.
        if (!isWindow() && Event->type() == QEvent::ShortcutOverride) {
            Event->accept();
            return true;
        }
        return QMessageBox::event(Event);
    }

  private:
    // The label that shows the box's text: the child label holding it.
    QLabel* TextLabel() const {
        for (QLabel* label : findChildren<QLabel*>())
            if (label->text() == text()) return label;
        return nullptr;
    }
};

// Over the whole inside of a window while a box is drawn there: draws nothing
// but the box's frame and shadow, takes every click and wheel turn aimed at
// the controls beneath, and keeps the box centred as the window's size
// changes (maximised, restored, resized by the compositor).
class TBoxLayer : public QWidget {
  public:
    explicit TBoxLayer(QWidget* Window) : QWidget(Window) {
        setObjectName(QStringLiteral("BoxLayer"));
        setGeometry(Window->rect());
        Window->installEventFilter(this);
    }

    void Hold(QWidget* Box) {
        Held = Box;
        Box->installEventFilter(this);
        Centre();
    }

  protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == parentWidget() && Event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (Watched == parentWidget() && Event->type() == QEvent::Hide &&
                   !Event->spontaneous()) {
            // The window closed under the box (its title bar's button, the
            // compositor): the box goes with it, as a box of its own would.
            // (A window minimised is hidden by the window system: the box
            // stays.)
            if (auto* box = qobject_cast<QDialog*>(Held)) box->reject();
        } else if (Watched == Held &&
                   (Event->type() == QEvent::Resize || Event->type() == QEvent::Move ||
                    Event->type() == QEvent::Show)) {
            Centre();
        }
        return QWidget::eventFilter(Watched, Event);
    }
    void resizeEvent(QResizeEvent* Event) override {
        QWidget::resizeEvent(Event);
        Centre();
    }
    void paintEvent(QPaintEvent*) override {
        if (Held == nullptr || !Held->isVisible()) return;
        QPainter painter(this);
        const QRect box = Held->geometry();
        for (int i = ShadowWidth; i > 0; --i) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 18));
            painter.drawRect(box.adjusted(-FrameWidth - i + 2, -FrameWidth - i + 2, FrameWidth + i,
                                          FrameWidth + i));
        }
        painter.setPen(QPen(palette().color(QPalette::Dark), FrameWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(-FrameWidth, -FrameWidth, 0, 0));
    }
    void mousePressEvent(QMouseEvent* Event) override { Event->accept(); }
    void mouseReleaseEvent(QMouseEvent* Event) override { Event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* Event) override { Event->accept(); }
    void wheelEvent(QWheelEvent* Event) override { Event->accept(); }

  private:
    void Centre() {
        if (Held == nullptr) return;
        QRect placed(QPoint(), Held->size());
        placed.moveCenter(rect().center());
        placed.moveLeft(qMax(placed.left(), 0));
        placed.moveTop(qMax(placed.top(), 0));
        if (Held->geometry() != placed) Held->move(placed.topLeft());
        update();
    }
    QWidget* Held = nullptr;
};

// Counts the open boxes while one is shown.
class TOpenBox {
  public:
    TOpenBox() { ++OpenBoxes; }
    ~TOpenBox() { --OpenBoxes; }
    TOpenBox(const TOpenBox&) = delete;
    TOpenBox& operator=(const TOpenBox&) = delete;
};

// A box of the program's with its text, selectable or not.
TMessageBox* MakeBox(const QString& Text, TBoxText Kind, QWidget* Parent) {
    auto* box = new TMessageBox(Text, Parent);
    if (Kind == TBoxText::Selectable)
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return box;
}

// Shows Text in a box drawn inside Window until the box is closed; the focus
// goes back to where it was. The box belongs to the window's layer, so that
// the window, should it go meanwhile, takes both with it.
void ExecInside(const QString& Text, TBoxText Kind, QWidget* Window) {
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();
    const QPointer<TBoxLayer> layer = new TBoxLayer(Window);
    TMessageBox* box = MakeBox(Text, Kind, layer);
    box->setParent(layer, Qt::Widget);
    box->setAutoFillBackground(true);
    // Placed by the layer, not by the dialog's own centring on a window.
    box->setAttribute(Qt::WA_Moved);
    layer->Hold(box);
    layer->show();
    layer->raise();
    box->exec();
    delete layer;
    if (focusBefore != nullptr) focusBefore->setFocus(Qt::OtherFocusReason);
}

bool IsLineBreak(QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The rows of Text: its lines, split at every line break.
QStringList Rows(const QString& Text) {
    QStringList rows;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= Text.size(); ++i) {
        if (i < Text.size() && !IsLineBreak(Text[i])) continue;
        rows << Text.mid(start, i - start);
        start = i + 1;
    }
    return rows;
}

int WidestRow(const QStringList& Rows, const QFontMetrics& Metrics) {
    int widest = 0;
    for (const QString& row : Rows)
        widest = qMax(widest, Metrics.horizontalAdvance(row));
    return widest;
}

// Whether every row of Text fits Room.
bool Fits(const QString& Text, const QFontMetrics& Metrics, const QSize& Room) {
    const QStringList rows = Rows(Text);
    return WidestRow(rows, Metrics) <= Room.width() &&
           rows.size() * Metrics.lineSpacing() <= Room.height();
}

// Text on one row, shortened in its middle to at most Width pixels.
QString ElidedRow(QString Text, const QFontMetrics& Metrics, int Width) {
    for (QChar& c : Text)
        if (IsLineBreak(c)) c = u' ';
    return Metrics.elidedText(Text, Qt::ElideMiddle, qMax(Width, 0));
}

QSize MessageRoom(const QWidget* Owner, const QFontMetrics& Metrics) {
    QRect area = TMessageBox::AvailableArea(Owner);
    if (Owner != nullptr && BoxesInsideWindow())
        area = Owner->window()->rect().adjusted(InsideMargin, InsideMargin, -InsideMargin,
                                                -InsideMargin);
    return {area.width() - ChromeWidth, qMax(area.height() - ChromeHeight, Metrics.lineSpacing())};
}

} // namespace

QString WesternDigits(const QString& Number, const QLocale& Locale) {
    const QString zero = Locale.zeroDigit();
    if (zero.size() != 1 || zero == u"0") return Number;
    const char16_t first = zero.front().unicode();
    QString western = Number;
    for (QChar& c : western)
        if (c.unicode() >= first && c.unicode() <= first + 9)
            c = QChar(u'0' + (c.unicode() - first));
    return western;
}

QString FormatGrouped(double Value) {
    QLocale locale;
    // The C locale omits separators by default; its own separator is a comma.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const double rounded = std::round(Value);
    if (std::isfinite(rounded) && std::fabs(rounded) < 9.0e18)
        return WesternDigits(locale.toString(static_cast<qlonglong>(rounded)), locale);
    return WesternDigits(locale.toString(Value, 'f', 0), locale);
}

namespace {

QString FormatArgs(const QString& Format, const std::vector<QVariant>& Args) {
    static const QStringList directives{QStringLiteral("%.0n"), QStringLiteral("%.1f"),
                                        QStringLiteral("%d"), QStringLiteral("%s")};
    QString result;
    auto arg = Args.begin();
    qsizetype i = 0;
    while (i < Format.size()) {
        QString matched;
        if (Format[i] == u'%' && arg != Args.end()) {
            for (const QString& directive : directives)
                if (Format.mid(i, directive.size()) == directive) matched = directive;
        }
        if (matched.isEmpty()) {
            result += Format[i++];
            continue;
        }
        if (matched == u"%.0n")
            result += FormatGrouped(arg->toDouble());
        else if (matched == u"%.1f")
            result += WesternDigits(QLocale().toString(arg->toDouble(), 'f', 1), QLocale());
        else if (matched == u"%d")
            result += QString::number(arg->toLongLong());
        else
            result += arg->toString();
        ++arg;
        i += matched.size();
    }
    return result;
}

} // namespace

QString FormatText(const QString& Format, std::initializer_list<QVariant> Args) {
    return FormatArgs(Format, std::vector<QVariant>(Args));
}

QString FormatToFit(const QString& Format, std::initializer_list<QVariant> Args,
                    const QFontMetrics& Metrics, const QSize& Room) {
    const QString full = FormatText(Format, Args);
    if (Fits(full, Metrics, Room)) return full;
    // The text with every string argument left out shows how much room the
    // rest takes; the arguments share what is left of the widest row.
    std::vector<QVariant> shortened(Args.begin(), Args.end());
    int strings = 0;
    for (QVariant& arg : shortened)
        if (arg.typeId() == QMetaType::QString) {
            arg = QString();
            ++strings;
        }
    if (strings == 0) return full;
    const QString frame = FormatArgs(Format, shortened);
    const int share = (Room.width() - WidestRow(Rows(frame), Metrics)) / strings;
    auto original = Args.begin();
    for (QVariant& arg : shortened) {
        if (arg.typeId() == QMetaType::QString)
            arg = ElidedRow(original->toString(), Metrics, share);
        ++original;
    }
    return FormatArgs(Format, shortened);
}

bool BoxesInsideWindow() {
    if (InsideOverride.has_value()) return *InsideOverride;
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void SetBoxesInsideWindow(std::optional<bool> Inside) {
    InsideOverride = Inside;
}

bool BoxOpen() {
    return OpenBoxes > 0;
}

void ShowMessage(QWidget* Owner, const QString& Text, TBoxText Kind) {
    QString shown = Text;
    shown.replace(u'\r', u'\n');
    const TOpenBox open;
    QWidget* window = Owner != nullptr ? Owner->window() : nullptr;
    if (window != nullptr && BoxesInsideWindow()) {
        ExecInside(shown, Kind, window);
        return;
    }
    // A dialog of one fixed size: X11 window managers are asked for no
    // maximise button (Qt's Motif hints), Windows gives none.
    const QPointer<TMessageBox> box = MakeBox(shown, Kind, Owner);
    box->exec();
    delete box;
}

void ShowMessage(QWidget* Owner, const QString& Format, std::initializer_list<QVariant> Args,
                 TBoxText Kind) {
    const QFontMetrics metrics(QApplication::font("QMessageBox"));
    ShowMessage(Owner, FormatToFit(Format, Args, metrics, MessageRoom(Owner, metrics)), Kind);
}

void ShowEngineMessage(const std::string& Text) {
    ShowMessage(QApplication::activeWindow(), QString::fromStdString(Text));
}
