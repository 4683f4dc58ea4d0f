/*
 * Shows a Sintara scheme of three colours as chips under three captions, and offers them to the
 * keyboard, screen readers, tooltips and drag and drop. layoutFor places six rectangles from the
 * widget size and font height; relayout stores them, together with the caption texts built by
 * loadCollection. The rows are read from the database afresh on each paint and each accessibility
 * query, for the current collection's stored page and row. paintEvent also rebuilds the chips and
 * their tooltip texts, which the mouse handlers then use. A press remembers the chip's row id and
 * collection, and a move past the drag distance starts a copy drag of that row while it is still
 * shown.
 */
#include "ColorSchemerSintaraWidget.h"

#include "ChipFrame.h"
#include "ChipToolTip.h"
#include "a11y/FocusMark.h"
#include "a11y/ItemCursor.h"
#include "a11y/ItemKeys.h"
#include "a11y/SpokenColor.h"
#include "db/SchemeQueries.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/ColorChipDnd.h"
#include "util/Fonts.h"
#include "util/HtmlText.h"
#include "util/ThemeLookups.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QToolTip>

namespace Velmar {

namespace {


// The collection's text as written, in the tooltips' size.
QString tooltipSpan(const QString &text)
{
    // The text is escaped through htmlText before it goes into the rich-text span.
    return QStringLiteral("<span style=\"font-size: 12px;\">%1</span>").arg(htmlText(text));
}

} // namespace

ColorSchemerSintaraWidget::ColorSchemerSintaraWidget(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MouseTracking, true);
    loadCollection(Settings::lastUsedCollection());
    // Set after the first layout: the first resize lays out with this font.
    setFont(regularFont(2));
    enableAccessibleItems(this);
}

ColorSchemerSintaraWidget::~ColorSchemerSintaraWidget() = default;

QRect ColorSchemerSintaraWidget::captionRect(int column) const
{
    // layoutRects holds caption and chip pairs: column c's caption is at 2c and its chip at 2c +
    // 1. A column outside 0 to 2 gets a null rectangle, so contains tests fail for it.
    return column >= 0 && column < 3 ? layoutRects[2 * column] : QRect();
}

QRect ColorSchemerSintaraWidget::chipRect(int column) const
{
    return column >= 0 && column < 3 ? layoutRects[2 * column + 1] : QRect();
}

void ColorSchemerSintaraWidget::selectedCollectionChanged(QUuid collectionId)
{
    loadCollection(collectionId);
}

void ColorSchemerSintaraWidget::loadCollection(const QUuid &collection)
{
    const QString wide = localized(collection, QStringLiteral("harmonizer.palette.scheme.wide.contrast"));
    // The two wide-contrast captions share one localized text and differ only in the number after
    // it.
    wideContrastCaption1 = QStringLiteral("%1 1").arg(wide);
    wideContrastCaption2 = QStringLiteral("%1 2").arg(wide);
    contrastCaption = localized(collection, QStringLiteral("harmonizer.palette.scheme.contrast"));
    setAccessibleName(localizedOr(collection, QStringLiteral("tab.bar.color.schemes.caption"),
                                  QStringLiteral("Colour schemes")));
    setAccessibleDescription(localizedOr(collection, QStringLiteral("harmonizer.drag.drop.message"), QString()));
    // The layout is redone here because captions holds copies of these texts.
    relayout(rect());
}

std::array<QRect, 6> ColorSchemerSintaraWidget::layoutFor(const QRect &r, int fh)
{
    // The hint's strip lies below the inner rectangle.
    const QRect inner = r.adjusted(12, 12, -12, -12 - (12 + fh));
    // In the example w = (287 - 12 - 7) / 3 = 89, c = 22 and h = 44. The caption, gap and chip
    // take 22 + 22 + 44 = 88 rows and are centred: top = 12 + (148 - 88) / 2 = 42.
    const int w = (inner.right() - inner.left() - 7) / 3;
    const int c = fh + 6;
    const int h = w / 2;
    const int top = inner.top() + (inner.height() - 2 * c - h) / 2;

    // Columns start at x 12 whatever r's left is. Each caption is fh + 6 high and each chip w / 2
    // high, both w wide.
    QRect caption(QPoint(12, 0), QPoint(w + 11, fh + 5));
    QRect chip(QPoint(12, 0), QPoint(w + 11, w / 2 - 1));
    caption.moveTop(top);
    // In the example the caption spans y 42 to 63 and the chip y 85 to 128. Each column steps
    // right by width + 4 = 93, putting columns at x 12, 105 and 198; the last ends at 286, inside
    // inner.
    chip.moveTop(caption.bottom() + c);
    std::array<QRect, 6> rects;
    for (int column = 0; column < 3; ++column) {
        rects[2 * column] = caption;
        rects[2 * column + 1] = chip;
        caption.translate(caption.width() + 4, 0);
        chip.translate(chip.width() + 4, 0);
    }
    return rects;
}

