#pragma once

#include "a11y/AccessibleItems.h"
#include "Enums.h"
#include "db/ColorEntry.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUuid>
#include <QVector>
#include <QWidget>

#include <vector>

namespace Velmar {

// The tab page of colour schemes for collections of card type "normal": one
// round button per scheme kind that the collection lists, its name under
// it, and below them the chips of the selected scheme for the selected
// colour. The chips are read from the collection's scheme tables in the way
// its card mode asks for (colour to colour, colour to card, card to card);
// a collection without a schemes page of its own shows the schemes of the
// nearest colour of a substitute collection.
//
// The widget keeps no selection: every paint reads the stored collection,
// page, row, scheme kind and neutral sub-kind, and the user's choice leaves
// as a signal for the main widget to store. The chip grid is rebuilt at
// paint time only when what it was built for changed. Rectangles have
// inclusive right and bottom edges.
//
// By keyboard the scheme buttons and then the chips, line by line, are
// items with a current one (see ItemCursor): Space and Return act as a
// click on a button; on a chip, whose drag is the mouse's way into My
// palette, they and Insert or + ask for the chip's colour in My palette.
class ColorSchemerWidget : public QWidget, public AccessibleItems
{
    Q_OBJECT

public:
    // What a chip grid is built for.
    struct SchemeKey
    {
        QUuid collection;
        int kind = 0;    // SchemeKind
        int subKind = 0; // neutral sub-kind 7, 8 or 9
        int pageIndex = 0;
        int rowIndex = 0;

        bool operator==(const SchemeKey &other) const;
        bool operator!=(const SchemeKey &other) const { return !(*this == other); }
    };

    // One chip of the grid.
    struct ChipInfo
    {
        QUuid collection; // whose row the chip shows
        qint64 pageId = -1;
        qint64 rowId = -1;
        QColor color;     // opaque
    };

    explicit ColorSchemerWidget(QWidget *parent = nullptr);
    ~ColorSchemerWidget() override;

    // The chip grid of L lines of at most perLine chips inside area: the
    // chip at (line, column), both from 0. Lines fewer than three are centred
    // vertically; the grid is left-aligned. Null when perLine is not positive.
    static QRect chipRectFor(const QRect &area, int lines, int perLine, int line, int column);
    // The area below the labels for a widget rectangle, its height cut to
    // 3 k + 1 pixels and at most 100.
    static QRect chipAreaFor(const QRect &widgetRect, int labelBottom);

    // The state that painting and hit-testing use, for tests and tools.
    QUuid currentSchemeCollection() const { return schemeCollection; }
    QVector<int> listedSchemeKinds() const { return schemeKinds; }
    QRect buttonRect(int kind) const { return buttonRects.value(kind); }
    QPainterPath buttonShape(int kind) const { return buttonShapes.value(kind); }
    QRect labelRect(int kind) const { return labelRects.value(kind); }
    // Whether the caption under kind's button is painted cut to fit (for
    // the neutral button: the stored neutral scheme's caption).
    bool captionCut(int kind) const;
    QSize buttonSize() const { return QSize(buttonWidth, buttonHeight); }
    QRect chipAreaRect() const { return chipArea; }
    SchemeKey lastBuiltKey() const { return builtKey; }
    const QHash<QRect, ChipInfo> &chipGrid() const { return chips; }
    // The mark-up tooltip of the chip at that rectangle of the grid, read on
    // first demand and kept until the grid is rebuilt; empty for no chip.
    QString chipTooltip(const QRect &chip) const;
    bool showsComplementaryNeutral() const { return hasComplementaryNeutral; }
    QPoint lastPressPosition() const { return pressPos; }

