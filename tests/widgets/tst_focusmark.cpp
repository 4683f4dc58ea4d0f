#include "FocusMarkProbe.h"
#include "PickerSuiteSupport.h"

#include "FixedSizes.h"
#include "db/PageQueries.h"
#include "widgets/AboutBox.h"
#include "widgets/AboutButton.h"
#include "widgets/CapsureSelectDialog.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/RollButton.h"
#include "widgets/HelpButton.h"
#include "widgets/ImageButton.h"
#include "widgets/SelectNearestColorDialog.h"
#include "widgets/TaskButton.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using Velmar::MainWidget;
using Velmar::Testing::wearsFocusMark;
using namespace PickerSuite;
namespace DB = Velmar::DB;
namespace Settings = Velmar::Settings;

namespace {

// The theme's dark background, behind every button of the first case.
const QColor themeBackground(58, 52, 48);

QImage grabImage(QWidget *widget)
{
    QCoreApplication::processEvents();
    return widget->grab().toImage();
}

QString describe(const QWidget *widget)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()),
                                           widget->objectName());
}

// The first row of the collection's fourth page in each of the cells.
void fillPalette(const QList<QPoint> &cells)
{
    DB::ColorEntry row;
    if (DB::getRowByIndex(interiors(), 4, 1, row) != DB::ResultOk)
        return;
    DB::ItemIndex index;
    index.collection = interiors();
    index.pageId = row.pageId;
    index.rowId = row.id;
    for (const QPoint &cell : cells)
        Settings::setMyPaletteEntry(cell, index);
}

// The picker inside a dialog, as the host shows it: a dialog's push buttons
// take Return by default.
struct HostDialog
{
    QDialog dialog;
    MainWidget *main = nullptr;

    HostDialog()
    {
        dialog.setFixedSize(Velmar::mainWidgetFixedSize);
        main = new MainWidget(&Velmar::mainWidgetInstance, &dialog);
        main->move(0, 0);
        main->addAboutButton();
        main->addCustomTaskButton(2);
    }

    bool show()
    {
        dialog.show();
        dialog.activateWindow();
        return QTest::qWaitForWindowActive(&dialog);
    }

    // A key pressed on whatever has the focus, as the keyboard sends it.
    void press(Qt::Key key)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &dialog, key);
        QCoreApplication::processEvents();
    }

    // My palette full size over the picker, its view holding the focus.
    bool showFullSizePalette()
    {
        if (!emitSignal(main->myPalette(), "zoomMyPaletteClicked"))
            return false;
        QWidget *view = main->myPaletteFullWidget();
        if (!QTest::qWaitFor([view] { return view->pos() == QPoint(0, 0); }))
            return false;
        view->setFocus(Qt::TabFocusReason);
        return true;
    }

    // Presses Tab until the focus comes back to a control it had: the stops
    // in their order. visit runs at each new stop, which has the focus. A
    // Tab that leaves nothing with the focus ends the walk on a null stop.
    QList<QWidget *> tabStops(const std::function<void(QWidget *)> &visit = {})
    {
        QList<QWidget *> stops;
        for (int i = 0; i < 80; ++i) {
            press(Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            if (stops.contains(focus))
                break;
            stops.append(focus);
            if (!focus)
                break;
            if (visit)
                visit(focus);
        }
        return stops;
    }

    QMessageBox *clearQuestion() const
    {
        for (QMessageBox *box : main->myPalette()->findChildren<QMessageBox *>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }
};

} // namespace

class TestFocusMark : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void buttonsShowTheirFocus_data();
    void buttonsShowTheirFocus();
    void everyTabStopShowsItsFocus_data();
    void everyTabStopShowsItsFocus();
    void noMarkBeforeTheKeyboardMovesTheFocus_data();
    void noMarkBeforeTheKeyboardMovesTheFocus();
    void returnActsOnTheMarkedControlOnly();
    void spaceAndReturnActOnTheFocusedButton_data();
    void spaceAndReturnActOnTheFocusedButton();
    void tabFollowsTheColumns_data();
    void tabFollowsTheColumns();

private:
    Environment env;
};

void TestFocusMark::initTestCase()
{
    QVERIFY(env.writeSamples());
    // Focused line edits then always show their text cursor.
    QApplication::setCursorFlashTime(0);
}

void TestFocusMark::cleanup()
{
    env.endCase();
}

void TestFocusMark::buttonsShowTheirFocus_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("image button") << QStringLiteral("image");
    QTest::newRow("checked image button") << QStringLiteral("checked");
    QTest::newRow("task button") << QStringLiteral("task");
    QTest::newRow("help button") << QStringLiteral("help");
    QTest::newRow("about button") << QStringLiteral("about");
}

