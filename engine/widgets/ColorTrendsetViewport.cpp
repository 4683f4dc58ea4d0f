/*
 * Lays out, paints and handles the mouse and keyboard for a page of colour trendset groups. Each
 * group is a header row with an open or closed icon and its name, and an open group shows its
 * entries as colour chips with up to two names under each, wrapped into lines across the width.
 * loadGroups reads the collection's groups, their order and their stored open states, but leaves
 * the layout empty until relayout runs. relayout turns that state into the rectangles that
 * painting and hit-testing read (groupRects, chipRects) and into items, the keyboard's list of
 * headers and chips in layout order. A press on a header icon toggles its group; a press on a chip
 * remembers its colour and names, which a move past the drag distance carries off as a colour
 * drag.
 */
#include "ColorTrendsetViewport.h"

#include "a11y/FocusMark.h"
#include "a11y/ItemCursor.h"
#include "db/TabPageQueries.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/ColorChipDnd.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMap>
#include <QMouseEvent>
#include <QStringList>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace Velmar {

namespace {

// The size handed to globalThemeImage along with both group icon names.
const QSize iconFallbackSize(16, 16);
const QColor textColor(255, 255, 255);
const QColor chipFrameColor(64, 64, 64);
const int groupGap = 10;    // below a header, between chip lines and between groups
const int chipGap = 4;      // between one chip's names and the next chip
// Between the header icon and the group name, in both layout and painting.
const int iconTextGap = 8;

// Layout and painting both measure labels through this, so they agree on sizes.
QSize textSize(const QFontMetrics &metrics, const QString &text)
{
    return metrics.size(Qt::TextSingleLine, text);
}

} // namespace

ColorTrendsetViewport::ColorTrendsetViewport(QWidget *parent)
    : QWidget(parent)
    , pressedColor(Qt::transparent)
    , inRelayout(false)
{
    // Move events then arrive with no button held, so mouseMoveEvent can set the cursor shape
    // while hovering.
    setAttribute(Qt::WA_MouseTracking, true);
    setObjectName(QStringLiteral("ColorTrendsetViewport"));
}

ColorTrendsetViewport::~ColorTrendsetViewport() = default;

void ColorTrendsetViewport::loadGroups(const QUuid &collection)
{
    // Everything laid out for the previous collection goes; items and rectangles stay empty until
    // relayout, and the keyboard returns to the first item.
    groups.clear();
    groupOrder.clear();
    openStates.clear();
    groupRects.clear();
    chipRects.clear();
    items.clear();
    itemCursor = 0;
    DB::getColorTrendsetGroups(collection, groups);

    // Groups that share an order value keep one entry: only one is shown.
    QMap<int, qint64> byOrder;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        // A QMap keeps its keys sorted, so groupOrder comes out in ascending order value; of
        // groups that share a value, the last one iterated overwrites the others.
        byOrder.insert(it.value().order, it.key());
        // The group's defaultOpen is passed along with the collection and group ids.
        openStates.insert(it.key(),
                          Settings::colorTrendsetGroupOpenState(collection, it.key(), it.value().defaultOpen));
    }
    groupOrder = byOrder.values();

    openIcon = globalThemeImage(QStringLiteral("image.color.trendset.group.open"), iconFallbackSize);
    closedIcon = globalThemeImage(QStringLiteral("image.color.trendset.group.closed"), iconFallbackSize);
}

// Starts 5 px below the chip and is exactly as large as the text: a chip with bottom 39 and a 50 x
// 14 name gets (left, 44) to (left + 49, 57).
QRect ColorTrendsetViewport::firstLabelRect(const QRect &chip, const QSize &textSize)
{
    return QRect(QPoint(chip.left(), chip.bottom() + 5),
                 QPoint(chip.left() + textSize.width() - 1, chip.bottom() + 4 + textSize.height()));
}

QRect ColorTrendsetViewport::secondLabelRect(const QRect &firstLabel, const QSize &textSize)
{
    return QRect(QPoint(firstLabel.left(), firstLabel.bottom() + 1),
                 QPoint(firstLabel.left() + textSize.width() - 1, firstLabel.bottom() + textSize.height()));
}

// Paints the second name one pixel lower than secondLabelRect, and as high as the first label
// rather than its own text; the layout measures with secondLabelRect.
QRect ColorTrendsetViewport::paintedSecondLabelRect(const QRect &firstLabel, const QSize &textSize)
{
    return QRect(QPoint(firstLabel.left(), firstLabel.bottom() + 2), QSize(textSize.width(), firstLabel.height()));
}

