/*
 * Checks that every collection text shown in a tooltip reaches the screen exactly as written, with
 * mark-up shown literally and spaces and line breaks kept, and that tooltip lines are not squeezed
 * into a narrow box. Before each data row, init starts a quiet sandbox and writes a fixture
 * database of three collections whose texts are full of mark-up. Each test row then calls select()
 * to point the settings at a collection, page and row, and builds the widget through shown() at a
 * fixed size. It triggers the tooltip with a synthetic mouse move or a ToolTip help event, waits
 * for QToolTip to become visible, and inspects the tooltip's QLabel through shownProblem() or by
 * measuring its width. cleanup hides the tooltip and ends the sandbox, so no row sees the previous
 * row's tooltip.
 */
#include "CollectionFileBuilder.h"
#include "FixtureFiles.h"
#include "ShownToolTip.h"
#include "SuiteSandbox.h"
#include "db/ColorEntry.h"
#include "db/ItemIndex.h"
#include "db/NameOrders.h"
#include "db/PageQueries.h"
#include "settings/Settings.h"
#include "widgets/AboutButton.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/CollectionSelectWidget.h"
#include "widgets/ColorSchemerSintaraWidget.h"
#include "widgets/ColorSchemerWidget.h"
#include "widgets/HelpButton.h"
#include "widgets/MoodSelectWidget.h"
#include "widgets/MyPaletteWidget.h"
#include "widgets/SearchWidget.h"
#include "widgets/SelectNearestColorDialog.h"
#include "widgets/TabBarWidget.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QtMath>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

#include <memory>

using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;
namespace DB = Velmar::DB;
namespace Settings = Velmar::Settings;

// Every text of a collection that a tooltip shows holds mark-up, runs of
// spaces and line breaks; hovering each place must show the text as
// written: no bold, no link, every space and break kept.