// A button painted with the focus differs from the same button without it,
// on the theme's dark background.
void TestFocusMark::buttonsShowTheirFocus()
{
    QFETCH(QString, kind);

    QWidget window;
    QPalette colors = window.palette();
    colors.setColor(QPalette::Window, themeBackground);
    window.setPalette(colors);
    window.setAutoFillBackground(true);
    window.resize(200, 80);
    auto *other = new QLineEdit(&window);
    other->setGeometry(100, 10, 90, 24);

    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(QColor(90, 90, 90));
    QPushButton *button = nullptr;
    if (kind == QLatin1String("image") || kind == QLatin1String("checked")) {
        button = new Velmar::ImageButton(icon, icon, &window);
        button->resize(18, 18);
        button->setCheckable(kind == QLatin1String("checked"));
        button->setChecked(true);
    } else if (kind == QLatin1String("task")) {
        button = new Velmar::TaskButton(&window);
        button->setText(QStringLiteral("Save"));
        button->resize(80, 24);
    } else if (kind == QLatin1String("help")) {
        button = new Velmar::HelpButton(&window);
        button->resize(24, 24);
    } else {
        button = new Velmar::AboutButton(&window);
        button->resize(24, 24);
    }
    button->move(10, 10);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    const QImage unfocused = grabImage(button);
    QVERIFY2(!wearsFocusMark(button), "the mark's colour is there without the focus");
    // Tab from the field onto the button.
    QTest::keyClick(other, Qt::Key_Tab);
    QTRY_VERIFY(button->hasFocus());
    const QImage focused = grabImage(button);
    QVERIFY2(focused != unfocused, "the focused button looks like the unfocused one");
    // The mark itself, not just any change such as a border that goes.
    QVERIFY2(wearsFocusMark(button), "no mark's colour where the mark is drawn");
}

void TestFocusMark::everyTabStopShowsItsFocus_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("fullSizePalette");

    QTest::newRow("schemes") << interiors() << int(Velmar::PageOfColorSchemes) << false;
    QTest::newRow("trends") << interiors() << int(Velmar::PageOfColorTrendset) << false;
    QTest::newRow("textures") << interiors() << int(Velmar::PageOfTextures) << false;
    QTest::newRow("products") << interiors() << int(Velmar::PageOfProducts) << false;
    QTest::newRow("sintara schemes") << lantern() << int(Velmar::PageOfColorSchemes) << false;
    QTest::newRow("full-size My palette") << interiors() << int(Velmar::PageOfColorSchemes) << true;
}

// Tab reaches every control of the picker in turn; each one paints
// differently while it has the focus, so that the user sees where it is.
void TestFocusMark::everyTabStopShowsItsFocus()
{
    QFETCH(QUuid, collection);
    QFETCH(int, page);
    QFETCH(bool, fullSizePalette);

    QVERIFY(env.startCase(collection));
    fillPalette({QPoint(0, 0), QPoint(1, 0)});
    HostDialog host;
    host.main->showTabPage(page);
    QVERIFY(host.show());
    if (fullSizePalette)
        QVERIFY(host.showFullSizePalette());

    const QList<QWidget *> stops = host.tabStops();
    QVERIFY2(!stops.contains(nullptr), "Tab left no widget with the focus");
    if (fullSizePalette) {
        // The view covers the picker: Tab stays on its controls.
        QWidget *view = host.main->myPaletteFullWidget();
        for (QWidget *stop : std::as_const(stops)) {
            QVERIFY2(stop == view || view->isAncestorOf(stop),
                     qPrintable(QStringLiteral("Tab reached %1 under the full-size view").arg(describe(stop))));
        }
        QCOMPARE(stops.size(), 3);
    } else {
        QVERIFY2(stops.size() >= 10, qPrintable(QStringLiteral("only %1 tab stops").arg(stops.size())));
    }

    QStringList unmarked;
    for (QWidget *stop : std::as_const(stops)) {
        stop->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(stop->hasFocus());
        const QImage focused = grabImage(stop);
        stop->clearFocus();
        QTRY_VERIFY(!stop->hasFocus());
        const QImage unfocused = grabImage(stop);
        if (focused == unfocused)
            unmarked << describe(stop);
    }
    QVERIFY2(unmarked.isEmpty(), qPrintable(QStringLiteral("no focus mark: ") + unmarked.join(QStringLiteral(", "))));
}

