/*
 * Runs the nearest-colour picker dialog through a test suite backed by a real collection store
 * that is written fresh for each test. init starts a sandbox and writes a fixture with two
 * collections: A holds seven coloured rows, and B holds one extra row and its own caption and
 * tooltip settings. It then makes A the last-used collection, and cleanup finishes the sandbox.
 * Each test builds the dialog from a fixed target colour and the first few rows of A, read back
 * through the database queries, so chip order follows chipColors. The tests check geometry,
 * grabbed pixels, mouse and keyboard picks, tooltips, the focus mark and accessibility through the
 * dialog's selectedEntry, result and child widgets.
 */
#include "CollectionFileBuilder.h"
#include "FixtureFiles.h"
#include "SuiteSandbox.h"
#include "db/CollectionRegistry.h"
#include "db/PageQueries.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "widgets/SelectNearestColorDialog.h"
#include "a11y/SpokenColor.h"

#include "FocusMarkProbe.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <memory>

using Velmar::SelectNearestColorDialog;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;
namespace DB = Velmar::DB;
namespace Settings = Velmar::Settings;

namespace {

// Fixed collection identities, so the fixture, the row lookups in candidates and the tooltip
// lookups all refer to the same collections.
const QUuid collectionA(QStringLiteral("{9a1b2c3d-0000-4000-8000-00000000000a}"));
const QUuid collectionB(QStringLiteral("{9a1b2c3d-0000-4000-8000-00000000000b}"));
// Database ids of collections A and B; the builder keys locales, settings and pages on these ids.
const qint64 idA = 3;
const qint64 idB = 4;

// The colour the dialog is asked to match. The tests also expect it to fill the dialog background,
// so an empty cell, or a pixel beyond a chip's shadow, reads as this colour.
const QColor target(250, 240, 200);
// Colour expected on each edge pixel of a chip while the frames check box is checked.
const QColor frameGrey(64, 64, 64);
// Rows 11..17 of A, nearest first.
const QVector<QColor> chipColors {QColor(200, 30, 30), QColor(30, 160, 40), QColor(20, 40, 200),
                                  QColor(220, 200, 20), QColor(120, 20, 160), QColor(20, 160, 170),
                                  QColor(90, 90, 90)};

// Maps a chip index to the row id that writeFixture gives it: index 0 is row 11 and index 6 is row
// 17.
qint64 rowId(int index)
{
    return 11 + index;
}

QString rgbText(const QColor &color)
{
    return QStringLiteral("(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Returns an empty string when the pixel matches, otherwise a readable message for QVERIFY2;
// comparing rgb() values leaves alpha out of the match.
QString pixelMismatch(const QImage &image, const QPoint &point, const QColor &expected, const QString &what)
{
    const QColor actual = image.pixelColor(point);
    if (actual.rgb() == expected.rgb())
        return QString();
    return QStringLiteral("%1 at (%2, %3) is %4, expected %5")
        .arg(what).arg(point.x()).arg(point.y()).arg(rgbText(actual), rgbText(expected));
}

// Sends the event straight to the widget, so the pressed button and the held-buttons mask can
// differ, which QTest::mouseClick cannot express; the global position is mapped from the local
// one.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Each slot gets a fresh sandbox and store, because init writes the fixture anew and cleanup
// finishes it.
class TestSelectNearestColorDialog : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void construction();
    void layout_data();
    void layout();
    void paintsChips_data();
    void paintsChips();
    void checkBoxTogglesFrames();
    void clickPicksChip_data();
    void clickPicksChip();
    void pressesThatPickNothing_data();
    void pressesThatPickNothing();
    void execEnds_data();
    void execEnds();
    void tooltipAndCursor();
    void keys_data();
    void keys();
    void focusMarkOnTheCurrentChip();
    void accessibleChips();

private:
    // Builds collections.db in the sandbox folder, activates it and selects A; it returns false
    // only when finishing the file fails, and init turns that into a failed test.
    bool writeFixture();
    // The first count candidates of A, read from the store.
    QVector<DB::ColorEntry> candidates(int count);
    // Shows a dialog over the first count rows of A and waits until it is exposed, so grabs,
    // clicks and tooltips act on a mapped window; a timeout only warns.
    std::unique_ptr<SelectNearestColorDialog> newDialog(int count);
};

void TestSelectNearestColorDialog::init()
{
    QVERIFY(startSandbox());
    QVERIFY(writeFixture());
}

void TestSelectNearestColorDialog::cleanup()
{
    finishSandbox();
}

bool TestSelectNearestColorDialog::writeFixture()
{
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    file.addGlobalCollection();
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
    file.addCollection(idA, collectionA, QStringLiteral("A"), 1);
    file.enableCollection(idA);
    file.addCollection(idB, collectionB, QStringLiteral("B"), 2);
    file.enableCollection(idB);
    file.addLocale(idA, QStringLiteral("colormatcher.dialog.caption"), QStringLiteral("Nearest colours"));
    file.addLocale(idA, QStringLiteral("capsure.dialog.todo"), QStringLiteral("Click the colour you mean"));
    file.addLocale(idB, QStringLiteral("colormatcher.dialog.caption"), QStringLiteral("Other caption"));
    // Both collections put the row code in tooltips, and only B adds the row index, which lets
    // tooltipAndCursor tell the two texts apart.
    file.addSetting(idA, QStringLiteral("color.tooltip.show.row.code"), 1);
    file.addSetting(idB, QStringLiteral("color.tooltip.show.row.code"), 1);
    file.addSetting(idB, QStringLiteral("color.tooltip.show.row.row.index"), 1);

    const qint64 pageA = file.addPage(idA, Velmar::Testing::makePage(1, 1));
    // Row i gets id 11 + i, row index i + 1, code A-(i+1) and the i-th chip colour, so a picked
    // entry can be checked on all three.
    for (int i = 0; i < chipColors.size(); ++i) {
        CollectionFileBuilder::Row row;
        row.id = rowId(i);
        row.pageId = pageA;
        row.rowIndex = i + 1;
        row.code = QStringLiteral("A-%1").arg(i + 1);
        row.red = chipColors.at(i).red();
        row.green = chipColors.at(i).green();
        row.blue = chipColors.at(i).blue();
        file.addRow(row);
    }
    const qint64 pageB = file.addPage(idB, Velmar::Testing::makePage(1, 1));
    // A row of collection B with only a code; candidates reads from A alone, so no test expects
    // this row among the chips.
    CollectionFileBuilder::Row decoy;
    decoy.id = 21;
    decoy.pageId = pageB;
    decoy.code = QStringLiteral("B-1");
    file.addRow(decoy);
    if (!finishFixture(file))
        return false;
    // The store is activated only once the file is complete, and the last-used collection is set
    // after that, so tooltips start out read from A.
    m_folder->activate();
    Settings::setLastUsedCollection(collectionA);
    return true;
}

// A failed read only warns and still appends the default entry, so the vector always holds count
// elements and index i stays aligned with chip i.
QVector<DB::ColorEntry> TestSelectNearestColorDialog::candidates(int count)
{
    QVector<DB::ColorEntry> rows;
    for (int i = 0; i < count; ++i) {
        DB::ColorEntry entry;
        if (DB::getRowById(collectionA, rowId(i), entry) != DB::ResultOk)
            qWarning("row %lld not read", rowId(i));
        rows << entry;
    }
    return rows;
}

std::unique_ptr<SelectNearestColorDialog> TestSelectNearestColorDialog::newDialog(int count)
{
    auto dialog = std::make_unique<SelectNearestColorDialog>(target, candidates(count), nullptr);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        qWarning("dialog not exposed");
    return dialog;
}

void TestSelectNearestColorDialog::construction()
{
    // Built but not shown: the layout already stands.
    SelectNearestColorDialog dialog(target, candidates(6), nullptr);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Nearest colours"));
    // Size, minimum, maximum and policy all pin the dialog at 320 x 200, and the layout arithmetic
    // in layout and paintsChips depends on that.
    QCOMPARE(dialog.size(), QSize(320, 200));
    QCOMPARE(dialog.minimumSize(), QSize(320, 200));
    QCOMPARE(dialog.maximumSize(), QSize(320, 200));
    QCOMPARE(dialog.sizePolicy(), QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
    QVERIFY(dialog.testAttribute(Qt::WA_MouseTracking));
    QCOMPARE(dialog.font(), Velmar::regularFont(2));
    const Qt::WindowFlags flags = dialog.windowFlags();
    // The title bar is customised, and among the hints checked none but close is requested.
    QVERIFY2(flags & Qt::CustomizeWindowHint, "no customised title bar");
    QVERIFY2(!(flags & (Qt::WindowContextHelpButtonHint | Qt::WindowMaximizeButtonHint
                        | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint)),
             "a title-bar button other than close is asked for");
    QCOMPARE(dialog.windowType(), Qt::Dialog);
    // Before any pick the selected entry carries id -1, which the reject paths later expect again.
    QCOMPARE(dialog.selectedEntry().id, qint64(-1));

    const auto labels = dialog.findChildren<QLabel *>();
    QCOMPARE(labels.size(), 1);
    QLabel *hint = labels.first();
    QCOMPARE(hint->text(), QStringLiteral("Click the colour you mean"));
    QCOMPARE(hint->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    QCOMPARE(hint->styleSheet(),
             QStringLiteral("color:rgb(240,240,240);background-color:rgb(123,123,123);border-color:rgb(255,255,255);"));
    QCOMPARE(hint->frameShape(), QFrame::Box);
    QCOMPARE(hint->frameShadow(), QFrame::Plain);

    const auto boxes = dialog.findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first()->isChecked());
    QVERIFY(boxes.first()->text().isEmpty());
    // chipRect is non-null for each of the six candidates before the dialog is ever shown.
    for (int i = 0; i < 6; ++i)
        QVERIFY2(!dialog.chipRect(i).isNull(), qPrintable(QStringLiteral("chip %1 not laid out").arg(i)));
}

// Cells at 320 x 200: columns 80 wide at 32, 120 and 208; rows r high at 16
// and 16 + r + 8, r = (200 - f - 9 - 39) / 2 with f the line height.
void TestSelectNearestColorDialog::layout_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("row");

    QTest::newRow("first row, left") << 0 << 32 << 0;
    QTest::newRow("first row, middle") << 1 << 120 << 0;
    QTest::newRow("first row, right") << 2 << 208 << 0;
    QTest::newRow("second row, left") << 3 << 32 << 1;
    QTest::newRow("second row, middle") << 4 << 120 << 1;
    QTest::newRow("second row, right") << 5 << 208 << 1;
}

void TestSelectNearestColorDialog::layout()
{
    QFETCH(int, index);
    QFETCH(int, left);
    QFETCH(int, row);

    SelectNearestColorDialog dialog(target, candidates(6), nullptr);
    const int f = QFontMetrics(dialog.font()).height();
    const int r = (200 - f - 9 - 39) / 2;
    // With f = 15, r = (200 - 15 - 9 - 39) / 2 = 68, so the second row spans y 92 to 159, and the
    // columns 32..111, 120..199 and 208..287 leave 8-pixel gaps between them.
    const QRect expected(left, row == 0 ? 16 : 16 + r + 8, 80, r);
    QCOMPARE(dialog.chipRect(index), expected);
    // The static chipCellRect must agree with the laid-out chipRect, which lets other tests
    // compute a cell even where no chip sits.
    QCOMPARE(SelectNearestColorDialog::chipCellRect(index, dialog.size(), f), expected);

    // Hint strip from x -1 to 320 and from 200 - f - 8 to 200; the check
    // box at the left edge just above it.
    QLabel *hint = dialog.findChild<QLabel *>();
    // With f = 15 the strip starts at y 177 and reaches one pixel past each side edge and the
    // bottom.
    QCOMPARE(hint->geometry(), QRect(QPoint(-1, 200 - f - 8), QPoint(320, 200)));
    QCheckBox *box = dialog.findChild<QCheckBox *>();
    QCOMPARE(box->size(), box->minimumSizeHint());
    QCOMPARE(box->x(), 0);
    // The box's bottom row sits one pixel above the hint strip, at 176 when f = 15.
    QCOMPARE(box->geometry().bottom(), 200 - f - 9);
}

void TestSelectNearestColorDialog::paintsChips_data()
{
    // Rows give the candidate count and how many cells get a chip; six cells exist, so any surplus
    // candidate gets none.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shown");

    QTest::newRow("six") << 6 << 6;
    QTest::newRow("two: the first two cells") << 2 << 2;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("seven: the seventh has no cell") << 7 << 6;
}

void TestSelectNearestColorDialog::paintsChips()
{
    QFETCH(int, count);
    QFETCH(int, shown);

    SelectNearestColorDialog dialog(target, candidates(count), nullptr);
    const QImage image = dialog.grab().toImage();
    const int f = QFontMetrics(dialog.font()).height();

    // Pixel (5, 5) lies left of and above every cell, since columns start at 32 and rows at 16, so
    // it samples the bare background.
    QString problem = pixelMismatch(image, QPoint(5, 5), target, QStringLiteral("background"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    for (int cell = 0; cell < 6; ++cell) {
        const QRect rect = SelectNearestColorDialog::chipCellRect(cell, dialog.size(), f);
        // A cell past shown must keep the background both inside and on its edges, proving nothing
        // is painted there.
        const bool filled = cell < shown;
        QCOMPARE(dialog.chipRect(cell).isNull(), !filled);
        const QColor inside = filled ? chipColors.at(cell) : target;
        problem = pixelMismatch(image, rect.center(), inside, QStringLiteral("cell %1").arg(cell));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The frame lies on the chip's own edge pixels, all four sides.
        const QColor edge = filled ? frameGrey : target;
        for (const QPoint &point : {QPoint(rect.left(), rect.center().y()), QPoint(rect.right(), rect.center().y()),
                                    QPoint(rect.center().x(), rect.top()), QPoint(rect.center().x(), rect.bottom())}) {
            problem = pixelMismatch(image, point, edge, QStringLiteral("edge of cell %1").arg(cell));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }
    // Index 6 has no cell even when seven candidates are given.
    QCOMPARE(dialog.chipRect(6), QRect());
}

void TestSelectNearestColorDialog::checkBoxTogglesFrames()
{
    // Chip 1 is sampled at its left edge and at the three pixels outside it.
    auto dialog = newDialog(3);
    QCheckBox *box = dialog->findChild<QCheckBox *>();
    const QRect chip = dialog->chipRect(1);
    const QPoint edge(chip.left(), chip.center().y());
    const QPoint shadow1(chip.left() - 1, chip.center().y());
    const QPoint shadow2(chip.left() - 2, chip.center().y());
    const QPoint beyond(chip.left() - 3, chip.center().y());

    // Framed: a dark outline with a soft, fading shadow outside it.
    QImage image = dialog->grab().toImage();
    QCOMPARE(image.pixelColor(edge), frameGrey);
    const int near1 = image.pixelColor(shadow1).red();
    const int near2 = image.pixelColor(shadow2).red();
    // Red is compared because frameGrey's red of 64 lies below the target's 250, so a shadow that
    // blends toward the background gains red as it moves outward.
    QVERIFY2(near1 < near2 && near2 < target.red(),
             qPrintable(QStringLiteral("shadow reds %1, %2 do not fade out to %3").arg(near1).arg(near2).arg(target.red())));
    QCOMPARE(image.pixelColor(beyond), target);

    // Unchecking takes the frames away at once.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QVERIFY(!box->isChecked());
    image = dialog->grab().toImage();
    QCOMPARE(image.pixelColor(edge), chipColors.at(1));
    QCOMPARE(image.pixelColor(shadow1), target);
    QCOMPARE(image.pixelColor(shadow2), target);

    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QVERIFY(box->isChecked());
    image = dialog->grab().toImage();
    // Checking the box again brings the frame back.
    QCOMPARE(image.pixelColor(edge), frameGrey);
}

void TestSelectNearestColorDialog::clickPicksChip_data()
{
    // Rows give the candidate count, the chip index and where inside it to click; the corner rows
    // show that the chip's full rect, edge pixels included, is the hit area.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("where");

    QTest::newRow("first chip") << 6 << 0 << QStringLiteral("centre");
    QTest::newRow("third chip") << 6 << 2 << QStringLiteral("centre");
    QTest::newRow("last chip") << 6 << 5 << QStringLiteral("centre");
    QTest::newRow("top-left pixel") << 6 << 4 << QStringLiteral("top-left");
    QTest::newRow("bottom-right pixel") << 6 << 4 << QStringLiteral("bottom-right");
    QTest::newRow("second of two") << 2 << 1 << QStringLiteral("centre");
}

void TestSelectNearestColorDialog::clickPicksChip()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, where);

    auto dialog = newDialog(count);
    QSignalSpy accepted(dialog.get(), SIGNAL(accepted()));
    const QRect chip = dialog->chipRect(index);
    const QPoint point = where == QLatin1String("top-left") ? chip.topLeft()
        : where == QLatin1String("bottom-right")             ? chip.bottomRight()
                                                             : chip.center();

    // One left click on a chip accepts and hides the dialog, with no confirming step.
    QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, point);

    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    const DB::ColorEntry &picked = dialog->selectedEntry();
    // The picked entry matches the row id, code and colour written for that index.
    QCOMPARE(picked.id, rowId(index));
    QCOMPARE(picked.code(), QStringLiteral("A-%1").arg(index + 1));
    QCOMPARE(QColor(picked.red, picked.green, picked.blue), chipColors.at(index));
}

void TestSelectNearestColorDialog::pressesThatPickNothing_data()
{
    // Presses that must pick nothing: a non-left button, left while right is held, the 8-pixel gap
    // right of the first cell, the 16-pixel band above the first row, and a cell with no chip when
    // only two candidates exist.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("buttons");

    const int left = Qt::LeftButton;
    QTest::newRow("right button on a chip") << 6 << QStringLiteral("chip") << int(Qt::RightButton) << int(Qt::RightButton);
    QTest::newRow("left with right held") << 6 << QStringLiteral("chip") << left << int(Qt::LeftButton | Qt::RightButton);
    QTest::newRow("gap between chips") << 6 << QStringLiteral("gap") << left << left;
    QTest::newRow("background above the chips") << 6 << QStringLiteral("top") << left << left;
    QTest::newRow("empty cell") << 2 << QStringLiteral("empty cell") << left << left;
}

void TestSelectNearestColorDialog::pressesThatPickNothing()
{
    QFETCH(int, count);
    QFETCH(QString, where);
    QFETCH(int, button);
    QFETCH(int, buttons);

    auto dialog = newDialog(count);
    QSignalSpy finished(dialog.get(), SIGNAL(finished(int)));
    const int f = QFontMetrics(dialog->font()).height();
    const QRect first = SelectNearestColorDialog::chipCellRect(0, dialog->size(), f);
    QPoint point;
    if (where == QLatin1String("chip"))
        point = first.center();
    else if (where == QLatin1String("gap"))
        point = QPoint(first.right() + 4, first.center().y());
    else if (where == QLatin1String("top"))
        point = QPoint(first.center().x(), 8);
    else
        point = SelectNearestColorDialog::chipCellRect(2, dialog->size(), f).center();

    // The press carries the button mask from the data row; the release reports no buttons held.
    sendMouse(dialog.get(), QEvent::MouseButtonPress, point, Qt::MouseButton(button), Qt::MouseButtons(buttons));
    sendMouse(dialog.get(), QEvent::MouseButtonRelease, point, Qt::MouseButton(button), Qt::NoButton);

    // Nothing finished the dialog: it stays open and its selection is unchanged.
    QCOMPARE(finished.count(), 0);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->selectedEntry().id, qint64(-1));
}

// Run as the caller runs it: exec() ends with a click on a chip, or
// rejected with Escape, leaving the selected entry reset.
void TestSelectNearestColorDialog::execEnds_data()
{
    QTest::addColumn<bool>("click");
    QTest::addColumn<int>("result");
    QTest::addColumn<qint64>("selected");

    QTest::newRow("click on the second chip") << true << int(QDialog::Accepted) << rowId(1);
    QTest::newRow("escape") << false << int(QDialog::Rejected) << qint64(-1);
}

void TestSelectNearestColorDialog::execEnds()
{
    QFETCH(bool, click);
    QFETCH(int, result);
    QFETCH(qint64, selected);

    SelectNearestColorDialog dialog(target, candidates(6), nullptr);
    bool acted = false;
    // A zero-time timer runs inside exec()'s event loop, so the click or key reaches the modal
    // dialog as it would for a caller.
    QTimer::singleShot(0, &dialog, [&]() {
        if (!QTest::qWaitForWindowExposed(&dialog))
            qWarning("dialog not exposed");
        if (click)
            QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.chipRect(1).center());
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        acted = true;
    });
    // A stuck dialog must not hang the suite.
    QTimer::singleShot(5000, &dialog, [&dialog]() { dialog.done(-42); });

