#include "PreviewStage.h"

#include "FixedSizes.h"
#include "util/ThemeLookups.h"

#include <QPainter>

namespace Preview {

Stage::Stage(const QRect &area)
    : m_area(area)
    , m_background(Velmar::globalThemeImage(QStringLiteral("image.widget.main.background"), Velmar::mainWidgetFixedSize))
{
    setFixedSize(m_area.size());
    setWindowTitle(QStringLiteral("Widget preview"));
}

void Stage::place(QWidget *widget, const QRect &rect)
{
    widget->setParent(this);
    widget->setGeometry(rect.translated(-m_area.topLeft()));
}

void Stage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(60, 56, 52));
    painter.drawImage(QPoint(0, 0), m_background, m_area);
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
    return mainLayout().search.bottom() + 1;
}

} // namespace Preview
