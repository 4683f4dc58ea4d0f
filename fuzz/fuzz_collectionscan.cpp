// Any bytes as a collection file, read the way a user of the picker can make
// it read: the scan, then for each collection found its cards (first pages,
// by index, by id, neighbours both ways), rows, search and completion words,
// scheme pages and rows of every kind, trend groups, textures with their
// images, products, theme images, colours and texts, settings, and the
// look-ups across collections. Whatever the file holds must end quietly.
//
// The file lives on tmpfs and is rewritten in place; every connection is
// dropped after each input and the file's time stamp moves on, so each input
// is a file the engine has not seen before, as after an update.
//
// VELMAR_FUZZ_WRITE_SEED=path writes the seed collection file and exits.
#include "CollectionFileBuilder.h"
#include "FuzzSupport.h"
#include "db/Collection.h"
#include "db/CollectionRegistry.h"
#include "db/ColorPage.h"
#include "db/CrossCollectionQueries.h"
#include "db/NameOrders.h"
#include "db/NavigationQueries.h"
#include "db/PageQueries.h"
#include "db/SchemeQueries.h"
#include "db/SettingQueries.h"
#include "db/TabPageQueries.h"
#include "db/ThemeQueries.h"
#include "util/ThemeLookups.h"

#include <QDir>
#include <QImage>
#include <QSqlDatabase>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sys/stat.h>

