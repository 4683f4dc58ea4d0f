// The sample collections, read back through the engine exactly as the
// picker reads them: every key, setting, page and mapping that the picker
// needs must be there and make sense.

#include "SampleCollections.h"
#include "SettingsSandbox.h"

#include "Engine.h"
#include "db/Collection.h"
#include "db/CollectionRegistry.h"
#include "db/CrossCollectionQueries.h"
#include "db/NameOrders.h"
#include "db/NavigationQueries.h"
#include "db/PageQueries.h"
#include "db/SchemeQueries.h"
#include "db/SettingQueries.h"
#include "db/TabPageQueries.h"
#include "db/ThemeQueries.h"
#include "settings/CollectionSettings.h"
#include "util/ColorLab.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"
#include "settings/Settings.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/ColorTrendsetViewport.h"
#include "widgets/ColorTrendsetWidget.h"
#include "widgets/MainWidget.h"
#include "widgets/TexturesViewport.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

#include <limits>
#include <memory>

namespace DB = Velmar::DB;
namespace Samples = Velmar::Samples;
using Velmar::CollectionSettings;
using Velmar::Samples::uuidOf;

// Registers the sample-collection type with the meta-type system so that it can be held in a
// QVariant or a test data column.
Q_DECLARE_METATYPE(Samples::SampleCollection)

namespace {

// cxfObjectNames matches Object elements against this namespace URI, so an element with that local
// name in any other namespace is skipped.
const char *const cxfNamespace = "http://colorexchangeformat.com/CxF3-core";

// The collections a user is offered, in collection order.
const QVector<Samples::SampleCollection> offered {Samples::interiors, Samples::facades, Samples::lantern,
                                                  Samples::meadow};

// Theme images that only the global collection holds.
const QStringList globalImageKeys {
    "image.widget.main.background", "image.widget.bar.background",
    "image.mypalette.eraser", "image.mypalette.grid.off", "image.mypalette.trash", "image.mypalette.zoom",
    "image.mypalette.clear.question.icon",
    "image.mypalettefull.back", "image.mypalettefull.slider.background",
    "image.mypalettefull.slider.background.mask", "image.mypalettefull.slider.thumb",
    "image.widget.dropdown.arrow.up", "image.widget.dropdown.arrow.down", "image.capsure.button.normal",
    "image.widget.color.wheel.background",
    "image.mood.fresh.normal", "image.mood.fresh.selected", "image.mood.warm.normal", "image.mood.warm.selected",
    "image.mood.calm.normal", "image.mood.calm.selected", "image.mood.rich.normal", "image.mood.rich.selected",
    "image.mood.offwhite.normal", "image.mood.offwhite.selected", "image.mood.neutral.normal",
    "image.mood.neutral.selected", "image.mood.disabled", "image.tick.normal",
    "image.widget.search.magnifying.glass", "image.widget.roll.backward.normal", "image.widget.roll.backward.down",
    "image.widget.roll.forward.normal", "image.widget.roll.forward.down",
    "image.scheme.harmonising.normal", "image.scheme.harmonising.selected",
    "image.scheme.contrasting.normal", "image.scheme.contrasting.selected",
    "image.scheme.wide.contrast.normal", "image.scheme.wide.contrast.selected",
    "image.scheme.dynamic.normal", "image.scheme.dynamic.selected",
    "image.scheme.dramatic.normal", "image.scheme.dramatic.selected",
    "image.scheme.tonal.neutral.normal", "image.scheme.tonal.neutral.selected",
    "image.complementary.neutral.marker.normal", "image.complementary.neutral.marker.selected",
    "image.color.trendset.group.open", "image.color.trendset.group.closed",
};

// Theme images that every collection brings itself.
const QStringList ownImageKeys {"image.banner", "image.about.logo", "image.mto"};

// Every text the picker, its dialogs and the host add-on ask for.
const QStringList textKeys {
    "color.palette.motto", "color.palette.copyright", "common.filedialog.palettefile.filtername",
    "common.filedialog.textfile.filtername", "mypalette.palette.load", "mypalette.palette.save",
    "common.filedialog.palettefile.defaultfilename", "common.filedialog.palettefile.opendialogcaption",
    "common.filedialog.palettefile.savedialogcaption", "motto", "license.copyright",
    "mypalette.note.instructions", "mypalette.clearpalettebutton.question", "common.confirmation.dialog.caption",
    "capsure.dialog.caption", "capsure.dialog.todo",
    "mood.filter.all.moods", "mood.filter.exterior.colors", "do.not.show.mto",
    "tiptext.mood.fresh.button", "tiptext.mood.warm.button", "tiptext.mood.calm.button",
    "tiptext.mood.rich.button", "tiptext.mood.offwhite.button", "tiptext.mood.neutral.button",
    "color.palette.enter.search.text", "color.palette.search.no.match",
    "tab.bar.color.schemes.caption", "tab.bar.products.caption", "tab.bar.color.trendset.caption",
    "tab.bar.textures.caption",
    "harmonizer.palette.scheme.harmonic", "harmonizer.palette.scheme.contrast",
    "harmonizer.palette.scheme.wide.contrast", "harmonizer.palette.scheme.dynamic",
    "harmonizer.palette.scheme.dramatic", "harmonizer.palette.scheme.tonal.neutral",
    "harmonizer.palette.scheme.complementary.neutral", "harmonizer.palette.scheme.natural.neutral",
    "tiptext.harmonizer.palette.scheme.harmonic", "tiptext.harmonizer.palette.scheme.contrast",
    "tiptext.harmonizer.palette.scheme.wide.contrast", "tiptext.harmonizer.palette.scheme.dynamic",
    "tiptext.harmonizer.palette.scheme.dramatic", "tiptext.harmonizer.palette.scheme.tonal.neutral",
    "tiptext.harmonizer.palette.scheme.complementary.neutral", "tiptext.harmonizer.palette.scheme.natural.neutral",
    "harmonizer.drag.drop.message", "textures.select.message", "colormatcher.dialog.caption",
    "aboutbox.caption", "aboutbox.main", "aboutbox.copyright", "aboutbox.version",
    "aboutbox.qt.license.button", "aboutbox.close.button",
    "color.palette.caption", "revit.selectcolor.button",
    "revit.ribbon.panelname", "revit.ribbon.pickbuttonname", "revit.ribbon.pickbuttontext",
    "revit.ribbon.pickbuttontooltip", "revit.toolbar.toolbarname", "revit.toolbar.pickbuttonname",
    "revit.toolbar.pickbuttontext", "revit.toolbar.pickbuttontooltip",
};

// Every per-collection setting the picker reads; "a|b" is a setting with its
// older name, either of which serves.
const QStringList settingNames {
    "collection.enabled", "max.chips.on.a.page", "card.type", "num.of.segments", "first.segment.angle",
    "segment.increment.orientation", "mode.card", "mode.mood", "product.groups.mode",
    "product.group.productname.productcode.separator:string", "has.exterior.filter", "mood.visible",
    "has.color.schemes.page", "color.tooltip.show.collection.name",
    "color.tooltip.show.page.name|color.tooltip.show.card.name",
    "color.tooltip.show.row.code|color.tooltip.show.color.code",
    "color.tooltip.show.row.name|color.tooltip.show.color.name",
    "color.tooltip.show.row.auxiliary.info|color.tooltip.show.auxiliary",
    "color.tooltip.show.page.index", "color.tooltip.show.row.row.index",
    "export.color.name.append.product.code", "capsure.enabled", "capsure.priority",
    "capsure.folder.to.watch.windows", "capsure.filename.to.watch", "save.palette.text.format",
    "has.product.groups.page", "has.color.trendset.page", "has.textures.page",
    "widget.color.trendset.chip.width", "widget.color.trendset.chip.height", "texture.size",
    "cie2000.delta.intervals", "header.link", "help.link",
};
// Settings read as lists; settingsPresent requires each one to be non-empty in every offered
// collection, with no older name and no deliberate default.
const QStringList listSettingNames {
    "tab.bar.page", "schemes", "page.name.search.order", "page.name.display.order", "row.name.search.order",
    "row.name.display.order", "row.extra.display.order",
};

// Settings some collections leave out on purpose, because the default is
// what they want: the texture size comes from the global collection, and
// collections without Capsure need no watched folder, file or priority.
const QHash<QString, QStringList> deliberateDefaults {
    {Samples::facades.systemId, {"texture.size"}},
    {Samples::lantern.systemId,
     {"texture.size", "capsure.priority", "capsure.folder.to.watch.windows", "capsure.filename.to.watch"}},
    {Samples::meadow.systemId, {"capsure.priority", "capsure.folder.to.watch.windows", "capsure.filename.to.watch"}},
};

// One data row per offered collection.
void addOfferedCollections()
{
    // Each row is named by the collection's system id and carries its uuid in the column that the
    // test functions fetch as collection.
    QTest::addColumn<QUuid>("collection");
    for (const auto &collection : offered)
        QTest::newRow(collection.systemId) << uuidOf(collection);
}

// Every page of the collection in page-index order, until the first index
// that does not resolve.
QVector<DB::ColorPage> allPages(const QUuid &collection)
{
    // Indices start at 1 and the first failing lookup ends the walk, so a gap in the numbering
    // hides every later page; pagesResolve checks that the index after the last page fails.
    QVector<DB::ColorPage> pages;
    for (int index = 1;; ++index) {
        DB::ColorPage page;
        if (DB::getPageByIndex(collection, index, page) != DB::ResultOk)
            break;
        pages << page;
    }
    return pages;
}

// The first colour (page index, row index) for which accept is true.
template<typename Accept>
bool findBase(const QVector<DB::ColorPage> &pages, Accept accept, int &pageIndex, int &rowIndex)
{
    // Goes through the pages in the order given, then the rows in page order; on false, pageIndex
    // and rowIndex keep whatever the caller set them to.
    for (const DB::ColorPage &page : pages) {
        for (const DB::ColorEntry &row : page.rows) {
            if (accept(page, row)) {
                pageIndex = page.pageIndex;
                rowIndex = row.rowIndex;
                return true;
            }
        }
    }
    return false;
}

// Lines of a colour-to-colour scheme grid: a new line wherever the segment changes.
int segmentRuns(const std::vector<DB::ColorEntry> &rows)
{
    // Counts the maximal runs of equal consecutive segments: segments 3, 3, 5, 5, 3 give three
    // runs, because a segment that comes back starts a new line. An empty vector gives 0.
    int runs = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == 0 || rows[i].segment != rows[i - 1].segment)
            ++runs;
    }
    return runs;
}

