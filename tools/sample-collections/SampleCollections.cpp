/*
 * Builds two collection database files of sample colour collections: one holding a global theme
 * and several collections, and a second holding one collection. It can also write demo files, help
 * pages and a scan file. Each collection starts as a CollectionSpec. planPages turns it into a
 * list of PagePlans, and RangeWriter writes those as pages and rows through CollectionFileBuilder.
 * RangeWriter returns a Range of PageInfo and RowInfo carrying the new ids, and the scheme,
 * texture, trend and product writers then look those ids up. Within each file, a collection's
 * pages and rows must be written before anything that refers to their ids, and finish() closes the
 * file. writeSampleCollections runs the whole sequence.
 */
#include "SampleCollections.h"

#include "DemoFiles.h"
#include "SampleColors.h"
#include "SampleRanges.h"
#include "SampleTexts.h"
#include "ThemeArt.h"

#include "CollectionFileBuilder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSize>
#include <QUrl>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace Velmar {
namespace Samples {

using Fixtures::CollectionFileBuilder;

namespace {

// Both files go into the Contents/Resources folder that writeSampleCollections creates under the
// database folder.
const QString kGlobalFileName = QStringLiteral("norhaven.db");
const QString kSecondFileName = QStringLiteral("meadow.db");

// The one wheel that the global theme draws; every collection uses it.
constexpr int kSegments = 12;
// Written into every collection's settings and into the global theme's wheel, together with the
// "CCW" orientation, so the drawn wheel and the collections' segment numbering agree.
constexpr double kFirstSegmentAngle = 90.0;

// ---------------------------------------------------------------------------
// Pages and rows

// Everything about one collection that the file writers need.
struct CollectionSpec
{
    // Points at one of the collection objects (interiors, facades and so on); its dbId keys every
    // page, setting, text and theme record written for the spec.
    const SampleCollection *info = nullptr;
    // Starts every row code, for example "NI" in "NI 01-302".
    QString codePrefix;
    // A mood the collection lacks keeps an empty word; value() also yields an empty word for an
    // out-of-range mood.
    QStringList moodWords; // by mood 1..6, index mood - 1
    // Only the moods a spec sets carry real lightness and chroma, so the plans handed to
    // RangeWriter must use only those moods.
    MoodStyle moods[7];    // by mood, index 0 unused
    // Every card of the collection gets this many colours, stepped from the mood's lightest to its
    // darkest.
    int rowsPerPage = 8;
    // Compared with each row's own computed chroma, not with the style's chroma. Lantern uses 55,
    // so each row whose colour reaches chroma 55 is flagged as made to order.
    double mtoChroma = 0.0; // rows at least this chromatic are made to order; 0: none
    // Colours the banner, the about logo and the help page.
    QColor accent;
    TextContext texts;
};

// One card to write: planPages or the spectrum loop fills it in, and RangeWriter::writePage turns
// it into a page and its rows.
struct PagePlan
{
    // Runs from 1 to kSegments; familyName and segmentHue both read it.
    int segment = 1;
    int mood = 1;
    // In writePage, First turns the hue 6 degrees back, Second turns it 6 degrees on, and Exterior
    // keeps the centre hue at 0.8 of the chroma.
    Variant variant = Variant::First;
    // Extra degrees added after the variant's turn; only the spectrum plans set it.
    double hueOffset = 0.0;
    int card = 0;          // of several cards of one variant: which one, counted from 0
    bool numbered = false; // the segment has more than one card of this mood
};

// Segment 1 gives Rosehip and 12 gives Thrift; the modulo makes 13 give Rosehip again.
QString familyName(int segment)
{
    static const char *const families[kSegments] = {
        "Rosehip", "Copper", "Amber", "Gorse", "Moss", "Samphire",
        "Lagoon", "Harbour", "Fjord", "Dusk", "Heather", "Thrift"};
    return QLatin1String(families[(segment - 1) % kSegments]);
}

// Returns an empty name for any mood outside 1 to 6. Page names and the help page's mood list both
// use these words.
const char *moodName(int mood)
{
    static const char *const names[7] = {"", "fresh", "warm", "calm", "rich", "off-white", "neutral"};
    return mood >= 1 && mood <= 6 ? names[mood] : "";
}

// CIELAB hue in degrees at the centre of a wheel segment: segment 1 is red,
// the hues then turn the way CIELAB's hue angle does.
double segmentHue(int segment)
{
    // Each segment spans 30 degrees: segment 1 sits at 25, segment 4 at 115 and segment 12 at 355.
    return 25.0 + (segment - 1) * (360.0 / kSegments);
}

int wrapSegment(int segment)
{
    // Maps any integer, negative ones too, into 1 to 12. For example 0 gives 12, 13 gives 1 and -5
    // gives 7. The extra "+ kSegments" is what keeps C++'s negative remainder from escaping the
    // range.
    return ((segment - 1) % kSegments + kSegments) % kSegments + 1;
}

int circularDistance(int s1, int s2)
{
    // Counts steps around the wheel the shorter way. Segments 1 and 12 give d = 11, so the result
    // is 1.
    const int d = std::abs(s1 - s2) % kSegments;
    return std::min(d, kSegments - d);
}

// The card's marker among several cards of one mood: "1", "2", "E" for the
// exterior card; empty when the mood has one card.
QString cardMarker(const PagePlan &plan)
{
    // A mood with a single card carries no marker.
    if (!plan.numbered)
        return QString();
    // Spectrum cards, which have a card index or a hue offset, are numbered from their card index,
    // so card 0 gives "1" and card 1 gives "2".
    if (plan.card > 0 || plan.hueOffset != 0.0)
        return QString::number(plan.card + 1);
    // Otherwise the variant picks the marker.
    switch (plan.variant) {
    case Variant::First:
        return QStringLiteral("1");
    case Variant::Second:
        return QStringLiteral("2");
    case Variant::Exterior:
        return QStringLiteral("E");
    }
    return QString();
}

// "Rosehip Breeze", or "Rosehip 1 Breeze" among several cards of a mood.
QString pageName(const QString &family, const QString &moodWord, const PagePlan &plan)
{
    // With family "Rosehip" and word "Breeze", a numbered First card becomes "Rosehip 1 Breeze",
    // and an exterior one becomes "Rosehip E Breeze".
    const QString marker = cardMarker(plan);
    return marker.isEmpty() ? family + QLatin1Char(' ') + moodWord
                            : family + QLatin1Char(' ') + marker + QLatin1Char(' ') + moodWord;
}

// "302": the mood and the colour's place among that mood's colours of its
// segment.
QString rowNumber(int mood, int sequence)
{
    // The mood digit is followed by the sequence padded to two digits, so mood 3 with sequence 2
    // gives "302". A sequence above 99 would run to three digits.
    return QStringLiteral("%1%2").arg(mood).arg(sequence, 2, 10, QLatin1Char('0'));
}

// Writes one collection's cards in plan order. It numbers colours per segment and mood across all
// cards of that pair, so a Second or exterior card continues where the First card stopped. The
// counters live in the instance, so each collection uses a fresh RangeWriter.
class RangeWriter
{
public:
    RangeWriter(CollectionFileBuilder &file, const CollectionSpec &spec)
        : m_file(file)
        , m_spec(spec)
    {
    }

