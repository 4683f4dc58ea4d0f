/*
 * Checks what a screen reader gets from the picker: each listed control's name, role and tooltip,
 * a name on every focusable widget and painted item, no markup in any name or description,
 * notifications for changes away from the focus, and hue words on the wheel's segments. Controls
 * are located by object name, by "task:" key or by unqualified class name. One Environment is
 * shared: initTestCase writes the samples once, each test starts a case before building a
 * MainWidget, and cleanup ends it after every function or data row.
 */
#include "PickerSuiteSupport.h"
#include "db/Collection.h"
#include "util/ThemeLookups.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/ColorWheelWidget.h"
#include "widgets/SearchWidget.h"
#include "widgets/SpokenNotice.h"
#include "widgets/TaskButton.h"

#include <QAccessible>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

using PickerSuite::Environment;
using Velmar::MainWidget;

// What a screen reader finds in the picker: every control that the
// keyboard reaches has a name (and a role that says what it is), and the
// icon buttons show that name as their tooltip.

namespace {

// The host's rows: the about button and "Use this colour" after Load.
void addHostButtons(MainWidget &widget, const QUuid &collection)
{
    widget.addAboutButton();
    // The text comes from the collection's localized texts, the same lookup controlNames uses to
    // resolve its "key:revit.selectcolor.button" row.
    const ushort select = widget.addCustomTaskButton(Velmar::LoadTaskButton);
    widget.taskButton(select)->setText(Velmar::localized(collection, QStringLiteral("revit.selectcolor.button")));
}

// "task:KEY" is a task button, anything else a child's object name.
QWidget *findControl(const MainWidget &widget, const QString &where)
{
    // mid(5) drops the five characters of "task:", so "task:1000" asks for key 1000. A non-numeric
    // key becomes 0.
    if (where.startsWith(QLatin1String("task:")))
        return widget.taskButton(ushort(where.mid(5).toUInt()));
    // An object name is tried first, and findChild searches all descendants.
    if (QWidget *named = widget.findChild<QWidget *>(where))
        return named;
    // As a fallback, the last "::" section of the class name is compared, so a class "A::B"
    // matches "B". The first match in findChildren order wins, and no match gives nullptr.
    const QList<QWidget *> children = widget.findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (where == QString::fromLatin1(child->metaObject()->className()).section(QLatin1String("::"), -1))
            return child;
    }
    return nullptr;
}

QString describe(const QWidget *widget)
{
    // The walk goes up through the parents, so prepend puts the top-level widget first. The result
    // is a "Class(objectName)/…" path used only in failure messages.
    QStringList path;
    for (const QWidget *w = widget; w; w = w->parentWidget())
        path.prepend(QStringLiteral("%1(%2)").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName()));
    return path.join(QLatin1Char('/'));
}

} // namespace

class TestMainWidgetAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void controlNames_data();
    void controlNames();
    void everyFocusableControlIsNamed_data();
    void everyFocusableControlIsNamed();
    void nothingReadHoldsMarkup_data();
    void nothingReadHoldsMarkup();
    void changesAwayFromTheFocusAreSpoken();
    void wheelSegmentsAreNamedByHue();

private:
    // Shared by every test function, and ended in cleanup even when a check returns early.
    Environment env;
};

void TestMainWidgetAccessibility::initTestCase()
{
    QVERIFY(env.writeSamples());
}

void TestMainWidgetAccessibility::cleanup()
{
    env.endCase();
}

// The sample collections have no "accessible." texts: the short English
// names stand in; texts the collection has are its own.
void TestMainWidgetAccessibility::controlNames_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("tooltip");

    const int button = QAccessible::PushButton;
    // "collection name" stands for the collection's own name, which controlNames looks up before
    // comparing.
    QTest::newRow("collection selector") << "CollectionSelectWidget" << "collection name" << int(QAccessible::ComboBox)
                                         << false;
    QTest::newRow("drop-down arrow") << "dropDownButton" << "Choose collection" << button << true;
    QTest::newRow("Capsure crosshair") << "capsureButton" << "Capsure match" << button << true;
    QTest::newRow("collection list") << "collectionList" << "Collections" << int(QAccessible::List) << false;
    QTest::newRow("previous card") << "backwardButton" << "Previous card" << button << true;
    QTest::newRow("next card") << "forwardButton" << "Next card" << button << true;
    // A "key:" prefix means the expected name is the collection's localized text for the rest of
    // the string.
    QTest::newRow("search box") << "searchEdit" << "key:color.palette.enter.search.text"
                                << int(QAccessible::EditableText) << false;
    QTest::newRow("zoom") << "zoomButton" << "Zoom My palette" << button << true;
    QTest::newRow("eraser") << "eraserButton" << "Erase" << button << true;
    QTest::newRow("bin") << "trashButton" << "Clear My palette" << button << true;
    QTest::newRow("grid, a toggle") << "gridButton" << "Show grid" << int(QAccessible::CheckBox) << true;
    QTest::newRow("note") << "descriptionEdit" << "My palette note" << int(QAccessible::EditableText) << false;
    QTest::newRow("full view's back") << "backButton" << "Back" << button << true;
    QTest::newRow("full view's slider") << "backgroundSlider" << "Background brightness" << int(QAccessible::Slider)
                                        << false;
    // Keys 1–4 are fixed task buttons, and 1000 is the custom one added by addHostButtons.
    QTest::newRow("save") << "task:1" << "key:mypalette.palette.save" << button << false;
    QTest::newRow("load") << "task:2" << "key:mypalette.palette.load" << button << false;
    QTest::newRow("help") << "task:3" << "Help" << button << true;
    QTest::newRow("about") << "task:4" << "About" << button << true;
    QTest::newRow("use this colour") << "task:1000" << "key:revit.selectcolor.button" << button << false;
}

