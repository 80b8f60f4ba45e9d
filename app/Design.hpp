// The window as it was designed, at 120 pixels per inch: the designed place,
// frame and client size, fonts by character height, and the factories that
// make the text areas and buttons at their designed places.
#pragma once

#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QtGlobal>

class QPlainTextEdit;
class QPushButton;
class QWidget;
class TMemo;

// Design pixels (120 per inch) in Qt's logical pixels (96 per inch); Qt scales
// those to the screen itself.
constexpr int Scaled(int DesignPixels) {
    return qRound(DesignPixels * 96.0 / 120.0);
}
constexpr QRect DesignRect(int Left, int Top, int Width, int Height) {
    return {Scaled(Left), Scaled(Top), Scaled(Width), Scaled(Height)};
}

// A font whose character height was given in design pixels.
QFont DesignFont(const QStringList& Families, int DesignHeight);
// Arial where it is installed, else its metric twin.
extern const QStringList ArialFamilies;
// A plain sans-serif in place of the old bitmap "MS Sans Serif".
extern const QStringList SansFamilies;

// The designed frame: 1042 x 648 around a client area of 1034 x 611, its
// corner at 317, 175.
inline constexpr QMargins DesignFrame{Scaled(4), Scaled(29), Scaled(4), Scaled(8)};
inline constexpr QPoint DesignPlace{Scaled(317), Scaled(175)};
inline constexpr QSize DesignClient{Scaled(1034), Scaled(611)};

// A multi-line text area as the window uses them: editable, wrapping at its
// width, Tab moving the focus on instead of being typed.
TMemo* MakeMemo(QWidget* Parent, const char* Name, const QRect& Geometry, const QFont& Font,
                Qt::ScrollBarPolicy Vertical);

// The statement and the instructions were broken into lines by hand for their
// areas; where the installed font runs wider than the one they were written
// for, the font is made a little smaller rather than let a line wrap.
void FitFontToLines(QPlainTextEdit* Memo, const QStringList& Lines);

// A button at its designed place, grown where the style needs more room than
// the design gave so that its caption is never clipped.
QPushButton* MakeButton(QWidget* Parent, const char* Name, const char* Caption,
                        const QRect& Geometry, const QFont& Font);