    // If neither input ends the dialog, the watchdog's done(-42) makes exec return -42, which
    // fails this comparison.
    QCOMPARE(dialog.exec(), result);
    QVERIFY(acted);
    // Escape leaves id -1, and a click on chip 1 leaves row 12.
    QCOMPARE(dialog.selectedEntry().id, selected);
}

void TestSelectNearestColorDialog::tooltipAndCursor()
{
    auto dialog = newDialog(6);

    // GIVEN the pointer over chip 4, THEN its row's tooltip of the current
    // collection shows, and the pointing hand
    sendMouse(dialog.get(), QEvent::MouseMove, dialog->chipRect(3).center(), Qt::NoButton, Qt::NoButton);
    // The tooltip appears asynchronously, hence the polling checks here and below.
    QTRY_VERIFY2(QToolTip::isVisible(), "no tooltip over a chip");
    // The expected text comes from the same tooltip builder for A's row 14 and must contain its
    // code, A-4.
    const QString expected = Velmar::CollectionSettings::colorTooltip(collectionA, rowId(3), true);
    QVERIFY2(expected.contains(QLatin1String("A-4")), qPrintable(expected));
    QCOMPARE(QToolTip::text(), expected);
    QCOMPARE(dialog->cursor().shape(), Qt::PointingHandCursor);

    // WHEN it moves to another chip, THEN the text follows
    sendMouse(dialog.get(), QEvent::MouseMove, dialog->chipRect(0).center(), Qt::NoButton, Qt::NoButton);
    QTRY_COMPARE(QToolTip::text(), Velmar::CollectionSettings::colorTooltip(collectionA, rowId(0), true));

    // WHEN it leaves the chips, THEN the tooltip goes and the arrow is back
    sendMouse(dialog.get(), QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    QTRY_VERIFY2(!QToolTip::isVisible(), "tooltip stays outside the chips");
    QCOMPARE(dialog->cursor().shape(), Qt::ArrowCursor);

    // The tooltip is that of the current collection, read at the move: B
    // adds the row index to the code.
    Settings::setLastUsedCollection(collectionB);
    sendMouse(dialog.get(), QEvent::MouseMove, dialog->chipRect(2).center(), Qt::NoButton, Qt::NoButton);
    const QString ofB = Velmar::CollectionSettings::colorTooltip(collectionB, rowId(2), true);
    // B's tooltip must differ from A's, otherwise the final comparison could pass on A's text.
    QVERIFY2(ofB != Velmar::CollectionSettings::colorTooltip(collectionA, rowId(2), true), qPrintable(ofB));
    QTRY_COMPARE(QToolTip::text(), ofB);
}

// Run as the caller runs it, by keyboard alone: the chips have the focus
// when the dialog opens, nearest first.
void TestSelectNearestColorDialog::keys_data()
{
    // Rows give the candidate count, the keys sent, the chip current when the last key is pressed,
    // exec's result and the selected row id; Return, Enter and Space each pick the current chip.
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expectedCurrent");
    QTest::addColumn<int>("result");
    QTest::addColumn<qint64>("selected");

    const int accepted = int(QDialog::Accepted);
    QTest::newRow("return on the nearest") << 6 << QList<int> {Qt::Key_Return} << 0 << accepted << rowId(0);
    QTest::newRow("right, space") << 6 << QList<int> {Qt::Key_Right, Qt::Key_Space} << 1 << accepted << rowId(1);
    // Right moves 0 to 1 and Down moves one row of three, to 4; End then Up goes 5 to 2, while
    // moving past the last chip or into a missing row keeps the current chip.
    QTest::newRow("down to the second row") << 6 << QList<int> {Qt::Key_Right, Qt::Key_Down, Qt::Key_Enter} << 4
                                            << accepted << rowId(4);
    QTest::newRow("right ends on the last") << 2 << QList<int> {Qt::Key_Right, Qt::Key_Right, Qt::Key_Return} << 1
                                            << accepted << rowId(1);
    QTest::newRow("down without a second row") << 3 << QList<int> {Qt::Key_Down, Qt::Key_Return} << 0 << accepted
                                               << rowId(0);
    QTest::newRow("end, up") << 6 << QList<int> {Qt::Key_End, Qt::Key_Up, Qt::Key_Return} << 2 << accepted
                             << rowId(2);
    QTest::newRow("home") << 6 << QList<int> {Qt::Key_End, Qt::Key_Home, Qt::Key_Return} << 0 << accepted
                          << rowId(0);
    QTest::newRow("escape after moving") << 6 << QList<int> {Qt::Key_Right, Qt::Key_Escape} << 1
                                         << int(QDialog::Rejected) << qint64(-1);
}

void TestSelectNearestColorDialog::keys()
{
    QFETCH(int, count);
    QFETCH(QList<int>, keys);
    QFETCH(int, expectedCurrent);
    QFETCH(int, result);
    QFETCH(qint64, selected);

    SelectNearestColorDialog dialog(target, candidates(count), nullptr);
    bool acted = false;
    QWidget *focused = nullptr;
    int current = -1;
    QTimer::singleShot(0, &dialog, [&]() {
        if (!QTest::qWaitForWindowActive(&dialog))
            qWarning("dialog not active");
        focused = QApplication::focusWidget();
        for (int i = 0; i < keys.size(); ++i) {
            // The current item is sampled just before the final key, since that key is the one
            // that ends exec.
            if (i == keys.size() - 1)
                current = dialog.currentItem();
            // Keys go to whichever widget holds focus, so they reach the chips only when the
            // dialog itself has focus, as checked below.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(keys.at(i)));
        }
        acted = true;
    });
    // A stuck dialog must not hang the suite.
    QTimer::singleShot(5000, &dialog, [&dialog]() { dialog.done(-42); });

    QCOMPARE(dialog.exec(), result);
    QVERIFY(acted);
    // The dialog widget, not the check box, holds focus when it opens.
    QCOMPARE(focused, static_cast<QWidget *>(&dialog));
    QCOMPARE(current, expectedCurrent);
    QCOMPARE(dialog.selectedEntry().id, selected);
}

void TestSelectNearestColorDialog::focusMarkOnTheCurrentChip()
{
    auto dialog = newDialog(6);
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // As after a Tab and a Shift+Tab, which let the mark show.
    dialog->framesBox()->setFocus(Qt::TabFocusReason);
    dialog->setFocus(Qt::BacktabFocusReason);
    // The attribute is set by hand so the dialog treats its focus as having come from the
    // keyboard.
    dialog->setAttribute(Qt::WA_KeyboardFocusChange);
    QVERIFY(dialog->hasFocus());

    // The mark's line lies 3 pixels outside the chip, past its shadow.
    const auto markedAt = [&dialog](int chip) {
        const QRect r = dialog->chipRect(chip);
        const QImage image = dialog->grab().toImage();
        // Both the left and the top side are sampled, each 3 pixels out from the chip.
        return Velmar::Testing::isMarkBlue(image.pixelColor(r.left() - 3, r.center().y()))
            && Velmar::Testing::isMarkBlue(image.pixelColor(r.center().x(), r.top() - 3));
    };
    QVERIFY2(markedAt(0), "no mark on the nearest chip");
    QVERIFY2(!markedAt(1), "a mark on a chip that is not current");
    QTest::keyClick(dialog.get(), Qt::Key_Right);
    QVERIFY2(markedAt(1), "no mark on the chip the keyboard moved to");
    QVERIFY2(!markedAt(0), "the mark stayed on the first chip");
    // Once the check box takes focus, the current chip loses its mark.
    dialog->framesBox()->setFocus(Qt::TabFocusReason);
    QVERIFY2(!markedAt(1), "a mark on the chips while the check box has the focus");
}

void TestSelectNearestColorDialog::accessibleChips()
{
    auto dialog = newDialog(3);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(dialog.get());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Dialog);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Nearest colours"));
    // Three chips, then the hint and the check box.
    QCOMPARE(iface->childCount(), 5);
    const QVector<DB::ColorEntry> rows = candidates(3);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *chip = iface->child(i);
        QVERIFY(chip);
        QCOMPARE(chip->role(), QAccessible::ListItem);
        // Each chip's name is the spoken name of the same row: ordered names, then the code.
        QCOMPARE(chip->text(QAccessible::Name), Velmar::spokenColorName(rows.at(i)));
        // Chip rects are reported in global coordinates, that is, the local chipRect moved by
        // mapToGlobal.
        QCOMPARE(chip->rect(), QRect(dialog->mapToGlobal(dialog->chipRect(i).topLeft()), dialog->chipRect(i).size()));
    }
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(dialog->framesBox());
    QCOMPARE(box->role(), QAccessible::CheckBox);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Chip frames"));

    // The press action on chip 2 accepts the dialog with row 13, just as a click would.
    iface->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->selectedEntry().id, rowId(2));
}

QTEST_MAIN(TestSelectNearestColorDialog)
#include "tst_selectnearestcolordialog.moc"
