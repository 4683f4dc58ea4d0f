#include "AccessibleEventSpy.h"
#include "CollectionFileBuilder.h"
#include "Enums.h"
#include "FixtureFiles.h"
#include "SuiteSandbox.h"
#include "a11y/AccessibleItems.h"
#include "settings/Settings.h"
#include "widgets/ColorWheelWidget.h"
#include "widgets/MoodSelectWidget.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

using Velmar::ColorWheelWidget;
using Velmar::Mood;
using Velmar::MoodSelectWidget;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::AccessibleEventSpy;
namespace Settings = Velmar::Settings;

namespace {

const QUuid collectionA(QStringLiteral("{c0ffee00-0000-4000-8000-0000000000aa}"));
const qint64 idA = 1;

// Three painted cells in a row, 20 px wide, that come in as the picker's
// widgets do.
class CellStrip : public QWidget, public Velmar::AccessibleItems
{
public:
    CellStrip()
    {
        setFocusPolicy(Qt::StrongFocus);
        resize(60, 20);
        Velmar::enableAccessibleItems(this);
    }

    int accessibleItemCount() const override { return 3; }
    QString accessibleItemName(int index) const override
    {
        return index == renamed ? QStringLiteral("New %1").arg(index) : QStringLiteral("Cell %1").arg(index);
    }
    QRect accessibleItemRect(int index) const override { return QRect(index * 20, 0, 20, 20); }
    void addAccessibleItemState(int index, QAccessible::State &state) const override
    {
        state.selected = index == selected;
    }
    int accessibleCurrentItem() const override { return current; }
    void activateAccessibleItem(int) override {}

    int current = 1;
    int selected = -1;
    int renamed = -1;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        Velmar::announceCurrentItemAfterFocusIn(this);
    }
};

// A window with something focused before the widget under test.
struct FocusWindow
{
    QWidget window;
    QPushButton *before = new QPushButton(QStringLiteral("Before"), &window);

    bool show(QWidget *widget)
    {
        widget->setParent(&window);
        widget->move(0, 40);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        before->setFocus();
        return before->hasFocus();
    }
};

} // namespace

class TestAccessibleEvents : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(startSandbox()); }
    void cleanup() { finishSandbox(); }

    void focusInSpeaksTheCurrentItemLast_data();
    void focusInSpeaksTheCurrentItemLast();
    void watchAnnouncesChangedItems();
    void wheelSegmentIsHeard();
    void moodChoicesAreHeard_data();
    void moodChoicesAreHeard();

private:
    bool writeFixture();
};

bool TestAccessibleEvents::writeFixture()
{
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    file.addGlobalCollection();
    file.addCollection(idA, collectionA, QStringLiteral("A"), 1);
    file.enableCollection(idA);
    file.addSetting(idA, QStringLiteral("num.of.segments"), 12);
    file.addSetting(idA, QStringLiteral("card.type"), QStringLiteral("normal"));
    file.addSetting(idA, QStringLiteral("has.exterior.filter"), 1);
    // Every segment and every mood has cards, inside and outside.
    int pageIndex = 0;
    for (int segment = 1; segment <= 12; ++segment) {
        const int mood = (segment - 1) % 6 + 1;
        file.addPage(idA, Velmar::Testing::makePage(++pageIndex, segment, mood, false));
        file.addPage(idA, Velmar::Testing::makePage(++pageIndex, segment, mood, true));
    }
    if (!Velmar::Testing::finishFixture(file))
        return false;
    Settings::setLastUsedCollection(collectionA);
    Settings::setMoodFilter(collectionA, Velmar::AllMoods);
    Settings::setExteriorColors(collectionA, false);
    return true;
}

void TestAccessibleEvents::focusInSpeaksTheCurrentItemLast_data()
{
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::newRow("tab") << Qt::TabFocusReason;
    QTest::newRow("backtab") << Qt::BacktabFocusReason;
    QTest::newRow("click") << Qt::MouseFocusReason;
}

// A reader speaks the last focus it is told about: coming into a widget of
// painted items, that is its current item. QWidget::setFocus tells it about
// the widget itself once the focus-in handlers have run, before it returns:
// the item's event comes later, from the event loop.
void TestAccessibleEvents::focusInSpeaksTheCurrentItemLast()
{
    QFETCH(Qt::FocusReason, reason);
    FocusWindow window;
    auto *strip = new CellStrip;
    QVERIFY(window.show(strip));
    AccessibleEventSpy spy;
    strip->setFocus(reason);
    QVERIFY(strip->hasFocus());
    QVERIFY2(spy.of(QAccessible::Focus, strip).isEmpty(), "the item's focus went out before Qt's for the widget");
    QTRY_COMPARE(spy.lastFocus().child, 1);
    QCOMPARE(spy.lastFocus().object.data(), strip);
    QCOMPARE(spy.of(QAccessible::Focus, strip).size(), 1);
}