// The texts of a help page's marked-up claims, by class: <span class="x">
// and <code class="x">.
QHash<QString, QString> markedClaims(const QString &html)
{
    QHash<QString, QString> claims;
    // The back-reference makes the closing tag match the opening one, and [^<]* stops the text at
    // any inner tag, so nested markup is not captured; a later claim with the same class replaces
    // an earlier one.
    static const QRegularExpression marked(QStringLiteral("<(span|code) class=\"([a-z-]+)\">([^<]*)</\\1>"));
    for (auto it = marked.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString text = match.captured(3);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        // &amp; is decoded last, so the text &amp;lt; yields the literal &lt; rather than <.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        claims.insert(match.captured(2), text);
    }
    return claims;
}

// The pages that rolling forward shows under a mood filter with the
// exterior box unticked, from the first one of the wheel's first segment
// until it comes round again; empty when no page passes.
QVector<DB::ColorPage> rolledPages(const QUuid &collection, int mood, int bound)
{
    QVector<DB::ColorPage> rolled;
    DB::ColorPage page;
    // Rolling starts at segment 1 with the exterior flag false; if no page passes the mood filter
    // there, the result is empty.
    if (DB::getFirstPageOfSegment(collection, 1, mood, false, page) != DB::ResultOk)
        return rolled;
    const int first = page.pageIndex;
    do {
        rolled << page;
        DB::ColorPage next;
        if (DB::getAdjacentPage(collection, page.pageIndex, Velmar::Forward, mood, false, next) != DB::ResultOk)
            break;
        page = next;
    } while (page.pageIndex != first && rolled.size() <= bound);
    return rolled;
}

// Where the picker puts its parts: the layout of a main widget of the
// picker's size.
const Velmar::MainWidgetLayout &pickerLayout()
{
    // Built once per process from a temporary main widget and copied out before that widget is
    // destroyed; later calls get the cached copy.
    static const Velmar::MainWidgetLayout layout = [] {
        Velmar::MainWidget *slot = nullptr;
        Velmar::MainWidget widget(&slot);
        return widget.currentLayout();
    }();
    return layout;
}

// Makes the collection the one the picker shows, as choosing it does.
void showCollection(const QUuid &collection)
{
    // Sets the remembered and the current collection and loads that collection's name orders
    // before any widget of the calling test is built.
    Velmar::Settings::setLastUsedCollection(collection);
    CollectionSettings::setCurrentCollection(collection);
    DB::loadNameOrders(collection);
}

// Names of the cc:Object elements of a CxF3 document.
QStringList cxfObjectNames(const QByteArray &bytes)
{
    QStringList names;
    QXmlStreamReader xml(bytes);
    // atEnd also turns true on a parse error, so a malformed document yields only the names read
    // up to that point.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Object")
            && xml.namespaceUri() == QLatin1String(cxfNamespace)) {
            // An Object element without a Name attribute contributes an empty string.
            names << xml.attributes().value(QLatin1String("Name")).toString();
        }
    }
    return names;
}

} // namespace

// Every case reads the collections generated once in initTestCase; the data-driven cases run once
// per offered collection through addOfferedCollections.
class TestSampleCollections : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void offersCollectionsOfTwoFiles();
    void globalThemeImages_data();
    void globalThemeImages();
    void globalThemeTextItems();
    void preferredFontFace();
    void ownThemeImages_data();
    void ownThemeImages();
    void texts_data();
    void texts();
    void settingsPresent_data();
    void settingsPresent();
    void settingsReadAsIntended_data();
    void settingsReadAsIntended();
    void pagesResolve_data();
    void pagesResolve();
    void cardCaptionsTellPagesApart_data();
    void cardCaptionsTellPagesApart();
    void cardCaptionsFitTheirCards_data();
    void cardCaptionsFitTheirCards();
    void helpLinksOpenAPage_data();
    void helpLinksOpenAPage();
    void helpPagesTellWhatRollingAndSearchDo_data();
    void helpPagesTellWhatRollingAndSearchDo();
    void storedLabMatchesRgb_data();
    void storedLabMatchesRgb();
    void colorToColorSchemes_data();
    void colorToColorSchemes();
    void cardToCardSchemes_data();
    void cardToCardSchemes();
    void colorToCardSchemes_data();
    void colorToCardSchemes();
    void sintaraSchemes();
    void trendGroups_data();
    void trendGroups();
    void trendNamesFitTheirChips_data();
    void trendNamesFitTheirChips();
    void trendsPageShowsWholeNames_data();
    void trendsPageShowsWholeNames();
    void textures_data();
    void textures();
    void texturesTellApart_data();
    void texturesTellApart();
    void products_data();
    void products();
    void capsureViewAndScan();
    void paletteFileVersion3();
    void paletteFileVersion2();
    void largeCollection();
    void reportsUnwritableFolders_data();
    void reportsUnwritableFolders();

private:
    // Points the engine at a database folder and enumerates that folder's collections afresh.
    void useFolder(const QString &databaseFolder);

    // Generating takes seconds, so one folder serves every case; the cases
    // only read it, and init() points the engine back at it.
    std::unique_ptr<Velmar::Testing::SettingsSandbox> m_settings;
    // Removed together with the test object; holds the SQLite, demo and all-users folders that
    // initTestCase generates into.
    QTemporaryDir m_root;
    QString m_databaseFolder;
    QString m_demoFolder;
    QString m_allUsersFolder;
};

void TestSampleCollections::initTestCase()
{
    QVERIFY2(m_root.isValid(), "cannot create a temporary folder");
    // The settings sandbox is created before anything is written or the engine starts, and it
    // lasts as long as the test object.
    m_settings = std::make_unique<Velmar::Testing::SettingsSandbox>();
    m_databaseFolder = m_root.filePath(QStringLiteral("SQLite"));
    m_demoFolder = m_root.filePath(QStringLiteral("demo"));
    m_allUsersFolder = m_root.filePath(QStringLiteral("all-users"));
    Samples::Options options;
    options.demoFolder = m_demoFolder;
    options.allUsersFolder = m_allUsersFolder;
    QString error;
    // Writes the sample databases and, through the options, the demo files and the Capsure scan
    // into their own folders; on failure, error receives the reason.
    QVERIFY2(Samples::writeSampleCollections(m_databaseFolder, options, &error), qPrintable(error));
    // The engine is started once, on the generated database folder; init only points it back
    // there.
    QCOMPARE(Velmar::initializeEngine(QString(), m_databaseFolder), DB::ResultOk);
}

void TestSampleCollections::init()
{
    // Pointing the engine back before each case undoes largeCollection's switch to its own folder.
    useFolder(m_databaseFolder);
}

void TestSampleCollections::useFolder(const QString &databaseFolder)
{
    Velmar::databaseFolder = databaseFolder;
    // The registry is cleared so that enumeration reads the folder afresh instead of keeping the
    // collections of an earlier folder; the enumeration call must return 1.
    DB::collectionRegistry.clear();
    QCOMPARE(DB::ensureCollectionsEnumerated(), 1);
}

