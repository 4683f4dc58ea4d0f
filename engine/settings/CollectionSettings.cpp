/*
 * Reads a collection's SETTING rows through the DB functions, turns each into a typed value with a
 * fixed default, and keeps what it read for the current collection in a file-scope cache. Every
 * reader calls prepareCache first. That call empties the cache when the store's generation has
 * changed, or when the collection asked for is not the current one. store then keeps only the
 * current collection's values, so reads for any other collection always go to the database.
 * Missing settings are not cached and are queried again on each call. The second part builds a
 * row's tooltip from the tooltip flags and the row, page and collection records.
 */
#include "CollectionSettings.h"

#include "db/Collection.h"
#include "db/CollectionRegistry.h"
#include "db/NameOrders.h"
#include "db/PageQueries.h"
#include "db/SettingQueries.h"
#include "Enums.h"
#include "util/HtmlText.h"

#include <QHash>
#include <QSharedPointer>
#include <QStringList>

namespace Velmar {

namespace {

// The values of the current collection read so far; keys compare exactly.
QUuid currentCollection;
// Holds only currentCollection's values, keyed by setting name or by a derived name such as
// availableTabBarPages or hasPageWithExteriorMood:3. Lookups test isNull, so an absent key and a
// cached null variant both count as a miss.
QHash<QString, QVariant> cache;
// The store's generation the values were read at: a collection file opened
// anew (an update) may hold other values for the same collection.
quint64 cacheGeneration = 0;

// Empties the cache when the store has opened files anew since it was filled.
void dropIfStoreReopened()
{
    const quint64 generation = DB::storeGeneration();
    // Any change counts, not only growth. Because cacheGeneration starts at 0, the first call also
    // empties the cache when the store reports a generation other than 0.
    if (generation != cacheGeneration) {
        cache.clear();
        cacheGeneration = generation;
    }
}

// Empties the cache unless the collection is the current one and its values
// were read from the files as the store has them open now.
void prepareCache(const QUuid &collection)
{
    dropIfStoreReopened();
    // Reading another collection also discards the current one's values, and store then keeps
    // nothing, so the cache refills only when the current collection is read again.
    if (collection != currentCollection)
        cache.clear();
}

void store(const QUuid &collection, const QString &key, const QVariant &value)
{
    // Values of any other collection are dropped, so the one hash never mixes collections.
    if (collection == currentCollection)
        cache.insert(key, value);
}

// The cached value of a setting, or a null variant when it is missing.
QVariant cachedRead(const QUuid &collection, const QString &key)
{
    prepareCache(collection);
    const QVariant cached = cache.value(key);
    // A hit returns without a query. A setting the database also lacks is not cached, so it costs
    // one query on every call.
    if (!cached.isNull())
        return cached;
    const QVariant value = DB::getSetting(collection, key, QVariant());
    if (value.isNull())
        return QVariant();
    store(collection, key, value);
    return value;
}

int wholeNumber(const QVariant &value)
{
    // Text that is not a whole number gives 0, as does a null variant, so missing and unreadable
    // settings read alike wherever this is used.
    return value.toInt();
}

bool readsAsOne(const QVariant &value)
{
    // Only 1 counts as true: "1" gives true, while "2" or "yes" give false.
    return wholeNumber(value) == 1;
}

// Index + 1 of the name that the value's text equals ignoring case, 0 when none.
int nameMatch(const QVariant &value, const QStringList &names)
{
    const QString text = value.toString();
    // Numbering starts at 1 so that 0 can mean no match. The readers cast this number to enums
    // whose values follow their name lists, e.g. "ccw" against {"CW", "CCW"} gives 2,
    // OrientationCCW.
    for (int i = 0; i < names.size(); ++i) {
        if (text.compare(names.at(i), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

int cachedNameMatch(const QUuid &collection, const QString &key, const QStringList &names)
{
    const QVariant value = cachedRead(collection, key);
    // A missing setting gives 0, the same as an unknown name.
    return value.isNull() ? 0 : nameMatch(value, names);
}

// A list entry is text unless SQLite delivered a number or a blob; a NULL
// entry counts as empty text.
bool isTextEntry(const QVariant &entry)
{
    return entry.isNull() || entry.typeId() == QMetaType::QString;
}

// Replaces text entries that name one of the values by their number.
// False when a non-text entry stopped the walk.
bool convertNamedEntries(QVariantList &entries, const QStringList &names, const QVector<int> &numbers)
{
    for (QVariant &entry : entries) {
        // The walk stops at the first non-text entry, and entries before it are already converted.
        // Both callers then replace the whole list, so a partly converted list is never kept.
        if (!isTextEntry(entry))
            return false;
        // Surrounding spaces and case are ignored, so " pageOfProducts " matches. Unmatched text
        // stays text and is read later by wholeNumber, e.g. "4" as 4 and "foo" as 0.
        const int match = nameMatch(entry.toString().trimmed(), names);
        if (match > 0)
            entry = numbers.at(match - 1);
    }
    return true;
}

// "w,h" with exactly two whole numbers; empty parts are dropped.
bool parseSize(const QVariant &value, QSize &size)
{
    // Because empty parts are skipped, "64,,48" still gives two parts, while "64" or "64,48,2"
    // fail.
    const QStringList parts = value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return false;
    bool widthOk = false;
    bool heightOk = false;
    const int width = parts.at(0).toInt(&widthOk);
    const int height = parts.at(1).toInt(&heightOk);
    // If either part fails to read as a whole number, the whole value fails and size is left
    // untouched.
    if (!widthOk || !heightOk)
        return false;
    size = QSize(width, height);
    return true;
}

} // namespace

void CollectionSettings::setCurrentCollection(const QUuid &collection)
{
    dropIfStoreReopened();
    // Setting the same collection again keeps its values. The generation check above still runs,
    // so a reopened store is noticed here too.
    if (collection == currentCollection)
        return;
    currentCollection = collection;
    cache.clear();
}

bool CollectionSettings::boolValue(const QUuid &collection, const QString &key, const QString &fallbackKey,
                                   bool defaultValue)
{
    // Follows the same path as cachedRead, except that a miss also tries the fallback key.
    prepareCache(collection);
    const QVariant cached = cache.value(key);
    if (!cached.isNull())
        return readsAsOne(cached);
    QVariant value = DB::getSetting(collection, key, QVariant());
    if (value.isNull() && !fallbackKey.isEmpty())
        value = DB::getSetting(collection, fallbackKey, QVariant());
    // With neither key set, the default is returned uncached, and both keys are queried again on
    // the next call.
    if (value.isNull())
        return defaultValue;
    // A value found under the fallback key is cached under the main key, so later reads skip both
    // queries. For example, with only color.tooltip.show.card.name set to 1, tooltipShowPageName
    // caches 1 under color.tooltip.show.page.name.
    store(collection, key, value);
    return readsAsOne(value);
}

QString CollectionSettings::stringValue(const QUuid &collection, const QString &key, const QString &defaultValue)
{
    const QVariant value = cachedRead(collection, key);
    return value.isNull() ? defaultValue : value.toString();
}

int CollectionSettings::maxChipsOnAPage(const QUuid &collection)
{
    const QVariant value = cachedRead(collection, QStringLiteral("max.chips.on.a.page"));
    // 0 when missing; text that is not a whole number also gives 0.
    return value.isNull() ? 0 : wholeNumber(value);
}

CardType CollectionSettings::cardType(const QUuid &collection)
{
    static const QStringList names {QStringLiteral("normal"), QStringLiteral("sintara")};
    // The cast relies on the list's order: "normal" matches as 1, CardTypeNormal; "SINTARA" as 2,
    // CardTypeSintara; anything else, or nothing, as 0, CardTypeNone.
    return static_cast<CardType>(cachedNameMatch(collection, QStringLiteral("card.type"), names));
}

int CollectionSettings::numOfSegments(const QUuid &collection)
{
    const QVariant value = cachedRead(collection, QStringLiteral("num.of.segments"));
    // 12 only when missing; a stored value that is not a whole number gives 0, not 12.
    return value.isNull() ? 12 : wholeNumber(value);
}

double CollectionSettings::firstSegmentAngle(const QUuid &collection)
{
    const QVariant value = cachedRead(collection, QStringLiteral("first.segment.angle"));
    // Unreadable text also gives 0.0, like a missing value.
    return value.isNull() ? 0.0 : value.toDouble();
}

SegmentIncrementOrientation CollectionSettings::segmentIncrementOrientation(const QUuid &collection)
{
    static const QStringList names {QStringLiteral("CW"), QStringLiteral("CCW")};
    return static_cast<SegmentIncrementOrientation>(
        cachedNameMatch(collection, QStringLiteral("segment.increment.orientation"), names));
}

CardMode CollectionSettings::cardMode(const QUuid &collection)
{
    static const QStringList names {QStringLiteral("ModeColorToColor"), QStringLiteral("ModeColorToCard"),
                                    QStringLiteral("ModeCardToCard")};
    // The names must stay in the enum's order: ModeColorToCard is second here and has the value 2
    // in CardMode.
    return static_cast<CardMode>(cachedNameMatch(collection, QStringLiteral("mode.card"), names));
}

MoodMode CollectionSettings::moodMode(const QUuid &collection)
{
    static const QStringList names {QStringLiteral("MoodModeNormal"), QStringLiteral("MoodModeWarmFreshEquals")};
    return static_cast<MoodMode>(cachedNameMatch(collection, QStringLiteral("mode.mood"), names));
}

ProductGroupsMode CollectionSettings::productGroupsMode(const QUuid &collection)
{
    static const QStringList names {QStringLiteral("Products")};
    // Only "products", in any case, selects Products; any other value, or none, gives
    // GroupsWithProductTooltip.
    return cachedNameMatch(collection, QStringLiteral("product.groups.mode"), names) == 1 ? Products
                                                                                         : GroupsWithProductTooltip;
}

QString CollectionSettings::productNameCodeSeparator(const QUuid &collection)
{
    return stringValue(collection, QStringLiteral("product.group.productname.productcode.separator:string"),
                       QStringLiteral(": "));
}

bool CollectionSettings::hasExteriorFilter(const QUuid &collection)
{
    return boolValue(collection, QStringLiteral("has.exterior.filter"), QString(), true);
}

bool CollectionSettings::moodVisible(const QUuid &collection)
{
    return boolValue(collection, QStringLiteral("mood.visible"), QString(), true);
}

bool CollectionSettings::hasColorSchemesPage(const QUuid &collection)
{
    return boolValue(collection, QStringLiteral("has.color.schemes.page"), QString(), false);
}

bool CollectionSettings::tooltipShowCollectionName(const QUuid &collection)
{
    return boolValue(collection, QStringLiteral("color.tooltip.show.collection.name"), QString(), false);
}

bool CollectionSettings::tooltipShowPageName(const QUuid &collection)
{
    return boolValue(collection, QStringLiteral("color.tooltip.show.page.name"),
                     QStringLiteral("color.tooltip.show.card.name"), false);
}

bool CollectionSettings::tooltipShowRowCode(const QUuid &collection)
{
    return boolValue(collection, QStringLiteral("color.tooltip.show.row.code"),
                     QStringLiteral("color.tooltip.show.color.code"), false);
}

bool CollectionSettings::tooltipShowRowName(const QUuid &collection)
{
    return boolValue(collection, QStringLiteral("color.tooltip.show.row.name"),
                     QStringLiteral("color.tooltip.show.color.name"), false);
}

bool CollectionSettings::tooltipShowRowAuxiliaryInfo(const QUuid &collection)
{
    return boolValue(collection, QStringLiteral("color.tooltip.show.row.auxiliary.info"),
                     QStringLiteral("color.tooltip.show.auxiliary"), false);
}

bool CollectionSettings::tooltipShowPageIndex(const QUuid &collection)
{
    return boolValue(collection, QStringLiteral("color.tooltip.show.page.index"), QString(), false);
}

bool CollectionSettings::tooltipShowRowIndex(const QUuid &collection)
{
    return boolValue(collection, QStringLiteral("color.tooltip.show.row.row.index"), QString(), false);
}

bool CollectionSettings::exportColorNameAppendProductCode(const QUuid &collection)
{
    return boolValue(collection, QStringLiteral("export.color.name.append.product.code"), QString(), false);
}

bool CollectionSettings::capsureEnabled(const QUuid &collection)
{
    return boolValue(collection, QStringLiteral("capsure.enabled"), QString(), false);
}

QString CollectionSettings::capsureFolderToWatch(const QUuid &collection)
{
    return stringValue(collection, QStringLiteral("capsure.folder.to.watch.windows"), QString());
}

QString CollectionSettings::capsureFilenameToWatch(const QUuid &collection)
{
    return stringValue(collection, QStringLiteral("capsure.filename.to.watch"), QString());
}

bool CollectionSettings::savePaletteTextFormat(const QUuid &collection, bool defaultValue)
{
    // The default comes from the caller, and a missing key is not cached, so each caller's own
    // default holds.
    return boolValue(collection, QStringLiteral("save.palette.text.format"), QString(), defaultValue);
}

int CollectionSettings::availableTabBarPages(const QUuid &collection)
{
    const QString key = QStringLiteral("availableTabBarPages");
    prepareCache(collection);
    const QVariant cached = cache.value(key);
    if (!cached.isNull())
        return cached.toInt();

    // Colour schemes are always allowed; each other page is ORed in as its own bit.
    int pages = PageOfColorSchemes;
    // These reads bypass cachedRead. A missing key reads as 0 through wholeNumber, so each page
    // stays off unless its key holds a non-zero number.
    if (wholeNumber(DB::getSetting(collection, QStringLiteral("has.product.groups.page"), QVariant())) != 0)
        pages |= PageOfProducts;
    // Textures need the global collection's consent as well as the collection's.
    if (wholeNumber(DB::getSetting(DB::globalCollectionUuid, QStringLiteral("has.textures.page"), QVariant())) != 0
        && wholeNumber(DB::getSetting(collection, QStringLiteral("has.textures.page"), QVariant())) != 0)
        pages |= PageOfTextures;
    if (wholeNumber(DB::getSetting(collection, QStringLiteral("has.color.trendset.page"), QVariant())) != 0)
        pages |= PageOfColorTrendset;
    // The combined mask is always cached, even when only colour schemes are allowed, so later
    // calls need no query.
    store(collection, key, pages);
    return pages;
}

QVector<int> CollectionSettings::tabBarPages(const QUuid &collection)
{
    const QString key = QStringLiteral("tab.bar.page");
    prepareCache(collection);
    QVariant list = cache.value(key);
    if (list.isNull()) {
        static const QStringList names {QStringLiteral("PageOfColorSchemes"), QStringLiteral("PageOfProducts"),
                                        QStringLiteral("PageOfColorTrendset"), QStringLiteral("PageOfTextures")};
        static const QVector<int> numbers {PageOfColorSchemes, PageOfProducts, PageOfColorTrendset,
                                           PageOfTextures};
        // Text entries that name a page become its PageOf value. A non-text entry replaces the
        // whole list with a fixed four-entry one.
        QVariantList entries = DB::getSettingList(collection, key);
        if (!convertNamedEntries(entries, names, numbers))
            entries = QVariantList {1, 2, 4, 8};
        list = entries;
        store(collection, key, list);
    }
    // Colour schemes go first and any other occurrence of them is dropped, so they appear exactly
    // once. Other pages keep their order and duplicates, e.g. [PageOfTextures, PageOfColorSchemes]
    // gives [PageOfColorSchemes, PageOfTextures].
    QVector<int> pages {PageOfColorSchemes};
    for (const QVariant &entry : list.toList()) {
        const int page = wholeNumber(entry);
        if (page != PageOfColorSchemes)
            pages.append(page);
    }
    return pages;
}

QVector<int> CollectionSettings::schemes(const QUuid &collection)
{
    const QString key = QStringLiteral("schemes");
    prepareCache(collection);
    QVariant list = cache.value(key);
    if (list.isNull()) {
        static const QStringList names {
            QStringLiteral("harmonic"), QStringLiteral("contrast"), QStringLiteral("wide contrast"),
            QStringLiteral("dynamic"), QStringLiteral("dramatic"), QStringLiteral("neutral"),
            QStringLiteral("tonal neutral"), QStringLiteral("complementary neutral"),
            QStringLiteral("natural neutral")};
        // Kinds are numbered 1 to 9 in the order of the names, e.g. " Dramatic " becomes 5 and
        // "tonal neutral" becomes 7.
        static const QVector<int> numbers {1, 2, 3, 4, 5, 6, 7, 8, 9};
        QVariantList entries = DB::getSettingList(collection, key);
        // Any entry that is not text makes the whole setting count as empty.
        if (!convertNamedEntries(entries, names, numbers))
            entries.clear();
        list = entries;
        store(collection, key, list);
    }
    QVector<int> kinds;
    // Unmatched text is read by wholeNumber, so "foo" yields a 0 entry rather than being dropped.
    for (const QVariant &entry : list.toList())
        kinds.append(wholeNumber(entry));
    return kinds;
}

QSize CollectionSettings::colorTrendsetChipSize(const QUuid &collection)
{
    const QString key = QStringLiteral("ColorTrendsetChipSize");
    prepareCache(collection);
    const QVariant cached = cache.value(key);
    if (!cached.isNull())
        return cached.toSize();
    const QSize defaultSize(64, 48);
    const QVariant width = DB::getSetting(collection, QStringLiteral("widget.color.trendset.chip.width"), QVariant());
    // Both keys must be present. With either missing, 64 by 48 is returned and nothing is cached,
    // so both keys are queried again next time.
    if (width.isNull())
        return defaultSize;
    const QVariant height = DB::getSetting(collection, QStringLiteral("widget.color.trendset.chip.height"), QVariant());
    if (height.isNull())
        return defaultSize;
    // Present but unreadable values give 0, so a size such as 0 by 48 can be cached.
    const QSize size(wholeNumber(width), wholeNumber(height));
    store(collection, key, size);
    return size;
}

QSize CollectionSettings::textureSize(const QUuid &collection, const QSize &defaultSize)
{
    const QString key = QStringLiteral("texture.size");
    prepareCache(collection);
    const QVariant cached = cache.value(key);
    if (!cached.isNull())
        return cached.toSize();
    QVariant value = DB::getSetting(collection, key, QVariant());
    // The global collection's value stands in when the collection has none. The result is cached
    // under the collection. A missing or unparsable value returns the caller's default uncached.
    if (value.isNull())
        value = DB::getSetting(DB::globalCollectionUuid, key, QVariant());
    QSize size;
    if (value.isNull() || !parseSize(value, size))
        return defaultSize;
    store(collection, key, size);
    return size;
}

QVector<double> CollectionSettings::cie2000DeltaIntervals(const QUuid &collection)
{
    const QString key = QStringLiteral("cie2000.delta.intervals");
    prepareCache(collection);
    QVector<double> intervals;
    const QVariant cached = cache.value(key);
    if (!cached.isNull()) {
        for (const QVariant &entry : cached.toList())
            intervals.append(entry.toDouble());
        return intervals;
    }
    const QVariant value = DB::getSetting(collection, key, QVariant());
    QVariantList stored;
    if (!value.isNull()) {
        const QStringList parts = value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            const double interval = part.toDouble();
            if (interval > 0) {
                intervals.append(interval);
                stored.append(interval);
            }
        }
    }
    // With no usable part, the single threshold 0.05 is returned and nothing is cached, so the
    // setting is read again on the next call.
    if (intervals.isEmpty())
        return {0.05};
    // Cached as a list of doubles, which the hit path above converts back entry by entry.
    store(collection, key, stored);
    return intervals;
}

bool CollectionSettings::hasPageWithExteriorMood(const QUuid &collection, int mood)
{
    // The mood number is part of the key, so each mood's answer is cached separately, e.g. mood 3
    // under hasPageWithExteriorMood:3.
    const QString key = QStringLiteral("hasPageWithExteriorMood:%1").arg(mood);
    prepareCache(collection);
    const QVariant cached = cache.value(key);
    if (!cached.isNull())
        return cached.toBool();
    const bool answer = DB::hasExteriorPages(collection, mood);
    store(collection, key, answer);
    return answer;
}

bool CollectionSettings::hasPageWithMood(const QUuid &collection, int mood, bool exterior)
{
    // Out-of-range values return true without a query or a cache entry.
    if (mood < Fresh || mood > Neutral)
        return true;
    if (exterior)
        return hasPageWithExteriorMood(collection, mood);
    const QString key = QStringLiteral("moodsWithPages");
    prepareCache(collection);
    QVariant moods = cache.value(key);
    if (moods.isNull()) {
        // One query serves every mood: its result is cached once and tested bit by bit below.
        moods = DB::moodsWithPages(collection);
        store(collection, key, moods);
    }
    // Mood n is bit n: mood 2 tests 1 << 2, that is 4.
    return (moods.toInt() & (1 << mood)) != 0;
}

QString CollectionSettings::headerLink(const QUuid &collection)
{
    // Neither link is cached, so each call queries the database.
    return DB::getSetting(collection, QStringLiteral("header.link"), QString()).toString();
}

QString CollectionSettings::helpLink(const QUuid &collection)
{
    const QString link = DB::getSetting(collection, QStringLiteral("help.link"), QString()).toString();
    // An empty value, stored or missing, falls back to a fixed file URL.
    return link.isEmpty() ? QStringLiteral("file:///%APP%/Contents/Resources/help/main.html") : link;
}

} // namespace Velmar

namespace Velmar {

namespace {

// The tooltip's lines as written, and those to be set in italics.
struct TooltipLines
{
    QStringList texts;
    // add keeps this list the same length as texts, so entry i belongs to line i.
    QVector<bool> italic;

    void add(const QString &text, bool inItalics = false)
    {
        texts << text;
        italic << inItalics;
    }
};

// Appends the non-empty texts that the list's column numbers name.
template<typename Entry>
void appendColumns(TooltipLines &lines, const QVector<qint64> &columns, QString (Entry::*text)(int) const,
                   const Entry &entry, bool italic)
{
    for (qint64 column : columns) {
        // Column numbers outside 0 to 9 are skipped before the accessor is ever called with them.
        if (column < 0 || column > 9)
            continue;
        const QString value = (entry.*text)(int(column));
        if (!value.isEmpty())
            lines.add(value, italic);
    }
}

} // namespace

QString CollectionSettings::colorTooltip(const QUuid &collection, qint64 rowId, bool html)
{
    // All seven flags are read before the row, each through the cache. For a collection other than
    // the current one, that means one query per flag.
    const bool showCollectionName = tooltipShowCollectionName(collection);
    const bool showPageName = tooltipShowPageName(collection);
    const bool showRowCode = tooltipShowRowCode(collection);
    const bool showRowName = tooltipShowRowName(collection);
    const bool showAuxiliaryInfo = tooltipShowRowAuxiliaryInfo(collection);
    const bool showPageIndex = tooltipShowPageIndex(collection);
    const bool showRowIndex = tooltipShowRowIndex(collection);

    DB::ColorEntry row;
    // If the row cannot be read, the tooltip is empty rather than holding only the collection's
    // name.
    if (DB::getRowById(collection, rowId, row) != DB::ResultOk)
        return QString();

    TooltipLines lines;
    if (showCollectionName) {
        QSharedPointer<DB::Collection> info;
        // The collection line is left out when the lookup fails or yields a null pointer.
        if (DB::getCollection(collection, info) == DB::ResultOk && info)
            lines.add(info->name());
    }
    if (showPageName) {
        DB::ColorPage page;
        if (DB::getPageById(collection, row.pageId, true, page) == DB::ResultOk)
            appendColumns(lines, DB::pageNameDisplayOrderList, &DB::ColorPage::name, page, false);
    }
    if (showRowCode && !row.code().isEmpty())
        lines.add(row.code());
    if (showRowName)
        appendColumns(lines, DB::rowNameDisplayOrderList, &DB::ColorEntry::name, row, false);
    if (showAuxiliaryInfo)
        appendColumns(lines, DB::rowExtraDisplayOrderList, &DB::ColorEntry::extra, row, true);
    if (showPageIndex) {
        // The page is fetched again rather than reused, because the name step and the index step
        // each read it only when their own flag is set.
        DB::ColorPage page;
        if (DB::getPageById(collection, row.pageId, true, page) == DB::ResultOk)
            lines.add(QString::number(page.pageIndex));
    }
    if (showRowIndex)
        lines.add(QString::number(row.rowIndex));

    // The line order is fixed by the steps above: collection, page names, code, row names,
    // auxiliary lines, page index, row index.
    const QString plain = lines.texts.join(QLatin1Char('\n'));
    if (!html)
        return plain;
    // Names holding tags, entities or runs of spaces read as written: the
    // block keeps the spaces and the lines.
    QStringList marked;
    for (int i = 0; i < lines.texts.size(); ++i) {
        // Each line is converted on its own and only then wrapped, so the italic span added for
        // auxiliary lines is not itself converted.
        const QString text = htmlLines(lines.texts.at(i));
        marked << (lines.italic.at(i) ? QStringLiteral("<span style=\"font-style:italic;\">%1</span>").arg(text) : text);
    }
    // The plain text joined above is passed along with the <br/>-joined mark-up.
    return htmlBlock(marked.join(QStringLiteral("<br/>")), plain, QStringLiteral("margin:2px;"));
}

} // namespace Velmar
