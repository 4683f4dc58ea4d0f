/*
 * Exposes the painted items of widgets that implement AccessibleItems to Qt accessibility. A
 * factory, installed once, gives each widget marked by enableAccessibleItems an
 * ItemsWidgetInterface. That interface lists the items first and the child widgets after them, and
 * makes one ItemInterface per item index only when it is first asked for. Item interfaces keep no
 * data of their own and read name, rect and state from the widget on every call, through a guarded
 * pointer. The announce functions and ItemChangeWatch turn changes of focus, state, name or item
 * count into accessibility events, all of which pass through send.
 */
#include "a11y/AccessibleItems.h"

#include "settings/Settings.h"
#include "util/ThemeLookups.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace Velmar {

QString AccessibleItems::accessibleItemDescription(int) const
{
    return QString();
}

QAccessible::Role AccessibleItems::accessibleItemRole(int) const
{
    return QAccessible::ListItem;
}

// By default the focus mark is the item's whole rect.
QRect AccessibleItems::focusMarkRect(int index) const
{
    return accessibleItemRect(index);
}

// Adds nothing by default, so items report no checked, selected, expanded or disabled state and
// ItemChangeWatch sees no state changes.
void AccessibleItems::addAccessibleItemState(int, QAccessible::State &) const {}

QAccessible::Role AccessibleItems::accessibleItemsRole() const
{
    return QAccessible::List;
}

#ifdef VELMAR_TEST_HOOKS
// Null unless a test sets it; when set, it sees each item event before Qt does.
void (*Testing::sentItemEvent)(QAccessibleEvent *event) = nullptr;
#endif

namespace {

// Every event of the items goes out here.
void send(QAccessibleEvent *event)
{
#ifdef VELMAR_TEST_HOOKS
    if (Testing::sentItemEvent)
        Testing::sentItemEvent(event);
#endif
    QAccessible::updateAccessibility(event);
}

// Marks a widget whose construction is complete: before that its dynamic
// type is not yet the one that implements the items.
const char itemsEnabledProperty[] = "_velmar_accessible_items";

// Null for a null widget, for a widget not yet marked by enableAccessibleItems, and for one that
// does not derive from AccessibleItems.
AccessibleItems *itemsOf(const QWidget *widget)
{
    if (!widget || !widget->property(itemsEnabledProperty).toBool())
        return nullptr;
    return dynamic_cast<AccessibleItems *>(const_cast<QWidget *>(widget));
}

// One painted item; everything is read from the widget when asked.
class ItemInterface : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The QPointer turns null when the widget is destroyed, which makes the item invalid rather
    // than dangling; the index never changes.
    ItemInterface(QWidget *widget, int index) : widget(widget), index(index) {}

    // An item whose index is at or past a shrunk count goes invalid but stays registered; child
    // never creates negative indices.
    bool isValid() const override
    {
        const AccessibleItems *items = itemsOf(widget);
        return items && index < items->accessibleItemCount();
    }
    // An item has no QObject of its own; everything goes through the widget.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return widget ? widget->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        const AccessibleItems *items = itemsOf(widget);
        switch (t) {
        case QAccessible::Name:
            return items->accessibleItemName(index);
        case QAccessible::Description:
            return items->accessibleItemDescription(index);
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    // A null local rect means the item is not shown and gives an empty rect; otherwise only the
    // top-left corner is mapped to screen coordinates and the size is kept.
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect local = itemsOf(widget)->accessibleItemRect(index);
        if (local.isNull())
            return QRect();
        return QRect(widget->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        return isValid() ? itemsOf(widget)->accessibleItemRole(index) : QAccessible::NoRole;
    }
    // Focused only while the widget has focus and this index is its current item; invisible when
    // the item has no rect or the widget is hidden. Widget-specific flags are added last.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const AccessibleItems *items = itemsOf(widget);
        state.focusable = true;
        state.focused = widget->hasFocus() && items->accessibleCurrentItem() == index;
        if (items->accessibleItemRect(index).isNull() || !widget->isVisible())
            state.invisible = true;
        items->addAccessibleItemState(index, state);
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() ? QStringList { pressAction() } : QStringList();
    }
    // Only the press action is honoured, and only while the item is valid.
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && isValid())
            itemsOf(widget)->activateAccessibleItem(index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return QStringList(); }

