/*
 * Shows the colour-scheme page: a centred row of scheme-kind buttons with captions, a grid of
 * colour chips below them for the stored colour and scheme, and an italic hint line at the bottom.
 * loadCollection sets the kinds, images and names, and picks schemeCollection, the collection
 * whose schemes are shown. relayout turns these into button, caption and chip-area rectangles, and
 * resets builtKey when the chip area moves. Each paint, and each handled item key, first calls
 * refreshChipGrid, which rebuilds the chips through the builder for the collection's card mode
 * only when the stored choice differs from builtKey. Button clicks and shortcuts only emit change
 * signals, a left drag from a chip starts a copy drag of its row, and for the keyboard and screen
 * readers the buttons come first, then the chips in row-major order.
 */
#include "ColorSchemerWidget.h"

#include "ChipFrame.h"
#include "ChipToolTip.h"
#include "a11y/FocusMark.h"
#include "a11y/ItemCursor.h"
#include "a11y/ItemKeys.h"
#include "a11y/SpokenColor.h"
#include "db/CollectionRegistry.h"
#include "db/ColorEntry.h"
#include "db/ColorPage.h"
#include "db/PageQueries.h"
#include "db/RowLab.h"
#include "db/RowLabCache.h"
#include "db/SchemeQueries.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/ColorChipDnd.h"
#include "util/ColorLab.h"
#include "util/Fonts.h"
#include "util/HtmlText.h"
#include "util/LabColumns.h"
#include "util/LogCategories.h"
#include "util/ThemeLookups.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QToolTip>

#include <algorithm>
#include <numeric>
#include <vector>

namespace Velmar {

namespace {

// Sizes handed to globalThemeImage together with the button and complementary-neutral marker image
// names.
const QSize buttonFallbackSize(44, 44);
const QSize markerFallbackSize(9, 9);
// frameColor draws each chip's grid lines; idleTextColor draws the captions of unselected buttons
// and the hint line.
const QColor frameColor(64, 64, 64);
const QColor idleTextColor(188, 188, 188);

// Also the name key of the default look, so the neutral button and its tonal sub-kind share one
// caption text.
const char *const tonalNeutralName = "harmonizer.palette.scheme.tonal.neutral";

// Theme image stem and name key of the kinds that own them.
struct KindLook
{
    const char *image;
    const char *name;
};

// Every kind other than the five listed, the neutral kinds included, gets the tonal neutral image
// and name; loadCollection calls this only for kinds from HarmonicScheme to NaturalNeutralScheme.
KindLook lookOf(int kind)
{
    switch (kind) {
    case HarmonicScheme:
        return {"image.scheme.harmonising", "harmonizer.palette.scheme.harmonic"};
    case ContrastScheme:
        return {"image.scheme.contrasting", "harmonizer.palette.scheme.contrast"};
    case WideContrastScheme:
        return {"image.scheme.wide.contrast", "harmonizer.palette.scheme.wide.contrast"};
    case DynamicScheme:
        return {"image.scheme.dynamic", "harmonizer.palette.scheme.dynamic"};
    case DramaticScheme:
        return {"image.scheme.dramatic", "harmonizer.palette.scheme.dramatic"};
    default:
        return {"image.scheme.tonal.neutral", tonalNeutralName};
    }
}

// NeutralScheme itself has no key, so callers pass the stored neutral sub-kind in its place; an
// empty key means no description.
QString tooltipKey(int kind)
{
    switch (kind) {
    case HarmonicScheme:
        return QStringLiteral("tiptext.harmonizer.palette.scheme.harmonic");
    case ContrastScheme:
        return QStringLiteral("tiptext.harmonizer.palette.scheme.contrast");
    case WideContrastScheme:
        return QStringLiteral("tiptext.harmonizer.palette.scheme.wide.contrast");
    case DynamicScheme:
        return QStringLiteral("tiptext.harmonizer.palette.scheme.dynamic");
    case DramaticScheme:
        return QStringLiteral("tiptext.harmonizer.palette.scheme.dramatic");
    case TonalNeutralScheme:
        return QStringLiteral("tiptext.harmonizer.palette.scheme.tonal.neutral");
    case ComplementaryNeutralScheme:
        return QStringLiteral("tiptext.harmonizer.palette.scheme.complementary.neutral");
    case NaturalNeutralScheme:
        return QStringLiteral("tiptext.harmonizer.palette.scheme.natural.neutral");
    default:
        return QString();
    }
}

// The collection's text as written, in the tooltips' size.
QString tooltipSpan(const QString &text)
{
    // The text goes through htmlText before it is put into the markup.
    return QStringLiteral("<span style=\"font-size: 12px;\">%1</span>").arg(htmlText(text));
}

// Captions keep this far apart.
const int captionGap = 4;

// Left edges for captions of the given widths, in order, captionGap apart
// within [rowLeft, rowRight), each under its button (a caption narrower
// than the button centred on it, a wider one reaching over all of it) and
// as near as the others let it be to where it stands centred; empty when
// they cannot all have their widths.
QVector<int> captionLefts(const QVector<int> &centres, const QVector<int> &widths, const QVector<int> &wanted,
                          int buttonWidth, int rowLeft, int rowRight)
{
    const int n = centres.size();
    QVector<int> earliest(n);
    QVector<int> latest(n);
    // The part of the button a caption must reach over, left and right of
    // the centre.
    const auto leftReach = [&](int i) { return (std::min(widths.at(i), buttonWidth) - 1) / 2; };
    // Worked case, buttonWidth 40 and centre 19 (button 0..39): a 60-px caption gets leftReach 19
    // and rightReach 20, so its left lies in [-20, 0]; a 10-px caption gets 4 and 5, so its left
    // is exactly 15, centred.
    const auto rightReach = [&](int i) { return std::min(widths.at(i), buttonWidth) - 1 - leftReach(i); };
    int free = rowLeft;
    // First pass, left to right: the smallest left each caption may take, at least captionGap
    // after the one before it and far enough right to still cover its part of the button.
    for (int i = 0; i < n; ++i) {
        earliest[i] = std::max(free, centres.at(i) + rightReach(i) - widths.at(i) + 1);
        free = earliest.at(i) + widths.at(i) + captionGap;
    }
    int end = rowRight;
    // Second pass, right to left: the largest left, keeping each caption before rowRight
    // (exclusive) and before the next one; a caption whose range is empty makes the whole set
    // fail.
    for (int i = n - 1; i >= 0; --i) {
        latest[i] = std::min(end - widths.at(i), centres.at(i) - leftReach(i));
        if (latest.at(i) < earliest.at(i))
            return {};
        end = latest.at(i) - captionGap;
    }
    QVector<int> lefts(n);
    free = rowLeft;
    // Last pass: the wanted left is clamped into its range and pushed past the previous caption.
    // Each earlier left is at most its latest, so the push never carries a left beyond its own
    // latest.
    for (int i = 0; i < n; ++i) {
        lefts[i] = std::max(std::clamp(wanted.at(i), earliest.at(i), latest.at(i)), free);
        free = lefts.at(i) + widths.at(i) + captionGap;
    }
    return lefts;
}

// The widths the captions get: whole when the row holds them all, else
// the longest ones cut to the same width, never below their narrowest.
QVector<int> captionWidths(const QVector<int> &centres, const QVector<int> &widths, const QVector<int> &narrowest,
                           int buttonWidth, int rowLeft, int rowRight)
{
    // A cap cuts only the captions wider than it, and no caption goes below its narrowest.
    const auto capped = [&](int cap) {
        QVector<int> result(widths.size());
        for (int i = 0; i < widths.size(); ++i)
            result[i] = std::max(std::min(widths.at(i), cap), narrowest.at(i));
        return result;
    };
    const auto fits = [&](const QVector<int> &shown) {
        // An empty set always fits; otherwise an empty result from captionLefts means these widths
        // cannot be placed.
        return !captionLefts(centres, shown, centres, buttonWidth, rowLeft, rowRight).isEmpty() || shown.isEmpty();
    };
    if (fits(widths))
        return widths;
    // Binary search for the largest common cap that still fits. Cap 0 is taken as fitting, and
    // tooWide, the longest full width, is known not to fit.
    int fitting = 0;
    int tooWide = *std::max_element(widths.cbegin(), widths.cend());
    while (tooWide - fitting > 1) {
        const int cap = (fitting + tooWide) / 2;
        (fits(capped(cap)) ? fitting : tooWide) = cap;
    }
    // For example, widths 50, 120 and 130 with a largest fitting cap of 90 give 50, 90 and 90
    // before the widening below.
    QVector<int> shown = capped(fitting);
    // What one caption can still take, the shorter ones first: a caption a
    // little over the common width is not cut for a much longer one.
    QVector<int> order(widths.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return widths.at(a) < widths.at(b); });
    // Each caption, shortest first, is widened by binary search between its capped width and its
    // full width (high is exclusive), keeping the widths already settled for the others.
    for (int i : std::as_const(order)) {
        int low = shown.at(i);
        int high = widths.at(i) + 1;
        while (high - low > 1) {
            QVector<int> trial = shown;
            trial[i] = (low + high) / 2;
            (fits(trial) ? low : high) = trial.at(i);
        }
        shown[i] = low;
    }
    return shown;
}

// Only red, green and blue are read; chips are always painted opaque.
QColor rowColor(const DB::ColorEntry &row)
{
    return QColor(row.red, row.green, row.blue, 255);
}

} // namespace