namespace {

// Uuids that select() and the widgets use to name the three fixture collections; the matching
// database ids below feed the page and row ids.
const QUuid collectionN(QStringLiteral("{7e570000-0000-4000-8000-0000000000aa}")); // normal cards
const QUuid collectionS(QStringLiteral("{7e570000-0000-4000-8000-0000000000bb}")); // Sintara cards
const QUuid collectionL(QStringLiteral("{7e570000-0000-4000-8000-0000000000cc}")); // long texts
// Database ids of the collections; page ids are 10 * id + page and row ids come from rowId().
const qint64 idN = 1;
const qint64 idS = 2;
const qint64 idL = 3;

// A text wider than its place on the picker but short of half the screen,
// and one that would pass half of the test screen's 800 pixels.
const QString lanterns = QStringLiteral("Glazes that glow like harbour lanterns");
// Made of lanterns twice plus linking words, so it is well over twice as wide as lanterns and ends
// in " at dusk".
const QString pastHalfTheScreen = QStringLiteral("Glazes that glow like harbour lanterns, ") + lanterns
                                  + QStringLiteral(" over a grey sea, ") + lanterns + QStringLiteral(" at dusk");

// Runs of spaces, leading ones too, and line breaks are part of the text.
const QString moodTip = QStringLiteral("<b>Fresh</b>:  <i>clear</i>\n & <a href=\"https://example.com/\">light</a>");
const QString schemeTip = QStringLiteral("<b>Neighbours</b>\non the   <a href='https://example.com/'>wheel</a>");
const QString sintaraTip = QStringLiteral("<u>Across</u>  &lt;the&gt;\n<i>wheel</i>");
const QString noCardTip = QStringLiteral("<b>No</b>  card of this &amp;\n<i>mood</i>");

// An icon button's name: mark-up, a run of spaces and a line break.
QString buttonName(const char *key)
{
    // The key is put inside the bold tags, so each of the ten buttons has its own expected text;
    // the fixture stores this string and the test expects it back.
    return QStringLiteral("<b>%1</b>  &amp; <a href=\"https://example.com/\">more</a>\nof it").arg(QLatin1String(key));
}

// Each key gets a locale entry in N from buttonName(), and each one is also a data row of
// iconButtonShowsItsName.
const char *const buttonKeys[] = {"accessible.mypalette.zoom", "accessible.mypalette.erase",
                                  "accessible.mypalette.clear", "accessible.mypalette.grid",
                                  "accessible.collection.choose", "accessible.capsure",
                                  "accessible.roll.backward", "accessible.roll.forward",
                                  "accessible.help", "accessible.about"};

// Only idN gets the first name; any other id, in practice idS, gets the second. L's name is set
// directly to "L" in the fixture.
QString collectionName(qint64 id)
{
    return id == idN ? QStringLiteral("<b>Norhaven</b>  & <i>Sons</i>")
                     : QStringLiteral("<u>Lantern</u> <a href=\"https://example.com/\">Glazes</a>");
}

QString pageName(qint64 id, int page)
{
    // For example, pageName(1, 2) gives "<u>Card</u> 1-2".
    return QStringLiteral("<u>Card</u> %1-%2").arg(id).arg(page);
}

QString code(qint64 id, int page, int row)
{
    // For example, code(1, 2, 3) gives "<b>1-2-3</b>"; the id, page and row make every code
    // unique.
    return QStringLiteral("<b>%1-%2-%3</b>").arg(id).arg(page).arg(row);
}

QString rowName(qint64 id, int page, int row)
{
    // The anchor comes first here, so a link that survived would sit at the start of the row-name
    // line.
    return QStringLiteral("<a href=\"https://example.com/\">%1-%2-%3</a>  <i>name</i>").arg(id).arg(page).arg(row);
}

QString extra(qint64 id, int page, int row)
{
    // Extra-column text with an entity that must stay as "&amp;" on screen.
    return QStringLiteral("<u>matt</u> &amp; <s>%1-%2-%3</s>").arg(id).arg(page).arg(row);
}

qint64 rowId(qint64 id, int page, int row)
{
    // For example, rowId(1, 2, 3) = 100 + 20 + 3 = 123. The ids stay unique only while page and
    // row are below 10, which holds here: N uses 111 to 134 and S uses 211 to 214.
    return 100 * id + 10 * page + row;
}

// The colour tooltip's lines as the collection wrote them.
QString chipText(qint64 id, int page, int row)
{
    // The expected order is collection name, page name, code, row name and extra, one per line.
    // The fixture turns on all five matching color.tooltip.show flags.
    return QStringList {collectionName(id), pageName(id, page), code(id, page, row), rowName(id, page, row),
                        extra(id, page, row)}
        .join(QLatin1Char('\n'));
}

// WidePlace chooses the widget in linesKeepTheirWidth, and Place chooses it in shownAsWritten;
// both are data columns, which is why they are declared as metatypes below.
enum WidePlace { CutTabCaption, CutSchemeCaption, IconButton, LongIconButton, ChipLines };

enum Place {
    MoodButton,
    MoodWithoutCard,
    SchemerButton,
    SintaraCaption,
    RollerChip,
    PaletteChip,
    SchemerChip,
    SintaraChip,
    NearestChip
};

// Sends a button-less MouseMove at pos straight to the widget. sendEvent runs synchronously, so
// the widget has handled the hover before this returns. This is used for places that are hovered
// instead of receiving a QHelpEvent.
void hover(QWidget *widget, const QPoint &pos)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// What is wrong with the tooltip window's text as its label shows it:
// empty when it reads as the expected text and carries no link.
QString shownProblem(const QString &expected)
{
    // qobject_cast yields null both when no tooltip window exists and when it is not a QLabel;
    // either way the row is reported as showing no tooltip.
    auto *label = qobject_cast<QLabel *>(Velmar::Testing::shownToolTip());
    if (!label)
        return QStringLiteral("no tooltip shown");
    // Reads the text the way QLabel itself decides: RichText always counts as rich, and AutoText
    // counts as rich only when Qt::mightBeRichText says so.
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    // A document built from the same label text, used only to walk its fragments for anchors.
    QTextDocument shown;
    if (rich)
        shown.setHtml(label->text());
    else
        shown.setPlainText(label->text());
    // Rich text is reduced by shownText() to the characters on screen, while plain text is already
    // what the user sees.
    const QString text = rich ? Velmar::Testing::shownText(label->text()) : label->text();
    if (text != expected)
        return QStringLiteral("shown as\n  %1\nnot as written\n  %2\nfrom\n  %3").arg(text, expected, label->text());
    // Walks every block and every fragment. A fragment whose character format is an anchor means a
    // link was rendered, even if the visible characters matched.
    for (QTextBlock block = shown.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                return QStringLiteral("a link on \"%1\"").arg(it.fragment().text());
        }
    }
    // An empty string is the only value callers treat as success.
    return QString();
}