void ColorSchemerSintaraWidget::relayout(const QRect &r)
{
    layoutRects = layoutFor(r, QFontMetrics(font()).height());
    captions = {{layoutRects[0], wideContrastCaption1},
                {layoutRects[2], contrastCaption},
                {layoutRects[4], wideContrastCaption2}};
}

void ColorSchemerSintaraWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout(rect());
}

void ColorSchemerSintaraWidget::paintEvent(QPaintEvent *)
{
    const QUuid cur = Settings::lastUsedCollection();
    const std::vector<DB::ColorEntry> rows = readRows();
    chips.clear();
    chipTooltips.clear();
    // readRows returns three rows or none, so either all chips are shown or none are, and without
    // chips the tooltip list stays empty.
    if (rows.size() == 3) {
        for (int column = 0; column < 3; ++column) {
            chips.push_back({chipRect(column), rows.at(column)});
            chipTooltips.append(CollectionSettings::colorTooltip(cur, rows.at(column).id, true));
        }
    }

    QPainter painter(this);
    // Last, over everything the body paints, however it ends.
    // On the keyboard's current chip, or around everything without chips.
    const auto markFocus = qScopeGuard([&] {
        const int current = chips.size() == 3 ? itemCursor : -1;
        paintFocusMark(&painter, this, current < 0 ? rect() : focusMarkRect(current));
    });
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
    const int captionFlags = Qt::AlignHCenter | Qt::AlignVCenter;
    for (const Caption &caption : captions) {
        // Each caption is drawn as a grey band with white text.
        painter.fillRect(caption.rect, QColor(99, 99, 99));
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(caption.rect, captionFlags, caption.text);
        painter.drawText(caption.rect, captionFlags, caption.text);
    }
    for (const Chip &chip : chips) {
        painter.fillRect(chip.rect, QColor(chip.entry.red, chip.entry.green, chip.entry.blue));
        // The colour is filled first, then the frame around it, whose outline and halos lie
        // outside the chip rectangle.
        ChipFrame::draw(painter, chip.rect);
    }

    const int fh = QFontMetrics(font()).height();
    const QRect r = rect();
    // The hint strip is fh high with 12 px margins, the strip that layoutFor keeps free: in the
    // example it spans y 171 to 187 of a widget 200 high.
    const QRect hint(QPoint(r.left() + 12, r.bottom() - 12 - fh), QPoint(r.right() - 12, r.bottom() - 12));
    QFont hintFont = font();
    hintFont.setItalic(true);
    painter.setFont(hintFont);
    painter.setPen(QColor(188, 188, 188));
    const QString message = localized(cur, QStringLiteral("harmonizer.drag.drop.message"));
    const int hintFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.drawText(hint, hintFlags, message);
    painter.drawText(hint, hintFlags, message);
}

void ColorSchemerSintaraWidget::mousePressEvent(QMouseEvent *event)
{
    // The release that ends a drag may never reach us (the platform's drag
    // can keep it), so the chip of the last press is forgotten at every press.
    pressedRowId = 0;
    // Only a press of the left button alone arms a drag; any other combination leaves no chip
    // pressed.
    if (event->buttons() != Qt::LeftButton)
        return;
    pressPos = event->globalPosition().toPoint();
    const QPoint pos = event->position().toPoint();
    for (const Chip &chip : chips) {
        if (chip.rect.contains(pos)) {
            // Both the collection and the row id are kept, so a drag is refused if the collection
            // changed between the press and the move.
            pressedCollection = Settings::lastUsedCollection();
            pressedRowId = chip.entry.id;
            break;
        }
    }
}

void ColorSchemerSintaraWidget::mouseReleaseEvent(QMouseEvent *)
{
    pressPos = QPoint(0, 0);
    pressedRowId = 0;
}

