/*
 * Sizes the stage like the main widget, paints the theme background, hosts placed children and
 * cuts pictures to an area; also caches one main widget's layout.
 */
#include "PreviewStage.h"

#include "FixedSizes.h"
#include "util/ThemeLookups.h"

#include <QPainter>

namespace Preview {

Stage::Stage(const QRect &area)
    : m_area(area)
    , m_background(Velmar::globalThemeImage(QStringLiteral("image.widget.main.background"), Velmar::mainWidgetFixedSize))
{
    setFixedSize(Velmar::mainWidgetFixedSize);
    setWindowTitle(QStringLiteral("Widget preview"));
}

void Stage::place(QWidget *widget, const QRect &rect)
{
    widget->setParent(this);
    widget->setGeometry(rect);
}

QPixmap Stage::picture()
{
    // An empty area, which main passes for entries without one, copies the whole grab.
    return grab().copy(m_area);
}

void Stage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_background);
}

const Velmar::MainWidgetLayout &mainLayout()
{
    static const Velmar::MainWidgetLayout layout = [] {
        Velmar::MainWidget *slot = nullptr;
        Velmar::MainWidget widget(&slot);
        return widget.currentLayout();
    }();
    return layout;
}

int contentBottom()
{
    // QRect::bottom() is the last row inside the rectangle, so +1 gives the row just below the
    // search field.
    return mainLayout().search.bottom() + 1;
}

} // namespace Preview
