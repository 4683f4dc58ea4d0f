/*
 * Tests CollectionSettings::colorTooltip against collection files that CollectionFileBuilder
 * writes into a fresh temporary folder for each case. A case writes one or two collections through
 * addMaterial and finishes the file with finishFixture. It then loads the selected collection's
 * name orders with DB::loadNameOrders and compares the mark-up form (true) and the plain form
 * (false) of one row's tooltip with lines built by markup, kept, italic and plain. init and
 * cleanup set the current collection to a null uuid, so cached flags never carry from one case to
 * the next.
 */
#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "FixtureFiles.h"
#include "MessageLog.h"
#include "db/CollectionRegistry.h"
#include "db/NameOrders.h"
#include "settings/CollectionSettings.h"

#include <QFile>
#include <QtTest>

#include <memory>

using Velmar::CollectionSettings;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;
using Velmar::Testing::finishFixture;
using Velmar::Testing::MessageLog;
namespace DB = Velmar::DB;

namespace {

// Database ids of the tested collection and of a second collection in the same file; addMaterial
// also passes the id as the collection's order value.
const qint64 ownId = 7;
const qint64 otherId = 8;
const qint64 pageId = 1;
const qint64 rowId = 1;

// Setting keys that switch single tooltip lines on; addMaterial stores each listed key with the
// value 1.
const QString collectionFlag = QStringLiteral("color.tooltip.show.collection.name");
const QString pageNameFlag = QStringLiteral("color.tooltip.show.page.name");
const QString codeFlag = QStringLiteral("color.tooltip.show.row.code");
const QString rowNameFlag = QStringLiteral("color.tooltip.show.row.name");
const QString extraFlag = QStringLiteral("color.tooltip.show.row.auxiliary.info");
const QString pageIndexFlag = QStringLiteral("color.tooltip.show.page.index");
const QString rowIndexFlag = QStringLiteral("color.tooltip.show.row.row.index");
// All seven keys, used where a case switches every line on, or switches on every line of the
// second collection to show that none of them leaks into the tested one.
const QStringList everyFlag {collectionFlag, pageNameFlag, codeFlag, rowNameFlag, extraFlag, pageIndexFlag, rowIndexFlag};

// Builds the expected mark-up form by joining the lines with <br/> inside one div, e.g. {"a", "b"}
// gives the div holding "a<br/>b"; an empty list gives the bare div that "every flag off" expects.
QString markup(const QStringList &lines)
{
    return QStringLiteral("<div style=\"margin:2px;white-space:pre;\">") + lines.join(QStringLiteral("<br/>")) + QStringLiteral("</div>");
}

// A collection's text in the mark-up form: the tooltip's block keeps its
// spaces and breaks.
QString kept(const QString &text)
{
    // Returns the text unchanged, so a data row whose texts hold mark-up characters passes them
    // already escaped.
    return text;
}

// Applies kept to each text, keeping order and empty entries, so an empty name still gives an
// empty line.
QStringList kept(const QStringList &texts)
{
    QStringList lines;
    for (const QString &text : texts)
        lines << kept(text);
    return lines;
}

// Auxiliary-info lines are expected wrapped in this span in the mark-up form; the plain form shows
// them bare.
QString italic(const QString &text)
{
    return QStringLiteral("<span style=\"font-style:italic;\">") + text + QStringLiteral("</span>");
}

// Joins with newlines: {} gives an empty string, and {"", "3"} gives "\n3", which is what "empty
// collection name kept" expects.
QString plain(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

// One collection's tooltip material: a page and a row with names in some
// columns and empty or NULL others.
struct Material
{
    // Defaults give the fixed material that the tooltip_data rows describe; a case changes only
    // the fields it tests.
    qint64 collectionId = ownId;
    QString collectionName = QStringLiteral("Classic");
    QStringList flags;
    int pageIndex = 5;
    // Three page name columns with column 1 empty; pageOrder {2, 1, 0} therefore yields "Karte A",
    // then nothing for the empty column, then "Card A".
    QStringList pageNames {QStringLiteral("Card A"), QStringLiteral(""), QStringLiteral("Karte A")};
    int rowIndex = 3;
    // Pointing this at a page that is not the collection's page 1 makes the page unreadable, as
    // unreadablePage does.
    qint64 rowPageId = pageId; // the page that the row names
    QString code = QStringLiteral("A-100");
    // With rowNameOrder {1, 0} these give "Ambre" then "Amber"; column 2 is empty and gives no
    // line when an order names it.
    QStringList rowNames {QStringLiteral("Amber"), QStringLiteral("Ambre"), QStringLiteral("")};
    // With rowExtraOrder {2, 0} these give "Matt" then "Interior only"; column 1 is never listed.
    QStringList rowExtras {QStringLiteral("Interior only"), QStringLiteral(""), QStringLiteral("Matt")};
    // Stored as display order setting lists, which DB::loadNameOrders reads before colorTooltip is
    // called.
    QVariantList pageOrder {2, 1, 0};
    QVariantList rowNameOrder {1, 0};
    QVariantList rowExtraOrder {2, 0};
};

// Writes one enabled collection with its flags (value 1), its three display order lists, a single
// page with id pageId under that collection and a single row with id rowId on rowPageId; the row
// is added without a collection and is tied to one only through its page id.
void addMaterial(CollectionFileBuilder &file, const QUuid &uuid, const Material &material)
{
    // The collection id doubles as the order value, so ownId gets order 7.
    file.addCollection(material.collectionId, uuid, material.collectionName, int(material.collectionId));
    file.enableCollection(material.collectionId);
    for (const QString &flag : material.flags)
        file.addSetting(material.collectionId, flag, 1);
    file.addSettingList(material.collectionId, QStringLiteral("page.name.display.order"), material.pageOrder);
    file.addSettingList(material.collectionId, QStringLiteral("row.name.display.order"), material.rowNameOrder);
    file.addSettingList(material.collectionId, QStringLiteral("row.extra.display.order"), material.rowExtraOrder);

    CollectionFileBuilder::Page page;
    page.id = pageId;
    page.pageIndex = material.pageIndex;
    page.names = material.pageNames;
    file.addPage(material.collectionId, page);

    CollectionFileBuilder::Row row;
    row.id = rowId;
    row.pageId = material.rowPageId;
    row.rowIndex = material.rowIndex;
    row.code = material.code;
    row.names = material.rowNames;
    row.extras = material.rowExtras;
    file.addRow(row);
}

} // namespace

// Qt Test runs init before and cleanup after each data row of each slot; a _data slot feeds the
// slot of the same name.
class TestColorTooltip : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tooltip_data();
    void tooltip();
    void noRow_data();
    void noRow();
    void unreadablePage_data();
    void unreadablePage();
    void chipOfAnotherCollection();

private:
    // Recreated in init and reset in cleanup, so each case writes its files into an empty folder.
    std::unique_ptr<DatabaseFolder> m_folder;
    // Fresh per case, so the flag cache, which is keyed by the current collection, cannot hold
    // values from an earlier case.
    QUuid m_uuid;
    QUuid m_otherUuid;
};

