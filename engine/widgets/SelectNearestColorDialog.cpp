/*
 * Shows the given colour as the whole dialog's background, with up to six candidate colours as
 * chips laid out row by row, a hint strip along the bottom and a check box that turns chip frames
 * on or off. The constructor keeps the first six candidates and maps each row id to its position
 * in candidateIndex. resizeEvent rebuilds chipRowIds, which maps each chip rectangle to its row
 * id. Painting, hit-testing, tooltips and keyboard moves all read chipRowIds and use
 * candidateIndex to get back to the entry. Activating a chip by click, key or accessibility stores
 * that entry and accepts the dialog.
 */
#include "SelectNearestColorDialog.h"

#include "ChipToolTip.h"
#include "FixedSizeWindow.h"
#include "a11y/FocusMark.h"
#include "a11y/ItemCursor.h"
#include "a11y/ItemKeys.h"
#include "a11y/ReturnKey.h"
#include "a11y/SpokenColor.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace Velmar {

namespace {

// Only indices 0..5 get a cell in chipCellRect, so the constructor drops any candidate after the
// sixth.
const int maxCandidates = 6;
const int columns = 3;
const int chipGap = 8;

// The hint strip's top row: one line of text and 8 pixels of margin above
// the bottom edge.
int hintTop(const QSize &size, int lineHeight)
{
    // For example, a 320 x 200 dialog whose font is 17 pixels high gives 200 - 17 - 8 = 175.
    return size.height() - lineHeight - 8;
}

} // namespace

SelectNearestColorDialog::SelectNearestColorDialog(const QColor &color,
                                                   const QVector<DB::ColorEntry> &offered,
                                                   QWidget *parent)
    : QDialog(parent)
    , targetColor(color)
    , candidates(offered.mid(0, maxCandidates))
{
    // Paint and mouse code find chips by row id, and this map turns an id back into its position
    // in candidates. If two rows share an id, the later position wins.
    for (int i = 0; i < candidates.size(); ++i)
        candidateIndex.insert(candidates.at(i).id, i);

    // Tooltips follow the pointer without a pressed button.
    setAttribute(Qt::WA_MouseTracking);

    const QUuid collection = Settings::lastUsedCollection();
    setWindowTitle(localized(collection, QStringLiteral("colormatcher.dialog.caption")));
    // CustomizeWindowHint makes the title bar keep only the hints that are still set, so the help,
    // maximise and minimise buttons do not appear.
    setWindowFlags((windowFlags()
                    & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMaximizeButtonHint
                        | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint))
                   | Qt::CustomizeWindowHint);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(regularFont(2));

    hintLabel = new QLabel(this);
    hintLabel->setTextFormat(Qt::PlainText);
    hintLabel->setText(localized(collection, QStringLiteral("capsure.dialog.todo")));
    hintLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    hintLabel->setStyleSheet(QStringLiteral(
        "color:rgb(240,240,240);background-color:rgb(123,123,123);border-color:rgb(255,255,255);"));
    hintLabel->setFrameShape(QFrame::Box);
    hintLabel->setFrameShadow(QFrame::Plain);

    framesCheckBox = new QCheckBox(this);
    framesCheckBox->setAccessibleName(
        localizedOr(collection, QStringLiteral("accessible.chip.frames"), QStringLiteral("Chip frames")));
    framesCheckBox->setChecked(true);
    clickOnReturn(framesCheckBox);
    connect(framesCheckBox, SIGNAL(toggled(bool)), this, SLOT(framedChipsStateChanged(bool)));

    setFixedSize(320, 200);
    FixedSizeWindow::keep(this);
    // Lay out now, so that the chips exist before the dialog is shown.
    QResizeEvent resize(size(), size());
    // The event carries the same old and new size. It runs resizeEvent at once, so chipRect and
    // the accessibility rectangles are valid before the first show.
    QCoreApplication::sendEvent(this, &resize);

    // The chips, the dialog's task, have the focus first.
    setFocusPolicy(Qt::StrongFocus);
    // The dialog itself takes the focus, so its keyPressEvent gets the arrow keys. The check box
    // only gets the focus through Tab.
    setFocus(Qt::OtherFocusReason);
    enableAccessibleItems(this);
}

