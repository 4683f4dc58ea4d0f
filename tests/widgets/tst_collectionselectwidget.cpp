/*
 * Exercises the collection selector inside a QDialog host that showHost builds for each test.
 * Before that, each test writes the Capsure fixture into the sandbox started by init and sets the
 * last-used collection, since the widget shows both as soon as it is constructed. Most tests drive
 * it with QTest mouse and key events and then check the popup list, the drop-down button's open
 * state, the focus and a spy on collectionSelectedInteractively. The Capsure tests report a file
 * path through capsureFileChanged, flush the posted resize to see the relayout, and press the
 * button through pressCapsure, whose queued timer reaches the selection dialog while it is up.
 * cleanup deletes the host and finishes the sandbox.
 */
#include "CapsureFixture.h"
#include "PipeWatchdog.h"
#include "SuiteSandbox.h"
#include "db/CollectionRegistry.h"
#include "db/NameOrders.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "files/CapsureMatch.h"
#include "widgets/CapsureSelectDialog.h"
#include "widgets/CollectionSelectWidget.h"
#include "widgets/DropDownButton.h"
#include "widgets/ImageButton.h"
#include "widgets/TaskButton.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QAccessible>
#include <QMetaMethod>
#include <QSequentialAnimationGroup>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include <sys/stat.h>

using Velmar::CapsureSelectDialog;
using Velmar::CollectionSelectWidget;
namespace DB = Velmar::DB;
namespace Fx = CapsureFixture;
namespace Settings = Velmar::Settings;