void TestColorTooltip::init()
{
    m_folder = std::make_unique<DatabaseFolder>();
    QVERIFY2(m_folder->isValid(), "temporary database folder not created");
    // The flags are cached for the current collection: fresh uuids keep the
    // cases apart.
    m_uuid = QUuid::createUuid();
    m_otherUuid = QUuid::createUuid();
    // Starts each case with no current collection, so the first tooltip call reads the flags from
    // the file.
    CollectionSettings::setCurrentCollection(QUuid());
}

void TestColorTooltip::cleanup()
{
    // Clears the current collection before the folder and its files go away.
    CollectionSettings::setCurrentCollection(QUuid());
    m_folder.reset();
}

// Fixed material: page names "Card A" (NAME0), "" (NAME1), "Karte A" (NAME2)
// shown in the order 2, 1, 0; row names "Amber" (0), "Ambre" (1), "" (2);
// extras "Interior only" (0), "" (1), "Matt" (2) shown in the order 2, 0.
void TestColorTooltip::tooltip_data()
{
    // Each row varies the flags, the code, the row name order and the collection name; all other
    // material keeps its defaults.
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariantList>("rowNameOrder");
    QTest::addColumn<QString>("collectionName");
    QTest::addColumn<QString>("expectedHtml");
    QTest::addColumn<QString>("expectedPlain");

    const QString code = QStringLiteral("A-100");
    const QVariantList order {1, 0};
    const QString name = QStringLiteral("Classic");

    // With no flag on, the mark-up form is the bare div and the plain form is an empty string.
    QTest::newRow("every flag off") << QStringList() << code << order << name
                                    << QStringLiteral("<div style=\"margin:2px;white-space:pre;\"></div>") << QString();
    // Line order with every flag on: collection name, page names, code, row names, italic extras,
    // page index, row index; the two numbers are not passed through kept.
    QTest::newRow("every flag on")
        << everyFlag << code << order << name
        << markup(kept({QStringLiteral("Classic"), QStringLiteral("Karte A"), QStringLiteral("Card A"),
                        QStringLiteral("A-100"), QStringLiteral("Ambre"), QStringLiteral("Amber")})
                  + QStringList {italic(kept(QStringLiteral("Matt"))), italic(kept(QStringLiteral("Interior only"))),
                                 QStringLiteral("5"), QStringLiteral("3")})
        << QStringLiteral("Classic\nKarte A\nCard A\nA-100\nAmbre\nAmber\nMatt\nInterior only\n5\n3");

    // For each flag alone, the lines it adds; the plain form of each row is these lines joined
    // with newlines.
    const QList<QPair<QString, QStringList>> single {
        {collectionFlag, {name}},
        {pageNameFlag, {QStringLiteral("Karte A"), QStringLiteral("Card A")}},
        {codeFlag, {code}},
        {rowNameFlag, {QStringLiteral("Ambre"), QStringLiteral("Amber")}},
        {pageIndexFlag, {QStringLiteral("5")}},
        {rowIndexFlag, {QStringLiteral("3")}},
        // Fallback names, used when the first name has no row.
        {QStringLiteral("color.tooltip.show.card.name"), {QStringLiteral("Karte A"), QStringLiteral("Card A")}},
        {QStringLiteral("color.tooltip.show.color.code"), {code}},
        {QStringLiteral("color.tooltip.show.color.name"), {QStringLiteral("Ambre"), QStringLiteral("Amber")}},
    };
    for (const auto &flag : single) {
        // Page and row index lines are numbers and are expected as they are, without kept.
        const bool number = flag.first == pageIndexFlag || flag.first == rowIndexFlag;
        QTest::addRow("only %s", qPrintable(flag.first))
            << QStringList {flag.first} << code << order << name
            << markup(number ? flag.second : kept(flag.second)) << plain(flag.second);
    }
    const QStringList extras {QStringLiteral("Matt"), QStringLiteral("Interior only")};
    // Both the current extras key and the fallback key give the two extras in order 2, 0, each
    // italic in the mark-up form.
    for (const QString &flag : {extraFlag, QStringLiteral("color.tooltip.show.auxiliary")}) {
        QTest::addRow("only %s", qPrintable(flag))
            << QStringList {flag} << code << order << name
            << markup({italic(kept(extras.at(0))), italic(kept(extras.at(1)))}) << plain(extras);
    }

    // An empty code gives no line, and order {2, 0} yields only "Amber" because row name column 2
    // is empty.
    QTest::newRow("empty code, names 2 and 0") << QStringList {codeFlag, rowNameFlag} << QString() << QVariantList {2, 0}
                                               << name << markup({kept(QStringLiteral("Amber"))}) << QStringLiteral("Amber");
    // With only the code flag on and an empty code, the result is the bare div and an empty plain
    // string.
    QTest::newRow("empty code alone") << QStringList {codeFlag} << QString() << order << name << markup({}) << QString();
    // 12, -1 and 10 fall outside 0..9 and are skipped, leaving columns 1 and 0: "Ambre" then
    // "Amber".
    QTest::newRow("columns outside 0..9 skipped")
        << QStringList {rowNameFlag} << code << QVariantList {12, 1, -1, 0, 10} << name
        << markup(kept({QStringLiteral("Ambre"), QStringLiteral("Amber")})) << QStringLiteral("Ambre\nAmber");
    // An empty row name order gives no name lines even with the flag on.
    QTest::newRow("no row name order") << QStringList {rowNameFlag} << code << QVariantList {} << name << markup({})
                                       << QString();
    // Unlike an empty code, an empty collection name still yields a line, so the plain form starts
    // with a newline before "3".
    QTest::newRow("empty collection name kept") << QStringList {collectionFlag, rowIndexFlag} << code << order
                                                << QString() << markup({kept(QString()), QStringLiteral("3")})
                                                << QStringLiteral("\n3");
    // The mark-up form shows a collection's text as written; the plain form keeps it.
    QTest::newRow("texts escaped in the mark-up form")
        << QStringList {codeFlag, collectionFlag} << QStringLiteral("<b>A&B</b>") << order
        << QStringLiteral("<i>\"Classic\"</i>")
        << markup(kept({QStringLiteral("&lt;i&gt;&quot;Classic&quot;&lt;/i&gt;"),
                        QStringLiteral("&lt;b&gt;A&amp;B&lt;/b&gt;")}))
        << QStringLiteral("<i>\"Classic\"</i>\n<b>A&B</b>");
}