template <typename W>
std::unique_ptr<W> shown(std::unique_ptr<W> widget, const QSize &size)
{
    // Resizing before show() makes the first layout use the test's size; chip and caption rects
    // are read from that layout later.
    widget->resize(size);
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget.get()))
        qWarning("window not exposed");
    // grab() renders the widget once, running its paint code, before any painted rect is queried
    // or hovered.
    widget->grab();
    return widget;
}

} // namespace

// QTest::addColumn needs both enums registered as metatypes, or the data columns do not compile.
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(WidePlace)

class TestTooltipTexts : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each data row, so every row gets a new sandbox and a freshly
    // written fixture.
    void init();
    // Runs after each data row, even a failing one.
    void cleanup();

    void shownAsWritten_data();
    void shownAsWritten();
    void iconButtonShowsItsName_data();
    void iconButtonShowsItsName();
    void linesKeepTheirWidth_data();
    void linesKeepTheirWidth();

private:
    bool writeFixture();
    static void select(const QUuid &collection, int page, int row);
};

void TestTooltipTexts::init()
{
    // Quiet: the scheme queries trace their SQL.
    QVERIFY(startSandbox(SuiteSandbox::Quiet));
    // The fixture can be written only after startSandbox, because m_folder points into the
    // sandbox.
    QVERIFY(writeFixture());
}

void TestTooltipTexts::cleanup()
{
    // Without this, the next row's QToolTip::isVisible() check could pass on the previous row's
    // tooltip.
    QToolTip::hideText();
    finishSandbox();
}

