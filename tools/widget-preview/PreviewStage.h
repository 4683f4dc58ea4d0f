#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include "widgets/MainWidget.h"

namespace Preview {

// A piece of the main window: the main background behind the rectangle
// that the previewed widgets occupy in the main widget, no more, so that
// a screenshot holds what the picker shows there.
class Stage : public QWidget
{
public:
    explicit Stage(const QRect &area);

    // Places a child at its main-widget rectangle.
    void place(QWidget *widget, const QRect &rect);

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
