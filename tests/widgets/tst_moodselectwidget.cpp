/*
 * Checks the mood picker widget with QtTest: its fixed layout arithmetic, what it paints, and what
 * mouse presses, cursor moves, tooltips, keys and accessibility actions report. Each row starts in
 * a fresh sandbox; most then write a collection database through writeFixture with six collections
 * that differ in card type, exterior filter and the moods they lack, store per-collection
 * settings, and build and show the widget with newWidget. Theme images are solid colours of
 * distinct sizes, so a grabbed pixel tells which image, tick, mark or background lies at a point.
 * Signals are logged as lines such as "mood 3" and compared as whole lists, in order, and where
 * checked the stored settings stay as they were before the press.
 */
#include "CollectionFileBuilder.h"
#include "Enums.h"
#include "FixtureFiles.h"
#include "FocusMarkProbe.h"
#include "SuiteSandbox.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "widgets/MoodSelectWidget.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QToolTip>
#include <QtTest>

#include <memory>

using Velmar::Mood;
using Velmar::MoodSelectWidget;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;
namespace Settings = Velmar::Settings;

namespace {

// N: normal cards with an exterior filter; X: normal cards without one;
// S: Sintara cards; U: a card type the picker does not know; M: as N, but
// without any rich card; W: as N, but without any neutral card.
const QUuid collectionN(QStringLiteral("{c0ffee00-0000-4000-8000-00000000000a}"));
const QUuid collectionX(QStringLiteral("{c0ffee00-0000-4000-8000-00000000000b}"));
const QUuid collectionS(QStringLiteral("{c0ffee00-0000-4000-8000-00000000000c}"));
const QUuid collectionU(QStringLiteral("{c0ffee00-0000-4000-8000-00000000000d}"));
const QUuid collectionM(QStringLiteral("{c0ffee00-0000-4000-8000-00000000000e}"));
const QUuid collectionW(QStringLiteral("{c0ffee00-0000-4000-8000-00000000000f}"));

// Moods in enum order; every loop over it indexes themeNames and the colour helpers by the mood
// value, so entry 0 of themeNames is reached by none of the six.
const Mood allSix[] = {Velmar::Fresh, Velmar::Warm, Velmar::Calm, Velmar::Rich, Velmar::OffWhite, Velmar::Neutral};
// Indexed by mood value and used both for theme image keys and for the targets and messages of the
// tests, so the spelling must match the theme keys exactly.
const char *const themeNames[] = {"", "fresh", "warm", "calm", "rich", "offwhite", "neutral"};

// Normal image sizes by mood, all different so that a mix-up shows.
QSize normalSize(Mood mood)
{
    // Indexed by mood value like themeNames; index 0 holds an invalid size that no mood uses. For
    // Calm (3) the result is 25 x 21.
    static const QSize sizes[] = {QSize(), QSize(23, 21), QSize(22, 19), QSize(25, 21),
                                  QSize(23, 24), QSize(27, 20), QSize(24, 22)};
    return sizes[mood];
}
QColor normalColor(Mood mood)
{
    // The red channel grows by 20 per mood value, so each mood gets its own normal colour; Calm
    // (3) gives (60, 0, 120), and every normal colour keeps blue at 120, unlike the background's
    // 60.
    return QColor(20 * mood, 0, 120);
}
QColor selectedColor(Mood mood)
{
    // Green is 20 times the mood value and blue is zero, e.g. Calm (3) gives (240, 60, 0), so no
    // selected colour equals any normal one.
    return QColor(240, 20 * mood, 0);
}
// None of these three colours equals a normal or selected mood colour, so one pixel read tells
// whether the tick, the disabled mark or only the background was drawn there.
const QColor tickColor(0, 255, 0);
const QColor markColor(255, 0, 255);
const QColor backgroundColor(0, 0, 60);

// Moods with exterior pages in N.
bool hasExteriorPage(Mood mood)
{
    // Only these three moods get a second, exterior page in writeFixture, in every collection that
    // has cards of them.
    return mood == Velmar::Fresh || mood == Velmar::Calm || mood == Velmar::Neutral;
}

// Whether the filter of the mood finds a card of the collection.
bool hasCard(const QUuid &collection, Mood mood, bool exterior)
{
    // M has no rich cards and W no neutral ones at all, so the filter finds nothing there with or
    // without the exterior flag. Otherwise, with the flag, only moods with exterior pages count:
    // hasCard(N, Warm, true) is false, hasCard(N, Warm, false) true.
    if (collection == collectionM && mood == Velmar::Rich)
        return false;
    if (collection == collectionW && mood == Velmar::Neutral)
        return false;
    return !exterior || hasExteriorPage(mood);
}

QString name(const QUuid &collection)
{
    // writeFixture stores this letter as the collection's name; any id not listed, collectionU
    // included, yields U.
    return collection == collectionN ? QStringLiteral("N")
        : collection == collectionX  ? QStringLiteral("X")
        : collection == collectionS  ? QStringLiteral("S")
        : collection == collectionM  ? QStringLiteral("M")
        : collection == collectionW  ? QStringLiteral("W")
                                     : QStringLiteral("U");
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The event carries both the local position and its global mapping; sendEvent delivers it
    // synchronously, so the widget has handled it when this returns.
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void press(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    // The release reports no buttons held, the state after a button is let go, while still naming
    // the released button.
    sendMouse(widget, QEvent::MouseButtonPress, pos, button, button);
    sendMouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

QString describeRect(const QRect &rect)
{
    // Prints the inclusive corners given by right() and bottom(), matching how the tests reason
    // about rectangles.
    return QStringLiteral("(%1, %2)-(%3, %4)").arg(rect.left()).arg(rect.top()).arg(rect.right()).arg(rect.bottom());
}

QString colorMismatch(const QImage &image, const QPoint &point, const QColor &expected, const QString &what)
{
    // QColor::rgb() always returns an opaque value, so alpha differences are ignored and only red,
    // green and blue are compared.
    const QColor actual = image.pixelColor(point);
    // An empty result means a match; callers pass the text straight to QVERIFY2 as the failure
    // message.
    if (actual.rgb() == expected.rgb())
        return QString();
    return QStringLiteral("%1 at (%2, %3): (%4, %5, %6), expected (%7, %8, %9)")
        .arg(what).arg(point.x()).arg(point.y())
        .arg(actual.red()).arg(actual.green()).arg(actual.blue())
        .arg(expected.red()).arg(expected.green()).arg(expected.blue());
}

} // namespace

// Every private slot runs between init and cleanup; m_folder, where writeFixture writes its
// database, comes from the SuiteSandbox base.
class TestMoodSelectWidget : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void metaObject_data();
    void metaObject();
    void constructorState();

    void normalLayout_data();
    void normalLayout();
    void mtoLayout();
    void unknownCardTypeIsEmpty();
    void collectionChangeLaysOutAgain();

    void paintsMoods_data();
    void paintsMoods();
    void paintsCheckBoxes_data();
    void paintsCheckBoxes();

    void presses_data();
    void presses();
    void moodsWithoutCards_data();
    void moodsWithoutCards();
    void cursorShapes_data();
    void cursorShapes();
    void tooltips_data();
    void tooltips();

    void keys_data();
    void keys();
    void accessibleCells_data();
    void accessibleCells();

private:
    bool writeFixture(const QString &allMoodsText = QStringLiteral("All"), const QString &noCardsText = QString());
    std::unique_ptr<MoodSelectWidget> newWidget(const QUuid &collection);
    QPoint targetPoint(const MoodSelectWidget &widget, const QString &target) const;
};

void TestMoodSelectWidget::init()
{
    // init runs before each data row, so every row gets a fresh sandbox and writes its own
    // fixture; a failed start fails that row.
    QVERIFY(startSandbox());
}

void TestMoodSelectWidget::cleanup()
{
    // Ends the sandbox after each row, so settings and files written by one row are not seen by
    // the next.
    finishSandbox();
}

bool TestMoodSelectWidget::writeFixture(const QString &allMoodsText, const QString &noCardsText)
{
    // One database holds everything: theme entries under id 0 carry the font and images, and each
    // collection its settings, texts and pages.
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    file.addGlobalCollection();
    // A face that is installed, so that every case measures the same text.
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
    for (Mood mood : allSix) {
        QImage normal(normalSize(mood), QImage::Format_ARGB32);
        normal.fill(normalColor(mood));
        // Selected images of another size are drawn into the normal one's.
        QImage selected(30, 30, QImage::Format_ARGB32);
        selected.fill(selectedColor(mood));
        // For Calm this yields the keys image.mood.calm.normal and image.mood.calm.selected.
        const QString base = QStringLiteral("image.mood.%1.").arg(QLatin1String(themeNames[mood]));
        file.addThemeImage(0, base + QStringLiteral("normal"), normal);
        file.addThemeImage(0, base + QStringLiteral("selected"), selected);
    }
    // The tick is 12 x 11 and the disabled mark 11 x 11; the layout formulas in normalLayout and
    // mtoLayout reuse 12 as the tick width and 11 as the minimum cell height, and paintsMoods
    // relies on the mark's 11 pixels.
    QImage tick(12, 11, QImage::Format_ARGB32);
    tick.fill(tickColor);
    file.addThemeImage(0, QStringLiteral("image.tick.normal"), tick);
    QImage mark(11, 11, QImage::Format_ARGB32);
    mark.fill(markColor);
    file.addThemeImage(0, QStringLiteral("image.mood.disabled"), mark);

    // X is written with card type "Normal" and no exterior filter, yet the tests expect the normal
    // mood layout for it; S and U get other card types, and M and W differ from N only in their
    // pages.
    const struct
    {
        qint64 id;
        QUuid uuid;
        const char *cardType;
        int exteriorFilter;
    } collections[] = {{1, collectionN, "normal", 1}, {2, collectionX, "Normal", 0}, {3, collectionS, "sintara", 1},
                       {4, collectionU, "folded", 1},  {5, collectionM, "normal", 1}, {6, collectionW, "normal", 1}};
    // Page numbers keep rising across collections, so no two pages share a number; N gets nine
    // pages, six moods plus three exterior ones.
    int pageIndex = 0;
    for (const auto &c : collections) {
        file.addCollection(c.id, c.uuid, name(c.uuid), int(c.id));
        file.enableCollection(c.id);
        file.addSetting(c.id, QStringLiteral("card.type"), QString::fromLatin1(c.cardType));
        file.addSetting(c.id, QStringLiteral("has.exterior.filter"), c.exteriorFilter);
        // Every collection gets the same texts, so cell sizes depend only on the card type and the
        // all-moods text of the row.
        file.addLocale(c.id, QStringLiteral("mood.filter.all.moods"), allMoodsText);
        file.addLocale(c.id, QStringLiteral("mood.filter.exterior.colors"), QStringLiteral("Exterior colours"));
        file.addLocale(c.id, QStringLiteral("do.not.show.mto"), QStringLiteral("Hide MTO colours"));
        // Without this entry the widget falls back to its own sentence, which the tooltips test
        // expects as "This collection has no card of this mood."
        if (!noCardsText.isEmpty())
            file.addLocale(c.id, QStringLiteral("tiptext.mood.no.cards"), noCardsText);
        for (Mood mood : allSix) {
            // Tips read "Tip calm" and so on; accessibleCells expects the same texts as the mood
            // cells' names.
            file.addLocale(c.id, QStringLiteral("tiptext.mood.%1.button").arg(QLatin1String(themeNames[mood])),
                           QStringLiteral("Tip %1").arg(QLatin1String(themeNames[mood])));
            // A mood lacking in M or W gets neither its normal nor its exterior page, so no filter
            // finds a card of it.
            if (!hasCard(c.uuid, mood, false))
                continue;
            file.addPage(c.id, Velmar::Testing::makePage(++pageIndex, 1, mood, false));
            if (hasExteriorPage(mood))
                file.addPage(c.id, Velmar::Testing::makePage(++pageIndex, 1, mood, true));
        }
    }
    // The boolean result is what each test checks with QVERIFY(writeFixture(...)).
    return finishFixture(file);
}

std::unique_ptr<MoodSelectWidget> TestMoodSelectWidget::newWidget(const QUuid &collection)
{
    // Set before construction because the widget takes its collection from this setting, not from
    // an argument; selectedCollectionChanged likewise ignores the id it is given.
    Settings::setLastUsedCollection(collection);
    auto widget = std::make_unique<MoodSelectWidget>();
    QPalette palette = widget->palette();
    // A dark blue Window colour used by no image, so pixel checks can tell unpainted areas, such
    // as around the MTO box or below the all-moods cell, from drawn ones.
    palette.setColor(QPalette::Window, backgroundColor);
    widget->setPalette(palette);
    widget->show();
    // A failed exposure is only warned about, so the caller still gets the widget and goes on.
    if (!QTest::qWaitForWindowExposed(widget.get()))
        qWarning("mood filter window not exposed");
    return widget;
}

// A point inside the named target: a mood name, "all", "exterior", "mto",
// "gap" (between fresh and calm) or "corner" (the frame's top left).
QPoint TestMoodSelectWidget::targetPoint(const MoodSelectWidget &widget, const QString &target) const
{
    // A mood target matches through themeNames, so targets use the theme keys' spelling, e.g.
    // "offwhite".
    for (Mood mood : allSix) {
        if (target == QLatin1String(themeNames[mood]))
            return widget.moodRect(mood).center();
    }
    if (target == QLatin1String("all"))
        return widget.allMoodsCell().center();
    if (target == QLatin1String("exterior"))
        return widget.exteriorCell().center();
    if (target == QLatin1String("mto"))
        return widget.mtoCell().center();
    // fresh.right() is inclusive and calm starts at right() + 4, so right() + 2 is the middle of
    // the three free columns between the two buttons.
    if (target == QLatin1String("gap"))
        return QPoint(widget.moodRect(Velmar::Fresh).right() + 2, widget.moodRect(Velmar::Fresh).center().y());
    // Any other name, "corner" in the data, is (1, 1): above and left of the mood buttons, which
    // start at 4, and of the MTO box, which starts at 3.
    return QPoint(1, 1);
}

void TestMoodSelectWidget::metaObject_data()
{
    // One row per method MoodSelectWidget declares beyond those it inherits, in declaration order:
    // three signals, then the slot.
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("parameterName");
    QTest::addColumn<bool>("isSignal");

    QTest::newRow("mood") << 0 << QByteArray("moodFilterChangedInteractively(Mood)") << QByteArray("newMood") << true;
    QTest::newRow("exterior") << 1 << QByteArray("exteriorFilterChangedInteractively(bool)")
                              << QByteArray("exterior") << true;
    QTest::newRow("mto") << 2 << QByteArray("showMtoChangedInteractively(bool)") << QByteArray("showMto") << true;
    QTest::newRow("slot") << 3 << QByteArray("selectedCollectionChanged(QUuid)") << QByteArray("collectionId")
                          << false;
}

void TestMoodSelectWidget::metaObject()
{
    QFETCH(int, index);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, parameterName);
    QFETCH(bool, isSignal);