// N: three pages of four rows, row (1, 1) with a harmonic scheme of page 2's
// rows. S: one Sintara page whose row 1 has its three scheme colours. Every
// tooltip line is on, one name, page name and extra column each.
bool TestTooltipTexts::writeFixture()
{
    // All three collections go into one database file inside the sandbox folder.
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    file.addGlobalCollection();
    // Fixes the font-face list for collection 0, the global collection, so text widths do not
    // depend on the test machine's default font.
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
    for (qint64 id : {idN, idS}) {
        file.addCollection(id, id == idN ? collectionN : collectionS, collectionName(id), int(id));
        file.enableCollection(id);
        // Turns on all five tooltip lines, which is why chipText() expects five lines.
        for (const char *flag : {"collection.name", "page.name", "row.code", "row.name", "row.auxiliary.info"})
            file.addSetting(id, QStringLiteral("color.tooltip.show.") + QLatin1String(flag), 1);
        // Each display order is the single entry {0}, so only the one page name, row name and
        // extra written per row is shown.
        for (const char *order : {"page.name.display.order", "row.name.display.order", "row.extra.display.order"})
            file.addSettingList(id, QString::fromLatin1(order), {0});
        // N gets three pages and S gets one; the roller, palette and nearest rows rely on N's
        // pages 2 and 3 existing.
        const int pages = id == idN ? 3 : 1;
        for (int p = 1; p <= pages; ++p) {
            CollectionFileBuilder::Page page = Velmar::Testing::makePage(p, p, Velmar::Fresh, false, {pageName(id, p)});
            // Page ids are 11, 12 and 13 for N and 21 for S; the palette case rebuilds 13 the same
            // way.
            page.id = 10 * id + p;
            file.addPage(id, page);
            for (int r = 1; r <= 4; ++r) {
                // Hue is (p * 70 + id * 30) % 360, so N page 2 gets 170. Value runs 120, 160, 200
                // and 240 for rows 1 to 4, which gives each row a distinct colour.
                const QColor color = QColor::fromHsv((p * 70 + int(id) * 30) % 360, 180, 80 + r * 40);
                CollectionFileBuilder::Row row;
                row.id = rowId(id, p, r);
                row.pageId = page.id;
                row.rowIndex = r;
                row.segment = p;
                row.mood = Velmar::Fresh;
                row.code = code(id, p, r);
                row.names = {rowName(id, p, r)};
                row.extras = {extra(id, p, r)};
                row.red = color.red();
                row.green = color.green();
                row.blue = color.blue();
                file.addRow(row);
            }
        }
    }
    // Only N is a normal card collection with a schemes page; the mood, schemer and icon button
    // rows all select N.
    file.addSetting(idN, QStringLiteral("card.type"), QStringLiteral("normal"));
    file.addSetting(idN, QStringLiteral("mode.card"), QStringLiteral("ModeColorToColor"));
    file.addSetting(idN, QStringLiteral("max.chips.on.a.page"), 4);
    file.addSetting(idN, QStringLiteral("has.color.schemes.page"), 1);
    file.addSettingList(idN, QStringLiteral("schemes"), {QStringLiteral("harmonic")});
    // Warm's tooltip is also set to moodTip, but N has only Fresh pages, so hovering warm must
    // show noCardTip instead.
    file.addLocale(idN, QStringLiteral("tiptext.mood.fresh.button"), moodTip);
    for (const char *key : buttonKeys)
        file.addLocale(idN, QString::fromLatin1(key), buttonName(key));
    file.addLocale(idN, QStringLiteral("tiptext.mood.warm.button"), moodTip);
    file.addLocale(idN, QStringLiteral("tiptext.mood.no.cards"), noCardTip);
    file.addLocale(idN, QStringLiteral("tiptext.harmonizer.palette.scheme.harmonic"), schemeTip);
    // A caption that fits under its button: a cut one would head the tooltip.
    file.addLocale(idN, QStringLiteral("harmonizer.palette.scheme.harmonic"), QStringLiteral("Harmonic"));
    // Links row 111 to rows 121 to 124, with the last argument running 1 to 4. The SchemerChip row
    // looks for row 122 among the scheme's chips.
    for (int r = 1; r <= 4; ++r)
        file.addRowScheme(idN, rowId(idN, 1, 1), 1, rowId(idN, 2, r), 0, r);

    // L: one page, its scheme caption, tab caption and icon button names
    // longer than their places.
    file.addCollection(idL, collectionL, QStringLiteral("L"), int(idL));
    // L has a page but no rows; its rows test only captions and button names longer than their
    // places.
    file.enableCollection(idL);
    file.addSetting(idL, QStringLiteral("card.type"), QStringLiteral("normal"));
    file.addSetting(idL, QStringLiteral("has.color.schemes.page"), 1);
    file.addSettingList(idL, QStringLiteral("schemes"), {QStringLiteral("harmonic")});
    // The same string is used as caption and tooltip, so the expected tail is lanterns whether or
    // not the tooltip adds the caption.
    file.addLocale(idL, QStringLiteral("harmonizer.palette.scheme.harmonic"), lanterns);
    file.addLocale(idL, QStringLiteral("tiptext.harmonizer.palette.scheme.harmonic"), lanterns);
    file.addLocale(idL, QStringLiteral("tab.bar.color.schemes.caption"), lanterns);
    file.addLocale(idL, QStringLiteral("accessible.about"), lanterns);
    // Only the help button gets the text that passes half the screen; the about button gets the
    // shorter one.
    file.addLocale(idL, QStringLiteral("accessible.help"), pastHalfTheScreen);
    CollectionFileBuilder::Page pageL = Velmar::Testing::makePage(1, 1, Velmar::Fresh, false, {pageName(idL, 1)});
    pageL.id = 10 * idL + 1;
    file.addPage(idL, pageL);

    // S is Sintara type, which is why its rows use ColorSchemerSintaraWidget.
    file.addSetting(idS, QStringLiteral("card.type"), QStringLiteral("sintara"));
    file.addLocale(idS, QStringLiteral("tiptext.harmonizer.palette.scheme.contrast"), sintaraTip);
    // Wide contrast either side of the contrast colour.
    file.addRowScheme(idS, rowId(idS, 1, 1), 3, rowId(idS, 1, 2), 0, 1);
    file.addRowScheme(idS, rowId(idS, 1, 1), 2, rowId(idS, 1, 3), 0, 1);
    file.addRowScheme(idS, rowId(idS, 1, 1), 3, rowId(idS, 1, 4), 1, 1);
    // finishFixture's result becomes init's QVERIFY, so a bad fixture fails the row before any
    // widget is built.
    return finishFixture(file);
}

