#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace Preview {

// A piece of the main window: the main background behind the rectangle
// that the previewed widgets occupy in the main widget.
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

// The bottom of the working rectangle once the link labels' line is taken
// off, as the main widget lays it out.
int contentBottom();

} // namespace Preview