// What a key or a click changes in the items goes out as Qt's views send
// it: a state change and the new selection, a name change.
void TestAccessibleEvents::watchAnnouncesChangedItems()
{
    CellStrip strip;
    strip.selected = 0;
    AccessibleEventSpy spy;
    {
        const Velmar::ItemChangeWatch watch(&strip);
        strip.selected = 2;
        strip.renamed = 1;
    }
    const auto changes = spy.of(QAccessible::StateChanged, &strip);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.at(0).child, 0);
    QVERIFY(changes.at(0).changed.selected);
    QCOMPARE(changes.at(1).child, 2);
    QVERIFY(changes.at(1).changed.selected);
    const auto selections = spy.of(QAccessible::Selection, &strip);
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections.first().child, 2);
    const auto names = spy.of(QAccessible::NameChanged, &strip);
    QCOMPARE(names.size(), 1);
    QCOMPARE(names.first().child, 1);

    spy.clear();
    {
        const Velmar::ItemChangeWatch watch(&strip);
    }
    QVERIFY2(AccessibleEventSpy::events().isEmpty(), "nothing changed, yet something was announced");
}

// Tabbing into the wheel a reader hears its current segment; choosing one
// is heard as the selection moving.
void TestAccessibleEvents::wheelSegmentIsHeard()
{
    QVERIFY(writeFixture());
    Settings::setSegmentIndex(collectionA, 5);
    FocusWindow window;
    auto *wheel = new ColorWheelWidget;
    // As the main widget does: it stores what the wheel reports.
    connect(wheel, &ColorWheelWidget::segmentChangedInteractively, this,
            [](int segment) { Settings::setSegmentIndex(collectionA, segment); });
    QVERIFY(window.show(wheel));

    AccessibleEventSpy spy;
    wheel->setFocus(Qt::TabFocusReason);
    const int stored = int(wheel->wheelSegments().indexOf(5));
    QVERIFY(stored >= 0);
    QVERIFY2(spy.of(QAccessible::Focus, wheel).isEmpty(), "the segment's focus went out before Qt's for the wheel");
    QTRY_COMPARE(spy.lastFocus().child, stored);
    QCOMPARE(spy.lastFocus().object.data(), wheel);

    spy.clear();
    QTest::keyClick(wheel, Qt::Key_Right);
    QCOMPARE(spy.lastFocus().child, stored + 1);
    QTest::keyClick(wheel, Qt::Key_Space);
    // The store's segment for it under the filters.
    const int chosen = int(wheel->wheelSegments().indexOf(Settings::segmentIndex(collectionA)));
    QVERIFY(chosen > stored);
    const auto changes = spy.of(QAccessible::StateChanged, wheel);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.at(0).child, stored);
    QVERIFY(changes.at(0).changed.selected);
    QCOMPARE(changes.at(1).child, chosen);
    QVERIFY(changes.at(1).changed.selected);
    const auto selections = spy.of(QAccessible::Selection, wheel);
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections.first().child, chosen);
}

void TestAccessibleEvents::moodChoicesAreHeard_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("changed"); // cells whose checked state goes out, in order

    // Calm is stored. Cells: fresh 0, calm 1, warm 2, rich 3, off-white 4,
    // neutral 5, all moods 6, exterior colours 7.
    QTest::newRow("another mood") << "Left Space" << QList<int> {0, 1};
    QTest::newRow("exterior colours") << "End Return" << QList<int> {7};
    QTest::newRow("all moods") << "Home End Left Space" << QList<int> {1, 6};
}

// Choosing a mood or "Exterior colours" is heard as a reader hears a radio
// button or a check box change, once the main widget has stored it.
void TestAccessibleEvents::moodChoicesAreHeard()
{
    QFETCH(QString, keys);
    QFETCH(QList<int>, changed);

    QVERIFY(writeFixture());
    Settings::setMoodFilter(collectionA, int(Velmar::Calm));
    FocusWindow window;
    auto *moods = new MoodSelectWidget;
    // As the main widget does: it stores what the widget reports.
    connect(moods, &MoodSelectWidget::moodFilterChangedInteractively, this,
            [](Mood mood) { Settings::setMoodFilter(collectionA, int(mood)); });
    connect(moods, &MoodSelectWidget::exteriorFilterChangedInteractively, this,
            [](bool on) { Settings::setExteriorColors(collectionA, on); });
    QVERIFY(window.show(moods));
    moods->setFocus(Qt::TabFocusReason);
    QCOMPARE(moods->accessibleItemCount(), 8);

    AccessibleEventSpy spy;
    for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        QTest::keyClick(moods, QKeySequence(key)[0].key());
    QList<int> heard;
    for (const auto &event : spy.of(QAccessible::StateChanged, moods)) {
        QVERIFY(event.changed.checked);
        heard << event.child;
    }
    QCOMPARE(heard, changed);
}

QTEST_MAIN(TestAccessibleEvents)
#include "tst_accessibleevents.moc"