void TestTooltipTexts::select(const QUuid &collection, int page, int row)
{
    // The widgets read these settings when they are built, so select() must run before shown().
    Settings::setLastUsedCollection(collection);
    Settings::setPageIndex(collection, page);
    Settings::setRowIndex(collection, row);
    Settings::setSchemeKind(collection, 1);
    // Loads the name display orders written in the fixture for this collection; without them the
    // tooltip lines would not follow those orders.
    DB::loadNameOrders(collection);
}

void TestTooltipTexts::shownAsWritten_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("expected");

    QTest::newRow("mood button, its spaces and line break kept") << MoodButton << moodTip;
    // N has fresh cards only: warm's tooltip says it has none.
    QTest::newRow("mood without a card") << MoodWithoutCard << noCardTip;
    QTest::newRow("scheme button, its spaces and line break kept") << SchemerButton << schemeTip;
    QTest::newRow("Sintara caption, its spaces and line break kept") << SintaraCaption << sintaraTip;
    // The roller opens on N page 2, and the chip it hovers must be that page's row 3.
    QTest::newRow("card roller chip") << RollerChip << chipText(idN, 2, 3);
    // The palette row puts row 134 into cell (2, 1) before building the widget.
    QTest::newRow("My palette chip") << PaletteChip << chipText(idN, 3, 4);
    QTest::newRow("scheme chip") << SchemerChip << chipText(idN, 2, 2);
    QTest::newRow("Sintara chip") << SintaraChip << chipText(idS, 1, 3);
    // The nearest-colour dialog is given row 131 as its only candidate.
    QTest::newRow("nearest-colour chip") << NearestChip << chipText(idN, 3, 1);
}

