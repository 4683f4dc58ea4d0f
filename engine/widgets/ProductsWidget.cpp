#include "ProductsWidget.h"

#include "DelvoCustomStyle.h"
#include "a11y/FocusMark.h"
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

namespace Velmar {

namespace {
const int margin = 8;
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
    pal.setBrush(QPalette::All, QPalette::WindowText, codeColor);
    setPalette(pal);
    setAccessibleTexts(Settings::lastUsedCollection());
}

void ProductsWidget::setAccessibleTexts(const QUuid &collection)
{
    setAccessibleName(
        localizedOr(collection, QStringLiteral("tab.bar.products.caption"), QStringLiteral("Products")));
    list->setAccessibleName(
        localizedOr(collection, QStringLiteral("accessible.product.names"), QStringLiteral("Product names")));
}

void ProductsWidget::keyPressEvent(QKeyEvent *event)
{
    // The names wrap into columns side by side: every cursor key scrolls
    // them sideways.
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = QAbstractSlider::SliderSingleStepSub;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = QAbstractSlider::SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = QAbstractSlider::SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = QAbstractSlider::SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = QAbstractSlider::SliderToMinimum;
        break;
    case Qt::Key_End:
        action = QAbstractSlider::SliderToMaximum;
        break;
    default:
        break;
    }
    if (action == QAbstractSlider::SliderNoAction || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    list->horizontalScrollBar()->triggerAction(action);
}

ProductsWidget::~ProductsWidget() = default;

void ProductsWidget::relayout(const QRect &rect)
{
    const QRect inner = rect.adjusted(margin, margin, -margin, -margin);
    const int labelHeight = QFontMetrics(font()).size(Qt::TextSingleLine, QStringLiteral("\u00c1g")).height();
    label->setGeometry(QRect(inner.topLeft(), QSize(inner.width(), labelHeight)));
    list->setGeometry(QRect(QPoint(inner.left(), label->geometry().bottom() + 1 + labelListGap), inner.bottomRight()));

    // The list shows the main background that lies under it.
    const QImage background = globalThemeImage(QStringLiteral("image.widget.main.background"), QSize(16, 16));
    QPalette pal = list->palette();
    pal.setBrush(QPalette::All, QPalette::Base, QBrush(background.copy(list->geometry().translated(pos()))));
    pal.setBrush(QPalette::All, QPalette::Text, nameColor);
    list->setPalette(pal);
}

void ProductsWidget::selectedColorChanged()
{
    setUpdatesEnabled(false);
    label->setText(QStringLiteral(" "));
    list->clear();
    showSelectedColor();
    // Back on whether or not there was a colour to show: a page left with
    // updates off would never repaint again.
    setUpdatesEnabled(true);
}

void ProductsWidget::showSelectedColor()
{
    const QUuid collection = Settings::lastUsedCollection();
    DB::ColorPage page;
    if (DB::getPageByIndex(collection, Settings::pageIndex(collection), page) != DB::ResultOk)
        return;
    const int rowIndex = Settings::rowIndex(collection);
    if (rowIndex <= 0 || rowIndex > page.rows.size())
        return;
    const DB::ColorEntry &row = page.rows.at(rowIndex - 1);
    label->setText(row.code());

    QVector<QString> names;
    names.reserve(64);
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
    selectedColorChanged();
}

void ProductsWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFocusMark(&painter, this, rect());
}

} // namespace Velmar