    // Page indexes count from 1 in the order of the plans, and the returned Range keeps the pages
    // in that order. Range look-ups rely on that order to break ties.
    Range write(const QVector<PagePlan> &plans)
    {
        Range range;
        range.dbId = m_spec.info->dbId;
        range.uuid = uuidOf(*m_spec.info);
        int pageIndex = 0;
        for (const PagePlan &plan : plans)
            range.pages << writePage(plan, ++pageIndex);
        return range;
    }

private:
    // Writes the page record first, because every row record needs the page id that addPage
    // returns.
    PageInfo writePage(const PagePlan &plan, int pageIndex)
    {
        // Indexed by mood number; a mood the spec never set yields a default MoodStyle.
        const MoodStyle &style = m_spec.moods[plan.mood];
        const bool exterior = plan.variant == Variant::Exterior;
        // Example with interiors, warm mood, segment 2: 25 + 30 + 8 = 63 degrees. First then gives
        // 57, Second gives 69, and Exterior stays at 63 with 30 × 0.8 = 24 chroma.
        double hue = segmentHue(plan.segment) + style.hueShift;
        double chroma = style.chroma;
        if (plan.variant == Variant::First)
            hue -= 6.0;
        else if (plan.variant == Variant::Second)
            hue += 6.0;
        else
            chroma *= 0.8; // weathering colours are a little quieter
        // Added last. For spectrum cards this shifts the First card's −6 back, as the plan's
        // offset starts at 6.
        hue += plan.hueOffset;

        const QString family = familyName(plan.segment);
        // Moods are 1-based, moodWords is 0-based.
        const QString moodWord = m_spec.moodWords.value(plan.mood - 1);
        PageInfo page;
        page.pageIndex = pageIndex;
        page.segment = plan.segment;
        page.mood = plan.mood;
        page.exterior = exterior;
        page.variant = plan.variant;
        // The key segment × 10 + mood is unique because moods stay below 10. operator[] inserts 0
        // on first use, and the reference keeps the increments below in the hash.
        int &sequence = m_sequence[plan.segment * 10 + plan.mood];

        // For interiors fresh (90 to 60, 8 rows) the requested lightness steps down by 30 / 7 ≈
        // 4.29 per row. The n == 1 case avoids a division by zero.
        const int n = m_spec.rowsPerPage;
        QVector<SampleColor> colors;
        for (int i = 0; i < n; ++i) {
            const double L = n == 1 ? style.lightest
                                    : style.lightest - i * (style.lightest - style.darkest) / (n - 1);
            colors << colorFromLch(L, chroma, hue);
        }

        CollectionFileBuilder::Page record;
        record.pageIndex = pageIndex;
        record.segment = plan.segment;
        record.exterior = exterior;
        record.mood = plan.mood;
        // NAME3, the card's caption in the roller: the number of its first
        // colour, short enough for the narrow side cards.
        record.names = {pageName(family, moodWord, plan),
                        QStringLiteral("Segment %1, %2").arg(plan.segment).arg(QLatin1String(moodName(plan.mood))),
                        exterior ? QStringLiteral("Exterior") : QStringLiteral("Interior"),
                        QStringLiteral("%1-%2")
                            .arg(plan.segment, 2, 10, QLatin1Char('0'))
                            .arg(rowNumber(plan.mood, sequence + 1))};
        // The hue is rounded for display. The LRV span runs from the first row, the lightest, to
        // the last, the darkest.
        record.extras = {QStringLiteral("Hue %1°").arg(qRound(hue) % 360),
                         QStringLiteral("LRV %1 to %2")
                             .arg(lightReflectance(colors.first()))
                             .arg(lightReflectance(colors.last()))};
        // The returned id ties the rows below and all later schemes, texture maps and trend
        // entries to this card.
        page.id = m_file.addPage(m_spec.info->dbId, record);
        page.name = record.names.first();
        // The caption is the fourth name. It uses sequence + 1, the number that the first row gets
        // below. For example, Rosehip fresh's Second card in interiors follows 101–108 and so gets
        // "01-109".
        page.caption = record.names.at(3);

        for (int i = 0; i < n; ++i) {
            const SampleColor &color = colors.at(i);
            RowInfo row;
            row.pageId = page.id;
            row.pageIndex = pageIndex;
            row.rowIndex = i + 1;
            row.segment = plan.segment;
            row.mood = plan.mood;
            row.color = color;
            row.neutral = plan.mood == Mood::Neutral;
            // Only off-white rows of lightness 93 or more count as white. With interiors
            // off-white, the requested lightness runs 97.5, 96.3, 95.1, 93.9, 92.6 and so on.
            row.white = plan.mood == Mood::OffWhite && color.L >= 93.0;
            row.mto = m_spec.mtoChroma > 0.0 && color.chroma() >= m_spec.mtoChroma;
            // Pre-increment: the first colour of a segment and mood gets sequence 1.
            const QString number = rowNumber(plan.mood, ++sequence);
            // For example "NI 01-302": prefix, two-digit segment, then mood and sequence.
            row.code = QStringLiteral("%1 %2-%3")
                           .arg(m_spec.codePrefix)
                           .arg(plan.segment, 2, 10, QLatin1Char('0'))
                           .arg(number);
            // For example "Rosehip Mist 302". The second name below drops the number, and the
            // third is the code without its blank, "NI01-302".
            row.name = family + QLatin1Char(' ') + moodWord + QLatin1Char(' ') + number;

            CollectionFileBuilder::Row rec;
            rec.pageId = page.id;
            rec.rowIndex = row.rowIndex;
            rec.code = row.code;
            rec.segment = plan.segment;
            rec.red = color.red;
            rec.green = color.green;
            rec.blue = color.blue;
            rec.L = color.L;
            rec.a = color.a;
            rec.b = color.b;
            rec.isMto = row.mto;
            rec.neutral = row.neutral;
            rec.white = row.white;
            rec.mood = plan.mood;
            rec.schemePos = row.rowIndex;
            // Only neutral rows get a neutral scheme position; every other row gets 0.
            rec.nschemePos = row.neutral ? row.rowIndex : 0;
            rec.names = {row.name, family + QLatin1Char(' ') + moodWord, QString(row.code).remove(QLatin1Char(' '))};
            // LRV, Lab values to one decimal and the upper-case hex colour, in the order that the
            // display-order settings index.
            rec.extras = {QStringLiteral("LRV %1").arg(lightReflectance(color)),
                          QStringLiteral("L %1 · a %2 · b %3")
                              .arg(color.L, 0, 'f', 1)
                              .arg(color.a, 0, 'f', 1)
                              .arg(color.b, 0, 'f', 1),
                          color.color().name(QColor::HexRgb).toUpper()};
            row.id = m_file.addRow(rec);
            page.rows << row;
        }
        return page;
    }

