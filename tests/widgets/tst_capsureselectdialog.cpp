/*
 * Tests CapsureSelectDialog, which shows the matches from CapsureMatch::matchList in a combo box,
 * together with a colour swatch, a hint label and an OK button. init starts a sandbox, writes the
 * Capsure fixture and records Harbour as the last used collection. Each test then builds the
 * dialog from real matches and checks its meta-object, fixed layout, item texts and row ids, how
 * the swatch and selection follow the current item, accept and reject, keyboard-only use and
 * accessible names.
 */
#include "CapsureFixture.h"
#include "SuiteSandbox.h"
#include "db/NameOrders.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "files/CapsureMatch.h"
#include "widgets/CapsureSelectDialog.h"
#include "a11y/SpokenColor.h"
#include "widgets/TaskButton.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMetaMethod>
#include <QtTest>

#include <memory>

using Velmar::CapsureSelectDialog;
namespace DB = Velmar::DB;
namespace Fx = CapsureFixture;

namespace {

// Texts of all combo items in order, for comparison with an expected list.
QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QString describeRect(const QRect &rect)
{
    // Prints the inclusive right and bottom edges, matching the QRect(QPoint, QPoint) form used
    // for the expected rects.
    return QStringLiteral("(%1, %2)-(%3, %4)").arg(rect.left()).arg(rect.top()).arg(rect.right()).arg(rect.bottom());
}

} // namespace

class TestCapsureSelectDialog : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void metaObject();
    void construction();
    void items_data();
    void items();
    void geometry();
    void swatchFollowsTheItem_data();
    void swatchFollowsTheItem();
    void emptyList();
    void okAccepts();
    void escapeRejects();
    void byKeyboardAlone();
    void namedControls();

private:
    // The matches of the names, as the Capsure button gathers them.
    static QVector<DB::ColorEntry> matches(const QStringList &names);
};

void TestCapsureSelectDialog::init()
{
    QVERIFY(startSandbox(SuiteSandbox::SearchFirstRowName));
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    Velmar::Settings::setLastUsedCollection(Fx::harbour);
}

void TestCapsureSelectDialog::cleanup()
{
    finishSandbox();
}

QVector<DB::ColorEntry> TestCapsureSelectDialog::matches(const QStringList &names)
{
    return Velmar::CapsureMatch::matchList(names);
}

void TestCapsureSelectDialog::metaObject()
{
    const QMetaObject &meta = CapsureSelectDialog::staticMetaObject;
    // The dialog declares exactly two methods of its own: the private itemSelectionChanged(int)
    // first, then okBtnClicked().
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 2);
    const QMetaMethod changed = meta.method(meta.methodOffset());
    QCOMPARE(changed.methodSignature(), QByteArray("itemSelectionChanged(int)"));
    QCOMPARE(changed.access(), QMetaMethod::Private);
    QCOMPARE(meta.method(meta.methodOffset() + 1).methodSignature(), QByteArray("okBtnClicked()"));
}

void TestCapsureSelectDialog::construction()
{
    CapsureSelectDialog dialog(matches({QStringLiteral("H-11")}));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Capsure matches"));
    QCOMPARE(dialog.hintLabel()->text(), QStringLiteral("Pick a colour"));
    // Equal size, minimum and maximum of 320x200 fix the dialog's size.
    QCOMPARE(dialog.size(), QSize(320, 200));
    QCOMPARE(dialog.minimumSize(), QSize(320, 200));
    QCOMPARE(dialog.maximumSize(), QSize(320, 200));
    QCOMPARE(dialog.font(), Velmar::regularFont(2));
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY2(flags & Qt::CustomizeWindowHint, "no customize-window hint");
    // None of the minimize, maximize, help or fixed-size hints may remain.
    QVERIFY2(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint
                        | Qt::MSWindowsFixedSizeDialogHint)),
             "a minimize, maximize, help or fixed-size hint is left");
    QVERIFY(!dialog.comboBox()->isEditable());
    QCOMPARE(dialog.comboBox()->insertPolicy(), QComboBox::InsertAtBottom);
    QCOMPARE(dialog.okButton()->text(), QStringLiteral("OK"));
    QVERIFY(dialog.okButton()->isDefault());
    QCOMPARE(dialog.hintLabel()->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    QCOMPARE(dialog.hintLabel()->styleSheet(), QStringLiteral("color:rgb(240,240,240);border-color:rgb(255,255,255);"));
    QCOMPARE(dialog.hintLabel()->frameShape(), QFrame::Box);
    QCOMPARE(dialog.hintLabel()->frameShadow(), QFrame::Plain);
}