void TestSampleCollections::offersCollectionsOfTwoFiles()
{
    QList<QUuid> expected;
    for (const auto &collection : offered)
        expected << uuidOf(collection);
    // listCollections must return the offered collections in exactly this order.
    QCOMPARE(DB::listCollections(), expected);

    QSet<QString> files;
    for (const auto &collection : offered) {
        QSharedPointer<DB::Collection> read;
        QCOMPARE(DB::getCollection(uuidOf(collection), read), DB::ResultOk);
        QCOMPARE(read->name(), QLatin1String(collection.name));
        QCOMPARE(read->systemId, QLatin1String(collection.systemId));
        // Database paths go into a set, so collections that share a file count once; the four
        // offered collections must come from two files.
        files << DB::collectionRegistry.value(uuidOf(collection)).databasePath;
    }
    QVERIFY2(files.size() == 2, "the offered collections should come from two files");
    QVERIFY2(DB::collectionRegistry.contains(DB::globalCollectionUuid), "the global collection is not registered");
    // The global collection, which theme images and shared settings are read from, must live in
    // the interiors' file.
    QCOMPARE(DB::collectionRegistry.value(DB::globalCollectionUuid).databasePath,
             DB::collectionRegistry.value(uuidOf(Samples::interiors)).databasePath);
    // Only the offered collections may be registered: neither the disabled collection nor the
    // benchmark one, which is written only when largeRows asks for it.
    QVERIFY2(!DB::collectionRegistry.contains(uuidOf(Samples::archive)),
             "the disabled collection was registered");
    QVERIFY2(!DB::collectionRegistry.contains(uuidOf(Samples::spectrum)),
             "the benchmark collection was written without being asked for");
}

void TestSampleCollections::globalThemeImages_data()
{
    QTest::addColumn<QString>("key");
    for (const QString &key : globalImageKeys)
        QTest::newRow(qPrintable(key)) << key;
}

void TestSampleCollections::globalThemeImages()
{
    QFETCH(QString, key);
    const QImage image = Velmar::globalThemeImage(key, QSize());
    QVERIFY2(!image.isNull(), qPrintable(key + " is missing or does not decode"));
    // A decoded image of 1 × 1 or less is treated as showing nothing.
    QVERIFY2(image.width() > 1 && image.height() > 1, qPrintable(key + " is too small to show anything"));
}

void TestSampleCollections::globalThemeTextItems()
{
    // The default is a colour no theme is expected to use, so getting it back means the key was
    // missing or did not parse as a colour.
    const QColor unset(1, 2, 3, 4);
    const QColor text = Velmar::globalThemeColor(QStringLiteral("color.widget.collectionselector.text"), unset);
    QVERIFY2(text != unset, "the collection selector's text colour is missing or not r,g,b");
    QCOMPARE(text.alpha(), 255);

    for (const QString &key : {QStringLiteral("list.of.preferred.font.faces"),
                               QStringLiteral("list.of.preferred.font.faces.windows")}) {
        QByteArray bytes;
        QCOMPARE(DB::getThemeItem(DB::globalCollectionUuid, key, bytes), DB::ResultOk);
        // Entries are separated by semicolons and empty parts are dropped, so a trailing semicolon
        // is allowed; each entry must be face,size with a positive size, such as DejaVu Sans,10.
        const QStringList entries = QString::fromUtf8(bytes).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QVERIFY2(!entries.isEmpty(), qPrintable(key + " is empty"));
        for (const QString &entry : entries) {
            const QStringList parts = entry.split(QLatin1Char(','));
            QVERIFY2(parts.size() == 2 && parts.at(1).toInt() > 0,
                     qPrintable(QStringLiteral("%1: entry \"%2\" is not face,size").arg(key, entry)));
        }
    }
    QByteArray faces;
    // The return code was already checked in the loop above; here only the first face of the
    // general list matters.
    DB::getThemeItem(DB::globalCollectionUuid, QStringLiteral("list.of.preferred.font.faces"), faces);
    QVERIFY2(faces.startsWith("DejaVu Sans,"), faces.constData());

    // The shared settings that collections may leave out.
    QCOMPARE(DB::getSetting(DB::globalCollectionUuid, QStringLiteral("has.textures.page"), QVariant()).toInt(), 1);
    // A default of (−1, −1) is not a valid size, so a valid result shows that texture.size was
    // found and parsed.
    QVERIFY2(CollectionSettings::textureSize(DB::globalCollectionUuid, QSize(-1, -1)).isValid(),
             "the global collection's texture.size is not width,height");
}

void TestSampleCollections::preferredFontFace()
{
    // The engine can only pick a face that is installed, so the case is skipped where DejaVu Sans
    // is absent.
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        QSKIP("DejaVu Sans is not installed here");
    QCOMPARE(Velmar::preferredFontFace(), QStringLiteral("DejaVu Sans"));
}

void TestSampleCollections::ownThemeImages_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QString>("key");
    // One row for each pair of offered collection and own image key, named by the system id and
    // the key.
    for (const auto &collection : offered) {
        for (const QString &key : ownImageKeys)
            QTest::addRow("%s %s", collection.systemId, qPrintable(key)) << uuidOf(collection) << key;
    }
}

void TestSampleCollections::ownThemeImages()
{
    QFETCH(QUuid, collection);
    QFETCH(QString, key);
    const QImage image = Velmar::themeImage(collection, key, QSize());
    QVERIFY2(!image.isNull(), qPrintable(key + " is missing or does not decode"));
}

void TestSampleCollections::texts_data()
{
    addOfferedCollections();
}

void TestSampleCollections::texts()
{
    QFETCH(QUuid, collection);
    for (const QString &key : textKeys) {
        const QString text = Velmar::localized(collection, key);
        // A text equal to its key counts as missing, and a text of only whitespace counts as
        // empty.
        QVERIFY2(text != key, qPrintable(QStringLiteral("no text for %1").arg(key)));
        QVERIFY2(!text.trimmed().isEmpty(), qPrintable(QStringLiteral("empty text for %1").arg(key)));
    }
}

void TestSampleCollections::settingsPresent_data()
{
    addOfferedCollections();
}

void TestSampleCollections::settingsPresent()
{
    QFETCH(QUuid, collection);
    QSharedPointer<DB::Collection> read;
    QCOMPARE(DB::getCollection(collection, read), DB::ResultOk);
    // The settings this collection must leave out; a collection without an entry in
    // deliberateDefaults gets an empty list and must have every setting.
    const QStringList defaults = deliberateDefaults.value(read->systemId);
    for (const QString &names : settingNames) {
        bool present = false;
        // getSetting with a null default returns null for a missing name, so present becomes true
        // if either the current or the older name is stored.
        for (const QString &name : names.split(QLatin1Char('|')))
            present = present || !DB::getSetting(collection, name, QVariant()).isNull();
        // Deliberate defaults are listed under the current name, the part before the bar; such a
        // setting must be absent under both names.
        const QString first = names.section(QLatin1Char('|'), 0, 0);
        if (defaults.contains(first))
            QVERIFY2(!present, qPrintable(first + " should be left to its default"));
        else
            QVERIFY2(present, qPrintable(QStringLiteral("%1 is missing").arg(names)));
    }
    for (const QString &name : listSettingNames)
        QVERIFY2(!DB::getSettingList(collection, name).isEmpty(), qPrintable(name + " is missing"));
}

void TestSampleCollections::settingsReadAsIntended_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<int>("cardType");
    QTest::addColumn<int>("cardMode");
    QTest::addColumn<bool>("capsure");
    QTest::newRow("interiors") << uuidOf(Samples::interiors) << int(Velmar::CardTypeNormal)
                               << int(Velmar::ModeColorToColor) << true;
    QTest::newRow("facades") << uuidOf(Samples::facades) << int(Velmar::CardTypeNormal)
                             << int(Velmar::ModeCardToCard) << true;
    QTest::newRow("lantern") << uuidOf(Samples::lantern) << int(Velmar::CardTypeSintara)
                             << int(Velmar::ModeColorToColor) << false;
    QTest::newRow("meadow") << uuidOf(Samples::meadow) << int(Velmar::CardTypeNormal)
                            << int(Velmar::ModeColorToCard) << false;
}

