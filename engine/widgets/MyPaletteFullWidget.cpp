/*
 * Shows My palette's chips large in a fixed grid on a grey background, with a back button and a
 * brightness slider in the bar along the top. Nothing is cached: each paint, accessible name and
 * press reads the chip from the per-user settings and its colour from the database, so the view
 * needs no link to the small palette. resizeEvent sets the bar, grid and cell sizes that painting,
 * hit-testing and the accessible cells all read, so none of them gives a useful answer before the
 * first resize. m_zoomedColor holds the view's one mode: transparent while the grid shows, or the
 * pressed chip's opaque colour while it covers the grid area.
 */
#include "MyPaletteFullWidget.h"

#include "a11y/ControlName.h"
#include "DelvoCustomStyle.h"
#include "a11y/FocusMark.h"
#include "a11y/ItemKeys.h"
#include "ImageButton.h"
#include "a11y/SpokenColor.h"
#include "db/PageQueries.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QSlider>

#include <algorithm>

namespace Velmar {

namespace {

const QColor frameColor(176, 176, 176);
const QSize sliderImageFallbackSize(21, 7);
const int sliderWidth = 256;

} // namespace

// Values outside 0..255 in the stored setting, such as a missing one, fall back to defaultGrey
// (176).
MyPaletteFullWidget::MyPaletteFullWidget(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MouseTracking);
    setFont(regularFont(3));

    barImage = globalThemeImage(QStringLiteral("image.widget.bar.background"), QSize(30, 30));

    const QImage backImage = globalThemeImage(QStringLiteral("image.mypalettefull.back"), QSize(16, 16));
    backButton = new ImageButton(backImage, backImage, this);
    backButton->setObjectName(QStringLiteral("backButton"));
    backButton->setFixedSize(backImage.size() + QSize(2, 2));

    slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QStringLiteral("backgroundSlider"));
    slider->setRange(0, 255);
    // With inverted appearance, value 255 sits at the left end. The value itself is the grey level
    // that paintEvent fills the background with.
    slider->setInvertedAppearance(true);
    slider->setPageStep(10);
    const int stored = Settings::myPaletteFullBackgroundColor();
    slider->setValue(stored >= 0 && stored <= 255 ? stored : defaultGrey);

    sliderStyle = new DelvoCustomStyle(this);
    sliderStyle->sliderBackground =
        globalThemeImage(QStringLiteral("image.mypalettefull.slider.background"), sliderImageFallbackSize);
    sliderStyle->sliderBackgroundMask = globalThemeImage(QStringLiteral("image.mypalettefull.slider.background.mask"), QSize());
    sliderStyle->sliderThumb = globalThemeImage(QStringLiteral("image.mypalettefull.slider.thumb"), sliderImageFallbackSize);
    slider->setStyle(sliderStyle);

    update();
    // Connected after the first value, which is therefore not stored again.
    connect(slider, &QSlider::valueChanged, this, &MyPaletteFullWidget::backgroundColorSliderValueChanged);
    connect(backButton, &QAbstractButton::clicked, this, &MyPaletteFullWidget::backClicked);
    nameControls(Settings::lastUsedCollection());
    setAccessibleName(localizedOr(Settings::lastUsedCollection(), QStringLiteral("accessible.mypalettefull"),
                                  QStringLiteral("My palette, full size")));
    enableAccessibleItems(this);
}

MyPaletteFullWidget::~MyPaletteFullWidget()
{
    // The slider must not outlive its style.
    delete slider;
}

// Cell (2, 1) with 112-pixel cells starts at x = 64 + 2 * 112 = 288 and one cell height below the
// grid's top. Any coordinate outside 0..5 by 0..3 gives a null rectangle, which callers treat as
// "no cell".
QRect MyPaletteFullWidget::cellRect(QPoint cell) const
{
    if (cell.x() < 0 || cell.x() >= columnCount || cell.y() < 0 || cell.y() >= rowCount)
        return QRect();
    return QRect(gridLeft + cell.x() * cellWidth, m_gridRect.top() + cell.y() * cellHeight, cellWidth, cellHeight);
}

// The sizes are checked first, so a widget not yet resized never divides by zero. With 112-pixel
// cells, x = 64 + 113 gives column 113 / 112 = 1.
QPoint MyPaletteFullWidget::cellAt(QPoint pos) const
{
    if (!m_gridRect.contains(pos) || cellWidth <= 0 || cellHeight <= 0)
        return QPoint(-1, -1);
    return QPoint((pos.x() - gridLeft) / cellWidth, (pos.y() - m_gridRect.top()) / cellHeight);
}

// Colours read back are always opaque, so a zoomed colour can never be mistaken for the
// transparent "not zoomed" state. On failure color is left as it was, and paintEvent relies on
// that to keep its white default.
bool MyPaletteFullWidget::storedColor(QPoint cell, QColor &color)
{
    const DB::ItemIndex index = Settings::myPaletteEntry(cell);
    DB::ColorEntry row;
    if (!index.isFilled() || DB::getRowById(index.collection, index.rowId, row) != DB::ResultOk)
        return false;
    color = QColor(row.red, row.green, row.blue, 255);
    return true;
}