    CollectionFileBuilder &m_file;
    const CollectionSpec &m_spec;
    QHash<int, int> m_sequence; // next number per segment and mood
};

// Pages in page-index order: per segment, per listed mood, the given variants.
QVector<PagePlan> planPages(const QVector<int> &segments, const QVector<int> &moods,
                            const QHash<int, QVector<Variant>> &variantsByMood)
{
    // The loop nests segment, then mood, then variant, so page indexes follow that order. A mood
    // missing from variantsByMood gets no card, since value() yields an empty list. A card is
    // numbered when its mood has more than one variant.
    QVector<PagePlan> plans;
    for (int segment : segments) {
        for (int mood : moods) {
            const QVector<Variant> variants = variantsByMood.value(mood);
            for (Variant variant : variants) {
                PagePlan plan;
                plan.segment = segment;
                plan.mood = mood;
                plan.variant = variant;
                plan.numbered = variants.size() > 1;
                plans << plan;
            }
        }
    }
    return plans;
}

// Segments 1 to kSegments, in order.
QVector<int> allSegments()
{
    QVector<int> segments;
    for (int s = 1; s <= kSegments; ++s)
        segments << s;
    return segments;
}

} // namespace

// ---------------------------------------------------------------------------
// Range look-ups, shared with the scheme writers

const PageInfo *Range::page(int segment, int mood, Variant variant) const
{
    // Returns the first match in page order, or null. The pointer stays valid only while
    // range.pages is not changed.
    for (const PageInfo &p : pages) {
        if (p.segment == segment && p.mood == mood && p.variant == variant)
            return &p;
    }
    return nullptr;
}

// Only pages of the same mood and variant count, and the excluded segment is skipped. The strict <
// keeps the earlier page on a tie. For example, facades lacks segment 7, and its segments 6 and 8
// are both one step away, so segment 6 wins because it comes first.
const PageInfo *Range::nearestPage(int segment, int mood, Variant variant, int excludeSegment) const
{
    const PageInfo *best = nullptr;
    // One more than any possible distance, which is at most 6, so the first candidate always
    // replaces it.
    int bestDistance = kSegments + 1;
    const int target = wrapSegment(segment);
    for (const PageInfo &p : pages) {
        if (p.mood != mood || p.variant != variant || p.segment == excludeSegment)
            continue;
        const int d = circularDistance(p.segment, target);
        if (d < bestDistance) {
            best = &p;
            bestDistance = d;
        }
    }
    return best;
}

// Any variant matches; the first card in page order wins, which is the First card where a mood has
// several.
const PageInfo *Range::pageOfMood(int segment, int mood) const
{
    for (const PageInfo &p : pages) {
        if (p.segment == segment && p.mood == mood)
            return &p;
    }
    return nullptr;
}

// Like nearestPage but for any variant and with no segment left out, so the base page's own
// segment can be returned.
const PageInfo *Range::nearestPageOfMood(int segment, int mood) const
{
    const PageInfo *best = nullptr;
    int bestDistance = kSegments + 1;
    const int target = wrapSegment(segment);
    for (const PageInfo &p : pages) {
        if (p.mood != mood)
            continue;
        const int d = circularDistance(p.segment, target);
        if (d < bestDistance) {
            best = &p;
            bestDistance = d;
        }
    }
    return best;
}

const RowInfo *Range::row(int segment, int mood, Variant variant, int rowIndex) const
{
    const PageInfo *p = page(segment, mood, variant);
    // rowIndex is 1-based. An index out of range or a missing page gives null.
    return p && rowIndex >= 1 && rowIndex <= p->rows.size() ? &p->rows.at(rowIndex - 1) : nullptr;
}

int Range::rowCount() const
{
    int count = 0;
    for (const PageInfo &p : pages)
        count += p.rows.size();
    return count;
}

namespace {

// ---------------------------------------------------------------------------
// Colour schemes

// count rows of the page around the row whose lightness is nearest to L.
QVector<const RowInfo *> rowsNear(const PageInfo &page, double L, int count)
{
    // Finds the row whose lightness is closest to L; on a tie the earlier row wins.
    int nearest = 0;
    for (int i = 1; i < page.rows.size(); ++i) {
        if (std::abs(page.rows.at(i).color.L - L) < std::abs(page.rows.at(nearest).color.L - L))
            nearest = i;
    }
    // Centres the window on that row but keeps it inside the page. With 8 rows and count 5,
    // nearest 1 gives first = clamp(−1, 0, 3) = 0 (rows 0–4), and nearest 7 gives clamp(5, 0, 3) =
    // 3 (rows 3–7). A page shorter than count starts at 0 and stops at its end.
    const int first = std::clamp(nearest - count / 2, 0, std::max(0, int(page.rows.size()) - count));
    QVector<const RowInfo *> result;
    for (int i = first; i < first + count && i < page.rows.size(); ++i)
        result << &page.rows.at(i);
    return result;
}

// Row to row (the colour-to-colour mode): each line holds chipsPerLine rows
// of one segment, and neighbouring lines differ in segment, so the schemer
// breaks its grid exactly at the lines.
void writeRowSchemes(CollectionFileBuilder &file, const Range &range, int chipsPerLine)
{
    // One line of a scheme: a segment step around the wheel and an optional fixed mood.
    struct Line
    {
        int segmentStep;
        int mood; // 0: the base row's mood
    };
    // Every row of every page gets its own set of lines, because the dramatic and
    // complementary-neutral kinds depend on the row.
    for (const PageInfo &page : range.pages) {
        for (const RowInfo &base : page.rows) {
            const int s = base.segment;
            QHash<int, QVector<Line>> kinds;
            // Harmonic uses the two neighbours, contrast the opposite segment (+6), wide contrast
            // the segments either side of it, and dynamic ±4 from the opposite.
            kinds.insert(SchemeHarmonic, {{-1, 0}, {1, 0}});
            kinds.insert(SchemeContrast, {{6, 0}});
            kinds.insert(SchemeWideContrast, {{5, 0}, {7, 0}});
            kinds.insert(SchemeDynamic, {{4, 0}, {8, 0}});
            kinds.insert(SchemeTonalNeutral, {{0, Mood::Neutral}});
            kinds.insert(SchemeNaturalNeutral, {{0, Mood::OffWhite}});
            // Only offered for neutral and white colours, and for rich ones.
            if (base.neutral || base.white)
                kinds.insert(SchemeDramatic, {{6, Mood::Rich}, {3, Mood::Rich}});
            if (base.mood == Mood::Rich)
                kinds.insert(SchemeComplementaryNeutral, {{6, Mood::Neutral}});
            // Only kinds whose values lie from SchemeHarmonic to SchemeNaturalNeutral are visited,
            // in that numeric order; a kind in that range without lines writes nothing.
            for (int kind = SchemeHarmonic; kind <= SchemeNaturalNeutral; ++kind) {
                const auto lines = kinds.value(kind);
                int pageOrder = 0;
                for (const Line &line : lines) {
                    const int mood = line.mood ? line.mood : base.mood;
                    // Targets are always First cards. A segment or mood that the range lacks drops
                    // that line without using up a page order.
                    const PageInfo *target = range.page(wrapSegment(s + line.segmentStep), mood, Variant::First);
                    if (!target)
                        continue;
                    int rowOrder = 0;
                    // The rows taken are the chipsPerLine rows around the base row's lightness,
                    // numbered from 1 within the line.
                    for (const RowInfo *r : rowsNear(*target, base.color.L, chipsPerLine))
                        file.addRowScheme(range.dbId, base.id, kind, r->id, pageOrder, ++rowOrder);
                    ++pageOrder;
                }
            }
        }
    }
}

// The Sintara schemer's three colours: wide contrast either side of the
// opposite hue and the opposite hue itself, at the same place of their card.
// Stored out of order on purpose; the query sorts them.
void writeSintaraSchemes(CollectionFileBuilder &file, const Range &range)
{
    for (const PageInfo &page : range.pages) {
        for (const RowInfo &base : page.rows) {
            // page.variant is the base row's own variant, so an exterior base looks at exterior
            // cards.
            const RowInfo *contrast = range.row(wrapSegment(base.segment + 6), base.mood, page.variant, base.rowIndex);
            const RowInfo *wide2 = range.row(wrapSegment(base.segment + 7), base.mood, page.variant, base.rowIndex);
            const RowInfo *wide1 = range.row(wrapSegment(base.segment + 5), base.mood, page.variant, base.rowIndex);
            if (!contrast || !wide1 || !wide2)
                continue;
            file.addRowScheme(range.dbId, base.id, SchemeContrast, contrast->id, 0, 1);
            file.addRowScheme(range.dbId, base.id, SchemeWideContrast, wide2->id, 1, 1);
            file.addRowScheme(range.dbId, base.id, SchemeWideContrast, wide1->id, 0, 1);
        }
    }
}

// Whole pages for a row (the colour-to-card mode): one line per page, so all
// pages of the range must hold the same number of rows.
void writeRowToPageSchemes(CollectionFileBuilder &file, const Range &range)
{
    // A target card: a segment step and an optional fixed mood.
    struct Target
    {
        int segmentStep;
        int mood; // 0: the base row's mood
    };
    // Each row points at whole cards. The neutral kind takes both the neutral and off-white cards
    // of the same segment, and dramatic here uses the warm and fresh moods.
    for (const PageInfo &page : range.pages) {
        for (const RowInfo &base : page.rows) {
            QHash<int, QVector<Target>> kinds;
            kinds.insert(SchemeHarmonic, {{-1, 0}, {1, 0}});
            kinds.insert(SchemeContrast, {{6, 0}});
            kinds.insert(SchemeWideContrast, {{5, 0}, {7, 0}});
            kinds.insert(SchemeDynamic, {{4, 0}, {8, 0}});
            kinds.insert(SchemeNeutral, {{0, Mood::Neutral}, {0, Mood::OffWhite}});
            if (base.neutral || base.white)
                kinds.insert(SchemeDramatic, {{6, Mood::Warm}, {3, Mood::Fresh}});
            // Kinds from SchemeHarmonic to SchemeNeutral are visited in numeric order.
            for (int kind = SchemeHarmonic; kind <= SchemeNeutral; ++kind) {
                int order = 0;
                for (const Target &t : kinds.value(kind)) {
                    const int mood = t.mood ? t.mood : base.mood;
                    // Any variant of the target mood is accepted. A target that is the base's own
                    // card, such as the neutral card for a neutral row, is skipped without
                    // advancing the order.
                    const PageInfo *target = range.pageOfMood(wrapSegment(base.segment + t.segmentStep), mood);
                    if (!target || target->id == page.id)
                        continue;
                    file.addRowToPageScheme(range.dbId, base.id, kind, target->id, order++);
                }
            }
        }
    }
}

// Pages for a page (the card-to-card mode). Segments the range lacks are
// replaced by the nearest one it has.
void writePageSchemes(CollectionFileBuilder &file, const Range &range, bool withAllKinds)
{
    // Each card gets its targets in a fixed order. Segments the range lacks fall back to the
    // nearest segment, but never to the card's own segment.
    for (const PageInfo &page : range.pages) {
        const int s = page.segment;
        QVector<QPair<int, const PageInfo *>> schemes;
        // Drops a missing target, the card itself and any repeat of the same kind and target, so
        // the fallback cannot write a pair twice.
        auto add = [&](int kind, const PageInfo *target) {
            if (!target || target->id == page.id)
                return;
            for (const auto &existing : std::as_const(schemes)) {
                if (existing.first == kind && existing.second == target)
                    return;
            }
            schemes.append({kind, target});
        };
        // For facades segment 9, both s − 1 = 8 and s + 1 = 10 resolve to segment 8. Segment 10 is
        // absent, segment 1 is 3 steps away, and segment 9 is excluded, so the second harmonic is
        // dropped as a repeat.
        add(SchemeHarmonic, range.nearestPage(s - 1, page.mood, page.variant, s));
        add(SchemeHarmonic, range.nearestPage(s + 1, page.mood, page.variant, s));
        add(SchemeContrast, range.nearestPage(s + 6, page.mood, page.variant, s));
        // A neutral card finds itself here and is skipped by add.
        add(SchemeTonalNeutral, range.pageOfMood(s, Mood::Neutral));
        if (withAllKinds) {
            add(SchemeWideContrast, range.nearestPage(s + 5, page.mood, page.variant, s));
            add(SchemeWideContrast, range.nearestPage(s + 7, page.mood, page.variant, s));
            add(SchemeDynamic, range.nearestPage(s + 4, page.mood, page.variant, s));
            add(SchemeDynamic, range.nearestPage(s + 8, page.mood, page.variant, s));
            // Dramatic pairs the nearest rich card across the wheel with the same segment's
            // neutral card.
            add(SchemeDramatic, range.nearestPageOfMood(s + 6, Mood::Rich));
            add(SchemeDramatic, range.pageOfMood(s, Mood::Neutral));
            // Warm and rich cards have greys of the opposite hue; the others
            // fall back to tonal neutral in the schemer.
            if (page.mood == Mood::Warm || page.mood == Mood::Rich)
                add(SchemeComplementaryNeutral, range.nearestPageOfMood(s + 6, Mood::Neutral));
            // Natural neutral lists the same segment's off-white card before its neutral one.
            add(SchemeNaturalNeutral, range.pageOfMood(s, Mood::OffWhite));
            add(SchemeNaturalNeutral, range.pageOfMood(s, Mood::Neutral));
        }
        for (const auto &scheme : std::as_const(schemes))
            file.addPageScheme(page.id, scheme.second->id, scheme.first);
    }
}

// ---------------------------------------------------------------------------
// Settings, texts and theme

struct SettingsPlan
{
    // One collection's settings. baseSettings fills shared defaults and each collection overrides
    // fields before writeSettings.
    QString cardType;
    QString cardMode;
    int maxChips = 0;
    QString moodMode;
    QString productGroupsMode;
    QString separator;
    bool exteriorFilter = true;
    // Any value above 0 switches the feature on and is written as its priority.
    int capsurePriority = 0; // 0: Capsure off
    bool savePaletteText = true;
    bool appendProductCode = false;
    bool tooltipFallbackNames = false; // the older names of four tooltip flags
    bool tooltipIndices = false;
    // Written in this order as the tab bar's list.
    QStringList tabBarPages;
    QStringList schemes;
    QSize chipSize;
    QString textureSize; // empty: the global collection's
    // Comma-separated thresholds, written as one string.
    QString deltaIntervals;
    QString slug; // for the links
    QString helpFolder; // holds the help pages; empty: the library's folder
    // Index lists written as is into the search and display order settings; the second file's
    // collection overrides them.
    QVariantList pageSearch {0, 1, 3};
    QVariantList pageDisplay {3, 0};
    QVariantList rowSearch {0, 2};
    QVariantList rowDisplay {0, 1};
    QVariantList rowExtra {0, 1};
};

// Enables the collection before writing settings. The segment count, angle and orientation come
// from the file constants, so every collection matches the global wheel.
void writeSettings(CollectionFileBuilder &file, qint64 id, const SettingsPlan &plan)
{
    auto set = [&](const char *name, const QVariant &value) {
        file.addSetting(id, QLatin1String(name), value);
    };
    file.enableCollection(id);
    set("card.type", plan.cardType);
    set("mode.card", plan.cardMode);
    set("max.chips.on.a.page", plan.maxChips);
    set("num.of.segments", kSegments);
    set("first.segment.angle", kFirstSegmentAngle);
    set("segment.increment.orientation", QStringLiteral("CCW"));
    set("mode.mood", plan.moodMode);
    set("product.groups.mode", plan.productGroupsMode);
    set("product.group.productname.productcode.separator:string", plan.separator);
    set("has.exterior.filter", plan.exteriorFilter ? 1 : 0);
    set("mood.visible", 1);
    set("has.color.schemes.page", 1);
    set("has.product.groups.page", 1);
    set("has.color.trendset.page", 1);
    set("has.textures.page", 1);

    set("color.tooltip.show.collection.name", 1);
    // Either the older or the newer key names of the four tooltip flags are written, never both.
    if (plan.tooltipFallbackNames) {
        set("color.tooltip.show.card.name", 1);
        set("color.tooltip.show.color.code", 1);
        set("color.tooltip.show.color.name", 1);
        set("color.tooltip.show.auxiliary", 1);
    } else {
        set("color.tooltip.show.page.name", 1);
        set("color.tooltip.show.row.code", 1);
        set("color.tooltip.show.row.name", 1);
        set("color.tooltip.show.row.auxiliary.info", 1);
    }
    set("color.tooltip.show.page.index", plan.tooltipIndices ? 1 : 0);
    set("color.tooltip.show.row.row.index", plan.tooltipIndices ? 1 : 0);

    set("export.color.name.append.product.code", plan.appendProductCode ? 1 : 0);
    set("save.palette.text.format", plan.savePaletteText ? 1 : 0);
    set("capsure.enabled", plan.capsurePriority > 0 ? 1 : 0);
    // Priority, folder and file name are only written for collections that switch the feature on.
    if (plan.capsurePriority > 0) {
        set("capsure.priority", plan.capsurePriority);
        set("capsure.folder.to.watch.windows", capsureFolderSetting());
        set("capsure.filename.to.watch", capsureFileName());
    }

    // String lists are converted to QVariantList for addSettingList.
    QVariantList tabs;
    for (const QString &tab : plan.tabBarPages)
        tabs << tab;
    file.addSettingList(id, QStringLiteral("tab.bar.page"), tabs);
    QVariantList schemes;
    for (const QString &scheme : plan.schemes)
        schemes << scheme;
    file.addSettingList(id, QStringLiteral("schemes"), schemes);

    set("widget.color.trendset.chip.width", plan.chipSize.width());
    set("widget.color.trendset.chip.height", plan.chipSize.height());
    // Left unset when empty, so the global collection's "160,104" applies.
    if (!plan.textureSize.isEmpty())
        set("texture.size", plan.textureSize);
    set("cie2000.delta.intervals", plan.deltaIntervals);
    set("header.link", QStringLiteral("https://example.org/norhaven/%1").arg(plan.slug));
    // Beside the demo files when they are written; QUrl leaves the blanks
    // of "Delvo Prane" readable in the setting.
    set("help.link", plan.helpFolder.isEmpty()
                         ? QStringLiteral("file:///%APP%/Contents/Resources/help/%1.html").arg(plan.slug)
                         : QUrl::fromLocalFile(QDir(plan.helpFolder).filePath(helpPageFileName(plan.slug)))
                               .toString());

    // The default lists are 0, 1, 3 for page search; 3, 0 for page display; 0, 2 for row search;
    // and 0, 1 for both row display and row extras.
    file.addSettingList(id, QStringLiteral("page.name.search.order"), plan.pageSearch);
    file.addSettingList(id, QStringLiteral("page.name.display.order"), plan.pageDisplay);
    file.addSettingList(id, QStringLiteral("row.name.search.order"), plan.rowSearch);
    file.addSettingList(id, QStringLiteral("row.name.display.order"), plan.rowDisplay);
    file.addSettingList(id, QStringLiteral("row.extra.display.order"), plan.rowExtra);
}

// Writes every locale text from the spec's texts. Banner and about logo are drawn from the
// collection name and accent. Every collection also gets the made-to-order marker image, including
// those with no such rows.
void writeTextsAndTheme(CollectionFileBuilder &file, const CollectionSpec &spec)
{
    const qint64 id = spec.info->dbId;
    for (const auto &text : collectionTexts(spec.texts))
        file.addLocale(id, text.first, text.second);
    const QString name = QLatin1String(spec.info->name);
    file.addThemeImage(id, QStringLiteral("image.banner"), bannerImage(name, spec.accent));
    file.addThemeImage(id, QStringLiteral("image.about.logo"), aboutLogo(name, spec.accent));
    file.addThemeImage(id, QStringLiteral("image.mto"), mtoMarker());
}

// For example QColor(120, 116, 110) gives "120,116,110".
QByteArray colorItem(const QColor &color)
{
    return QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue()).toUtf8();
}

// Theme records use collection id 0, the global collection. The wheel is drawn with one colour per
// segment at L 62, C 42 and the segment's centre hue.
void writeGlobalTheme(CollectionFileBuilder &file)
{
    WheelLayout wheel;
    wheel.numSegments = kSegments;
    wheel.firstSegmentAngle = kFirstSegmentAngle;
    wheel.clockwise = false;
    for (int s = 1; s <= kSegments; ++s)
        wheel.segmentColors << colorFromLch(62.0, 42.0, segmentHue(s)).color();
    const QHash<QString, QImage> images = globalThemeImages(wheel);
    QStringList keys = images.keys();
    keys.sort(); // a stable file from run to run
    for (const QString &key : std::as_const(keys))
        file.addThemeImage(0, key, images.value(key));
    file.addTheme(0, QStringLiteral("color.widget.collectionselector.text"),
                  colorItem(collectionSelectorTextColor()));
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"),
                  QByteArray("DejaVu Sans,9;Liberation Sans,9;Arial,8"));
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces.windows"),
                  QByteArray("Segoe UI,9;Arial,8"));
    // Shared values that collections may leave out.
    file.addSetting(0, QStringLiteral("has.textures.page"), 1);
    // Defaults that the global collection holds for collections that leave these settings out.
    file.addSetting(0, QStringLiteral("texture.size"), QStringLiteral("160,104"));
}

