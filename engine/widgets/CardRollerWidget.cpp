/*
 * Draws three colour cards for the stored collection (the previous, current and next page), each a
 * column of chips under a caption, and turns presses, keys, wheel notches and drops into signals.
 * Each paint builds a PagesKey from the stored settings and calls loadPages, which reuses the
 * cached pages for an unchanged key and, after a roll, takes pages it already holds instead of
 * reading them again. Resizing computes the card and caption rectangles, while chipRects is
 * refilled by each paint and serves hit-testing, drags and tooltips until the next one. The
 * keyboard cursor lives on the middle card and falls back to the stored row once its page changes;
 * the accessible items read the same pages through pagesNow.
 */
#include "CardRollerWidget.h"

#include "a11y/FocusMark.h"
#include "a11y/ItemKeys.h"
#include "ChipToolTip.h"
#include "a11y/SpokenColor.h"
#include "MainWidget.h"
#include "db/CollectionRegistry.h"
#include "db/CrossCollectionQueries.h"
#include "db/NameOrders.h"
#include "db/NavigationQueries.h"
#include "db/PageDirectory.h"
#include "db/PageQueries.h"
#include "db/RowLab.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/ColorChipDnd.h"
#include "util/ColorLab.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Velmar {

namespace {

// Opaque dark grey for card frames and the separators between chips; paintFrames also draws it at
// alpha 24 and 48 for the outer rings.
const QColor frameColor(64, 64, 64);
// Size handed to themeImage with the "image.mto" lookup when the collection's theme is consulted.
const QSize mtoFallbackSize(96, 50);

// Chips from the roller itself are not taken back.
bool isDroppableSource(const QMimeData *data)
{
    // Without colour-chip info, no other part of the mime data is looked at.
    if (!ColorChipDnd::hasColorChipInfo(data))
        return false;
    // Only three sources pass. A drag started here carries DragSourceCardRoller, so dropping a
    // chip back onto the roller is refused in dragEnterEvent and dragMoveEvent.
    const int source = ColorChipDnd::dragSource(data);
    return source == ColorChipDnd::DragSourceColorSchemer || source == ColorChipDnd::DragSourceMyPalette
        || source == ColorChipDnd::DragSourceColorTrendset;
}

QColor rowColor(const DB::ColorEntry &row)
{
    // Alpha is forced to 255, so every chip is painted opaque.
    return QColor(row.red, row.green, row.blue, 255);
}

// The outline of a rectangle whose stroke should cover exactly its edges.
QRect strokeRect(const QRect &rect)
{
    // A one-pixel pen on a non-antialiased rectangle covers one pixel beyond its right and bottom,
    // so the result is shrunk by one. Example: QRect(0,0,10,10) has right() 9; strokeRect gives
    // (0,0)-(8,8), whose stroke lands on x 0..9.
    return QRect(rect.topLeft(), QPoint(rect.right() - 1, rect.bottom() - 1));
}

} // namespace

QString CardRollerWidget::captionText(const DB::ColorPage &page)
{
    const QVector<qint64> order = DB::pageNameDisplayOrder();
    QString name;
    // Only column numbers 0..9 are used. An empty order, or any other first value, leaves the name
    // empty and falls through to the page index.
    if (!order.isEmpty() && order.first() >= 0 && order.first() <= 9)
        name = page.name(int(order.first()));
    // Example: order {3, …} takes page.name(3); if that is empty, page index 12 gives the caption
    // "12".
    if (name.isEmpty())
        name = QStringLiteral("%1").arg(page.pageIndex);
    return name;
}

CardRollerWidget::CardRollerWidget(QWidget *parent)
    : QWidget(parent)
{
    // Keys need focus: StrongFocus lets both Tab and a click give it.
    setFocusPolicy(Qt::StrongFocus);
    // Tooltips follow the pointer without a pressed button.
    setAttribute(Qt::WA_MouseTracking, true);
    setAcceptDrops(true);
    // The marker for the collection stored at construction; selectedCollectionChanged reloads it
    // on a switch.
    loadMtoPixmap(Settings::lastUsedCollection());
    setFont(boldFont(1));
    // Order in which cards are painted, framed and hit-tested; the same order drives chipAt's
    // search.
    drawOrder = {0, 1, 2};
    setAccessibleName(localizedOr(Settings::lastUsedCollection(), QStringLiteral("accessible.cardroller"),
                                  QStringLiteral("Colour cards")));
    // Registers the widget so screen readers are served the accessible items below.
    enableAccessibleItems(this);
}