void TestFocusMark::noMarkBeforeTheKeyboardMovesTheFocus_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("clickFirst");

    QTest::newRow("My palette filled") << true << false;
    QTest::newRow("My palette empty") << false << false;
    QTest::newRow("My palette filled, a click first") << true << true;
    QTest::newRow("My palette empty, a click first") << false << true;
}

// As with Qt's own controls, the control that has the focus shows it only
// once the keyboard has moved the focus: not at opening, nor after a click,
// but from the first Tab on.
void TestFocusMark::noMarkBeforeTheKeyboardMovesTheFocus()
{
    QFETCH(bool, filled);
    QFETCH(bool, clickFirst);

    QVERIFY(env.startCase(interiors()));
    if (filled)
        fillPalette({QPoint(0, 0), QPoint(1, 0)});
    HostDialog host;
    QVERIFY(host.show());
    QWidget *first = QApplication::focusWidget();
    QVERIFY2(first, "nothing has the focus at opening");
    QVERIFY2(!wearsFocusMark(first), qPrintable(describe(first) + QStringLiteral(" is marked at opening")));
    if (clickFirst) {
        Velmar::MyPaletteWidget *palette = host.main->myPalette();
        QTest::mouseClick(palette, Qt::LeftButton, Qt::NoModifier, palette->chipRect(QPoint(0, 0)).center());
        QTRY_VERIFY(palette->hasFocus());
        QVERIFY2(!wearsFocusMark(palette), "My palette is marked after a click");
    }

    // Every control from the first Tab on, the line edits aside, which
    // show their text cursor instead.
    QStringList unmarked;
    for (int i = 0; i < 8; ++i) {
        host.press(Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus, "Tab left no widget with the focus");
        if (!qobject_cast<QLineEdit *>(focus) && !wearsFocusMark(focus))
            unmarked << describe(focus);
    }
    QVERIFY2(unmarked.isEmpty(), qPrintable(QStringLiteral("not marked after Tab: ") + unmarked.join(QStringLiteral(", "))));
}

// Return acts on the control that has the focus and shows it, and on
// nothing else: a button that had the focus before does not keep Return
// for itself. The question before clearing My palette opens on its default
// button, Yes, which has the focus and shows it.
void TestFocusMark::returnActsOnTheMarkedControlOnly()
{
    QVERIFY(env.startCase(interiors()));
    fillPalette({QPoint(0, 0), QPoint(1, 0)});
    HostDialog host;
    QVERIFY(host.show());
    Velmar::MyPaletteWidget *palette = host.main->myPalette();
    auto *trash = palette->findChild<QPushButton *>(QStringLiteral("trashButton"));
    QVERIFY(trash && trash->isEnabled());

    // A click on a chip selects it (the eraser comes on) and gives My
    // palette the focus; then Tab, Tab, Tab, Return.
    const QPoint chip = palette->chipRect(QPoint(0, 0)).center();
    QTest::mouseClick(palette, Qt::LeftButton, Qt::NoModifier, chip);
    QTRY_VERIFY(palette->hasFocus());
    for (int i = 0; i < 3; ++i)
        host.press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(trash));
    host.press(Qt::Key_Return);
    QVERIFY2(palette->rowIdAt(QPoint(0, 0)) > 0, "Tab, Tab, Tab, Return emptied My palette");
    QMessageBox *question = host.clearQuestion();
    QVERIFY2(question, "Return on the focused trash button did not ask");
    // The question opens on its default button, with the focus on it.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(question->defaultButton()));
    QCOMPARE(question->standardButton(question->defaultButton()), QMessageBox::Yes);
    host.press(Qt::Key_Escape);
    QTRY_VERIFY(!host.clearQuestion());
    QVERIFY(palette->rowIdAt(QPoint(0, 0)) > 0);
    host.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host.dialog));

    // Tab on to the trash button and past it to a control that is no button:
    // Return there leaves the trash button alone.
    int presses = 0;
    while (QApplication::focusWidget() != trash && presses++ < 80)
        host.press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(trash));
    do {
        host.press(Qt::Key_Tab);
    } while (qobject_cast<QAbstractButton *>(QApplication::focusWidget()) && presses++ < 80);
    QWidget *elsewhere = QApplication::focusWidget();
    QVERIFY(elsewhere && elsewhere != trash);
    QStringList clicked;
    for (QAbstractButton *button : host.dialog.findChildren<QAbstractButton *>()) {
        connect(button, &QAbstractButton::clicked, &host.dialog,
                [&clicked, button] { clicked << describe(button); });
    }
    host.press(Qt::Key_Return);
    QVERIFY2(clicked.isEmpty(), qPrintable(QStringLiteral("Return on %1 clicked %2")
                                               .arg(describe(elsewhere), clicked.join(QStringLiteral(", ")))));
    QVERIFY(!host.clearQuestion());

    // Return on the marked trash button asks again; Return on the
    // question's marked default button, Yes, empties the palette.
    trash->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(trash->hasFocus());
    host.press(Qt::Key_Return);
    question = host.clearQuestion();
    QVERIFY(question);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(question->defaultButton()));
    host.press(Qt::Key_Return);
    QTRY_VERIFY(!host.clearQuestion());
    QCOMPARE(palette->rowIdAt(QPoint(0, 0)), qint64(-1));
}