// ---------------------------------------------------------------------------
// Trends, textures and products

struct Textures
{
    // Shared textures belong to collection 0; own textures are listed under the collection id they
    // were added with.
    QVector<QPair<qint64, QString>> shared; // id, name
    QHash<qint64, QVector<QPair<qint64, QString>>> own; // by collection id
};

// The variant picks both the texture's name and its image. The id and name are appended to the
// given list, whose order later decides which card gets which texture.
qint64 writeTexture(CollectionFileBuilder &file, qint64 collectionId, int variant,
                    QVector<QPair<qint64, QString>> &into)
{
    const QString name = textureVariantName(variant);
    const qint64 id = file.addTexture(collectionId, name, textureImage(variant), 0.5);
    into.append({id, name});
    return id;
}

// One shared surface and one of the range's own on every card: with two own
// textures the second is for exterior cards. Deep cards take a lighter tint.
void writeTextureMap(CollectionFileBuilder &file, const Range &range, const Textures &textures)
{
    // A collection with no own textures gets an empty list and so only the shared ones.
    const auto own = textures.own.value(range.dbId);
    for (const PageInfo &page : range.pages) {
        // Rich cards take 0.45 for the shared texture and 0.35 for their own; other cards take
        // 0.65 and 0.55.
        const double alpha = page.mood == Mood::Rich ? 0.45 : 0.65;
        // Shared textures alternate by page index: with two, page 1 gets the second and page 2 the
        // first. The second file has one, so every card gets it.
        const auto &shared = textures.shared.at(page.pageIndex % textures.shared.size());
        file.addTextureMap(shared.first, page.id, alpha, shared.second);
        if (!own.isEmpty()) {
            // With two own textures, exterior cards take the second (facades' variant 4) and
            // interior cards the first.
            const auto &mine = page.exterior && own.size() > 1 ? own.at(1) : own.at(0);
            file.addTextureMap(mine.first, page.id, alpha - 0.1, mine.second);
        }
    }
}