CardRollerWidget::~CardRollerWidget() = default;

void CardRollerWidget::loadMtoPixmap(const QUuid &collection)
{
    mtoPixmap = QPixmap::fromImage(themeImage(collection, QStringLiteral("image.mto"), mtoFallbackSize));
}

void CardRollerWidget::selectedCollectionChanged(const QUuid &collectionId)
{
    loadMtoPixmap(collectionId);
    // Clearing both flags makes the next paint, or pagesNow, read all three pages from the store,
    // since a cleared pagesValid also stops loadPages from keeping any of them.
    pagesValid = false;
    pagesRead = false;
    // A cursor page of -1 matches no page, so the keyboard cursor returns to the stored row.
    cursorPage = -1;
    setAccessibleName(localizedOr(collectionId, QStringLiteral("accessible.cardroller"), QStringLiteral("Colour cards")));
}

bool CardRollerWidget::PagesKey::operator==(const PagesKey &other) const
{
    // Full equality is the source check plus the page index; any difference, such as a revision
    // bump after the file changed, forces a read.
    return pageIndex == other.pageIndex && sameSource(other);
}

bool CardRollerWidget::PagesKey::sameSource(const PagesKey &other) const
{
    return collection == other.collection && databasePath == other.databasePath && dbId == other.dbId
        && revision == other.revision && mood == other.mood && exterior == other.exterior
        && hideMto == other.hideMto;
}

bool CardRollerWidget::loadPages(const PagesKey &key)
{
    // The fast path needs pagesValid, so a read that left some page without rows is repeated on
    // each later paint.
    if (pagesValid && key == pagesKey)
        return true;
    // Counts every read past the cache, including ones that go on to fail.
    ++pageReads;
    // After a roll the kept pages hold the new current page and one of its
    // neighbours: take those and read only the page that is new.
    std::array<DB::ColorPage, 3> kept;
    // Example: rolling forward from page 5, whose pages are {4,5,6}, to page 6 takes 6 and 5 from
    // the kept copies and reads only 7, so storeReads grows by one.
    if (pagesValid && key.sameSource(pagesKey))
        kept = pages;
    // The new key is stored and both flags cleared before reading, so any early return below
    // leaves the cache marked unusable.
    pagesKey = key;
    pagesValid = false;
    pagesRead = false;
    // A page without rows may be one whose rows failed to read (a busy
    // file): it is asked of the store again, which keeps only complete pages.
    auto take = [&kept](int pageIndex, DB::ColorPage &out) {
        // All three kept pages are searched, not one slot, so a backward roll finds its pages in
        // the other slots.
        for (const DB::ColorPage &page : kept) {
            if (page.isValid() && page.pageIndex == pageIndex && !page.rows.isEmpty()) {
                out = page;
                return true;
            }
        }
        return false;
    };

    if (!take(key.pageIndex, pages[1])) {
        // A negative result from the store fails the whole load with pagesRead still false.
        if (DB::getPageByIndex(key.collection, key.pageIndex, pages[1]) < 0)
            return false;
        // Counted only when the store was actually read, not when a kept page was reused.
        ++storeReads;
    }
    for (const Direction direction : {Forward, Backward}) {
        // Forward fills slot 2 and Backward slot 0, matching the card numbers.
        DB::ColorPage &neighbour = pages[direction == Forward ? 2 : 0];
        int neighbourIndex = -1;
        // The neighbour's index is asked first, under the same mood and exterior filters, so a
        // kept page can be matched by index without reading it.
        if (DB::findAdjacentPageIndex(key.collection, pages[1].pageIndex, direction, key.mood, key.exterior,
                                      neighbourIndex) < 0)
            return false;
        if (take(neighbourIndex, neighbour))
            continue;
        if (DB::getAdjacentPage(key.collection, pages[1].pageIndex, direction, key.mood, key.exterior, neighbour) < 0)
            return false;
        ++storeReads;
    }
    // Complete only when all three pages came with rows; pagesRead is set even when they did not,
    // and pagesNow relies on that.
    pagesValid = !pages[0].rows.isEmpty() && !pages[1].rows.isEmpty() && !pages[2].rows.isEmpty();
    pagesRead = true;
    return true;
}