void TestCapsureSelectDialog::items_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<qint64>>("rowIds");

    // When all matches come from one collection, items show the code alone, in match order.
    QTest::newRow("one collection: codes alone")
        << QStringList {QStringLiteral("H-12"), QStringLiteral("H-11")} << QStringList {QStringLiteral("H-12"), QStringLiteral("H-11")}
        << QList<qint64> {12, 11};
    // The Facade's id 2 also names a collection in each of three other
    // files; the name comes from the file the match came from.
    QTest::newRow("several collections: code and collection")
        << QStringList {QStringLiteral("H-11"), QStringLiteral("F-21")}
        << QStringList {QStringLiteral("F-21 (Facade)"), QStringLiteral("H-11 (Harbour)")} << QList<qint64> {21, 11};
    // S-31 matches in both collections but is listed once, as the Facade match found first.
    QTest::newRow("row in two collections listed once, first found")
        << QStringList {QStringLiteral("S-31")} << QStringList {QStringLiteral("S-31 (Facade)")} << QList<qint64> {31};
    // Slate is F-21 and h-12 matches H-12. Once several collections appear, every text names its
    // collection, and items follow matchList's priority order.
    QTest::newRow("mixed")
        << QStringList {QStringLiteral("S-31"), QStringLiteral("h-12"), QStringLiteral("Slate")}
        << QStringList {QStringLiteral("S-31 (Facade)"), QStringLiteral("F-21 (Facade)"), QStringLiteral("H-12 (Harbour)")}
        << QList<qint64> {31, 21, 12};
}

void TestCapsureSelectDialog::items()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, texts);
    QFETCH(QList<qint64>, rowIds);

    CapsureSelectDialog dialog(matches(names));
    QComboBox *combo = dialog.comboBox();
    QCOMPARE(itemTexts(combo), texts);
    for (int i = 0; i < combo->count(); ++i) {
        // UserRole carries the row id of each match.
        QCOMPARE(combo->itemData(i, Qt::UserRole).toLongLong(), rowIds.at(i));
        QVERIFY2(combo->itemIcon(i).isNull(), "an item has an icon");
    }
    QCOMPARE(combo->currentIndex(), 0);
    // The first item is current, and selectedEntry follows it.
    QCOMPARE(dialog.selectedEntry().id, rowIds.first());
}

void TestCapsureSelectDialog::geometry()
{
    CapsureSelectDialog dialog(matches({QStringLiteral("H-11")}));
    const int fh = QFontMetrics(dialog.font()).height();
    const int comboHeight = dialog.comboBox()->minimumSizeHint().height();
    // The combo spans x 48..271 (224 px) starting 20 px from the top, and is comboHeight + 2 tall.
    const QRect combo(QPoint(48, 20), QPoint(271, 21 + comboHeight));
    // OK is anchored to the bottom by font height. With fh 16 it spans y 142..163 (22 px) and x
    // 120..199 (80 px).
    const QRect ok(QPoint(120, 200 - fh - 42), QPoint(199, 200 - fh - 21));
    // The hint label runs one pixel past both sides, from fh + 8 above the bottom down to the
    // bottom. The swatch fills the gap between combo and OK, leaving 12 px at each end.
    const struct
    {
        const char *what;
        QRect actual;
        QRect expected;
    } cases[] = {
        {"combo box", dialog.comboBox()->geometry(), combo},
        {"OK button", dialog.okButton()->geometry(), ok},
        {"hint label", dialog.hintLabel()->geometry(), QRect(QPoint(-1, 200 - fh - 8), QPoint(320, 200))},
        {"swatch", dialog.swatchWidget()->geometry(), QRect(QPoint(48, combo.bottom() + 12), QPoint(271, ok.top() - 12))},
    };
    for (const auto &c : cases) {
        QVERIFY2(c.actual == c.expected, qPrintable(QStringLiteral("%1 at %2, expected %3")
                                                        .arg(QLatin1String(c.what), describeRect(c.actual),
                                                             describeRect(c.expected))));
    }
    QCOMPARE(ok.size(), QSize(80, 22));

    // What the user sees: grey background, the swatch above the button.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage();
    // (10, 100) lies left of the swatch, which starts at x 48, so it shows the dialog's grey
    // background.
    QCOMPARE(image.pixelColor(10, 100).rgb(), QColor(123, 123, 123).rgb());
    // Only H-11 matches, so the swatch shows its colour.
    QCOMPARE(image.pixelColor(dialog.swatchWidget()->geometry().center()).rgb(), Fx::quayRed.rgb());
}

void TestCapsureSelectDialog::swatchFollowsTheItem_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<qint64>("rowId");

    // Facade ranks first, so F-21 (Slate) leads, followed by H-11 and H-12 in name order.
    QTest::newRow("first item") << 0 << Fx::slate << qint64(21);
    QTest::newRow("second item") << 1 << Fx::quayRed << qint64(11);
    QTest::newRow("third item") << 2 << Fx::seaMist << qint64(12);
}