// A trend chip is named below it in two lines, each no wider than the chip:
// a row's code and the trend's short name for it, or two such names.
struct TrendChip
{
    // Null for a free chip. A failed rowChip lookup also leaves it null, and the chip then goes
    // down the free-chip branch with an empty first name and a default QColor.
    const RowInfo *row = nullptr;
    QString name1; // without a row: a name that is no code
    QString name2;
    QColor color;
};

// Creates the group first, because its id links the entries. Chips are ordered from 1 in list
// order. A row chip shows the row's code and colour; a free chip uses row id 0 with its own name
// and colour.
void writeTrendGroup(CollectionFileBuilder &file, qint64 collectionId, const QString &name, bool open,
                     int order, const QVector<TrendChip> &chips)
{
    const qint64 group = file.addTrendsetGroup(collectionId, name, open, order);
    int chipOrder = 0;
    for (const TrendChip &chip : chips) {
        if (chip.row) {
            file.addTrendsetEntry(group, chip.row->id, chip.row->code, chip.name2, chip.row->color.color(),
                                  ++chipOrder);
        } else {
            file.addTrendsetEntry(group, 0, chip.name1, chip.name2, chip.color, ++chipOrder);
        }
    }
}

// Looks the row up by segment, mood, variant and 1-based row index within its card.
TrendChip rowChip(const Range &range, int segment, int mood, Variant variant, int rowIndex, const QString &name)
{
    TrendChip chip;
    chip.row = range.row(segment, mood, variant, rowIndex);
    chip.name2 = name;
    return chip;
}

// A chip with no row: its colour comes from the given lightness, chroma and hue.
TrendChip freeChip(const QString &name1, const QString &name2, double L, double C, double h)
{
    TrendChip chip;
    chip.name1 = name1;
    chip.name2 = name2;
    chip.color = colorFromLch(L, C, h).color();
    return chip;
}

// A product's id and the group it is linked through.
struct Product
{
    qint64 id = 0;
    qint64 group = 0;
};

// ---------------------------------------------------------------------------
// The collections

MoodStyle style(double lightest, double darkest, double chroma, double hueShift = 0.0)
{
    return MoodStyle{lightest, darkest, chroma, hueShift};
}

// Sets all six moods. Fresh turns 4 degrees back and warm 8 degrees on from the segment centre.
CollectionSpec interiorsSpec()
{
    CollectionSpec spec;
    spec.info = &interiors;
    spec.codePrefix = QStringLiteral("NI");
    spec.moodWords = {QStringLiteral("Breeze"), QStringLiteral("Hearth"), QStringLiteral("Mist"),
                      QStringLiteral("Velvet"), QStringLiteral("Shell"), QStringLiteral("Stone")};
    spec.moods[Mood::Fresh] = style(90.0, 60.0, 34.0, -4.0);
    spec.moods[Mood::Warm] = style(86.0, 50.0, 30.0, 8.0);
    spec.moods[Mood::Calm] = style(91.0, 62.0, 13.0);
    spec.moods[Mood::Rich] = style(64.0, 28.0, 50.0);
    spec.moods[Mood::OffWhite] = style(97.5, 89.0, 5.0, 4.0);
    spec.moods[Mood::Neutral] = style(88.0, 36.0, 3.5);
    spec.rowsPerPage = 8;
    // Segment 8's centre is 25 + 7 × 30 = 235 degrees.
    spec.accent = colorFromLch(45.0, 30.0, segmentHue(8)).color();
    spec.texts = {QLatin1String(interiors.name), QStringLiteral("Colours of the harbour, indoors"),
                  QStringLiteral("Twelve hue families from Rosehip to Thrift, each in six moods, for walls,"
                                 " ceilings and woodwork, with a weathered exterior card for four moods.")};
    return spec;
}

CollectionSpec facadesSpec()
{
    CollectionSpec spec;
    spec.info = &facades;
    spec.codePrefix = QStringLiteral("NF");
    spec.moodWords = {QStringLiteral("Spray"), QStringLiteral("Sunwall"), QStringLiteral("Haar"),
                      QStringLiteral("Storm"), QStringLiteral("Chalk"), QStringLiteral("Slate")};
    spec.moods[Mood::Fresh] = style(88.0, 64.0, 22.0, -3.0);
    spec.moods[Mood::Warm] = style(82.0, 50.0, 26.0, 8.0);
    spec.moods[Mood::Calm] = style(88.0, 60.0, 10.0);
    spec.moods[Mood::Rich] = style(56.0, 26.0, 32.0);
    spec.moods[Mood::OffWhite] = style(96.0, 88.0, 4.0, 4.0);
    spec.moods[Mood::Neutral] = style(84.0, 34.0, 3.0);
    spec.rowsPerPage = 6;
    // Segment 2's centre is 55 degrees.
    spec.accent = colorFromLch(50.0, 34.0, segmentHue(2)).color();
    spec.texts = {QLatin1String(facades.name), QStringLiteral("Painted walls along the quay"),
                  QStringLiteral("Weather-softened colours for render, timber and stone, from chalk"
                                 " whites to storm-dark trims, on eight of the twelve hue families.")};
    return spec;
}

// Only the four coloured moods get styles, and the lantern plans use only moods 1 to 4.
CollectionSpec lanternSpec()
{
    CollectionSpec spec;
    spec.info = &lantern;
    spec.codePrefix = QStringLiteral("NL");
    spec.moodWords = {QStringLiteral("Spark"), QStringLiteral("Glow"), QStringLiteral("Haze"),
                      QStringLiteral("Flare"), QStringLiteral("Pearl"), QStringLiteral("Smoke")};
    spec.moods[Mood::Fresh] = style(85.0, 62.0, 50.0, -4.0);
    spec.moods[Mood::Warm] = style(78.0, 50.0, 55.0, 6.0);
    spec.moods[Mood::Calm] = style(82.0, 58.0, 28.0);
    spec.moods[Mood::Rich] = style(60.0, 30.0, 70.0);
    spec.rowsPerPage = 6;
    // Rows at chroma 55 or more are made to order; the style chromas are 50, 55, 28 and 70 before
    // any change in colorFromLch.
    spec.mtoChroma = 55.0;
    spec.accent = colorFromLch(62.0, 60.0, segmentHue(3)).color();
    spec.texts = {QLatin1String(lantern.name), QStringLiteral("Glazes that glow like harbour lanterns"),
                  QStringLiteral("Translucent glazes in four moods; the most saturated ones are mixed to"
                                 " order and can be hidden.")};
    return spec;
}

// No rich style: the meadow plans skip mood 4.
CollectionSpec meadowSpec()
{
    CollectionSpec spec;
    spec.info = &meadow;
    spec.codePrefix = QStringLiteral("MA");
    spec.moodWords = {QStringLiteral("Dew"), QStringLiteral("Honey"), QStringLiteral("Clover"),
                      QStringLiteral("Bramble"), QStringLiteral("Daisy"), QStringLiteral("Flint")};
    spec.moods[Mood::Fresh] = style(92.0, 68.0, 30.0, -4.0);
    spec.moods[Mood::Warm] = style(88.0, 60.0, 34.0, 8.0);
    spec.moods[Mood::Calm] = style(90.0, 66.0, 14.0);
    spec.moods[Mood::OffWhite] = style(97.0, 90.0, 6.0, 4.0);
    spec.moods[Mood::Neutral] = style(86.0, 46.0, 4.0);
    spec.rowsPerPage = 6;
    spec.accent = colorFromLch(55.0, 36.0, segmentHue(5)).color();
    spec.texts = {QLatin1String(meadow.name), QStringLiteral("Light colours from the meadows above town"),
                  QStringLiteral("Pale, fresh accents for gardens, sheds and sunny rooms.")};
    return spec;
}

// Only calm and neutral get words and styles, matching the archive plans.
CollectionSpec archiveSpec()
{
    CollectionSpec spec;
    spec.info = &archive;
    spec.codePrefix = QStringLiteral("NA");
    spec.moodWords = {QString(), QString(), QStringLiteral("Dust"), QString(), QString(), QStringLiteral("Ash")};
    spec.moods[Mood::Calm] = style(80.0, 55.0, 12.0);
    spec.moods[Mood::Neutral] = style(75.0, 40.0, 3.0);
    spec.rowsPerPage = 5;
    spec.accent = QColor(120, 116, 110);
    spec.texts = {QLatin1String(archive.name), QStringLiteral("Retired colours"),
                  QStringLiteral("Colours no longer offered; the file keeps them for old palettes.")};
    return spec;
}

// Copies every interiors style and changes prefix, words, rows, accent and texts.
CollectionSpec spectrumSpec()
{
    CollectionSpec spec = interiorsSpec();
    spec.info = &spectrum;
    spec.codePrefix = QStringLiteral("NS");
    spec.moodWords = {QStringLiteral("Light"), QStringLiteral("Sun"), QStringLiteral("Soft"),
                      QStringLiteral("Deep"), QStringLiteral("Pale"), QStringLiteral("Grey")};
    spec.rowsPerPage = 10;
    spec.accent = colorFromLch(42.0, 40.0, segmentHue(10)).color();
    spec.texts = {QLatin1String(spectrum.name), QStringLiteral("Every step of the wheel"),
                  QStringLiteral("A large systematic collection for measuring the picker's queries.")};
    return spec;
}