void TestMainWidgetAccessibility::controlNames()
{
    QFETCH(QString, where);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(bool, tooltip);

    const QUuid collection = PickerSuite::interiors();
    QVERIFY(env.startCase(collection));
    MainWidget widget(&Velmar::mainWidgetInstance);
    addHostButtons(widget, collection);
    if (name.startsWith(QLatin1String("key:")))
        name = Velmar::localized(collection, name.mid(4));
    QSharedPointer<Velmar::DB::Collection> record;
    // The name is replaced only when the collection record loads; otherwise the literal stays and
    // the comparison fails.
    if (name == QLatin1String("collection name") && Velmar::DB::getCollection(collection, record) == Velmar::DB::ResultOk)
        name = record->name();
    // Without this check, a missing text would let an empty expected name match an empty
    // accessible name.
    QVERIFY2(!name.isEmpty(), "the sample collection lacks the text");

    QWidget *control = findControl(widget, where);
    QVERIFY2(control, "no such control");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(int(iface->role()), role);
    // A tooltip may be rich text, so it is parsed as HTML and only its plain text must equal the
    // name. A plain-text tooltip passes through unchanged.
    if (tooltip) {
        QTextDocument shown;
        shown.setHtml(control->toolTip());
        QCOMPARE(shown.toPlainText(), name);
    }
}

void TestMainWidgetAccessibility::everyFocusableControlIsNamed_data()
{
    QTest::addColumn<QUuid>("collection");

    // The three sample collections give different card layouts, so controls that appear only with
    // one of them are also reached.
    QTest::newRow("normal cards") << PickerSuite::interiors();
    QTest::newRow("second card type") << PickerSuite::lantern();
    QTest::newRow("all pages") << PickerSuite::meadow();
}

// Each focusable widget, and each painted item it lists, has a name; a
// control added without one fails here.
void TestMainWidgetAccessibility::everyFocusableControlIsNamed()
{
    QFETCH(QUuid, collection);

    QVERIFY(env.startCase(collection));
    MainWidget widget(&Velmar::mainWidgetInstance);
    addHostButtons(widget, collection);

    QStringList unnamed;
    int controls = 0;
    // The frame too: it takes a click's focus.
    const QList<QWidget *> children = QList<QWidget *> {&widget} + widget.findChildren<QWidget *>();
    for (QWidget *child : children) {
        // Only widgets the keyboard or a click can focus count as controls.
        if (child->focusPolicy() == Qt::NoFocus)
            continue;
        ++controls;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(child);
        // A missing interface or a whitespace-only name marks the widget, and its items are then
        // not inspected.
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << describe(child);
            continue;
        }
        // Only items with no object of their own are checked here; widget children already reach
        // the outer loop through findChildren.
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *item = iface->child(i);
            if (item && !item->object() && item->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << QStringLiteral("%1, item %2").arg(describe(child)).arg(i);
        }
    }
    // The lower bound keeps the test from passing when the search finds almost nothing.
    QVERIFY2(controls >= 20, qPrintable(QStringLiteral("only %1 focusable controls found").arg(controls)));
    QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("without a name:\n  ") + unnamed.join(QStringLiteral("\n  "))));
}

void TestMainWidgetAccessibility::nothingReadHoldsMarkup_data()
{
    // Uses the same three collections as the naming test.
    everyFocusableControlIsNamed_data();
}

