/*
 * Tests the global main-widget pointer and two services of the main widget: the Lab colour index
 * of the current collection and the task-button registry. Each case starts a sandbox in init and
 * finishes it in cleanup. Before that, init checks that no earlier case left a widget registered,
 * then clears the last used collection, so a widget built without a chosen collection indexes
 * nothing. Widgets are built either through createMainWidget, which the tests expect to store the
 * widget in the global pointer, or directly with the address of a slot that the constructor fills.
 * An application-wide event filter records what the pointer held when the first child was added.
 */
#include "CollectionFileBuilder.h"
#include "FixtureFiles.h"
#include "SuiteSandbox.h"
#include "settings/Settings.h"
#include "util/ColorLab.h"
#include "widgets/MainWidget.h"
#include "widgets/TaskButton.h"

#include <QPointer>
#include <QtTest>

#include <memory>

using Velmar::MainWidget;
using Velmar::TaskButton;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;
namespace DB = Velmar::DB;

namespace {

// Fixed ids for the two fixture collections. writeCollections files rows under them, and the
// lab-index cases select them by these ids.
const QUuid collectionA(QStringLiteral("{a1b2c3d4-0000-4000-8000-00000000000a}"));
const QUuid collectionB(QStringLiteral("{a1b2c3d4-0000-4000-8000-00000000000b}"));

// What mainWidgetInstance pointed at when a main widget received its first
// child, the moment children start to look for it.
class FirstChildWatcher : public QObject
{
public:
    // Only the first ChildAdded on any MainWidget is recorded; the seen flag stops later children
    // from overwriting the snapshot. Returning false lets every event still reach its target.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && !seen && qobject_cast<MainWidget *>(watched)) {
            seen = true;
            parent = watched;
            instanceThen = Velmar::mainWidgetInstance;
        }
        return false;
    }

    bool seen = false;
    // Kept so the test can confirm the child went to the widget under test and not to some other
    // MainWidget.
    QObject *parent = nullptr;
    MainWidget *instanceThen = nullptr;
};

QString describe(const QObject *object)
{
    // Prints the address, or "null", so a failure message can show that two pointers differ.
    return object ? QString::asprintf("%p", static_cast<const void *>(object)) : QStringLiteral("null");
}

} // namespace

// The SuiteSandbox base supplies startSandbox, finishSandbox and m_folder, the folder that
// writeCollections writes into.
class TestMainWidgetInstance : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nullWhileNoneExists();
    void setBeforeTheFirstChild();
    void instanceSlotReceivesTheWidget();
    void createMainWidgetStoresInstance();
    void destructionResetsOnlyItsOwnInstance_data();
    void destructionResetsOnlyItsOwnInstance();

    void labIndexHoldsTheCurrentCollection();
    void reloadLabIndexReplacesTheRows();

    void unregisteredKeyGivesThePlaceholder_data();
    void unregisteredKeyGivesThePlaceholder();
    void registeredKeyGivesItsButton();

private:
    // Collection A with rows 11, 12 and 13, collection B with row 21, in one
    // file; the case sets the last used collection.
    bool writeCollections();
};

void TestMainWidgetInstance::init()
{
    // Checked before the sandbox starts, so a pointer left by the previous case fails this case at
    // once instead of skewing its checks.
    QVERIFY2(!Velmar::mainWidgetInstance, "a main widget of an earlier case is still registered");
    QVERIFY(startSandbox());
    // An empty id means no last used collection. Cases that do not set one therefore start with an
    // empty lab index, which reloadLabIndexReplacesTheRows relies on.
    Velmar::Settings::setLastUsedCollection(QUuid());
}

void TestMainWidgetInstance::cleanup()
{
    // A failed case may leave its widget registered; the next case starts clean.
    finishSandbox();
}

bool TestMainWidgetInstance::writeCollections()
{
    // Both collections go into this one file in the sandbox folder.
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    file.addCollection(1, collectionA, QStringLiteral("A"), 1);
    file.enableCollection(1);
    file.addCollection(2, collectionB, QStringLiteral("B"), 2);
    file.enableCollection(2);
    // Each collection gets a single page; rows are tied to their collection only through the page
    // id.
    const qint64 pageA = file.addPage(1, Velmar::Testing::makePage(1, 1));
    const qint64 pageB = file.addPage(2, Velmar::Testing::makePage(1, 1));
    const struct
    {
        qint64 id;
        qint64 page;
        QColor color;
    } rows[] = {{11, pageA, QColor(200, 30, 40)}, {12, pageA, QColor(20, 180, 60)},
                {13, pageA, QColor(10, 20, 220)}, {21, pageB, QColor(90, 90, 90)}};
    // rowIndex runs from 1 to 4 across both pages and does not restart per page. Each row's code
    // is its id as text, for example "11".
    int rowIndex = 1;
    for (const auto &fixtureRow : rows) {
        CollectionFileBuilder::Row row;
        row.id = fixtureRow.id;
        row.pageId = fixtureRow.page;
        row.rowIndex = rowIndex++;
        row.code = QString::number(fixtureRow.id);
        row.red = fixtureRow.color.red();
        row.green = fixtureRow.color.green();
        row.blue = fixtureRow.color.blue();
        // The stored Lab values come from the same ColorLab::fromColor call that
        // labIndexHoldsTheCurrentCollection uses for its expected values, so both sides share one
        // conversion.
        const Velmar::ColorLab lab = Velmar::ColorLab::fromColor(fixtureRow.color);
        row.L = lab.L;
        row.a = lab.a;
        row.b = lab.b;
        file.addRow(row);
    }
    // Returns false if the builder could not write the file; callers wrap the call in QVERIFY.
    return finishFixture(file);
}