// Defaults shared by every collection. A help folder is set only when a demo folder is given, so
// help.link then points at the pages that writeSampleCollections writes there.
SettingsPlan baseSettings(const QString &slug, const Options &options)
{
    SettingsPlan plan;
    plan.cardType = QStringLiteral("normal");
    plan.moodMode = QStringLiteral("MoodModeNormal");
    plan.productGroupsMode = QStringLiteral("Products");
    plan.separator = QStringLiteral(": ");
    plan.tabBarPages = {QStringLiteral("PageOfColorTrendset"), QStringLiteral("PageOfTextures"),
                        QStringLiteral("PageOfProducts")};
    plan.schemes = {QStringLiteral("harmonic"), QStringLiteral("contrast"), QStringLiteral("wide contrast"),
                    QStringLiteral("dynamic"), QStringLiteral("dramatic"), QStringLiteral("neutral")};
    // Trend chips wide enough for the codes written under them.
    plan.chipSize = QSize(68, 48);
    plan.deltaIntervals = QStringLiteral("3,6,12");
    plan.slug = slug;
    if (!options.demoFolder.isEmpty())
        plan.helpFolder = helpFolder(options.demoFolder);
    return plan;
}

// Ranges handed back for the demo files and help pages. spectrum stays empty unless it was
// requested.
struct GlobalFileContent
{
    Range interiors;
    Range facades;
    Range lantern;
    Range spectrum;
};

