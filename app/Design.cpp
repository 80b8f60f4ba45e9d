// The designed metrics, fonts and control factories of Design.hpp.
#include "Design.hpp"

#include "Memo.hpp"

#include <QFontMetricsF>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QtMath>

// Turns character heights in design pixels into point-sized fonts, and builds text areas and
// buttons from fonts and rectangles that are applied as given, so callers scale them beforehand.
// FitFontToLines reads the width, font, margin and scroll-bar policy that MakeMemo sets, and so
// has to run after it. New controls belong to the parent they are made with, which deletes them.
QFont DesignFont(const QStringList& Families, int DesignHeight) {
    QFont font;
    font.setFamilies(Families);
    font.setStyleHint(QFont::SansSerif);
    // 72 points and 120 design pixels both make an inch, so a height of 17 becomes 10.2 points.
    font.setPointSizeF(DesignHeight * 72.0 / 120.0);
    return font;
}

const QStringList ArialFamilies{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Arimo")};
const QStringList SansFamilies{QStringLiteral("Microsoft Sans Serif"),
                               QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};

TMemo* MakeMemo(QWidget* Parent, const char* Name, const QRect& Geometry, const QFont& Font,
                Qt::ScrollBarPolicy Vertical) {
    auto* memo = new TMemo(Parent);
    memo->setObjectName(QString::fromUtf8(Name));
    memo->setGeometry(Geometry);
    memo->setFont(Font);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setTabChangesFocus(true);
    memo->setVerticalScrollBarPolicy(Vertical);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->document()->setDocumentMargin(2);
    return memo;
}

void FitFontToLines(QPlainTextEdit* Memo, const QStringList& Lines) {
    int room =
        Memo->width() - 2 * Memo->frameWidth() - 2 * qCeil(Memo->document()->documentMargin()) - 2;
    if (Memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        room -= Memo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Memo);
    QFont font = Memo->font();
    // The floor is 85% of the starting size, 8.67 points for 10.2. The size is tested before each
    // step of 0.1, so the last step may end just below it; a line still too wide then wraps.
    const qreal smallest = font.pointSizeF() * 0.85;
    auto widest = [&Lines](const QFont& candidate) {
        const QFontMetricsF metrics(candidate);
        qreal width = 0;
        for (const QString& line : Lines)
            width = qMax(width, metrics.horizontalAdvance(line.trimmed()));
        return width;
    };
    while (widest(font) > room && font.pointSizeF() > smallest)
        font.setPointSizeF(font.pointSizeF() - 0.1);
    Memo->setFont(font);
}

QPushButton* MakeButton(QWidget* Parent, const char* Name, const char* Caption,
                        const QRect& Geometry, const QFont& Font) {
    auto* button = new QPushButton(QString::fromUtf8(Caption), Parent);
    button->setObjectName(QString::fromUtf8(Name));
    button->setFont(Font);
    // Enter and Return press the focused button, as Space does.
    button->setAutoDefault(true);
    // Asked for after the font is set, since the hint depends on it. Any growth goes right and
    // down; the top left corner stays put.
    const QSize hint = button->sizeHint();
    button->setGeometry(Geometry.x(), Geometry.y(), qMax(Geometry.width(), hint.width()),
                        qMax(Geometry.height(), hint.height()));
    return button;
}
