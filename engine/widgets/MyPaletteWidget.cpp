/*
 * Shows My palette as a grid of colour chips with a bar of buttons (zoom, erase, clear, grid
 * lines) and a one-line note beneath it. Each chip keeps its settings key and colour in chips. The
 * selection list is mirrored by the selected flags in Settings. selectedCollectionChanged loads
 * both from the settings, and fillCell, emptyCell and clickCell write every change straight back.
 * Chips arrive by dropping a colour from the cards or schemers, or from addColorToPalette; they
 * leave by a drag that copies, the eraser, Delete, the clear question, or a loaded palette file.
 * resizeEvent lays out the chip rectangles and m_gridRect, which painting, hit-testing, drops and
 * the accessible cells all read. The note is written to the settings after a pause in typing, when
 * editing ends, when the widget hides and when it is destroyed.
 */
#include "MyPaletteWidget.h"

#include "ChipToolTip.h"
#include "a11y/ControlName.h"
#include "EditTextColors.h"
#include "a11y/FocusMark.h"
#include "a11y/ItemKeys.h"
#include "ImageButton.h"
#include "MainWidget.h"
#include "files/PaletteFile.h"
#include "a11y/SpokenColor.h"
#include "TaskButton.h"
#include "WindowModalMessageBox.h"
#include "db/CollectionRegistry.h"
#include "db/PageQueries.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/ColorChipDnd.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"
#include "widgets/SpokenNotice.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace Velmar {

namespace {

const int margin = 12;
const int buttonGap = 4;
const QSize barFallbackSize(30, 30);
const QSize buttonFallbackSize(16, 16);
const QColor gridColor(64, 64, 64, 255);
const QColor selectionColor(255, 255, 255, 224);
const QColor dropColor(0, 151, 251, 192);
// Marks that there is no drop target, no pressed chip or no keyboard cell.
const QPoint noCell(-1, -1);
// How long the typing of a note pauses before the note is written.
constexpr int descriptionWritePauseMs = 600;

// Only colours from the cards and the schemers are taken; My palette's own
// chips and plain trend colours are not.
bool isDroppable(const QMimeData *data)
{
    if (!ColorChipDnd::hasColorChipInfo(data))
        return false;
    const int source = ColorChipDnd::dragSource(data);
    return source == ColorChipDnd::DragSourceCardRoller || source == ColorChipDnd::DragSourceColorSchemer;
}

ImageButton *newImageButton(const QString &key, QWidget *parent)
{
    const QImage image = globalThemeImage(key, buttonFallbackSize);
    auto *button = new ImageButton(image, image, parent);
    button->resize(image.size() + QSize(2, 2));
    return button;
}

} // namespace

MyPaletteWidget::MyPaletteWidget(QWidget *parent)
    : QWidget(parent)
    , gridBounds(QPoint(0, 0), QPoint(columnCount - 1, rowCount - 1))
    , m_dropCell(noCell)
    , pressedCell(noCell)
    , cursorCell(noCell)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MouseTracking);
    setAcceptDrops(true);
    setFont(regularFont(3));

    barImage = globalThemeImage(QStringLiteral("image.widget.bar.background"), barFallbackSize);

    zoomButton = newImageButton(QStringLiteral("image.mypalette.zoom"), this);
    zoomButton->setObjectName(QStringLiteral("zoomButton"));
    eraserButton = newImageButton(QStringLiteral("image.mypalette.eraser"), this);
    eraserButton->setObjectName(QStringLiteral("eraserButton"));
    trashButton = newImageButton(QStringLiteral("image.mypalette.trash"), this);
    trashButton->setObjectName(QStringLiteral("trashButton"));
    gridButton = newImageButton(QStringLiteral("image.mypalette.grid.off"), this);
    gridButton->setObjectName(QStringLiteral("gridButton"));
    const ImageButton *buttons[] = {zoomButton, eraserButton, trashButton, gridButton};
    // All four buttons take the tallest button's height, so resizeEvent can centre them on one
    // line.
    int buttonHeight = 0;
    for (const ImageButton *button : buttons)
        buttonHeight = std::max(buttonHeight, button->height());
    for (ImageButton *button : {zoomButton, eraserButton, trashButton, gridButton})
        button->resize(button->width(), buttonHeight);
    gridButton->setCheckable(true);
    gridButton->setChecked(true);

    descriptionEdit = new QLineEdit(this);
    descriptionEdit->setObjectName(QStringLiteral("descriptionEdit"));
    descriptionEdit->setFrame(false);
    descriptionEdit->setTextMargins(0, 0, 0, 0);
    descriptionEdit->installEventFilter(this);
    // The note comes back with the chips: without it the next save would
    // write an empty description over the one the user gave.
    descriptionEdit->setText(Settings::myPaletteDescription());
    // The font is set here and whenever the text changes: a made-up focus
    // event would reach the platform's input context for a field that never
    // had focus (Qt's Wayland plug-in crashes on it).
    updateDescriptionFont();
    connect(descriptionEdit, &QLineEdit::textChanged, this, &MyPaletteWidget::updateDescriptionFont);

    // This runs after the buttons and the edit exist, because it names them, enables them and sets
    // the grid button from the stored setting. That replaces the checked state given above.
    selectedCollectionChanged(Settings::lastUsedCollection());
    updateButtons();

    connect(zoomButton, &QAbstractButton::clicked, this, &MyPaletteWidget::zoomClicked);
    connect(eraserButton, &QAbstractButton::clicked, this, &MyPaletteWidget::eraseClicked);
    connect(trashButton, &QAbstractButton::clicked, this, &MyPaletteWidget::clearClicked);
    connect(gridButton, &QAbstractButton::clicked, this, &MyPaletteWidget::gridClicked);
    connect(descriptionEdit, &QLineEdit::editingFinished, this, &MyPaletteWidget::paletteDescriptionEditFinished);

    // The note is on disk while the picker is open, not only once the field
    // loses focus: a host that dies meanwhile keeps it.
    descriptionWriteTimer = new QTimer(this);
    descriptionWriteTimer->setSingleShot(true);
    descriptionWriteTimer->setInterval(descriptionWritePauseMs);
    // textEdited fires only for the user's typing, not for setText. Each keystroke restarts the
    // single-shot timer, so the note is written once typing has paused for 600 ms.
    connect(descriptionEdit, &QLineEdit::textEdited, descriptionWriteTimer, qOverload<>(&QTimer::start));
    connect(descriptionWriteTimer, &QTimer::timeout, this, &MyPaletteWidget::paletteDescriptionEditFinished);
    enableAccessibleItems(this);
}

