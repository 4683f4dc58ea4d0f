/*
 * The colour-trend page: a scroll area around a ColorTrendsetViewport, which it fills from the
 * last used collection and refills on selectedCollectionChanged. Every resize cuts a new
 * background piece for the page's geometry and lays the groups out for the visible width. Keys
 * become item actions: a move shifts the viewport's current item and scrolls it into view;
 * activation opens or closes a header, or sends a chip's collection row out by signal. The
 * accessibility overrides forward to the viewport and map its item rectangles into page
 * coordinates.
 */
#include "ColorTrendsetWidget.h"

#include "ColorTrendsetViewport.h"
#include "DelvoCustomStyle.h"
#include "a11y/FocusMark.h"
#include "a11y/ItemKeys.h"
#include "db/PageQueries.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

namespace Velmar {

namespace {
// Used for the viewport margins on all four sides, the background offset and the room kept around
// an item scrolled into view, so changing it moves all three together.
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

    trendsetViewport->setFocusOwner(this);
    // No layout happens here; updateBackground, which resizeEvent runs, lays the groups out.
    trendsetViewport->loadGroups(Settings::lastUsedCollection());
    setFont(regularFont(2));
    trendsetViewport->setFont(font());
    setAccessibleName(localizedOr(Settings::lastUsedCollection(), QStringLiteral("tab.bar.color.trendset.caption"),
                                  QStringLiteral("Colour trends")));
    enableAccessibleItems(this);
}

ColorTrendsetWidget::~ColorTrendsetWidget() = default;

void ColorTrendsetWidget::selectedCollectionChanged(const QUuid &collectionId)
{
    // Loading alone does not lay out, so relayout must follow before items and rectangles match
    // the new groups.
    trendsetViewport->loadGroups(collectionId);
    trendsetViewport->relayout();
    setAccessibleName(localizedOr(collectionId, QStringLiteral("tab.bar.color.trendset.caption"),
                                  QStringLiteral("Colour trends")));
}

void ColorTrendsetWidget::updateBackground()
{
    // The content follows the visible width, also when the page shrinks:
    // chips and tiles never hide under the right edge.
    const QSize visible = maximumViewportSize();
    // The minimum size keeps the content at least as wide as the visible area; the height stays
    // what the last relayout gave it.
    trendsetViewport->setMinimumSize(visible);
    trendsetViewport->resize(visible.width(), trendsetViewport->height());
    // The scroll area's own viewport fills itself with this brush from its
    // origin, which lies inside the margins.
    const QImage background = globalThemeImage(QStringLiteral("image.widget.main.background"), QSize(16, 16));
    QPalette pal = palette();
    // The piece starts at the page's position plus the margin: a page at (100, 40) sized 300 by
    // 200 takes the image's rectangle at (110, 50) of that size.
    pal.setBrush(QPalette::All, QPalette::Window,
                 QBrush(background.copy(geometry().translated(margin, margin))));
    setPalette(pal);
    // Last, so the layout uses the width just set.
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
    // The base class paints first, so the page's mark lands on top of it.
    const bool handled = QScrollArea::event(event);
    // The content marks its current item; an empty page marks itself.
    if (event->type() == QEvent::Paint && trendsetViewport->itemCount() == 0) {
        QPainter painter(this);
        paintFocusMark(&painter, this, rect());
    }
    return handled;
}

void ColorTrendsetWidget::keyPressEvent(QKeyEvent *event)
{
    const ItemKey key = itemKeyOf(event);
    const int current = trendsetViewport->currentItem();
    // Without a current item every key falls through to the scroll area's own handling.
    switch (current < 0 ? ItemKeyAction::None : key.action) {
    case ItemKeyAction::Move:
        trendsetViewport->moveCurrentItem(key.key, viewport()->height());
        showCurrentItem();
        takeItemKey(this, event);
        return;
    case ItemKeyAction::Activate:
        activateAccessibleItem(current);
        takeItemKey(this, event);
        return;
    case ItemKeyAction::Insert:
        // Insert acts only on a chip; on a header it reaches the scroll area instead.
        if (trendsetViewport->itemEntry(current) >= 0) {
            activateAccessibleItem(current);
            takeItemKey(this, event);
            return;
        }
        break;
    default:
        break;
    }
    QScrollArea::keyPressEvent(event);
}

void ColorTrendsetWidget::showCurrentItem()
{
    // The rectangle is in viewport coordinates; the margin keeps that much room around it when it
    // is scrolled to.
    scrollItemIntoView(this, trendsetViewport->itemRect(trendsetViewport->currentItem()), margin);
    announceCurrentItem(this, trendsetViewport->currentItem());
}

void ColorTrendsetWidget::focusInEvent(QFocusEvent *event)
{
    QScrollArea::focusInEvent(event);
    // Repaints the content so the mark around the current item follows the focus.
    trendsetViewport->update();
    announceCurrentItemAfterFocusIn(this);
}

void ColorTrendsetWidget::focusOutEvent(QFocusEvent *event)
{
    QScrollArea::focusOutEvent(event);
    trendsetViewport->update();
}

int ColorTrendsetWidget::accessibleItemCount() const
{
    return trendsetViewport->itemCount();
}

QString ColorTrendsetWidget::accessibleItemName(int index) const
{
    return trendsetViewport->itemName(index);
}

QRect ColorTrendsetWidget::accessibleItemRect(int index) const
{
    const QRect r = trendsetViewport->itemRect(index);
    // A null rectangle stays null; otherwise only its top-left is mapped, as the viewport and the
    // page differ by a translation alone.
    return r.isNull() ? r : QRect(trendsetViewport->mapTo(this, r.topLeft()), r.size());
}

void ColorTrendsetWidget::addAccessibleItemState(int index, QAccessible::State &state) const
{
    // Only headers are expandable; a chip reports no open or closed state.
    if (trendsetViewport->itemEntry(index) >= 0)
        return;
    const bool open = trendsetViewport->isGroupOpen(trendsetViewport->itemGroup(index));
    state.expandable = true;
    state.expanded = open;
    state.collapsed = !open;
}

int ColorTrendsetWidget::accessibleCurrentItem() const
{
    return trendsetViewport->currentItem();
}

void ColorTrendsetWidget::activateAccessibleItem(int index)
{
    trendsetViewport->setCurrentItem(index);
    if (trendsetViewport->itemEntry(index) >= 0) {
        // A chip stands for a colour of the collection: it goes into My
        // palette, as the other pages' chips do.
        DB::ColorEntry row;
        const qint64 rowId = trendsetViewport->itemRowId(index);
        // Nothing is emitted for a header-less row id of zero or less or for a failed lookup,
        // though the current item has already moved.
        if (rowId > 0 && DB::getRowById(Settings::lastUsedCollection(), rowId, row) == DB::ResultOk)
            emit colorForMyPaletteRequested(row);
        return;
    }
    const ItemChangeWatch watch(this);
    trendsetViewport->activateItem(index);
}

} // namespace Velmar
