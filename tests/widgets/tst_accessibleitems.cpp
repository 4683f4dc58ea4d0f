/*
 * Tests that a widget implementing the AccessibleItems hooks, once passed to
 * enableAccessibleItems, exposes its painted cells to Qt accessibility as list children placed
 * ahead of its real child widgets. CellStrip answers every hook from plain public fields, so each
 * test changes count, current or selected and then reads the result back through the
 * QAccessibleInterface that Qt returns. The checks cover roles, child order, screen rectangles,
 * hit tests, focus, selection, the press action and what happens when the item count shrinks.
 */
#include "a11y/AccessibleItems.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPushButton>
#include <QtTest>

#include <vector>

namespace {

// Three painted cells in a row, 20 px wide, and one child button.
class CellStrip : public QWidget, public Velmar::AccessibleItems
{
public:
    explicit CellStrip(bool askedBeforeReady = false)
    {
        setFocusPolicy(Qt::StrongFocus);
        button = new QPushButton(QStringLiteral("Clear"), this);
        button->setGeometry(0, 40, 60, 20);
        resize(100, 60);
        // When true, an interface is requested before enableAccessibleItems runs; this is the case
        // the "asked during construction" row covers.
        if (askedBeforeReady)
            QAccessible::queryAccessibleInterface(this);
        Velmar::enableAccessibleItems(this);
    }

    int accessibleItemCount() const override { return count; }
    QString accessibleItemName(int index) const override { return QStringLiteral("Cell %1").arg(index); }
    // Rectangles are widget-local: item 2 spans x 40..59 and y 0..19. The button sits lower, at y
    // 40, so no cell overlaps it.
    QRect accessibleItemRect(int index) const override { return QRect(index * 20, 0, 20, 20); }
    QAccessible::Role accessibleItemRole(int) const override { return QAccessible::Cell; }
    void addAccessibleItemState(int index, QAccessible::State &state) const override
    {
        // Only the index equal to selected is marked, and the default of -1 marks none.
        state.selected = index == selected;
    }
    int accessibleCurrentItem() const override { return current; }
    void activateAccessibleItem(int index) override { activated.push_back(index); }

    QPushButton *button = nullptr;
    int count = 3;
    // -1 means there is no current item.
    int current = -1;
    int selected = -1;
    std::vector<int> activated;
};

} // namespace

class tst_AccessibleItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemsComeBeforeChildWidgets_data()
    {
        QTest::addColumn<bool>("askedBeforeReady");
        QTest::newRow("asked after construction") << false;
        // A reader may ask while the widget is still being built; the plain
        // interface it got then must not stay.
        QTest::newRow("asked during construction") << true;
    }
    void itemsComeBeforeChildWidgets()
    {
        QFETCH(bool, askedBeforeReady);
        CellStrip strip(askedBeforeReady);
        strip.show();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&strip);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::List);
        // Three cells plus the one button. Items precede child widgets, so the button is at index
        // 3.
        QCOMPARE(iface->childCount(), 4);
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface *cell = iface->child(i);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Cell %1").arg(i));
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(cell->parent(), iface);
            QCOMPARE(iface->indexOfChild(cell), i);
            // Cell rects are in screen coordinates: cell 1 starts at mapToGlobal(20, 0) and is
            // 20x20.
            QCOMPARE(cell->rect(), QRect(strip.mapToGlobal(QPoint(i * 20, 0)), QSize(20, 20)));
            QCOMPARE(iface->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        }
        QAccessibleInterface *button = iface->child(3);
        QVERIFY(button);
        QCOMPARE(button->object(), strip.button);
        QCOMPARE(iface->indexOfChild(button), 3);
        // The same child every time: a reader keeps ids.
        QCOMPARE(iface->child(1), iface->child(1));
    }

    void focusFollowsTheCurrentItem()
    {
        CellStrip strip;
        strip.show();
        QVERIFY(QTest::qWaitForWindowActive(&strip));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&strip);
        // These are changed after the interface was obtained, so the checks below show that the
        // cells read the hooks at each query.
        strip.current = 2;
        strip.selected = 1;
        // While the widget has no focus, the current item is not reported as focused.
        QVERIFY(!iface->child(2)->state().focused);
        strip.setFocus();
        QVERIFY(strip.hasFocus());
        QCOMPARE(iface->focusChild(), iface->child(2));
        QVERIFY(iface->child(2)->state().focused);
        QVERIFY(!iface->child(1)->state().focused);
        QVERIFY(iface->child(1)->state().selected);
        // What a reader hears on a move is shown end to end: offscreen Qt
        // has no accessibility to send the event through.
    }

    // A reader's hit test asks with screen coordinates: a window away from
    // the screen's corner tells them from the widget's own.
    void childAtOnAWindowAwayFromTheOrigin()
    {
        CellStrip strip;
        strip.move(300, 200);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QVERIFY2(strip.mapToGlobal(QPoint(0, 0)).x() >= 100, "the window stayed at the screen's corner");
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&strip);
        for (int i = 0; i < strip.count; ++i) {
            const QPoint centre = iface->child(i)->rect().center();
            QCOMPARE(iface->childAt(centre.x(), centre.y()), iface->child(i));
        }
        // The widget's own corner, as a screen point, is the first cell's.
        const QPoint corner = strip.mapToGlobal(QPoint(1, 1));
        QCOMPARE(iface->childAt(corner.x(), corner.y()), iface->child(0));
        // Widget-local (1, 1) does not hit the first cell, because the window was moved to 300,
        // 200.
        QVERIFY(iface->childAt(1, 1) != iface->child(0));
    }

    void pressIsTheClick()
    {
        CellStrip strip;
        QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(&strip)->child(1);
        QAccessibleActionInterface *actions = cell->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
        actions->doAction(QAccessibleActionInterface::pressAction());
        // The press action calls activateAccessibleItem with the cell's index, exactly once.
        QCOMPARE(strip.activated, std::vector<int> { 1 });
    }

    void fewerItemsLeaveStaleChildrenInvalid()
    {
        CellStrip strip;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&strip);
        QAccessibleInterface *last = iface->child(2);
        QVERIFY(last->isValid());
        // Shrinking the count after child 2 was handed out makes that interface invalid. Index 2
        // now belongs to the button, and the stale cell offers no actions.
        strip.count = 2;
        QVERIFY(!last->isValid());
        QCOMPARE(iface->childCount(), 3);
        QCOMPARE(iface->child(2)->object(), strip.button);
        QVERIFY(last->actionInterface()->actionNames().isEmpty());
    }
};

QTEST_MAIN(tst_AccessibleItems)
#include "tst_accessibleitems.moc"