// All five fields count here; the chip builders compare only the fields their grid depends on.
bool ColorSchemerWidget::SchemeKey::operator==(const SchemeKey &other) const
{
    return collection == other.collection && kind == other.kind && subKind == other.subKind
        && pageIndex == other.pageIndex && rowIndex == other.rowIndex;
}

ColorSchemerWidget::ColorSchemerWidget(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Tooltips follow the pointer without a pressed button.
    setAttribute(Qt::WA_MouseTracking, true);
    loadCollection(Settings::lastUsedCollection());
    setFont(regularFont(2));

    // Nine two-key chords, Ctrl+S then Ctrl+1..Ctrl+9, each select the scheme button at that
    // position; table entry n leads to switchToScheme(n + 1).
    typedef void (ColorSchemerWidget::*Switch)();
    const Switch switches[] = {&ColorSchemerWidget::switchToScheme1, &ColorSchemerWidget::switchToScheme2,
                               &ColorSchemerWidget::switchToScheme3, &ColorSchemerWidget::switchToScheme4,
                               &ColorSchemerWidget::switchToScheme5, &ColorSchemerWidget::switchToScheme6,
                               &ColorSchemerWidget::switchToScheme7, &ColorSchemerWidget::switchToScheme8,
                               &ColorSchemerWidget::switchToScheme9};
    for (int n = 0; n < 9; ++n) {
        auto *action = new QAction(this);
        action->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_S),
                                         QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_1 + n))));
        connect(action, &QAction::triggered, this, switches[n]);
        // These actions keep QAction's default window-wide shortcut context, which is why
        // switchToScheme ignores calls while the widget is hidden.
        addAction(action);
    }
    enableAccessibleItems(this);
}

ColorSchemerWidget::~ColorSchemerWidget() = default;

// Reloads kinds, names and layout and forces a chip rebuild at the next paint; it does not repaint
// by itself.
void ColorSchemerWidget::selectedCollectionChanged(QUuid collectionId)
{
    loadCollection(collectionId);
}

// One slot per shortcut, because QAction::triggered carries no position.
void ColorSchemerWidget::switchToScheme1() { switchToScheme(1); }
void ColorSchemerWidget::switchToScheme2() { switchToScheme(2); }
void ColorSchemerWidget::switchToScheme3() { switchToScheme(3); }
void ColorSchemerWidget::switchToScheme4() { switchToScheme(4); }
void ColorSchemerWidget::switchToScheme5() { switchToScheme(5); }
void ColorSchemerWidget::switchToScheme6() { switchToScheme(6); }
void ColorSchemerWidget::switchToScheme7() { switchToScheme(7); }
void ColorSchemerWidget::switchToScheme8() { switchToScheme(8); }
void ColorSchemerWidget::switchToScheme9() { switchToScheme(9); }