void ColorSchemerSintaraWidget::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(Qt::ArrowCursor);
    const QPoint pos = event->position().toPoint();
    const Qt::MouseButtons buttons = event->buttons();
    const QUuid cur = Settings::lastUsedCollection();
    if (buttons == Qt::LeftButton) {
        // The chip pressed, wherever a quick move has taken the pointer.
        if ((event->globalPosition().toPoint() - pressPos).manhattanLength() <= QApplication::startDragDistance()
            || chips.size() != 3 || pressedRowId <= 0 || pressedCollection != cur)
            return;
        // Only while the pressed chip is still shown, wherever it is now.
        for (const Chip &chip : chips) {
            // The chip is found by row id, so the drag starts from the pressed row even after the
            // pointer has left its chip, and it is offered only as a copy.
            if (chip.entry.id == pressedRowId) {
                ColorChipDnd::startColorEntryDrag(this, ColorChipDnd::DragSourceColorSchemer, cur, chip.entry,
                                                  Qt::CopyAction, Qt::CopyAction);
                break;
            }
        }
        return;
    }
    // While other buttons are held, the tooltip is left as it is.
    if (buttons != Qt::NoButton)
        return;

    QString text;
    QPoint where(0, 0);
    QString key;
    // Captions 0 and 2 share the wide-contrast tip. Each tip is anchored at its item's top right
    // corner, in global coordinates.
    if (captionRect(0).contains(pos)) {
        key = QStringLiteral("tiptext.harmonizer.palette.scheme.wide.contrast");
        where = mapToGlobal(captionRect(0).topRight());
    } else if (captionRect(1).contains(pos)) {
        key = QStringLiteral("tiptext.harmonizer.palette.scheme.contrast");
        where = mapToGlobal(captionRect(1).topRight());
    } else if (captionRect(2).contains(pos)) {
        key = QStringLiteral("tiptext.harmonizer.palette.scheme.wide.contrast");
        where = mapToGlobal(captionRect(2).topRight());
    }
    // A caption whose tip text is empty gets no span, so an empty text reaches ChipToolTip, which
    // hides the tip.
    if (!key.isEmpty()) {
        text = localized(cur, key);
        if (!text.isEmpty())
            text = tooltipSpan(text);
    } else if (chips.size() == 3) {
        for (int column = 0; column < 3; ++column) {
            if (chips.at(column).rect.contains(pos)) {
                // Chip tips come from the list paintEvent built, in column order.
                text = chipTooltips.value(column);
                where = mapToGlobal(chips.at(column).rect.topRight());
                break;
            }
        }
    }
    // Off every item the text is empty, so this hides any shown tip.
    ChipToolTip::show(where, text);
}

std::vector<DB::ColorEntry> ColorSchemerSintaraWidget::readRows()
{
    const QUuid cur = Settings::lastUsedCollection();
    std::vector<DB::ColorEntry> rows;
    DB::getSintaraSchemeRows(cur, Settings::pageIndex(cur), Settings::rowIndex(cur), rows);
    // Anything but the three colours shows no chip at all.
    if (rows.size() != 3)
        rows.clear();
    return rows;
}

int ColorSchemerSintaraWidget::currentItem() const
{
    // -1 means there are no chips; otherwise the keyboard cursor is returned, checked against a
    // fresh database read on each call.
    return readRows().empty() ? -1 : itemCursor;
}

void ColorSchemerSintaraWidget::keyPressEvent(QKeyEvent *event)
{
    const ItemKey key = itemKeyOf(event);
    const int current = currentItem();
    // Without chips, every key falls through to the base class.
    switch (current < 0 ? ItemKeyAction::None : key.action) {
    case ItemKeyAction::Move: {
        const QVector<QRect> rects {chipRect(0), chipRect(1), chipRect(2)};
        moveCurrentItem(this, itemCursor, movedItemCursor(rects, current, key.key));
        takeItemKey(this, event);
        return;
    }
    case ItemKeyAction::Activate:
    case ItemKeyAction::Insert:
        // Activate and Insert keys both send the current chip's row out through
        // colorForMyPaletteRequested.
        activateAccessibleItem(current);
        takeItemKey(this, event);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void ColorSchemerSintaraWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    announceCurrentItemAfterFocusIn(this);
}

int ColorSchemerSintaraWidget::accessibleItemCount() const
{
    return int(readRows().size());
}

QString ColorSchemerSintaraWidget::accessibleItemName(int index) const
{
    const std::vector<DB::ColorEntry> rows = readRows();
    return index >= 0 && index < int(rows.size()) ? spokenColorName(rows.at(index)) : QString();
}

QString ColorSchemerSintaraWidget::accessibleItemDescription(int index) const
{
    // The caption above the chip says which contrast it is.
    return index >= 0 && index < int(captions.size()) ? captions.at(index).text : QString();
}

QRect ColorSchemerSintaraWidget::focusMarkRect(int index) const
{
    const QRect item = accessibleItemRect(index);
    // The mark lies 3 px outside the chip, as far out as ChipFrame's outer halo reaches; a null
    // rectangle stays null.
    return item.isNull() ? item : item.adjusted(-3, -3, 3, 3);
}

QRect ColorSchemerSintaraWidget::accessibleItemRect(int index) const
{
    return chipRect(index);
}

int ColorSchemerSintaraWidget::accessibleCurrentItem() const
{
    return currentItem();
}

void ColorSchemerSintaraWidget::activateAccessibleItem(int index)
{
    const std::vector<DB::ColorEntry> rows = readRows();
    // Indexes outside the rows read now are ignored, so nothing is emitted while no chips are
    // shown.
    if (index >= 0 && index < int(rows.size()))
        emit colorForMyPaletteRequested(rows.at(index));
}

} // namespace Velmar
