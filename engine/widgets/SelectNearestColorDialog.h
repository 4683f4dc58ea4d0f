#pragma once

#include "a11y/AccessibleItems.h"
#include "db/ColorEntry.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QRect>
#include <QVector>

class QCheckBox;
class QLabel;

namespace Velmar {

// Lets the user pick one of the colours nearest to a given colour when none
// is close enough to take without asking. The given colour fills the
// 320 x 200 dialog; up to six candidates, nearest first, are chips in two
// rows of three; a hint strip runs along the bottom and a check box turns
// the chip frames on and off. A click on a chip accepts the dialog with
// that chip's row; Escape or the close button rejects it and the selected
// entry stays a reset one.
//
// The dialog takes the focus itself, on its chips: the arrows, Home and End
// move the current chip (nearest first), Space and Return act as a click on
// it; Tab goes on to the check box.
class SelectNearestColorDialog : public QDialog, public AccessibleItems
{
    Q_OBJECT

public:
    // Candidates beyond the sixth have no cell and are dropped.
    SelectNearestColorDialog(const QColor &color, const QVector<DB::ColorEntry> &candidates,
                             QWidget *parent = nullptr);
    ~SelectNearestColorDialog() override;

    // The row clicked; read after exec() returned Accepted.
    const DB::ColorEntry &selectedEntry() const { return m_selectedEntry; }

    // Geometry shared by the layout, painting, hit-testing and tests, for a
    // dialog of that size whose font has the given line height. Rectangles
    // have inclusive right and bottom edges.
    // The cell of the index-th candidate (0..5, row by row); null outside.
    static QRect chipCellRect(int index, const QSize &size, int lineHeight);
    // The hint strip: one pixel beyond the left edge so that only the top
    // edge of its box frame shows.
    static QRect hintRectFor(const QSize &size, int lineHeight);
    // The chip's frame drawn last, on the chip's own edge pixels.
    static QRect chipFrameRect(const QRect &chip) { return chip.adjusted(0, 0, -1, -1); }

    // The chip of the index-th candidate as laid out; null without one.
    QRect chipRect(int index) const;
    // The keyboard's current chip; -1 without candidates.
    int currentItem() const { return candidates.isEmpty() ? -1 : itemCursor; }
    QCheckBox *framesBox() const { return framesCheckBox; }

    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QRect accessibleItemRect(int index) const override;
    int accessibleCurrentItem() const override;
    void activateAccessibleItem(int index) override;
    QAccessible::Role accessibleItemsRole() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private Q_SLOTS:
    void framedChipsStateChanged(bool checked);

private:
    // The chip under the point, or a null rectangle.
    QRect chipAt(const QPoint &point) const;

    QColor targetColor;
    QVector<DB::ColorEntry> candidates;
    QHash<qint64, int> candidateIndex;
    DB::ColorEntry m_selectedEntry;
    QLabel *hintLabel = nullptr;
    QCheckBox *framesCheckBox = nullptr;
    QHash<QRect, qint64> chipRowIds;
    int itemCursor = 0;
};

} // namespace Velmar