int CardRollerWidget::captionHeight(const QFont &font)
{
    // Tall, low and accented letters, so that any caption fits.
    const QChar sample[] = {QChar(0x0102), QChar(0x0081), QChar(0x0067)};
    // Measured as one line of text, so the result follows the font passed in; resizeEvent feeds it
    // to cardRectFor.
    return QFontMetrics(font).size(Qt::TextSingleLine, QString(sample, 3)).height();
}

QRect CardRollerWidget::cardRectFor(int card, const QSize &size, int captionHeight)
{
    const int w = size.width();
    const int h = size.height();
    // Example: for a 300 x 200 widget with caption height 16, side is 286 / 4 = 71 and top is 18;
    // the left card is (2,18)-(72,197), the right one (227,18)-(297,197) and the middle one
    // (77,18)-(222,197), four pixels from each side card.
    const int side = (w - 14) / 4;
    const int top = captionHeight + 2;
    const QRect left(QPoint(2, top), QPoint(side + 1, h - 3));
    const QRect right(QPoint(w - side - 2, top), QPoint(w - 3, h - 3));
    switch (card) {
    case 0:
        return left;
    case 1:
        return QRect(QPoint(left.right() + 5, top), QPoint(right.left() - 5, h - 3));
    case 2:
        return right;
    default:
        return QRect();
    }
}

QRect CardRollerWidget::captionRectFor(const QRect &cardRect, int captionHeight)
{
    // Runs from the widget's top to captionHeight + 1, right above the card top at captionHeight +
    // 2; example: height 16 gives rows 0..17 and the card starts at 18.
    return QRect(QPoint(cardRect.left(), 0), QPoint(cardRect.right(), captionHeight + 1));
}

QVector<QRect> CardRollerWidget::chipRectsFor(const QRect &cardRect, int rowCount)
{
    QVector<QRect> chips;
    if (rowCount <= 0)
        return chips;
    const QRect inner = cardRect.adjusted(1, 1, -1, -1);
    // Each chip gets an equal share after one separator pixel per gap. Example: an inner height of
    // 178 and 7 rows give (178 - 6) / 7 = 24; chips start at 19, 44, 69, …, and the last runs from
    // 169 down to 196, 28 pixels tall.
    const int chipHeight = (inner.height() - (rowCount - 1)) / rowCount;
    chips.reserve(rowCount);
    int top = inner.top();
    for (int j = 0; j < rowCount; ++j) {
        // The last chip ends on the inner bottom, taking what the integer division left over.
        const int bottom = j == rowCount - 1 ? inner.bottom() : top + chipHeight - 1;
        chips.append(QRect(QPoint(inner.left(), top), QPoint(inner.right(), bottom)));
        top += chipHeight + 1;
    }
    return chips;
}

QRect CardRollerWidget::cardRect(int card) const
{
    // Indices outside 0..2 give a null rectangle instead of reading past the arrays.
    return card >= 0 && card < 3 ? cardRects[card] : QRect();
}

QRect CardRollerWidget::captionRect(int card) const
{
    return card >= 0 && card < 3 ? captionRects[card] : QRect();
}

QVector<QRect> CardRollerWidget::paintedChipRects(int card) const
{
    return card >= 0 && card < 3 ? chipRects[card] : QVector<QRect>();
}

void CardRollerWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Card geometry depends on the current font through the caption height.
    const int t = captionHeight(font());
    cardsRect = QRect();
    for (int i = 0; i < 3; ++i) {
        cardRects[i] = cardRectFor(i, size(), t);
        captionRects[i] = captionRectFor(cardRects[i], t);
        // The union of the three cards is where dragMoveEvent accepts drops, including the gaps
        // between cards.
        cardsRect |= cardRects[i];
    }
    // The frame pixmap is drawn from cardRects, so it has to come after the loop.
    updateFramePixmap();
}

void CardRollerWidget::paintFrames(QPainter &painter, const QRect &cardRect)
{
    const QRect frame = strokeRect(cardRect);
    QColor color = frameColor;
    color.setAlpha(24);
    painter.setPen(color);
    // Two translucent rings outside the opaque frame, two pixels out at alpha 24 and one pixel out
    // at alpha 48; with antialiasing off each ring pixel is painted once.
    painter.drawRoundedRect(frame.adjusted(-2, -2, 2, 2), 3, 3, Qt::AbsoluteSize);
    color.setAlpha(48);
    painter.setPen(color);
    painter.drawRoundedRect(frame.adjusted(-1, -1, 1, 1), 2, 2, Qt::AbsoluteSize);
    painter.setPen(frameColor);
    painter.drawRect(frame);
}