namespace {

// Where the selector sits in the host; listOpens expects the list at y 101, just below this 30 px
// high widget at y 71.
const QPoint selectorPos(0, 71);

bool isBlinking(const Velmar::ImageButton *button)
{
    // A running QSequentialAnimationGroup child of the button counts as blinking; no group, or a
    // stopped one, does not.
    const auto *group = button->findChild<QSequentialAnimationGroup *>();
    return group && group->state() == QAbstractAnimation::Running;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written; an empty array writes 0 bytes and
    // so still counts as success, which the empty-file rows rely on.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Horizontal extent of the caption's bright pixels; an empty range when none.
QPair<int, int> brightColumns(const QImage &image)
{
    int first = -1;
    int last = -1;
    // Columns are scanned left to right, and each column stops at its first pixel with all three
    // channels above 200. So first is the leftmost such column and last the rightmost, and both
    // stay -1 when none is found.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class TestCollectionSelectWidget : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void metaObject_data();
    void metaObject();
    void construction();
    void listItems();
    void unreadableCollections();
    void captionPlace_data();
    void captionPlace();
    void paintsBarAndArrow();

    void listOpens_data();
    void listOpens();
    void pickWithMouse_data();
    void pickWithMouse();
    void pickWithKeyboard();
    void closingWithoutPick_data();
    void closingWithoutPick();
    void escapeClosesOnlyTheList();
    void keysOnTheSelector_data();
    void keysOnTheSelector();
    void accessibleNames();

    void capsureButtonFollowsTheFile_data();
    void capsureButtonFollowsTheFile();
    void vanishingFileHidesTheButton();
    void blinkStartsOnlyOnScreen();
    void rewrittenFileBlinksAgain();
    void capsurePress_data();
    void capsurePress();
    void selectorGoneDuringDialog();

private:
    // A shown host of the main widget's size with the selector at its place
    // and a line edit to take the focus.
    void showHost(bool show = true);
    // Presses the Capsure button; handle runs on the dialog once it is up.
    bool pressCapsure(const std::function<void(CapsureSelectDialog *)> &handle);

    // Owns the host; the selector and the line edit are its children and go with it, which is why
    // cleanup only resets this.
    std::unique_ptr<QDialog> m_host;
    // Points into m_host's children; it is cleared in cleanup and in selectorGoneDuringDialog,
    // where the widget is deleted first.
    CollectionSelectWidget *m_selector = nullptr;
    QLineEdit *m_elsewhere = nullptr;
};

void TestCollectionSelectWidget::init()
{
    // Each test starts its own sandbox and fails at once if that does not succeed.
    QVERIFY(startSandbox(SuiteSandbox::SearchFirstRowName));
}

void TestCollectionSelectWidget::cleanup()
{
    // The host goes first, taking the selector and the line edit with it, before the sandbox is
    // finished.
    m_host.reset();
    m_selector = nullptr;
    finishSandbox();
}

void TestCollectionSelectWidget::showHost(bool show)
{
    // A new host for each call; the selector is built here, after the test has written its fixture
    // and last-used collection.
    m_host = std::make_unique<QDialog>();
    m_host->resize(800, 600);
    m_selector = new CollectionSelectWidget(m_host.get());
    m_selector->move(selectorPos);
    m_elsewhere = new QLineEdit(m_host.get());
    m_elsewhere->setGeometry(300, 300, 100, 24);
    // With show false the host stays hidden, so tests can check the widget's state before it is on
    // screen.
    if (!show)
        return;
    m_host->show();
    m_host->activateWindow();
    // Only a warning: a window that never becomes active does not fail the test here, though later
    // focus checks may then fail.
    if (!QTest::qWaitForWindowActive(m_host.get()))
        qWarning("host window not active");
}

bool TestCollectionSelectWidget::pressCapsure(const std::function<void(CapsureSelectDialog *)> &handle)
{
    bool seen = false;
    // The zero-delay timer is queued before the click, so it runs at the next event processing.
    // That is either inside an event loop the press runs while the dialog is up, or at the
    // processEvents below, where no dialog is found and seen stays false. With m_selector as
    // context the timer is dropped if the selector is deleted first.
    QTimer::singleShot(0, m_selector, [this, &seen, &handle]() {
        auto *dialog = m_selector->findChild<CapsureSelectDialog *>();
        if (!dialog)
            return;
        seen = true;
        handle(dialog);
    });
    Velmar::ImageButton *button = m_selector->capsureButton();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // Gives the timer its turn when the click returned without running an event loop of its own.
    QCoreApplication::processEvents();
    return seen;
}

void TestCollectionSelectWidget::metaObject_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QList<QByteArray>>("parameterNames");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("access");

    // The rows list the class's own methods in declaration order: signals first, then public
    // slots, then private slots.
    const int sig = QMetaMethod::Signal;
    const int slot = QMetaMethod::Slot;
    QTest::newRow("collection picked") << 0 << QByteArray("collectionSelectedInteractively(QUuid)")
                                       << QList<QByteArray> {"collectionId"} << sig << int(QMetaMethod::Public);
    QTest::newRow("Capsure match") << 1 << QByteArray("capsureItemSelectedInteractively(QUuid,DB::ColorEntry)")
                                   << QList<QByteArray> {"collectionId", "colorEntry"} << sig << int(QMetaMethod::Public);
    QTest::newRow("collection changed") << 2 << QByteArray("selectedCollectionChanged(QUuid)")
                                        << QList<QByteArray> {"collectionId"} << slot << int(QMetaMethod::Public);
    QTest::newRow("Capsure file") << 3 << QByteArray("capsureFileChanged(QString)") << QList<QByteArray> {"fileName"}
                                  << slot << int(QMetaMethod::Public);
    QTest::newRow("drop-down") << 4 << QByteArray("dropDownButtonClicked()") << QList<QByteArray> {} << slot
                               << int(QMetaMethod::Private);
    QTest::newRow("Capsure press") << 5 << QByteArray("capsureButtonClicked()") << QList<QByteArray> {} << slot
                                   << int(QMetaMethod::Private);
    QTest::newRow("item") << 6 << QByteArray("listWidgetItemActivated(QListWidgetItem*)") << QList<QByteArray> {"item"}
                          << slot << int(QMetaMethod::Private);
}

// The signatures the main widget connects by string.
void TestCollectionSelectWidget::metaObject()
{
    QFETCH(int, index);
    QFETCH(QByteArray, signature);
    QFETCH(QList<QByteArray>, parameterNames);
    QFETCH(int, type);
    QFETCH(int, access);

    const QMetaObject &meta = CollectionSelectWidget::staticMetaObject;
    // methodOffset skips everything inherited, so exactly 7 methods are declared here; a new slot
    // or signal shifts the indices and fails these rows.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 7);
    const QMetaMethod method = meta.method(meta.methodOffset() + index);
    // Signature, parameter names, kind and access are all compared, since a string connection
    // needs the exact normalized signature.
    QCOMPARE(method.methodSignature(), signature);
    QCOMPARE(method.parameterNames(), parameterNames);
    QCOMPARE(int(method.methodType()), type);
    QCOMPARE(int(method.access()), access);
}

void TestCollectionSelectWidget::construction()
{
    // The fixture and the last-used collection are set before the host is built, so the name shown
    // comes from the setting at construction.
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::facade);
    showHost(false);
    CollectionSelectWidget *selector = m_selector;