void ColorTrendsetViewport::relayout()
{
    // The resize below sends a resize event; the flag keeps resizeEvent from starting a nested
    // relayout.
    inRelayout = true;
    // The current item stays on its header or chip when the layout changes.
    const int current = currentItem();
    // The current item is kept by its group and entry ids, because indices shift when groups open
    // or close.
    const Item kept = current >= 0 ? items.at(current) : Item();
    items.clear();
    groupRects.clear();
    // Each group's chip hash is emptied but left in place, so a closed group keeps an empty one.
    for (auto it = chipRects.begin(); it != chipRects.end(); ++it)
        it.value().clear();

    const int w = width();
    const QSize chipSize = CollectionSettings::colorTrendsetChipSize(Settings::lastUsedCollection());
    const QFontMetrics fr(regularFont(2));
    const QFontMetrics fi(italicFont(2));
    int y = 0;
    for (const qint64 g : qAsConst(groupOrder)) {
        const DB::ColorTrendsetGroup &group = groups[g];
        // A header is as high as the taller of the icon and the group name.
        const int headerHeight = std::max(openIcon.height(), textSize(fr, group.name()).height());
        // The group rectangle spans the full width, so hit-testing finds the group anywhere across
        // its header row or chip lines.
        QRect groupRect(QPoint(0, y), QPoint(w - 1, y + headerHeight - 1));
        Item header;
        header.groupId = g;
        // The header item covers only the icon, gap and name, so its focus mark hugs them.
        header.rect = QRect(QPoint(0, y), QSize(openIcon.width() + iconTextGap + textSize(fr, group.name()).width(),
                                                headerHeight));
        items.append(header);
        if (openStates.value(g, false)) {
            y = groupRect.bottom() + groupGap;
            int lineHeight = chipSize.height();
            QRect chip(QPoint(0, y), chipSize);
            QHash<QRect, qint64> &chips = chipRects[g];
            for (const DB::ColorTrendsetEntry &entry : group.entries) {
                const QRect label1 = firstLabelRect(chip, textSize(fi, entry.name1()));
                const QRect label2 = secondLabelRect(label1, textSize(fi, entry.name2()));
                QRect unionRect = chip.united(label1).united(label2);
                // A chip already at the start of a line stays there, even
                // when it is wider than the page: wrapping it would only
                // leave an empty line above it.
                if (unionRect.right() >= w && chip.left() > 0) {
                    // With w = 200 and chips 60 wide including names, chips start at x 0, 64 and
                    // 128; the fourth at 192 reaches 251 >= 200 and moves to x 0 one line height
                    // plus 10 lower.
                    y += lineHeight + groupGap;
                    unionRect.moveTopLeft(QPoint(0, y));
                    chip.moveTopLeft(QPoint(0, y));
                    lineHeight = chipSize.height();
                }
                // Keyed by the chip alone, so hit-testing finds chips but not their names.
                chips.insert(chip, entry.id);
                Item item;
                item.groupId = g;
                item.entryId = entry.id;
                // The keyboard item covers the chip and both names, so its focus mark encloses
                // them.
                item.rect = QRect(chip.topLeft(), unionRect.size());
                items.append(item);
                lineHeight = std::max(lineHeight, unionRect.height());
                chip.translate(unionRect.width() + chipGap, 0);
            }
            // An open group ends at its last chip line, names included.
            groupRect.setBottom(y + lineHeight);
        }
        groupRects.insert(groupRect, g);
        y = groupRect.bottom() + groupGap;
    }

    // Down to the last group's bottom; the minimum size keeps the viewport
    // at least as large as the visible area.
    itemCursor = 0;
    // When the kept item no longer exists, for instance a chip whose group was just closed, the
    // cursor stays on the first item.
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).groupId == kept.groupId && items.at(i).entryId == kept.entryId)
            itemCursor = i;
    }
    // y stands one gap below the last group's bottom, so the height reaches that bottom exactly: a
    // bottom of 149 gives y 159 and height 150.
    resize(w, y - (groupGap - 1));
    inRelayout = false;
    update();
}

QRect ColorTrendsetViewport::groupRect(qint64 groupId) const
{
    // The hash is keyed by rectangle, so finding a group's rectangle is a linear search.
    for (auto it = groupRects.cbegin(); it != groupRects.cend(); ++it) {
        if (it.value() == groupId)
            return it.key();
    }
    return QRect();
}

QRect ColorTrendsetViewport::chipRect(qint64 groupId, qint64 entryId) const
{
    const QHash<QRect, qint64> chips = chipRects.value(groupId);
    for (auto it = chips.cbegin(); it != chips.cend(); ++it) {
        if (it.value() == entryId)
            return it.key();
    }
    return QRect();
}

QRect ColorTrendsetViewport::iconSquare(const QRect &groupRect) const
{
    // Both sides come from the icon's height.
    const int side = openIcon.height();
    return QRect(groupRect.topLeft(), QSize(side, side));
}

