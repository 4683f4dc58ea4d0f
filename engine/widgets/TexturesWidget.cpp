#include "TexturesWidget.h"

#include "DelvoCustomStyle.h"
#include "FocusMark.h"
#include "TexturesViewport.h"
#include "settings/Settings.h"
#include "util/ThemeLookups.h"

#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

namespace Velmar {

namespace {
const int margin = 16;
}

TexturesWidget::TexturesWidget(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("TexturesWidget"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MouseTracking, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setViewportMargins(margin, margin, margin, margin);
    setFrameStyle(0);

    texturesViewport = new TexturesViewport(this);
    setWidget(texturesViewport);
    texturesViewport->setAutoFillBackground(false);
    setAutoFillBackground(true);

    // QWidget::setStyle does not take ownership: the page keeps it as a child.
    scrollBarStyle = new DelvoCustomStyle(this);
    verticalScrollBar()->setStyle(scrollBarStyle);

    texturesViewport->loadTextures(Settings::lastUsedCollection());
}

TexturesWidget::~TexturesWidget() = default;

void TexturesWidget::selectedCollectionChanged(const QUuid &collectionId)
{
    texturesViewport->loadTextures(collectionId);
    texturesViewport->relayout();
    texturesViewport->update();
}

void TexturesWidget::selectedPageChanged()
{
    texturesViewport->relayout();
    texturesViewport->update();
}

void TexturesWidget::selectedRowChanged()
{
    texturesViewport->update();
}

void TexturesWidget::updateBackground()
{
    // The content follows the visible width, also when the page shrinks:
    // chips and tiles never hide under the right edge.
    const QSize visible = maximumViewportSize();
    texturesViewport->setMinimumSize(visible);
    texturesViewport->resize(visible.width(), texturesViewport->height());
    const QImage background = globalThemeImage(QStringLiteral("image.widget.main.background"), QSize(16, 16));
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(background.copy(geometry())));
    setPalette(pal);
    texturesViewport->relayout();
    texturesViewport->update();
}

void TexturesWidget::mouseMoveEvent(QMouseEvent *)
{
}

void TexturesWidget::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    updateBackground();
}

bool TexturesWidget::event(QEvent *event)
{
    const bool handled = QScrollArea::event(event);
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        paintFocusMark(&painter, this, rect());
    }
    return handled;
}

} // namespace Velmar