void MyPaletteFullWidget::selectedCollectionChanged(const QUuid &collectionId)
{
    nameControls(collectionId);
    update();
}

void MyPaletteFullWidget::nameControls(const QUuid &collection)
{
    setIconControlName(backButton, localizedOr(collection, QStringLiteral("accessible.mypalettefull.back"),
                                               QStringLiteral("Back")));
    setControlName(slider, localizedOr(collection, QStringLiteral("accessible.mypalettefull.background"),
                                       QStringLiteral("Background brightness")));
}

bool MyPaletteFullWidget::focusNextPrevChild(bool next)
{
    // The stops are this widget, the back button and the slider, in that order. A stop is kept
    // only if it is visible, enabled and takes Tab focus, so Tab cycles among these three and
    // never leaves the view.
    QList<QWidget *> stops;
    for (QWidget *stop : {static_cast<QWidget *>(this), static_cast<QWidget *>(backButton),
                          static_cast<QWidget *>(slider)}) {
        if (stop->isVisible() && stop->isEnabled() && (stop->focusPolicy() & Qt::TabFocus))
            stops.append(stop);
    }
    if (!isVisible() || stops.isEmpty())
        return QWidget::focusNextPrevChild(next);
    const int count = int(stops.size());
    const int current = int(stops.indexOf(QApplication::focusWidget()));
    // With three stops and the slider focused, Tab gives (2 + 1) % 3 = 0, back to the grid.
    // Backtab from the grid gives (0 + 2) % 3 = 2, the slider. From outside the view, Tab starts
    // at the first stop and Backtab at the last.
    const int following = current < 0 ? (next ? 0 : count - 1) : (current + (next ? 1 : count - 1)) % count;
    stops.at(following)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MyPaletteFullWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint cell = cellAt(event->position().toPoint());
    // While a colour is zoomed the cells are hidden, so a click does not move the keyboard's cell.
    // It only ends the zoom, through pressCell.
    if (m_zoomedColor.alpha() == 0 && cell.x() >= 0)
        m_currentCell = cell;
    pressCell(cell);
}

void MyPaletteFullWidget::pressCell(QPoint cell)
{
    // Any press while zoomed ends the zoom, wherever it lands. A press on an empty or unreadable
    // cell does nothing.
    if (m_zoomedColor.alpha() != 0) {
        m_zoomedColor = QColor(Qt::transparent);
        update();
        return;
    }
    QColor color;
    if (storedColor(cell, color)) {
        m_zoomedColor = color;
        update();
    }
}

void MyPaletteFullWidget::setCurrentCell(QPoint cell)
{
    // Moves that would leave the grid are dropped, so the arrows stop at the edges instead of
    // wrapping.
    if (cell.x() < 0 || cell.x() >= columnCount || cell.y() < 0 || cell.y() >= rowCount)
        return;
    m_currentCell = cell;
    update();
    // Items are counted row by row: cell (x, y) is item y * 6 + x, so (3, 2) is item 15.
    announceCurrentItem(this, cell.y() * columnCount + cell.x());
}