void CardRollerWidget::paintChipOutline(QPainter &painter, const QRect &chip, const QColor &color)
{
    // A pen stroke of one pixel covers exactly the chip's edge pixels, each
    // once, as these four fills do, but costs far more. Chips too thin for
    // four separate edges keep the stroke, whose pixels differ there.
    if (chip.width() <= 2 || chip.height() <= 2) {
        painter.setPen(color);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(strokeRect(chip));
        return;
    }
    // The side fills start one pixel below the top and stop one above the bottom, so no corner is
    // painted twice; with a translucent colour a second pass would darken it. Example: a 10 x 5
    // chip gets two 10 x 1 rows and two 1 x 3 columns.
    painter.fillRect(QRect(chip.left(), chip.top(), chip.width(), 1), color);
    painter.fillRect(QRect(chip.left(), chip.bottom(), chip.width(), 1), color);
    painter.fillRect(QRect(chip.left(), chip.top() + 1, 1, chip.height() - 2), color);
    painter.fillRect(QRect(chip.right(), chip.top() + 1, 1, chip.height() - 2), color);
}

void CardRollerWidget::updateFramePixmap()
{
    // Translucent strokes are slow to draw; the frames change only with the
    // size. Each frame pixel is painted once, so blending the pixmap gives
    // the very pixels the strokes would.
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels, so the frames stay sharp on high-density screens; paintEvent
    // rebuilds it when the ratio changes.
    framePixmap = QPixmap(size() * ratio);
    framePixmap.setDevicePixelRatio(ratio);
    framePixmap.fill(Qt::transparent);
    QPainter painter(&framePixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    for (int i : std::as_const(drawOrder))
        paintFrames(painter, cardRects[i]);
}

bool CardRollerWidget::hidesMto(const QUuid &collection)
{
    // Only Sintara cards with showMto switched off hide their MTO chips behind the marker.
    return CollectionSettings::cardType(collection) == CardTypeSintara && !Settings::showMto(collection);
}

// Collects everything the pages depend on, so any change to the stored state changes the key and
// triggers a read.
CardRollerWidget::PagesKey CardRollerWidget::storedPagesKey() const
{
    PagesKey key;
    key.collection = Settings::lastUsedCollection();
    const DB::CollectionInfo info = DB::collectionRegistry.value(key.collection);
    key.databasePath = info.databasePath;
    key.dbId = info.dbId;
    key.revision = DB::PageDirectory::revisionOf(key.collection);
    key.pageIndex = Settings::pageIndex(key.collection);
    key.mood = Settings::moodFilter(key.collection);
    key.exterior = Settings::exteriorColors(key.collection);
    key.hideMto = hidesMto(key.collection);
    return key;
}

void CardRollerWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Last, over everything the body paints, however it ends: on the
    // current chip, or the whole roller while it shows none.
    const auto markFocus = qScopeGuard([&] {
        if (!showsFocusMark(this))
            return;
        // No painted middle chips means the mark goes around the whole widget.
        const int chip = chipRects[1].isEmpty() ? -1 : currentChip();
        const QRect rect = chip >= 0 && chip < chipRects[1].size() ? chipRects[1].at(chip) : this->rect();
        paintFocusMark(&painter, this, rect);
    });
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);

    // The widget may have moved to a screen of another pixel ratio since the last resize.
    if (framePixmap.devicePixelRatio() != devicePixelRatioF())
        updateFramePixmap();
    painter.drawPixmap(0, 0, framePixmap);

    const PagesKey key = storedPagesKey();
    // Stored row indices count from 1, as rows' rowIndex values do.
    const int rowIndex = Settings::rowIndex(key.collection);
    const bool hideMto = key.hideMto;

    // The frames are already drawn; clearing the chips keeps presses, drags and tooltips from
    // using chips no longer on screen.
    if (!loadPages(key)) {
        // Nothing on screen, so nothing can be hit.
        for (QVector<QRect> &chips : chipRects)
            chips.clear();
        return;
    }

    QRect selected;
    for (int i : std::as_const(drawOrder)) {
        // Refilled below with exactly the chips painted this time.
        chipRects[i].clear();
        const DB::ColorPage &page = pages[i];

        painter.setPen(Qt::white);
        // Elided to the caption strip's width, so a long page name ends in an ellipsis instead of
        // spilling over the neighbours.
        const QString caption = fontMetrics().elidedText(captionText(page), Qt::ElideRight,
                                                         captionRects[i].width());
        painter.drawText(captionRects[i], Qt::AlignCenter | Qt::TextSingleLine, caption);
        painter.drawText(captionRects[i], Qt::AlignCenter | Qt::TextSingleLine, caption);

        const QVector<QRect> chips = chipRectsFor(cardRects[i], page.rows.size());
        for (int j = 0; j < chips.size(); ++j) {
            const QRect &chip = chips.at(j);
            const DB::ColorEntry &row = page.rows.at(j);
            const QColor color = rowColor(row);
            painter.fillRect(chip, color);
            // The chip's colour is filled first; the marker is drawn over it only for MTO rows of
            // a collection that hides them.
            if (hideMto && row.isMto) {
                painter.drawPixmap(chip, mtoPixmap.scaled(chip.size(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
            }
            // A faint lighter edge, alpha 32, that the four-fill outline paints one pixel at a
            // time.
            QColor outline = color.lighter(150);
            outline.setAlpha(32);
            paintChipOutline(painter, chip, outline);
            chipRects[i].append(chip);
            // The separator fills the one-pixel gap chipRectsFor leaves below each chip but the
            // last.
            if (j < chips.size() - 1) {
                painter.setPen(frameColor);
                painter.drawLine(chip.left(), chip.bottom() + 1, chip.right(), chip.bottom() + 1);
            }
            // Only the middle card marks a selection, the chip whose row matches the stored row.
            if (i == 1 && row.rowIndex == rowIndex)
                selected = chip;
        }
    }

    // Drawn after all cards so no neighbouring chip covers it: an antialiased two-pixel ring one
    // pixel outside the chip.
    if (!selected.isNull()) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor(255, 255, 255, 224), 2));
        painter.drawRect(QRect(QPoint(selected.left() - 1, selected.top() - 1),
                               QPoint(selected.right() + 1, selected.bottom() + 1)));
    }
}

