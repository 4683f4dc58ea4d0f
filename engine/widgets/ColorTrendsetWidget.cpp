#include "ColorTrendsetWidget.h"

#include "ColorTrendsetViewport.h"
#include "DelvoCustomStyle.h"
#include "FocusMark.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"

#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

namespace Velmar {

namespace {
const int margin = 10;
}

ColorTrendsetWidget::ColorTrendsetWidget(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ColorTrendsetWidget"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MouseTracking, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setViewportMargins(margin, margin, margin, margin);
    setFrameStyle(0);

    trendsetViewport = new ColorTrendsetViewport(this);
    setWidget(trendsetViewport);
    trendsetViewport->setAutoFillBackground(false);
    setAutoFillBackground(true);

    // QWidget::setStyle does not take ownership: the page keeps it as a child.
    scrollBarStyle = new DelvoCustomStyle(this);
    verticalScrollBar()->setStyle(scrollBarStyle);

    trendsetViewport->loadGroups(Settings::lastUsedCollection());
    setFont(regularFont(2));
    trendsetViewport->setFont(font());
}

ColorTrendsetWidget::~ColorTrendsetWidget() = default;

void ColorTrendsetWidget::selectedCollectionChanged(const QUuid &collectionId)
{
    trendsetViewport->loadGroups(collectionId);
    trendsetViewport->relayout();
}

void ColorTrendsetWidget::updateBackground()
{
    // The content follows the visible width, also when the page shrinks:
    // chips and tiles never hide under the right edge.
    const QSize visible = maximumViewportSize();
    trendsetViewport->setMinimumSize(visible);
    trendsetViewport->resize(visible.width(), trendsetViewport->height());
    // The scroll area's own viewport fills itself with this brush from its
    // origin, which lies inside the margins.
    const QImage background = globalThemeImage(QStringLiteral("image.widget.main.background"), QSize(16, 16));
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window,
                 QBrush(background.copy(geometry().translated(margin, margin))));
    setPalette(pal);
    trendsetViewport->relayout();
}

void ColorTrendsetWidget::mouseMoveEvent(QMouseEvent *)
{
}

void ColorTrendsetWidget::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    updateBackground();
}

bool ColorTrendsetWidget::event(QEvent *event)
{
    const bool handled = QScrollArea::event(event);
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        paintFocusMark(&painter, this, rect());
    }
    return handled;
}

} // namespace Velmar