// Everything taken from the previous collection is cleared first. schemeKinds and the names come
// from the given collection even when schemeCollection lends the schemes.
void ColorSchemerWidget::loadCollection(const QUuid &collection)
{
    schemeCollection = collection;
    if (!CollectionSettings::hasColorSchemesPage(collection)) {
        // The first collection in order that has schemes of its own lends
        // them; the global uuid stands for "none".
        schemeCollection = DB::globalCollectionUuid;
        const QList<QUuid> collections = DB::listCollections();
        for (const QUuid &candidate : collections) {
            if (CollectionSettings::hasColorSchemesPage(candidate)) {
                schemeCollection = candidate;
                break;
            }
        }
    }

    // Page and row -1 match no stored choice, so the next paint rebuilds the chips; itemCursor -1
    // lets currentItem fall back to the selected kind's button.
    builtKey = SchemeKey {DB::globalCollectionUuid, 0, 0, -1, -1};
    itemCursor = -1;
    chips.clear();
    chipTooltips.clear();
    normalImages.clear();
    selectedImages.clear();
    schemeNames.clear();
    hasComplementaryNeutral = false;
    schemeKinds = CollectionSettings::schemes(collection);
    setAccessibleName(localizedOr(collection, QStringLiteral("tab.bar.color.schemes.caption"),
                                  QStringLiteral("Colour schemes")));
    setAccessibleDescription(localizedOr(collection, QStringLiteral("harmonizer.drag.drop.message"), QString()));

    // The marker's width is reserved after the neutral caption in relayout and paint even when the
    // page has no complementary neutral scheme.
    complementaryMarkerNormal =
        globalThemeImage(QStringLiteral("image.complementary.neutral.marker.normal"), markerFallbackSize);
    complementaryMarkerSelected =
        globalThemeImage(QStringLiteral("image.complementary.neutral.marker.selected"), markerFallbackSize);

    for (int kind : std::as_const(schemeKinds)) {
        // Kinds outside the known range keep a button slot in the layout but get no images or
        // names.
        if (kind < HarmonicScheme || kind > NaturalNeutralScheme)
            continue;
        const KindLook look = lookOf(kind);
        const QString stem = QLatin1String(look.image);
        normalImages.insert(kind, globalThemeImage(stem + QStringLiteral(".normal"), buttonFallbackSize));
        selectedImages.insert(kind, globalThemeImage(stem + QStringLiteral(".selected"), buttonFallbackSize));
        // Kinds below NeutralScheme get their own name; NeutralScheme and every kind after it take
        // the neutral branch.
        if (kind < NeutralScheme) {
            schemeNames.insert(kind, localized(collection, QLatin1String(look.name)));
        } else {
            // Every neutral kind names all sub-kinds, for the toggle's label.
            const QString tonal = localized(collection, QLatin1String(tonalNeutralName));
            schemeNames.insert(NeutralScheme, tonal);
            schemeNames.insert(TonalNeutralScheme, tonal);
            schemeNames.insert(ComplementaryNeutralScheme,
                               localized(collection, QStringLiteral("harmonizer.palette.scheme.complementary.neutral")));
            schemeNames.insert(NaturalNeutralScheme,
                               localized(collection, QStringLiteral("harmonizer.palette.scheme.natural.neutral")));
        }
    }

    // The button size is the largest of all loaded images, so every button slot is equally wide;
    // with no images it is 0 by 0.
    buttonWidth = 0;
    buttonHeight = 0;
    for (const QHash<int, QImage> *images : {&normalImages, &selectedImages}) {
        for (const QImage &image : *images) {
            buttonWidth = std::max(buttonWidth, image.width());
            buttonHeight = std::max(buttonHeight, image.height());
        }
    }
    // Lays out for the current rectangle; each resize lays out again.
    relayout(rect());
}

// The area is inset 24 px at the sides, starts 16 px below the labels and leaves 32 px at the
// bottom for the hint. Its height is trimmed to a multiple of three and then given one extra
// pixel, so a 3k+1 height holds three lines at a k-pixel pitch plus the closing grid line. For
// example, 161 becomes 159, then 160.
QRect ColorSchemerWidget::chipAreaFor(const QRect &widgetRect, int labelBottom)
{
    QRect area = widgetRect.adjusted(24, labelBottom + 16, -24, -32);
    int h = area.height();
    while (h % 3 != 0 && h > 0) {
        area.setBottom(area.bottom() - 1);
        --h;
    }
    area.setBottom(area.bottom() + 1);
    // Cut to 100 pixels, three at a time, keeping the area roughly centred.
    bool topFirst = true;
    // Each step removes three pixels and keeps the 3k+1 form: 160 reaches 100 after 20 steps, with
    // 30 pixels taken from each side, so the tallest area is three lines of pitch 33.
    while (area.height() > 100) {
        if (topFirst)
            area.adjust(0, 1, 0, -2);
        else
            area.adjust(0, 2, 0, -1);
        topFirst = !topFirst;
    }
    return area;
}