int CardRollerWidget::chipIndexAt(int card, const QPoint &pos) const
{
    // Linear search; -1 when pos lies on the frame or a separator line.
    const QVector<QRect> &chips = chipRects[card];
    for (int k = 0; k < chips.size(); ++k) {
        if (chips.at(k).contains(pos))
            return k;
    }
    return -1;
}

CardRollerWidget::ChipHit CardRollerWidget::chipAt(const QPoint &pos) const
{
    ChipHit hit;
    for (int i : drawOrder) {
        // The first card that contains pos ends the search, even with no chip there, leaving a hit
        // that isValid() rejects.
        if (cardRects[i].contains(pos)) {
            hit.card = i;
            hit.chip = chipIndexAt(i, pos);
            break;
        }
    }
    return hit;
}

bool CardRollerWidget::shownChip(const QUuid &collection, qint64 rowId, DB::ColorEntry &row) const
{
    if (collection != Settings::lastUsedCollection())
        return false;
    for (int card = 0; card < 3; ++card) {
        // Only rows that were also painted count; after a failed paint chipRects is empty and
        // nothing matches.
        const int painted = std::min(int(pages[card].rows.size()), int(chipRects[card].size()));
        for (int i = 0; i < painted; ++i) {
            if (pages[card].rows.at(i).id == rowId) {
                row = pages[card].rows.at(i);
                return true;
            }
        }
    }
    return false;
}

void CardRollerWidget::mousePressEvent(QMouseEvent *event)
{
    ChipToolTip::hide();
    // The release that ends a drag may never reach us (the platform's drag
    // can keep it), so the chip of the last press is forgotten at every press.
    pressedRowId = 0;
    // Exactly the left button: a press with another button also held records nothing.
    if (event->buttons() != Qt::LeftButton)
        return;
    pressPos = event->position().toPoint();
    const ChipHit hit = chipAt(pressPos);
    if (!hit.isValid())
        return;
    // Only the middle card's chips are dragged; a side card's press rolls.
    const QUuid collection = Settings::lastUsedCollection();
    if (hit.card == 1) {
        pressedCollection = collection;
        // Recorded by row id, so the drag still finds this chip after the cards roll.
        pressedRowId = pages[1].rows.at(hit.chip).id;
    }
    chooseChip(hit.card, hit.chip);
    // The keyboard goes on from the chip clicked.
    cursorChip = hit.chip;
    // Read after chooseChip, so after a side card's roll this is already the new page and the
    // cursor lands at the same place on the new middle card.
    cursorPage = Settings::pageIndex(Settings::lastUsedCollection());
}