    const QMetaObject &meta = MoodSelectWidget::staticMetaObject;
    // Exactly four own methods are allowed, so adding or removing a signal or slot fails every
    // row.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 4);
    const QMetaMethod method = meta.method(meta.methodOffset() + index);
    QCOMPARE(method.methodSignature(), signature);
    // Parameter names come from the declaration, so renaming a parameter fails this comparison as
    // well.
    QCOMPARE(method.parameterNames(), QList<QByteArray> {parameterName});
    QCOMPARE(method.methodType(), isSignal ? QMetaMethod::Signal : QMetaMethod::Slot);
    // The slot must stay public, since collectionChangeLaysOutAgain calls it directly on the
    // widget.
    if (!isSignal)
        QCOMPARE(method.access(), QMetaMethod::Public);
}

void TestMoodSelectWidget::constructorState()
{
    // The widget is built here but never shown, so these values are read straight after
    // construction.
    QVERIFY(writeFixture());
    Settings::setLastUsedCollection(collectionN);
    MoodSelectWidget widget;
    QCOMPARE(widget.focusPolicy(), Qt::StrongFocus);
    QVERIFY2(widget.testAttribute(Qt::WA_MouseTracking), "mouse tracking is off");
    QCOMPARE(widget.font(), Velmar::regularFont(2));
    QVERIFY2(widget.mtoCell().isNull(), "MTO cell laid out for normal cards");
    // Both sizes equal the fixture images, so the widget takes the tick and the disabled mark from
    // the theme.
    QCOMPARE(widget.tickImage().size(), QSize(12, 11));
    QCOMPARE(widget.disabledMarkImage().size(), QSize(11, 11));
}