MyPaletteWidget::~MyPaletteWidget()
{
    // The pending note is written while the edit still exists, before the base class deletes its
    // children.
    writePendingDescription();
    // The edit loses its focus while the base class tears the children
    // down; its signals must not reach a palette that is already gone.
    descriptionEdit->removeEventFilter(this);
    disconnect(descriptionEdit, nullptr, this, nullptr);
}

void MyPaletteWidget::writePendingDescription()
{
    // Only a running timer means unwritten typing, so an unchanged note is not written again.
    if (descriptionWriteTimer->isActive())
        paletteDescriptionEditFinished();
}

void MyPaletteWidget::hideEvent(QHideEvent *event)
{
    // The picker closes.
    writePendingDescription();
    QWidget::hideEvent(event);
}

ushort MyPaletteWidget::selectionCount() const
{
    return ushort(selection.size());
}

QPoint MyPaletteWidget::selectedCell(ushort i) const
{
    // An index past the end of the selection gives (-1, -1).
    return i < selection.size() ? selection.at(i) : noCell;
}

QColor MyPaletteWidget::colorAt(QPoint cell) const
{
    // Cells outside the grid give transparent, row id -1 or an empty index, never an out-of-range
    // chip.
    return isInGrid(cell) ? chipAt(cell).color : QColor(Qt::transparent);
}

qint64 MyPaletteWidget::rowIdAt(QPoint cell) const
{
    return isInGrid(cell) ? chipAt(cell).index.rowId : -1;
}

DB::ItemIndex MyPaletteWidget::itemIndexAt(QPoint cell) const
{
    return isInGrid(cell) ? chipAt(cell).index : DB::ItemIndex();
}

QString MyPaletteWidget::colorCodeAt(QPoint cell) const
{
    // The code is read from the database on each call. Empty cells and rows that cannot be read
    // give an empty string.
    if (!isInGrid(cell) || !chipAt(cell).isFilled())
        return QString();
    const DB::ItemIndex &index = chipAt(cell).index;
    DB::ColorEntry row;
    if (DB::getRowById(index.collection, index.rowId, row) != DB::ResultOk)
        return QString();
    return row.code();
}

QPoint MyPaletteWidget::cellAt(QPoint pos) const
{
    // This finds the first chip whose rectangle from the last resize contains pos. Before any
    // resize no rectangle matches.
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            if (chipAt(QPoint(column, row)).rect.contains(pos))
                return QPoint(column, row);
        }
    }
    return noCell;
}

QRect MyPaletteWidget::chipRect(QPoint cell) const
{
    return isInGrid(cell) ? chipAt(cell).rect : QRect();
}

void MyPaletteWidget::clearPalette(bool chipsToo, bool description)
{
    // All settings writes made while together lives, including those of emptyCell, share this one
    // scope.
    const Settings::WritesTogether together;
    if (chipsToo) {
        for (int row = 0; row < rowCount; ++row) {
            for (int column = 0; column < columnCount; ++column)
                emptyCell(QPoint(column, row));
        }
    }
    if (description) {
        descriptionEdit->setText(QString());
        Settings::setMyPaletteDescription(QString());
    }
}

