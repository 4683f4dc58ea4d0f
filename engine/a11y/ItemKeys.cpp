/*
 * Turns key events into ItemKey actions for the self-drawn widgets and supplies the shared moves.
 * Each widget reads a key with itemKeyOf, moves with steppedItem or movedTableCell, and then calls
 * takeItemKey so the focus mark appears. scrollItemIntoView brings the new item into view inside a
 * scroll area.
 */
#include "a11y/ItemKeys.h"

#include "a11y/ItemCursor.h"

#include <QKeyEvent>
#include <QRect>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace Velmar {

ItemKey itemKeyOf(const QKeyEvent *event, ItemKeyControl control)
{
    ItemKey result;
    if (!event)
        return result;
    // Shift, keypad and group-switch bits are dropped before the tests, so Shift+Left and keypad
    // "+" count as the plain keys.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier | Qt::GroupSwitchModifier);
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return result;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (ctrl && control == ItemKeyControl::ControlRefused)
        return result;
    const int key = event->key();
    if (isItemCursorKey(key))
        result.action = ItemKeyAction::Move;
    else if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
        result.action = ItemKeyAction::Activate;
    else if (key == Qt::Key_Insert || key == Qt::Key_Plus)
        result.action = ItemKeyAction::Insert;
    else if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
        result.action = ItemKeyAction::Delete;
    else
        return result;
    // key and control are filled in only for a recognised action; an unknown key returns with key
    // 0 and action None.
    result.key = key;
    result.control = ctrl;
    return result;
}

void takeItemKey(QWidget *widget, QKeyEvent *event)
{
    // The event is accepted even when widget is null.
    if (event)
        event->accept();
    if (!widget)
        return;
    QWidget *window = widget->window();
    // The attribute is set only once per window, with a repaint, so showsFocusMark turns true for
    // this very key; later keys skip the update.
    if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        widget->update();
    }
}

int steppedItem(int current, int count, int key, ItemRow row, bool acrossOnly)
{
    if (count <= 0)
        return -1;
    if (current < 0 || current >= count)
        return key == Qt::Key_End ? count - 1 : 0;
    const bool ring = row == ItemRow::Ring;
    switch (key) {
    case Qt::Key_Up:
        if (acrossOnly)
            return current;
        Q_FALLTHROUGH();
    case Qt::Key_Left:
        // In a ring, adding count keeps the operand non-negative: count 5 and current 0 give (0 +
        // 5 - 1) % 5 = 4, the last item.
        return ring ? (current + count - 1) % count : std::max(current - 1, 0);
    case Qt::Key_Down:
        if (acrossOnly)
            return current;
        Q_FALLTHROUGH();
    case Qt::Key_Right:
        return ring ? (current + 1) % count : std::min(current + 1, count - 1);
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return count - 1;
    default:
        return current;
    }
}

void scrollItemIntoView(QScrollArea *area, const QRect &rect, int margin)
{
    if (!area || rect.isNull())
        return;
    // ensureVisible takes a centre point and a margin on each side, so half the size plus margin
    // covers the whole rectangle. For example, a rectangle 40 pixels wide with margin 4 gives an x
    // margin of 24.
    area->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + margin,
                        rect.height() / 2 + margin);
}

QPoint movedTableCell(QPoint cell, int columns, int rows, const ItemKey &key)
{
    switch (key.key) {
    case Qt::Key_Left:
        return QPoint(std::max(cell.x() - 1, 0), cell.y());
    case Qt::Key_Right:
        return QPoint(std::min(cell.x() + 1, columns - 1), cell.y());
    case Qt::Key_Up:
        return QPoint(cell.x(), std::max(cell.y() - 1, 0));
    case Qt::Key_Down:
        return QPoint(cell.x(), std::min(cell.y() + 1, rows - 1));
    case Qt::Key_Home:
        // Without Ctrl, Home and End stay in the cell's row; with Ctrl they go to the first or the
        // last cell of the table.
        return QPoint(0, key.control ? 0 : cell.y());
    case Qt::Key_End:
        return QPoint(columns - 1, key.control ? rows - 1 : cell.y());
    case Qt::Key_PageUp:
        return QPoint(cell.x(), 0);
    case Qt::Key_PageDown:
        return QPoint(cell.x(), rows - 1);
    default:
        return cell;
    }
}

} // namespace Velmar