// The user picks an item with the keyboard: swatch, selection and OK follow.
void TestCapsureSelectDialog::swatchFollowsTheItem()
{
    QFETCH(int, index);
    QFETCH(QColor, color);
    QFETCH(qint64, rowId);

    CapsureSelectDialog dialog(matches({QStringLiteral("H-11"), QStringLiteral("F-21"), QStringLiteral("H-12")}));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QComboBox *combo = dialog.comboBox();
    combo->setFocus();
    // Each Down moves one item; index 0 needs no key.
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);

    QCOMPARE(dialog.selectedEntry().id, rowId);
    QVERIFY(dialog.okButton()->isEnabled());
    // The swatch colour is applied through a style sheet with full alpha.
    QCOMPARE(dialog.swatchWidget()->styleSheet(), QStringLiteral("background-color: rgba(%1, %2, %3, 255);")
                                                      .arg(color.red())
                                                      .arg(color.green())
                                                      .arg(color.blue()));
    const QImage image = dialog.grab().toImage();
    QCOMPARE(image.pixelColor(dialog.swatchWidget()->geometry().center()).rgb(), color.rgb());
}

// Without items the swatch is transparent and OK stays off.
void TestCapsureSelectDialog::emptyList()
{
    // An empty list leaves no current item, so selectedEntry returns an entry with id -1.
    CapsureSelectDialog dialog({});
    QCOMPARE(dialog.comboBox()->count(), 0);
    QVERIFY(!dialog.okButton()->isEnabled());
    QCOMPARE(dialog.swatchWidget()->styleSheet(), QStringLiteral("background-color: rgba(0, 0, 0, 0);"));
    QCOMPARE(dialog.selectedEntry().id, qint64(-1));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage();
    // The transparent swatch shows the grey background behind it.
    QCOMPARE(image.pixelColor(dialog.swatchWidget()->geometry().center()).rgb(), QColor(123, 123, 123).rgb());
}

void TestCapsureSelectDialog::okAccepts()
{
    CapsureSelectDialog dialog(matches({QStringLiteral("Slate")}));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // Clicks at the button's centre; this must emit one accepted signal and leave the Accepted
    // result.
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton, {}, dialog.okButton()->rect().center());
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Slate names F-21, which belongs to Facade.
    QCOMPARE(dialog.selectedEntry().code(), QStringLiteral("F-21"));
    QCOMPARE(dialog.selectedEntry().collectionId, Fx::facadeId);
}

void TestCapsureSelectDialog::escapeRejects()
{
    CapsureSelectDialog dialog(matches({QStringLiteral("Slate")}));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
}

// Run as the selector runs it: the box has the focus, Down picks the next
// match and Return presses OK.
void TestCapsureSelectDialog::byKeyboardAlone()
{
    CapsureSelectDialog dialog(matches({QStringLiteral("H-11"), QStringLiteral("F-21"), QStringLiteral("H-12")}));
    QWidget *focused = nullptr;
    // exec() blocks, so the keys are sent from a zero-delay timer that runs inside exec()'s event
    // loop once it starts.
    QTimer::singleShot(0, &dialog, [&]() {
        if (!QTest::qWaitForWindowActive(&dialog))
            qWarning("dialog not active");
        focused = QApplication::focusWidget();
        // Down goes to the widget that has focus; Return goes to whatever has focus after that,
        // and the default OK button takes it.
        QTest::keyClick(focused, Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    // A stuck dialog must not hang the suite.
    QTimer::singleShot(5000, &dialog, [&dialog]() { dialog.done(-42); });
    // A -42 from the guard timer fails this comparison instead of hanging the suite.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(focused, static_cast<QWidget *>(dialog.comboBox()));
    // Down moved from F-21 to H-11, which is row 11.
    QCOMPARE(dialog.selectedEntry().id, qint64(11));
}

void TestCapsureSelectDialog::namedControls()
{
    CapsureSelectDialog dialog(matches({QStringLiteral("H-11"), QStringLiteral("F-21")}));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // On Linux Qt speaks a combo box by its current text; the name serves
    // the other platforms, the hint is the description everywhere.
    QCOMPARE(dialog.comboBox()->accessibleName(), QStringLiteral("Measured colours"));
    QAccessibleInterface *combo = QAccessible::queryAccessibleInterface(dialog.comboBox());
    QCOMPARE(combo->text(QAccessible::Description), dialog.hintLabel()->text());
    QAccessibleInterface *ok = QAccessible::queryAccessibleInterface(dialog.okButton());
    QCOMPARE(ok->role(), QAccessible::Button);
    QCOMPARE(ok->text(QAccessible::Name), QStringLiteral("OK"));
    // The swatch speaks the chosen colour and follows the choice.
    QAccessibleInterface *swatch = QAccessible::queryAccessibleInterface(dialog.swatchWidget());
    QCOMPARE(swatch->text(QAccessible::Name), Velmar::spokenColorName(dialog.selectedEntry()));
    const QString first = swatch->text(QAccessible::Name);
    QVERIFY(!first.isEmpty());
    // Changing the current item changes the swatch's spoken name.
    dialog.comboBox()->setCurrentIndex(1);
    QCOMPARE(swatch->text(QAccessible::Name), Velmar::spokenColorName(dialog.selectedEntry()));
    QVERIFY(swatch->text(QAccessible::Name) != first);
}

QTEST_MAIN(TestCapsureSelectDialog)
#include "tst_capsureselectdialog.moc"