// Writes the material for this row, adds a second enabled collection with every flag on, then
// checks both forms twice: once with no current collection and once with the tested collection
// current, so that the live read and the cached read must agree.
void TestColorTooltip::tooltip()
{
    QFETCH(QStringList, flags);
    QFETCH(QString, code);
    QFETCH(QVariantList, rowNameOrder);
    QFETCH(QString, collectionName);
    QFETCH(QString, expectedHtml);
    QFETCH(QString, expectedPlain);

    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("tooltip.db")));
    Material material;
    material.collectionName = collectionName;
    material.flags = flags;
    material.code = code;
    material.rowNameOrder = rowNameOrder;
    addMaterial(file, m_uuid, material);
    // Every flag of another collection of the file is on; none may leak in.
    file.addCollection(otherId, m_otherUuid, QStringLiteral("Other"), 2);
    // The second collection has no page or row; only its flags are present, and they must not
    // change the tested tooltip.
    file.enableCollection(otherId);
    for (const QString &flag : everyFlag)
        file.addSetting(otherId, flag, 1);
    QVERIFY(finishFixture(file));
    // colorTooltip takes its display orders from the loaded name orders, so these must be loaded
    // before any tooltip call.
    QCOMPARE(DB::loadNameOrders(m_uuid), DB::ResultOk);

    // Once read live, once through the cache of the current collection.
    for (const QUuid &current : {QUuid(), m_uuid}) {
        // A null uuid means no collection is current; m_uuid makes the tested collection current,
        // and its flags are then served from the cache.
        CollectionSettings::setCurrentCollection(current);
        const char *how = current.isNull() ? "without current collection" : "as current collection";
        QString got = CollectionSettings::colorTooltip(m_uuid, rowId, true);
        QVERIFY2(got == expectedHtml,
                 qPrintable(QStringLiteral("mark-up %1:\n  got      %2\n  expected %3")
                                .arg(QLatin1String(how), got, expectedHtml)));
        got = CollectionSettings::colorTooltip(m_uuid, rowId, false);
        QVERIFY2(got == expectedPlain,
                 qPrintable(QStringLiteral("plain %1:\n  got      %2\n  expected %3")
                                .arg(QLatin1String(how), got, expectedPlain)));
    }
}