void MyPaletteWidget::updateButtons()
{
    // anyFilled drives the zoom and trash buttons and the host's task button 1. The eraser is
    // enabled only while at least one selected cell holds a chip.
    const bool anyFilled = std::any_of(chips.cbegin(), chips.cend(), [](const Chip &chip) { return chip.isFilled(); });
    const bool selectedFilled = std::any_of(selection.cbegin(), selection.cend(),
                                            [this](const QPoint &cell) { return chipAt(cell).isFilled(); });
    if (mainWidgetInstance)
        mainWidgetInstance->taskButton(1)->setEnabled(anyFilled);
    zoomButton->setEnabled(anyFilled);
    trashButton->setEnabled(anyFilled);
    // The grid-lines button is always enabled, even on an empty palette.
    gridButton->setEnabled(true);
    eraserButton->setEnabled(selectedFilled);
}

void MyPaletteWidget::selectedCollectionChanged(const QUuid &collectionId)
{
    updatePlaceholderText(collectionId);
    updateAccessibleName(collectionId);
    // The selection and the drop marker are rebuilt from scratch, so no stale cell survives a
    // change of collection.
    selection.clear();
    m_dropCell = noCell;
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            const QPoint cell(column, row);
            Chip &chip = chipAt(cell);
            const DB::ItemIndex stored = Settings::myPaletteEntry(cell);
            DB::ColorEntry entry;
            // An unreadable entry shows empty but keeps its key.
            if (stored.isFilled() && DB::getRowById(stored.collection, stored.rowId, entry) == DB::ResultOk) {
                chip.index = stored;
                chip.color = QColor(entry.red, entry.green, entry.blue, 255);
            } else {
                chip.index = DB::ItemIndex();
                chip.color = QColor(Qt::transparent);
            }
            // The selected flag is read separately from the chip, so an empty cell can be selected
            // too.
            if (Settings::isMyPaletteSelected(cell))
                selection << cell;
        }
    }
    updateButtons();
    gridButton->setChecked(Settings::myPaletteGridVisible());
    update();
}

void MyPaletteWidget::updateAccessibleName(const QUuid &collection)
{
    setAccessibleName(localizedOr(collection, QStringLiteral("accessible.mypalette"), QStringLiteral("My palette")));
}

void MyPaletteWidget::updatePlaceholderText(const QUuid &collection)
{
    descriptionEdit->setPlaceholderText(localized(collection, QStringLiteral("mypalette.note.instructions")));
    // The buttons show only icons; their names are their tooltips too.
    setIconControlName(zoomButton, localizedOr(collection, QStringLiteral("accessible.mypalette.zoom"),
                                               QStringLiteral("Zoom My palette")));
    setIconControlName(eraserButton, localizedOr(collection, QStringLiteral("accessible.mypalette.erase"),
                                                 QStringLiteral("Erase")));
    setIconControlName(trashButton, localizedOr(collection, QStringLiteral("accessible.mypalette.clear"),
                                                QStringLiteral("Clear My palette")));
    setIconControlName(gridButton, localizedOr(collection, QStringLiteral("accessible.mypalette.grid"),
                                               QStringLiteral("Show grid")));
    setControlName(descriptionEdit, localizedOr(collection, QStringLiteral("accessible.mypalette.note"),
                                                QStringLiteral("My palette note")));
}

void MyPaletteWidget::fillCell(QPoint cell, const QUuid &collection, const DB::ColorEntry &entry)
{
    Chip &chip = chipAt(cell);
    // The page id is kept with the row id so that savePaletteTo can later tell whether the row has
    // moved to another page.
    chip.index.collection = collection;
    chip.index.pageId = entry.pageId;
    chip.index.rowId = entry.id;
    chip.color = QColor(entry.red, entry.green, entry.blue, 255);
    Settings::setMyPaletteEntry(cell, chip.index);
}

void MyPaletteWidget::emptyCell(QPoint cell)
{
    Chip &chip = chipAt(cell);
    chip.index = DB::ItemIndex();
    chip.color = QColor(Qt::transparent);
    Settings::setMyPaletteEntry(cell, chip.index);
}

QRect MyPaletteWidget::outlineRect(const QRect &chip)
{
    // The outline reaches one pixel past the chip to the right and below. A chip at
    // (10,10)-(59,49) gets an outline at (10,10)-(60,50), which the 2-pixel pen straddles.
    return QRect(chip.topLeft(), chip.bottomRight() + QPoint(1, 1));
}

QRect MyPaletteWidget::repaintRect(QPoint cell) const
{
    // The 3-pixel margin covers the 2-pixel outlines, which spill past the chip into its
    // neighbours.
    return isInGrid(cell) ? chipAt(cell).rect.adjusted(-3, -3, 3, 3) : QRect();
}

