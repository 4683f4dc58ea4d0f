/*
 * Lays out, paints and drives a mood-filter control for the last used collection, with content
 * chosen by that collection's card type. Normal cards get four mood images in a row, two in a
 * column, an "all moods" check cell and, when the collection has an exterior filter, an
 * exterior-colours check cell; the other handled type gets one check cell. relayout computes every
 * rectangle and the fixed widget size, cached against savedGeometry, and painting, hit testing,
 * tooltips and the accessible-item methods all read those rectangles. Mouse clicks, key activation
 * and accessible activation all go through pressCell, which never writes settings but emits
 * signals carrying the new values, so the display changes only once Settings has been updated.
 * keyCursor holds the keyboard cell; while it is -1, the current cell follows the stored mood
 * filter.
 */
#include "MoodSelectWidget.h"

#include "a11y/FocusMark.h"
#include "a11y/ItemKeys.h"
#include "ChipToolTip.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/HtmlText.h"
#include "util/ThemeLookups.h"

#include <QCursor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QToolTip>

#include <algorithm>

namespace Velmar {

namespace {

// Sizes handed to globalThemeImage with each image key; relayout takes geometry from the image
// sizes it gets back.
const QSize moodFallbackSize(23, 21);
const QSize tickFallbackSize(12, 11);
const QSize disabledFallbackSize(11, 11);

const QColor frameOuterColor(64, 64, 64);
const QColor frameInnerColor(90, 90, 90); // the outer grey lightened by 140 %
const QColor captionColor(188, 188, 188);
const QColor separatorColor(159, 159, 159);

// Theme key parts and tooltip keys by slot (fresh, calm, warm, rich,
// off-white, neutral).
const char *const slotNames[] = {"fresh", "calm", "warm", "rich", "offwhite", "neutral"};
// A slot is the index into moodRects, both image arrays and the first six accessible cells, so
// cell 1 is Calm even though moodsInOrder lists Warm second.
const Mood slotMoods[] = {Fresh, Calm, Warm, Rich, OffWhite, Neutral};

// Painting, tooltips and presses go through the moods by their numbers.
const Mood moodsInOrder[] = {Fresh, Warm, Calm, Rich, OffWhite, Neutral};

// Also serves as the localization key for accessible names; any value other than the six moods
// yields an empty key.
QString tooltipKey(Mood mood)
{
    switch (mood) {
    case Fresh:
        return QStringLiteral("tiptext.mood.fresh.button");
    case Warm:
        return QStringLiteral("tiptext.mood.warm.button");
    case Calm:
        return QStringLiteral("tiptext.mood.calm.button");
    case Rich:
        return QStringLiteral("tiptext.mood.rich.button");
    case OffWhite:
        return QStringLiteral("tiptext.mood.offwhite.button");
    case Neutral:
        return QStringLiteral("tiptext.mood.neutral.button");
    default:
        return QString();
    }
}

// Indexed by slot; used as the fallback argument to localizedOr for accessible names.
const char *const englishMoodNames[] = {"Fresh", "Calm", "Warm", "Rich", "Off-white", "Neutral"};

// Cells after the six moods, for normal cards.
constexpr int allMoodsCellIndex = 6;
// Cells 0 to 5 are the moods by slot, 6 is "all moods" and 7 exists only when the collection has
// an exterior filter.
constexpr int exteriorCellIndex = 7;

} // namespace

MoodSelectWidget::MoodSelectWidget(QWidget *parent)
    : QWidget(parent)
{
    // Mouse tracking makes mouseMoveEvent fire without a pressed button, so the cursor shape
    // follows the hovered cell.
    setAttribute(Qt::WA_MouseTracking, true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(regularFont(2));
    // Images must be loaded before relayout, which sizes every mood rectangle from them.
    loadImages();
    relayout();
    updateAccessibleName();
    enableAccessibleItems(this);
}

MoodSelectWidget::~MoodSelectWidget() = default;

// Linear search over the six slots; -1 means the value is not one of them, so relayout indexes
// directly only with the six named moods.
int MoodSelectWidget::slotOf(Mood mood)
{
    for (int i = 0; i < moodCount; ++i) {
        if (slotMoods[i] == mood)
            return i;
    }
    return -1;
}

QRect MoodSelectWidget::moodRect(Mood mood) const
{
    const int slot = slotOf(mood);
    // An unknown mood gets an empty QRect, which contains no point and so is skipped by tooltip
    // lookups.
    return slot < 0 ? QRect() : moodRects[size_t(slot)];
}

QImage MoodSelectWidget::moodImage(Mood mood, bool selected) const
{
    const int slot = slotOf(mood);
    if (slot < 0)
        return QImage();
    return selected ? selectedImages[size_t(slot)] : normalImages[size_t(slot)];
}

void MoodSelectWidget::loadImages()
{
    for (int i = 0; i < moodCount; ++i) {
        // Keys follow the pattern "image.mood.<slot name>.normal" and ".selected", e.g.
        // "image.mood.fresh.normal".
        const QString base = QStringLiteral("image.mood.%1.").arg(QLatin1String(slotNames[i]));
        normalImages[size_t(i)] = globalThemeImage(base + QStringLiteral("normal"), moodFallbackSize);
        selectedImages[size_t(i)] = globalThemeImage(base + QStringLiteral("selected"), moodFallbackSize);
    }
    tick = globalThemeImage(QStringLiteral("image.tick.normal"), tickFallbackSize);
    disabledMark = globalThemeImage(QStringLiteral("image.mood.disabled"), disabledFallbackSize);
}

QSize MoodSelectWidget::checkCellSize(const QString &text) const
{
    const QSize textSize = QFontMetrics(font()).size(Qt::TextSingleLine, text);
    // Width is tick + 3 px gap + text + 2; with a 12x11 tick and text measuring 60x15 the cell is
    // 77x15.
    return QSize(tick.width() + 3 + textSize.width() + 2, std::max(textSize.height(), tick.height()));
}

QRect MoodSelectWidget::checkTextRect(const QRect &cell) const
{
    // The text area starts after the tick and its 3 px gap, so drawCheckBox centres the caption in
    // the remainder.
    return cell.adjusted(tick.width() + 3, 0, 0, 0);
}

void MoodSelectWidget::relayout()
{
    // Unchanged geometry means the rectangles are still valid; a forced layout needs savedGeometry
    // cleared first, as selectedCollectionChanged does.
    if (geometry() == savedGeometry)
        return;
    savedGeometry = QRect();

    const QUuid collection = Settings::lastUsedCollection();
    QSize widgetSize(0, 0);
    // Card types other than the two handled leave widgetSize at 0x0.
    switch (CollectionSettings::cardType(collection)) {
    case CardTypeNormal: {
        auto imageSize = [this](Mood mood) { return normalImages[size_t(slotOf(mood))].size(); };
        const QSize allSize = checkCellSize(localized(collection, QStringLiteral("mood.filter.all.moods")));

        // Example with four 23x21 images: rowWidth = 4*23 + 9 = 101 and rowHeight = 21.
        const int rowWidth = imageSize(Fresh).width() + imageSize(Calm).width() + imageSize(Warm).width()
            + imageSize(Rich).width() + 9;
        const int rowHeight = std::max({imageSize(Fresh).height(), imageSize(Calm).height(),
                                        imageSize(Warm).height(), imageSize(Rich).height()});
        // With a 77x15 "all moods" cell: leftWidth = max(101, 77) = 101, leftHeight = 21 + 15 + 6
        // = 42, and with two 23x21 side images body = max(42, 42 - 1) = 42.
        const int leftWidth = std::max(rowWidth, allSize.width());
        const int leftHeight = rowHeight + allSize.height() + 6;
        const int rightWidth = std::max(imageSize(OffWhite).width(), imageSize(Neutral).width());
        const int rightHeight = imageSize(OffWhite).height() + imageSize(Neutral).height();
        const int body = std::max(leftHeight, rightHeight - 1);

        // The row is centred in leftWidth when the check cell is wider; since right() is the last
        // pixel, each next image starts width + 3 px after the previous left, e.g. Fresh at x 4 to
        // 26, Calm from 30.
        int left = 4 + (leftWidth - rowWidth) / 2;
        for (Mood mood : {Fresh, Calm, Warm, Rich}) {
            QRect &rect = moodRects[size_t(slotOf(mood))];
            rect = QRect(QPoint(left, 4), imageSize(mood));
            left = rect.right() + 4;
        }
        const QRect &fresh = moodRects[size_t(slotOf(Fresh))];
        const QRect &rich = moodRects[size_t(slotOf(Rich))];

        // The top is chosen so the cell's bottom() lands on body + 3: with body 42 and height 15,
        // top is 31 and bottom 45.
        allMoodsRect = QRect(QPoint(4 + (leftWidth - allSize.width()) / 2, body + 3 - allSize.height() + 1),
                             allSize);

        QRect &offWhite = moodRects[size_t(slotOf(OffWhite))];
        QRect &neutral = moodRects[size_t(slotOf(Neutral))];
        // The right column starts at leftWidth + 10 (111 in the example), with Neutral directly
        // under Off-white: y 4 to 24, then 25 to 45.
        offWhite = QRect(QPoint(leftWidth + 10, 4), imageSize(OffWhite));
        neutral = QRect(QPoint(leftWidth + 10, offWhite.bottom() + 1), imageSize(Neutral));

        // The row separator runs 4 px under Fresh across to Rich's right edge; the column
        // separator sits one pixel left of the right column.
        rowLine = QLine(fresh.left(), fresh.bottom() + 4, rich.right(), fresh.bottom() + 4);
        columnLine = QLine(offWhite.left() - 1, 4, offWhite.left() - 1, neutral.bottom() - 3);

        if (CollectionSettings::hasExteriorFilter(collection)) {
            const QSize exteriorSize =
                checkCellSize(localized(collection, QStringLiteral("mood.filter.exterior.colors")));
            // The exterior cell is centred across both columns at y = body + 10, with its
            // separator 4 px above it; in the example the widget becomes 137 wide and 42 + 14 + 15
            // = 71 tall, against 50 without the exterior cell.
            exteriorRect = QRect(QPoint(4 + ((leftWidth + rightWidth + 6) - exteriorSize.width()) / 2, body + 10),
                                 exteriorSize);
            exteriorLine = QLine(fresh.left(), exteriorRect.top() - 4, neutral.right(), exteriorRect.top() - 4);
            widgetSize = QSize(leftWidth + rightWidth + 13, body + 14 + exteriorSize.height());
        } else {
            widgetSize = QSize(leftWidth + rightWidth + 13, body + 8);
        }
        break;
    }
    case CardTypeSintara: {
        const QSize cell = checkCellSize(localized(collection, QStringLiteral("do.not.show.mto")));
        // One check cell with a 3 px margin on every side.
        mtoRect = QRect(QPoint(3, 3), cell);
        widgetSize = QSize(cell.width() + 6, cell.height() + 6);
        break;
    }
    default:
        break;
    }

    // Minimum, maximum and fixed size are all set to the same value so no layout can stretch or
    // squeeze the painted positions.
    setMinimumSize(widgetSize);
    setMaximumSize(widgetSize);
    setFixedSize(widgetSize);
    // Recorded after the resize, so the next relayout at this geometry returns early.
    savedGeometry = geometry();
}

QSize MoodSelectWidget::sizeHint() const
{
    // Both hints report the size relayout last fixed.
    return savedGeometry.size();
}

QSize MoodSelectWidget::minimumSizeHint() const
{
    return savedGeometry.size();
}

void MoodSelectWidget::selectedCollectionChanged(const QUuid &)
{
    // The argument is unused; everything is reread from the last used collection. Clearing
    // keyCursor lets the current cell follow the new collection's filter.
    savedGeometry = QRect();
    keyCursor = -1;
    loadImages();
    relayout();
    updateAccessibleName();
}

void MoodSelectWidget::updateAccessibleName()
{
    const QUuid collection = Settings::lastUsedCollection();
    setAccessibleName(localizedOr(collection, QStringLiteral("accessible.mood.filter"), QStringLiteral("Moods")));
}

bool MoodSelectWidget::moodUsable(Mood mood) const
{
    const QUuid collection = Settings::lastUsedCollection();
    // A mood is usable when the collection has a page of it under the current exterior-colours
    // setting.
    return CollectionSettings::hasPageWithMood(collection, mood, Settings::exteriorColors(collection));
}

QString MoodSelectWidget::moodToolTip(Mood mood) const
{
    const QUuid collection = Settings::lastUsedCollection();
    // Three outcomes: the mood's own tip, a "no cards at all" text, or, when only the exterior
    // filter rules it out, a "no exterior cards" text.
    if (moodUsable(mood))
        return localized(collection, tooltipKey(mood));
    // Said so, instead of a tooltip that promises cards a click will not show.
    if (!CollectionSettings::hasPageWithMood(collection, mood, false))
        return localizedOr(collection, QStringLiteral("tiptext.mood.no.cards"),
                           QStringLiteral("This collection has no card of this mood."));
    return localizedOr(collection, QStringLiteral("tiptext.mood.no.exterior.cards"),
                       QStringLiteral("This collection has no exterior card of this mood."));
}

int MoodSelectWidget::accessibleItemCount() const
{
    const QUuid collection = Settings::lastUsedCollection();
    switch (CollectionSettings::cardType(collection)) {
    case CardTypeNormal:
        // Gives 8 or 7 cells for normal cards, 1 for the other type and 0 otherwise, which makes
        // every index check below refuse all cells for unhandled types.
        return CollectionSettings::hasExteriorFilter(collection) ? exteriorCellIndex + 1 : allMoodsCellIndex + 1;
    case CardTypeSintara:
        return 1;
    default:
        return 0;
    }
}

Mood MoodSelectWidget::moodOfCell(int cell) const
{
    // Mood(0) marks "not a mood cell", covering out-of-range cells, cells 6 and 7, and any
    // non-normal card type; callers test the result for zero.
    if (cell < 0 || cell >= moodCount || CollectionSettings::cardType(Settings::lastUsedCollection()) != CardTypeNormal)
        return Mood(0);
    return slotMoods[cell];
}

QRect MoodSelectWidget::accessibleItemRect(int index) const
{
    if (index < 0 || index >= accessibleItemCount())
        return QRect();
    // The single cell of this card type is index 0; the range check above already rejects any
    // other index.
    if (CollectionSettings::cardType(Settings::lastUsedCollection()) == CardTypeSintara)
        return mtoRect;
    if (index < moodCount)
        return moodRects[size_t(index)];
    // Index 7 reaches here only when the count includes the exterior cell.
    return index == allMoodsCellIndex ? allMoodsRect : exteriorRect;
}

QString MoodSelectWidget::accessibleItemName(int index) const
{
    if (index < 0 || index >= accessibleItemCount())
        return QString();
    const QUuid collection = Settings::lastUsedCollection();
    if (CollectionSettings::cardType(collection) == CardTypeSintara)
        return localizedOr(collection, QStringLiteral("do.not.show.mto"), QStringLiteral("Hide MTO colours"));
    if (index < moodCount)
        return localizedOr(collection, tooltipKey(slotMoods[index]), QString::fromLatin1(englishMoodNames[index]));
    if (index == allMoodsCellIndex)
        return localizedOr(collection, QStringLiteral("mood.filter.all.moods"), QStringLiteral("All moods"));
    return localizedOr(collection, QStringLiteral("mood.filter.exterior.colors"), QStringLiteral("Exterior colours"));
}

QString MoodSelectWidget::accessibleItemDescription(int index) const
{
    const Mood mood = moodOfCell(index);
    // Non-mood cells and usable moods get no description; refused moods repeat the tooltip's two
    // reasons.
    if (mood == 0 || moodUsable(mood))
        return QString();
    const QUuid collection = Settings::lastUsedCollection();
    if (!CollectionSettings::hasPageWithMood(collection, mood, false))
        return localizedOr(collection, QStringLiteral("accessible.mood.no.cards"),
                           QStringLiteral("No cards of this mood"));
    return localizedOr(collection, QStringLiteral("accessible.mood.no.exterior.cards"),
                       QStringLiteral("No exterior cards of this mood"));
}

QAccessible::Role MoodSelectWidget::accessibleItemRole(int index) const
{
    // Mood cells act as mutually exclusive choices; the all-moods, exterior and MTO cells are
    // toggles.
    return moodOfCell(index) != 0 ? QAccessible::RadioButton : QAccessible::CheckBox;
}

void MoodSelectWidget::addAccessibleItemState(int index, QAccessible::State &state) const
{
    const QUuid collection = Settings::lastUsedCollection();
    state.checkable = true;
    if (CollectionSettings::cardType(collection) == CardTypeSintara) {
        // Checked means MTO colours are hidden, matching the tick drawCheckBox paints.
        state.checked = !Settings::showMto(collection);
        return;
    }
    const int filter = Settings::moodFilter(collection);
    if (const Mood mood = moodOfCell(index)) {
        const bool usable = moodUsable(mood);
        // As painted: a refused mood never shows as the chosen one.
        state.checked = usable && filter == mood;
        state.disabled = !usable;
    } else if (index == allMoodsCellIndex) {
        state.checked = filter == AllMoods;
    } else {
        state.checked = Settings::exteriorColors(collection);
    }
}

// The keyboard cursor is moved first so announcement and focus mark follow the activated cell,
// then the press runs.
void MoodSelectWidget::activateAccessibleItem(int index)
{
    if (index < 0 || index >= accessibleItemCount())
        return;
    setCurrentCell(index);
    pressCell(index);
}

int MoodSelectWidget::currentCell() const
{
    const int count = accessibleItemCount();
    if (count == 0)
        return -1;
    // Clamped because the count can shrink after keyCursor was set, e.g. when the exterior filter
    // goes away and cell 7 no longer exists.
    if (keyCursor >= 0)
        return std::min(keyCursor, count - 1);
    const QUuid collection = Settings::lastUsedCollection();
    if (CollectionSettings::cardType(collection) != CardTypeNormal)
        return 0;
    // Without a key cursor the current cell mirrors the filter: AllMoods gives cell 6, a mood
    // gives its slot, and any other stored value falls back to cell 0.
    const int filter = Settings::moodFilter(collection);
    if (filter == AllMoods)
        return allMoodsCellIndex;
    const int slot = slotOf(Mood(filter));
    return slot < 0 ? 0 : slot;
}

void MoodSelectWidget::setCurrentCell(int cell)
{
    if (cell < 0 || cell >= accessibleItemCount())
        return;
    // keyCursor is set even when the cell does not move, pinning the cursor so it no longer
    // follows the filter; repaint and announcement happen only on a real move.
    const bool moved = cell != currentCell();
    keyCursor = cell;
    if (moved) {
        update();
        announceCurrentItem(this, cell);
    }
}

void MoodSelectWidget::keyPressEvent(QKeyEvent *event)
{
    const ItemKey key = itemKeyOf(event);
    // With no cells every key goes to the base class.
    switch (accessibleItemCount() == 0 ? ItemKeyAction::None : key.action) {
    case ItemKeyAction::Move:
        // Page keys are left to the base class instead of moving along the row.
        if (key.key == Qt::Key_PageUp || key.key == Qt::Key_PageDown)
            break;
        setCurrentCell(steppedItem(currentCell(), accessibleItemCount(), key.key, ItemRow::Row));
        takeItemKey(this, event);
        return;
    case ItemKeyAction::Activate:
        // Enter-style activation presses the cell under the key cursor, or the filter-derived cell
        // when none is set.
        pressCell(currentCell());
        takeItemKey(this, event);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void MoodSelectWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    announceCurrentItemAfterFocusIn(this);
}

bool MoodSelectWidget::isActiveAt(const QPoint &pos) const
{
    const QUuid collection = Settings::lastUsedCollection();
    switch (CollectionSettings::cardType(collection)) {
    case CardTypeNormal: {
        // A refused mood shows the arrow: a click there does nothing.
        const int cell = cellAt(pos);
        const Mood mood = moodOfCell(cell);
        // Non-mood cells are always active; mood cells only when the mood is usable.
        return cell >= 0 && (mood == 0 || moodUsable(mood));
    }
    case CardTypeSintara:
        return mtoRect.contains(pos);
    default:
        return false;
    }
}

void MoodSelectWidget::updateCursor(const QPoint &pos)
{
    setCursor(isActiveAt(pos) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool MoodSelectWidget::event(QEvent *event)
{
    // Only tooltip events are handled here; all others go to QWidget::event.
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);

    auto *help = static_cast<QHelpEvent *>(event);
    const QPoint pos = mapFromGlobal(help->globalPos());
    const QUuid collection = Settings::lastUsedCollection();
    QString text;
    QPoint tipPos;
    if (CollectionSettings::cardType(collection) == CardTypeNormal) {
        // Mood rectangles do not overlap, so the order only decides which is checked first; the
        // tip is anchored at the image's top-right corner.
        for (Mood mood : moodsInOrder) {
            const QRect rect = moodRect(mood);
            if (rect.contains(pos)) {
                text = moodToolTip(mood);
                tipPos = mapToGlobal(rect.topRight());
                break;
            }
        }
    }
    // The cursor is refreshed on every tooltip request as well as on mouse moves.
    updateCursor(pos);

    // No tooltip over check cells, gaps or non-normal card types; the event is ignored but still
    // reported as handled.
    if (text.isEmpty()) {
        ChipToolTip::hide();
        event->ignore();
    } else {
        // The collection's text reads as written, never as mark-up.
        ChipToolTip::show(tipPos, QStringLiteral("<span style=\"font-size: 12px;\">%1</span>").arg(htmlText(text)),
                          this);
    }
    return true;
}

int MoodSelectWidget::cellAt(const QPoint &pos) const
{
    const QUuid collection = Settings::lastUsedCollection();
    switch (CollectionSettings::cardType(collection)) {
    case CardTypeSintara:
        // Only the one MTO cell can be hit for this card type.
        return mtoRect.contains(pos) ? 0 : -1;
    case CardTypeNormal:
        // Cells of another card type's layout are stale and never count.
        for (int cell = 0; cell < accessibleItemCount(); ++cell) {
            if (accessibleItemRect(cell).contains(pos))
                return cell;
        }
        return -1;
    default:
        return -1;
    }
}

void MoodSelectWidget::pressCell(int cell)
{
    if (cell < 0 || cell >= accessibleItemCount())
        return;
    const ItemChangeWatch watch(this);
    const QUuid collection = Settings::lastUsedCollection();
    // Each press emits at most one signal per setting; Settings itself is left for the receiver to
    // change.
    switch (CollectionSettings::cardType(collection)) {
    case CardTypeSintara:
        emit showMtoChangedInteractively(!Settings::showMto(collection));
        break;
    case CardTypeNormal: {
        const int mood = Settings::moodFilter(collection);
        const bool exterior = Settings::exteriorColors(collection);
        int newMood = mood;
        bool newExterior = exterior;
        // The candidate is tested against the current exterior setting, so a refused mood leaves
        // newMood equal to mood and emits nothing.
        if (const Mood candidate = moodOfCell(cell)) {
            // A mood the filter would find no card of (none at all, or no
            // exterior one while the exterior filter is on) is refused.
            if (CollectionSettings::hasPageWithMood(collection, candidate, exterior))
                newMood = candidate;
        } else if (cell == allMoodsCellIndex) {
            newMood = AllMoods;
        } else {
            // Example: filter Warm with exterior off; pressing cell 7 turns exterior on, and if
            // the collection has no exterior Warm page the mood falls back to AllMoods, so both
            // signals fire.
            newExterior = !newExterior;
            // Switching the filter leaves no mood selected that it would
            // show nothing for.
            if (newMood != AllMoods && !CollectionSettings::hasPageWithMood(collection, newMood, newExterior))
                newMood = AllMoods;
        }
        // The mood signal is emitted before the exterior one when both change.
        if (newMood != mood)
            emit moodFilterChangedInteractively(Mood(newMood));
        if (newExterior != exterior)
            emit exteriorFilterChangedInteractively(newExterior);
        break;
    }
    default:
        break;
    }
}

void MoodSelectWidget::mousePressEvent(QMouseEvent *event)
{
    const int cell = cellAt(event->position().toPoint());
    // Clicks outside every cell are dropped without moving the key cursor.
    if (cell < 0)
        return;
    // The keyboard goes on from the clicked cell.
    keyCursor = cell;
    update();
    // A click on a refused mood still moves the key cursor; pressCell then emits nothing for it.
    pressCell(cell);
}

void MoodSelectWidget::mouseMoveEvent(QMouseEvent *event)
{
    updateCursor(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void MoodSelectWidget::drawCheckBox(QPainter &painter, const QRect &cell, const QString &text, bool ticked) const
{
    const QRect textRect = checkTextRect(cell);
    // The caption is centred within the text area and uses whatever pen the caller set.
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    // Drawn twice, as every custom caption, for a heavier stroke.
    painter.drawText(textRect, flags, text);
    painter.drawText(textRect, flags, text);
    // The tick sits at the cell's left edge, vertically centred.
    if (ticked)
        painter.drawImage(QPoint(cell.left(), cell.top() + (cell.height() - tick.height()) / 2), tick);
}

void MoodSelectWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Last, over everything the body paints, however it ends.
    const int current = currentCell();
    // Chosen before any early return so the guard can still draw it; with no cell the mark covers
    // the whole widget.
    const QRect markRect = current < 0 ? rect() : accessibleItemRect(current);
    const auto markFocus = qScopeGuard([&] { paintFocusMark(&painter, this, markRect); });
    const QUuid collection = Settings::lastUsedCollection();
    const CardType type = CollectionSettings::cardType(collection);
    // Unhandled card types paint nothing but the focus mark.
    if (type != CardTypeNormal && type != CardTypeSintara)
        return;

    if (type == CardTypeSintara) {
        painter.setPen(captionColor);
        drawCheckBox(painter, mtoRect, localized(collection, QStringLiteral("do.not.show.mto")),
                     !Settings::showMto(collection));
        return;
    }

    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(frameInnerColor);
    // The inner frame is one pixel smaller and drawn unsmoothed; the outer frame is antialiased
    // over the full size.
    painter.drawRoundedRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)), 7, 7);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(frameOuterColor);
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), 7, 7);