void TestMoodSelectWidget::normalLayout_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QString>("allMoodsText");

    // The first row keeps the all-moods cell narrower than the 102-pixel mood row and the second
    // makes it wider, so both sides of the max in left are exercised.
    QTest::newRow("exterior filter, row wider than the all-moods box") << collectionN << QStringLiteral("All");
    QTest::newRow("exterior filter, all-moods box wider than the row")
        << collectionN << QStringLiteral("All the moods of every colour card");
    QTest::newRow("no exterior filter") << collectionX << QStringLiteral("All");
}

// The arithmetic of the layout, on images of six different sizes.
void TestMoodSelectWidget::normalLayout()
{
    QFETCH(QUuid, collection);
    QFETCH(QString, allMoodsText);

    QVERIFY(writeFixture(allMoodsText));
    auto widget = newWidget(collection);
    const QFontMetrics metrics(widget->font());
    // A check-box cell is the 12-pixel tick, 3 pixels of space, the text and 2 more, and at least
    // as high as the 11-pixel tick; a 20 x 15 text gives 37 x 15.
    auto cellSize = [&metrics](const QString &text) {
        const QSize textSize = metrics.size(Qt::TextSingleLine, text);
        return QSize(12 + 3 + textSize.width() + 2, std::max(textSize.height(), 11));
    };
    const QSize all = cellSize(allMoodsText);
    const QSize exterior = cellSize(QStringLiteral("Exterior colours"));

    // Row: fresh 23, calm 25, warm 22, rich 23 wide; rich is 24 high.
    const int rowWidth = 23 + 25 + 22 + 23 + 9;
    // The left part is as wide as the wider of the mood row and the all-moods cell; the off-white
    // and neutral column sits to its right.
    const int left = std::max(rowWidth, all.width());
    // Column: off-white 27 x 20 over neutral 24 x 22.
    const int right = 27;
    // Body height is the larger of the 24-pixel rich button plus the all-moods cell plus 6, and 20
    // + 22 - 1 = 41; with a 15-pixel cell the first gives 45.
    const int body = std::max(24 + all.height() + 6, 20 + 22 - 1);
    // Centres the row in the left part: with left 102 it starts at the 4-pixel margin, with a
    // 140-wide all-moods cell at 4 + 19 = 23.
    const int freshLeft = 4 + (left - rowWidth) / 2;

    const QRect fresh(QPoint(freshLeft, 4), QSize(23, 21));
    // Each button starts at the previous right() + 4; since right() is inclusive this leaves 3
    // free pixels. Fresh at x 4 ends at 26, so calm starts at 30.
    const QRect calm(QPoint(fresh.right() + 4, 4), QSize(25, 21));
    const QRect warm(QPoint(calm.right() + 4, 4), QSize(22, 19));
    const QRect rich(QPoint(warm.right() + 4, 4), QSize(23, 24));
    // The column starts at left + 10, one pixel right of the column separator at left + 9; neutral
    // starts at y 24, just below off-white's rows 4 to 23.
    const QRect offWhite(QPoint(left + 10, 4), QSize(27, 20));
    const QRect neutral(QPoint(left + 10, 24), QSize(24, 22));
    QCOMPARE(widget->moodRect(Velmar::Fresh), fresh);
    QCOMPARE(widget->moodRect(Velmar::Calm), calm);
    QCOMPARE(widget->moodRect(Velmar::Warm), warm);
    QCOMPARE(widget->moodRect(Velmar::Rich), rich);
    QCOMPARE(widget->moodRect(Velmar::OffWhite), offWhite);
    QCOMPARE(widget->moodRect(Velmar::Neutral), neutral);

    // Centred in the left part and bottom-aligned to body + 3; the top is body + 3 - height + 1
    // because bottom() is inclusive. With body 45 and height 15 the cell spans rows 34 to 48.
    const QRect allCell(QPoint(4 + (left - all.width()) / 2, body + 3 - all.height() + 1), all);
    QVERIFY2(widget->allMoodsCell() == allCell,
             qPrintable(describeRect(widget->allMoodsCell()) + QStringLiteral(" != ") + describeRect(allCell)));
    QCOMPARE(widget->allMoodsCell().bottom(), body + 3);
    // Runs from fresh's left to rich's right at y 28: fresh's bottom row 24 plus 4.
    QCOMPARE(widget->rowSeparator(), QLine(freshLeft, fresh.bottom() + 4, rich.right(), fresh.bottom() + 4));
    // From y 4 down to neutral.bottom() - 3, and neutral's bottom is 24 + 22 - 1 = 45, so the line
    // ends at 42.
    QCOMPARE(widget->columnSeparator(), QLine(left + 9, 4, left + 9, neutral.bottom() - 3));

    QSize expectedSize;
    if (collection == collectionN) {
        // The exterior cell is centred across the whole inner width, left + right + 6, and starts
        // 10 rows below body; its separator lies 4 rows above it and spans fresh's left to
        // neutral's right.
        const QRect exteriorCell(QPoint(4 + ((left + right + 6) - exterior.width()) / 2, body + 10), exterior);
        QCOMPARE(widget->exteriorCell(), exteriorCell);
        QCOMPARE(widget->exteriorSeparator(),
                 QLine(freshLeft, exteriorCell.top() - 4, neutral.right(), exteriorCell.top() - 4));
        // Width is the left part, the 27-pixel column and 13 for margins and the column gap, 102 +
        // 27 + 13 = 142 in the narrow case; height is body + 14 plus the exterior cell, or body +
        // 8 without it.
        expectedSize = QSize(left + right + 13, body + 14 + exterior.height());
    } else {
        QVERIFY2(widget->exteriorCell().isNull(), qPrintable(describeRect(widget->exteriorCell())));
        expectedSize = QSize(left + right + 13, body + 8);
    }
    // All five sizes must agree, so the widget has one fixed size that no layout can stretch or
    // shrink.
    QCOMPARE(widget->size(), expectedSize);
    QCOMPARE(widget->minimumSize(), expectedSize);
    QCOMPARE(widget->maximumSize(), expectedSize);
    QCOMPARE(widget->sizeHint(), expectedSize);
    QCOMPARE(widget->minimumSizeHint(), expectedSize);
}