    // Fixed at 234 x 30: size, minimum, maximum and both hints agree, so a layout can neither
    // stretch nor shrink it.
    QCOMPARE(selector->size(), QSize(234, 30));
    QCOMPARE(selector->minimumSize(), QSize(234, 30));
    QCOMPARE(selector->maximumSize(), QSize(234, 30));
    QCOMPARE(selector->sizeHint(), QSize(234, 30));
    QCOMPARE(selector->minimumSizeHint(), QSize(234, 30));
    QCOMPARE(selector->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(selector->font(), Velmar::regularFont(3));
    QCOMPARE(selector->collectionName(), QStringLiteral("Facade"));
    QCOMPARE(selector->textColor(), Fx::textColor);

    // 20 x 20 at (208, 5) leaves 6 px to the right edge of the 234 px widget and centres the
    // button in the 30 px height.
    QCOMPARE(selector->dropDownButton()->geometry(), QRect(208, 5, 20, 20));
    QVERIFY(!selector->dropDownButton()->isHidden());
    QVERIFY(!selector->dropDownButton()->isOpen());
    QVERIFY(!selector->dropDownButton()->autoRepeat());
    QCOMPARE(selector->capsureButton()->size(), QSize(20, 20));
    // The Capsure button starts hidden; only a reported file shows it.
    QVERIFY(selector->capsureButton()->isHidden());

    QListWidget *list = selector->listWidget();
    // The list is a child of the host, not of the selector, so its geometry is in host
    // coordinates, as listOpens checks.
    QCOMPARE(list->parentWidget(), m_host.get());
    QVERIFY(list->isHidden());
    QCOMPARE(list->frameStyle(), int(QFrame::NoFrame));
    QCOMPARE(list->font(), Velmar::regularFont(3));
    // The expected style sheet has 17 spaces between its parts, exactly as the widget builds it;
    // any change to that spacing fails the comparison.
    const QString gap(17, QLatin1Char(' '));
    QCOMPARE(list->styleSheet(),
             QStringLiteral("background-color: qlineargradient(spread:pad,") + gap + QStringLiteral("x1:0.35, y1:1,") + gap
                 + QStringLiteral("x2:0.65, y2:0,") + gap + QStringLiteral("stop:0 rgba(204, 204, 204, 255),") + gap
                 + QStringLiteral("stop:1 rgba(238, 238, 238, 255)); "));
}

void TestCollectionSelectWidget::listItems()
{
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::harbour);
    showHost(false);
    const QListWidget *list = m_selector->listWidget();
    // The three fixture collections come first and the other files' collections after them; each
    // item's UserRole holds the id as a braced string.
    const QStringList names {QStringLiteral("Harbour"), QStringLiteral("Facade"), QStringLiteral("Plain"),
                             QStringLiteral("Other 1"), QStringLiteral("Other 2"), QStringLiteral("Other 3")};
    const QList<QUuid> uuids {Fx::harbour, Fx::facade, Fx::plain, Fx::otherFileUuid(1), Fx::otherFileUuid(2),
                              Fx::otherFileUuid(3)};
    QCOMPARE(list->count(), names.size());
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        QCOMPARE(item->text(), names.at(i));
        QCOMPARE(item->data(Qt::UserRole).toString(), uuids.at(i).toString(QUuid::WithBraces));
        QCOMPARE(item->sizeHint(), QSize(0, 28));
    }
}

// Collections whose row cannot be read are not listed, and do not replace
// the name shown.
void TestCollectionSelectWidget::unreadableCollections()
{
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::harbour);
    // The collections are enumerated once, returning 1, before other2.db is removed, so a
    // collection whose file is gone is still among them.
    QCOMPARE(DB::ensureCollectionsEnumerated(), 1);
    QVERIFY(QFile::remove(m_folder->filePath(QStringLiteral("other2.db"))));
    showHost(false);
    const QListWidget *list = m_selector->listWidget();
    // Five of the six fixture collections remain listed.
    QCOMPARE(list->count(), 5);
    for (int i = 0; i < list->count(); ++i)
        QVERIFY2(list->item(i)->text() != QLatin1String("Other 2"), "an unreadable collection is listed");

    // The slot is called directly, as the main widget would call it; the switch to Plain
    // afterwards shows that a readable id is still accepted.
    m_selector->selectedCollectionChanged(Fx::otherFileUuid(2));
    QCOMPARE(m_selector->collectionName(), QStringLiteral("Harbour"));
    m_selector->selectedCollectionChanged(Fx::plain);
    QCOMPARE(m_selector->collectionName(), QStringLiteral("Plain"));
}

void TestCollectionSelectWidget::captionPlace_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("textRight");

    // 207 is one pixel left of the drop-down button at x 208; 233 is the last column of the 234 px
    // selector.
    QTest::newRow("several collections: left of the button") << false << 207;
    QTest::newRow("single collection: whole selector") << true << 233;
}

// The name is centred in the text rectangle, which ends left of a shown
// drop-down button.
void TestCollectionSelectWidget::captionPlace()
{
    QFETCH(bool, single);
    QFETCH(int, textRight);

    Fx::Options options;
    options.single = single;
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath(), options));
    Settings::setLastUsedCollection(Fx::harbour);
    showHost();
    // With a single collection the drop-down button is hidden and the text rectangle spans the
    // full width.
    QCOMPARE(m_selector->dropDownButton()->isHidden(), single);
    QCOMPARE(m_selector->textRect(), QRect(QPoint(0, 0), QPoint(textRight, 29)));

    // Only the caption is bright: the bar is dark and the arrows saturated.
    const QImage image = m_selector->grab().toImage();
    const QPair<int, int> columns = brightColumns(image);
    QVERIFY2(columns.first >= 0, "no caption painted");
    // Example: with textRight 207 the caption centre must lie within 3 px of 103 (integer
    // halving), and with 233 within 3 px of 116.
    const int centre = (columns.first + columns.second) / 2;
    QVERIFY2(qAbs(centre - textRight / 2) <= 3,
             qPrintable(QStringLiteral("caption spans x %1 to %2, centre expected near %3")
                            .arg(columns.first)
                            .arg(columns.second)
                            .arg(textRight / 2)));
}

