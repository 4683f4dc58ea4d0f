#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QVector>

namespace Velmar {

enum CardType {
    CardTypeNone = 0,
    CardTypeNormal = 1,
    CardTypeSintara = 2
};

enum CardMode {
    CardModeNone = 0,
    ModeColorToColor = 1,
    ModeColorToCard = 2,
    ModeCardToCard = 3
};

enum MoodMode {
    MoodModeNone = 0,
    MoodModeNormal = 1,
    MoodModeWarmFreshEquals = 2
};

enum ProductGroupsMode {
    GroupsWithProductTooltip = 0,
    Products = 1
};

enum SegmentIncrementOrientation {
    OrientationNone = 0,
    OrientationCW = 1,
    OrientationCCW = 2
};

// Typed readers of a collection's SETTING rows, each with a fixed default.
// Values of the current collection are cached until the user switches
// collection or the store opens its files anew (an update, see
// DB::storeGeneration); reads for any other collection go to the database
// and empty the cache. Never instantiated.
class CollectionSettings : public QObject
{
    Q_OBJECT

public:
    CollectionSettings() = delete;

    // Makes the collection the one whose values the cache holds.
    static void setCurrentCollection(const QUuid &collection);

    // Cached flag: true when the value reads as the whole number 1; the
    // fallback name is tried when the key is missing.
    static bool boolValue(const QUuid &collection, const QString &key, const QString &fallbackKey,
                          bool defaultValue);
    static QString stringValue(const QUuid &collection, const QString &key, const QString &defaultValue);

    // The tooltip of one row, as mark-up (the collection's texts escaped)
    // or as plain lines.
    static QString colorTooltip(const QUuid &collection, qint64 rowId, bool html);

    static int maxChipsOnAPage(const QUuid &collection);
    static CardType cardType(const QUuid &collection);
    static int numOfSegments(const QUuid &collection);
    static double firstSegmentAngle(const QUuid &collection); // degrees
    static SegmentIncrementOrientation segmentIncrementOrientation(const QUuid &collection);
    static CardMode cardMode(const QUuid &collection);
    static MoodMode moodMode(const QUuid &collection);
    static ProductGroupsMode productGroupsMode(const QUuid &collection);
    static QString productNameCodeSeparator(const QUuid &collection);
    static bool hasExteriorFilter(const QUuid &collection);
    static bool moodVisible(const QUuid &collection);
    static bool hasColorSchemesPage(const QUuid &collection);
    static bool tooltipShowCollectionName(const QUuid &collection);
    static bool tooltipShowPageName(const QUuid &collection);
    static bool tooltipShowRowCode(const QUuid &collection);
    static bool tooltipShowRowName(const QUuid &collection);
    static bool tooltipShowRowAuxiliaryInfo(const QUuid &collection);
    static bool tooltipShowPageIndex(const QUuid &collection);
    static bool tooltipShowRowIndex(const QUuid &collection);
    static bool exportColorNameAppendProductCode(const QUuid &collection);
    static bool capsureEnabled(const QUuid &collection);
    static QString capsureFolderToWatch(const QUuid &collection);
    static QString capsureFilenameToWatch(const QUuid &collection);
    static bool savePaletteTextFormat(const QUuid &collection, bool defaultValue);
    // TabBarPage bits the collection allows; colour schemes always.
    static int availableTabBarPages(const QUuid &collection);
    // Tab pages in order, colour schemes first.
    static QVector<int> tabBarPages(const QUuid &collection);
    static QVector<int> schemes(const QUuid &collection);
    static QSize colorTrendsetChipSize(const QUuid &collection);
    static QSize textureSize(const QUuid &collection, const QSize &defaultSize);
    // Colour-difference thresholds, each greater than 0.
    static QVector<double> cie2000DeltaIntervals(const QUuid &collection);
    static bool hasPageWithExteriorMood(const QUuid &collection, int mood);
    // Whether the filter of that mood finds any page: one of the mood, with
    // the exterior flag an exterior one. True for values other than the six
    // moods.
    static bool hasPageWithMood(const QUuid &collection, int mood, bool exterior);
    static QString headerLink(const QUuid &collection);
    static QString helpLink(const QUuid &collection);
};

} // namespace Velmar