void TestFocusMark::spaceAndReturnActOnTheFocusedButton_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");

    for (const char *window : {"picker", "full-size My palette", "about box", "nearest colour dialog",
                               "Capsure dialog"}) {
        QTest::addRow("%s, Space", window) << QString::fromLatin1(window) << int(Qt::Key_Space);
        QTest::addRow("%s, Return", window) << QString::fromLatin1(window) << int(Qt::Key_Return);
        QTest::addRow("%s, Enter", window) << QString::fromLatin1(window) << int(Qt::Key_Enter);
    }
}

// Space and Return act on the focused button of every window of the
// picker, and on nothing else: not on a dialog's default button as well.
// Each button the Tab key reaches is pressed in turn; what the buttons
// would do is cut off, so that only their clicks count.
void TestFocusMark::spaceAndReturnActOnTheFocusedButton()
{
    QFETCH(QString, window);
    QFETCH(int, key);

    QVERIFY(env.startCase(interiors()));
    fillPalette({QPoint(0, 0), QPoint(1, 0)});
    DB::ColorEntry row;
    QCOMPARE(int(DB::getRowByIndex(interiors(), 4, 1, row)), int(DB::ResultOk));
    HostDialog host;
    // The Capsure button shows while a scan is there.
    QTemporaryDir scanFolder;
    const QString scan = scanFolder.filePath(QStringLiteral("scan.cxf"));
    QFile scanFile(scan);
    QVERIFY(scanFile.open(QIODevice::WriteOnly));
    scanFile.close();
    auto *selector = host.main->findChild<Velmar::CollectionSelectWidget *>();
    QVERIFY(emitSignal(selector, "capsureFileChanged", Q_ARG(QString, scan)));
    std::unique_ptr<QDialog> dialog;
    if (window == QLatin1String("about box")) {
        dialog.reset(Velmar::createAboutBox(host.main));
    } else if (window == QLatin1String("nearest colour dialog")) {
        dialog = std::make_unique<Velmar::SelectNearestColorDialog>(QColor(120, 30, 30),
                                                                    QVector<DB::ColorEntry> {row}, host.main);
    } else if (window == QLatin1String("Capsure dialog")) {
        dialog = std::make_unique<Velmar::CapsureSelectDialog>(QVector<DB::ColorEntry> {row, row}, host.main);
    }
    QVERIFY(host.show());
    if (window == QLatin1String("full-size My palette"))
        QVERIFY(host.showFullSizePalette());
    QWidget *shown = &host.dialog;
    if (dialog) {
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        shown = dialog.get();
    }

    QStringList clicked;
    const auto name = [](const QAbstractButton *button) {
        return QStringLiteral("%1 \"%2\"").arg(describe(button), button->text());
    };
    for (QAbstractButton *button : shown->findChildren<QAbstractButton *>()) {
        for (const char *signal : {SIGNAL(clicked(bool)), SIGNAL(pressed()), SIGNAL(released()), SIGNAL(toggled(bool))})
            disconnect(button, signal, nullptr, nullptr);
        connect(button, &QAbstractButton::clicked, this, [&clicked, &name, button] { clicked << name(button); });
    }

    QStringList wrong;
    int buttons = 0;
    const QList<QWidget *> stops = host.tabStops([&](QWidget *focus) {
        auto *button = qobject_cast<QAbstractButton *>(focus);
        // In the picker no other control hands the key on to a button. The
        // dialogs' fields do, as in any dialog: Return there presses their
        // default button.
        if (!button && (dialog || qobject_cast<QLineEdit *>(focus)))
            return;
        buttons += button ? 1 : 0;
        clicked.clear();
        host.press(Qt::Key(key));
        const QStringList expected = button ? QStringList {name(button)} : QStringList();
        if (clicked != expected)
            wrong << QStringLiteral("%1 clicked [%2]").arg(button ? name(button) : describe(focus),
                                                          clicked.join(QStringLiteral(", ")));
        // The selector's key opens its list of collections, as a combo
        // box's does; Escape closes it and gives the focus back.
        auto *selectorFocus = qobject_cast<Velmar::CollectionSelectWidget *>(focus);
        if (selectorFocus && QApplication::focusWidget() == selectorFocus->listWidget())
            host.press(Qt::Key_Escape);
        if (QApplication::focusWidget() != focus)
            wrong << QStringLiteral("%1 lost the focus").arg(describe(focus));
    });
    QVERIFY2(!stops.contains(nullptr), "Tab left no widget with the focus");
    QVERIFY2(buttons > 0, "Tab reached no button");
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));

    // Every button a user could reach was pressed.
    QWidget *scope = window == QLatin1String("full-size My palette") ? host.main->myPaletteFullWidget() : shown;
    QStringList unreached;
    for (QAbstractButton *button : scope->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->isEnabled() && (button->focusPolicy() & Qt::TabFocus)
            && !stops.contains(button))
            unreached << name(button);
    }
    QVERIFY2(unreached.isEmpty(), qPrintable(QStringLiteral("not reached: ") + unreached.join(QStringLiteral(", "))));
}