void TestMainWidgetInstance::nullWhileNoneExists()
{
    QVERIFY2(!Velmar::mainWidgetInstance, "instance set although no main widget was ever built");
    // Building an ordinary QWidget must not touch the global pointer.
    QWidget child;
    QVERIFY2(!Velmar::mainWidgetInstance, "building another widget set the instance");
}

// Children read the instance in their own constructors, so it must be set
// before the main widget gets its first child.
void TestMainWidgetInstance::setBeforeTheFirstChild()
{
    FirstChildWatcher watcher;
    // The filter goes on the application because the widget does not exist yet and its first child
    // arrives during construction. It is removed straight after, so later children are ignored.
    qApp->installEventFilter(&watcher);
    // The unique_ptr deletes the widget when the case ends, and deletion is expected to clear the
    // global pointer again before the next init.
    std::unique_ptr<MainWidget> widget(Velmar::createMainWidget(nullptr));
    qApp->removeEventFilter(&watcher);

    QVERIFY2(watcher.seen, "the main widget got no child during construction");
    QCOMPARE(watcher.parent, static_cast<QObject *>(widget.get()));
    QVERIFY2(watcher.instanceThen == widget.get(),
             qPrintable(QStringLiteral("instance was %1 at the first child, widget is %2")
                            .arg(describe(watcher.instanceThen), describe(widget.get()))));
}

void TestMainWidgetInstance::instanceSlotReceivesTheWidget()
{
    MainWidget *slot = nullptr;
    // Given a local slot, the widget must register itself there and leave the global pointer
    // untouched.
    MainWidget widget(&slot);
    QCOMPARE(slot, &widget);
    QVERIFY2(!Velmar::mainWidgetInstance, "a widget built with its own slot set the global instance");
}

void TestMainWidgetInstance::createMainWidgetStoresInstance()
{
    QWidget dialog;
    // The dialog owns the widget and deletes it at the end of the case, which must leave the
    // global pointer null for the next init check.
    MainWidget *widget = Velmar::createMainWidget(&dialog);
    QVERIFY2(widget, "createMainWidget returned null");
    QCOMPARE(widget->parentWidget(), &dialog);
    QCOMPARE(Velmar::mainWidgetInstance, widget);
}

void TestMainWidgetInstance::destructionResetsOnlyItsOwnInstance_data()
{
    QTest::addColumn<bool>("destroyNewerFirst");

    // The two rows differ only in destruction order, so each branch of the test body runs once.
    QTest::newRow("newer widget first") << true;
    QTest::newRow("older widget first") << false;
}

// Only the widget that the instance points to resets it.
void TestMainWidgetInstance::destructionResetsOnlyItsOwnInstance()
{
    QFETCH(bool, destroyNewerFirst);

    QWidget dialog;
    // QPointer reads null once its widget is deleted, so newer.data() in the checks below reflects
    // whether that widget still exists.
    QPointer<MainWidget> older = Velmar::createMainWidget(&dialog);
    QPointer<MainWidget> newer = Velmar::createMainWidget(&dialog);
    // The second createMainWidget overwrites the pointer, so while both widgets exist it names the
    // newer one.
    QCOMPARE(Velmar::mainWidgetInstance, newer.data());

    if (destroyNewerFirst) {
        delete newer;
        QVERIFY2(!Velmar::mainWidgetInstance, "instance not reset by the widget it pointed to");
        delete older;
        QVERIFY2(!Velmar::mainWidgetInstance, "instance set again by destroying another widget");
    } else {
        delete older;
        QVERIFY2(Velmar::mainWidgetInstance == newer.data(),
                 "destroying a widget that was not the instance reset it");
        delete newer;
        QVERIFY2(!Velmar::mainWidgetInstance, "instance not reset by the widget it pointed to");
    }
}

