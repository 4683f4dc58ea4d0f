/*
 * Shows the selected colour's code in a label and the names linked to it in a wrapping list, and
 * lets the keyboard move a current name through that list. selectedColorChanged, called on each
 * show and from selectedCollectionChanged, clears both, resets cursorProduct to -1 and refills
 * them from the database for the collection, page and row that Settings holds. Move keys are
 * handled by turning every item rectangle and the key a quarter, so movedItemCursor sees the
 * columns as lines. setCurrentProduct then stores the index, scrolls to it, selects it while the
 * page has the focus and announces it. relayout, run on each resize, places the label and list
 * inside the margin and cuts the list's background from the theme image.
 */
#include "ProductsWidget.h"

#include "DelvoCustomStyle.h"
#include "a11y/FocusMark.h"
#include "a11y/ItemCursor.h"
#include "a11y/ItemKeys.h"
#include "db/PageQueries.h"
#include "db/TabPageQueries.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QVector>

#include <algorithm>

namespace Velmar {

namespace {
// Inset in pixels on all four sides of the page, applied by relayout.
const int margin = 8;
// Pixels between the label's bottom and the list's top.
const int labelListGap = 9;
const QColor codeColor(228, 228, 228);
const QColor nameColor(189, 189, 189);
} // namespace

ProductsWidget::ProductsWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProductsWidget"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MouseTracking, true);

    scrollBarStyle = new DelvoCustomStyle(this);
    label = new QLabel(this);
    // A colour code, as the collection file holds it.
    label->setTextFormat(Qt::PlainText);
    list = new QListWidget(this);

    list->setFrameShape(QFrame::NoFrame);
    list->setFocusPolicy(Qt::NoFocus);
    list->setViewMode(QListView::ListMode);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // QWidget::setStyle does not take ownership: the page keeps it as a child.
    list->horizontalScrollBar()->setStyle(scrollBarStyle);

    setFont(regularFont(4));
    QPalette pal = palette();
    // The label takes this palette from the page, so the code is drawn in codeColor.
    pal.setBrush(QPalette::All, QPalette::WindowText, codeColor);
    setPalette(pal);
    // Uses the collection held in Settings at construction; selectedCollectionChanged sets the
    // texts again later.
    setAccessibleTexts(Settings::lastUsedCollection());
    enableAccessibleItems(this);
}

void ProductsWidget::setAccessibleTexts(const QUuid &collection)
{
    setAccessibleName(
        localizedOr(collection, QStringLiteral("tab.bar.products.caption"), QStringLiteral("Products")));
    list->setAccessibleName(
        localizedOr(collection, QStringLiteral("accessible.product.names"), QStringLiteral("Product names")));
}

int ProductsWidget::currentProduct() const
{
    const int count = list->count();
    // A cursorProduct of -1 clamps to 0, so whenever there are names the first one counts as
    // current before any key moves; with 5 names, a cursorProduct of 7 gives 4.
    return count == 0 ? -1 : std::clamp(cursorProduct, 0, count - 1);
}

int ProductsWidget::accessibleItemCount() const
{
    return list->count();
}

QString ProductsWidget::accessibleItemName(int index) const
{
    const QListWidgetItem *item = list->item(index);
    return item ? item->text() : QString();
}

QRect ProductsWidget::accessibleItemRect(int index) const
{
    const QListWidgetItem *item = list->item(index);
    if (!item)
        return QRect();
    // Only the part of the item inside the viewport counts. An item scrolled wholly out gives an
    // empty rect, and the visible part is mapped from viewport to page coordinates.
    const QRect shown = list->visualItemRect(item).intersected(list->viewport()->rect());
    return shown.isEmpty() ? QRect() : QRect(list->viewport()->mapTo(this, shown.topLeft()), shown.size());
}

void ProductsWidget::activateAccessibleItem(int index)
{
    setCurrentProduct(index);
}

void ProductsWidget::setCurrentProduct(int index)
{
    // An out-of-range index is ignored, so nothing is scrolled or announced.
    if (index < 0 || index >= list->count())
        return;
    cursorProduct = index;
    list->scrollToItem(list->item(index));
    showCurrentProduct();
    announceCurrentItem(this, index);
}

void ProductsWidget::showCurrentProduct()
{
    const int current = currentProduct();
    // Without names or focus the selection is cleared, so it only shows while the page is focused.
    if (current < 0 || !hasFocus()) {
        list->clearSelection();
        return;
    }
    // The list takes no clicks for a selection; this one is the keyboard's.
    list->selectionModel()->setCurrentIndex(list->model()->index(current, 0), QItemSelectionModel::ClearAndSelect);
}