void TestSampleCollections::settingsReadAsIntended()
{
    QFETCH(QUuid, collection);
    QFETCH(int, cardType);
    QFETCH(int, cardMode);
    QFETCH(bool, capsure);

    // The expected values come from the data row: card type, card mode and whether Capsure is on
    // differ from one collection to the next.
    QCOMPARE(int(CollectionSettings::cardType(collection)), cardType);
    QCOMPARE(int(CollectionSettings::cardMode(collection)), cardMode);
    QVERIFY2(CollectionSettings::maxChipsOnAPage(collection) > 0, "the scheme grid needs chips per line");
    QVERIFY2(CollectionSettings::segmentIncrementOrientation(collection) != Velmar::OrientationNone,
             "the wheel needs an orientation");
    QVERIFY2(CollectionSettings::moodMode(collection) != Velmar::MoodModeNone, "mode.mood is not a known mode");
    QVERIFY2(CollectionSettings::hasColorSchemesPage(collection), "the collection lends its schemes elsewhere");
    // The available tab pages form a bit mask, 1 | 2 | 4 | 8 = 15, so all four pages are offered.
    QCOMPARE(CollectionSettings::availableTabBarPages(collection), 1 | 2 | 4 | 8);
    QVector<int> tabs = CollectionSettings::tabBarPages(collection);
    // The configured tab order may be any order, so it is sorted before being compared with the
    // four page values.
    std::sort(tabs.begin(), tabs.end());
    QCOMPARE(tabs, (QVector<int> {1, 2, 4, 8}));
    const QVector<int> schemes = CollectionSettings::schemes(collection);
    // The test takes 0 as the value for a scheme name the reader does not know.
    QVERIFY2(!schemes.isEmpty() && !schemes.contains(0), "a scheme name is not one the schemer knows");
    QVERIFY2(CollectionSettings::textureSize(collection, QSize(-1, -1)).isValid(), "no usable texture.size");
    // The test takes {0.05} as the value the reader falls back to when the list does not parse.
    QVERIFY2(CollectionSettings::cie2000DeltaIntervals(collection) != QVector<double> {0.05},
             "cie2000.delta.intervals does not parse");
    QVERIFY2(CollectionSettings::tooltipShowPageName(collection) && CollectionSettings::tooltipShowRowCode(collection)
                 && CollectionSettings::tooltipShowRowName(collection)
                 && CollectionSettings::tooltipShowRowAuxiliaryInfo(collection),
             "a tooltip line is off");
    QVERIFY2(!CollectionSettings::headerLink(collection).isEmpty(), "no header link");
    QCOMPARE(CollectionSettings::capsureEnabled(collection), capsure);
    if (capsure) {
        // The folder keeps the %PROGRAMDATA% placeholder; capsureViewAndScan replaces it with the
        // all-users folder to find the scan.
        QVERIFY2(CollectionSettings::capsureFolderToWatch(collection).startsWith(QLatin1String("%PROGRAMDATA%")),
                 "the Capsure folder should lie below the all-users folder");
        QVERIFY2(!CollectionSettings::capsureFilenameToWatch(collection).isEmpty(), "no Capsure file name");
    }
    // The tooltip of a real row shows something.
    DB::ColorEntry row;
    // Page 1, row 1 must exist in every collection, and its tooltip must contain the row's code.
    QCOMPARE(DB::getRowByIndex(collection, 1, 1, row), DB::ResultOk);
    DB::loadNameOrders(collection);
    QVERIFY2(CollectionSettings::colorTooltip(collection, row.id, false).contains(row.code()),
             "the colour tooltip does not show the code");
}

void TestSampleCollections::pagesResolve_data()
{
    addOfferedCollections();
}

void TestSampleCollections::pagesResolve()
{
    QFETCH(QUuid, collection);
    const QVector<DB::ColorPage> pages = allPages(collection);
    // An empty list means that the very first index does not resolve.
    QVERIFY2(!pages.isEmpty(), "page 1 does not resolve");
    QSet<QString> codes;
    QSet<int> segments;
    QSet<int> moods;
    for (const DB::ColorPage &page : pages) {
        QVERIFY2(page.isValid(), qPrintable(QStringLiteral("page %1 is not valid").arg(page.pageIndex)));
        QVERIFY2(!page.rows.isEmpty(), qPrintable(QStringLiteral("page %1 has no rows").arg(page.pageIndex)));
        QVERIFY2(!page.name(0).isEmpty(), qPrintable(QStringLiteral("page %1 has no name").arg(page.pageIndex)));
        for (int i = 0; i < page.rows.size(); ++i) {
            const DB::ColorEntry &row = page.rows.at(i);
            // Row indices within a page must run 1, 2, 3 and so on, with no gap and no repeat.
            QVERIFY2(row.rowIndex == i + 1,
                     qPrintable(QStringLiteral("page %1: row %2 has index %3").arg(page.pageIndex).arg(i + 1).arg(row.rowIndex)));
            QCOMPARE(row.segment, page.segment);
            // Codes are gathered over the whole collection, so a code repeated on another page
            // also fails.
            QVERIFY2(!codes.contains(row.code()), qPrintable(QStringLiteral("code %1 twice").arg(row.code())));
            codes << row.code();
        }
        segments << page.segment;
        moods << page.mood;
    }
    // Exactly the pages there are: the next index is not found.
    DB::ColorPage beyond;
    // The index after the last page must fail with ResultQueryFailed, which shows that allPages
    // did not stop at a gap.
    QCOMPARE(DB::getPageByIndex(collection, pages.size() + 1, beyond), DB::ResultQueryFailed);
    if (collection == uuidOf(Samples::interiors)) {
        QCOMPARE(segments.size(), CollectionSettings::numOfSegments(collection));
        QCOMPARE(moods, (QSet<int> {1, 2, 3, 4, 5, 6}));
        // Assumes eight rows a page: 188 pages give 1,504 colours and pass, while 187 give 1,496
        // and fail.
        QVERIFY2(pages.size() * 8 >= 1500, "the interior collection should have about 1,500 colours");
        // Moods 2, 3, 5 and 6 must each have at least one exterior page, so the exterior filter
        // has something to show under them.
        for (int mood : {2, 3, 5, 6})
            QVERIFY2(DB::hasExteriorPages(collection, mood), "an exterior mood has no exterior page");
    }
}

void TestSampleCollections::cardCaptionsTellPagesApart_data()
{
    addOfferedCollections();
}

// The card roller cuts a page's name to its middle card: no two pages of a
// collection may read alike there, or rolling seems to show one card twice.
void TestSampleCollections::cardCaptionsTellPagesApart()
{
    QFETCH(QUuid, collection);
    // pageNameDisplayOrder takes no collection, so this collection's name orders are loaded before
    // the display column is read below.
    DB::loadNameOrders(collection);
    const QFont font = Velmar::boldFont(1);
    const int captionHeight = Velmar::CardRollerWidget::captionHeight(font);
    // The middle card, index 1, of a 210 × 300 roller; its caption rect must be 100 pixels wide
    // for the test to apply.
    const QRect middle = Velmar::CardRollerWidget::cardRectFor(1, QSize(210, 300), captionHeight);
    const int width = Velmar::CardRollerWidget::captionRectFor(middle, captionHeight).width();
    QCOMPARE(width, 100);
    const QFontMetrics metrics(font);
    // The first column of the page-name display order, or column 0 when the order is empty.
    const int column = int(DB::pageNameDisplayOrder().value(0, 0));

    QHash<QString, int> shown; // caption as cut -> page index
    for (const DB::ColorPage &page : allPages(collection)) {
        // Eliding cuts the name to the width, with an ellipsis on the right; a caption already
        // seen fails and reports both page indices.
        const QString caption = metrics.elidedText(page.name(column), Qt::ElideRight, width);
        QVERIFY2(!shown.contains(caption), qPrintable(QStringLiteral("pages %1 and %2 both read \"%3\"")
                                                          .arg(shown.value(caption))
                                                          .arg(page.pageIndex)
                                                          .arg(caption)));
        shown.insert(caption, page.pageIndex);
    }
}

void TestSampleCollections::cardCaptionsFitTheirCards_data()
{
    addOfferedCollections();
}

// Every caption fits the narrowest card of the roller as the picker lays it
// out, so no card shows its name cut short.
void TestSampleCollections::cardCaptionsFitTheirCards()
{
    QFETCH(QUuid, collection);
    showCollection(collection);
    const QFont font = Velmar::boldFont(1);
    const int captionHeight = Velmar::CardRollerWidget::captionHeight(font);
    // The roller size comes from the picker's own layout, not from a fixed size.
    const QSize roller = pickerLayout().cardRoller.size();
    int width = std::numeric_limits<int>::max();
    // The three cards may differ in width, so the narrowest caption rect sets the bound.
    for (int card = 0; card < 3; ++card) {
        const QRect cardRect = Velmar::CardRollerWidget::cardRectFor(card, roller, captionHeight);
        width = std::min(width, Velmar::CardRollerWidget::captionRectFor(cardRect, captionHeight).width());
    }
    const QFontMetrics metrics(font);
    for (const DB::ColorPage &page : allPages(collection)) {
        const QString caption = Velmar::CardRollerWidget::captionText(page);
        // The full caption's single-line width is measured rather than an elided one, so any cut
        // fails.
        const int needed = metrics.size(Qt::TextSingleLine, caption).width();
        QVERIFY2(needed <= width, qPrintable(QStringLiteral("page %1: \"%2\" needs %3 px, a card caption has %4")
                                                 .arg(page.pageIndex)
                                                 .arg(caption)
                                                 .arg(needed)
                                                 .arg(width)));
    }
}