    // The keyboard's items: the listed kinds' buttons, then the chips in
    // reading order. The current one starts at the selected kind's button.
    int itemCount() const;
    int currentItem() const;
    // The item's rectangle: a button's image or a chip; null for none.
    QRect itemRect(int index) const;
    // The chip items' rectangles in reading order.
    QVector<QRect> orderedChipRects() const;

    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QString accessibleItemDescription(int index) const override;
    QRect accessibleItemRect(int index) const override;
    // A ring 3 px around the item, clear of the chip's own colour.
    QRect focusMarkRect(int index) const override;
    QAccessible::Role accessibleItemRole(int index) const override;
    void addAccessibleItemState(int index, QAccessible::State &state) const override;
    int accessibleCurrentItem() const override;
    void activateAccessibleItem(int index) override;
    QAccessible::Role accessibleItemsRole() const override;

Q_SIGNALS:
    // The user asked for another scheme kind (a button, its label or a chord).
    void schemeKindChangedInteractively(SchemeKind scheme);
    // The user toggled the neutral scheme between tonal (7) and complementary (8).
    void schemeNeutralSubKindChangedInteractively(SchemeKind scheme);
    // The user asked, by keyboard or a screen reader, for a chip's colour
    // in My palette: the keyboard's way of dragging it there.
    void colorForMyPaletteRequested(const DB::ColorEntry &row);

public Q_SLOTS:
    // Loads the collection's kinds, images and names; does not repaint.
    void selectedCollectionChanged(QUuid collectionId);

protected Q_SLOTS:
    // The chords Ctrl+S, Ctrl+1 .. Ctrl+S, Ctrl+9: the n-th listed kind.
    void switchToScheme1();
    void switchToScheme2();
    void switchToScheme3();
    void switchToScheme4();
    void switchToScheme5();
    void switchToScheme6();
    void switchToScheme7();
    void switchToScheme8();
    void switchToScheme9();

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
    // Builds the chip grid for the stored choice unless it shows it already;
    // returns the neutral sub-kind in force.
    int refreshChipGrid();
    // A click on the kind's button or label.
    void clickSchemeButton(int kind);
    // The chip's row; false when it cannot be read.
    bool chipRow(int index, DB::ColorEntry &row) const;
    void setCurrentItem(int index);
    void relayout(const QRect &r);
    void switchToScheme(int n);
    // The chip of the grid under pos; null in the gaps and outside the grid.
    QRect chipRectAt(const QPoint &pos) const;
    // The neutral toggle's answer: 8 after 7, else 7.
    static SchemeKind toggledSubKind(int storedSubKind);
    // The paint's key moved into the substitute collection; false (and key
    // left alone) when the selected colour cannot be mapped.
    bool mapIntoSubstitute(const QUuid &current, SchemeKey &key) const;

    // Each returns true when it rebuilt the grid, with the key it built for.
    bool buildColorToColorChips(const SchemeKey &key, SchemeKey &built);
    bool buildColorToCardChips(const SchemeKey &key, SchemeKey &built);
    bool buildCardToCardChips(const SchemeKey &key, SchemeKey &built);
    void addChip(const QRect &rect, const QUuid &collection, qint64 pageId, qint64 rowId, const QColor &color);
    // Lays rows out d to a line, starting a new line wherever lineKey of a
    // row differs from the row before; nothing unless the count fills whole
    // lines of a positive d.
    void addRowChips(const std::vector<DB::ColorEntry> &rows, const QUuid &collection,
                     int (*lineKey)(const DB::ColorEntry &row));
    // A scheme's caption as painted in its label: cut with an ellipsis to
    // the label's width.
    QString shownCaption(int kind, int nameKey, const QRect &label) const;

    QUuid schemeCollection;
    int buttonWidth = 0;
    int buttonHeight = 0;
    QHash<int, QImage> normalImages;
    QHash<int, QImage> selectedImages;
    QHash<int, QRect> buttonRects;
    QHash<int, QPainterPath> buttonShapes;
    QHash<int, QString> schemeNames;
    QHash<int, QRect> labelRects;
    QVector<int> schemeKinds;
    QRect chipArea;
    SchemeKey builtKey;
    QHash<QRect, ChipInfo> chips;
    // Tooltips cost three store reads each: only those hovered are read.
    mutable QHash<QRect, QString> chipTooltips;
    bool hasComplementaryNeutral = false;
    QImage complementaryMarkerNormal;
    QImage complementaryMarkerSelected;
    QPoint pressPos;
    // The chip under the last left press that hit no button; a row id of -1
    // when it hit none. A drag carries this chip, not the one under the
    // pointer, and only while the grid still shows it: a scheme switched by
    // its shortcut with the button held puts other rows at the same places.
    ChipInfo pressedChip;
    // The keyboard's current item; -1 until the keyboard moves it.
    int itemCursor = -1;
};

} // namespace Velmar