void ProductsWidget::keyPressEvent(QKeyEvent *event)
{
    const ItemKey key = itemKeyOf(event);
    const int count = list->count();
    // Other keys, and moves in an empty list, go to QWidget so that the parent can take them.
    if (key.action != ItemKeyAction::Move || count == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The names run down the columns: seen turned a quarter, the columns are
    // lines and the reading order is the list's.
    QVector<QRect> turned;
    turned.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QRect r = list->visualItemRect(list->item(i));
        // Swapping x with y and width with height transposes the rect: an item at (0, 20) sized
        // 100x18 becomes one at (20, 0) sized 18x100.
        turned.append(QRect(r.top(), r.left(), r.height(), r.width()));
    }
    int turnedKey = key.key;
    // Up and Down step within a column, which is a line once turned, so they become Left and
    // Right. Left and Right change column and become Up and Down. Page keys stay the same, and
    // Home and End keep their meaning through the default case.
    switch (key.key) {
    case Qt::Key_Up:
        turnedKey = Qt::Key_Left;
        break;
    case Qt::Key_Down:
        turnedKey = Qt::Key_Right;
        break;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        turnedKey = key.key == Qt::Key_Left ? Qt::Key_Up : Qt::Key_PageUp;
        break;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        turnedKey = key.key == Qt::Key_Right ? Qt::Key_Down : Qt::Key_PageDown;
        break;
    default:
        break;
    }
    setCurrentProduct(movedItemCursor(turned, currentProduct(), turnedKey, list->viewport()->width()));
    takeItemKey(this, event);
}

void ProductsWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    showCurrentProduct();
    announceCurrentItemAfterFocusIn(this);
}

void ProductsWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    showCurrentProduct();
}

ProductsWidget::~ProductsWidget() = default;

void ProductsWidget::relayout(const QRect &rect)
{
    const QRect inner = rect.adjusted(margin, margin, -margin, -margin);
    // The height of one line in the page font, measured on a capital with an accent and a letter
    // with a descender so that both fit.
    const int labelHeight = QFontMetrics(font()).size(Qt::TextSingleLine, QStringLiteral("\u00c1g")).height();
    label->setGeometry(QRect(inner.topLeft(), QSize(inner.width(), labelHeight)));
    // The list starts labelListGap pixels below the label and reaches the inner bottom-right
    // corner.
    list->setGeometry(QRect(QPoint(inner.left(), label->geometry().bottom() + 1 + labelListGap), inner.bottomRight()));

    // The list shows the main background that lies under it.
    const QImage background = globalThemeImage(QStringLiteral("image.widget.main.background"), QSize(16, 16));
    QPalette pal = list->palette();
    // Moving the list's geometry by the page's own position gives its place in the parent's
    // coordinates, and that part of the image becomes the list's base brush.
    pal.setBrush(QPalette::All, QPalette::Base, QBrush(background.copy(list->geometry().translated(pos()))));
    pal.setBrush(QPalette::All, QPalette::Text, nameColor);
    list->setPalette(pal);
}

void ProductsWidget::selectedColorChanged()
{
    // Updates stay off while the label and list are cleared and refilled, so the cleared state is
    // not painted in between.
    setUpdatesEnabled(false);
    label->setText(QStringLiteral(" "));
    list->clear();
    // The first name becomes current again for the new colour.
    cursorProduct = -1;
    showSelectedColor();
    // Back on whether or not there was a colour to show: a page left with
    // updates off would never repaint again.
    setUpdatesEnabled(true);
}

void ProductsWidget::showSelectedColor()
{
    const QUuid collection = Settings::lastUsedCollection();
    DB::ColorPage page;
    // If the page lookup fails, the label keeps its blank text and the list stays empty.
    if (DB::getPageByIndex(collection, Settings::pageIndex(collection), page) != DB::ResultOk)
        return;
    const int rowIndex = Settings::rowIndex(collection);
    // rowIndex counts from 1: a value of 0 or less, or one past the page's rows, shows nothing,
    // and row 1 is page.rows.at(0).
    if (rowIndex <= 0 || rowIndex > page.rows.size())
        return;
    const DB::ColorEntry &row = page.rows.at(rowIndex - 1);
    label->setText(row.code());

    QVector<QString> names;
    names.reserve(64);
    // A mode other than these two adds no names.
    switch (CollectionSettings::productGroupsMode(collection)) {
    case GroupsWithProductTooltip:
        DB::getProductGroupsForRow(collection, row.id, names);
        break;
    case Products:
        DB::getProductsForRow(collection, row.id, names);
        break;
    }
    for (const QString &name : qAsConst(names))
        list->addItem(name);
    // With names and the focus, this selects the clamped current name, which is the first one
    // after a reload.
    showCurrentProduct();
}

void ProductsWidget::selectedCollectionChanged(const QUuid &collectionId)
{
    setAccessibleTexts(collectionId);
    selectedColorChanged();
}

void ProductsWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout(rect());
}

void ProductsWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each show reloads, so a page that was hidden while the selection changed shows the latest
    // colour.
    selectedColorChanged();
}

void ProductsWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The page paints only its focus mark; the label and the list paint themselves.
    paintFocusMark(&painter, this, rect());
}

} // namespace Velmar