void TestCollectionSelectWidget::paintsBarAndArrow()
{
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::harbour);
    showHost();
    const Velmar::DropDownButton *button = m_selector->dropDownButton();
    // arrowPosition places a 10 x 6 arrow inside the button; adding (5, 3) picks its middle pixel,
    // here in selector coordinates.
    const QPoint arrow = button->geometry().topLeft()
        + Velmar::DropDownButton::arrowPosition(button->size(), QSize(10, 6)) + QPoint(5, 3);

    QImage image = m_selector->grab().toImage();
    // (2, 2) lies on the bar, away from the caption and the buttons.
    QCOMPARE(image.pixelColor(2, 2).rgb(), Fx::barColor.rgb());
    // The button shows the bar behind it, without a frame of its own.
    QCOMPARE(image.pixelColor(button->geometry().topLeft()).rgb(), Fx::barColor.rgb());
    QCOMPARE(image.pixelColor(button->geometry().bottomRight()).rgb(), Fx::barColor.rgb());
    QCOMPARE(image.pixelColor(arrow).rgb(), Fx::arrowDownColor.rgb());

    QTest::mouseClick(m_selector->dropDownButton(), Qt::LeftButton);
    QVERIFY(m_selector->listWidget()->isVisible());
    image = m_selector->grab().toImage();
    // The same pixel turns to the up colour once the list is open.
    QCOMPARE(image.pixelColor(arrow).rgb(), Fx::arrowUpColor.rgb());
}

void TestCollectionSelectWidget::listOpens_data()
{
    QTest::addColumn<QUuid>("current");
    QTest::addColumn<int>("row");

    QTest::newRow("first collection") << Fx::harbour << 0;
    QTest::newRow("third collection") << Fx::plain << 2;
    // Row 5 is the last item, the third collection from the other files.
    QTest::newRow("collection of another file") << Fx::otherFileUuid(3) << 5;
}

void TestCollectionSelectWidget::listOpens()
{
    QFETCH(QUuid, current);
    QFETCH(int, row);

    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(current);
    showHost();
    QListWidget *list = m_selector->listWidget();

    QTest::mouseClick(m_selector->dropDownButton(), Qt::LeftButton);
    QVERIFY(list->isVisible());
    // The list spans the selector's 234 px width and starts at y 101, right under the selector at
    // y 71 with its 30 px height.
    QCOMPARE(list->geometry(), QRect(0, 101, 234, 128));
    QCOMPARE(list->currentRow(), row);
    QVERIFY(list->item(row)->isSelected());
    QVERIFY(m_selector->dropDownButton()->isOpen());
    // QTRY_ polls, since the focus may arrive only after further events.
    QTRY_VERIFY2(list->hasFocus(), "the open list has no keyboard focus");
    // On top of the host's other children.
    QCOMPARE(m_host->children().last(), static_cast<QObject *>(list));
}

void TestCollectionSelectWidget::pickWithMouse_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QUuid>("expected");

    QTest::newRow("another collection") << 1 << Fx::facade;
    QTest::newRow("the current collection") << 0 << Fx::harbour;
    // Row 4 is Other 2, the second collection after the three fixture ones.
    QTest::newRow("collection of another file") << 4 << Fx::otherFileUuid(2);
}

void TestCollectionSelectWidget::pickWithMouse()
{
    QFETCH(int, row);
    QFETCH(QUuid, expected);

    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::harbour);
    showHost();
    QListWidget *list = m_selector->listWidget();
    QSignalSpy picked(m_selector, &CollectionSelectWidget::collectionSelectedInteractively);

    QTest::mouseClick(m_selector->dropDownButton(), Qt::LeftButton);
    QVERIFY(list->isVisible());
    // The list is 128 px high with 28 px rows, so lower rows may lie outside the viewport until
    // scrolled to.
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());

    // A click on the current collection, row 0, also reports a pick.
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.at(0).at(0).value<QUuid>(), expected);
    QVERIFY(list->isHidden());
    QVERIFY(!m_selector->dropDownButton()->isOpen());

    // The pick was reported once: opening and closing again reports nothing.
    QTest::mouseClick(m_selector->dropDownButton(), Qt::LeftButton);
    QTest::mouseClick(m_selector->dropDownButton(), Qt::LeftButton);
    QVERIFY(list->isHidden());
    QCOMPARE(picked.count(), 1);
}

void TestCollectionSelectWidget::pickWithKeyboard()
{
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::facade);
    showHost();
    QListWidget *list = m_selector->listWidget();
    QSignalSpy picked(m_selector, &CollectionSelectWidget::collectionSelectedInteractively);

    QTest::mouseClick(m_selector->dropDownButton(), Qt::LeftButton);
    QTRY_VERIFY(list->hasFocus());
    // Down only moves the current row from Facade to Plain; no pick is reported until Return.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(picked.count(), 0);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.at(0).at(0).value<QUuid>(), Fx::plain);
    QVERIFY(list->isHidden());
    // In a QDialog, Return can trigger the default button; these checks require that the drop-down
    // button did not become it and that the host stays open.
    QVERIFY2(!m_selector->dropDownButton()->isDefault(), "the drop-down button became the dialog's default button");
    QVERIFY(m_host->isVisible());
}