// Each kind names one way in which no tooltip can be built; noRow sets it up after writing a valid
// file.
void TestColorTooltip::noRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("unknown row id") << QStringLiteral("unknown row");
    QTest::newRow("null uuid") << QStringLiteral("null");
    QTest::newRow("unregistered collection") << QStringLiteral("unregistered");
    QTest::newRow("file gone") << QStringLiteral("gone");
}

// Writes a valid collection with every flag on, breaks one input according to kind, and expects an
// empty string for both forms with no debug message.
void TestColorTooltip::noRow()
{
    QFETCH(QString, kind);

    const QString path = m_folder->filePath(QStringLiteral("tooltip.db"));
    {
        // The builder sits in its own scope, so it is destroyed before the "gone" kind removes the
        // file.
        CollectionFileBuilder file(path);
        Material material;
        material.flags = everyFlag;
        addMaterial(file, m_uuid, material);
        QVERIFY(finishFixture(file));
    }
    QUuid collection = m_uuid;
    qint64 row = rowId;
    if (kind == QLatin1String("unknown row")) {
        // 42 is not the id of the single row that addMaterial writes.
        row = 42;
    } else if (kind == QLatin1String("null")) {
        collection = QUuid();
    } else if (kind == QLatin1String("unregistered")) {
        // A fresh uuid that belongs to no collection in any file.
        collection = QUuid::createUuid();
    } else {
        // Registered, then the file disappears before the first open.
        QCOMPARE(DB::ensureCollectionsEnumerated(), 1);
        QVERIFY(QFile::remove(path));
    }
    // Loading name orders fails with ResultDatabaseUnavailable only when the file was removed; in
    // every other kind the file is intact.
    QCOMPARE(DB::loadNameOrders(m_uuid), kind == QLatin1String("gone") ? DB::ResultDatabaseUnavailable : DB::ResultOk);

    // Captures the messages logged during the two calls, so the check below can see any debug
    // output.
    MessageLog messages;
    QCOMPARE(CollectionSettings::colorTooltip(collection, row, true), QString());
    QCOMPARE(CollectionSettings::colorTooltip(collection, row, false), QString());
    QVERIFY2(messages.count(QtDebugMsg) == 0, "a missing row was reported");
}