void TestTooltipTexts::shownAsWritten()
{
    QFETCH(Place, place);
    QFETCH(QString, expected);

    std::unique_ptr<QWidget> widget;
    switch (place) {
    case MoodButton:
    case MoodWithoutCard: {
        select(collectionN, 1, 1);
        // Mood rows use a help event instead of a mouse move, as Qt sends one when the hover delay
        // expires.
        auto mood = shown(std::make_unique<Velmar::MoodSelectWidget>(), QSize(230, 110));
        const QPoint pos = mood->moodRect(place == MoodButton ? Velmar::Fresh : Velmar::Warm).center();
        QHelpEvent help(QEvent::ToolTip, pos, mood->mapToGlobal(pos));
        QApplication::sendEvent(mood.get(), &help);
        widget = std::move(mood);
        break;
    }
    case SchemerButton:
    case SchemerChip: {
        select(collectionN, 1, 1);
        auto schemer = shown(std::make_unique<Velmar::ColorSchemerWidget>(), QSize(565, 226));
        // Starts as scheme button 1. For the chip row it is replaced by the chip-grid key whose
        // entry is row 122, so still being equal to the button rect means that chip was never laid
        // out.
        QRect target = schemer->buttonRect(1);
        if (place == SchemerChip) {
            // The grid's keys are chip rects and its values carry the row id.
            const auto &grid = schemer->chipGrid();
            for (auto it = grid.cbegin(); it != grid.cend(); ++it) {
                if (it->rowId == rowId(idN, 2, 2))
                    target = it.key();
            }
            QVERIFY2(target != schemer->buttonRect(1), "the scheme has no chip of row (2, 2)");
        }
        hover(schemer.get(), target.center());
        widget = std::move(schemer);
        break;
    }
    case SintaraCaption:
    case SintaraChip: {
        select(collectionS, 1, 1);
        auto schemer = shown(std::make_unique<Velmar::ColorSchemerSintaraWidget>(), QSize(565, 226));
        // Chip 1 for the Sintara chip, caption 1 for the caption; both use the first scheme slot.
        hover(schemer.get(), place == SintaraChip ? schemer->chipRect(1).center() : schemer->captionRect(1).center());
        widget = std::move(schemer);
        break;
    }
    case RollerChip: {
        select(collectionN, 2, 1);
        auto roller = shown(std::make_unique<Velmar::CardRollerWidget>(), QSize(565, 300));
        // Chip 2 of the roller's card 1, the card showing page 2 after select(collectionN, 2, 1).
        hover(roller.get(), roller->paintedChipRects(1).value(2).center());
        widget = std::move(roller);
        break;
    }
    case PaletteChip: {
        select(collectionN, 1, 1);
        DB::ItemIndex index;
        index.collection = collectionN;
        index.pageId = 10 * idN + 3;
        index.rowId = rowId(idN, 3, 4);
        // Must be stored before the palette widget is constructed, which reads its entries then.
        Settings::setMyPaletteEntry(QPoint(2, 1), index);
        auto palette = shown(std::make_unique<Velmar::MyPaletteWidget>(), QSize(565, 180));
        hover(palette.get(), palette->chipRect(QPoint(2, 1)).center());
        widget = std::move(palette);
        break;
    }
    case NearestChip: {
        select(collectionN, 1, 1);
        DB::ColorEntry row;
        // Loads row 131 from the database so the dialog gets a fully filled entry; any other
        // result ends the row here.
        QCOMPARE(DB::getRowById(collectionN, rowId(idN, 3, 1), row), DB::ResultOk);
        // Qt::red is the reference colour, and chip 0 is the one candidate.
        auto dialog = shown(std::make_unique<Velmar::SelectNearestColorDialog>(Qt::red, QVector<DB::ColorEntry> {row}),
                            QSize(320, 200));
        hover(dialog.get(), dialog->chipRect(0).center());
        widget = std::move(dialog);
        break;
    }
    }

    // Polls while processing events, up to QTRY's default timeout, because some widgets show the
    // tooltip later in the event loop.
    QTRY_VERIFY2(QToolTip::isVisible(), "no tooltip");
    const QString problem = shownProblem(expected);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Each icon button's tooltip is its accessible name, shown as written.
void TestTooltipTexts::iconButtonShowsItsName_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key");

    QTest::newRow("zoom") << "MyPaletteWidget" << "zoomButton" << "accessible.mypalette.zoom";
    QTest::newRow("eraser") << "MyPaletteWidget" << "eraserButton" << "accessible.mypalette.erase";
    QTest::newRow("bin") << "MyPaletteWidget" << "trashButton" << "accessible.mypalette.clear";
    QTest::newRow("grid") << "MyPaletteWidget" << "gridButton" << "accessible.mypalette.grid";
    QTest::newRow("drop-down arrow") << "CollectionSelectWidget" << "dropDownButton" << "accessible.collection.choose";
    QTest::newRow("Capsure crosshair") << "CollectionSelectWidget" << "capsureButton" << "accessible.capsure";
    QTest::newRow("previous card") << "SearchWidget" << "backwardButton" << "accessible.roll.backward";
    QTest::newRow("next card") << "SearchWidget" << "forwardButton" << "accessible.roll.forward";
    // An empty button name means the built widget is itself the button.
    QTest::newRow("help") << "HelpButton" << "" << "accessible.help";
    QTest::newRow("about") << "AboutButton" << "" << "accessible.about";
}