void TestSampleCollections::helpLinksOpenAPage_data()
{
    addOfferedCollections();
}

// The "?" button opens the collection's help link: with demo files written
// it names a page that is there and speaks of that collection.
void TestSampleCollections::helpLinksOpenAPage()
{
    QFETCH(QUuid, collection);
    // The link belongs to the data row's collection, so each collection must bring its own help
    // page.
    const QString link = CollectionSettings::helpLink(collection);
    const QUrl url(link);
    QVERIFY2(url.isValid() && url.isLocalFile(), qPrintable(link));
    // The check ignores case, so an unexpanded %app% in any spelling fails.
    QVERIFY2(!link.contains(QStringLiteral("%APP%"), Qt::CaseInsensitive), qPrintable(link));
    const QString page = url.toLocalFile();
    // The trailing slash keeps a sibling folder whose name merely begins with the demo folder's
    // name from passing.
    QVERIFY2(page.startsWith(m_demoFolder + QLatin1Char('/')), qPrintable(page));
    QFile file(page);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page + " cannot be read"));
    const QString html = QString::fromUtf8(file.readAll());
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QSharedPointer<DB::Collection> read;
    QCOMPARE(DB::getCollection(collection, read), DB::ResultOk);
    // The heading must carry the collection's name escaped as HTML, so names containing &, < or >
    // still match.
    QVERIFY2(html.contains(QStringLiteral("<h1>%1</h1>").arg(read->name().toHtmlEscaped())), qPrintable(html));
    QVERIFY2(html.trimmed().endsWith(QStringLiteral("</html>")), "the page is cut short");
}

void TestSampleCollections::helpPagesTellWhatRollingAndSearchDo_data()
{
    addOfferedCollections();
}

// What the help page says about rolling and the search holds for the
// collection it was written for: the cards it counts are those that rolling
// shows under "All moods" (and under off-white and neutral), and its example
// searches find their colour and card while a part of them finds nothing.
void TestSampleCollections::helpPagesTellWhatRollingAndSearchDo()
{
    QFETCH(QUuid, collection);
    // The help link is opened as a local file, which helpLinksOpenAPage checks separately.
    QFile file(QUrl(CollectionSettings::helpLink(collection)).toLocalFile());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName() + " cannot be read"));
    const QString html = QString::fromUtf8(file.readAll());
    const QHash<QString, QString> claims = markedClaims(html);
    // These five claims must be marked on every page; off-white-cards and neutral-cards are
    // optional and read as 0 when absent.
    for (const char *key : {"card-rows", "all-moods-cards", "example-code", "example-name", "example-card"})
        QVERIFY2(claims.contains(QLatin1String(key)), key);

    // The filter box the page speaks of is the collection's.
    const bool moodButtons = CollectionSettings::cardType(collection) == Velmar::CardTypeNormal;
    // Mood buttons and their All moods text go with normal cards only, and the Exterior colours
    // box also needs has.exterior.filter.
    QCOMPARE(html.contains(QStringLiteral("A mood button")), moodButtons);
    QCOMPARE(html.contains(QStringLiteral("<em>All moods</em>")), moodButtons);
    QCOMPARE(html.contains(QStringLiteral("<em>Exterior colours</em>")),
             moodButtons && CollectionSettings::hasExteriorFilter(collection));
    // The search matches only whole codes, names or card names, so the page must not promise
    // partial matches.
    QVERIFY2(!html.contains(QStringLiteral("part of a colour name")), "the page still promises partial matches");

    const QVector<DB::ColorPage> pages = allPages(collection);
    // The page count bounds each roll, so a roll that never comes back to its first page still
    // ends.
    const int bound = pages.size();
    for (const DB::ColorPage &page : pages)
        QCOMPARE(page.rows.size(), claims.value(QStringLiteral("card-rows")).toInt());
    const QVector<DB::ColorPage> allMoods = rolledPages(collection, Velmar::AllMoods, bound);
    QCOMPARE(allMoods.size(), claims.value(QStringLiteral("all-moods-cards")).toInt());
    QSet<QString> moods;
    for (const DB::ColorPage &page : allMoods)
        moods << QStringLiteral("fresh warm calm rich").split(QLatin1Char(' ')).value(page.mood - 1);
    for (const QString &mood : std::as_const(moods))
        QVERIFY2(html.contains(QRegularExpression(QStringLiteral("cards of [a-z, ]*\\b%1\\b").arg(mood))),
                 qPrintable(mood + " is not named among the cards rolled through"));
    const int offWhite = rolledPages(collection, Velmar::OffWhite, bound).size();
    const int neutral = rolledPages(collection, Velmar::Neutral, bound).size();
    QCOMPARE(claims.value(QStringLiteral("off-white-cards"), QStringLiteral("0")).toInt(), offWhite);
    QCOMPARE(claims.value(QStringLiteral("neutral-cards"), QStringLiteral("0")).toInt(), neutral);
    // The three rolls together must count as many cards as the collection has, so no card goes
    // unmentioned.
    QVERIFY2(allMoods.size() + offWhite + neutral == pages.size(), "the page leaves cards uncounted");

    // The examples find their colour, ignoring case; parts of them find nothing.
    DB::loadNameOrders(collection);
    const QString code = claims.value(QStringLiteral("example-code"));
    const QString name = claims.value(QStringLiteral("example-name"));
    const QString card = claims.value(QStringLiteral("example-card"));
    int pageIndex = -1;
    int rowIndex = -1;
    int segment = -1;
    int mood = 0;
    bool exterior = false;
    // The example code must be found; pageIndex and rowIndex then point to its colour.
    QCOMPARE(DB::searchPhrase(collection, code, pageIndex, rowIndex, segment, mood, exterior), DB::ResultOk);
    DB::ColorPage found;
    QCOMPARE(DB::getPageByIndex(collection, pageIndex, found), DB::ResultOk);
    QVERIFY(rowIndex >= 1 && rowIndex <= found.rows.size());
    // Row indices are 1-based, so row r is rows.at(r − 1).
    const DB::ColorEntry row = found.rows.at(rowIndex - 1);
    QCOMPARE(row.code(), code);
    QCOMPARE(row.name(0), name);
    // The name is searched as written and in lower case, and both searches must find the same page
    // and row.
    for (const QString &phrase : {name, name.toLower()}) {
        QCOMPARE(DB::searchPhrase(collection, phrase, pageIndex, rowIndex, segment, mood, exterior), DB::ResultOk);
        QCOMPARE(pageIndex, found.pageIndex);
        QCOMPARE(rowIndex, row.rowIndex);
    }
    QCOMPARE(DB::searchPhrase(collection, card, pageIndex, rowIndex, segment, mood, exterior), DB::ResultOk);
    QCOMPARE(pageIndex, found.pageIndex);
    // A card name finds its page, with row index −1 because no single colour is meant.
    QCOMPARE(rowIndex, -1);
    // The code less its last character, the name less its last character, and the name's first
    // word must each find nothing.
    for (const QString &part : {code.chopped(1), name.chopped(1), name.section(QLatin1Char(' '), 0, 0)}) {
        QVERIFY2(DB::searchPhrase(collection, part, pageIndex, rowIndex, segment, mood, exterior) == DB::ResultNotFound,
                 qPrintable(QStringLiteral("\"%1\" was found").arg(part)));
    }
    // The field completes what is typed from the searched words.
    QStringList words;
    QCOMPARE(DB::getCompletionWords(collection, words), DB::ResultOk);
    // Completion words are compared without regard to case.
    for (const QString &example : {code, name, card})
        QVERIFY2(words.contains(example, Qt::CaseInsensitive), qPrintable(example + " is not completed"));
}

void TestSampleCollections::storedLabMatchesRgb_data()
{
    addOfferedCollections();
}