// A page that cannot be read drops only the page name and page index lines.
void TestColorTooltip::unreadablePage_data()
{
    // True puts page 2 into a second collection of the same file; false leaves page 2 absent from
    // the file.
    QTest::addColumn<bool>("pageOfOtherCollection"); // else no such page at all

    QTest::newRow("page of another collection") << true;
    QTest::newRow("no such page") << false;
}

// The row names page 2, while the tested collection owns only page 1. The expected tooltip keeps
// every line except the page names and the page index 5, and still ends with row index 3.
void TestColorTooltip::unreadablePage()
{
    QFETCH(bool, pageOfOtherCollection);

    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("tooltip.db")));
    Material material;
    material.flags = everyFlag;
    // Page 2 does not belong to the tested collection, so neither case can resolve the row's page
    // from it.
    material.rowPageId = 2;
    addMaterial(file, m_uuid, material);
    if (pageOfOtherCollection) {
        file.addCollection(otherId, m_otherUuid, QStringLiteral("Other"), 2);
        file.enableCollection(otherId);
        CollectionFileBuilder::Page page;
        // Page 2 gets page index 9 and "Foreign card" names; neither value may appear in the
        // tested tooltip.
        page.id = 2;
        page.pageIndex = 9;
        page.names = QStringList {QStringLiteral("Foreign card"), QStringLiteral("Foreign card"),
                                  QStringLiteral("Foreign card")};
        file.addPage(otherId, page);
    }
    QVERIFY(finishFixture(file));
    QCOMPARE(DB::loadNameOrders(m_uuid), DB::ResultOk);

    // Lines in tooltip order: collection name, code, row names in order 1, 0, extras in order 2,
    // 0, row index.
    const QStringList lines {QStringLiteral("Classic"), QStringLiteral("A-100"), QStringLiteral("Ambre"),
                             QStringLiteral("Amber"), QStringLiteral("Matt"), QStringLiteral("Interior only"),
                             QStringLiteral("3")};
    QCOMPARE(CollectionSettings::colorTooltip(m_uuid, rowId, false), plain(lines));
    // Only the two extras are italic, and the row index stays bare, as in the full tooltip.
    const QStringList markupLines {kept(lines.at(0)), kept(lines.at(1)), kept(lines.at(2)), kept(lines.at(3)),
                                   italic(kept(lines.at(4))), italic(kept(lines.at(5))), lines.at(6)};
    QCOMPARE(CollectionSettings::colorTooltip(m_uuid, rowId, true), markup(markupLines));
}