bool MyPaletteWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The italic hint depends on focus as well as on the text, so it is recalculated on each focus
    // change.
    if (watched == descriptionEdit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        updateDescriptionFont();
    if (watched == descriptionEdit && event->type() == QEvent::Paint && descriptionEdit->hasFocus()) {
        // The field first, then the frame that says it has the focus, over
        // it, as the search field's.
        static_cast<QObject *>(descriptionEdit)->event(event);
        QPainter painter(descriptionEdit);
        paintFieldFocusFrame(&painter, QRectF(descriptionEdit->rect()).adjusted(1.0, 1.0, -1.0, -1.0), 4);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MyPaletteWidget::updateDescriptionFont()
{
    // Italic shows the placeholder as a hint; typing is upright.
    const bool hint = descriptionEdit->text().isEmpty() && !descriptionEdit->hasFocus();
    descriptionEdit->setFont(hint ? italicFont(3) : regularFont(3));
}

void MyPaletteWidget::mousePressEvent(QMouseEvent *event)
{
    // The release that ends a drag may never reach us (the platform's drag
    // can keep it), so the chip of the last press is forgotten at every press.
    pressedCell = noCell;
    const QPoint pos = event->position().toPoint();
    if (!m_gridRect.contains(pos))
        return;
    // The global press position is the reference for mouseMoveEvent's drag distance.
    dragStartPosition = event->globalPosition().toPoint();
    // Only a press of the left button alone selects. Other buttons only record the position.
    if (event->buttons() != Qt::LeftButton)
        return;
    const QPoint cell = cellAt(pos);
    if (cell == noCell)
        return;
    // Only a filled chip can start a drag, but a click on an empty cell still selects it.
    if (chipAt(cell).isFilled())
        pressedCell = cell;
    // The keyboard goes on from the cell clicked.
    cursorCell = cell;
    clickCell(cell, event->modifiers());
}

void MyPaletteWidget::clickCell(QPoint cell, Qt::KeyboardModifiers modifiers)
{
    const ItemChangeWatch watch(this);
    const Settings::WritesTogether together;
    // A plain click replaces the selection with this one cell. Control toggles the cell in or out.
    // Any other modifier changes nothing, yet the widget still repaints and emits the selection
    // signal. In every case the Settings flags are kept in step with selection.
    if (modifiers == Qt::NoModifier) {
        for (const QPoint &selected : qAsConst(selection))
            Settings::setMyPaletteSelected(selected, false);
        selection.clear();
        selection << cell;
        Settings::setMyPaletteSelected(cell, true);
    } else if (modifiers == Qt::ControlModifier) {
        if (selection.removeOne(cell)) {
            Settings::setMyPaletteSelected(cell, false);
        } else {
            selection << cell;
            Settings::setMyPaletteSelected(cell, true);
        }
    }
    update();
    updateButtons();
    emit myPaletteSelectionChanged();
}

QPoint MyPaletteWidget::currentCell() const
{
    // The cursor takes priority; otherwise the first selected cell, and with no selection, (0, 0).
    if (isInGrid(cursorCell))
        return cursorCell;
    return selection.isEmpty() ? QPoint(0, 0) : selection.first();
}

void MyPaletteWidget::setCurrentCell(QPoint cell)
{
    if (!isInGrid(cell))
        return;
    const QPoint old = currentCell();
    cursorCell = cell;
    // Only the old and new cells' surroundings are repainted, so the focus mark moves without a
    // full repaint.
    update(repaintRect(old).united(repaintRect(cell)));
    announceCurrentItem(this, itemIndex(cell));
}

void MyPaletteWidget::keyPressEvent(QKeyEvent *event)
{
    const ItemKey key = itemKeyOf(event, ItemKeyControl::ControlTaken);
    const QPoint cell = currentCell();
    switch (key.action) {
    case ItemKeyAction::Move:
        setCurrentCell(movedTableCell(cell, columnCount, rowCount, key));
        takeItemKey(this, event);
        return;
    case ItemKeyAction::Activate:
        if (key.key == Qt::Key_Space) {
            // Ctrl+Space adds the cell to the selection or takes it out.
            setCurrentCell(cell);
            clickCell(cell, key.control ? Qt::ControlModifier : Qt::NoModifier);
            takeItemKey(this, event);
            return;
        }
        if (key.control)
            break;
        // "Use this colour": the cell alone selected, then the host's
        // button, which takes the one selected cell.
        if (chipAt(cell).isFilled()) {
            setCurrentCell(cell);
            clickCell(cell, Qt::NoModifier);
            emit useColorRequested();
        }
        takeItemKey(this, event);
        return;
    case ItemKeyAction::Delete:
        if (key.control)
            break;
        // As the eraser does, for this one cell.
        if (chipAt(cell).isFilled()) {
            const ItemChangeWatch watch(this);
            emptyCell(cell);
            update(repaintRect(cell));
            updateButtons();
            emit myPaletteChanged();
        }
        takeItemKey(this, event);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void MyPaletteWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    announceCurrentItemAfterFocusIn(this);
}

void MyPaletteWidget::addColorToPalette(const DB::ColorEntry &row)
{
    // The row's collection id is its file's: the current collection's, or
    // another collection of the same file (a schemer's substitute).
    const QUuid current = Settings::lastUsedCollection();
    QUuid collection = current;
    const DB::CollectionInfo info = DB::collectionRegistry.value(current);
    // A negative collection id, or the current collection's own, keeps the current collection.
    // Otherwise the first registered collection with that database id in the same database file is
    // used, and the current collection remains when none matches.
    if (row.collectionId >= 0 && row.collectionId != info.dbId) {
        for (auto it = DB::collectionRegistry.cbegin(); it != DB::collectionRegistry.cend(); ++it) {
            if (it.value().dbId == row.collectionId && it.value().databasePath == info.databasePath) {
                collection = it.key();
                break;
            }
        }
    }
    addColorToPalette(collection, row);
}

void MyPaletteWidget::addColorToPalette(const QUuid &collection, const DB::ColorEntry &row)
{
    // Rows without a positive id and null collections are ignored.
    if (row.id <= 0 || collection.isNull())
        return;
    const ItemChangeWatch watch(this);
    QPoint target = noCell;
    // The first empty chip in item order is filled. When none is empty, the current cell's chip is
    // replaced.
    for (int index = 0; index < columnCount * rowCount && target == noCell; ++index) {
        if (!chips[index].isFilled())
            target = cellOfItem(index);
    }
    if (target == noCell)
        target = currentCell();
    {
        const Settings::WritesTogether together;
        fillCell(target, collection, row);
    }
    cursorCell = target;
    emit myPaletteChanged();
    // The colour put in is the one selected, so that "Use this colour"
    // takes it at once.
    clickCell(target, Qt::NoModifier);
    announceCurrentItem(this, itemIndex(target));
    // The focus is where the colour came from: a reader hears where it went.
    auto *notice = findChild<SpokenNotice *>(QString(), Qt::FindDirectChildrenOnly);
    if (!notice)
        notice = new SpokenNotice(this);
    notice->say(localizedOr(collection, QStringLiteral("accessible.mypalette.added"),
                            QStringLiteral("%1 in My palette, row %2, column %3"))
                    .arg(spokenColorName(row), QString::number(target.y() + 1), QString::number(target.x() + 1)));
}

int MyPaletteWidget::accessibleItemCount() const
{
    return columnCount * rowCount;
}

QString MyPaletteWidget::accessibleItemName(int index) const
{
    if (index < 0 || index >= accessibleItemCount())
        return QString();
    const Chip &chip = chips[index];
    DB::ColorEntry row;
    if (chip.isFilled() && DB::getRowById(chip.index.collection, chip.index.rowId, row) == DB::ResultOk)
        return spokenColorName(row);
    return localizedOr(Settings::lastUsedCollection(), QStringLiteral("accessible.empty"), QStringLiteral("Empty"));
}

QString MyPaletteWidget::accessibleItemDescription(int index) const
{
    if (index < 0 || index >= accessibleItemCount())
        return QString();
    return spokenCellPosition(cellOfItem(index));
}

QRect MyPaletteWidget::accessibleItemRect(int index) const
{
    return index >= 0 && index < accessibleItemCount() ? chips[index].rect : QRect();
}

void MyPaletteWidget::addAccessibleItemState(int index, QAccessible::State &state) const
{
    if (index < 0 || index >= accessibleItemCount())
        return;
    state.selectable = true;
    // Several cells can be selected at once, through Control with a click or with Space.
    state.multiSelectable = true;
    state.selected = selection.contains(cellOfItem(index));
}

int MyPaletteWidget::accessibleCurrentItem() const
{
    return itemIndex(currentCell());
}

void MyPaletteWidget::activateAccessibleItem(int index)
{
    if (index < 0 || index >= accessibleItemCount())
        return;
    // This acts like a plain click: the cell becomes the keyboard's cell and the only selected
    // one.
    cursorCell = cellOfItem(index);
    clickCell(cursorCell, Qt::NoModifier);
}

void MyPaletteWidget::mouseReleaseEvent(QMouseEvent *)
{
    dragStartPosition = QPoint(0, 0);
    pressedCell = noCell;
}

void MyPaletteWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons == Qt::LeftButton) {
        const QPoint moved = event->globalPosition().toPoint() - dragStartPosition;
        // The chip pressed, wherever a quick move has taken the pointer.
        if (moved.manhattanLength() <= QApplication::startDragDistance() || pressedCell == noCell)
            return;
        const Chip &chip = chipAt(pressedCell);
        if (!chip.isFilled())
            return;
        DB::ColorEntry row;
        if (DB::getRowById(chip.index.collection, chip.index.rowId, row) != DB::ResultOk)
            return;
        // A copy is offered as the only action, so a drop elsewhere leaves this chip in place.
        ColorChipDnd::startColorEntryDrag(this, ColorChipDnd::DragSourceMyPalette, chip.index.collection, row,
                                          Qt::CopyAction, Qt::CopyAction);
    } else if (buttons == Qt::NoButton) {
        const QPoint cell = cellAt(pos);
        if (cell == noCell || !chipAt(cell).isFilled()) {
            ChipToolTip::hide();
            return;
        }
        const Chip &chip = chipAt(cell);
        // The tooltip is anchored at the hovered chip's top right corner. Over an empty cell,
        // outside the grid, or during a non-left drag, the tooltip is hidden.
        ChipToolTip::show(mapToGlobal(QPoint(chip.rect.right(), chip.rect.top())),
                          CollectionSettings::colorTooltip(chip.index.collection, chip.index.rowId, true));
    } else {
        ChipToolTip::hide();
    }
}

void MyPaletteWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Last, over everything the body paints, however it ends.
    const auto markFocus = qScopeGuard([&] {
        const QRect current = chipAt(currentCell()).rect;
        paintFocusMark(&painter, this, current.isNull() ? rect() : current);
    });
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The bar is repainted only when the update region touches it, as the partial updates from
    // setCurrentCell and the drag handlers often do not.
    if (!barImage.isNull() && event->rect().intersects(m_barRect)) {
        for (int x = 0; x < width(); x += barImage.width())
            painter.drawImage(QPoint(x, 0), barImage);
    }

    QPen gridPen(gridColor);
    gridPen.setCosmetic(true);
    const bool showGrid = gridButton->isChecked();
    for (const Chip &chip : chips) {
        // Chips outside the update region are skipped. The region is widened by one pixel because
        // the grid line is drawn on the right and bottom edges.
        if (!event->region().intersects(chip.rect.adjusted(0, 0, 1, 1)))
            continue;
        if (chip.isFilled())
            painter.fillRect(chip.rect, chip.color);
        // The lines stay visible on empty cells, so the user sees where to drop.
        if (showGrid) {
            painter.setPen(gridPen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(chip.rect);
        }
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(selectionColor, 2));
    QVector<QPoint> drawn;
    for (const QPoint &cell : qAsConst(selection)) {
        // Each selected cell is outlined once, even if it is listed more than once.
        if (drawn.contains(cell))
            continue;
        drawn << cell;
        painter.drawRect(outlineRect(chipAt(cell).rect));
    }
    // The drop outline is drawn after the selection outlines, so it shows on top of a selected
    // cell.
    if (isInGrid(m_dropCell)) {
        painter.setPen(QPen(dropColor, 2));
        painter.drawRect(outlineRect(chipAt(m_dropCell).rect));
    }
}

void MyPaletteWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int barHeight = barImage.height();
    m_barRect = QRect(0, 0, w, barHeight);

    // Right to left: grid, trash, eraser, zoom; the last one barHeight
    // pixels from the right edge.
    int x = w - barHeight;
    for (ImageButton *button : {gridButton, trashButton, eraserButton, zoomButton}) {
        x -= button->width();
        button->move(x, (barHeight - button->height()) / 2);
        x -= buttonGap;
    }

    const int lineHeight = QFontMetrics(font()).height();
    // The edit fills the bottom line of text, 12 pixels in from each side.
    descriptionEdit->setGeometry(margin, h - lineHeight, w - 2 * margin, lineHeight);
    // The edit shows the main widget's background behind it.
    QWidget *main = mainWidgetInstance && mainWidgetInstance->isAncestorOf(this) ? mainWidgetInstance : window();
    // The edit's rectangle in the main widget's coordinates picks the matching piece of the main
    // background. Its base then matches what lies behind it.
    const QRect behindEdit(descriptionEdit->mapTo(main, QPoint(0, 0)), descriptionEdit->size());
    const QImage piece =
        globalThemeImage(QStringLiteral("image.widget.main.background"), QSize(16, 16)).copy(behindEdit);
    // A piece that cannot be cut out leaves the edit's palette as it was.
    if (!piece.isNull()) {
        QPalette palette = descriptionEdit->palette();
        palette.setBrush(QPalette::All, QPalette::Base, QBrush(piece));
        setWhiteEditText(palette);
        descriptionEdit->setPalette(palette);
    }

    // The grid area keeps 12 pixels to the bar, the edit and both sides; the
    // remainders of the cell division are split on both sides.
    const int areaWidth = w - 2 * margin;
    const int areaHeight = h - descriptionEdit->height() - barHeight - 2 * margin;
    const int cellWidth = areaWidth / columnCount;
    const int cellHeight = areaHeight / rowCount;
    // Half of the width left over after the integer division goes to the left, so an odd remainder
    // puts the extra pixel on the right. The same split applies to height.
    const int left = margin + (areaWidth - columnCount * cellWidth) / 2;
    const int top = barHeight + margin + (areaHeight - rowCount * cellHeight) / 2;
    QRect united;
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            Chip &chip = chipAt(QPoint(column, row));
            chip.rect = QRect(left + column * cellWidth, top + row * cellHeight, cellWidth, cellHeight);
            united = united.united(chip.rect);
        }
    }
    // Covers the outlines drawn along the right and lower chip edges.
    m_gridRect = united.isNull() ? QRect() : united.adjusted(0, 0, 1, 1);
}

void MyPaletteWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (isDroppable(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MyPaletteWidget::dragMoveEvent(QDragMoveEvent *event)
{
    // The event starts refused, so a drag over the bar or the note is turned down.
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
    if (!isDroppable(event->mimeData()))
        return;
    const QPoint oldCell = m_dropCell;
    m_dropCell = noCell;
    const QPoint pos = event->position().toPoint();
    if (m_gridRect.contains(pos)) {
        event->acceptProposedAction();
        m_dropCell = cellAt(pos);
    }
    // Only a change of the target cell causes a repaint, covering both the old and the new
    // outline.
    if (m_dropCell != oldCell) {
        const QRect changed = repaintRect(oldCell).united(repaintRect(m_dropCell));
        if (!changed.isEmpty())
            update(changed);
    }
}

void MyPaletteWidget::dragLeaveEvent(QDragLeaveEvent *)
{
    if (m_dropCell == noCell)
        return;
    update(repaintRect(m_dropCell));
    m_dropCell = noCell;
}

void MyPaletteWidget::dropEvent(QDropEvent *event)
{
    // A drop is taken only where dragMoveEvent marked a cell inside the grid.
    if (m_dropCell == noCell)
        return;
    if (ColorChipDnd::hasColorChipInfo(event->mimeData())) {
        event->acceptProposedAction();
        QUuid collection;
        DB::ColorEntry entry;
        // A return value of 0 means the chip was read. Otherwise nothing is filled, but the marker
        // is still cleared and the widget repainted below.
        if (ColorChipDnd::colorEntryFromMime(event->mimeData(), collection, entry) == 0) {
            const ItemChangeWatch watch(this);
            // Dropping onto a selected cell fills every selected cell. Dropping elsewhere fills
            // only the target cell, and the selection is left as it was.
            const QVector<QPoint> targets = selection.contains(m_dropCell) ? selection : QVector<QPoint> {m_dropCell};
            const Settings::WritesTogether together;
            for (const QPoint &cell : targets)
                fillCell(cell, collection, entry);
            emit myPaletteChanged();
        }
    }
    m_dropCell = noCell;
    updateButtons();
    update();
}

void MyPaletteWidget::zoomClicked()
{
    emit zoomMyPaletteClicked();
}

void MyPaletteWidget::eraseClicked()
{
    const ItemChangeWatch watch(this);
    const Settings::WritesTogether together;
    // Every selected cell is emptied but stays selected.
    for (const QPoint &cell : qAsConst(selection))
        emptyCell(cell);
    update();
    updateButtons();
    emit myPaletteChanged();
}

void MyPaletteWidget::clearClicked()
{
    if (!clearQuestion) {
        // Built once, in the texts of the collection current at that time.
        const QUuid collection = Settings::lastUsedCollection();
        clearQuestion = windowModalMessageBox(
            QMessageBox::Question, localized(collection, QStringLiteral("common.confirmation.dialog.caption")),
            localized(collection, QStringLiteral("mypalette.clearpalettebutton.question")),
            QMessageBox::Yes | QMessageBox::No, this);
        clearQuestion->setObjectName(QStringLiteral("clearQuestion"));
        clearQuestion->setTextFormat(Qt::PlainText);
        const QImage icon = globalThemeImage(QStringLiteral("image.mypalette.clear.question.icon"), QSize(128, 128));
        clearQuestion->setIconPixmap(
            QPixmap::fromImage(icon.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        clearQuestion->setDefaultButton(QMessageBox::Yes);
        clearQuestion->setEscapeButton(QMessageBox::No);
        clearQuestion->setInformativeText(QString());
        connect(clearQuestion, &QDialog::finished, this, &MyPaletteWidget::clearPaletteQuestionFinished);
    }
    // The box is window-modal and returns at once. The answer arrives through
    // clearPaletteQuestionFinished.
    clearQuestion->open();
}

void MyPaletteWidget::gridClicked(bool checked)
{
    Settings::setMyPaletteGridVisible(checked);
    update();
}

void MyPaletteWidget::clearPaletteQuestionFinished(int button)
{
    if (button != QMessageBox::Yes)
        return;
    const ItemChangeWatch watch(this);
    // Only the chips are cleared; the note and the selection flags stay.
    clearPalette(true, false);
    update();
    updateButtons();
    emit myPaletteChanged();
    emit myPaletteSelectionChanged();
}

void MyPaletteWidget::paletteDescriptionEditFinished()
{
    // Stopping the timer keeps this one write from being followed by another when the pause ends.
    descriptionWriteTimer->stop();
    Settings::setMyPaletteDescription(descriptionEdit->text());
}

void MyPaletteWidget::savePaletteTo(PaletteFileFormat fileFormat, QString path)
{
    // Only the XML and text formats are written; any other value returns without a message.
    if (fileFormat != PaletteXmlFormat && fileFormat != PaletteTextFormat)
        return;
    // Chips whose row moved to another page since they were dropped are
    // left out.
    QVector<PaletteFile::Chip> written;
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            const Chip &chip = chipAt(QPoint(column, row));
            if (!chip.isFilled())
                continue;
            PaletteFile::Chip out;
            out.cell = QPoint(column, row);
            out.collection = chip.index.collection;
            DB::ColorPage page;
            // A chip is left out when its row or page cannot be read, or when the row now belongs
            // to a different page than the one recorded.
            if (DB::getRowById(chip.index.collection, chip.index.rowId, out.row) != DB::ResultOk
                || DB::getPageById(chip.index.collection, chip.index.pageId, true, page) != DB::ResultOk
                || page.id != out.row.pageId)
                continue;
            out.pageIndex = page.pageIndex;
            written << out;
        }
    }
    // Only the XML form carries the note.
    const QByteArray bytes = fileFormat == PaletteXmlFormat
        ? PaletteFile::xmlBytes(descriptionEdit->text(), written)
        : PaletteFile::textBytes(written);
    // An XML document always has content; without any the writer failed.
    if (bytes.isEmpty() && fileFormat == PaletteTextFormat)
        return;
    // This reason is shown when the XML bytes are empty. Otherwise writeFile supplies its own
    // reason on failure.
    QString reason = tr("The palette could not be turned into XML.");
    if (!bytes.isEmpty() && PaletteFile::writeFile(path, bytes, &reason)) {
        emit paletteFileUsed(path);
        return;
    }
    showFileProblem(QStringLiteral("common.filedialog.palettefile.savedialogcaption"),
                    tr("My palette could not be saved to \"%1\".\n\n%2").arg(QDir::toNativeSeparators(path), reason));
}

void MyPaletteWidget::loadPaletteFrom(PaletteFileFormat, QString path)
{
    // The user chose the file: one that is refused says so and why, and
    // leaves the palette, its note and their settings as they were.
    const QString openCaption = QStringLiteral("common.filedialog.palettefile.opendialogcaption");
    const auto refused = [&](const QString &reason) {
        showFileProblem(openCaption, tr("Nothing was loaded from \"%1\"; My palette was left as it was.\n\n%2")
                                         .arg(QDir::toNativeSeparators(path), reason));
    };
    QByteArray content;
    QString reason;
    if (!PaletteFile::readFile(path, content, &reason)) {
        refused(reason);
        return;
    }
    PaletteFile::Content loaded;
    const bool parsed = PaletteFile::parse(content, loaded, &reason);
    if (!parsed) {
        refused(reason);
    } else if (loaded.listedChips > 0 && loaded.chips.isEmpty()) {
        // Another user's palette may name only collections not installed
        // here; emptying My palette for it would lose the user's own colours.
        showFileProblem(openCaption, noneLoadedText(loaded)
                                         .arg(QDir::toNativeSeparators(path), leftOutReasons(loaded)));
    } else {
        const ItemChangeWatch watch(this);
        {
            const Settings::WritesTogether together;
            // Chips and note are cleared first, so cells the file does not name end up empty.
            clearPalette(true, true);
            descriptionEdit->setText(loaded.description);
            Settings::setMyPaletteDescription(descriptionEdit->text());
            for (const PaletteFile::Chip &chip : qAsConst(loaded.chips))
                fillCell(chip.cell, chip.collection, chip.row);
        }
        emit paletteFileUsed(path);
        // What was found is loaded; the user learns what was not, and why.
        if (loaded.leftOut() > 0)
            showFileProblem(openCaption, tr("My palette was loaded from \"%1\" without %2 of its %3 colours.\n\n%4")
                                             .arg(QDir::toNativeSeparators(path), QString::number(loaded.leftOut()),
                                                  QString::number(loaded.listedChips), leftOutReasons(loaded)));
    }
    // This runs after every read that succeeded, whether or not the palette changed.
    update();
    updateButtons();
    emit myPaletteChanged();
}

QString MyPaletteWidget::noneLoadedText(const PaletteFile::Content &loaded)
{
    // The first line says why when there is one reason; the lines below
    // count each.
    const int all = loaded.leftOut();
    if (loaded.collectionMissing == all)
        return tr("None of the colours in \"%1\" is installed here. My palette was left as it was.\n\n%2");
    if (loaded.colourNotFound == all)
        return tr("None of the colours in \"%1\" is found in its collection any longer. My palette was left as it "
                  "was.\n\n%2");
    if (loaded.unreadable == all)
        return tr("None of the colours in \"%1\" can be read. My palette was left as it was.\n\n%2");
    return tr("None of the colours in \"%1\" could be loaded, for the reasons below. My palette was left as it "
              "was.\n\n%2");
}

QString MyPaletteWidget::leftOutReasons(const PaletteFile::Content &loaded)
{
    // Only reasons with a non-zero count get a line.
    QStringList lines;
    if (loaded.collectionMissing > 0)
        lines << tr("Collection not installed here: %1").arg(loaded.collectionMissing);
    if (loaded.colourNotFound > 0)
        lines << tr("Colour no longer found in its collection: %1").arg(loaded.colourNotFound);
    if (loaded.unreadable > 0)
        lines << tr("Place or entry that cannot be read: %1").arg(loaded.unreadable);
    if (loaded.replacedInCell > 0)
        lines << tr("Colour replaced by a later one for the same place: %1").arg(loaded.replacedInCell);
    return lines.join(QLatin1Char('\n'));
}

void MyPaletteWidget::showFileProblem(const QString &captionKey, const QString &text)
{
    QMessageBox *box = windowModalMessageBox(
        QMessageBox::Warning, localized(Settings::lastUsedCollection(), captionKey), text, QMessageBox::Ok, this);
    // The box deletes itself when closed, so each problem gets a new box.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Paths and texts of a file appear as they are: a name that looks like
    // markup must neither be rendered nor offer a link.
    box->setTextFormat(Qt::PlainText);
    box->open();
}

} // namespace Velmar