void TestCollectionSelectWidget::closingWithoutPick_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("focus moves elsewhere") << QStringLiteral("focus");
    QTest::newRow("drop-down button again") << QStringLiteral("button");
}

void TestCollectionSelectWidget::closingWithoutPick()
{
    QFETCH(QString, how);

    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::harbour);
    showHost();
    QListWidget *list = m_selector->listWidget();
    QSignalSpy picked(m_selector, &CollectionSelectWidget::collectionSelectedInteractively);

    QTest::mouseClick(m_selector->dropDownButton(), Qt::LeftButton);
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Down);
    // After Down the current row differs from the shown collection, so a pick on closing would
    // show up in the spy.
    if (how == QLatin1String("focus")) {
        QTest::mouseClick(m_elsewhere, Qt::LeftButton);
        m_elsewhere->setFocus(Qt::MouseFocusReason);
    } else {
        // The press moves the focus to the button first: the list stays
        // open until the click closes it.
        m_selector->dropDownButton()->setFocus(Qt::MouseFocusReason);
        QVERIFY(list->isVisible());
        QTest::mouseClick(m_selector->dropDownButton(), Qt::LeftButton);
    }
    QVERIFY(list->isHidden());
    QVERIFY(!m_selector->dropDownButton()->isOpen());
    QCOMPARE(picked.count(), 0);
}

// Escape in the open list closes the list, never the window around it.
void TestCollectionSelectWidget::escapeClosesOnlyTheList()
{
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::harbour);
    showHost();
    QListWidget *list = m_selector->listWidget();
    // A rejected signal from the host would mean Escape reached the dialog.
    QSignalSpy rejected(m_host.get(), &QDialog::rejected);
    QSignalSpy picked(m_selector, &CollectionSelectWidget::collectionSelectedInteractively);

    QTest::mouseClick(m_selector->dropDownButton(), Qt::LeftButton);
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(list->isHidden());
    QVERIFY(m_host->isVisible());
    QCOMPARE(rejected.count(), 0);
    QCOMPARE(picked.count(), 0);
}

void TestCollectionSelectWidget::keysOnTheSelector_data()
{
    QTest::addColumn<QString>("openKey");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("closeKey");

    // Space, Return, Enter, F4, Alt+Down and Down open the list; Up and Ctrl+Space must leave it
    // closed, and their close keys are never used.
    QTest::newRow("space, return picks") << "Space" << true << "Return";
    QTest::newRow("return, escape closes") << "Return" << true << "Escape";
    QTest::newRow("keypad enter") << "Enter" << true << "Enter";
    QTest::newRow("F4") << "F4" << true << "Return";
    QTest::newRow("alt+down") << "Alt+Down" << true << "Escape";
    QTest::newRow("down") << "Down" << true << "Return";
    QTest::newRow("up does not open") << "Up" << false << "";
    QTest::newRow("ctrl+space does not open") << "Ctrl+Space" << false << "";
}

// The selector by keyboard alone: a key opens the list at the current
// collection, arrows move, Return picks and Escape closes it; either way
// the focus comes back to the selector.
void TestCollectionSelectWidget::keysOnTheSelector()
{
    QFETCH(QString, openKey);
    QFETCH(bool, opens);
    QFETCH(QString, closeKey);

    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::facade);
    showHost();
    QListWidget *list = m_selector->listWidget();
    QSignalSpy picked(m_selector, &CollectionSelectWidget::collectionSelectedInteractively);
    QSignalSpy rejected(m_host.get(), &QDialog::rejected);
    m_selector->setFocus(Qt::TabFocusReason);
    QVERIFY(m_selector->hasFocus());

    // QKeySequence parses the name, and its first combination splits into key and modifiers, so
    // Alt+Down and Ctrl+Space reach the selector with their modifier.
    const QKeyCombination open = QKeySequence(openKey)[0];
    QTest::keyClick(m_selector, open.key(), open.keyboardModifiers());
    if (!opens) {
        QVERIFY(list->isHidden());
        QVERIFY(m_selector->hasFocus());
        return;
    }
    QTRY_VERIFY(list->hasFocus());
    QVERIFY(m_selector->dropDownButton()->isOpen());
    // The list opens at the shown collection, Facade, so the Down below moves to Plain, the id
    // expected when the close key picks.
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Facade"));
    QTest::keyClick(list, Qt::Key_Down);
    // Return and Enter both pick; Escape closes without a pick, as checked below.
    QTest::keyClick(list, QKeySequence(closeKey)[0].key());
    QVERIFY(list->isHidden());
    QVERIFY2(m_selector->hasFocus(), "the focus did not come back to the selector");
    QVERIFY(m_host->isVisible());
    QCOMPARE(rejected.count(), 0);
    if (closeKey == QLatin1String("Escape")) {
        QCOMPARE(picked.count(), 0);
    } else {
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).value<QUuid>(), Fx::plain);
    }
}