// A My palette chip of another collection: flags, row, page and collection
// name come from the chip's collection, the name orders are the selected
// collection's. Separate files, so the same row and page ids name different
// colours.
void TestColorTooltip::chipOfAnotherCollection()
{
    {
        // Alpha uses the tested uuid, every flag on, and orders of {1} for all three name lists,
        // so each list shows only its column 1.
        CollectionFileBuilder alpha(m_folder->filePath(QStringLiteral("alpha.db")));
        Material material;
        material.collectionName = QStringLiteral("Alpha");
        material.flags = everyFlag;
        material.pageNames = QStringList {QStringLiteral("A page 0"), QStringLiteral("A page 1")};
        material.code = QStringLiteral("A-1");
        material.rowNames = QStringList {QStringLiteral("A row 0"), QStringLiteral("A row 1")};
        material.rowExtras = QStringList {QStringLiteral("A extra 0"), QStringLiteral("A extra 1")};
        material.pageOrder = QVariantList {1};
        material.rowNameOrder = QVariantList {1};
        material.rowExtraOrder = QVariantList {1};
        addMaterial(alpha, m_uuid, material);
        QVERIFY(finishFixture(alpha));
    }
    {
        CollectionFileBuilder beta(m_folder->filePath(QStringLiteral("beta.db")));
        Material material;
        // Beta lives in its own file under database id 9. Its orders {0} would pick column 0 if
        // they were used, but the expected tooltip shows column 1.
        material.collectionId = 9;
        material.collectionName = QStringLiteral("Beta");
        // Only the collection name, the fallback page name, the fallback row name and the page
        // index are on, so Beta's code, extras and row index stay hidden.
        material.flags = QStringList {collectionFlag, QStringLiteral("color.tooltip.show.card.name"),
                                      QStringLiteral("color.tooltip.show.color.name"), pageIndexFlag};
        material.pageIndex = 8;
        material.pageNames = QStringList {QStringLiteral("B page 0"), QStringLiteral("B page 1")};
        material.rowIndex = 6;
        material.code = QStringLiteral("B-1");
        material.rowNames = QStringList {QStringLiteral("B row 0"), QStringLiteral("B row 1")};
        material.rowExtras = QStringList {QStringLiteral("B extra 0"), QStringLiteral("B extra 1")};
        material.pageOrder = QVariantList {0};
        material.rowNameOrder = QVariantList {0};
        material.rowExtraOrder = QVariantList {0};
        addMaterial(beta, m_otherUuid, material);
        QVERIFY(finishFixture(beta));
    }

    // The selected collection, as a collection change leaves it.
    QCOMPARE(DB::loadNameOrders(m_uuid), DB::ResultOk);
    // Makes Alpha current, so Alpha's flags are cached while Beta is queried.
    CollectionSettings::setCurrentCollection(m_uuid);

    // Alpha with every flag on: name, page name column 1, code, row name column 1, extra column 1,
    // page index 5, row index 3.
    const QString alphaTooltip = QStringLiteral("Alpha\nA page 1\nA-1\nA row 1\nA extra 1\n5\n3");
    QCOMPARE(CollectionSettings::colorTooltip(m_uuid, rowId, false), alphaTooltip);
    // Beta's flags, page, row and name combine with Alpha's orders: page and row name column 1,
    // then page index 8.
    QCOMPARE(CollectionSettings::colorTooltip(m_otherUuid, rowId, false),
             QStringLiteral("Beta\nB page 1\nB row 1\n8"));
    // In the mark-up form the page index 8 is appended bare, after the three kept texts.
    QCOMPARE(CollectionSettings::colorTooltip(m_otherUuid, rowId, true),
             markup(kept({QStringLiteral("Beta"), QStringLiteral("B page 1"), QStringLiteral("B row 1")})
                    + QStringList {QStringLiteral("8")}));
    // Querying Beta must leave Alpha's cached flags and result unchanged when Alpha is queried
    // again.
    QVERIFY2(CollectionSettings::colorTooltip(m_uuid, rowId, false) == alphaTooltip,
             "the selected collection's tooltip changed after a chip of another collection");
}

// Creates the application object and runs every private slot of TestColorTooltip as a test.
QTEST_MAIN(TestColorTooltip)
#include "tst_colortooltip.moc"