SelectNearestColorDialog::~SelectNearestColorDialog() = default;

QRect SelectNearestColorDialog::chipCellRect(int index, const QSize &size, int lineHeight)
{
    // With a 320 x 200 dialog and a line height of 17, each cell is (320 - 80) / 3 = 80 wide and
    // (200 - 17 - 9 - 39) / 2 = 67 high. Index 4 is column 1, row 1, at x 32 + 88 = 120 and y 16 +
    // 75 = 91.
    if (index < 0 || index >= maxCandidates)
        return QRect();
    const int width = (size.width() - 80) / columns;
    const int height = (size.height() - lineHeight - 9 - 39) / 2;
    const int column = index % columns;
    const int row = index / columns;
    return QRect(32 + column * (width + chipGap), 16 + row * (height + chipGap), width, height);
}

QRect SelectNearestColorDialog::hintRectFor(const QSize &size, int lineHeight)
{
    // The rectangle runs from x -1 to x width and down to y height. The frame's left, right and
    // bottom edges therefore fall one pixel outside the dialog.
    return QRect(QPoint(-1, hintTop(size, lineHeight)), QPoint(size.width(), size.height()));
}

QRect SelectNearestColorDialog::chipRect(int index) const
{
    if (index < 0 || index >= candidates.size())
        return QRect();
    // The lookup goes by row id through chipRowIds, so it returns the rectangle as laid out.
    // Before any layout it returns null.
    const qint64 rowId = candidates.at(index).id;
    for (auto it = chipRowIds.cbegin(); it != chipRowIds.cend(); ++it) {
        if (it.value() == rowId)
            return it.key();
    }
    return QRect();
}

QRect SelectNearestColorDialog::chipAt(const QPoint &point) const
{
    // A point in the 8-pixel gaps between cells matches no chip.
    for (auto it = chipRowIds.cbegin(); it != chipRowIds.cend(); ++it) {
        if (it.key().contains(point))
            return it.key();
    }
    return QRect();
}

void SelectNearestColorDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const QSize area = size();
    const int lineHeight = QFontMetrics(font()).height();

    hintLabel->setGeometry(hintRectFor(area, lineHeight));

    const QSize box = framesCheckBox->minimumSizeHint();
    // The check box sits at the left edge, with its bottom row one pixel above the hint strip's
    // top row.
    const int boxBottom = hintTop(area, lineHeight) - 1;
    framesCheckBox->setGeometry(QRect(QPoint(0, boxBottom - box.height() + 1), box));

    // The map is rebuilt from scratch on every resize, so it never keeps rectangles from an
    // earlier size.
    chipRowIds.clear();
    for (int i = 0; i < candidates.size(); ++i)
        chipRowIds.insert(chipCellRect(i, area, lineHeight), candidates.at(i).id);
}

void SelectNearestColorDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The target colour also fills the gaps and margins, so each chip is seen against the colour
    // it might replace.
    painter.fillRect(rect(), targetColor);

    const bool framed = framesCheckBox->isChecked();
    for (auto it = chipRowIds.cbegin(); it != chipRowIds.cend(); ++it) {
        const DB::ColorEntry &entry = candidates.at(candidateIndex.value(it.value()));
        const QRect &chip = it.key();
        // Alpha is forced to 255, so every chip is painted opaque.
        painter.fillRect(chip, QColor(entry.red, entry.green, entry.blue, 255));
        if (!framed)
            continue;
        // A soft two-step shadow around a dark outline.
        const QRect frame = chipFrameRect(chip);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QColor(64, 64, 64, 24));
        // The outer ring is 2 pixels out at alpha 24 and the inner ring 1 pixel out at alpha 48.
        // The opaque outline then goes on the chip's own edge.
        painter.drawRoundedRect(frame.adjusted(-2, -2, 2, 2), 3, 3);
        painter.setPen(QColor(64, 64, 64, 48));
        painter.drawRoundedRect(frame.adjusted(-1, -1, 1, 1), 2, 2);
        painter.setPen(QColor(64, 64, 64, 255));
        painter.drawRect(frame);
    }
    // Outside the chip's frame and its shadow.
    const QRect current = chipRect(currentItem());
    // With no candidates, currentItem is -1, chipRect returns null and no mark is painted.
    if (!current.isNull())
        paintFocusMark(&painter, this, current.adjusted(-5, -5, 5, 5));
}

