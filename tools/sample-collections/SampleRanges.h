// What the generator remembers of the pages and rows it wrote, for the
// scheme, trend, product and demo writers that refer to them.
#pragma once

#include "SampleColors.h"

#include <QString>
#include <QUuid>
#include <QVector>

namespace Velmar {
namespace Samples {

namespace Mood {
enum : int { Fresh = 1, Warm = 2, Calm = 3, Rich = 4, OffWhite = 5, Neutral = 6 };
}

enum : int {
    SchemeHarmonic = 1,
    SchemeContrast = 2,
    SchemeWideContrast = 3,
    SchemeDynamic = 4,
    SchemeDramatic = 5,
    SchemeNeutral = 6,
    SchemeTonalNeutral = 7,
    SchemeComplementaryNeutral = 8,
    SchemeNaturalNeutral = 9
};

// Which card of a segment and mood: two interior ones, one exterior one.
enum class Variant { First, Second, Exterior };

// Lightness runs from lightest (first row) to darkest (last row) at one
// target chroma; hueShift turns the mood away from the segment's hue.
struct MoodStyle
{
    double lightest = 80.0;
    double darkest = 40.0;
    double chroma = 10.0;
    double hueShift = 0.0;
};

struct RowInfo
{
    qint64 id = 0;
    qint64 pageId = 0;
    int pageIndex = 0;
    int rowIndex = 0;
    int segment = 0;
    int mood = 0;
    QString code;
    QString name;
    SampleColor color;
    bool neutral = false;
    bool white = false;
    bool mto = false;
};

struct PageInfo
{
    qint64 id = 0;
    QString name;    // NAME0
    QString caption; // NAME3, shown above the card
    int pageIndex = 0;
    int segment = 0;
    int mood = 0;
    bool exterior = false;
    Variant variant = Variant::First;
    QVector<RowInfo> rows;
};

// One collection's pages in page-index order.
struct Range
{
    qint64 dbId = -1;
    QUuid uuid;
    QVector<PageInfo> pages;

    const PageInfo *page(int segment, int mood, Variant variant) const;
    // The page of that mood and variant whose segment lies nearest to the
    // given one (wrapped round the wheel), never one of excludeSegment.
    const PageInfo *nearestPage(int segment, int mood, Variant variant, int excludeSegment) const;
    // The same, of whichever variant the range has for that mood (the first
    // card when it has several).
    const PageInfo *pageOfMood(int segment, int mood) const;
    const PageInfo *nearestPageOfMood(int segment, int mood) const;
    const RowInfo *row(int segment, int mood, Variant variant, int rowIndex) const;
    int rowCount() const;
};

} // namespace Samples
} // namespace Velmar
