/*
 * A scroll area that shows the texture tiles and their names, held in a TexturesViewport.
 * Collection, page and row changes come in as slots: a new collection marks textures unread, a new
 * page fits and relays the content, a new row only repaints, because the tint is read at paint
 * time. Keys move the viewport's current tile and scroll it into view. The accessible items pass
 * through to the viewport, with their rectangles mapped into this widget.
 */
#include "TexturesWidget.h"

#include "DelvoCustomStyle.h"
#include "a11y/FocusMark.h"
#include "a11y/ItemKeys.h"
#include "TexturesViewport.h"
#include "settings/Settings.h"
#include "util/ThemeLookups.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

namespace Velmar {

namespace {
// This is used both as the viewport margin and as the margin kept when a tile is scrolled into
// view.
const int margin = 16;
}

TexturesWidget::TexturesWidget(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("TexturesWidget"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MouseTracking, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar shows only when the tiles need more than the page.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setViewportMargins(margin, margin, margin, margin);
    setFrameStyle(0);

    texturesViewport = new TexturesViewport(this);
    // widgetResizable stays off, so the content's size is set only by fitContent and the
    // viewport's own relayout.
    setWidget(texturesViewport);
    texturesViewport->setAutoFillBackground(false);
    setAutoFillBackground(true);

    // QWidget::setStyle does not take ownership: the page keeps it as a child.
    scrollBarStyle = new DelvoCustomStyle(this);
    verticalScrollBar()->setStyle(scrollBarStyle);

    texturesViewport->setFocusOwner(this);
    // This only records the collection; the textures are read on first use.
    texturesViewport->loadTextures(Settings::lastUsedCollection());
    setAccessibleTexts(Settings::lastUsedCollection());
    enableAccessibleItems(this);
}

void TexturesWidget::setAccessibleTexts(const QUuid &collection)
{
    setAccessibleName(
        localizedOr(collection, QStringLiteral("tab.bar.textures.caption"), QStringLiteral("Textures")));
    setAccessibleDescription(localizedOr(collection, QStringLiteral("textures.select.message"), QString()));
}

TexturesWidget::~TexturesWidget() = default;

void TexturesWidget::selectedCollectionChanged(const QUuid &collectionId)
{
    texturesViewport->loadTextures(collectionId);
    fitContent();
    setAccessibleTexts(collectionId);
}

void TexturesWidget::selectedPageChanged()
{
    fitContent();
}

void TexturesWidget::selectedRowChanged()
{
    // The viewport reads the selected row's tint at every paint, so no relayout is needed.
    texturesViewport->update();
}

void TexturesWidget::updateBackground()
{
    const QImage background = globalThemeImage(QStringLiteral("image.widget.main.background"), QSize(16, 16));
    QPalette pal = palette();
    // The brush is the piece of the theme image under this widget's rectangle in parent
    // coordinates, so it has to be taken again after every resize.
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(background.copy(geometry())));
    setPalette(pal);
    // The content's background piece depends on the area's position too, so the content is relaid
    // as well.
    fitContent();
}

void TexturesWidget::fitContent()
{
    // The content follows the visible width, also when the page shrinks:
    // chips and tiles never hide under the right edge, nor under the
    // scroll bar when there is one.
    QSize visible = maximumViewportSize();
    texturesViewport->setMinimumSize(visible);
    // The height is left as it is here; relayout sets it from the tiles, and the minimum keeps it
    // at least the visible height.
    texturesViewport->resize(visible.width(), texturesViewport->height());
    texturesViewport->relayout();
    if (texturesViewport->height() > visible.height()) {
        // A narrower width can put fewer tiles on a line, so the layout is done again. For
        // example, 500 by 300 visible with a 420-high layout becomes 500 minus the scroll bar's
        // hinted width.
        visible.rwidth() -= verticalScrollBar()->sizeHint().width();
        texturesViewport->setMinimumSize(visible);
        texturesViewport->resize(visible.width(), texturesViewport->height());
        texturesViewport->relayout();
    }
    texturesViewport->update();
}

// The empty body leaves the move accepted, so it does not go on to the parent.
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
    // The content marks its current tile; a page without tiles marks itself.
    if (event->type() == QEvent::Paint && texturesViewport->itemCount() == 0) {
        // The base class has already painted. The mark drawn here on this widget itself shows
        // focus when the content has no current tile to mark.
        QPainter painter(this);
        paintFocusMark(&painter, this, rect());
    }
    return handled;
}

void TexturesWidget::keyPressEvent(QKeyEvent *event)
{
    const ItemKey key = itemKeyOf(event);
    // Other keys, and every key when there are no tiles, keep the scroll area's handling, such as
    // scrolling with the arrows.
    if (key.action != ItemKeyAction::Move || texturesViewport->itemCount() == 0) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    // The visible height is the viewport's, inside the margins, so page moves match one screenful.
    const int current = texturesViewport->moveCurrentItem(key.key, viewport()->height());
    scrollItemIntoView(this, TexturesViewport::markedRect(texturesViewport->itemRect(current)), margin);
    announceCurrentItem(this, current);
    takeItemKey(this, event);
}

void TexturesWidget::focusInEvent(QFocusEvent *event)
{
    QScrollArea::focusInEvent(event);
    // The viewport draws the focus mark around the current tile for this widget, so it is
    // repainted whenever the focus comes or goes.
    texturesViewport->update();
    announceCurrentItemAfterFocusIn(this);
}

void TexturesWidget::focusOutEvent(QFocusEvent *event)
{
    QScrollArea::focusOutEvent(event);
    texturesViewport->update();
}

int TexturesWidget::accessibleItemCount() const
{
    return texturesViewport->itemCount();
}

QString TexturesWidget::accessibleItemName(int index) const
{
    return texturesViewport->itemName(index);
}

QRect TexturesWidget::accessibleItemRect(int index) const
{
    const QRect r = texturesViewport->itemRect(index);
    // A null rect, from an index out of range, stays null instead of being moved to the viewport's
    // offset.
    return r.isNull() ? r : QRect(texturesViewport->mapTo(this, r.topLeft()), r.size());
}

int TexturesWidget::accessibleCurrentItem() const
{
    return texturesViewport->currentItem();
}

void TexturesWidget::activateAccessibleItem(int)
{
    // A tile does nothing on a click.
}

} // namespace Velmar