void MyPaletteFullWidget::keyPressEvent(QKeyEvent *event)
{
    const ItemKey key = itemKeyOf(event, ItemKeyControl::ControlTaken);
    switch (key.action) {
    case ItemKeyAction::Move:
        setCurrentCell(movedTableCell(m_currentCell, columnCount, rowCount, key));
        takeItemKey(this, event);
        return;
    case ItemKeyAction::Activate:
        // Control+Return or Control+Space is left to the base class and the parent.
        if (key.control)
            break;
        pressCell(m_currentCell);
        takeItemKey(this, event);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void MyPaletteFullWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    announceCurrentItemAfterFocusIn(this);
}

QString MyPaletteFullWidget::accessibleItemDescription(int index) const
{
    if (index < 0 || index >= accessibleItemCount())
        return QString();
    // Item 13 is column 13 % 6 = 1, row 13 / 6 = 2.
    return spokenCellPosition(QPoint(index % columnCount, index / columnCount));
}

int MyPaletteFullWidget::accessibleItemCount() const
{
    return columnCount * rowCount;
}

QString MyPaletteFullWidget::accessibleItemName(int index) const
{
    if (index < 0 || index >= accessibleItemCount())
        return QString();
    const DB::ItemIndex stored = Settings::myPaletteEntry(QPoint(index % columnCount, index / columnCount));
    DB::ColorEntry row;
    if (stored.isFilled() && DB::getRowById(stored.collection, stored.rowId, row) == DB::ResultOk)
        return spokenColorName(row);
    // Empty cells and cells whose row cannot be read are both named in the last used collection's
    // language.
    return localizedOr(Settings::lastUsedCollection(), QStringLiteral("accessible.empty"), QStringLiteral("Empty"));
}

QRect MyPaletteFullWidget::accessibleItemRect(int index) const
{
    // Under a zoomed colour the cells are not shown.
    if (m_zoomedColor.alpha() != 0)
        return QRect();
    return cellRect(QPoint(index % columnCount, index / columnCount));
}

int MyPaletteFullWidget::accessibleCurrentItem() const
{
    // This uses the same row-by-row numbering as setCurrentCell and the other item methods.
    return m_currentCell.y() * columnCount + m_currentCell.x();
}

void MyPaletteFullWidget::activateAccessibleItem(int index)
{
    if (index < 0 || index >= accessibleItemCount())
        return;
    // Activation moves the keyboard's cell there, then does what a press does, including ending a
    // zoom.
    m_currentCell = QPoint(index % columnCount, index / columnCount);
    pressCell(m_currentCell);
}

void MyPaletteFullWidget::mouseReleaseEvent(QMouseEvent *)
{
}

void MyPaletteFullWidget::mouseMoveEvent(QMouseEvent *)
{
}

void MyPaletteFullWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Last, over everything the body paints, however it ends.
    const auto markFocus = qScopeGuard([&] {
        // While zoomed, the mark goes around the whole grid area. When the current cell has no
        // rectangle, as before the first resize, it goes around the widget.
        const QRect current = m_zoomedColor.alpha() != 0 ? m_gridRect : cellRect(m_currentCell);
        paintFocusMark(&painter, this, current.isEmpty() ? rect() : current);
    });
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int grey = slider->value();
    painter.fillRect(rect(), QColor(grey, grey, grey, 255));
    if (!barImage.isNull()) {
        // The bar image is tiled from x = 0 until the full width is covered.
        for (int x = 0; x < width(); x += barImage.width())
            painter.drawImage(QPoint(x, 0), barImage);
    }

    if (m_zoomedColor.alpha() != 0) {
        painter.fillRect(m_gridRect, m_zoomedColor);
        // While zoomed, only the colour is painted over the grid area. The guard still paints the
        // focus mark.
        return;
    }

    // Three frames fading out from the grid.
    const int left = m_gridRect.left();
    const int top = m_gridRect.top();
    const int right = m_gridRect.right();
    const int bottom = m_gridRect.bottom();
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The three frames are drawn outer to inner: alpha 24 two pixels out, 64 one pixel out, then
    // an opaque-leaning 192 on the grid's own edge.
    QColor frame = frameColor;
    frame.setAlpha(24);
    painter.setPen(frame);
    painter.drawRoundedRect(QRect(QPoint(left - 2, top - 2), QPoint(right + 3, bottom + 3)), 3, 3);
    frame.setAlpha(64);
    painter.setPen(frame);
    painter.drawRoundedRect(QRect(QPoint(left - 1, top - 1), QPoint(right + 2, bottom + 2)), 2, 2);
    frame.setAlpha(192);
    painter.setPen(frame);
    painter.drawRect(QRect(QPoint(left, top), QPoint(right + 1, bottom + 1)));

    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(frameColor);
    pen.setCosmetic(true);
    painter.setPen(pen);
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            const QPoint cell(column, row);
            QColor color(Qt::white);
            // A cell whose chip is missing stays white.
            storedColor(cell, color);
            painter.setBrush(color);
            painter.drawRect(cellRect(cell));
        }
    }
}

void MyPaletteFullWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int barHeight = barImage.height();
    m_barRect = QRect(0, 0, w, barHeight);

    // The back button is centred vertically in the bar and kept the same distance from the left
    // edge.
    const int buttonMargin = (barHeight - backButton->height()) / 2;
    backButton->move(buttonMargin, buttonMargin);

    const int sliderHeight = slider->minimumSizeHint().height();
    const int sliderMargin = (barHeight - sliderHeight) / 2;
    // The slider is a fixed 256 pixels wide, right-aligned in the bar with the same margin as
    // above it.
    slider->setGeometry(w - sliderMargin - sliderWidth, sliderMargin, sliderWidth, sliderHeight);

    // The grid keeps 64 pixels on each side, and cells have a 1.8:1 aspect. For example, w = 800
    // gives cellWidth = 672 / 6 = 112 and cellHeight = int(112 / 1.8) = 62, so the grid is 672 by
    // 248.
    cellWidth = (w - 2 * gridLeft) / columnCount;
    cellHeight = int(cellWidth / 1.8);
    // The grid is centred in the space below the bar's last row. For example, barHeight 30 and h =
    // 600 give top = 29 + (571 - 248) / 2 = 29 + 161 = 190.
    const int top = (barHeight - 1) + (h - barHeight + 1 - rowCount * cellHeight) / 2;
    m_gridRect = QRect(gridLeft, top, columnCount * cellWidth, rowCount * cellHeight);
}

void MyPaletteFullWidget::backClicked()
{
    // The zoom is cleared before the signal, so the grid shows the next time this view is opened.
    m_zoomedColor = QColor(Qt::transparent);
    emit backButtonClicked();
}

void MyPaletteFullWidget::backgroundColorSliderValueChanged(int value)
{
    Settings::setMyPaletteFullBackgroundColor(value);
    update();
}

} // namespace Velmar