void TestSampleCollections::storedLabMatchesRgb()
{
    QFETCH(QUuid, collection);
    for (const DB::ColorPage &page : allPages(collection)) {
        for (const DB::ColorEntry &row : page.rows) {
            const Velmar::ColorLab lab = Velmar::ColorLab::fromColor(QColor(row.red, row.green, row.blue));
            // Lab recomputed from the stored RGB must agree with the stored Lab to within 0.01 in
            // L, a and b.
            QVERIFY2(std::abs(lab.L - row.L) <= 0.01 && std::abs(lab.a - row.a) <= 0.01
                         && std::abs(lab.b - row.b) <= 0.01,
                     qPrintable(QStringLiteral("%1: stored Lab (%2, %3, %4) but RGB gives (%5, %6, %7)")
                                    .arg(row.code())
                                    .arg(row.L)
                                    .arg(row.a)
                                    .arg(row.b)
                                    .arg(lab.L)
                                    .arg(lab.a)
                                    .arg(lab.b)));
        }
    }
}

// The colour-to-colour mode: the grid divides the rows by max.chips.on.a.page
// and breaks lines where the segment changes; both must agree.
void TestSampleCollections::colorToColorSchemes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("baseFlag"); // 0 any, 1 neutral or white, 2 rich mood
    // Kinds are the scheme numbers the engine takes; 6 is not among the colour-to-colour kinds
    // tested here.
    QTest::newRow("harmonic") << 1 << 0;
    QTest::newRow("contrast") << 2 << 0;
    QTest::newRow("wide contrast") << 3 << 0;
    QTest::newRow("dynamic") << 4 << 0;
    QTest::newRow("dramatic") << 5 << 1;
    QTest::newRow("tonal neutral") << 7 << 0;
    QTest::newRow("complementary neutral") << 8 << 2;
    QTest::newRow("natural neutral") << 9 << 0;
}

void TestSampleCollections::colorToColorSchemes()
{
    QFETCH(int, kind);
    QFETCH(int, baseFlag);
    const QUuid collection = uuidOf(Samples::interiors);
    const int perLine = CollectionSettings::maxChipsOnAPage(collection);
    const QVector<DB::ColorPage> pages = allPages(collection);
    int checked = 0;
    // A few bases spread over the collection, each satisfying the kind's gate.
    for (int step = 0; step < pages.size(); step += 23) {
        // From every 23rd page (0, 23, 46 and so on) the first row that passes the gate becomes
        // the base; the break after one check moves on to the next sampled page.
        for (const DB::ColorEntry &base : pages.at(step).rows) {
            // Gate 1 needs a neutral or white base, and gate 2 a base of mood 4, the rich mood.
            if ((baseFlag == 1 && !base.neutral && !base.white) || (baseFlag == 2 && base.mood != 4))
                continue;
            std::vector<DB::ColorEntry> rows;
            QCOMPARE(DB::getSchemeRows(collection, kind, pages.at(step).pageIndex, base.rowIndex, rows),
                     DB::ResultOk);
            QVERIFY2(!rows.empty(), qPrintable(QStringLiteral("%1: no rows of scheme %2").arg(base.code()).arg(kind)));
            // For example, with eight chips a line, 24 rows make three lines, and segmentRuns must
            // then also count three runs of segment.
            QVERIFY2(int(rows.size()) % perLine == 0,
                     qPrintable(QStringLiteral("%1: %2 rows do not fill lines of %3").arg(base.code()).arg(rows.size()).arg(perLine)));
            QCOMPARE(segmentRuns(rows), int(rows.size()) / perLine);
            // The grid has at most three lines.
            QVERIFY2(rows.size() / perLine <= 3, "more lines than the grid has");
            ++checked;
            break;
        }
    }
    QVERIFY2(checked > 0, "no colour passes the scheme's gate");
}

void TestSampleCollections::cardToCardSchemes_data()
{
    QTest::addColumn<int>("kind");
    for (int kind : {1, 2, 3, 4, 5, 7, 8, 9})
        QTest::addRow("scheme %d", kind) << kind;
}

void TestSampleCollections::cardToCardSchemes()
{
    QFETCH(int, kind);
    const QUuid collection = uuidOf(Samples::facades);
    int withPages = 0;
    for (const DB::ColorPage &page : allPages(collection)) {
        QList<DB::ColorPage> schemePages;
        QCOMPARE(DB::getSchemePages(collection, page.pageIndex, kind, schemePages), DB::ResultOk);
        // At most three scheme pages for each base page, one for each grid line.
        QVERIFY2(schemePages.size() <= 3, "more scheme pages than the grid has lines");
        for (const DB::ColorPage &schemePage : std::as_const(schemePages))
            QVERIFY2(!schemePage.rows.isEmpty(), "a scheme page without rows");
        if (kind == 8) {
            // For the complementary-neutral kind, the page's flag must say exactly whether that
            // scheme has pages.
            QCOMPARE(DB::pageHasComplementaryNeutralScheme(collection, page.pageIndex), !schemePages.isEmpty());
        }
        if (!schemePages.isEmpty())
            ++withPages;
    }
    // Each kind must give scheme pages for at least one card.
    QVERIFY2(withPages > 0, qPrintable(QStringLiteral("no page has scheme %1").arg(kind)));
}

void TestSampleCollections::colorToCardSchemes_data()
{
    QTest::addColumn<int>("kind");
    for (int kind = 1; kind <= 6; ++kind)
        QTest::addRow("scheme %d", kind) << kind;
}

void TestSampleCollections::colorToCardSchemes()
{
    QFETCH(int, kind);
    const QUuid collection = uuidOf(Samples::meadow);
    const int perLine = CollectionSettings::maxChipsOnAPage(collection);
    int pageIndex = 0;
    int rowIndex = 0;
    QVERIFY(findBase(allPages(collection),
                     [kind](const DB::ColorPage &, const DB::ColorEntry &row) {
                         // Kind 5 needs a neutral or white base, as in the colour-to-colour gate;
                         // every other kind takes the first row of the first page.
                         return kind != 5 || row.neutral || row.white;
                     },
                     pageIndex, rowIndex));
    std::vector<DB::ColorEntry> rows;
    QCOMPARE(DB::getSchemePageRows(collection, kind, pageIndex, rowIndex, rows), DB::ResultOk);
    QVERIFY2(!rows.empty(), qPrintable(QStringLiteral("no rows of scheme %1").arg(kind)));
    QVERIFY2(int(rows.size()) % perLine == 0, "scheme pages of another size than max.chips.on.a.page");
    QSet<int> lines;
    for (const DB::ColorEntry &row : rows)
        lines << row.pageOrder;
    QCOMPARE(lines.size(), int(rows.size()) / perLine);
    QVERIFY2(lines.size() <= 3, "more lines than the grid has");
}

void TestSampleCollections::sintaraSchemes()
{
    const QUuid collection = uuidOf(Samples::lantern);
    int mto = 0;
    for (const DB::ColorPage &page : allPages(collection)) {
        for (const DB::ColorEntry &base : page.rows) {
            std::vector<DB::ColorEntry> rows;
            QCOMPARE(DB::getSintaraSchemeRows(collection, page.pageIndex, base.rowIndex, rows), DB::ResultOk);
            // Every base gets three rows; the middle row's segment lies six segments round a
            // 12-segment wheel, wrapping 1-based: base 3 gives (3 + 5) % 12 + 1 = 9, and base 7
            // gives 1.
            QVERIFY2(rows.size() == 3, qPrintable(QStringLiteral("%1: %2 Sintara rows").arg(base.code()).arg(rows.size())));
            // Wide contrast either side of the contrast colour.
            QCOMPARE(rows[1].segment, (base.segment + 5) % 12 + 1);
            QVERIFY2(rows[0].segment != rows[2].segment, "both wide-contrast colours share a segment");
            // Made-to-order colours are counted over all bases, and at least one must exist.
            if (base.isMto)
                ++mto;
        }
    }
    QVERIFY2(mto > 0, "no colour is made to order");
}

void TestSampleCollections::trendGroups_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QString>("sharedGroup");
    QTest::newRow("interiors") << uuidOf(Samples::interiors) << QStringLiteral("Salt Air");
    QTest::newRow("facades") << uuidOf(Samples::facades) << QStringLiteral("Salt Air");
    QTest::newRow("lantern") << uuidOf(Samples::lantern) << QStringLiteral("Salt Air");
    QTest::newRow("meadow") << uuidOf(Samples::meadow) << QStringLiteral("Meadow Walk");
}