void TestFocusMark::tabFollowsTheColumns_data()
{
    QTest::addColumn<int>("page");

    QTest::newRow("schemes") << int(Velmar::PageOfColorSchemes);
    QTest::newRow("products") << int(Velmar::PageOfProducts);
}

// The picker opens on the card roller; Tab then walks the left column top
// to bottom, then the right one: tabs, page, My palette, the button row
// from left to right; Shift+Tab walks back the same way.
void TestFocusMark::tabFollowsTheColumns()
{
    QFETCH(int, page);

    QVERIFY(env.startCase(interiors()));
    fillPalette({QPoint(0, 0)});
    HostDialog host;
    host.main->showTabPage(page);
    QVERIFY(host.show());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(host.main->cardRollerWidget()));

    const QList<QWidget *> stops = host.tabStops();
    QVERIFY2(!stops.contains(nullptr), "Tab left no widget with the focus");
    // The place of each part in the walk: its first stop.
    QList<QWidget *> parts {host.main->collectionSelectWidget(), host.main->colorWheelWidget(),
                            host.main->moodSelectWidget(),       host.main->cardRollerWidget(),
                            host.main->searchWidget()->edit(),   host.main->searchWidget()->backwardButton(),
                            host.main->searchWidget()->forwardButton(), host.main->tabBarWidget()};
    for (QWidget *tabPage : {static_cast<QWidget *>(host.main->colorSchemerWidget()),
                             static_cast<QWidget *>(host.main->productsWidget())}) {
        if (tabPage->isVisible())
            parts << tabPage;
    }
    parts << host.main->myPalette();
    for (ushort key : host.main->taskButtonKeys())
        parts << host.main->taskButton(key);
    const auto placeOf = [&stops](QWidget *part) {
        for (int i = 0; i < stops.size(); ++i) {
            if (stops.at(i) == part || part->isAncestorOf(stops.at(i)))
                return i;
        }
        return -1;
    };
    // The walk starts after the roller and comes round to it.
    QCOMPARE(stops.last(), static_cast<QWidget *>(host.main->cardRollerWidget()));
    QStringList order;
    int previous = -1;
    int wraps = 0;
    // A collection without moods hides its mood filter.
    parts.removeIf([](QWidget *part) { return !part->isVisible(); });
    for (QWidget *part : std::as_const(parts)) {
        const int place = placeOf(part);
        QVERIFY2(place >= 0, qPrintable(describe(part) + QStringLiteral(" is no tab stop")));
        order << QStringLiteral("%1 at %2").arg(describe(part)).arg(place);
        if (place < previous)
            ++wraps;
        previous = place;
    }
    // Once round the circle: from the roller's next stop on, in order.
    QVERIFY2(wraps == 1 && placeOf(parts.first()) > placeOf(parts.last()),
             qPrintable(order.join(QStringLiteral(", "))));

    // Shift+Tab: the same stops backwards, from the first one, where the
    // walk came round to.
    QList<QWidget *> back;
    for (int i = 0; i < stops.size(); ++i) {
        host.press(Qt::Key_Backtab);
        back.prepend(QApplication::focusWidget());
    }
    const QList<QWidget *> &expected = stops;
    QStringList backNames;
    QStringList expectedNames;
    for (int i = 0; i < back.size(); ++i) {
        backNames << (back.at(i) ? describe(back.at(i)) : QStringLiteral("none"));
        expectedNames << describe(expected.at(i));
    }
    QCOMPARE(backNames, expectedNames);
}

QTEST_MAIN(TestFocusMark)
#include "tst_focusmark.moc"