// Computes button rectangles and hit shapes, caption rectangles and the chip area from
// schemeKinds, the image size and the font. Paint, hit-testing and the item rectangles all read
// these.
void ColorSchemerWidget::relayout(const QRect &r)
{
    buttonRects.clear();
    buttonShapes.clear();
    labelRects.clear();
    const QFontMetrics fm(font());
    const int n = schemeKinds.size();
    int labelHeight = 0;
    // Centres n buttons with 40-px gaps. A width of 400 with three 60-px buttons gives
    // (400+40-300)/2 = 70: buttons at 70, 170 and 270, with 70 px spare on each side. The value is
    // negative when the buttons are wider than the widget.
    int left = (r.width() + 40 - n * (buttonWidth + 40)) / 2;
    // Each caption as wide as its text; the neutral one holds the longer of
    // its two names and the marker after it.
    const int markerSpace = complementaryMarkerNormal.width() + 4;
    QVector<int> centres;
    QVector<int> widths;
    QVector<int> leftsWhenCentred;
    QVector<int> narrowest;
    for (int i = 0; i < n; ++i) {
        const int kind = schemeKinds.at(i);
        // The +4 pads the text; shownCaption elides to the width less 3, so a caption at full
        // width shows whole with a pixel to spare.
        int text = fm.size(0, schemeNames.value(kind)).width() + 4;
        if (kind == NeutralScheme) {
            text = std::max({text, fm.size(0, schemeNames.value(TonalNeutralScheme)).width() + 4,
                             fm.size(0, schemeNames.value(ComplementaryNeutralScheme)).width() + 4});
        }
        // The centre as QRect counts it, for even widths the left of the two.
        const int cx = left + i * (buttonWidth + 40) + (buttonWidth - 1) / 2;
        const int extra = kind == NeutralScheme ? markerSpace : 0;
        centres << cx;
        widths << text + extra;
        // The centred left uses the text alone, so a neutral name sits centred under its button
        // and the marker hangs to its right.
        leftsWhenCentred << cx - (text - 1) / 2;
        // A cut caption keeps at least 4 pixels of text (less only if its text is narrower) plus
        // the marker space.
        narrowest << std::min(4, text) + extra;
    }
    // The row reaches the widget's edges, or a button's half share beyond
    // them when the buttons are wider than the widget.
    const int share = (buttonWidth + 40 - 4) / 2;
    const int rowLeft = n == 0 ? 0 : std::min(0, centres.first() - share);
    const int rowRight = n == 0 ? r.width() : std::max(r.width(), centres.last() + share);
    const QVector<int> shown = captionWidths(centres, widths, narrowest, buttonWidth, rowLeft, rowRight);
    // When no placement fits, lefts is empty and lefts.value(i) below gives 0 for every caption.
    const QVector<int> lefts = captionLefts(centres, shown, leftsWhenCentred, buttonWidth, rowLeft, rowRight);

    for (int i = 0; i < n; ++i) {
        const int kind = schemeKinds.at(i);
        const QRect button(left, 8, buttonWidth, buttonHeight);
        buttonRects.insert(kind, button);
        QPainterPath shape;
        // Clicks and hovers hit an ellipse 6 px inside the image, not its whole rectangle.
        shape.addEllipse(QRectF(button.adjusted(6, 6, -6, -6)));
        buttonShapes.insert(kind, shape);

        int height = fm.size(0, schemeNames.value(kind)).height() + 2;
        if (kind == NeutralScheme) {
            height = std::max(fm.size(0, schemeNames.value(TonalNeutralScheme)).height(),
                              fm.size(0, schemeNames.value(ComplementaryNeutralScheme)).height())
                + 2;
        }
        // Captions start one pixel row below the button's bottom edge, which is 8 + buttonHeight -
        // 1.
        const QRect label(lefts.value(i), buttonHeight + 9, shown.value(i), height);
        // The neutral caption is also filed under the tonal and complementary keys, so paint and
        // captionCut find it by the stored sub-kind.
        if (kind == NeutralScheme) {
            labelRects.insert(TonalNeutralScheme, label);
            labelRects.insert(ComplementaryNeutralScheme, label);
        }
        labelRects.insert(kind, label);
        labelHeight = std::max(labelHeight, label.height());
        left += buttonWidth + 40;
    }

    // All captions get the tallest height so they share one row.
    for (auto it = labelRects.begin(); it != labelRects.end(); ++it)
        it->setHeight(labelHeight);

    // Without kinds there are no buttons or labels: the area starts as if
    // both were zero high.
    const int labelBottom = schemeKinds.isEmpty() ? 8 - 1 : labelRects.value(schemeKinds.first()).bottom();
    const QRect previous = chipArea;
    // The chip area's top is labelBottom + 16, for example 23 when there are no kinds.
    chipArea = chipAreaFor(r, labelBottom);
    // Chips of the old area would stay where they were: rebuild at the next paint.
    if (chipArea != previous)
        builtKey = SchemeKey {DB::globalCollectionUuid, 0, 0, -1, -1};
}

// Rectangle of one chip in a grid of up to three lines of perLine chips, inside a 3k+1 area from
// chipAreaFor. g = k - 1 is the chip height and g + 1 the line pitch, leaving one-pixel grid
// lines: top 40 and bottom 139 give g = 32, with lines starting at 41, 74 and 107.
QRect ColorSchemerWidget::chipRectFor(const QRect &area, int lines, int perLine, int line, int column)
{
    if (perLine <= 0)
        return QRect();
    const int g = (area.bottom() - area.top() - 3) / 3;
    // Fewer lines are centred vertically: a single line gets y0 = top + g + 1, the middle slot,
    // and two lines are shifted by half a pitch.
    const int y0 = area.top() + ((3 - lines) * (g + 1)) / 2;
    // The column pitch t + 1 spreads perLine chips over the width and leaves the remainder at the
    // right: a span of 351 with 7 per line gives t = 49, so chips start at left+1, left+51,
    // left+101 and so on.
    const int t = (area.right() - area.left()) / perLine - 1;
    return QRect(area.left() + 1 + column * (t + 1), y0 + 1 + line * (g + 1), t, g);
}

// Chips are keyed by rectangle, so a chip on an already used rectangle replaces the earlier one.
void ColorSchemerWidget::addChip(const QRect &rect, const QUuid &collection, qint64 pageId, qint64 rowId,
                                 const QColor &color)
{
    ChipInfo info;
    info.collection = collection;
    info.pageId = pageId;
    info.rowId = rowId;
    info.color = color;
    chips.insert(rect, info);
}

// A tooltip is built on the first hover of a chip and cached until the grid is rebuilt, which
// clears the cache with the chips; a rectangle with no chip gives an empty string.
QString ColorSchemerWidget::chipTooltip(const QRect &chip) const
{
    const auto found = chips.constFind(chip);
    if (found == chips.cend())
        return QString();
    auto cached = chipTooltips.constFind(chip);
    if (cached == chipTooltips.cend())
        cached = chipTooltips.insert(chip, CollectionSettings::colorTooltip(found->collection, found->rowId, true));
    return cached.value();
}

// Color-to-color grid: one line per segment of the scheme rows for the stored colour. The neutral
// kind is resolved to its sub-kind before the builtKey comparison, so the sub-kind needs no check
// of its own; false means the grid already matches and nothing was touched.
bool ColorSchemerWidget::buildColorToColorChips(const SchemeKey &key, SchemeKey &built)
{
    const int scheme = key.kind == NeutralScheme ? key.subKind : key.kind;
    if (builtKey.collection == key.collection && builtKey.kind == scheme && builtKey.pageIndex == key.pageIndex
        && builtKey.rowIndex == key.rowIndex)
        return false;
    chips.clear();
    chipTooltips.clear();
    built = SchemeKey {key.collection, scheme, key.subKind, key.pageIndex, key.rowIndex};

    std::vector<DB::ColorEntry> rows;
    DB::getSchemeRows(key.collection, scheme, key.pageIndex, key.rowIndex, rows);
    // A captureless lambda converts to the plain function pointer that addRowChips takes.
    addRowChips(rows, key.collection, [](const DB::ColorEntry &row) { return int(row.segment); });
    return true;
}