// A screen reader hears the collection shown and finds the list's items
// by their names.
void TestCollectionSelectWidget::accessibleNames()
{
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::harbour);
    showHost();
    // The Name follows the collection shown and the Description stays fixed; after the slot
    // changes the collection, the name follows at once.
    QAccessibleInterface *selector = QAccessible::queryAccessibleInterface(m_selector);
    QCOMPARE(selector->text(QAccessible::Name), QStringLiteral("Harbour"));
    QCOMPARE(selector->text(QAccessible::Description), QStringLiteral("Collection"));
    m_selector->selectedCollectionChanged(Fx::facade);
    QCOMPARE(selector->text(QAccessible::Name), QStringLiteral("Facade"));

    m_selector->setFocus(Qt::TabFocusReason);
    // Space opens the list, as in keysOnTheSelector.
    QTest::keyClick(m_selector, Qt::Key_Space);
    QListWidget *list = m_selector->listWidget();
    QTRY_VERIFY(list->hasFocus());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Collections"));
    // Every row is one accessible child whose name equals the item text.
    QCOMPARE(iface->childCount(), list->count());
    for (int i = 0; i < list->count(); ++i) {
        QAccessibleInterface *item = iface->child(i);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name), list->item(i)->text());
    }
}

void TestCollectionSelectWidget::capsureButtonFollowsTheFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("shown");

    QTest::newRow("file present") << QStringLiteral("file") << true;
    QTest::newRow("empty file present") << QStringLiteral("empty file") << true;
    QTest::newRow("file missing") << QStringLiteral("missing") << false;
    QTest::newRow("Capsure off: empty path") << QStringLiteral("empty path") << false;
    QTest::newRow("folder at the path") << QStringLiteral("folder") << false;
    // Opening a pipe to see whether it reads waits for a writer.
    QTest::newRow("named pipe at the path") << QStringLiteral("pipe") << false;
}

// A shown button takes the right-hand place and pushes the drop-down
// button 22 pixels to the left once the posted relayout has run.
void TestCollectionSelectWidget::capsureButtonFollowsTheFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, shown);

    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::harbour);
    showHost();
    // Every kind uses the same scan.cxf path. The folder kind creates it from resourcesPath
    // through ../, which relies on the resources lying one level below the sandbox folder. For the
    // pipe kind, mkfifo must return 0.
    QString path = m_folder->filePath(QStringLiteral("scan.cxf"));
    if (kind == QLatin1String("file"))
        QVERIFY(writeBytes(path, Fx::cxf3Document({QStringLiteral("H-11")})));
    else if (kind == QLatin1String("empty file"))
        QVERIFY(writeBytes(path, QByteArray()));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(m_folder->resourcesPath()).mkdir(QStringLiteral("../scan.cxf")));
    else if (kind == QLatin1String("empty path"))
        path.clear();
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);

    {
        // The watchdog is built on the path and stopped right after the slot returns; if it fired,
        // the slot is taken to have waited on the file.
        Velmar::Testing::PipeWatchdog watchdog(path);
        m_selector->capsureFileChanged(path);
        watchdog.stop();
        QVERIFY2(!watchdog.fired(), "capsureFileChanged waited on the file");
    }
    Velmar::ImageButton *capsure = m_selector->capsureButton();
    QCOMPARE(capsure->isVisible(), shown);
    QCOMPARE(isBlinking(capsure), shown);
    // Nothing was stored before, so rows that do not show the button read back an empty path.
    QCOMPARE(m_selector->capsureFilePath(), shown ? path : QString());

    const int x = m_selector->dropDownButton()->x();
    // Before the posted resize runs, the drop-down button still sits at 208.
    QCOMPARE(x, 208);
    QCoreApplication::sendPostedEvents(m_selector, QEvent::Resize);
    // Example: 208 - 22 = 186 when shown; the Capsure button then takes 208, and the text
    // rectangle ends at 185, one pixel left of the drop-down button.
    QCOMPARE(m_selector->dropDownButton()->pos(), QPoint(shown ? 186 : 208, 5));
    if (shown)
        QCOMPARE(capsure->pos(), QPoint(208, 5));
    QCOMPARE(m_selector->textRect().right(), shown ? 185 : 207);
}