// The global collection and its theme come first. Each collection then follows the order
// addCollection, pages, settings, texts and scheme records. Textures, trends and product links
// come last, because they read the finished Ranges.
bool writeGlobalFile(const QString &path, const Options &options, GlobalFileContent &content,
                     QString *error)
{
    CollectionFileBuilder file(path);
    file.addGlobalCollection(QStringLiteral("Norhaven shared theme"));
    writeGlobalTheme(file);

    // Norhaven Interiors: every segment, six moods, two interior cards per
    // mood and a weathered exterior card for four of them.
    const CollectionSpec interiorSpec = interiorsSpec();
    file.addCollection(interiors.dbId, uuidOf(interiors), QLatin1String(interiors.name), 1,
                       QLatin1String(interiors.systemId), 3);
    const QVector<Variant> twoCards {Variant::First, Variant::Second};
    const QVector<Variant> withExterior {Variant::First, Variant::Second, Variant::Exterior};
    // Each segment gets 2 + 3 + 3 + 2 + 3 + 3 = 16 cards, so 192 cards of 8 rows.
    content.interiors = RangeWriter(file, interiorSpec)
                            .write(planPages(allSegments(), {1, 2, 3, 4, 5, 6},
                                             {{Mood::Fresh, twoCards},
                                              {Mood::Warm, withExterior},
                                              {Mood::Calm, withExterior},
                                              {Mood::Rich, twoCards},
                                              {Mood::OffWhite, withExterior},
                                              {Mood::Neutral, withExterior}}));
    SettingsPlan interiorSettings = baseSettings(QStringLiteral("interiors"), options);
    interiorSettings.cardMode = QStringLiteral("ModeColorToColor");
    // Also used as chips per line for the row schemes, so each scheme line holds up to 5 rows.
    interiorSettings.maxChips = 5;
    interiorSettings.separator = QStringLiteral(" – ");
    interiorSettings.capsurePriority = 2;
    interiorSettings.appendProductCode = true;
    interiorSettings.textureSize = QStringLiteral("180,120");
    writeSettings(file, interiors.dbId, interiorSettings);
    writeTextsAndTheme(file, interiorSpec);
    writeRowSchemes(file, content.interiors, interiorSettings.maxChips);

    // Norhaven Facades: eight segments, one card per mood, mostly exterior.
    const CollectionSpec facadeSpec = facadesSpec();
    file.addCollection(facades.dbId, uuidOf(facades), QLatin1String(facades.name), 2,
                       QLatin1String(facades.systemId), 2);
    const QVector<Variant> first {Variant::First};
    const QVector<Variant> exteriorOnly {Variant::Exterior};
    // 8 segments × 6 moods gives 48 single cards of 6 rows. Segments 7, 10, 11 and 12 are missing,
    // which writePageSchemes covers with the nearest segment.
    content.facades = RangeWriter(file, facadeSpec)
                          .write(planPages({1, 2, 3, 4, 5, 6, 8, 9}, {1, 2, 3, 4, 5, 6},
                                           {{Mood::Fresh, first},
                                            {Mood::Warm, exteriorOnly},
                                            {Mood::Calm, exteriorOnly},
                                            {Mood::Rich, first},
                                            {Mood::OffWhite, exteriorOnly},
                                            {Mood::Neutral, exteriorOnly}}));
    SettingsPlan facadeSettings = baseSettings(QStringLiteral("facades"), options);
    facadeSettings.cardMode = QStringLiteral("ModeCardToCard");
    // In card-to-card mode a whole card is shown, so the limit equals the rows per card.
    facadeSettings.maxChips = facadeSpec.rowsPerPage;
    facadeSettings.moodMode = QStringLiteral("MoodModeWarmFreshEquals");
    facadeSettings.productGroupsMode = QStringLiteral("GroupsWithProductTooltip");
    facadeSettings.capsurePriority = 1;
    facadeSettings.tooltipIndices = true;
    facadeSettings.tabBarPages = {QStringLiteral("PageOfProducts"), QStringLiteral("PageOfTextures"),
                                  QStringLiteral("PageOfColorTrendset")};
    facadeSettings.chipSize = QSize(72, 48);
    facadeSettings.deltaIntervals = QStringLiteral("2.5,5,10");
    writeSettings(file, facades.dbId, facadeSettings);
    writeTextsAndTheme(file, facadeSpec);
    writePageSchemes(file, content.facades, true);

    // Lantern Glazes: the Sintara cards, saturated colours made to order.
    const CollectionSpec glazeSpec = lanternSpec();
    file.addCollection(lantern.dbId, uuidOf(lantern), QLatin1String(lantern.name), 3,
                       QLatin1String(lantern.systemId), 1);
    // Every segment has all four moods, so each row finds its contrast and both wide-contrast rows
    // in writeSintaraSchemes.
    content.lantern = RangeWriter(file, glazeSpec)
                          .write(planPages(allSegments(), {1, 2, 3, 4},
                                           {{Mood::Fresh, first}, {Mood::Warm, first},
                                            {Mood::Calm, first}, {Mood::Rich, first}}));
    SettingsPlan glazeSettings = baseSettings(QStringLiteral("lantern"), options);
    glazeSettings.cardType = QStringLiteral("sintara");
    // The Sintara schemer reads row schemes; one chip per line keeps the
    // same rows valid for the colour-to-colour grid.
    glazeSettings.cardMode = QStringLiteral("ModeColorToColor");
    glazeSettings.maxChips = 1;
    glazeSettings.exteriorFilter = false;
    glazeSettings.savePaletteText = false;
    glazeSettings.schemes = {QStringLiteral("contrast"), QStringLiteral("wide contrast")};
    glazeSettings.tabBarPages = {QStringLiteral("PageOfColorTrendset"), QStringLiteral("PageOfProducts"),
                                 QStringLiteral("PageOfTextures")};
    glazeSettings.chipSize = QSize(68, 56);
    writeSettings(file, lantern.dbId, glazeSettings);
    writeTextsAndTheme(file, glazeSpec);
    writeSintaraSchemes(file, content.lantern);

    // Norhaven Archive: kept in the file, switched off.
    const CollectionSpec archiveRange = archiveSpec();
    file.addCollection(archive.dbId, uuidOf(archive), QLatin1String(archive.name), 5,
                       QLatin1String(archive.systemId), 1);
    // Disabled, and given only its card type. Its Range is not kept, so it gets no schemes,
    // textures, trends or products.
    file.enableCollection(archive.dbId, 0);
    file.addSetting(archive.dbId, QStringLiteral("card.type"), QStringLiteral("normal"));
    // 3 segments × 2 moods gives 6 cards of 5 rows.
    RangeWriter(file, archiveRange).write(planPages({3, 7, 11}, {3, 6}, {{Mood::Calm, first}, {Mood::Neutral, first}}));
    writeTextsAndTheme(file, archiveRange);

    // Norhaven Spectrum: only on request, for the benchmarks.
    if (options.largeRows > 0) {
        const CollectionSpec spectrumRange = spectrumSpec();
        file.addCollection(spectrum.dbId, uuidOf(spectrum), QLatin1String(spectrum.name), 9,
                           QLatin1String(spectrum.systemId), 1);
        // Rows for one card per segment and mood: 12 × 6 × 10 = 720.
        const int perVariantSet = kSegments * 6 * spectrumRange.rowsPerPage;
        // Rounds up, so at least largeRows rows are written. For example, 1000 requested gives
        // (1000 + 719) / 720 = 2 cards per mood, which is 144 cards and 1440 rows.
        const int cardsPerMood = (options.largeRows + perVariantSet - 1) / perVariantSet;
        QVector<PagePlan> plans;
        for (int segment = 1; segment <= kSegments; ++segment) {
            for (int mood = 1; mood <= 6; ++mood) {
                for (int card = 0; card < cardsPerMood; ++card) {
                    PagePlan plan;
                    plan.segment = segment;
                    plan.mood = mood;
                    plan.variant = Variant::First;
                    // Spread the cards of one mood evenly over the segment.
                    plan.hueOffset = 6.0 + ((card + 0.5) / cardsPerMood - 0.5) * 30.0;
                    plan.card = card;
                    // With one card per mood the names carry no marker.
                    plan.numbered = cardsPerMood > 1;
                    plans << plan;
                }
            }
        }
        content.spectrum = RangeWriter(file, spectrumRange).write(plans);
        SettingsPlan spectrumSettings = baseSettings(QStringLiteral("spectrum"), options);
        spectrumSettings.cardMode = QStringLiteral("ModeCardToCard");
        spectrumSettings.maxChips = spectrumRange.rowsPerPage;
        spectrumSettings.schemes = {QStringLiteral("harmonic"), QStringLiteral("contrast"),
                                    QStringLiteral("neutral")};
        writeSettings(file, spectrum.dbId, spectrumSettings);
        writeTextsAndTheme(file, spectrumRange);
        // Only harmonic, contrast and tonal neutral records, matching the three schemes in its
        // settings.
        writePageSchemes(file, content.spectrum, false);
    }

    // Shared and own textures.
    Textures textures;
    // Two shared textures belong to collection 0. Interiors and lantern get one own texture each,
    // and facades gets two, the second for exterior cards. Spectrum has none of its own.
    writeTexture(file, 0, 0, textures.shared);
    writeTexture(file, 0, 1, textures.shared);
    writeTexture(file, interiors.dbId, 2, textures.own[interiors.dbId]);
    writeTexture(file, facades.dbId, 3, textures.own[facades.dbId]);
    writeTexture(file, facades.dbId, 4, textures.own[facades.dbId]);
    writeTexture(file, lantern.dbId, 5, textures.own[lantern.dbId]);
    writeTextureMap(file, content.interiors, textures);
    writeTextureMap(file, content.facades, textures);
    writeTextureMap(file, content.lantern, textures);
    if (options.largeRows > 0)
        writeTextureMap(file, content.spectrum, textures);

    // Trends: two groups for every collection of the file, and their own.
    const Range &in = content.interiors;
    const Range &fa = content.facades;
    const Range &la = content.lantern;
    // Collection 0 makes these global groups; the groups of single collections take orders 3 and 4
    // after them.
    writeTrendGroup(file, 0, QStringLiteral("Salt Air"), true, 1,
                    {rowChip(in, 7, Mood::Calm, Variant::First, 2, QStringLiteral("Sea Glass")),
                     rowChip(in, 8, Mood::Calm, Variant::Second, 3, QStringLiteral("Sea Fret")),
                     rowChip(in, 3, Mood::OffWhite, Variant::First, 1, QStringLiteral("Oyster")),
                     rowChip(fa, 9, Mood::Neutral, Variant::Exterior, 3, QStringLiteral("Pewter")),
                     rowChip(in, 9, Mood::Neutral, Variant::First, 5, QStringLiteral("Slipway")),
                     freeChip(QStringLiteral("Driftwood"), QStringLiteral("Trend"), 63.0, 11.0, 70.0)});
    writeTrendGroup(file, 0, QStringLiteral("Northern Light"), false, 2,
                    {rowChip(in, 3, Mood::Fresh, Variant::First, 2, QStringLiteral("Polar Sun")),
                     rowChip(in, 4, Mood::Fresh, Variant::Second, 3, QStringLiteral("Fjord Ice")),
                     rowChip(in, 9, Mood::Rich, Variant::First, 4, QStringLiteral("Midnight")),
                     rowChip(in, 10, Mood::Rich, Variant::First, 5, QStringLiteral("Night Sky")),
                     freeChip(QStringLiteral("Aurora"), QStringLiteral("Trend"), 70.0, 38.0, 165.0)});
    writeTrendGroup(file, interiors.dbId, QStringLiteral("Quiet Rooms"), true, 3,
                    {rowChip(in, 1, Mood::Calm, Variant::First, 3, QStringLiteral("Blush")),
                     rowChip(in, 5, Mood::Calm, Variant::First, 3, QStringLiteral("Lichen")),
                     rowChip(in, 11, Mood::Calm, Variant::Second, 4, QStringLiteral("Heath")),
                     rowChip(in, 6, Mood::Neutral, Variant::First, 2, QStringLiteral("Linen"))});
    writeTrendGroup(file, interiors.dbId, QStringLiteral("Harbour Kitchen"), false, 4,
                    {rowChip(in, 8, Mood::Rich, Variant::First, 5, QStringLiteral("Mussel")),
                     rowChip(in, 2, Mood::Warm, Variant::First, 3, QStringLiteral("Copper")),
                     rowChip(in, 3, Mood::Warm, Variant::Second, 2, QStringLiteral("Honey"))});
    writeTrendGroup(file, facades.dbId, QStringLiteral("Painted Quay"), true, 3,
                    {rowChip(fa, 1, Mood::Rich, Variant::First, 3, QStringLiteral("Red Boat")),
                     rowChip(fa, 8, Mood::Rich, Variant::First, 2, QStringLiteral("Navy")),
                     rowChip(fa, 3, Mood::Warm, Variant::Exterior, 2, QStringLiteral("Ochre")),
                     rowChip(fa, 5, Mood::OffWhite, Variant::Exterior, 1, QStringLiteral("Limewash"))});
    writeTrendGroup(file, lantern.dbId, QStringLiteral("Lantern Night"), true, 3,
                    {rowChip(la, 3, Mood::Rich, Variant::First, 2, QStringLiteral("Flame")),
                     rowChip(la, 2, Mood::Warm, Variant::First, 3, QStringLiteral("Ember")),
                     rowChip(la, 10, Mood::Rich, Variant::First, 4, QStringLiteral("Indigo")),
                     rowChip(la, 12, Mood::Fresh, Variant::First, 2, QStringLiteral("Firefly"))});

    // Products of the file and their groups.
    const qint64 walls = file.addProductGroup(QStringLiteral("Walls and ceilings"));
    const qint64 woodwork = file.addProductGroup(QStringLiteral("Woodwork and metal"));
    const qint64 facadeGroup = file.addProductGroup(QStringLiteral("Facades"));
    const qint64 glazes = file.addProductGroup(QStringLiteral("Glazes"));
    const qint64 samples = file.addProductGroup(QStringLiteral("Samples"));
    const Product matt {file.addProduct(QStringLiteral("Interior Matt"), QStringLiteral("NH-IM-10")), walls};
    const Product eggshell {file.addProduct(QStringLiteral("Interior Eggshell"), QStringLiteral("NH-IE-25")), walls};
    const Product kitchen {file.addProduct(QStringLiteral("Kitchen and Bath"), QStringLiteral("NH-KB-30")), walls};
    const Product satin {file.addProduct(QStringLiteral("Trim Satin"), QStringLiteral("NH-TS-40")), woodwork};
    const Product silicate {file.addProduct(QStringLiteral("Facade Silicate"), QStringLiteral("NH-FS-05")), facadeGroup};
    const Product masonry {file.addProduct(QStringLiteral("Masonry Smooth"), QStringLiteral("NH-MS-12")), facadeGroup};
    const Product stain {file.addProduct(QStringLiteral("Wood Stain"), QStringLiteral("NH-WS-20")), woodwork};
    const Product glaze {file.addProduct(QStringLiteral("Lantern Glaze"), QStringLiteral("NH-LG-60")), glazes};
    // The only product added without a code.
    const Product pot {file.addProduct(QStringLiteral("Sample pot")), samples};
    // Links a row to each product and to each product group once, in the order the groups first
    // appear.
    auto link = [&file](const RowInfo &row, const QVector<Product> &products) {
        QVector<qint64> groups;
        for (const Product &product : products) {
            file.mapRowProduct(row.id, product.id);
            if (!groups.contains(product.group)) {
                groups << product.group;
                file.mapRowProductGroup(row.id, product.group);
            }
        }
    };
    for (const PageInfo &page : content.interiors.pages) {
        for (const RowInfo &row : page.rows) {
            QVector<Product> products {matt, eggshell};
            if (page.mood == Mood::Fresh || page.mood == Mood::Calm)
                products << kitchen;
            // Satin goes to rows darker than L 70 and to every rich row.
            if (row.color.L < 70.0 || page.mood == Mood::Rich)
                products << satin;
            // Exterior interiors cards also get both facade products.
            if (page.exterior)
                products << silicate << masonry;
            products << pot;
            link(row, products);
        }
    }
    for (const PageInfo &page : content.facades.pages) {
        for (const RowInfo &row : page.rows) {
            QVector<Product> products {silicate, masonry};
            if (page.mood == Mood::Rich || page.mood == Mood::Warm)
                products << stain;
            products << pot;
            link(row, products);
        }
    }
    for (const PageInfo &page : content.lantern.pages) {
        for (const RowInfo &row : page.rows)
            link(row, row.mto ? QVector<Product> {glaze} : QVector<Product> {glaze, pot});
    }
    // Empty unless the spectrum was written, in which case this loop does nothing.
    for (const PageInfo &page : content.spectrum.pages) {
        for (const RowInfo &row : page.rows)
            link(row, {matt});
    }

    // Records are only complete after finish(). On failure the message is prefixed with the path.
    if (!file.finish()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.lastError());
        return false;
    }
    return true;
}