// Rows fill lines left to right, and a new line starts wherever lineKey differs from the previous
// row. The row count must be a positive multiple of the chips per page, or the grid stays empty:
// 21 rows at 7 per page give three lines, 20 rows give none.
void ColorSchemerWidget::addRowChips(const std::vector<DB::ColorEntry> &rows, const QUuid &collection,
                                     int (*lineKey)(const DB::ColorEntry &row))
{
    const int d = CollectionSettings::maxChipsOnAPage(collection);
    const int count = int(rows.size());
    // A collection without a positive chip count has no grid to fill.
    if (d <= 0 || count == 0 || count % d != 0)
        return;
    // lines comes from the count alone and sizes the grid, while the actual line breaks come from
    // lineKey.
    const int lines = count / d;
    int line = 0;
    int column = 0;
    for (int i = 0; i < count; ++i) {
        const DB::ColorEntry &row = rows.at(i);
        if (i > 0 && lineKey(row) != lineKey(rows.at(i - 1))) {
            ++line;
            column = 0;
        }
        addChip(chipRectFor(chipArea, lines, d, line, column), collection, row.pageId, row.id, rowColor(row));
        ++column;
    }
}

// Color-to-card grid: the rows of the scheme page for the stored colour, one line per pageOrder
// value. The key is compared and stored as it is, with no neutral sub-kind resolved.
bool ColorSchemerWidget::buildColorToCardChips(const SchemeKey &key, SchemeKey &built)
{
    if (builtKey.collection == key.collection && builtKey.kind == key.kind && builtKey.pageIndex == key.pageIndex
        && builtKey.rowIndex == key.rowIndex)
        return false;
    chips.clear();
    chipTooltips.clear();
    built = key;

    std::vector<DB::ColorEntry> rows;
    DB::getSchemePageRows(key.collection, key.kind, key.pageIndex, key.rowIndex, rows);
    addRowChips(rows, key.collection, [](const DB::ColorEntry &row) { return int(row.pageOrder); });
    return true;
}

// Card-to-card grid: one line per scheme page, one chip per row. rowIndex is left out of the
// comparison, so moving within a page does not rebuild. This is the only builder that refreshes
// hasComplementaryNeutral.
bool ColorSchemerWidget::buildCardToCardChips(const SchemeKey &key, SchemeKey &built)
{
    int scheme = key.kind == NeutralScheme ? key.subKind : key.kind;
    if (builtKey.collection == key.collection && builtKey.kind == scheme && builtKey.pageIndex == key.pageIndex)
        return false;
    chips.clear();
    chipTooltips.clear();
    hasComplementaryNeutral = DB::pageHasComplementaryNeutralScheme(key.collection, key.pageIndex);
    int subKind = key.subKind;
    // A page without a complementary neutral scheme falls back to tonal, and refreshChipGrid then
    // stores the tonal sub-kind.
    if (scheme == ComplementaryNeutralScheme && !hasComplementaryNeutral) {
        scheme = TonalNeutralScheme;
        subKind = TonalNeutralScheme;
    }
    built = SchemeKey {key.collection, scheme, subKind, key.pageIndex, key.rowIndex};

    QList<DB::ColorPage> pages;
    DB::getSchemePages(key.collection, key.pageIndex, scheme, pages);
    // Columns are sized for the longest page, so shorter pages leave empty slots at their right
    // end.
    int d = 0;
    for (const DB::ColorPage &page : std::as_const(pages))
        d = std::max(d, int(page.rows.size()));
    // Scheme pages without rows leave nothing to lay out.
    if (d <= 0)
        return true;
    const int lines = int(pages.size());
    for (int line = 0; line < lines; ++line) {
        const DB::ColorPage &page = pages.at(line);
        for (int column = 0; column < page.rows.size(); ++column) {
            const DB::ColorEntry &row = page.rows.at(column);
            addChip(chipRectFor(chipArea, lines, d, line, column), key.collection, page.id, row.id, rowColor(row));
        }
    }
    return true;
}

// Moves the key to schemeCollection. The stored colour is read from the current collection, its
// nearest colour in schemeCollection by Lab distance is looked up, and that row's page and row
// indices replace the key's. Kind and sub-kind stay as stored, and on any failure the key stays on
// the current collection and false is returned.
bool ColorSchemerWidget::mapIntoSubstitute(const QUuid &current, SchemeKey &key) const
{
    DB::ColorEntry row;
    if (DB::getRowByIndex(current, key.pageIndex, key.rowIndex, row) != DB::ResultOk) {
        qCDebug(lcWidgets) << "fake";
        return false;
    }
    // The substitute's colours as kept for it; empty, and so no nearest
    // colour, when it cannot be read.
    QVector<DB::RowDistance> nearest;
    // findNearest is asked for a single match.
    ColorLab::fromColor(rowColor(row)).findNearest(*DB::rowsLabColumns(schemeCollection), nearest, 1);
    DB::ColorEntry mapped;
    DB::ColorPage page;
    if (nearest.isEmpty() || DB::getRowById(schemeCollection, nearest.first().rowId, mapped) != DB::ResultOk
        || DB::getPageById(schemeCollection, mapped.pageId, true, page) != DB::ResultOk) {
        qCDebug(lcWidgets) << "fake";
        return false;
    }
    key.collection = schemeCollection;
    key.pageIndex = page.pageIndex;
    key.rowIndex = mapped.rowIndex;
    return true;
}

// Brings the chips in line with the stored choice and returns the neutral sub-kind to name: the
// stored one, or the tonal one that a card-to-card fall-back has just stored. A mode that none of
// the cases handles leaves the chips and builtKey as they are.
int ColorSchemerWidget::refreshChipGrid()
{
    const QUuid cur = Settings::lastUsedCollection();
    const int kind = Settings::schemeKind(cur);
    int subKind = Settings::schemeNeutralSubKind(cur);
    SchemeKey key {cur, kind, subKind, Settings::pageIndex(cur), Settings::rowIndex(cur)};
    // The result is ignored: after a failed mapping the key still names the current collection.
    if (cur != schemeCollection)
        mapIntoSubstitute(cur, key);

    SchemeKey built;
    bool rebuilt = false;
    bool mayFallBack = false;
    // The card mode is that of key.collection, which is schemeCollection after a successful
    // mapping.
    switch (CollectionSettings::cardMode(key.collection)) {
    case ModeColorToColor:
        rebuilt = buildColorToColorChips(key, built);
        break;
    case ModeColorToCard:
        rebuilt = buildColorToCardChips(key, built);
        mayFallBack = true;
        break;
    case ModeCardToCard:
        rebuilt = buildCardToCardChips(key, built);
        mayFallBack = true;
        break;
    default:
        break;
    }
    if (rebuilt) {
        builtKey = built;
        // The card-to-card fall-back from 8 to 7 is kept for the next visit.
        if (mayFallBack && built.subKind != Settings::schemeNeutralSubKind(cur)) {
            Settings::setSchemeNeutralSubKind(cur, built.subKind);
            subKind = built.subKind;
        }
    }
    return subKind;
}