void TestMoodSelectWidget::mtoLayout()
{
    QVERIFY(writeFixture());
    auto widget = newWidget(collectionS);
    // The MTO cell uses the check-box cell formula from normalLayout, placed at (3, 3) with 3
    // pixels of margin on each side, hence the 6 x 6 added for the widget size.
    const QSize text = QFontMetrics(widget->font()).size(Qt::TextSingleLine, QStringLiteral("Hide MTO colours"));
    const QSize cell(12 + 3 + text.width() + 2, std::max(text.height(), 11));
    QCOMPARE(widget->mtoCell(), QRect(QPoint(3, 3), cell));
    QCOMPARE(widget->size(), cell + QSize(6, 6));
    QCOMPARE(widget->sizeHint(), cell + QSize(6, 6));
    // Sintara cards get only the MTO box: neither mood buttons nor the all-moods cell are laid
    // out.
    QVERIFY2(widget->moodRect(Velmar::Fresh).isNull() && widget->allMoodsCell().isNull(),
             "mood buttons laid out for Sintara cards");
}

void TestMoodSelectWidget::unknownCardTypeIsEmpty()
{
    QVERIFY(writeFixture());
    Settings::setLastUsedCollection(collectionU);
    MoodSelectWidget widget;
    QSignalSpy moods(&widget, &MoodSelectWidget::moodFilterChangedInteractively);
    QSignalSpy mto(&widget, &MoodSelectWidget::showMtoChangedInteractively);
    // An unknown card type lays out nothing, leaving the unshown widget 0 x 0.
    QCOMPARE(widget.size(), QSize(0, 0));
    QCOMPARE(widget.sizeHint(), QSize(0, 0));
    QVERIFY2(widget.mtoCell().isNull() && widget.moodRect(Velmar::Fresh).isNull(), "cells laid out");
    // A press at the only point such a widget has must report neither a mood nor an MTO change.
    press(&widget, QPoint(0, 0));
    QCOMPARE(moods.count() + mto.count(), 0);
}

// A collection change clears the saved geometry, so the widget lays out
// for the new card type even where its geometry has not changed; cells of
// the old type are kept but no longer react.
void TestMoodSelectWidget::collectionChangeLaysOutAgain()
{
    QVERIFY(writeFixture());
    auto widget = newWidget(collectionN);
    // N's size and exterior cell are kept to compare against after each switch.
    const QSize normalSize = widget->size();
    const QRect exteriorCell = widget->exteriorCell();
    QSignalSpy exteriorSpy(widget.get(), &MoodSelectWidget::exteriorFilterChangedInteractively);
    QSignalSpy moods(widget.get(), &MoodSelectWidget::moodFilterChangedInteractively);

    Settings::setLastUsedCollection(collectionS);
    // The widget re-reads the collection from Settings, which is why the setting is written first;
    // passing N while S is stored still gives the S layout.
    widget->selectedCollectionChanged(collectionN); // the argument does not count
    QVERIFY2(!widget->mtoCell().isNull(), "no MTO cell after switching to Sintara cards");
    QVERIFY(widget->size() != normalSize);
    // Fresh's rectangle is still set after the switch to Sintara cards, since cells of the old
    // layout are kept.
    QCOMPARE(widget->moodRect(Velmar::Fresh).isNull(), false);

    Settings::setLastUsedCollection(collectionX);
    widget->selectedCollectionChanged(collectionX);
    // X has no exterior filter, yet the exterior cell from N's layout is still in place; the
    // height shrinks since no exterior row is laid out for X.
    QCOMPARE(widget->exteriorCell(), exteriorCell);
    QVERIFY(widget->size().height() < normalSize.height());
    // A press on the kept exterior cell reports nothing, and the moods spy shows the point
    // triggers no mood either.
    press(widget.get(), exteriorCell.center());
    QCOMPARE(exteriorSpy.count(), 0);
    QCOMPARE(moods.count(), 0);

    // Unchanged geometry: relayout leaves everything as it is.
    const QRect all = widget->allMoodsCell();
    // relayout is public and can be called directly; the comparison uses the all-moods cell as
    // laid out for X.
    widget->relayout();
    QCOMPARE(widget->allMoodsCell(), all);
}

void TestMoodSelectWidget::paintsMoods_data()
{
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("exterior");

    // Moods go through int because the settings store an int; with AllMoods stored no button is
    // selected, so every button shows its normal image.
    QTest::newRow("all moods") << int(Velmar::AllMoods) << false;
    QTest::newRow("calm") << int(Velmar::Calm) << false;
    QTest::newRow("warm") << int(Velmar::Warm) << false;
    QTest::newRow("neutral, exterior") << int(Velmar::Neutral) << true;
    QTest::newRow("fresh, exterior") << int(Velmar::Fresh) << true;
    // Not reachable by clicks, but stored settings may hold it.
    QTest::newRow("warm, exterior") << int(Velmar::Warm) << true;
}

// Each button shows its selected image when it is the filter and usable,
// else its normal one; with the exterior flag on, moods without exterior
// pages carry the disabled mark in their bottom-right corner.
void TestMoodSelectWidget::paintsMoods()
{
    QFETCH(int, mood);
    QFETCH(bool, exterior);

    QVERIFY(writeFixture());
    // Stored per collection before the widget is built, since the widget paints from the stored
    // values.
    Settings::setMoodFilter(collectionN, mood);
    Settings::setExteriorColors(collectionN, exterior);
    auto widget = newWidget(collectionN);
    // grab renders the widget into a pixmap, so pixels can be read without depending on the
    // screen.
    const QImage image = widget->grab().toImage();

    for (Mood each : allSix) {
        const QRect rect = widget->moodRect(each);
        const bool disabled = exterior && !hasExteriorPage(each);
        // Disabled outranks selection: with warm stored and the exterior flag on, warm paints its
        // normal image and the mark.
        const QColor fill = !disabled && each == mood ? selectedColor(each) : normalColor(each);
        const QString what = QString::fromLatin1(themeNames[each]);
        // The bottom-right corner is left to the mark checks below.
        for (const QPoint &corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft()}) {
            const QString mismatch = colorMismatch(image, corner, fill, what);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
        // Six pixels in from the bottom-right corner lies inside the 11 x 11 mark when one is
        // drawn, and inside the plain image otherwise.
        const QPoint markPoint(rect.right() - 6, rect.bottom() - 6);
        const QString markMismatch = colorMismatch(image, markPoint, disabled ? markColor : fill, what + " mark");
        QVERIFY2(markMismatch.isEmpty(), qPrintable(markMismatch));
        // The mark ends one pixel inside the rectangle's inclusive corner.
        if (disabled) {
            // The mark spans bottomRight - (11, 11) to bottomRight - (1, 1), so the rectangle's
            // last column and last row still show the image fill.
            for (const QPoint &edgePoint : {rect.bottomRight() - QPoint(0, 1), rect.bottomRight() - QPoint(1, 0)}) {
                const QString edge = colorMismatch(image, edgePoint, fill, what + " edge");
                QVERIFY2(edge.isEmpty(), qPrintable(edge));
            }
            // The mark's top-left pixel, 11 in from the corner both ways, must be mark colour,
            // which pins its 11-pixel extent.
            const QString inner = colorMismatch(image, rect.bottomRight() - QPoint(11, 11), markColor, what + " mark");
            QVERIFY2(inner.isEmpty(), qPrintable(inner));
        }
    }
}

