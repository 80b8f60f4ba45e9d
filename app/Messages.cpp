// The window's message boxes and the formatting of their texts.
#include "Messages.hpp"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>

#include <cmath>
#include <vector>

namespace {

// Room kept around a box's text inside the screen's available area: the box's
// own margins and button row, and a window manager's frame.
constexpr int ChromeWidth = 80;
constexpr int ChromeHeight = 140;

// A message box whose text keeps one row per line where the screen is wide
// enough (the stock box wraps at about half the screen's width), and which is
// never larger than the screen's available area.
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

  protected:
    void showEvent(QShowEvent* Event) override {
        // The box sizes itself from its layout's minimum width, on showing and
        // on every layout request; a text label at least as wide as the text's
        // widest line keeps each line on one row through all of them.
        const QRect area = AvailableArea(this);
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
        // Placed before it had its size: centred on its owner again, inside the area.
        const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        QRect placed(QPoint(), frameGeometry().size().boundedTo(area.size()));
        placed.moveCenter(owner != nullptr ? owner->frameGeometry().center() : area.center());
        placed.moveLeft(qBound(area.left(), placed.left(), area.right() - placed.width() + 1));
        placed.moveTop(qBound(area.top(), placed.top(), area.bottom() - placed.height() + 1));
        move(placed.topLeft());
    }

  private:
    // The label that shows the box's text: the child label holding it.
    QLabel* TextLabel() const {
        for (QLabel* label : findChildren<QLabel*>())
            if (label->text() == text()) return label;
        return nullptr;
    }
};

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
    const QRect area = TMessageBox::AvailableArea(Owner);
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

void ShowMessage(QWidget* Owner, const QString& Text) {
    QString shown = Text;
    shown.replace(u'\r', u'\n');
    TMessageBox box(shown, Owner);
    box.exec();
}

void ShowMessage(QWidget* Owner, const QString& Format, std::initializer_list<QVariant> Args) {
    const QFontMetrics metrics(QApplication::font("QMessageBox"));
    ShowMessage(Owner, FormatToFit(Format, Args, metrics, MessageRoom(Owner, metrics)));
}

void ShowEngineMessage(const std::string& Text) {
    ShowMessage(QApplication::activeWindow(), QString::fromStdString(Text));
}