// The chips are refreshed before anything is drawn, so the grid, builtKey and
// hasComplementaryNeutral match the stored choice; the kind read here decides which button is
// painted as selected.
void ColorSchemerWidget::paintEvent(QPaintEvent *)
{
    const QUuid cur = Settings::lastUsedCollection();
    const int kind = Settings::schemeKind(cur);
    const int subKind = refreshChipGrid();

    QPainter painter(this);
    // Last, over everything the body paints, however it ends: on the
    // keyboard's current item, or around everything when there is none.
    const auto markFocus = qScopeGuard([&] {
        const QRect item = focusMarkRect(currentItem());
        paintFocusMark(&painter, this, item.isNull() ? rect() : item);
    });
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);

    for (int k : std::as_const(schemeKinds)) {
        // The neutral button is captioned with the stored sub-kind's name.
        const int nameKey = k == NeutralScheme ? subKind : k;
        QRect label = labelRects.value(nameKey);
        // Natural neutral has no toggle label of its own: the toggle's place.
        if (k == NeutralScheme && nameKey == NaturalNeutralScheme)
            label = labelRects.value(TonalNeutralScheme);
        const QString name = shownCaption(k, nameKey, label);
        const QRect markerRect(label.right() - complementaryMarkerNormal.width() + 1, label.top(),
                               complementaryMarkerNormal.width(), label.height());
        // The neutral name is centred in what the marker leaves.
        if (k == NeutralScheme)
            label.setRight(markerRect.left() - 5);
        const int flags = Qt::AlignHCenter | Qt::AlignTop;
        const bool selected = k == kind;
        painter.drawImage(buttonRects.value(k), selected ? selectedImages.value(k) : normalImages.value(k));
        // The selected caption gets a soft glow: ten offsets two pixels above and below at alpha
        // 12, four diagonal offsets at alpha 24, then the text itself in opaque white.
        if (selected) {
            static const QPoint outer[] = {{-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2},
                                           {-2, 2},  {-1, 2},  {0, 2},  {1, 2},  {2, 2}};
            static const QPoint inner[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            painter.setPen(QColor(255, 255, 255, 12));
            for (const QPoint &offset : outer)
                painter.drawText(label.translated(offset), flags, name);
            painter.setPen(QColor(255, 255, 255, 24));
            for (const QPoint &offset : inner)
                painter.drawText(label.translated(offset), flags, name);
            painter.setPen(QColor(255, 255, 255));
        } else {
            painter.setPen(idleTextColor);
        }
        // Drawing the text twice in the same place doubles the coverage of its anti-aliased edge
        // pixels; the hint below is drawn the same way.
        painter.drawText(label, flags, name);
        painter.drawText(label, flags, name);
        if (k == NeutralScheme && hasComplementaryNeutral) {
            const QImage &marker = selected ? complementaryMarkerSelected : complementaryMarkerNormal;
            // The marker is drawn one pixel left of its reserved space and vertically centred in
            // the caption.
            painter.drawImage(QPoint(markerRect.left() - 1, label.top() + (label.height() - marker.height()) / 2),
                              marker);
        }
    }

    // Each chip is filled and given its grid lines, and the frame is drawn once around the
    // bounding rectangle of all chips.
    if (!chips.isEmpty()) {
        QRect united;
        for (auto it = chips.cbegin(); it != chips.cend(); ++it) {
            const QRect &r = it.key();
            painter.fillRect(r, it->color);
            ChipFrame::fillGridLines(painter, r, frameColor);
            united |= r;
        }
        ChipFrame::draw(painter, united);
    }

    // The italic font is set only after the captions, which use the widget font.
    QFont hintFont = font();
    hintFont.setItalic(true);
    painter.setFont(hintFont);
    painter.setPen(idleTextColor);
    // The hint fills the band from the chip area's bottom edge to the widget's bottom.
    const QRect hint(QPoint(chipArea.left(), chipArea.bottom()), QPoint(chipArea.right(), rect().bottom()));
    const QString message = localized(cur, QStringLiteral("harmonizer.drag.drop.message"));
    const int hintFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.drawText(hint, hintFlags, message);
    painter.drawText(hint, hintFlags, message);
}

// Tonal switches to complementary; complementary or natural switches back to tonal.
SchemeKind ColorSchemerWidget::toggledSubKind(int storedSubKind)
{
    return storedSubKind == TonalNeutralScheme ? ComplementaryNeutralScheme : TonalNeutralScheme;
}

// n is the 1-based button position from the Ctrl+S chords, ignored while hidden because the
// shortcuts are window-wide. Choosing the already selected non-neutral kind does nothing, and only
// signals are emitted; no setting is written here.
void ColorSchemerWidget::switchToScheme(int n)
{
    if (!isVisible() || n < 1 || n > schemeKinds.size())
        return;
    const int k = schemeKinds.at(n - 1);
    const QUuid cur = Settings::lastUsedCollection();
    const int kind = Settings::schemeKind(cur);
    if (k == NeutralScheme && kind == NeutralScheme) {
        // Like a click on the selected neutral button: a toggle only where
        // the page offers the complementary neutral scheme.
        if (hasComplementaryNeutral)
            emit schemeNeutralSubKindChangedInteractively(toggledSubKind(Settings::schemeNeutralSubKind(cur)));
        return;
    }
    if (k != kind)
        emit schemeKindChangedInteractively(SchemeKind(k));
}

// Another kind selects that kind. The selected neutral kind toggles its sub-kind when the page
// offers complementary neutral, and the selected non-neutral kind does nothing.
void ColorSchemerWidget::clickSchemeButton(int k)
{
    const ItemChangeWatch watch(this);
    const QUuid cur = Settings::lastUsedCollection();
    if (k != Settings::schemeKind(cur))
        emit schemeKindChangedInteractively(SchemeKind(k));
    else if (k == NeutralScheme && hasComplementaryNeutral)
        emit schemeNeutralSubKindChangedInteractively(toggledSubKind(Settings::schemeNeutralSubKind(cur)));
}