void TestTooltipTexts::iconButtonShowsItsName()
{
    QFETCH(QString, owner);
    QFETCH(QString, button);
    QFETCH(QString, key);

    // Every button reads its name from N's locale entries.
    select(collectionN, 1, 1);
    std::unique_ptr<QWidget> widget;
    if (owner == QLatin1String("MyPaletteWidget"))
        widget = shown(std::make_unique<Velmar::MyPaletteWidget>(), QSize(565, 180));
    else if (owner == QLatin1String("CollectionSelectWidget"))
        widget = shown(std::make_unique<Velmar::CollectionSelectWidget>(), QSize(234, 30));
    else if (owner == QLatin1String("SearchWidget"))
        widget = shown(std::make_unique<Velmar::SearchWidget>(), QSize(234, 30));
    else if (owner == QLatin1String("HelpButton"))
        widget = shown(std::make_unique<Velmar::HelpButton>(), QSize(24, 24));
    else
        widget = shown(std::make_unique<Velmar::AboutButton>(), QSize(24, 24));
    // findChild searches the widget tree by object name, recursively.
    QWidget *target = button.isEmpty() ? widget.get() : widget->findChild<QWidget *>(button);
    QVERIFY2(target, "no such button");
    const QString expected = buttonName(qPrintable(key));
    // The accessible name must equal the stored locale text exactly, mark-up included, before the
    // tooltip is checked against the same string.
    QCOMPARE(target->accessibleName(), expected);

    // A hidden button (the Capsure one without its file) still has its tip.
    target->setVisible(true);
    // The help event goes to the button itself, at its own centre.
    const QPoint pos = target->rect().center();
    QHelpEvent help(QEvent::ToolTip, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &help);
    QTRY_VERIFY2(QToolTip::isVisible(), "no tooltip");
    const QString problem = shownProblem(expected);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestTooltipTexts::linesKeepTheirWidth_data()
{
    QTest::addColumn<WidePlace>("place");
    QTest::addColumn<QString>("expected");

    QTest::newRow("cut tab caption") << CutTabCaption << lanterns;
    // The schemer is only 150 pixels wide, so the caption is cut and the tooltip has to carry it.
    QTest::newRow("cut scheme caption") << CutSchemeCaption << lanterns;
    QTest::newRow("icon button's name") << IconButton << lanterns;
    // The same five lines as the roller row of shownAsWritten, now checked for width.
    QTest::newRow("colour's lines") << ChipLines << chipText(idN, 2, 3);
    // Broken after a space, which stays at the end of its line.
    QTest::newRow("a line past half the screen") << LongIconButton << pastHalfTheScreen;
}

// A tooltip shows each line of its text at its natural width, in one
// line, where Qt would wrap rich text into a narrow box; only a line that
// would pass half the screen breaks.
void TestTooltipTexts::linesKeepTheirWidth()
{
    QFETCH(WidePlace, place);
    QFETCH(QString, expected);

    std::unique_ptr<QWidget> widget;
    QWidget *target = nullptr;
    QPoint pos;
    switch (place) {
    case CutTabCaption: {
        select(collectionL, 1, 1);
        auto bar = shown(std::make_unique<Velmar::TabBarWidget>(), QSize(150, 30));
        // The tab must exist with more than 32 pixels and less than the bar's 150, so its caption
        // is cut.
        const QRect tab = bar->tab(Velmar::PageOfColorSchemes).rect;
        QVERIFY2(tab.width() > 32 && tab.width() < 150, "no schemes tab");
        hover(bar.get(), tab.center());
        target = bar.get();
        pos = tab.center();
        widget = std::move(bar);
        break;
    }
    case CutSchemeCaption: {
        select(collectionL, 1, 1);
        auto schemer = shown(std::make_unique<Velmar::ColorSchemerWidget>(), QSize(150, 226));
        // Guards the premise of the row: an uncut caption would say nothing about width.
        QVERIFY2(schemer->captionCut(1), "the caption shows whole in a 150 pixel page");
        hover(schemer.get(), schemer->buttonRect(1).center());
        widget = std::move(schemer);
        break;
    }
    case IconButton:
    case LongIconButton: {
        select(collectionL, 1, 1);
        // The about button has lanterns and the help button has pastHalfTheScreen, as written for
        // L.
        if (place == IconButton)
            widget = shown(std::make_unique<Velmar::AboutButton>(), QSize(24, 24));
        else
            widget = shown(std::make_unique<Velmar::HelpButton>(), QSize(24, 24));
        target = widget.get();
        pos = widget->rect().center();
        break;
    }
    case ChipLines: {
        select(collectionN, 2, 1);
        auto roller = shown(std::make_unique<Velmar::CardRollerWidget>(), QSize(565, 300));
        hover(roller.get(), roller->paintedChipRects(1).value(2).center());
        widget = std::move(roller);
        break;
    }
    }
    // Only the tab bar and the icon buttons have a target set. The tab bar gets both the hover and
    // a help event, while the schemer and roller rely on the hover alone.
    if (target) {
        QHelpEvent help(QEvent::ToolTip, pos, target->mapToGlobal(pos));
        QApplication::sendEvent(target, &help);
    }
    QTRY_VERIFY2(QToolTip::isVisible(), "no tooltip");
    auto *label = qobject_cast<QLabel *>(Velmar::Testing::shownToolTip());
    QVERIFY(label);

    // With zero margin and the label's font, idealWidth() measures the widest unwrapped line as
    // the label would lay it out.
    QTextDocument lines;
    lines.setDocumentMargin(0);
    lines.setDefaultFont(label->font());
    lines.setHtml(label->text());
    const QString shownText = Velmar::Testing::shownText(label->text());
    // Only the tail is compared, because a tooltip for a cut caption may put the caption before
    // the expected text.
    QCOMPARE(shownText.right(expected.size()), expected);
    // Every line unwrapped, or wrapped only at half the screen: the tooltip
    // is as wide as its widest line, up to half the screen.
    const int natural = qCeil(lines.idealWidth());
    // The long row is skipped here because it must wrap and so is narrower than its natural width.
    QVERIFY2(place == LongIconButton || label->width() >= natural,
             qPrintable(QStringLiteral("a %1 pixel wide tooltip for lines %2 pixels wide:\n%3")
                            .arg(label->width())
                            .arg(natural)
                            .arg(shownText)));
    // With the 800-pixel test screen this is 400; the 16 pixels of slack allow for the label's
    // margins.
    const int halfScreen = label->screen()->availableGeometry().width() / 2;
    QVERIFY2(label->width() <= halfScreen + 16, qPrintable(QStringLiteral("%1 pixels wide").arg(label->width())));
    if (place == LongIconButton) {
        // Wrapped: at least two lines high.
        QVERIFY2(label->height() >= 2 * QFontMetrics(label->font()).lineSpacing(), "the long line was cut off");
        QVERIFY2(label->width() >= halfScreen, "wrapped short of half the screen");
    }
}

// QTEST_MAIN creates the QApplication, which the widgets need. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTooltipTexts)
#include "tst_tooltiptexts.moc"