// Holds a single collection, with no global collection or global theme records of its own. Its 12
// segments × 5 moods give 60 cards of 6 rows.
bool writeSecondFile(const QString &path, const Options &options, Range &meadowRange, QString *error)
{
    CollectionFileBuilder file(path);
    const CollectionSpec spec = meadowSpec();
    file.addCollection(meadow.dbId, uuidOf(meadow), QLatin1String(meadow.name), 4,
                       QLatin1String(meadow.systemId), 1);
    const QVector<Variant> first {Variant::First};
    meadowRange = RangeWriter(file, spec)
                      .write(planPages(allSegments(), {1, 2, 3, 5, 6},
                                       {{Mood::Fresh, first}, {Mood::Warm, first}, {Mood::Calm, first},
                                        {Mood::OffWhite, first}, {Mood::Neutral, first}}));
    SettingsPlan settings = baseSettings(QStringLiteral("meadow"), options);
    // Colour-to-card schemes come from writeRowToPageSchemes, which needs every card of the range
    // to hold the same number of rows; every meadow card has 6.
    settings.cardMode = QStringLiteral("ModeColorToCard");
    settings.maxChips = spec.rowsPerPage;
    settings.exteriorFilter = false;
    settings.productGroupsMode = QStringLiteral("GroupsWithProductTooltip");
    settings.separator = QStringLiteral(" / ");
    settings.tooltipFallbackNames = true;
    settings.tabBarPages = {QStringLiteral("PageOfTextures"), QStringLiteral("PageOfColorTrendset"),
                            QStringLiteral("PageOfProducts")};
    settings.textureSize = QStringLiteral("148,96");
    settings.chipSize = QSize(72, 44);
    settings.deltaIntervals = QStringLiteral("4,8");
    // Other columns than the other collections, in other orders.
    settings.pageDisplay = {3, 2, 0};
    // Indexes are written as is, as with the defaults.
    settings.pageSearch = {1, 3, 0};
    settings.rowDisplay = {0, 2};
    settings.rowExtra = {2, 0};
    writeSettings(file, meadow.dbId, settings);
    writeTextsAndTheme(file, spec);
    writeRowToPageSchemes(file, meadowRange);

    Textures textures;
    writeTexture(file, 0, 0, textures.shared);
    // Not the shared plaster again: a collection's textures tell apart.
    writeTexture(file, meadow.dbId, 1, textures.own[meadow.dbId]);
    // With one shared texture and no exterior cards, every card gets the shared plaster and the
    // meadow texture.
    writeTextureMap(file, meadowRange, textures);

    const Range &me = meadowRange;
    // Collection 0 makes this a global group in this file.
    writeTrendGroup(file, 0, QStringLiteral("Meadow Walk"), true, 1,
                    {rowChip(me, 4, Mood::Fresh, Variant::First, 2, QStringLiteral("Cowslip")),
                     rowChip(me, 5, Mood::Calm, Variant::First, 3, QStringLiteral("Nettle")),
                     rowChip(me, 6, Mood::Fresh, Variant::First, 4, QStringLiteral("Sorrel")),
                     rowChip(me, 4, Mood::OffWhite, Variant::First, 2, QStringLiteral("Elder"))});
    writeTrendGroup(file, meadow.dbId, QStringLiteral("Hedgerow"), false, 2,
                    {rowChip(me, 11, Mood::Calm, Variant::First, 3, QStringLiteral("Vetch")),
                     rowChip(me, 1, Mood::Warm, Variant::First, 4, QStringLiteral("Hawthorn")),
                     freeChip(QStringLiteral("Sloe"), QStringLiteral("Trend"), 40.0, 24.0, 320.0)});

    const qint64 garden = file.addProductGroup(QStringLiteral("Garden"));
    const qint64 samples = file.addProductGroup(QStringLiteral("Samples"));
    const qint64 gardenPaint = file.addProduct(QStringLiteral("Garden Paint"), QStringLiteral("MA-GP-08"));
    const qint64 fence = file.addProduct(QStringLiteral("Fence and Shed"), QStringLiteral("MA-FS-15"));
    const qint64 pot = file.addProduct(QStringLiteral("Sample pot"));
    // Every row gets the garden paint, the sample pot and both groups. Neutral and warm rows also
    // get the fence product. Groups are linked directly here, not through the products.
    for (const PageInfo &page : meadowRange.pages) {
        for (const RowInfo &row : page.rows) {
            file.mapRowProduct(row.id, gardenPaint);
            if (page.mood == Mood::Neutral || page.mood == Mood::Warm)
                file.mapRowProduct(row.id, fence);
            file.mapRowProduct(row.id, pot);
            file.mapRowProductGroup(row.id, garden);
            file.mapRowProductGroup(row.id, samples);
        }
    }

    if (!file.finish()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.lastError());
        return false;
    }
    return true;
}

// moodButtons: the collection's filter box shows the mood buttons (card
// type "normal"); exteriorFilter: it shows the exterior box.
HelpPage helpPage(const QString &slug, const CollectionSpec &spec, const Range &range, bool moodButtons,
                  bool exteriorFilter)
{
    // Collects what the help page states so that a test can compare it with the written range.
    HelpPage page;
    page.slug = slug;
    page.name = spec.texts.name;
    page.motto = spec.texts.motto;
    page.description = spec.texts.description;
    page.accent = spec.accent;
    page.rowsPerCard = spec.rowsPerPage;
    page.moodButtons = moodButtons;
    page.exteriorFilter = exteriorFilter;
    // "All moods" leaves the off-white and neutral cards out.
    QSet<int> moods;
    // For interiors: 36 off-white cards, 36 neutral cards, and 24 + 36 + 36 + 24 = 120 cards for
    // the other moods.
    for (const PageInfo &info : range.pages) {
        if (info.mood == Mood::OffWhite)
            ++page.offWhiteCards;
        else if (info.mood == Mood::Neutral)
            ++page.neutralCards;
        else
            ++page.allMoodsCards;
        moods << info.mood;
    }
    // Listed in the fixed order fresh, warm, calm, rich, keeping only moods the range has, so
    // meadow gives fresh, warm, calm.
    for (int mood : {Mood::Fresh, Mood::Warm, Mood::Calm, Mood::Rich}) {
        if (moods.contains(mood))
            page.allMoodsMoods << QLatin1String(moodName(mood));
    }
    // Taken from the first row of the first card. For interiors this is code "NI 01-101", name
    // "Rosehip Breeze 101" and card caption "01-101". An empty range leaves the example fields
    // empty.
    if (!range.pages.isEmpty() && !range.pages.first().rows.isEmpty()) {
        const RowInfo &row = range.pages.first().rows.first();
        page.exampleCode = row.code;
        page.exampleName = row.name;
        page.exampleCard = range.pages.first().caption;
    }
    return page;
}

} // namespace

// The %PROGRAMDATA% placeholder stays in the setting; writeSampleCollections replaces it to find
// where to write the scan.
QString capsureFolderSetting()
{
    // Forward slashes: the folder is used as written on every platform.
    return QStringLiteral("%PROGRAMDATA%/Norhaven/Capsure");
}

// Written into the settings of each collection that switches the scan on, under the watch key.
QString capsureFileName()
{
    return QStringLiteral("capsure-scan.cxf");
}

// Writes the global file, then the second file. After that come the demo files, then help pages,
// then the scan. It stops at the first failure with error set, leaving files already written on
// disk.
bool writeSampleCollections(const QString &databaseFolder, const Options &options, QString *error)
{
    // mkpath creates any missing parent folders and also succeeds when the folder exists.
    const QString resources = QDir(databaseFolder).filePath(QStringLiteral("Contents/Resources"));
    if (!QDir().mkpath(resources)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(resources);
        return false;
    }
    GlobalFileContent content;
    Range meadowRange;
    // The writer has already filled error, so it is passed through unchanged.
    if (!writeGlobalFile(QDir(resources).filePath(kGlobalFileName), options, content, error))
        return false;
    if (!writeSecondFile(QDir(resources).filePath(kSecondFileName), options, meadowRange, error))
        return false;

    DemoContent demo;
    demo.interiors = &content.interiors;
    demo.facades = &content.facades;
    demo.meadow = &meadowRange;
    // The demo content points at local Ranges, which only live for this call.
    if (!options.demoFolder.isEmpty() && !writeDemoFiles(options.demoFolder, demo, error))
        return false;
    if (!options.demoFolder.isEmpty()) {
        // The flags follow each collection's settings: lantern's card type has no mood buttons and
        // no exterior filter, and meadow turns the exterior filter off.
        QVector<HelpPage> pages {
            helpPage(QStringLiteral("interiors"), interiorsSpec(), content.interiors, true, true),
            helpPage(QStringLiteral("facades"), facadesSpec(), content.facades, true, true),
            helpPage(QStringLiteral("lantern"), lanternSpec(), content.lantern, false, false),
            helpPage(QStringLiteral("meadow"), meadowSpec(), meadowRange, true, false)};
        if (options.largeRows > 0)
            pages << helpPage(QStringLiteral("spectrum"), spectrumSpec(), content.spectrum, true, true);
        // Written into the same folder that baseSettings put into help.link.
        for (const HelpPage &page : qAsConst(pages)) {
            if (!writeHelpPage(helpFolder(options.demoFolder), page, error))
                return false;
        }
    }
    if (!options.allUsersFolder.isEmpty()) {
        QString folder = capsureFolderSetting();
        // The match is case-insensitive. An all-users folder of "/srv/all" gives
        // "/srv/all/Norhaven/Capsure".
        folder.replace(QStringLiteral("%PROGRAMDATA%"), options.allUsersFolder, Qt::CaseInsensitive);
        if (!writeCapsureScan(folder, demo, error))
            return false;
    }
    return true;
}

} // namespace Samples
} // namespace Velmar