void ColorSchemerWidget::mousePressEvent(QMouseEvent *event)
{
    // The release that ends a drag may never reach us (the platform's drag
    // can keep it), so the chip of the last press is forgotten at every press.
    pressedChip = ChipInfo();
    // Only a press with the left button alone goes on; a press while other buttons are held is
    // ignored.
    if (event->buttons() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // A button is hit through its ellipse or its caption rectangle; the click acts on press and no
    // drag can start from it.
    for (int k : std::as_const(schemeKinds)) {
        if (!buttonShapes.value(k).contains(QPointF(pos)) && !labelRects.value(k).contains(pos))
            continue;
        clickSchemeButton(k);
        return;
    }
    // The global position is kept so that mouseMoveEvent measures the drag distance in the same
    // coordinates.
    pressPos = event->globalPosition().toPoint();
    const QRect chip = chipRectAt(pos);
    if (!chip.isNull())
        pressedChip = chips.value(chip);
}

void ColorSchemerWidget::mouseReleaseEvent(QMouseEvent *)
{
    pressPos = QPoint(0, 0);
    pressedChip = ChipInfo();
}

// Points outside the chip area are rejected before the chips are searched; a point on a grid line
// hits no chip and gives a null rectangle.
QRect ColorSchemerWidget::chipRectAt(const QPoint &pos) const
{
    if (!chipArea.contains(pos))
        return QRect();
    for (auto it = chips.cbegin(); it != chips.cend(); ++it) {
        if (it.key().contains(pos))
            return it.key();
    }
    return QRect();
}

// With the left button alone held, it starts a drag of the pressed chip once the pointer has moved
// beyond the platform's drag distance. With no button held, it shows the tooltip of the button or
// chip under the pointer; other button combinations do nothing.
void ColorSchemerWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The cursor is reset on every move and becomes a pointing hand only over a button.
    setCursor(Qt::ArrowCursor);
    const QPoint pos = event->position().toPoint();
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons == Qt::LeftButton) {
        // The chip pressed, wherever a quick move has taken the pointer.
        if ((event->globalPosition().toPoint() - pressPos).manhattanLength() <= QApplication::startDragDistance()
            || pressedChip.rowId < 0)
            return;
        // The pressed chip must still be in the grid; if a rebuild since the press has dropped it,
        // no drag starts.
        const auto shown = std::find_if(chips.cbegin(), chips.cend(), [this](const ChipInfo &chip) {
            return chip.rowId == pressedChip.rowId && chip.collection == pressedChip.collection;
        });
        if (shown == chips.cend())
            return;
        const ChipInfo chip = *shown;
        DB::ColorEntry row;
        // The row is read again, so the drag carries the stored row rather than the chip's painted
        // colour.
        if (DB::getRowById(chip.collection, chip.rowId, row) != DB::ResultOk)
            return;
        // The payload names the collection the row was read from, which
        // is the current one when the substitute mapping failed.
        ColorChipDnd::startColorEntryDrag(this, ColorChipDnd::DragSourceColorSchemer, chip.collection, row,
                                          Qt::CopyAction, Qt::CopyAction);
        return;
    }
    if (buttons != Qt::NoButton)
        return;

    const QUuid cur = Settings::lastUsedCollection();
    QString text;
    QPoint where(0, 0);
    for (int k : std::as_const(schemeKinds)) {
        if (!buttonShapes.value(k).contains(QPointF(pos)) && !labelRects.value(k).contains(pos))
            continue;
        setCursor(Qt::PointingHandCursor);
        where = mapToGlobal(buttonRects.value(k).bottomRight());
        const int nameKey = k == NeutralScheme ? Settings::schemeNeutralSubKind(cur) : k;
        const QString key = tooltipKey(nameKey);
        // The button tooltip is the description from the current collection, or from
        // schemeCollection when that is empty.
        if (!key.isEmpty()) {
            text = localized(cur, key);
            if (text.isEmpty())
                text = localized(schemeCollection, key);
        }
        // A caption cut to fit is written out whole above the description,
        // unless the description starts with it already.
        const QString written = schemeNames.value(nameKey);
        if (captionCut(k) && !text.startsWith(written))
            text = text.isEmpty() ? written : written + QLatin1Char('\n') + text;
        if (!text.isEmpty())
            text = tooltipSpan(text);
        break;
    }
    // A chip under the pointer overrides any button tooltip.
    if (chipArea.contains(pos)) {
        for (auto it = chips.cbegin(); it != chips.cend(); ++it) {
            if (it.key().contains(pos)) {
                text = chipTooltip(it.key());
                where = mapToGlobal(it.key().topRight());
                break;
            }
        }
    }
    // With nothing hovered, the text is empty and the position is 0, 0.
    ChipToolTip::show(where, text);
}

// Compares the caption as shown with the full name. The label is looked up by sub-kind first and
// falls back to the kind's own rectangle, which the natural neutral case needs.
bool ColorSchemerWidget::captionCut(int kind) const
{
    const int nameKey = kind == NeutralScheme ? Settings::schemeNeutralSubKind(Settings::lastUsedCollection()) : kind;
    const QRect label = labelRects.value(nameKey, labelRects.value(kind));
    return shownCaption(kind, nameKey, label) != schemeNames.value(nameKey);
}

// Elides to the caption width less 3, and for the neutral button less the marker space too, so a
// caption at its full relayout width shows whole.
QString ColorSchemerWidget::shownCaption(int kind, int nameKey, const QRect &label) const
{
    const int markerSpace = kind == NeutralScheme ? complementaryMarkerNormal.width() + 4 : 0;
    return QFontMetrics(font()).elidedText(schemeNames.value(nameKey), Qt::ElideRight,
                                           label.width() - 3 - markerSpace);
}

// relayout resets builtKey when the chip area moves, so the next paint rebuilds the grid in its
// new place.
void ColorSchemerWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout(rect());
}

// Sorting top to bottom, then left to right, gives the chips a stable row-major order for item
// indices, whatever order the rectangle keys come in.
QVector<QRect> ColorSchemerWidget::orderedChipRects() const
{
    QVector<QRect> rects = chips.keys().toVector();
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return rects;
}