private:
    QPointer<QWidget> widget;
    const int index;
};

// The widget itself: its items first, then its child widgets.
class ItemsWidgetInterface : public QAccessibleWidget
{
public:
    // Relies on the factory having checked itemsOf, since the role is read from it here.
    explicit ItemsWidgetInterface(QWidget *widget)
        : QAccessibleWidget(widget, itemsOf(widget)->accessibleItemsRole())
    {
    }
    // Item interfaces are registered with Qt and owned through their ids, so they are deleted here
    // together with the widget's interface.
    ~ItemsWidgetInterface() override
    {
        for (QAccessible::Id id : std::as_const(itemIds))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Example: with 3 items and 2 child widgets, indices 0–2 are items, and index 4 is child
    // widget 1.
    int childCount() const override { return itemCount() + QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        const int count = itemCount();
        if (index < 0)
            return nullptr;
        if (index >= count)
            return QAccessibleWidget::child(index - count);
        // The cache hands out the same interface, and so the same id, for an index on every call.
        auto it = itemIds.constFind(index);
        if (it != itemIds.constEnd())
            return QAccessible::accessibleInterface(it.value());
        auto *item = new ItemInterface(widget(), index);
        itemIds.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    // A cached item whose index now lies past the current count reports -1; child widgets are
    // shifted by the item count.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
        for (auto it = itemIds.constBegin(); it != itemIds.constEnd(); ++it) {
            if (it.value() == id)
                return it.key() < itemCount() ? it.key() : -1;
        }
        const int widgetIndex = QAccessibleWidget::indexOfChild(child);
        return widgetIndex < 0 ? -1 : itemCount() + widgetIndex;
    }
    // The current item is the focus child only while the widget itself has focus and the index is
    // in range.
    QAccessibleInterface *focusChild() const override
    {
        const AccessibleItems *items = itemsOf(widget());
        if (items && widget()->hasFocus()) {
            const int current = items->accessibleCurrentItem();
            if (current >= 0 && current < items->accessibleItemCount())
                return child(current);
        }
        return QAccessibleWidget::focusChild();
    }
    // Items are tested in index order, so the first one whose rect holds the point wins; points on
    // no item fall through to the child widgets.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const AccessibleItems *items = itemsOf(widget());
        if (items) {
            const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
            for (int i = 0; i < items->accessibleItemCount(); ++i) {
                if (items->accessibleItemRect(i).contains(local))
                    return child(i);
            }
        }
        return QAccessibleWidget::childAt(x, y);
    }

private:
    int itemCount() const
    {
        const AccessibleItems *items = itemsOf(widget());
        return items ? items->accessibleItemCount() : 0;
    }

    // Mutable because the const child() fills it lazily.
    mutable QHash<int, QAccessible::Id> itemIds;
};

// Returning null for other objects leaves them to Qt's other factories.
QAccessibleInterface *itemsFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!itemsOf(widget))
        return nullptr;
    return new ItemsWidgetInterface(widget);
}

} // namespace

// Cell coordinates are zero-based and spoken one-based, row first: QPoint(2, 0) gives "Row 1,
// column 3" with the fallback text.
QString spokenCellPosition(QPoint cell)
{
    return localizedOr(Settings::lastUsedCollection(), QStringLiteral("accessible.cell"),
                       QStringLiteral("Row %1, column %2"))
        .arg(cell.y() + 1)
        .arg(cell.x() + 1);
}

// Must be called once the widget is fully built; the static flag installs the factory on the first
// call only, even when the widget passed is null or not an item widget.
void enableAccessibleItems(QWidget *widget)
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(itemsFactory);
        installed = true;
    }
    if (!widget || !dynamic_cast<AccessibleItems *>(widget))
        return;
    widget->setProperty(itemsEnabledProperty, true);
    // An interface made while the widget was still being built is a plain
    // one: drop it, so that the next query asks the factory again.
    QAccessibleInterface *cached = QAccessible::queryAccessibleInterface(widget);
    if (cached && !dynamic_cast<ItemsWidgetInterface *>(cached))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

// Only a focused widget with an index within its item count announces anything.
void announceCurrentItem(QWidget *widget, int index)
{
    if (!widget || !widget->hasFocus())
        return;
    const AccessibleItems *items = itemsOf(widget);
    if (!items || index < 0 || index >= items->accessibleItemCount())
        return;
    QAccessibleEvent event(widget, QAccessible::Focus);
    event.setChild(index);
    send(&event);
}


