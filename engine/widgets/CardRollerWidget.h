#pragma once

#include "a11y/AccessibleItems.h"
#include "Enums.h"
#include "WheelNotches.h"
#include "db/ColorPage.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QUuid>
#include <QVector>
#include <QWidget>

#include <array>

class QFont;
class QPainter;

namespace Velmar {

// Three colour cards side by side: the previous, the current and the next
// page of the current collection under the stored mood and exterior
// filters, each a stack of chips under a caption. The widget keeps no
// navigation state: every paint reads the stored page and row, and every
// user action leaves as a signal for the main widget to store and repaint.
//
// Cards are numbered 0 (left, previous page), 1 (middle, current page) and
// 2 (right, next page). Rectangles have inclusive right and bottom edges.
//
// Keys: a current chip on the middle card (the keyboard's cursor, at the
// selected row until a key or a click moves it). Up and Down move it, and
// roll to the previous card's last chip or the next card's first past the
// ends; Left and Right, Page Up and Page Down roll, keeping its place; Home
// and End go to the first and last chip; Return and Space choose it as a
// click does; Insert and + ask for it in My palette. The middle card's
// chips are the widget's accessible items.
class CardRollerWidget : public QWidget, public AccessibleItems
{
    Q_OBJECT

public:
    explicit CardRollerWidget(QWidget *parent = nullptr);
    ~CardRollerWidget() override;

    // The marker over hidden MTO chips: the collection's "image.mto", or a
    // 96 x 50 placeholder.
    void loadMtoPixmap(const QUuid &collection);

    // Geometry rules, shared by resizing, painting, hit-testing and tests.
    // Height of one line of text in the font; the caption strip is one pixel
    // taller.
    static int captionHeight(const QFont &font);
    // Card rectangle for a widget of that size; null for a card outside 0..2.
    static QRect cardRectFor(int card, const QSize &size, int captionHeight);
    static QRect captionRectFor(const QRect &cardRect, int captionHeight);
    // The chips of a page with rowCount rows inside the card's frame, top to
    // bottom with one pixel between them; the last one takes the remainder.
    static QVector<QRect> chipRectsFor(const QRect &cardRect, int rowCount);
    // A card's caption before eliding: the page's name in the first column
    // of the loaded page display order, else its page index.
    static QString captionText(const DB::ColorPage &page);

    // The geometry of the last resize (null before the first one).
    QRect cardRect(int card) const;
    QRect captionRect(int card) const;
    // Union of the three cards: where drops are taken.
    QRect dropArea() const { return cardsRect; }
    // The chips of a card as painted last, in row order; empty before the
    // first paint and after a paint whose pages could not be read.
    QVector<QRect> paintedChipRects(int card) const;
    QPixmap mtoMarker() const { return mtoPixmap; }
    // How many times the three pages were read from the store; a paint
    // whose inputs did not change reuses the last read.
    int pageReadCount() const { return pageReads; }
    // How many single pages those reads took from the store; pages already
    // held (after a roll, the new current page and one neighbour) are kept.
    int storePageReadCount() const { return storeReads; }

    // The frame rings of a card, and the one-pixel outline of a chip, as
    // painted on the card roller.
    static void paintFrames(QPainter &painter, const QRect &cardRect);
    static void paintChipOutline(QPainter &painter, const QRect &chip, const QColor &color);

    // The keyboard's current chip on the middle card, counted from 0; -1
    // when the card shows no chip.
    int currentChip() const;