void TestCollectionSelectWidget::vanishingFileHidesTheButton()
{
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::harbour);
    showHost();
    const QString path = m_folder->filePath(QStringLiteral("scan.cxf"));
    QVERIFY(writeBytes(path, Fx::cxf3Document({QStringLiteral("H-11")})));
    m_selector->capsureFileChanged(path);
    QCoreApplication::sendPostedEvents(m_selector, QEvent::Resize);
    // 186 shows that the Capsure button took its place after the posted relayout.
    QCOMPARE(m_selector->dropDownButton()->x(), 186);

    QVERIFY(QFile::remove(path));
    m_selector->capsureFileChanged(path);
    Velmar::ImageButton *capsure = m_selector->capsureButton();
    // Removing the file and reporting the same path hides the button and stops the blink.
    QVERIFY(capsure->isHidden());
    QVERIFY(!isBlinking(capsure));
    QCoreApplication::sendPostedEvents(m_selector, QEvent::Resize);
    QCOMPARE(m_selector->dropDownButton()->x(), 208);
    // An absent file leaves the stored path as it was.
    QCOMPARE(m_selector->capsureFilePath(), path);

    // Reported again while absent: nothing changes, no relayout is due.
    m_selector->capsureFileChanged(path);
    QVERIFY(capsure->isHidden());
}

// A button that is not on screen yet does not start a blink; the next
// report does.
void TestCollectionSelectWidget::blinkStartsOnlyOnScreen()
{
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::harbour);
    showHost(false);
    const QString path = m_folder->filePath(QStringLiteral("scan.cxf"));
    QVERIFY(writeBytes(path, Fx::cxf3Document({QStringLiteral("H-11")})));
    m_selector->capsureFileChanged(path);
    Velmar::ImageButton *capsure = m_selector->capsureButton();
    // The button is shown as far as its own flag goes, but with the host hidden no blink starts.
    QVERIFY(!capsure->isHidden());
    QVERIFY(!isBlinking(capsure));

    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    // Showing the host runs the relayout without sendPostedEvents, so the drop-down button is
    // already at 186.
    QCOMPARE(m_selector->dropDownButton()->x(), 186);
    QVERIFY(!isBlinking(capsure));
    const QImage image = m_selector->grab().toImage();
    // Grabbing the selector shows the button's icon colour at its centre.
    QCOMPARE(image.pixelColor(capsure->geometry().center()).rgb(), Fx::capsureIconColor.rgb());
    m_selector->capsureFileChanged(path);
    QVERIFY(isBlinking(capsure));
}

void TestCollectionSelectWidget::rewrittenFileBlinksAgain()
{
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::harbour);
    showHost();
    const QString path = m_folder->filePath(QStringLiteral("scan.cxf"));
    // A code that matches no collection: the file shows the button and blinks, but the press finds
    // nothing to offer.
    QVERIFY(writeBytes(path, Fx::cxf3Document({QStringLiteral("nothing known")})));
    m_selector->capsureFileChanged(path);
    Velmar::ImageButton *capsure = m_selector->capsureButton();
    QVERIFY(isBlinking(capsure));

    // pressCapsure returns false because no dialog came up, so the handler never runs.
    QVERIFY2(!pressCapsure([](CapsureSelectDialog *dialog) { dialog->reject(); }), "a dialog without matches");
    // The press alone stops the blink, and the button stays.
    QVERIFY(!isBlinking(capsure));
    QVERIFY(capsure->isVisible());

    QVERIFY(writeBytes(path, Fx::cxf3Document({QStringLiteral("H-11")})));
    // New content at the same path, reported again, restarts the blink.
    m_selector->capsureFileChanged(path);
    QVERIFY(isBlinking(capsure));
}

void TestCollectionSelectWidget::capsurePress_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("choice"); // item to confirm, -1 cancels
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QString>("code");

    // scanItems lists F-21 before H-11, although the document names H-11 first.
    const QByteArray scan = Fx::cxf3Document({QStringLiteral("H-11"), QStringLiteral("F-21")});
    const QStringList scanItems {QStringLiteral("F-21 (Facade)"), QStringLiteral("H-11 (Harbour)")};
    // Thirteen nested entities: the first is H-11, and each later one is ten references to the one
    // before. The name at the end would therefore expand to 10^12 copies of H-11; the row expects
    // no dialog and no match.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE CxF [<!ENTITY a \"H-11\">";
    for (int i = 1; i <= 12; ++i)
        laughs += "<!ENTITY " + QByteArray(i, 'a') + "a \"" + QByteArray("&" + QByteArray(i, 'a') + ";").repeated(10) + "\">";
    laughs += "]><CxF xmlns=\"http://colorexchangeformat.com/CxF3-core\"><Object Name=\"&aaaaaaaaaaaaa;\"/></CxF>";

    // Facade's id 2 names a collection in three other files as well.
    QTest::newRow("confirm first item") << QStringLiteral("file") << scan << 0 << scanItems << Fx::facade
                                        << QStringLiteral("F-21");
    QTest::newRow("confirm second item") << QStringLiteral("file") << scan << 1 << scanItems << Fx::harbour
                                         << QStringLiteral("H-11");
    QTest::newRow("row through two collections") << QStringLiteral("file") << Fx::cxf3Document({QStringLiteral("S-31")})
                                                 << 0 << QStringList {QStringLiteral("S-31 (Facade)")} << Fx::facade
                                                 << QStringLiteral("S-31");
    // A rejected dialog still shows its items but reports nothing.
    QTest::newRow("cancel") << QStringLiteral("file") << scan << -1 << scanItems << QUuid() << QString();
    QTest::newRow("file vanished") << QStringLiteral("vanished") << scan << 0 << QStringList() << QUuid() << QString();
    QTest::newRow("no match") << QStringLiteral("file") << Fx::cxf3Document({QStringLiteral("P-41")}) << 0
                              << QStringList() << QUuid() << QString();
    // The malformed, truncated, empty, entity-expansion and oversized rows all expect no dialog
    // and no report.
    QTest::newRow("malformed") << QStringLiteral("file") << scan.left(scan.size() - 3) + "<<" << 0 << QStringList()
                               << QUuid() << QString();
    QTest::newRow("truncated") << QStringLiteral("file") << scan.left(scan.size() / 2) << 0 << QStringList() << QUuid()
                               << QString();
    QTest::newRow("empty") << QStringLiteral("file") << QByteArray() << 0 << QStringList() << QUuid() << QString();
    QTest::newRow("entity expansion") << QStringLiteral("file") << laughs << 0 << QStringList() << QUuid() << QString();
    // Padded with spaces to maxFileSize + 1 bytes, one more than CapsureMatch::maxFileSize, with
    // the scan intact at the start.
    QTest::newRow("oversized") << QStringLiteral("file")
                               << scan + QByteArray(int(Velmar::CapsureMatch::maxFileSize) + 1 - scan.size(), ' ') << 0
                               << QStringList() << QUuid() << QString();
}