void CardRollerWidget::chooseChip(int card, int chip)
{
    const QUuid collection = Settings::lastUsedCollection();
    // Read before the roll: its receiver repaints, which replaces the pages.
    const bool selectable = !(hidesMto(collection) && pages[card].rows.at(chip).isMto);
    if (card != 1)
        emit roll(card == 0 ? Backward : Forward);
    // Chip positions count from 0 and rows from 1; example: chip 0 is row 1. After a side card's
    // roll the same position on the new middle page is chosen.
    const int newRow = chip + 1;
    if (newRow != Settings::rowIndex(collection) && selectable) {
        const ItemChangeWatch watch(this);
        emit rowChangedInteractively(newRow);
    }
}

bool CardRollerWidget::pagesNow() const
{
    const PagesKey key = storedPagesKey();
    if (pagesRead && key == pagesKey)
        return !pages[1].rows.isEmpty();
    // The pages are a cache of the store. Read here, ahead of the paint,
    // they no longer match the chips on screen: those can be hit again
    // once the paint that is due shows the new pages.
    auto *self = const_cast<CardRollerWidget *>(this);
    for (QVector<QRect> &chips : self->chipRects)
        chips.clear();
    self->update();
    return self->loadPages(key) && !pages[1].rows.isEmpty();
}

int CardRollerWidget::currentChip() const
{
    if (!pagesNow())
        return -1;
    const int count = int(pages[1].rows.size());
    if (cursorChip >= 0 && cursorPage == pages[1].pageIndex)
        return std::min(cursorChip, count - 1);
    const int rowIndex = Settings::rowIndex(pagesKey.collection);
    for (int j = 0; j < count; ++j) {
        if (pages[1].rows.at(j).rowIndex == rowIndex)
            return j;
    }
    // Falls back to the first chip when no row on the page matches the stored row.
    return 0;
}

void CardRollerWidget::setCurrentChip(int chip)
{
    if (!pagesNow())
        return;
    // pagesNow has ensured at least one row, so the clamp's upper bound is never negative.
    cursorChip = std::clamp(chip, 0, int(pages[1].rows.size()) - 1);
    cursorPage = pages[1].pageIndex;
    update();
    announceCurrentItem(this, cursorChip);
}

void CardRollerWidget::rollByKey(Direction dir, RollTarget target)
{
    // Both values are read before the roll, since the receiver replaces the stored page and the
    // cached pages.
    const int from = currentChip();
    const int pageBefore = Settings::pageIndex(Settings::lastUsedCollection());
    emit roll(dir);
    // An unchanged page index means there was nothing to roll to, as at either end of the
    // collection.
    if (!pagesNow() || pages[1].pageIndex == pageBefore) {
        // Nothing to roll to: the chip stays where it was.
        if (from >= 0)
            setCurrentChip(from);
        return;
    }
    const int last = int(pages[1].rows.size()) - 1;
    // SamePlace relies on setCurrentChip's clamp. Example: chip 5 of 8 rolled onto a page of 4
    // rows lands on chip 3.
    setCurrentChip(target == RollTarget::FirstChip ? 0 : target == RollTarget::LastChip ? last : from);
}