// Items are the buttons first, in schemeKinds order, then the chips.
int ColorSchemerWidget::itemCount() const
{
    return int(schemeKinds.size() + chips.size());
}

// The cursor is clamped to the last item because the grid can shrink under it. Before any key move
// it falls back to the selected kind's button, or to item 0 when that kind is not listed; -1 only
// when there are no items.
int ColorSchemerWidget::currentItem() const
{
    const int count = itemCount();
    if (count == 0)
        return -1;
    if (itemCursor >= 0)
        return std::min(itemCursor, count - 1);
    const int selected = int(schemeKinds.indexOf(Settings::schemeKind(Settings::lastUsedCollection())));
    return selected >= 0 ? selected : 0;
}

// Out-of-range indices give a null rectangle, which focusMarkRect passes on.
QRect ColorSchemerWidget::itemRect(int index) const
{
    if (index < 0 || index >= itemCount())
        return QRect();
    if (index < schemeKinds.size())
        return buttonRects.value(schemeKinds.at(index));
    return orderedChipRects().value(index - int(schemeKinds.size()));
}

// Reads the chip's row from the database by its row-major position; false for a button index, a
// negative row id or a failed read.
bool ColorSchemerWidget::chipRow(int index, DB::ColorEntry &row) const
{
    const int chip = index - int(schemeKinds.size());
    if (chip < 0 || chip >= chips.size())
        return false;
    const ChipInfo info = chips.value(orderedChipRects().at(chip));
    return info.rowId >= 0 && DB::getRowById(info.collection, info.rowId, row) == DB::ResultOk;
}

// The cursor is written and the widget repainted when the item changes or when the cursor was
// still unset, which makes a fall-back choice explicit; the item is announced even when it stays
// the same.
void ColorSchemerWidget::setCurrentItem(int index)
{
    if (index < 0)
        return;
    if (index != currentItem() || itemCursor < 0) {
        itemCursor = index;
        update();
    }
    announceCurrentItem(this, index);
}

// None and Delete go to QWidget. Move follows movedItemCursor over all item rectangles, and
// Activate clicks a button or requests a chip's colour for My palette. Insert does the latter only
// on chips and otherwise goes to QWidget.
void ColorSchemerWidget::keyPressEvent(QKeyEvent *event)
{
    const ItemKey key = itemKeyOf(event);
    if (key.action == ItemKeyAction::None || key.action == ItemKeyAction::Delete) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The grid of the stored choice, which may have changed since the last paint.
    refreshChipGrid();
    const int current = currentItem();
    switch (key.action) {
    case ItemKeyAction::Move: {
        // The rectangles are gathered after the refresh, so the move works on the current grid.
        QVector<QRect> rects;
        for (int i = 0; i < itemCount(); ++i)
            rects.append(itemRect(i));
        setCurrentItem(movedItemCursor(rects, current, key.key));
        takeItemKey(this, event);
        return;
    }
    case ItemKeyAction::Activate:
        activateAccessibleItem(current);
        takeItemKey(this, event);
        return;
    case ItemKeyAction::Insert:
        // Into My palette: a chip's colour; a scheme button has none.
        if (current >= schemeKinds.size()) {
            activateAccessibleItem(current);
            takeItemKey(this, event);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void ColorSchemerWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    announceCurrentItemAfterFocusIn(this);
}

int ColorSchemerWidget::accessibleItemCount() const
{
    return itemCount();
}

// Buttons are named by their scheme name, the neutral one by the stored sub-kind's name; chips by
// the spoken name of their row, or empty when it cannot be read.
QString ColorSchemerWidget::accessibleItemName(int index) const
{
    if (index < 0 || index >= itemCount())
        return QString();
    if (index < schemeKinds.size()) {
        const int k = schemeKinds.at(index);
        const int subKind = Settings::schemeNeutralSubKind(Settings::lastUsedCollection());
        return schemeNames.value(k == NeutralScheme ? subKind : k);
    }
    DB::ColorEntry row;
    return chipRow(index, row) ? spokenColorName(row) : QString();
}

// Only buttons have descriptions: the tooltip text from the current collection, then from
// schemeCollection, otherwise empty.
QString ColorSchemerWidget::accessibleItemDescription(int index) const
{
    if (index < 0 || index >= schemeKinds.size())
        return QString();
    const QUuid cur = Settings::lastUsedCollection();
    const int k = schemeKinds.at(index);
    const QString key = tooltipKey(k == NeutralScheme ? Settings::schemeNeutralSubKind(cur) : k);
    if (key.isEmpty())
        return QString();
    return localizedOr(cur, key, localizedOr(schemeCollection, key, QString()));
}

// A null item rectangle stays null, so the paint rings the whole widget instead.
QRect ColorSchemerWidget::focusMarkRect(int index) const
{
    const QRect item = accessibleItemRect(index);
    return item.isNull() ? item : item.adjusted(-3, -3, 3, 3);
}

QRect ColorSchemerWidget::accessibleItemRect(int index) const
{
    return itemRect(index);
}

// Buttons are radio buttons, since together they select one kind; chips are list items.
QAccessible::Role ColorSchemerWidget::accessibleItemRole(int index) const
{
    return index < schemeKinds.size() ? QAccessible::RadioButton : QAccessible::ListItem;
}

// Only buttons are checkable, and the one of the stored kind is checked.
void ColorSchemerWidget::addAccessibleItemState(int index, QAccessible::State &state) const
{
    if (index < 0 || index >= schemeKinds.size())
        return;
    state.checkable = true;
    state.checked = schemeKinds.at(index) == Settings::schemeKind(Settings::lastUsedCollection());
}

int ColorSchemerWidget::accessibleCurrentItem() const
{
    return currentItem();
}

// Buttons act like a click and chips emit their row for My palette; out-of-range indices do
// nothing.
void ColorSchemerWidget::activateAccessibleItem(int index)
{
    if (index < 0 || index >= itemCount())
        return;
    if (index < schemeKinds.size()) {
        clickSchemeButton(schemeKinds.at(index));
        return;
    }
    DB::ColorEntry row;
    if (chipRow(index, row))
        emit colorForMyPaletteRequested(row);
}

// All items are exposed together as one grouping.
QAccessible::Role ColorSchemerWidget::accessibleItemsRole() const
{
    return QAccessible::Grouping;
}

} // namespace Velmar
