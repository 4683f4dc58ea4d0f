#pragma once

#include <QPoint>
#include <Qt>

class QKeyEvent;
class QRect;
class QScrollArea;
class QWidget;

namespace Velmar {

// The keys of the picker's self-drawn widgets (wheel, moods, cards, tabs,
// schemes, My palette, textures, trends, products, the nearest colours),
// read in one place so that every widget takes them alike.
//
// The modifier rule, the same everywhere: a key with Alt or Meta is never an
// item key (mnemonics, the desktop's own keys); nor is a key with Ctrl, unless
// the widget takes Ctrl (My palette's Ctrl+Home, Ctrl+End and Ctrl+Space, as
// a table view's). Shift and the keypad change nothing: "+" is shifted on
// many layouts and Shift+Left is Left.
enum class ItemKeyAction {
    None,
    // Left, Right, Up, Down, Home, End, Page Up, Page Down: move the current
    // item (moved by movedItemCursor or steppedItem).
    Move,
    // Space, Return, Enter: what a click on the current item does.
    Activate,
    // Insert, "+": the current item's colour into My palette.
    Insert,
    // Delete, Backspace: empty the current item.
    Delete
};

struct ItemKey
{
    ItemKeyAction action = ItemKeyAction::None;
    // The key itself (Qt::Key), for the widgets that tell Space from Return.
    int key = 0;
    // Ctrl was held (only ever with ControlTaken).
    bool control = false;
};

enum class ItemKeyControl { ControlRefused, ControlTaken };

ItemKey itemKeyOf(const QKeyEvent *event, ItemKeyControl control = ItemKeyControl::ControlRefused);

// Takes a key the widget acted on: accepts it and, as a Tab would, lets the
// window show focus marks from now on, so that the first key that moves an
// item shows where it went (also when the focus came by a click or by the
// picker's opening).
void takeItemKey(QWidget *widget, QKeyEvent *event);

// For items in one row or ring (segments, moods, tabs): the item a move key
// goes to from current among count items. Left and Up go back, Right and
// Down on (with acrossOnly, Up and Down leave the item where it is), Home
// and End to the ends; a ring wraps, a row stops at its ends. From no
// current item (-1) every key goes to the first, End to the last. -1 when
// there are no items.
enum class ItemRow { Row, Ring };
int steppedItem(int current, int count, int key, ItemRow row, bool acrossOnly = false);

// Scrolls area so that rect (in the coordinates of its scrolled widget)
// shows whole with margin pixels around it, as far as the area allows.
void scrollItemIntoView(QScrollArea *area, const QRect &rect, int margin);

// For a table of cells (My palette): the cell a move key goes to, as in a
// table view: no wrapping at the edges, Page Up and Page Down to the first
// and last row, Ctrl+Home and Ctrl+End to the first and last cell.
QPoint movedTableCell(QPoint cell, int columns, int rows, const ItemKey &key);

} // namespace Velmar
