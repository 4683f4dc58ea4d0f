#pragma once

#include <QAccessible>
#include <QPoint>
#include <QPointer>
#include <QVector>
#include <QRect>
#include <QString>

class QWidget;

namespace Velmar {

// What a self-painted widget tells a screen reader about the items it
// paints (chips, cells, moods, tabs, segments): each item becomes an
// accessible child of the widget, with a role, a name, states and the
// click as its default action, as the cells of Qt's item views are.
//
// A widget derives from QWidget and from this class, and calls
// enableAccessibleItems(this) at the end of its constructor. The children
// read everything live from the widget, so a roll or a collection switch
// needs no notice; only a move of the keyboard's current item is announced
// (announceCurrentItem), so that a reader speaks the new item.
//
// Items are numbered 0 .. accessibleItemCount() - 1; they come before the
// widget's child widgets among its accessible children.
class AccessibleItems
{
public:
    virtual ~AccessibleItems() = default;

    virtual int accessibleItemCount() const = 0;
    // What a reader speaks for the item: its colour's name and code, a
    // mood's name, a tab's caption, "Empty" for an empty cell.
    virtual QString accessibleItemName(int index) const = 0;
    // More about the item, spoken after the name (empty for none).
    virtual QString accessibleItemDescription(int index) const;
    // The item's rectangle in widget coordinates; null while not shown.
    virtual QRect accessibleItemRect(int index) const = 0;
    virtual QAccessible::Role accessibleItemRole(int index) const;
    // Adds the item's own states (selected, checked, unavailable...) to
    // those every item has; focus and focusability are added for you.
    virtual void addAccessibleItemState(int index, QAccessible::State &state) const;
    // Where the item's focus mark is drawn: its rectangle unless the mark
    // surrounds it. Painting and probes of the mark both ask this.
    virtual QRect focusMarkRect(int index) const;
    // The keyboard's current item; -1 for none.
    virtual int accessibleCurrentItem() const = 0;
    // Does what a click on the item does.
    virtual void activateAccessibleItem(int index) = 0;
    // The widget's own role: a list unless told otherwise.
    virtual QAccessible::Role accessibleItemsRole() const;
};

// Where a cell of a table of items lies, as a reader speaks it after the
// cell's name: "Row 2, column 3" (cell.y() is the row, from 0).
QString spokenCellPosition(QPoint cell);

// Lets the accessibility of Qt serve widget as an AccessibleItems; call it
// at the end of the constructor of every such widget. Installs, once, a
// factory that answers only for widgets of ours.
void enableAccessibleItems(QWidget *widget);

// Tells a screen reader that the keyboard's current item of widget is now
// index (focus on that child, when the widget has the focus).
void announceCurrentItem(QWidget *widget, int index);

// The one path of a move of the keyboard's current item: current becomes
// index and, when that moved it, the widget repaints its mark and a reader
// hears the new item. index below 0 changes nothing.
void moveCurrentItem(QWidget *widget, int &current, int index);

// For focusInEvent: tells a screen reader the current item once Qt has sent
// its own focus event for the widget, which comes after focusInEvent returns;
// a reader speaks the last focus it is told about.
void announceCurrentItemAfterFocusIn(QWidget *widget);

// A change of an item's states (checked, selected, expanded), as Qt's own
// buttons and views send it; changes holds the states that changed. A
// selected item also goes out as the widget's new selection.
void announceItemStateChanged(QWidget *widget, int index, QAccessible::State changes);

// The item's name changed (a cell filled or emptied, a collection switch).
void announceItemNameChanged(QWidget *widget, int index);

// Announces, when it goes out of scope, what changed in widget's items
// meanwhile: each item's checked, selected, expanded and unavailable states
// and its name; the items as a whole when their number changed. Put one
// around whatever a key or a click does to the items.
class ItemChangeWatch
{
public:
    explicit ItemChangeWatch(QWidget *widget);
    ~ItemChangeWatch();
    ItemChangeWatch(const ItemChangeWatch &) = delete;
    ItemChangeWatch &operator=(const ItemChangeWatch &) = delete;

private:
    struct Item
    {
        QAccessible::State state;
        QString name;
    };
    QVector<Item> snapshot() const;

    QPointer<QWidget> widget;
    QVector<Item> before;
};

// The items changed all at once (a page, a collection or a file): their
// names are renewed, and the current item is spoken again when the widget
// has the focus.
void announceItemsChanged(QWidget *widget);

#ifdef VELMAR_TEST_HOOKS
namespace Testing {
// Sees every event the items send, also where Qt has no reader to pass them
// to (offscreen); null unless a suite set it.
extern void (*sentItemEvent)(QAccessibleEvent *event);
} // namespace Testing
#endif

} // namespace Velmar