void TestMainWidgetInstance::labIndexHoldsTheCurrentCollection()
{
    QVERIFY(writeCollections());
    Velmar::Settings::setLastUsedCollection(collectionA);

    // The widget reads last used collection A at construction and indexes its three rows. Row 21
    // belongs to B, which is why exactly 3 rows are expected.
    MainWidget widget(&Velmar::mainWidgetInstance);
    const QVector<DB::RowLab> &index = widget.labIndex();
    QCOMPARE(index.size(), 3);
    QHash<qint64, Velmar::ColorLab> byId;
    // The index order is not part of the contract, so rows are looked up by id.
    for (const DB::RowLab &row : index)
        byId.insert(row.rowId, row.lab);
    const QList<qint64> ids {11, 12, 13};
    const QList<QColor> colors {QColor(200, 30, 40), QColor(20, 180, 60), QColor(10, 20, 220)};
    for (int i = 0; i < ids.size(); ++i) {
        QVERIFY2(byId.contains(ids.at(i)), qPrintable(QStringLiteral("row %1 missing").arg(ids.at(i))));
        const Velmar::ColorLab expected = Velmar::ColorLab::fromColor(colors.at(i));
        QCOMPARE(byId.value(ids.at(i)).L, expected.L);
        QCOMPARE(byId.value(ids.at(i)).a, expected.a);
        QCOMPARE(byId.value(ids.at(i)).b, expected.b);
    }
}

void TestMainWidgetInstance::reloadLabIndexReplacesTheRows()
{
    QVERIFY(writeCollections());

    MainWidget widget(&Velmar::mainWidgetInstance);
    // Init cleared the last used collection, so nothing is indexed until reloadLabIndex is called.
    QVERIFY2(widget.labIndex().isEmpty(), "rows indexed without a last used collection");

    widget.reloadLabIndex(collectionA);
    QCOMPARE(widget.labIndex().size(), 3);
    widget.reloadLabIndex(collectionB);
    QCOMPARE(widget.labIndex().size(), 1);
    QCOMPARE(widget.labIndex().first().rowId, qint64(21));
    // A freshly generated id matches no collection. The reload must empty the index rather than
    // keep B's single row.
    widget.reloadLabIndex(QUuid::createUuid());
    QVERIFY2(widget.labIndex().isEmpty(), "rows of the previous collection kept for an unknown one");
}

void TestMainWidgetInstance::unregisteredKeyGivesThePlaceholder_data()
{
    // ushort covers the whole key range, 0 to 65535, which the last row reaches.
    QTest::addColumn<ushort>("key");

    QTest::newRow("0") << ushort(0);
    QTest::newRow("about, never added") << ushort(4);
    QTest::newRow("first host key") << ushort(1000);
    QTest::newRow("largest key") << ushort(65535);
}

void TestMainWidgetInstance::unregisteredKeyGivesThePlaceholder()
{
    QFETCH(ushort, key);

    MainWidget widget(&Velmar::mainWidgetInstance);
    // The test requires the placeholder for an unknown key to be the widget's first child, and the
    // same object on every lookup.
    TaskButton *placeholder = widget.taskButton(key);
    QVERIFY2(placeholder, "taskButton returned null for an unregistered key");
    QVERIFY2(!widget.children().isEmpty() && widget.children().first() == placeholder,
             "the placeholder is not the main widget's first child");
    QCOMPARE(widget.taskButton(key), placeholder);

    auto *save = new TaskButton(&widget);
    auto *load = new TaskButton(&widget);
    widget.registerTaskButton(1, save);
    widget.registerTaskButton(2, load);
    // Registering null under key 5 must leave 5 resolving to the placeholder. Registering keys 1
    // and 2 must not change what other keys return.
    widget.registerTaskButton(5, nullptr);
    QCOMPARE(widget.taskButton(key), placeholder);
    QCOMPARE(widget.taskButton(5), placeholder);

    widget.show();
    // The placeholder must stay hidden even after its parent is shown.
    QVERIFY2(placeholder->isHidden(), "the placeholder shows with the main widget");
}

void TestMainWidgetInstance::registeredKeyGivesItsButton()
{
    MainWidget widget(&Velmar::mainWidgetInstance);
    // Key 999 is never registered here, so this captures the placeholder for the final comparison.
    TaskButton *placeholder = widget.taskButton(999);
    auto *first = new TaskButton(&widget);
    auto *second = new TaskButton(&widget);
    auto *custom = new TaskButton(&widget);

    widget.registerTaskButton(1, first);
    widget.registerTaskButton(1000, custom);
    QCOMPARE(widget.taskButton(1), first);
    QCOMPARE(widget.taskButton(1000), custom);

    // A second button under a key takes its place.
    widget.registerTaskButton(1, second);
    QCOMPARE(widget.taskButton(1), second);
    // Key 1001 checks that replacing key 1's button left the placeholder in place for unknown
    // keys.
    QVERIFY2(widget.taskButton(1001) == placeholder, "an unregistered key lost the placeholder");
}

QTEST_MAIN(TestMainWidgetInstance)
#include "tst_mainwidgetinstance.moc"