namespace {

namespace DB = Velmar::DB;
using Builder = Velmar::Fixtures::CollectionFileBuilder;

FuzzSupport::InputFile input;
qint64 inputCount = 0;
// A small collection file with something in every table a reader touches.
void writeSeed(const QString &path)
{
    QFile::remove(path);
    Builder file(path);
    file.addGlobalCollection();
    file.addCollection(3, QUuid(QStringLiteral("{6b1e0a52-3c4d-4e8f-9a0b-1c2d3e4f5a6b}")), QStringLiteral("Fuzz"), 1,
                       QStringLiteral("SYS-F"));
    file.enableCollection(3);
    file.addSetting(3, QStringLiteral("capsure.enabled"), 1);
    file.addSetting(3, QStringLiteral("capsure.priority"), 1);
    file.addSettingList(3, QStringLiteral("row.name.search.order"), {0, 1});
    file.addSettingList(3, QStringLiteral("page.name.search.order"), {0});
    file.addLocale(3, QStringLiteral("motto"), QStringLiteral("Colour"));
    file.addTheme(0, QStringLiteral("color.background"), QStringLiteral("10,20,30"));
    QImage tiny(2, 2, QImage::Format_ARGB32);
    tiny.fill(Qt::red);
    file.addThemeImage(3, QStringLiteral("image.banner"), tiny);

    qint64 pages[2];
    qint64 rows[4];
    for (int p = 0; p < 2; ++p) {
        Builder::Page page;
        page.pageIndex = p + 1;
        page.segment = p + 1;
        page.mood = p + 1;
        page.exterior = p == 1;
        page.names = {QStringLiteral("Page %1").arg(p + 1)};
        pages[p] = file.addPage(3, page);
        for (int r = 0; r < 2; ++r) {
            Builder::Row row;
            row.pageId = pages[p];
            row.rowIndex = r + 1;
            row.segment = p + 1;
            row.code = QStringLiteral("C%1%2").arg(p).arg(r);
            row.red = 40 * (p + 1);
            row.green = 30 * (r + 1);
            row.blue = 100;
            row.L = 50.0;
            row.a = 10.0 * r;
            row.b = -5.0 * p;
            row.neutral = r == 0;
            row.white = p == 1 && r == 1;
            row.mood = p + 1;
            row.names = {QStringLiteral("Name %1%2").arg(p).arg(r), QStringLiteral("Other")};
            rows[2 * p + r] = file.addRow(row);
        }
    }
    file.addPageScheme(pages[0], pages[1], 1);
    file.addRowScheme(3, rows[0], 2, rows[2], 0, 0);
    file.addRowScheme(3, rows[0], 3, rows[3], 1, 0);
    file.addRowToPageScheme(3, rows[1], 5, pages[1], 0);
    file.addRowToPageScheme(3, rows[0], 8, pages[1], 0);
    const qint64 group = file.addTrendsetGroup(3, QStringLiteral("Trend"), true, 1);
    file.addTrendsetEntry(group, rows[1], QStringLiteral("One"), QStringLiteral("Two"), QColor(1, 2, 3), 1);
    const qint64 texture = file.addTexture(0, QStringLiteral("Wood"), tiny, 0.5);
    file.addTextureMap(texture, pages[0], 0.7, QStringLiteral("Floor"));
    const qint64 product = file.addProduct(QStringLiteral("Paint"), QStringLiteral("P1"));
    file.mapRowProduct(rows[0], product);
    file.mapRowProductGroup(rows[0], file.addProductGroup(QStringLiteral("Walls")));
    file.finish();
    // Small pages keep the file small, so that most mutations land in
    // something the engine reads.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
        db.setDatabaseName(path);
        if (db.open()) {
            db.exec(QStringLiteral("PRAGMA page_size = 512"));
            db.exec(QStringLiteral("VACUUM"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));
}

void dropConnections()
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

// What the user does after the picker showed the collection's first card;
// each input takes one path (by a hash of its bytes), so over many inputs
// every path meets every kind of damage, while one input stays cheap.
enum UserPath {
    RollCards,      // neighbours both ways, by index, by id, rows
    OpenSchemes,    // every scheme query of one kind, Sintara rows
    Search,         // completion words, phrase search, nearest colour
    OpenTabPages,   // trend groups, textures and their placements, products
    LookAcross,     // look-ups across collections, Capsure
    ThemeAndTexts,  // theme images, colours, texts, settings
    PathCount
};

UserPath userPath = RollCards;
int schemeKind = Velmar::HarmonicScheme;

void readRowBasics(const QUuid &collection, const DB::ColorPage &page, const DB::ColorEntry &row)
{
    DB::ColorEntry again;
    DB::getRowById(collection, row.id, again);
    DB::getRowByIndex(collection, page.pageIndex, row.rowIndex, again);
}

void rollCards(const QUuid &collection, const DB::ColorPage &page)
{
    for (int direction : {Velmar::Forward, Velmar::Backward}) {
        DB::ColorPage next;
        DB::getAdjacentPage(collection, page.pageIndex, Velmar::Direction(direction), Velmar::AllMoods, false, next);
        DB::getAdjacentPage(collection, page.pageIndex, Velmar::Direction(direction), page.mood, true, next);
    }
    DB::ColorPage byId;
    DB::getPageById(collection, page.id, false, byId);
    DB::getPageById(collection, page.id, true, byId);
    DB::ColorPage byIndex;
    if (DB::getPageByIndex(collection, page.pageIndex + 1, byIndex) == DB::ResultOk) {
        for (const DB::ColorEntry &row : qAsConst(byIndex.rows))
            readRowBasics(collection, byIndex, row);
    }
    for (const DB::ColorEntry &row : page.rows)
        readRowBasics(collection, page, row);
    DB::hasExteriorPages(collection, page.mood);
}

void openSchemes(const QUuid &collection, const DB::ColorPage &page)
{
    DB::pageHasComplementaryNeutralScheme(collection, page.pageIndex);
    QList<DB::ColorPage> schemePages;
    DB::getSchemePages(collection, page.pageIndex, schemeKind, schemePages);
    for (int rowIndex = 1; rowIndex <= page.rows.size() + 1 && rowIndex <= 3; ++rowIndex) {
        std::vector<DB::ColorEntry> rows;
        DB::getSchemeRows(collection, schemeKind, page.pageIndex, rowIndex, rows);
        DB::getSchemePageRows(collection, schemeKind, page.pageIndex, rowIndex, rows);
        DB::getSintaraSchemeRows(collection, page.pageIndex, rowIndex, rows);
    }
}

void search(const QUuid &collection, const DB::ColorPage &page)
{
    QStringList words;
    DB::getCompletionWords(collection, words);
    const QString code = page.rows.isEmpty() ? QString() : page.rows.first().code();
    for (const QString &word : {words.value(0), words.value(words.size() - 1), code, QStringLiteral("c01")}) {
        int pageIndex = -1;
        int rowIndex = -1;
        int segment = -1;
        int mood = 0;
        bool exterior = false;
        DB::searchPhrase(collection, word, pageIndex, rowIndex, segment, mood, exterior);
    }
    QVector<DB::RowLab> labs;
    DB::getAllRowsLab(collection, labs);
    for (const DB::ColorEntry &row : page.rows) {
        DB::ColorEntry near;
        DB::findRowByRgbNear(collection, QColor(row.red & 0xff, row.green & 0xff, row.blue & 0xff), near);
    }
}

void openTabPages(const QUuid &collection, const DB::ColorPage &page)
{
    QHash<qint64, DB::ColorTrendsetGroup> groups;
    DB::getColorTrendsetGroups(collection, groups);
    QHash<qint64, DB::Texture> textures;
    DB::getTextures(collection, textures);
    QVector<DB::TextureMapEntry> placed;
    DB::getTextureMap(collection, page.id, placed);
    for (const DB::ColorEntry &row : page.rows) {
        QVector<QString> texts;
        DB::getProductsForRow(collection, row.id, texts);
        DB::getProductCodesForRow(collection, row.id, texts);
        DB::getProductGroupsForRow(collection, row.id, texts);
    }
}

void lookAcross(const DB::ColorPage &page)
{
    QVector<qint64> capsure;
    DB::getCapsureCollectionIds(capsure);
    for (qint64 id : qAsConst(capsure))
        DB::globalFileCollectionUuid(id);
    for (const DB::ColorEntry &row : page.rows) {
        DB::ColorEntry found;
        DB::findRowByRgbInEnabledCollections(QColor(row.red & 0xff, row.green & 0xff, row.blue & 0xff), found);
        DB::findRowByCodeInEnabledCollections(row.code(), found);
        QVector<DB::ColorEntry> matches;
        DB::findCapsureMatches(row.code(), matches);
        if (!matches.isEmpty())
            DB::globalFileCollectionUuid(matches.first().collectionId);
    }
}

void themeAndTexts(const QUuid &collection)
{
    QSharedPointer<DB::Collection> info;
    DB::getCollection(collection, info);
    DB::getSetting(collection, QStringLiteral("collection.tabs"), 0);
    DB::getSettingList(collection, QStringLiteral("row.name.display.order"));
    Velmar::localized(collection, QStringLiteral("motto"));
    Velmar::themeImage(collection, QStringLiteral("image.banner"), QSize(4, 4));
    Velmar::themeColor(collection, QStringLiteral("color.background"), Qt::black);
    Velmar::globalThemeImage(QStringLiteral("image.about.logo"), QSize());
    Velmar::globalThemeColor(QStringLiteral("color.background"), Qt::white);
}

// The picker on this collection: name orders, the first card, then the path.
void readCollection(const QUuid &collection)
{
    if (DB::openCollection(collection) != DB::ResultOk)
        return;
    DB::loadNameOrders(collection);
    QVector<int> segments;
    DB::getSegments(collection, segments);
    int found = 0;
    DB::findSegment(collection, segments.value(0, 1), Velmar::AllMoods, false, found);
    DB::ColorPage page;
    DB::getFirstPageOfSegment(collection, found, Velmar::AllMoods, false, page);
    page.rows.resize(qMin(page.rows.size(), 3));

    switch (userPath) {
    case RollCards:
        rollCards(collection, page);
        break;
    case OpenSchemes:
        openSchemes(collection, page);
        break;
    case Search:
        search(collection, page);
        break;
    case OpenTabPages:
        openTabPages(collection, page);
        break;
    case LookAcross:
        lookAcross(page);
        break;
    case ThemeAndTexts:
    case PathCount:
        themeAndTexts(collection);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    FuzzSupport::startQt(argv);
    if (const char *seed = std::getenv("VELMAR_FUZZ_WRITE_SEED")) {
        writeSeed(QString::fromLocal8Bit(seed));
        std::exit(0);
    }
    const QString folder = FuzzSupport::scratchFolder();
    QDir().mkpath(folder + QStringLiteral("/Contents/Resources"));
    input.create(folder + QStringLiteral("/Contents/Resources/fuzz.db"));
    Velmar::databaseFolder = folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    input.write(data, size);
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    userPath = UserPath(hash % PathCount);
    schemeKind = Velmar::HarmonicScheme + int((hash / PathCount) % Velmar::NaturalNeutralScheme);
    // A new time stamp for each input: to the engine it is a changed file.
    ++inputCount;
    const struct timespec stamps[2] = {{0, UTIME_OMIT}, {1000000000 + inputCount, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(input.path()).constData(), stamps, 0);

    // As the engine starts: one scan, and nothing more when it finds nothing.
    DB::collectionRegistry.clear();
    if (DB::ensureCollectionsEnumerated() != 1) {
        dropConnections();
        DB::collectionRegistry.clear();
        return 0;
    }
    const QList<QUuid> collections = DB::listCollections();
    for (const QUuid &collection : collections)
        readCollection(collection);
    dropConnections();
    // Nothing of this file outlives the input: libFuzzer's leak check then
    // sees as many frees as allocations.
    DB::collectionRegistry.clear();
    return 0;
}