// Negative indices and the current index change nothing; the upper bound is only checked by
// announceCurrentItem, so an out-of-range index is stored and repainted but not announced.
void moveCurrentItem(QWidget *widget, int &current, int index)
{
    if (!widget || index < 0 || index == current)
        return;
    current = index;
    widget->update();
    announceCurrentItem(widget, index);
}

void announceCurrentItemAfterFocusIn(QWidget *widget)
{
    if (!widget)
        return;
    // Queued: QWidget::setFocus sends the widget's own focus event only
    // after the focus-in handlers have run. The widget as context drops the
    // call when it goes.
    QTimer::singleShot(0, widget, [widget] {
        // Checked again, because the widget may have lost focus before the queued call runs.
        const AccessibleItems *items = itemsOf(widget);
        if (items && widget->hasFocus())
            announceCurrentItem(widget, items->accessibleCurrentItem());
    });
}

// A Selection event follows the state change only when the item is now selected or checked, not
// when it has just lost either.
void announceItemStateChanged(QWidget *widget, int index, QAccessible::State changes)
{
    const AccessibleItems *items = itemsOf(widget);
    if (!items || index < 0 || index >= items->accessibleItemCount())
        return;
    QAccessibleStateChangeEvent event(widget, changes);
    event.setChild(index);
    send(&event);
    if (changes.selected || changes.checked) {
        QAccessible::State now;
        items->addAccessibleItemState(index, now);
        if (now.selected || now.checked) {
            QAccessibleEvent selection(widget, QAccessible::Selection);
            selection.setChild(index);
            send(&selection);
        }
    }
}

void announceItemNameChanged(QWidget *widget, int index)
{
    const AccessibleItems *items = itemsOf(widget);
    if (!items || index < 0 || index >= items->accessibleItemCount())
        return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    event.setChild(index);
    send(&event);
}

// The state before the change is taken as soon as the watch is created; the comparison happens
// when it is destroyed.
ItemChangeWatch::ItemChangeWatch(QWidget *widget)
    : widget(widget)
{
    before = snapshot();
}

// Empty for a widget without items; only the flags from addAccessibleItemState are recorded, so
// focus and visibility are never compared.
QVector<ItemChangeWatch::Item> ItemChangeWatch::snapshot() const
{
    QVector<Item> out;
    const AccessibleItems *items = itemsOf(widget);
    if (!items)
        return out;
    const int count = items->accessibleItemCount();
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        Item item;
        items->addAccessibleItemState(i, item.state);
        item.name = items->accessibleItemName(i);
        out.append(item);
    }
    return out;
}

// Example: with 3 items before and 5 after, items 0–2 are compared one by one, and then one model
// reset covers the new count.
ItemChangeWatch::~ItemChangeWatch()
{
    if (!itemsOf(widget))
        return;
    const QVector<Item> after = snapshot();
    // Items that stay in place keep their identity (the scheme buttons
    // before a schemer's chips); the rest is news as a whole.
    const int kept = int(std::min(after.size(), before.size()));
    for (int i = 0; i < kept; ++i) {
        const QAccessible::State was = before.at(i).state;
        const QAccessible::State now = after.at(i).state;
        QAccessible::State changes;
        changes.checked = was.checked != now.checked;
        changes.selected = was.selected != now.selected;
        changes.expanded = was.expanded != now.expanded;
        changes.collapsed = was.collapsed != now.collapsed;
        changes.disabled = was.disabled != now.disabled;
        if (changes.checked || changes.selected || changes.expanded || changes.collapsed || changes.disabled)
            announceItemStateChanged(widget, i, changes);
        if (after.at(i).name != before.at(i).name)
            announceItemNameChanged(widget, i);
    }
    if (after.size() != before.size())
        announceItemsChanged(widget);
}

// After the reset, a focused widget announces its current item again, so the reader keeps its
// place.
void announceItemsChanged(QWidget *widget)
{
    const AccessibleItems *items = itemsOf(widget);
    if (!items)
        return;
    QAccessibleTableModelChangeEvent reset(widget, QAccessibleTableModelChangeEvent::ModelReset);
    send(&reset);
    if (widget->hasFocus())
        announceCurrentItem(widget, items->accessibleCurrentItem());
}

} // namespace Velmar
