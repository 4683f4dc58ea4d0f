#pragma once

#include "a11y/AccessibleItems.h"
#include "db/ColorEntry.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <array>
#include <vector>

namespace Velmar {

// The colour-scheme tab page of collections of card type "sintara": for the
// selected colour exactly three chips side by side under three captions,
// the first wide contrast colour, the contrast colour and the second wide
// contrast colour. No choice; the chips are read again at every paint.
// Rectangles have inclusive right and bottom edges.
//
// By keyboard the three chips are items with a current one, moved by Left,
// Right, Home and End; Space, Return, Insert and + ask for its colour in My
// palette, the keyboard's way of dragging it there.
class ColorSchemerSintaraWidget : public QWidget, public AccessibleItems
{
    Q_OBJECT

public:
    struct Caption
    {
        QRect rect;
        QString text;
    };

    struct Chip
    {
        QRect rect;
        DB::ColorEntry entry;
    };

    explicit ColorSchemerSintaraWidget(QWidget *parent = nullptr);
    ~ColorSchemerSintaraWidget() override;

    // Caption (even index) and chip (odd index) rectangles of the three
    // columns for a widget rectangle and font height: caption 1, chip 1,
    // caption 2, chip 2, caption 3, chip 3.
    static std::array<QRect, 6> layoutFor(const QRect &widgetRect, int fontHeight);

    // The state that painting and hit-testing use, for tests and tools.
    const std::vector<Caption> &paintedCaptions() const { return captions; }
    const std::vector<Chip> &paintedChips() const { return chips; }
    QList<QString> paintedChipTooltips() const { return chipTooltips; }
    // Column 0..2; null before the first layout.
    QRect captionRect(int column) const;
    QRect chipRect(int column) const;
    QPoint lastPressPosition() const { return pressPos; }

    // The keyboard's current chip, 0..2; -1 while no chip is shown.
    int currentItem() const;

    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QString accessibleItemDescription(int index) const override;
    QRect accessibleItemRect(int index) const override;
    // A ring 3 px around the item, clear of the chip's own colour.
    QRect focusMarkRect(int index) const override;
    int accessibleCurrentItem() const override;
    void activateAccessibleItem(int index) override;

Q_SIGNALS:
    // The user asked, by keyboard or a screen reader, for a chip's colour
    // in My palette.
    void colorForMyPaletteRequested(const DB::ColorEntry &row);

public Q_SLOTS:
    // Reloads the caption texts; does not repaint.
    void selectedCollectionChanged(QUuid collectionId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void loadCollection(const QUuid &collection);
    void relayout(const QRect &r);
    // The three rows of the selected colour, as a paint reads them; empty
    // when there are not exactly three.
    static std::vector<DB::ColorEntry> readRows();

    std::vector<Caption> captions;
    std::vector<Chip> chips;
    QList<QString> chipTooltips;
    QString wideContrastCaption1;
    QString wideContrastCaption2;
    QString contrastCaption;
    std::array<QRect, 6> layoutRects;
    QPoint pressPos;
    // The row of the chip under the last left press, 0 when it hit none, and
    // the collection it came from: the selected colour may change before the
    // first move, and the drag carries this chip, not the one under the
    // pointer.
    QUuid pressedCollection;
    qint64 pressedRowId = 0;
    // The keyboard's current chip.
    int itemCursor = 0;
};

} // namespace Velmar