void SelectNearestColorDialog::mousePressEvent(QMouseEvent *event)
{
    // Only the left button pressed alone counts; a press while another button is also held does
    // nothing.
    if (event->buttons() != Qt::LeftButton)
        return;
    const QRect chip = chipAt(event->position().toPoint());
    if (chip.isNull())
        return;
    // The chip rectangle gives the row id, and the row id gives the index. activateAccessibleItem
    // then accepts the dialog.
    activateAccessibleItem(candidateIndex.value(chipRowIds.value(chip)));
}

void SelectNearestColorDialog::mouseMoveEvent(QMouseEvent *event)
{
    const QRect chip = chipAt(event->position().toPoint());
    if (chip.isNull()) {
        // Outside every chip, the pointer goes back to an arrow and any chip tooltip is hidden.
        setCursor(Qt::ArrowCursor);
        ChipToolTip::hide();
        return;
    }
    setCursor(Qt::PointingHandCursor);
    const QString text = CollectionSettings::colorTooltip(Settings::lastUsedCollection(),
                                                          chipRowIds.value(chip), true);
    // The tooltip is anchored at the chip's right edge, halfway down.
    const QPoint anchor(chip.right(), chip.top() + chip.height() / 2);
    // An empty text hides the tooltip.
    ChipToolTip::show(mapToGlobal(anchor), text, this);
}

void SelectNearestColorDialog::framedChipsStateChanged(bool)
{
    update();
}

void SelectNearestColorDialog::keyPressEvent(QKeyEvent *event)
{
    const ItemKey key = itemKeyOf(event);
    // Without candidates every key goes to QDialog, so Escape still rejects.
    switch (candidates.isEmpty() ? ItemKeyAction::None : key.action) {
    case ItemKeyAction::Move: {
        QVector<QRect> rects;
        for (int i = 0; i < candidates.size(); ++i)
            rects.append(chipRect(i));
        // The chip rectangles are passed in candidate order, so the next chip is chosen by
        // geometry and the result is an index into candidates.
        moveCurrentItem(this, itemCursor, movedItemCursor(rects, itemCursor, key.key));
        takeItemKey(this, event);
        return;
    }
    case ItemKeyAction::Activate:
        // Return or Space accepts the dialog with the keyboard's current chip.
        activateAccessibleItem(itemCursor);
        takeItemKey(this, event);
        return;
    default:
        break;
    }
    // Escape rejects, as before.
    QDialog::keyPressEvent(event);
}

void SelectNearestColorDialog::focusInEvent(QFocusEvent *event)
{
    QDialog::focusInEvent(event);
    announceCurrentItemAfterFocusIn(this);
}

int SelectNearestColorDialog::accessibleItemCount() const
{
    return int(candidates.size());
}

QString SelectNearestColorDialog::accessibleItemName(int index) const
{
    return index >= 0 && index < candidates.size() ? spokenColorName(candidates.at(index)) : QString();
}

QRect SelectNearestColorDialog::accessibleItemRect(int index) const
{
    return chipRect(index);
}

int SelectNearestColorDialog::accessibleCurrentItem() const
{
    return currentItem();
}

void SelectNearestColorDialog::activateAccessibleItem(int index)
{
    // An out-of-range index leaves the dialog open and m_selectedEntry unchanged.
    if (index < 0 || index >= candidates.size())
        return;
    m_selectedEntry = candidates.at(index);
    accept();
}

QAccessible::Role SelectNearestColorDialog::accessibleItemsRole() const
{
    return QAccessible::Dialog;
}

} // namespace Velmar