    const int mood = Settings::moodFilter(collection);
    const bool exterior = Settings::exteriorColors(collection);
    for (Mood candidate : moodsInOrder) {
        const QRect rect = moodRect(candidate);
        const bool usable = CollectionSettings::hasPageWithMood(collection, candidate, exterior);
        // The selected image appears only when the mood is usable and equals the filter, so a
        // stored but refused mood looks unselected; refused moods also get the disabled mark in
        // their bottom-right corner.
        painter.drawImage(rect, moodImage(candidate, usable && candidate == mood));
        if (!usable)
            painter.drawImage(QPoint(rect.right() - disabledMark.width(), rect.bottom() - disabledMark.height()),
                              disabledMark);
    }

    painter.setPen(captionColor);
    drawCheckBox(painter, allMoodsRect, localized(collection, QStringLiteral("mood.filter.all.moods")),
                 mood == AllMoods);

    // Width 0 makes a cosmetic one-pixel pen.
    QPen separatorPen(separatorColor, 0);
    painter.setPen(separatorPen);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The exterior caption and its separator line are drawn only when the collection has the
    // exterior filter.
    if (CollectionSettings::hasExteriorFilter(collection)) {
        painter.setPen(QPen(captionColor, 0));
        drawCheckBox(painter, exteriorRect, localized(collection, QStringLiteral("mood.filter.exterior.colors")),
                     exterior);
        painter.drawLine(exteriorLine);
    }

    painter.setPen(separatorPen);
    painter.drawLine(rowLine);
    painter.drawLine(columnLine);
}

void MoodSelectWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resize and show both re-run the layout; the savedGeometry check makes repeat calls at the
    // same geometry return at once.
    relayout();
}

void MoodSelectWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    relayout();
}

} // namespace Velmar