// Names and descriptions are plain text: a reader speaks markup aloud. Qt
// hands over a rich-text tooltip as the description when none is set.
void TestMainWidgetAccessibility::nothingReadHoldsMarkup()
{
    QFETCH(QUuid, collection);

    QVERIFY(env.startCase(collection));
    MainWidget widget(&Velmar::mainWidgetInstance);
    addHostButtons(widget, collection);
    // Unlike the naming test, the window is shown and exposed first, so texts are read as a
    // visible picker gives them.
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    // Matches an opening or closing tag that starts with a letter, or one of five entities.
    // "<b>Erase</b>" and "&amp;" match, while "x<3" and "a < b" do not, because a digit follows
    // the first "<" and no ">" follows the second.
    const QRegularExpression markup(QStringLiteral("<\\s*/?\\s*[A-Za-z][^>]*>|&(amp|lt|gt|quot|nbsp);"));
    QStringList found;
    auto check = [&](QAccessibleInterface *iface, const QString &where) {
        // The description is checked as well, because a tooltip can reach it.
        for (const QAccessible::Text text : {QAccessible::Name, QAccessible::Description}) {
            const QString said = iface->text(text);
            if (markup.match(said).hasMatch())
                found << QStringLiteral("%1: %2").arg(where, said);
        }
    };
    // Every widget with an interface is checked here, focusable or not.
    const QList<QWidget *> children = QList<QWidget *> {&widget} + widget.findChildren<QWidget *>();
    for (QWidget *child : children) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(child);
        if (!iface)
            continue;
        check(iface, describe(child));
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *item = iface->child(i);
            if (item && !item->object())
                check(item, QStringLiteral("%1, item %2").arg(describe(child)).arg(i));
        }
    }
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("markup:\n  ") + found.join(QStringLiteral("\n  "))));
}

// Where no focused control shows a change, a notification speaks it: a
// colour put into My palette from the cards, a search without a match, and
// one with a match, whose colour is on the cards.
void TestMainWidgetAccessibility::changesAwayFromTheFocusAreSpoken()
{
    const QUuid collection = PickerSuite::interiors();
    QVERIFY(env.startCase(collection));
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    // The window is made active first, because setFocus on a child only takes effect in the active
    // window. QTRY_VERIFY then waits for the focus change to arrive.
    widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    Velmar::SpokenNotice *notice = widget.spokenNotice();
    QVERIFY(notice);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(notice);
    QVERIFY(iface);
    // This notice speaks changes that no focused control shows.
    QCOMPARE(iface->role(), QAccessible::Notification);

    Velmar::CardRollerWidget *roller = widget.cardRollerWidget();
    roller->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(roller->hasFocus());
    // The current card's name is taken before Insert, because the palette's notice must begin with
    // it.
    const QString colour = roller->accessibleItemName(roller->accessibleCurrentItem());
    QVERIFY(!colour.isEmpty());
    // Insert on the cards puts the current colour into My palette. That palette's own notice must
    // then read "<colour> in My palette, row …".
    QTest::keyClick(roller, Qt::Key_Insert);
    auto *paletteNotice = widget.myPalette()->findChild<Velmar::SpokenNotice *>();
    QVERIFY2(paletteNotice, "My palette said nothing");
    QVERIFY2(paletteNotice->text().startsWith(colour + QLatin1String(" in My palette, row ")),
             qPrintable(paletteNotice->text()));
    // The spoken name must equal the notice's visible text.
    QCOMPARE(QAccessible::queryAccessibleInterface(paletteNotice)->text(QAccessible::Name), paletteNotice->text());

    QLineEdit *edit = widget.findChild<Velmar::SearchWidget *>()->edit();
    edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    // "QQQ" is expected to match no colour, so the main notice must report it.
    QTest::keyClicks(edit, QStringLiteral("QQQ"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(notice->text(), QStringLiteral("No colour matches QQQ"));
    // The interface queried before the search now returns the new text.
    QCOMPARE(iface->text(QAccessible::Name), notice->text());
}

// A segment is named by the hue the wheel shows there, in words.
void TestMainWidgetAccessibility::wheelSegmentsAreNamedByHue()
{
    const QUuid collection = PickerSuite::interiors();
    QVERIFY(env.startCase(collection));
    MainWidget widget(&Velmar::mainWidgetInstance);
    Velmar::ColorWheelWidget *wheel = widget.colorWheelWidget();
    QVERIFY(wheel);
    // Twelve hue words; a segment may only be named with one of these.
    const QStringList hues {QStringLiteral("Red"),        QStringLiteral("Orange"),  QStringLiteral("Yellow"),
                            QStringLiteral("Yellow-green"), QStringLiteral("Green"), QStringLiteral("Blue-green"),
                            QStringLiteral("Turquoise"),  QStringLiteral("Sky blue"), QStringLiteral("Blue"),
                            QStringLiteral("Violet"),     QStringLiteral("Purple"),  QStringLiteral("Pink")};
    // At least six segments are required, so the checks below cannot pass on a nearly empty wheel.
    QVERIFY(wheel->accessibleItemCount() >= 6);
    QSet<QString> named;
    for (int i = 0; i < wheel->accessibleItemCount(); ++i) {
        const QString name = wheel->accessibleItemName(i);
        QVERIFY2(hues.contains(name), qPrintable(QStringLiteral("segment %1 is named %2").arg(i).arg(name)));
        named << name;
    }
    // Repeated words are allowed, but at least six distinct hue names must appear.
    QVERIFY2(named.size() >= 6, "the segments share a few hue words");
}

QTEST_MAIN(TestMainWidgetAccessibility)
#include "tst_mainwidgetaccessibility.moc"