void TestCollectionSelectWidget::capsurePress()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, choice);
    QFETCH(QStringList, items);
    QFETCH(QUuid, collection);
    QFETCH(QString, code);

    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::harbour);
    showHost();
    const QString path = m_folder->filePath(QStringLiteral("scan.cxf"));
    QVERIFY(writeBytes(path, content));
    m_selector->capsureFileChanged(path);
    QVERIFY(m_selector->capsureButton()->isVisible());
    // The file goes after the button is shown, so only the press finds it missing.
    if (file == QLatin1String("vanished"))
        QVERIFY(QFile::remove(path));

    QSignalSpy matched(m_selector, &CollectionSelectWidget::capsureItemSelectedInteractively);
    QStringList shownItems;
    bool modal = false;
    const bool dialogShown = pressCapsure([&](CapsureSelectDialog *dialog) {
        // Modality is read while the dialog is up, since the dialog is gone once the press
        // returns.
        modal = dialog->windowModality() == Qt::WindowModal;
        for (int i = 0; i < dialog->comboBox()->count(); ++i)
            shownItems << dialog->comboBox()->itemText(i);
        if (choice < 0) {
            dialog->reject();
            return;
        }
        dialog->comboBox()->setCurrentIndex(choice);
        // The OK button is clicked rather than accept() called, so the confirmation runs through
        // the button.
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton, {}, dialog->okButton()->rect().center());
    });

    // A dialog comes up exactly when matching items are expected.
    QCOMPARE(dialogShown, !items.isEmpty());
    QCOMPARE(shownItems, items);
    if (dialogShown)
        QVERIFY2(modal, "the dialog is not window-modal");
    // An expected null collection means no report: the cancel row and every failing row.
    QCOMPARE(matched.count(), collection.isNull() ? 0 : 1);
    if (!collection.isNull()) {
        QCOMPARE(matched.at(0).at(0).value<QUuid>(), collection);
        // The second signal argument carries the chosen entry; its code must match the picked
        // item.
        QCOMPARE(matched.at(0).at(1).value<DB::ColorEntry>().code(), code);
    }
    // After each press the dialog is gone from the selector's children, the button stays and it no
    // longer blinks.
    QVERIFY2(!m_selector->findChild<CapsureSelectDialog *>(), "the dialog outlived the press");
    QVERIFY(m_selector->capsureButton()->isVisible());
    QVERIFY(!isBlinking(m_selector->capsureButton()));
}

// The host closes while the dialog is up: the press ends without touching
// the deleted selector.
void TestCollectionSelectWidget::selectorGoneDuringDialog()
{
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Settings::setLastUsedCollection(Fx::harbour);
    showHost();
    const QString path = m_folder->filePath(QStringLiteral("scan.cxf"));
    QVERIFY(writeBytes(path, Fx::cxf3Document({QStringLiteral("H-11")})));
    m_selector->capsureFileChanged(path);
    QPointer<CollectionSelectWidget> selector = m_selector;
    // deleteLater only schedules the deletion; it happens once control returns to an event loop,
    // either while the dialog is up or after it.
    const bool shown = pressCapsure([this](CapsureSelectDialog *) { m_selector->deleteLater(); });
    QVERIFY(shown);
    // QTRY_ lets that deletion run; the QPointer turns null once the selector is destroyed.
    QTRY_VERIFY(selector.isNull());
    // Cleared so that cleanup does not keep a pointer to the deleted widget.
    m_selector = nullptr;
}

QTEST_MAIN(TestCollectionSelectWidget)
#include "tst_collectionselectwidget.moc"