void TestSampleCollections::trendGroups()
{
    QFETCH(QUuid, collection);
    QFETCH(QString, sharedGroup);
    QHash<qint64, DB::ColorTrendsetGroup> groups;
    // Groups come keyed by id; their order in the hash does not matter, since only names and chips
    // are checked.
    QCOMPARE(DB::getColorTrendsetGroups(collection, groups), DB::ResultOk);
    QStringList names;
    for (const DB::ColorTrendsetGroup &group : std::as_const(groups)) {
        names << group.name();
        QVERIFY2(!group.entries.isEmpty(), qPrintable(group.name() + " has no chips"));
        for (const DB::ColorTrendsetEntry &chip : group.entries) {
            QVERIFY2(chip.color.isValid(), qPrintable(group.name() + ": a chip without colour"));
            // A chip without a positive row id stands for no row, so only its colour is checked.
            if (chip.rowId <= 0)
                continue;
            // A chip that stands for a row carries that row's code and colour.
            DB::ColorEntry row;
            QCOMPARE(DB::getRowById(collection, chip.rowId, row), DB::ResultOk);
            QCOMPARE(chip.name1(), row.code());
            QCOMPARE(chip.color, QColor(row.red, row.green, row.blue));
        }
    }
    // The shared group must be present, together with at least one more group, the collection's
    // own.
    QVERIFY2(names.contains(sharedGroup), qPrintable(sharedGroup + " is not shared with this collection"));
    QVERIFY2(groups.size() >= 2, "the collection has no group of its own");
}

void TestSampleCollections::trendNamesFitTheirChips_data()
{
    addOfferedCollections();
}

// Both names of every trend chip are no wider than the chip: the chips stand
// in a regular grid and the names of neighbouring chips keep apart.
void TestSampleCollections::trendNamesFitTheirChips()
{
    QFETCH(QUuid, collection);
    // Only the chip's width bounds the names, which are measured in the italic font of size step
    // 2.
    const int chipWidth = CollectionSettings::colorTrendsetChipSize(collection).width();
    const QFontMetrics metrics(Velmar::italicFont(2));
    QHash<qint64, DB::ColorTrendsetGroup> groups;
    QCOMPARE(DB::getColorTrendsetGroups(collection, groups), DB::ResultOk);
    for (const DB::ColorTrendsetGroup &group : std::as_const(groups)) {
        for (const DB::ColorTrendsetEntry &chip : group.entries) {
            for (const QString &name : {chip.name1(), chip.name2()}) {
                const int needed = metrics.size(Qt::TextSingleLine, name).width();
                QVERIFY2(needed <= chipWidth, qPrintable(QStringLiteral("%1: \"%2\" needs %3 px, the chip is %4")
                                                             .arg(group.name(), name)
                                                             .arg(needed)
                                                             .arg(chipWidth)));
            }
        }
    }
}

void TestSampleCollections::trendsPageShowsWholeNames_data()
{
    addOfferedCollections();
}

// The trends page as the picker first shows it: the bottom of the visible
// area may cut a chip (there is more below) but never a line of names.
void TestSampleCollections::trendsPageShowsWholeNames()
{
    QFETCH(QUuid, collection);
    showCollection(collection);
    // A real widget of the picker's tab-page size is shown and waited on until it is exposed, so
    // its viewport and chip layout are those of the first screen.
    Velmar::ColorTrendsetWidget page(nullptr);
    page.resize(pickerLayout().tabPage.size());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.updateBackground();
    const Velmar::ColorTrendsetViewport *view = page.trendsetView();
    // The last visible pixel row of the viewport.
    const int visibleBottom = page.viewport()->height() - 1;
    QHash<qint64, DB::ColorTrendsetGroup> groups;
    QCOMPARE(DB::getColorTrendsetGroups(collection, groups), DB::ResultOk);
    const QFontMetrics metrics(Velmar::italicFont(2));
    int shown = 0;
    for (const qint64 g : view->groupIds()) {
        for (const DB::ColorTrendsetEntry &chip : groups.value(g).entries) {
            const QRect rect = view->chipRect(g, chip.id);
            // Chips without a rectangle are not laid out and are skipped.
            if (rect.isNull())
                continue;
            const QRect first = Velmar::ColorTrendsetViewport::firstLabelRect(
                rect, metrics.size(Qt::TextSingleLine, chip.name1()));
            const QRect second = Velmar::ColorTrendsetViewport::paintedSecondLabelRect(
                first, metrics.size(Qt::TextSingleLine, chip.name2()));
            for (const QRect &label : {first, second}) {
                // A label passes if it starts below the visible area or ends within it; one that
                // straddles the last visible row fails.
                QVERIFY2(label.top() > visibleBottom || label.bottom() <= visibleBottom,
                         qPrintable(QStringLiteral("%1 of %2: a name line from y %3 to %4 is cut at %5")
                                        .arg(chip.name1(), groups.value(g).name())
                                        .arg(label.top())
                                        .arg(label.bottom())
                                        .arg(visibleBottom)));
                // Counts only labels shown whole, so a first screen with every name below the fold
                // fails.
                shown += label.bottom() <= visibleBottom ? 1 : 0;
            }
        }
    }
    QVERIFY2(shown > 0, "the first screen shows no chip names");
}

void TestSampleCollections::textures_data()
{
    addOfferedCollections();
}

void TestSampleCollections::textures()
{
    QFETCH(QUuid, collection);
    QHash<qint64, DB::Texture> textures;
    QCOMPARE(DB::getTextures(collection, textures), DB::ResultOk);
    bool shared = false;
    bool own = false;
    for (const DB::Texture &texture : std::as_const(textures)) {
        QVERIFY2(!texture.image.isNull(), qPrintable(texture.name() + " does not decode"));
        // Collection id 0 marks a shared texture, and the collection's own textures carry its
        // database id.
        shared = shared || texture.collectionId == 0;
        own = own || texture.collectionId == DB::collectionDbId(collection);
    }
    QVERIFY2(shared && own, "shared and own textures expected");
    // 148 × 96 is used only as the fallback should texture.size be missing.
    const QSize tile = CollectionSettings::textureSize(collection, QSize(148, 96));
    for (const DB::ColorPage &page : allPages(collection)) {
        QVector<DB::TextureMapEntry> placed;
        QCOMPARE(DB::getTextureMap(collection, page.id, placed), DB::ResultOk);
        QVERIFY2(!placed.isEmpty(), qPrintable(QStringLiteral("page %1 shows no texture").arg(page.pageIndex)));
        for (const DB::TextureMapEntry &entry : std::as_const(placed)) {
            // A placed texture must be one of those offered to the collection, whose ids key the
            // hash.
            QVERIFY2(textures.contains(entry.textureId), "a page shows another collection's texture");
            const QImage &image = textures.value(entry.textureId).image;
            // Each image must reach the tile size in both width and height.
            QVERIFY2(image.width() >= tile.width() && image.height() >= tile.height(),
                     "a texture is smaller than the tile it fills");
        }
    }
}

void TestSampleCollections::texturesTellApart_data()
{
    addOfferedCollections();
}

// The textures a collection offers differ in name and in picture, and each
// name fits under its tile.
void TestSampleCollections::texturesTellApart()
{
    QFETCH(QUuid, collection);
    QHash<qint64, DB::Texture> textures;
    QCOMPARE(DB::getTextures(collection, textures), DB::ResultOk);
    const QSize tile = CollectionSettings::textureSize(collection, QSize(148, 96));
    // The width of the name area under a tile placed at the origin.
    const int nameWidth = Velmar::TexturesViewport::nameRect(QRect(QPoint(0, 0), tile)).width();
    const QFontMetrics metrics(Velmar::italicFont(2));
    QHash<QString, qint64> byName;
    QVector<QPair<qint64, QImage>> images;
    for (auto it = textures.cbegin(); it != textures.cend(); ++it) {
        const QString name = it.value().name();
        // Each name maps to the first texture id that used it, so a repeated name reports both
        // ids.
        QVERIFY2(!byName.contains(name), qPrintable(QStringLiteral("textures %1 and %2 are both called \"%3\"")
                                                        .arg(byName.value(name))
                                                        .arg(it.key())
                                                        .arg(name)));
        byName.insert(name, it.key());
        for (const auto &seen : std::as_const(images)) {
            // Every image is compared with all earlier ones, so the work grows with the square of
            // the texture count.
            QVERIFY2(seen.second != it.value().image, qPrintable(QStringLiteral("textures %1 and %2 look alike")
                                                                     .arg(seen.first)
                                                                     .arg(it.key())));
        }
        images.append({it.key(), it.value().image});
        const int needed = metrics.size(Qt::TextSingleLine, name).width();
        QVERIFY2(needed <= nameWidth, qPrintable(QStringLiteral("\"%1\" needs %2 px, a tile is %3")
                                                     .arg(name)
                                                     .arg(needed)
                                                     .arg(nameWidth)));
    }
}

void TestSampleCollections::products_data()
{
    addOfferedCollections();
}

