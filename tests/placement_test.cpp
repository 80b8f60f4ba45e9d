// Tests of the window's place in its screen (TPlacement) on Qt's offscreen
// platform; CTest runs them again at 125 %, 150 % and 200 % and on screens
// where the designed frame fits and where it must be moved in
// (tests/CMakeLists.txt). The placement under real window managers is
// tests/e2e/screens_e2e.sh's.
#include "Form1Fixture.hpp"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

class PlacementTest : public Form1Test {};

TEST_F(PlacementTest, TheWindowLiesInTheScreenAndEveryControlCanBeScrolledTo) {
    const QRect area = form->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(form->frameGeometry()))
        << form->frameGeometry().width() << "x" << form->frameGeometry().height() << " on "
        << area.width() << "x" << area.height();
    // At its designed place and size (827 x 489 at 254, 140, in a frame of
    // 3, 23, 3 and 6 pixels) where that fits; else moved in at that size where
    // the size fits; else over the whole area.
    const QMargins frame(3, 23, 3, 6);
    const QRect designed(QPoint(254, 140), QSize(827, 489).grownBy(frame));
    const QRect client = form->geometry();
    if (area.contains(designed)) {
        EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(254, 140));
        EXPECT_EQ(client.size(), QSize(827, 489));
    } else if (designed.width() <= area.width() && designed.height() <= area.height()) {
        EXPECT_EQ(client.size(), QSize(827, 489));
    } else {
        // Within a pixel of rounding at a fractional scale.
        EXPECT_GE(client.width(), area.width() - frame.left() - frame.right() - 1);
        EXPECT_GE(client.height(), area.height() - frame.top() - frame.bottom() - 1);
    }
    // The panel keeps its designed size: where the window is smaller the area
    // around it scrolls by the difference, and where it fits nothing scrolls.
    const QSize view = form->PanelScroller->viewport()->size();
    const QSize panel = form->Panel1->minimumSize();
    EXPECT_EQ(form->PanelScroller->horizontalScrollBar()->maximum(),
              qMax(0, panel.width() - view.width()))
        << view.width() << " wide for " << panel.width();
    EXPECT_EQ(form->PanelScroller->verticalScrollBar()->maximum(),
              qMax(0, panel.height() - view.height()))
        << view.height() << " high for " << panel.height();
    for (QWidget* control : std::initializer_list<QWidget*>{
             form->Memo1, form->Part1Btn, form->Part2Btn, form->Memo2, form->Memo3}) {
        const QPoint centre = control->geometry().center();
        form->PanelScroller->ensureVisible(centre.x(), centre.y(), control->width() / 2,
                                           control->height() / 2);
        QCoreApplication::processEvents();
        const QRect shown = control->visibleRegion().boundingRect();
        EXPECT_GE(shown.width(),
                  qMin(control->width(), form->PanelScroller->viewport()->width()) - 1)
            << control->objectName().toStdString();
        EXPECT_GE(shown.height(),
                  qMin(control->height(), form->PanelScroller->viewport()->height()) - 1)
            << control->objectName().toStdString();
    }
    EXPECT_FALSE(form->StaticText1->visibleRegion().isEmpty());
}

} // namespace