ColorTrendsetViewport::Hit ColorTrendsetViewport::hitAt(const QPoint &pos) const
{
    Hit hit;
    // Only the first group containing pos counts; the layout stacks groups with gaps, so none
    // overlap.
    for (auto it = groupRects.cbegin(); it != groupRects.cend(); ++it) {
        if (!it.key().contains(pos))
            continue;
        hit.groupId = it.value();
        // Chips are only looked up outside the icon square; a position on names or gaps leaves
        // entryId as it is in a fresh Hit.
        hit.onIcon = iconSquare(it.key()).contains(pos);
        if (!hit.onIcon) {
            const QHash<QRect, qint64> chips = chipRects.value(hit.groupId);
            for (auto chip = chips.cbegin(); chip != chips.cend(); ++chip) {
                if (chip.key().contains(pos)) {
                    hit.entryId = chip.value();
                    break;
                }
            }
        }
        break;
    }
    return hit;
}

void ColorTrendsetViewport::mousePressEvent(QMouseEvent *event)
{
    // The release that ends a drag may never reach us (the platform's drag
    // can keep it), so the chip of the last press is forgotten at every press.
    forgetPressedChip();
    // Only the left button on its own starts anything; a press with other buttons held is ignored.
    if (event->buttons() != Qt::LeftButton)
        return;
    // Global, as mouseMoveEvent measures the drag distance in global coordinates.
    pressPos = event->globalPosition().toPoint();
    const Hit hit = hitAt(event->position().toPoint());
    if (hit.groupId < 0)
        return;
    // The group toggles at once on press, and no drag can start from the icon.
    if (hit.onIcon) {
        toggleGroup(hit.groupId);
        return;
    }
    if (hit.entryId < 0)
        return;
    const DB::ColorTrendsetGroup &group = groups[hit.groupId];
    const DB::ColorTrendsetEntry &entry = group.entryById(hit.entryId);
    pressedColor = entry.color;
    pressedName1 = entry.name1();
    pressedName2 = entry.name2();
    // The drag's label is the group name, then each non-empty entry name on its own line.
    pressedLabel = group.name();
    if (!pressedName1.isEmpty())
        pressedLabel += QLatin1Char('\n') + pressedName1;
    if (!pressedName2.isEmpty())
        pressedLabel += QLatin1Char('\n') + pressedName2;
}

void ColorTrendsetViewport::toggleGroup(qint64 groupId)
{
    // A group with no recorded state counts as closed, so the first toggle opens it.
    const bool open = !openStates.value(groupId, false);
    openStates.insert(groupId, open);
    // Stored under the last used collection, which is also where relayout reads the chip size.
    Settings::setColorTrendsetGroupOpenState(Settings::lastUsedCollection(), groupId, open);
    relayout();
}

void ColorTrendsetViewport::mouseReleaseEvent(QMouseEvent *)
{
    forgetPressedChip();
    pressPos = QPoint(0, 0);
}

void ColorTrendsetViewport::forgetPressedChip()
{
    // Transparent means no chip is pressed; mouseMoveEvent tests for exactly this.
    pressedColor = QColor(Qt::transparent);
    pressedLabel.clear();
    pressedName1.clear();
    pressedName2.clear();
}

void ColorTrendsetViewport::mouseMoveEvent(QMouseEvent *event)
{
    // With the default drag distance of 10, a move of (6, 5) from the press has manhattan length
    // 11 and starts the drag.
    if (event->buttons() == Qt::LeftButton && pressedColor != QColor(Qt::transparent)
        && (event->globalPosition().toPoint() - pressPos).manhattanLength() > QApplication::startDragDistance()) {
        ColorChipDnd::startRgbColorDrag(this, ColorChipDnd::DragSourceColorTrendset, pressedColor, pressedLabel,
                                        pressedName1, pressedName2, Qt::CopyAction, Qt::CopyAction);
        return;
    }
    const Hit hit = hitAt(event->position().toPoint());
    setCursor(hit.onIcon || hit.entryId >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ColorTrendsetViewport::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setBrush(Qt::NoBrush);
    const QFont nameFont = regularFont(2);
    const QFont chipFont = italicFont(2);
    const QFontMetrics fi(chipFont);

    for (auto it = groupRects.cbegin(); it != groupRects.cend(); ++it) {
        const qint64 g = it.value();
        const DB::ColorTrendsetGroup &group = groups[g];
        const bool open = openStates.value(g, false);

        QRect header = it.key();
        // The header is cut to the icon's height, so the name is centred against the icon.
        header.setHeight(openIcon.height());
        painter.drawImage(header.topLeft(), open ? openIcon : closedIcon);
        header.setLeft(header.left() + openIcon.width() + iconTextGap);
        painter.setFont(nameFont);
        painter.setPen(textColor);
        // Drawn twice: the antialiased text comes out fuller on the dark
        // background.
        for (int pass = 0; pass < 2; ++pass)
            painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, group.name());

        if (!open)
            continue;
        const QHash<QRect, qint64> chips = chipRects.value(g);
        for (auto chip = chips.cbegin(); chip != chips.cend(); ++chip) {
            const QRect &c = chip.key();
            const DB::ColorTrendsetEntry &entry = group.entryById(chip.value());
            // A dark frame, then a faint lighter ring one pixel inside it.
            painter.fillRect(c, entry.color);
            painter.setPen(chipFrameColor);
            painter.drawRect(c);
            QColor highlight = entry.color.lighter(150);
            highlight.setAlpha(32);
            painter.setPen(highlight);
            painter.drawRect(QRect(QPoint(c.left() + 1, c.top() + 1), QPoint(c.right() - 1, c.bottom() - 1)));

            painter.setFont(chipFont);
            painter.setPen(textColor);
            const QSize s1 = textSize(fi, entry.name1());
            const QSize s2 = textSize(fi, entry.name2());
            const QRect label1 = firstLabelRect(c, s1);
            // Labels are placed from the same measurements the layout used.
            const QRect label2 = paintedSecondLabelRect(label1, s2);
            for (int pass = 0; pass < 2; ++pass) {
                painter.drawText(QRectF(label1), entry.name1(), QTextOption());
                painter.drawText(QRectF(label2), entry.name2(), QTextOption());
            }
        }
    }
    // The focus mark goes 2 px outside the current item, and only while focusOwner is set.
    const QRect current = itemRect(currentItem());
    if (focusOwner && !current.isNull())
        paintFocusMark(&painter, focusOwner, current.adjusted(-2, -2, 2, 2));
}