void TestSampleCollections::products()
{
    QFETCH(QUuid, collection);
    int withCodes = 0;
    for (const DB::ColorPage &page : allPages(collection)) {
        for (const DB::ColorEntry &row : page.rows) {
            QVector<QString> products;
            QVector<QString> groups;
            QVector<QString> codes;
            // Each row must have products and product groups; product codes may be missing on some
            // rows but must be present on at least one.
            QCOMPARE(DB::getProductsForRow(collection, row.id, products), DB::ResultOk);
            QCOMPARE(DB::getProductGroupsForRow(collection, row.id, groups), DB::ResultOk);
            QCOMPARE(DB::getProductCodesForRow(collection, row.id, codes), DB::ResultOk);
            QVERIFY2(!products.isEmpty() && !groups.isEmpty(), qPrintable(row.code() + " has no products"));
            if (!codes.isEmpty())
                ++withCodes;
        }
    }
    QVERIFY2(withCodes > 0, "no product code to append to an exported name");
}

void TestSampleCollections::capsureViewAndScan()
{
    QVector<qint64> ids;
    QCOMPARE(DB::getCapsureCollectionIds(ids), DB::ResultOk);
    // The Capsure collections come back as database ids, facades before interiors.
    QCOMPARE(ids, (QVector<qint64> {Samples::facades.dbId, Samples::interiors.dbId}));

    // The scan lies where the Capsure collection's settings point.
    const QUuid facades = uuidOf(Samples::facades);
    QString folder = CollectionSettings::capsureFolderToWatch(facades);
    // The placeholder is replaced, ignoring case, with the all-users folder that the test
    // generated into.
    folder.replace(QStringLiteral("%PROGRAMDATA%"), m_allUsersFolder, Qt::CaseInsensitive);
    QFile scan(QDir(folder).filePath(CollectionSettings::capsureFilenameToWatch(facades)));
    QVERIFY2(scan.open(QIODevice::ReadOnly), qPrintable(scan.fileName() + " is missing"));
    const QStringList names = cxfObjectNames(scan.readAll());
    QVERIFY2(names.size() >= 3, "the scan names too few colours");

    DB::loadNameOrders(facades);
    QVector<qint64> matchedCollections;
    int unmatched = 0;
    for (const QString &name : names) {
        QVector<DB::ColorEntry> matches;
        // Matches are searched across all Capsure collections, not only facades.
        QCOMPARE(DB::findCapsureMatches(name, matches), DB::ResultOk);
        if (matches.isEmpty())
            ++unmatched;
        for (const DB::ColorEntry &entry : std::as_const(matches)) {
            if (!matchedCollections.contains(entry.collectionId))
                matchedCollections << entry.collectionId;
        }
    }
    // Exactly one scanned name must match nothing.
    QCOMPARE(unmatched, 1);
    // Sorted, so the comparison does not depend on the order in which matches arrive.
    std::sort(matchedCollections.begin(), matchedCollections.end());
    QCOMPARE(matchedCollections, (QVector<qint64> {Samples::interiors.dbId, Samples::facades.dbId}));

    // The demo folder keeps a copy.
    QVERIFY2(QFile::exists(QDir(m_demoFolder).filePath(Samples::capsureFileName())), "no copy of the scan");
}

void TestSampleCollections::paletteFileVersion3()
{
    QFile file(QDir(m_demoFolder).filePath(Samples::demoPaletteV3FileName()));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName() + " is missing"));
    const QByteArray bytes = file.readAll();
    // The file must begin with the UTF-8 byte-order mark EF BB BF, followed by the declaration,
    // the root element and the start of the description.
    QVERIFY2(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<delvo-palette version=\"3.0\""
                              " system=\"multi-collection\">\n\t<description>"),
             "the file does not start as the picker writes it");
    QVERIFY2(bytes.endsWith("\n\t</chips>\n</delvo-palette>\n"), "the file does not end as the picker writes it");

    // mid(3) drops the three-byte byte-order mark before parsing.
    QXmlStreamReader xml(bytes.mid(3));
    QSet<QUuid> collections;
    int chips = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("entry"))
            continue;
        const auto attributes = xml.attributes();
        const QUuid collection(attributes.value(QLatin1String("uuid-of-collection")).toString());
        DB::ColorEntry row;
        // Each entry must resolve by its collection uuid, page index and row index, and the row
        // found must carry the entry's colour code.
        QCOMPARE(DB::getRowByIndex(collection, attributes.value(QLatin1String("page-index")).toInt(),
                                   attributes.value(QLatin1String("row-index")).toInt(), row),
                 DB::ResultOk);
        QCOMPARE(row.code(), attributes.value(QLatin1String("color-code")).toString());
        collections << collection;
        ++chips;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY2(chips > 0, "no chips");
    QSet<QString> files;
    for (const QUuid &collection : std::as_const(collections))
        files << DB::collectionRegistry.value(collection).databasePath;
    // The uuids are mapped to their database files, and two files mean the palette mixes
    // collections from both.
    QVERIFY2(files.size() == 2, "the palette should mix collections of both files");
}

void TestSampleCollections::paletteFileVersion2()
{
    QFile file(QDir(m_demoFolder).filePath(Samples::demoPaletteV2FileName()));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName() + " is missing"));
    // The first three bytes are dropped before parsing, as for the version 3 file.
    QXmlStreamReader xml(file.readAll().mid(3));
    QUuid collection;
    int chips = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("delvo-palette")) {
            QCOMPARE(xml.attributes().value(QLatin1String("version")).toString(), QStringLiteral("2.0"));
            const QString system = xml.attributes().value(QLatin1String("system")).toString();
            // The root's system attribute names the collection by system id; 0 is taken as
            // success, and collection receives the uuid that the chip searches use.
            QCOMPARE(DB::collectionUuidBySystemId(system, collection), 0);
        } else if (xml.name() == QLatin1String("chip")) {
            const QString code = xml.readElementText();
            int pageIndex = -1;
            int rowIndex = -1;
            int segment = 0;
            int mood = 0;
            bool exterior = false;
            QCOMPARE(DB::searchPhrase(collection, code, pageIndex, rowIndex, segment, mood, exterior), DB::ResultOk);
            // Positive page and row indices mean that the code found a colour rather than a card.
            QVERIFY2(pageIndex > 0 && rowIndex > 0, qPrintable(code + " is not found as a colour"));
            ++chips;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY2(chips > 0, "no chips");
}

void TestSampleCollections::largeCollection()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    Samples::Options options;
    // Asking for 1,500 rows makes the writer add the benchmark collection.
    options.largeRows = 1500;
    QString error;
    QVERIFY2(Samples::writeSampleCollections(root.path(), options, &error), qPrintable(error));
    // The engine moves to this folder; init restores the shared folder for the cases that follow.
    useFolder(root.path());

    const QUuid spectrum = uuidOf(Samples::spectrum);
    QVERIFY2(DB::listCollections().contains(spectrum), "the benchmark collection is not offered");
    int rows = 0;
    for (const DB::ColorPage &page : allPages(spectrum))
        rows += page.rows.size();
    QVERIFY2(rows >= options.largeRows, qPrintable(QStringLiteral("only %1 rows").arg(rows)));
    QVERIFY2(rows < options.largeRows + 720, "more whole pages than needed");
    QList<DB::ColorPage> schemePages;
    // Page 1 must have scheme pages under scheme kind 1.
    QCOMPARE(DB::getSchemePages(spectrum, 1, 1, schemePages), DB::ResultOk);
    QVERIFY2(!schemePages.isEmpty(), "the benchmark collection has no schemes");
}

// A path that is a file cannot become a folder.
void TestSampleCollections::reportsUnwritableFolders_data()
{
    QTest::addColumn<bool>("databaseBlocked");
    QTest::addColumn<bool>("demoBlocked");
    QTest::addColumn<bool>("allUsersBlocked");
    QTest::newRow("database folder") << true << false << false;
    QTest::newRow("demo folder") << false << true << false;
    QTest::newRow("all-users folder") << false << false << true;
}

void TestSampleCollections::reportsUnwritableFolders()
{
    QFETCH(bool, databaseBlocked);
    QFETCH(bool, demoBlocked);
    QFETCH(bool, allUsersBlocked);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // An empty file at blocker; any folder path pointed at it cannot be created.
    QFile blocker(root.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString free = root.filePath(QStringLiteral("free"));
    Samples::Options options;
    // Each row points exactly one of the three folders at the file; the others lie under free,
    // which does not exist yet.
    options.demoFolder = demoBlocked ? blocker.fileName() : free + QStringLiteral("/demo");
    options.allUsersFolder = allUsersBlocked ? blocker.fileName() : free + QStringLiteral("/all-users");
    QString error;
    QVERIFY2(!Samples::writeSampleCollections(databaseBlocked ? blocker.fileName() : free + QStringLiteral("/db"),
                                              options, &error),
             "writing into a file succeeded");
    // The error must name the path that failed.
    QVERIFY2(error.contains(blocker.fileName()), qPrintable(QStringLiteral("unhelpful error: ") + error));
}

// Creates the application object that the shown widgets need.
QTEST_MAIN(TestSampleCollections)
#include "tst_samplecollections.moc"