void CardRollerWidget::keyPressEvent(QKeyEvent *event)
{
    const ItemKey key = itemKeyOf(event);
    const int chip = currentChip();
    // Unmapped keys, Delete and keys pressed while the card shows no chip go on to the base class.
    if (key.action == ItemKeyAction::None || key.action == ItemKeyAction::Delete || chip < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // currentChip has just refreshed the pages, so this is the size of the middle card as the next
    // paint shows it.
    const int last = int(pages[1].rows.size()) - 1;
    switch (key.key) {
    case Qt::Key_Up:
        if (chip > 0)
            setCurrentChip(chip - 1);
        else
            rollByKey(Backward, RollTarget::LastChip);
        break;
    case Qt::Key_Down:
        if (chip < last)
            setCurrentChip(chip + 1);
        else
            rollByKey(Forward, RollTarget::FirstChip);
        break;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        rollByKey(Backward, RollTarget::SamePlace);
        break;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        rollByKey(Forward, RollTarget::SamePlace);
        break;
    case Qt::Key_Home:
        setCurrentChip(0);
        break;
    case Qt::Key_End:
        setCurrentChip(last);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // The cursor is placed first so screen readers hear the chip before the choice changes the
        // selection.
        setCurrentChip(chip);
        chooseChip(1, chip);
        break;
    case Qt::Key_Insert:
    case Qt::Key_Plus:
        emit colorForMyPaletteRequested(pages[1].rows.at(chip));
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Reached only by keys handled above; the default case returns before it.
    takeItemKey(this, event);
}

void CardRollerWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // After the base handling, so the widget already has focus when the current item is announced.
    announceCurrentItemAfterFocusIn(this);
}

int CardRollerWidget::accessibleItemCount() const
{
    return pagesNow() ? int(pages[1].rows.size()) : 0;
}

QString CardRollerWidget::accessibleItemName(int index) const
{
    if (!pagesNow() || index < 0 || index >= pages[1].rows.size())
        return QString();
    return spokenColorName(pages[1].rows.at(index));
}

QString CardRollerWidget::accessibleItemDescription(int index) const
{
    if (!pagesNow() || index < 0 || index >= pages[1].rows.size())
        return QString();
    // Which card it is on: the caption the card shows.
    return captionText(pages[1]);
}

QRect CardRollerWidget::accessibleItemRect(int index) const
{
    if (!pagesNow())
        return QRect();
    // Computed from the card rectangle instead of the painted chips, so it is valid before the
    // first paint; value() gives a null rectangle for an index out of range.
    return chipRectsFor(cardRects[1], int(pages[1].rows.size())).value(index);
}

void CardRollerWidget::addAccessibleItemState(int index, QAccessible::State &state) const
{
    if (!pagesNow() || index < 0 || index >= pages[1].rows.size())
        return;
    const DB::ColorEntry &row = pages[1].rows.at(index);
    // The same rule as chooseChip: a hidden MTO chip cannot become the selection.
    state.selectable = !(pagesKey.hideMto && row.isMto);
    // As the paint marks it.
    state.selected = row.rowIndex == Settings::rowIndex(pagesKey.collection);
}

int CardRollerWidget::accessibleCurrentItem() const
{
    return currentChip();
}

void CardRollerWidget::activateAccessibleItem(int index)
{
    // accessibleItemCount refreshes the pages, so the bound matches what setCurrentChip and
    // chooseChip will see.
    if (index < 0 || index >= accessibleItemCount())
        return;
    setCurrentChip(index);
    chooseChip(1, index);
}

void CardRollerWidget::mouseReleaseEvent(QMouseEvent *)
{
    // Clears the press so a later move without a new press starts no drag.
    pressPos = QPoint(0, 0);
    pressedRowId = 0;
}

void CardRollerWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons == Qt::LeftButton) {
        // The chip pressed, wherever a quick move has taken the pointer.
        if ((pos - pressPos).manhattanLength() <= QApplication::startDragDistance() || pressedRowId <= 0)
            return;
        // Hidden MTO chips can be dragged too.
        DB::ColorEntry row;
        // The chip is looked up by id among the painted rows, since the pages may have rolled
        // since the press.
        if (!shownChip(pressedCollection, pressedRowId, row))
            return;
        // Tagged as coming from the card roller, which isDroppableSource refuses, so the drag
        // cannot land back here.
        ColorChipDnd::startColorEntryDrag(this, ColorChipDnd::DragSourceCardRoller, pressedCollection, row,
                                          Qt::CopyAction, Qt::CopyAction);
    } else if (buttons == Qt::NoButton) {
        const ChipHit hit = chipAt(pos);
        if (!hit.isValid()) {
            if (QToolTip::isVisible())
                ChipToolTip::hide();
            return;
        }
        const QUuid collection = Settings::lastUsedCollection();
        // The chip index comes from the painted rectangles, which match the painted rows of that
        // card.
        const DB::ColorEntry &row = pages[hit.card].rows.at(hit.chip);
        // A hidden MTO chip gets no tooltip, so its code stays behind the marker.
        if (hidesMto(collection) && row.isMto) {
            ChipToolTip::hide();
            return;
        }
        // Placed at the chip's top-right corner in screen coordinates.
        ChipToolTip::show(mapToGlobal(chipRects[hit.card].at(hit.chip).topRight()),
                          CollectionSettings::colorTooltip(collection, row.id, true));
    }
}

void CardRollerWidget::wheelEvent(QWheelEvent *event)
{
    // One roll per whole notch; turning away from the user rolls backward.
    const int notches = wheelNotches.add(event);
    // One signal per notch; positive counts roll Backward, negative Forward, zero emits nothing.
    for (int i = 0; i < std::abs(notches); ++i)
        emit roll(notches > 0 ? Backward : Forward);
}

void CardRollerWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Entry is accepted anywhere on the widget; dragMoveEvent narrows it to the cards.
    if (isDroppableSource(event->mimeData()))
        event->acceptProposedAction();
}

void CardRollerWidget::dragMoveEvent(QDragMoveEvent *event)
{
    // Refused by default, and accepted only over the union of the cards. Example: with the 300 x
    // 200 layout above, (1,100) is refused and (75,100), between two cards, is accepted.
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
    if (isDroppableSource(event->mimeData()) && cardsRect.contains(event->position().toPoint())) {
        event->setDropAction(event->proposedAction());
        event->accept();
    }
}

void CardRollerWidget::dragLeaveEvent(QDragLeaveEvent *)
{
}

void CardRollerWidget::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!ColorChipDnd::hasColorChipInfo(data))
        return;
    // Accepted as soon as chip info is present, even when no matching row is found below.
    event->acceptProposedAction();

    QUuid collection;
    DB::ColorEntry row;
    DB::ColorPage page;
    // A dropped database entry is located exactly, by its page id.
    if (ColorChipDnd::colorEntryFromMime(data, collection, row) == DB::ResultOk
        && DB::getPageById(collection, row.pageId, true, page) == DB::ResultOk) {
        jumpTo(collection, page, row);
        return;
    }

    QColor color;
    // A non-zero result means no colour could be read, so nothing is matched.
    if (ColorChipDnd::rgbFromMime(data, color) != 0)
        return;
    QString name1;
    QString name2;
    ColorChipDnd::namesFromMime(data, name1, name2);
    if (!matchDroppedColor(color, name1, name2, row, collection))
        return;
    if (DB::getPageById(collection, row.pageId, true, page) == DB::ResultOk)
        jumpTo(collection, page, row);
}

bool CardRollerWidget::matchDroppedColor(const QColor &color, const QString &name1, const QString &name2,
                                         DB::ColorEntry &row, QUuid &collection) const
{
    // Rows found across collections carry ids of the global collection's file.
    if (DB::findRowByCodeInEnabledCollections(name1, row) == DB::ResultOk
        || DB::findRowByCodeInEnabledCollections(name2, row) == DB::ResultOk
        || DB::findRowByRgbInEnabledCollections(color, row) == DB::ResultOk) {
        collection = DB::globalFileCollectionUuid(row.collectionId);
        return true;
    }

    // No main widget, no index of the current collection to search.
    if (!mainWidgetInstance)
        return false;
    const QUuid current = Settings::lastUsedCollection();
    const ColorLab dropped = ColorLab::fromColor(color);
    QVector<DB::RowDistance> nearest;
    // Only the single nearest row of the current collection's Lab index is asked for.
    dropped.findNearest(mainWidgetInstance->labIndex(), nearest, 1);
    if (nearest.isEmpty() || DB::getRowById(current, nearest.first().rowId, row) != DB::ResultOk)
        return false;
    const double difference = dropped.deltaE2000(ColorLab::fromColor(rowColor(row)));
    const QVector<double> thresholds = CollectionSettings::cie2000DeltaIntervals(current);
    // The nearest row is one of the current collection's, whatever other
    // file holds a collection of the same database id.
    collection = current;
    // Accepted only when the colour difference lies below the first configured interval. Example:
    // a difference of 1.8 against a first interval of 2.0 matches, 2.5 does not; no intervals
    // means no match.
    return !thresholds.isEmpty() && thresholds.first() > difference;
}

void CardRollerWidget::jumpTo(const QUuid &collection, const DB::ColorPage &page, const DB::ColorEntry &row)
{
    QUuid current = Settings::lastUsedCollection();
    if (collection != current) {
        // A refusal leaves the stored collection unchanged, and the check below then stops the
        // jump.
        emit collectionSelectedInteractively(collection);
        // The receiver switched synchronously, or refused.
        current = Settings::lastUsedCollection();
    }
    if (collection != current)
        return;
    // Collection, page, then row: each signal applies to what the previous one stored, and values
    // already stored emit nothing.
    if (page.pageIndex != Settings::pageIndex(current))
        emit pageChangedInteractively(page.pageIndex);
    if (row.rowIndex != Settings::rowIndex(current))
        emit rowChangedInteractively(row.rowIndex);
}

} // namespace Velmar