QRect ColorTrendsetViewport::itemRect(int index) const
{
    return index >= 0 && index < items.size() ? items.at(index).rect : QRect();
}

qint64 ColorTrendsetViewport::itemGroup(int index) const
{
    return index >= 0 && index < items.size() ? items.at(index).groupId : -1;
}

qint64 ColorTrendsetViewport::itemEntry(int index) const
{
    return index >= 0 && index < items.size() ? items.at(index).entryId : -1;
}

qint64 ColorTrendsetViewport::itemRowId(int index) const
{
    // -1 for headers, indices out of range and groups no longer loaded.
    if (index < 0 || index >= items.size() || items.at(index).entryId < 0)
        return -1;
    const auto group = groups.constFind(items.at(index).groupId);
    return group == groups.cend() ? -1 : group->entryById(items.at(index).entryId).rowId;
}

QString ColorTrendsetViewport::itemName(int index) const
{
    if (index < 0 || index >= items.size())
        return QString();
    const Item &item = items.at(index);
    const auto group = groups.constFind(item.groupId);
    if (group == groups.cend())
        return QString();
    if (item.entryId < 0)
        return group->name();
    const DB::ColorTrendsetEntry &entry = group->entryById(item.entryId);
    QStringList parts;
    for (const QString &name : {entry.name1(), entry.name2()}) {
        if (!name.isEmpty())
            parts << name;
    }
    // The colour always ends the name: names A and none with colour (255, 128, 0) give "A, RGB 255
    // 128 0".
    parts << QStringLiteral("RGB %1 %2 %3").arg(entry.color.red()).arg(entry.color.green()).arg(entry.color.blue());
    return parts.join(QStringLiteral(", "));
}

int ColorTrendsetViewport::currentItem() const
{
    // itemCursor may point past the end after the list shrinks; it reads as the last item.
    return items.isEmpty() ? -1 : std::min(itemCursor, int(items.size()) - 1);
}

void ColorTrendsetViewport::setCurrentItem(int index)
{
    // Out-of-range indices and the same index leave everything as it is; a change repaints the
    // focus mark.
    if (index < 0 || index >= items.size() || index == itemCursor)
        return;
    itemCursor = index;
    update();
}

int ColorTrendsetViewport::moveCurrentItem(int key, int pageHeight)
{
    QVector<QRect> rects;
    rects.reserve(items.size());
    for (const Item &item : std::as_const(items))
        rects.append(item.rect);
    // movedItemCursor gets the item rectangles in item order, so the returned index maps back into
    // items.
    setCurrentItem(movedItemCursor(rects, currentItem(), key, pageHeight));
    return currentItem();
}

void ColorTrendsetViewport::activateItem(int index)
{
    // Only a header acts, by toggling its group; a chip does nothing here.
    if (index >= 0 && index < items.size() && items.at(index).entryId < 0)
        toggleGroup(items.at(index).groupId);
}

void ColorTrendsetViewport::resizeEvent(QResizeEvent *event)
{
    // A width change from outside relayouts; the resize that relayout makes itself is skipped by
    // the flag.
    QWidget::resizeEvent(event);
    // The layout resizes the viewport itself.
    if (!inRelayout)
        relayout();
}

} // namespace Velmar