    // The middle card's chips, for screen readers.
    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QString accessibleItemDescription(int index) const override;
    QRect accessibleItemRect(int index) const override;
    void addAccessibleItemState(int index, QAccessible::State &state) const override;
    int accessibleCurrentItem() const override;
    void activateAccessibleItem(int index) override;

Q_SIGNALS:
    // Once per whole notch the wheel turned (away from the user: Backward),
    // or a chip of a side card was pressed (left card Backward, right card
    // Forward).
    void roll(Direction dir);
    // A dropped chip lies on another page of the current collection.
    void pageChangedInteractively(int newPage);
    // A chip was pressed, or a dropped chip lies in another row; newRow is
    // the row index, counted from 1.
    void rowChangedInteractively(int newRow);
    // A dropped chip belongs to another collection; the receiver switches
    // to it before returning, or refuses.
    void collectionSelectedInteractively(const QUuid &collectionId);
    // Insert or + on the current chip: that colour, of the current
    // collection, is wanted in My palette.
    void colorForMyPaletteRequested(const DB::ColorEntry &row);

public Q_SLOTS:
    // Reloads the MTO marker only; the main widget asks for the repaint.
    void selectedCollectionChanged(const QUuid &collectionId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Everything the three pages are read for.
    struct PagesKey
    {
        QUuid collection;
        QString databasePath;
        qint64 dbId = -1;
        // The store's reading of the pages: another one after the file changed.
        int revision = 0;
        int pageIndex = 0;
        int mood = 0;
        bool exterior = false;
        bool hideMto = false;

        bool operator==(const PagesKey &other) const;
        // Equal but for the page index: kept pages are still what the store
        // would give.
        bool sameSource(const PagesKey &other) const;
    };

    struct ChipHit
    {
        int card = -1;
        int chip = -1;
        bool isValid() const { return card >= 0 && chip >= 0; }
    };

    // The first card in drawOrder that contains pos, and the first of its
    // painted chips that contains it; no chip for a card's border or caption.
    ChipHit chipAt(const QPoint &pos) const;
    // The row of a chip on one of the cards as painted last; false when the
    // collection changed or no card shows that row now.
    bool shownChip(const QUuid &collection, qint64 rowId, DB::ColorEntry &row) const;
    int chipIndexAt(int card, const QPoint &pos) const;
    // What a click on a chip does: a side card rolls, then the chip at that
    // place is selected unless it is already, or is a hidden MTO chip.
    void chooseChip(int card, int chip);
    // The key the pages are read for now, from the stored state.
    PagesKey storedPagesKey() const;
    // The pages as the next paint would show them; false when unreadable.
    bool pagesNow() const;
    // Where the keys take the current chip.
    enum class RollTarget { FirstChip, LastChip, SamePlace };
    // The main widget rolls, as for a notch of the wheel; the current chip
    // goes to target on the new middle card, or stays when nothing rolled.
    void rollByKey(Direction dir, RollTarget target);
    // Moves the keyboard's current chip, repaints and tells screen readers.
    void setCurrentChip(int chip);
    // True when the collection hides its MTO colours behind the marker.
    static bool hidesMto(const QUuid &collection);
    // Reads the pages unless the last good read was for the same key;
    // false when they cannot be read.
    bool loadPages(const PagesKey &key);
    // The frames of the three cards for the current size.
    void updateFramePixmap();
    void jumpTo(const QUuid &collection, const DB::ColorPage &page, const DB::ColorEntry &row);
    // The row a dropped plain colour stands for, if any, and its collection.
    bool matchDroppedColor(const QColor &color, const QString &name1, const QString &name2,
                           DB::ColorEntry &row, QUuid &collection) const;

    QPixmap mtoPixmap;
    QVector<int> drawOrder;
    std::array<DB::ColorPage, 3> pages;
    PagesKey pagesKey;
    // The pages serve later paints of the same key: only when all three
    // came with rows.
    bool pagesValid = false;
    // The last read of pagesKey succeeded, complete or not.
    bool pagesRead = false;
    int pageReads = 0;
    int storeReads = 0;
    QPixmap framePixmap;
    std::array<QRect, 3> cardRects;
    QRect cardsRect;
    std::array<QRect, 3> captionRects;
    std::array<QVector<QRect>, 3> chipRects;
    QPoint pressPos;
    // The middle card's chip under the last left press, by collection and
    // row id (0 when it hit none): the cards may roll before the first move,
    // and the drag carries this chip, not the one under the pointer.
    QUuid pressedCollection;
    qint64 pressedRowId = 0;
    WheelNotches wheelNotches;
    // The keyboard's current chip and the page index it was put on; on any
    // other page the cursor is back at the selected row.
    int cursorChip = -1;
    int cursorPage = -1;
};

} // namespace Velmar