void TestMoodSelectWidget::paintsCheckBoxes_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("exterior");
    QTest::addColumn<bool>("showMto");
    QTest::addColumn<bool>("allTicked");
    QTest::addColumn<bool>("exteriorTicked");
    QTest::addColumn<bool>("mtoTicked");

    // Each row says which box should be ticked: all-moods when no mood is stored, exterior when
    // its flag is set on N, and the MTO box when showMto is false. The X row stores the exterior
    // flag, but X has no exterior box to tick.
    QTest::newRow("all moods") << collectionN << int(Velmar::AllMoods) << false << false << true << false << false;
    QTest::newRow("one mood, exterior") << collectionN << int(Velmar::Calm) << true << false << false << true << false;
    QTest::newRow("no exterior filter") << collectionX << int(Velmar::AllMoods) << true << false << true << false
                                        << false;
    // MTO rows run on S, where the box is ticked exactly when showMto is false.
    QTest::newRow("MTO hidden") << collectionS << int(Velmar::AllMoods) << false << false << false << false << true;
    QTest::newRow("MTO shown") << collectionS << int(Velmar::AllMoods) << false << true << false << false << false;
}

// Ticks, separators and the frame.
void TestMoodSelectWidget::paintsCheckBoxes()
{
    QFETCH(QUuid, collection);
    QFETCH(int, mood);
    QFETCH(bool, exterior);
    QFETCH(bool, showMto);
    QFETCH(bool, allTicked);
    QFETCH(bool, exteriorTicked);
    QFETCH(bool, mtoTicked);

    QVERIFY(writeFixture());
    Settings::setMoodFilter(collection, mood);
    Settings::setExteriorColors(collection, exterior);
    Settings::setShowMto(collection, showMto);
    auto widget = newWidget(collection);
    const QImage image = widget->grab().toImage();

    // The 11-high tick is centred vertically in the cell, so the sample lies 6 in from the left
    // and 5 below the tick's top; in a 15-high cell that is 2 + 5 = 7 below the cell's top.
    auto tickPoint = [](const QRect &cell) { return QPoint(cell.left() + 6, cell.top() + (cell.height() - 11) / 2 + 5); };
    auto checkTick = [&](const QRect &cell, bool ticked, const char *what) {
        // Only a pixel of exactly the tick colour counts as ticked; any other colour counts as
        // unticked.
        const bool green = image.pixelColor(tickPoint(cell)).rgb() == tickColor.rgb();
        QVERIFY2(green == ticked, qPrintable(QStringLiteral("%1 box %2").arg(QLatin1String(what),
                                                                            ticked ? "not ticked" : "ticked")));
    };

    if (collection == collectionS) {
        checkTick(widget->mtoCell(), mtoTicked, "MTO");
        // No frame for Sintara cards.
        QCOMPARE(image.pixelColor(widget->width() / 2, 0).rgb(), backgroundColor.rgb());
        return;
    }
    checkTick(widget->allMoodsCell(), allTicked, "all-moods");
    // Fixed greys: 159 for the row and column separators, 188 for the exterior separator.
    const QColor separator(159, 159, 159);
    const QLine row = widget->rowSeparator();
    const QLine column = widget->columnSeparator();
    QString mismatch = colorMismatch(image, row.center(), separator, QStringLiteral("row separator"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    mismatch = colorMismatch(image, column.center(), separator, QStringLiteral("column separator"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    if (collection == collectionN) {
        checkTick(widget->exteriorCell(), exteriorTicked, "exterior");
        mismatch = colorMismatch(image, widget->exteriorSeparator().center(), QColor(188, 188, 188),
                                 QStringLiteral("exterior separator"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    } else {
        // No exterior box: below the all-moods cell lies only the frame.
        for (int y = widget->allMoodsCell().bottom() + 1; y < widget->height() - 2; ++y) {
            const QColor color = image.pixelColor(widget->width() / 2, y);
            QVERIFY2(color.rgb() == backgroundColor.rgb(), qPrintable(QStringLiteral("drawn at y %1").arg(y)));
        }
    }
    // The frame: two greys over the left edge, the outer one antialiased.
    const QColor frame = image.pixelColor(0, widget->height() / 2);
    QVERIFY2(frame.rgb() != backgroundColor.rgb() && frame.red() == frame.green() && frame.green() == frame.blue(),
             qPrintable(QStringLiteral("frame (%1, %2, %3)").arg(frame.red()).arg(frame.green()).arg(frame.blue())));
}

void TestMoodSelectWidget::presses_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("exterior");
    QTest::addColumn<bool>("showMto");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("expected");

    // Expected entries use the log format with moods as ints: calm is 3, neutral 6, AllMoods 7.
    const int left = Qt::LeftButton;
    const int all = Velmar::AllMoods;
    QTest::newRow("a mood") << collectionN << all << false << false << "calm" << left << QStringList {"mood 3"};
    QTest::newRow("any button") << collectionN << all << false << false << "neutral" << int(Qt::RightButton)
                                << QStringList {"mood 6"};
    // Pressing the mood that is already stored reports nothing, and so does pressing all moods
    // when no mood is stored.
    QTest::newRow("the current mood") << collectionN << int(Velmar::Calm) << false << false << "calm" << left
                                      << QStringList {};
    QTest::newRow("all moods") << collectionN << int(Velmar::Rich) << false << false << "all" << left
                               << QStringList {"mood 7"};
    QTest::newRow("all moods again") << collectionN << all << false << false << "all" << left << QStringList {};
    QTest::newRow("exterior: mood with exterior pages")
        << collectionN << all << true << false << "fresh" << left << QStringList {"mood 1"};
    QTest::newRow("exterior: mood without exterior pages refused")
        << collectionN << all << true << false << "warm" << left << QStringList {};
    // Turning the exterior filter on while a mood without exterior pages is stored first reports
    // all moods, then the flag; with calm stored only the flag is reported.
    QTest::newRow("exterior on, mood without exterior pages")
        << collectionN << int(Velmar::Rich) << false << false << "exterior" << left
        << QStringList {"mood 7", "exterior 1"};
    QTest::newRow("exterior on, mood with exterior pages")
        << collectionN << int(Velmar::Calm) << false << false << "exterior" << left << QStringList {"exterior 1"};
    QTest::newRow("exterior off") << collectionN << int(Velmar::Neutral) << true << false << "exterior" << left
                                  << QStringList {"exterior 0"};
    // Stored before the file lost its rich cards.
    QTest::newRow("exterior off, mood without any card")
        << collectionM << int(Velmar::Rich) << true << false << "exterior" << left
        << QStringList {"mood 7", "exterior 0"};
    QTest::newRow("exterior on, mood without any card")
        << collectionM << int(Velmar::Rich) << false << false << "exterior" << left
        << QStringList {"mood 7", "exterior 1"};
    // W repeats the M cases with neutral, a mood that has exterior pages in N, so the reset to all
    // moods comes from the lack of any card, not of exterior pages.
    QTest::newRow("exterior off, neutral without any card")
        << collectionW << int(Velmar::Neutral) << true << false << "exterior" << left
        << QStringList {"mood 7", "exterior 0"};
    QTest::newRow("exterior on, neutral without any card")
        << collectionW << int(Velmar::Neutral) << false << false << "exterior" << left
        << QStringList {"mood 7", "exterior 1"};
    QTest::newRow("neutral without any card refused") << collectionW << all << false << false << "neutral" << left
                                                      << QStringList {};
    // Presses outside every cell, in the gap or on the frame, report nothing.
    QTest::newRow("between the buttons") << collectionN << all << false << false << "gap" << left << QStringList {};
    QTest::newRow("frame corner") << collectionN << all << false << false << "corner" << left << QStringList {};
    QTest::newRow("no exterior filter: a mood") << collectionX << all << false << false << "rich" << left
                                                << QStringList {"mood 4"};
    // On S the MTO box toggles showMto: a press when shown reports 0, when hidden reports 1.
    QTest::newRow("MTO shown: hide") << collectionS << all << false << true << "mto" << left
                                     << QStringList {"mto 0"};
    QTest::newRow("MTO hidden: show") << collectionS << all << false << false << "mto" << left
                                      << QStringList {"mto 1"};
    QTest::newRow("MTO: outside the box") << collectionS << all << false << false << "corner" << left
                                          << QStringList {};
}

// What each press reports, in order; the widget stores nothing itself.
void TestMoodSelectWidget::presses()
{
    QFETCH(QUuid, collection);
    QFETCH(int, mood);
    QFETCH(bool, exterior);
    QFETCH(bool, showMto);
    QFETCH(QString, target);
    QFETCH(int, button);
    QFETCH(QStringList, expected);

    QVERIFY(writeFixture());
    Settings::setMoodFilter(collection, mood);
    Settings::setExteriorColors(collection, exterior);
    Settings::setShowMto(collection, showMto);
    auto widget = newWidget(collection);
    QStringList log;
    // All three signals append to one log, so both the content and the order of the emissions are
    // compared.
    connect(widget.get(), &MoodSelectWidget::moodFilterChangedInteractively, this,
            [&log](Mood newMood) { log << QStringLiteral("mood %1").arg(int(newMood)); });
    connect(widget.get(), &MoodSelectWidget::exteriorFilterChangedInteractively, this,
            [&log](bool on) { log << QStringLiteral("exterior %1").arg(int(on)); });
    connect(widget.get(), &MoodSelectWidget::showMtoChangedInteractively, this,
            [&log](bool show) { log << QStringLiteral("mto %1").arg(int(show)); });

    press(widget.get(), targetPoint(*widget, target), Qt::MouseButton(button));
    QCOMPARE(log, expected);
    // The stored values still equal those written before the press, so no signal path wrote them
    // back.
    QCOMPARE(Settings::moodFilter(collection), mood);
    QCOMPARE(Settings::exteriorColors(collection), exterior);
}

void TestMoodSelectWidget::moodsWithoutCards_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("exterior");

    const int all = Velmar::AllMoods;
    // Rows store moods with and without cards in M and W; the last two, on N, show that a
    // collection with every card behaves as before.
    QTest::newRow("no rich card") << collectionM << all << false;
    QTest::newRow("no rich card, exterior") << collectionM << all << true;
    QTest::newRow("no rich card, rich stored") << collectionM << int(Velmar::Rich) << false;
    QTest::newRow("no rich card, warm stored") << collectionM << int(Velmar::Warm) << false;
    QTest::newRow("no neutral card") << collectionW << all << false;
    QTest::newRow("no neutral card, exterior") << collectionW << all << true;
    QTest::newRow("no neutral card, neutral stored") << collectionW << int(Velmar::Neutral) << false;
    QTest::newRow("no neutral card, neutral and exterior stored") << collectionW << int(Velmar::Neutral) << true;
    QTest::newRow("no neutral card, off-white stored") << collectionW << int(Velmar::OffWhite) << false;
    QTest::newRow("every card, exterior") << collectionN << int(Velmar::Calm) << true;
    QTest::newRow("every card") << collectionN << all << false;
}

// A mood the filter finds no card of, with or without the exterior flag,
// is marked and refused, as a mood without exterior cards is under the
// exterior filter; the others paint and answer as before.
void TestMoodSelectWidget::moodsWithoutCards()
{
    QFETCH(QUuid, collection);
    QFETCH(int, mood);
    QFETCH(bool, exterior);

    QVERIFY(writeFixture());
    Settings::setMoodFilter(collection, mood);
    Settings::setExteriorColors(collection, exterior);
    auto widget = newWidget(collection);
    const QImage image = widget->grab().toImage();
    QStringList log;
    connect(widget.get(), &MoodSelectWidget::moodFilterChangedInteractively, this,
            [&log](Mood newMood) { log << QStringLiteral("mood %1").arg(int(newMood)); });
    connect(widget.get(), &MoodSelectWidget::exteriorFilterChangedInteractively, this,
            [&log](bool on) { log << QStringLiteral("exterior %1").arg(int(on)); });

    for (Mood each : allSix) {
        const QString what = QString::fromLatin1(themeNames[each]);
        // usable mirrors the filter: on W with the exterior flag, neutral fails for lack of any
        // card, and warm, rich and off-white for lack of exterior pages.
        const bool usable = hasCard(collection, each, exterior);
        const QRect rect = widget->moodRect(each);
        const QColor fill = usable && each == mood ? selectedColor(each) : normalColor(each);
        QString mismatch = colorMismatch(image, rect.topLeft(), fill, what);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        mismatch = colorMismatch(image, QPoint(rect.right() - 6, rect.bottom() - 6), usable ? fill : markColor,
                                 what + " mark");
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

        // Cleared before each press so each button's result stands alone; since presses store
        // nothing, every button is compared against the same stored mood.
        log.clear();
        press(widget.get(), rect.center());
        // Only a usable mood other than the stored one reports; on W with neutral stored, pressing
        // fresh logs "mood 1" and pressing neutral logs nothing.
        const QStringList expected = usable && each != mood ? QStringList {QStringLiteral("mood %1").arg(int(each))}
                                                            : QStringList {};
        QVERIFY2(log == expected, qPrintable(what + QStringLiteral(": ") + log.join(QStringLiteral(", "))));
    }
    // After six presses the stored mood is still the one written before them.
    QCOMPARE(Settings::moodFilter(collection), mood);
}

void TestMoodSelectWidget::cursorShapes_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("hand");

    // Every row runs with the exterior flag on, so on N warm and off-white are refused while
    // fresh, calm and neutral take clicks.
    QTest::newRow("mood") << collectionN << "neutral" << true;
    QTest::newRow("refused off-white") << collectionN << "offwhite" << false;
    // A click there does nothing: no hand promises otherwise.
    QTest::newRow("refused mood") << collectionN << "warm" << false;
    QTest::newRow("mood without any card") << collectionM << "rich" << false;
    QTest::newRow("all moods") << collectionN << "all" << true;
    QTest::newRow("exterior") << collectionN << "exterior" << true;
    QTest::newRow("gap") << collectionN << "gap" << false;
    QTest::newRow("corner") << collectionN << "corner" << false;
    QTest::newRow("MTO box") << collectionS << "mto" << true;
    QTest::newRow("beside the MTO box") << collectionS << "corner" << false;
}

void TestMoodSelectWidget::cursorShapes()
{
    QFETCH(QUuid, collection);
    QFETCH(QString, target);
    QFETCH(bool, hand);

    QVERIFY(writeFixture());
    Settings::setExteriorColors(collection, true);
    auto widget = newWidget(collection);
    sendMouse(widget.get(), QEvent::MouseMove, targetPoint(*widget, target), Qt::NoButton, Qt::NoButton);
    // A single move event must be enough for the cursor to follow the cell under the point.
    QCOMPARE(widget->cursor().shape(), hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The opposite place sets the other shape.
    const QString active = collection == collectionS ? QStringLiteral("mto") : QStringLiteral("fresh");
    sendMouse(widget.get(), QEvent::MouseMove, targetPoint(*widget, hand ? QStringLiteral("corner") : active),
              Qt::NoButton, Qt::NoButton);
    QCOMPARE(widget->cursor().shape(), hand ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void TestMoodSelectWidget::tooltips_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("noCardsText");
    QTest::addColumn<QString>("expected");

    // Refused moods fall back to built-in sentences that tell no exterior card from no card at
    // all; a collection's own no-cards text is shown escaped, so its markup appears as literal
    // text.
    const QString none;
    QTest::newRow("fresh") << collectionN << "fresh" << none << "Tip fresh";
    QTest::newRow("warm, refused under the exterior filter")
        << collectionN << "warm" << none << "This collection has no exterior card of this mood.";
    QTest::newRow("rich, no card at all") << collectionM << "rich" << none
                                          << "This collection has no card of this mood.";
    QTest::newRow("rich, no card at all, the collection's text")
        << collectionM << "rich" << "<b>None</b> & gone" << "&lt;b&gt;None&lt;/b&gt; &amp; gone";
    QTest::newRow("off-white, refused under the exterior filter")
        << collectionN << "offwhite" << none << "This collection has no exterior card of this mood.";
    QTest::newRow("neutral") << collectionN << "neutral" << none << "Tip neutral";
    // Check boxes have no tip: an empty expectation means the help event stays unaccepted and no
    // tooltip appears.
    QTest::newRow("all-moods box") << collectionN << "all" << none << "";
    QTest::newRow("MTO box") << collectionS << "mto" << none << "";
}

void TestMoodSelectWidget::tooltips()
{
    QFETCH(QUuid, collection);
    QFETCH(QString, target);
    QFETCH(QString, noCardsText);
    QFETCH(QString, expected);

    QVERIFY(writeFixture(QStringLiteral("All"), noCardsText));
    Settings::setExteriorColors(collection, true);
    auto widget = newWidget(collection);
    const QPoint pos = targetPoint(*widget, target);
    // A help event sent directly at the target, with the local and global positions a hover there
    // would give.
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    // sendEvent's result says the widget handled the event; whether it accepted it is checked
    // separately below.
    QVERIFY2(QApplication::sendEvent(widget.get(), &help), "tooltip event not handled");

    if (expected.isEmpty()) {
        QVERIFY2(!help.isAccepted(), "empty tooltip accepted");
        QVERIFY2(!QToolTip::isVisible(), qPrintable(QToolTip::text()));
        return;
    }
    QVERIFY(help.isAccepted());
    // QTRY_VERIFY2 polls until the tooltip shows instead of reading it at once.
    QTRY_VERIFY2(QToolTip::isVisible(), "no tooltip");
    // Every tip is wrapped in a 12-pixel span and a pre-whitespace div; the expected text is
    // inserted as it is, already escaped in the data.
    QCOMPARE(QToolTip::text(),
             QStringLiteral("<span style=\"font-size: 12px;\"><div style=\"white-space:pre;\">%1</div></span>")
                 .arg(expected));
    // Refused rows are those whose tip contains "no " or that supply a no-cards text; for them the
    // cursor must be the arrow, otherwise the hand, though the test sent no move event.
    const bool refused = expected.contains(QLatin1String("no ")) || !noCardsText.isEmpty();
    QCOMPARE(widget->cursor().shape(), refused ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void TestMoodSelectWidget::keys_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("exterior");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("cell"); // fresh, calm, warm, rich, off-white, neutral, all, exterior
    QTest::addColumn<QStringList>("expected");

    const int all = Velmar::AllMoods;
    const QStringList none;
    // The current cell starts on the stored mood, calm being 1 in visual order, or on all-moods
    // (6) when no mood is stored.
    QTest::newRow("starts at the stored mood") << collectionN << int(Velmar::Calm) << false << "" << 1 << none;
    QTest::newRow("starts at all moods") << collectionN << all << false << "" << 6 << none;
    QTest::newRow("right along the row") << collectionN << all << false << "Home Right Right" << 2 << none;
    QTest::newRow("left stops at the first") << collectionN << all << false << "Home Left" << 0 << none;
    // Down and Up act like Right and Left: from fresh, Down Down reaches warm (2) and Up returns
    // to calm (1).
    QTest::newRow("down and up as right and left") << collectionN << all << false << "Home Down Down Up" << 1
                                                   << none;
    // End jumps to the last cell, the exterior box (7) on N and all-moods (6) on X; Right there
    // does not wrap around.
    QTest::newRow("end: the exterior box") << collectionN << all << false << "End" << 7 << none;
    QTest::newRow("right stops at the last") << collectionN << all << false << "End Right" << 7 << none;
    QTest::newRow("end without exterior filter") << collectionX << all << false << "End Right" << 6 << none;
    QTest::newRow("space chooses a mood") << collectionN << all << false << "Home Space" << 0
                                          << QStringList {"mood 1"};
    QTest::newRow("return chooses a mood") << collectionN << all << false << "Home Right Return" << 1
                                           << QStringList {"mood 3"};
    // Keypad Enter works like Return: from the exterior box (7), Up Up reaches neutral (5), which
    // reports mood 6.
    QTest::newRow("keypad enter") << collectionN << all << false << "End Up Up Enter" << 5
                                  << QStringList {"mood 6"};
    QTest::newRow("the current mood again") << collectionN << int(Velmar::Calm) << false << "Space" << 1 << none;
    // On M, three Rights from fresh reach rich (3), which has no card, so the cell moves there but
    // Space reports nothing.
    QTest::newRow("a mood without cards stays refused") << collectionM << all << false << "Home Right Right Right Space"
                                                        << 3 << none;
    QTest::newRow("refused under the exterior filter") << collectionN << all << true << "Home Right Right Space" << 2
                                                       << none;
    QTest::newRow("all moods box") << collectionN << int(Velmar::Rich) << false << "End Left Space" << 6
                                   << QStringList {"mood 7"};
    // Return on the exterior box with rich stored reports the reset to all moods before the flag,
    // just as a click does.
    QTest::newRow("exterior box") << collectionN << int(Velmar::Rich) << false << "End Return" << 7
                                  << QStringList {"mood 7", "exterior 1"};
    // On S the MTO box is the only cell (0): Right leaves it there and Space shows MTO colours,
    // since showMto was stored false.
    QTest::newRow("MTO box") << collectionS << all << false << "Right Space" << 0 << QStringList {"mto 1"};
    // -1 means no cell exists at all, so no key reports anything.
    QTest::newRow("unknown card type") << collectionU << all << false << "Right Space" << -1 << none;
}

// Keys alone: the current cell moves, wears the focus mark, and Space or
// Return report what a click on it reports.
void TestMoodSelectWidget::keys()
{
    QFETCH(QUuid, collection);
    QFETCH(int, mood);
    QFETCH(bool, exterior);
    QFETCH(QString, keys);
    QFETCH(int, cell);
    QFETCH(QStringList, expected);

    QVERIFY(writeFixture());
    Settings::setMoodFilter(collection, mood);
    Settings::setExteriorColors(collection, exterior);
    // showMto is stored false in every row, so on S the box starts ticked and Space reports "mto
    // 1".
    Settings::setShowMto(collection, false);
    auto widget = newWidget(collection);
    // The window must be active for key clicks and focus to reach the widget.
    widget->activateWindow();
    // An empty box of an unknown card type is never shown active.
    if (cell >= 0)
        QVERIFY(QTest::qWaitForWindowActive(widget.get()));
    // Tab focus plus the keyboard-focus-change attribute put the widget in the state Qt gives
    // after keyboard navigation, in which the focus mark is checked below.
    widget->setFocus(Qt::TabFocusReason);
    widget->setAttribute(Qt::WA_KeyboardFocusChange);
    QStringList log;
    connect(widget.get(), &MoodSelectWidget::moodFilterChangedInteractively, this,
            [&log](Mood newMood) { log << QStringLiteral("mood %1").arg(int(newMood)); });
    connect(widget.get(), &MoodSelectWidget::exteriorFilterChangedInteractively, this,
            [&log](bool on) { log << QStringLiteral("exterior %1").arg(int(on)); });
    connect(widget.get(), &MoodSelectWidget::showMtoChangedInteractively, this,
            [&log](bool show) { log << QStringLiteral("mto %1").arg(int(show)); });

    for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        QTest::keyClick(widget.get(), QKeySequence(key)[0].key());
    // currentCell counts in visual order, the same indices as the accessible items.
    QCOMPARE(widget->currentCell(), cell);
    QCOMPARE(log, expected);
    if (cell < 0)
        return;
    QVERIFY(widget->hasFocus());
    using Velmar::Testing::markLineOf;
    // The mark is looked for along the line markLineOf derives from the current cell's accessible
    // rectangle.
    QVERIFY2(Velmar::Testing::showsMarkLine(widget.get(), markLineOf(widget->accessibleItemRect(cell))),
             "no focus mark on the current cell");
    // With more than one cell, a different cell, 1 when the current is 0 and 0 otherwise, must
    // show no mark.
    if (widget->accessibleItemCount() > 1) {
        const int other = cell == 0 ? 1 : 0;
        QVERIFY2(!Velmar::Testing::showsMarkLine(widget.get(), markLineOf(widget->accessibleItemRect(other))),
                 "a focus mark on another cell");
    }
}

void TestMoodSelectWidget::accessibleCells_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("exterior");

    // Rows cover moods refused under the exterior filter (N), a mood with no card (M), no exterior
    // box (X) and the single MTO box (S).
    QTest::newRow("calm, exterior filter on") << collectionN << int(Velmar::Calm) << true;
    QTest::newRow("no rich card") << collectionM << int(Velmar::AllMoods) << false;
    QTest::newRow("no exterior filter") << collectionX << int(Velmar::Warm) << false;
    QTest::newRow("Sintara cards") << collectionS << int(Velmar::AllMoods) << false;
}

// What a screen reader finds: each cell with its name, role and state,
// and its press doing the click.
void TestMoodSelectWidget::accessibleCells()
{
    QFETCH(QUuid, collection);
    QFETCH(int, mood);
    QFETCH(bool, exterior);

    QVERIFY(writeFixture());
    Settings::setMoodFilter(collection, mood);
    Settings::setExteriorColors(collection, exterior);
    Settings::setShowMto(collection, false);
    auto widget = newWidget(collection);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget.get());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Grouping);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Moods"));

    if (collection == collectionS) {
        // S offers one check box named after the MTO text, checked because showMto is stored
        // false.
        QCOMPARE(iface->childCount(), 1);
        QAccessibleInterface *box = iface->child(0);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Hide MTO colours"));
        QCOMPARE(box->role(), QAccessible::CheckBox);
        QVERIFY(box->state().checked);
        return;
    }
    // Visual order differs from enum order: calm (3) comes before warm (2), as the buttons sit
    // left to right.
    const Mood visualOrder[] = {Velmar::Fresh, Velmar::Calm, Velmar::Warm, Velmar::Rich, Velmar::OffWhite,
                                Velmar::Neutral};
    // Six mood cells and the all-moods box, plus the exterior box on collections with the exterior
    // filter.
    QCOMPARE(iface->childCount(), collection == collectionX ? 7 : 8);
    for (int i = 0; i < 6; ++i) {
        const Mood each = visualOrder[i];
        QAccessibleInterface *cell = iface->child(i);
        const bool usable = hasCard(collection, each, exterior);
        const QString what = QString::fromLatin1(themeNames[each]);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Tip ") + what);
        QCOMPARE(cell->role(), QAccessible::RadioButton);
        // disabled is set exactly when the filter finds no card; checked only on the stored mood,
        // and only when that mood is usable.
        QVERIFY2(bool(cell->state().disabled) == !usable, qPrintable(what));
        QVERIFY2(bool(cell->state().checked) == (usable && each == mood), qPrintable(what));
        // The description says why a mood is refused: with the flag on N, warm has cards but no
        // exterior ones; on M, rich has none at all. Usable cells have no description.
        const QString description = usable ? QString()
            : hasCard(collection, each, false) ? QStringLiteral("No exterior cards of this mood")
                                               : QStringLiteral("No cards of this mood");
        QCOMPARE(cell->text(QAccessible::Description), description);
        // Cell rectangles are in screen coordinates: the mood rectangle's top-left mapped to
        // global, with its size.
        QCOMPARE(cell->rect(), QRect(widget->mapToGlobal(widget->moodRect(each).topLeft()),
                                     widget->moodRect(each).size()));
    }
    QAccessibleInterface *allBox = iface->child(6);
    QCOMPARE(allBox->text(QAccessible::Name), QStringLiteral("All"));
    QCOMPARE(allBox->role(), QAccessible::CheckBox);
    // The all-moods box is checked only when no mood is stored.
    QCOMPARE(bool(allBox->state().checked), mood == Velmar::AllMoods);
    if (collection != collectionX) {
        QAccessibleInterface *exteriorBox = iface->child(7);
        QCOMPARE(exteriorBox->text(QAccessible::Name), QStringLiteral("Exterior colours"));
        QCOMPARE(bool(exteriorBox->state().checked), exterior);
    }

    // The press is the click: a usable mood reports, a refused one not.
    QStringList log;
    connect(widget.get(), &MoodSelectWidget::moodFilterChangedInteractively, this,
            [&log](Mood newMood) { log << QStringLiteral("mood %1").arg(int(newMood)); });
    // Each of the six mood cells is pressed through its accessible action, in visual order.
    for (int i = 0; i < 6; ++i)
        iface->child(i)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QStringList expected;
    // Presses store nothing, so each one is judged against the stored mood: on N with calm and the
    // exterior flag, fresh and neutral report, calm is current, and warm, rich and off-white are
    // refused.
    for (Mood each : visualOrder) {
        if (each != mood && hasCard(collection, each, exterior))
            expected << QStringLiteral("mood %1").arg(int(each));
    }
    QCOMPARE(log, expected);
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot; the moc
// include supplies this file's meta object.
QTEST_MAIN(TestMoodSelectWidget)
#include "tst_moodselectwidget.moc"
