#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include "widgets/MainWidget.h"

namespace Preview {

// The main window's background with the previewed widgets at their
// main-widget rectangles. Antialiased edges depend on where a widget lies in
// its window, so the stage spans the whole main widget and a picture is cut
// from it: area, the rectangle the widgets occupy.
class Stage : public QWidget
{
public:
    explicit Stage(const QRect &area);

    // Places a child at its main-widget rectangle.
    void place(QWidget *widget, const QRect &rect);

    // What the picker shows in the area.
    QPixmap picture();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QRect m_area;
    QImage m_background;
};

// Where the main widget puts its children for the current collection: the
// layout of a main widget built once, off screen, over the same store.
const Velmar::MainWidgetLayout &mainLayout();

// The bottom of the working rectangle once the link labels' line is taken
// off: the search field stands on it.
int contentBottom();

} // namespace Preview
