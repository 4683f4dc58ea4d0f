#pragma once

#include "db/ColorTrendsetGroup.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUuid>
#include <QVector>
#include <QWidget>

class QFontMetrics;

namespace Velmar {

// The scrolled content of the colour-trend page: one header line per group
// (open or closed icon and the group's name) and, under an open group, its
// chips with their two names, wrapped into as many lines as the width needs.
// A press on a group's icon opens or closes it and stores the state for the
// current collection; a chip can be dragged away as a plain RGB colour.
//
// For the keyboard the group headers and the chips of open groups, in
// reading order, are items with a current one; the page around the
// viewport moves it and acting on a header opens or closes its group.
//
// Rectangles have inclusive right and bottom edges.
class ColorTrendsetViewport : public QWidget
{
    Q_OBJECT

public:
    explicit ColorTrendsetViewport(QWidget *parent = nullptr);
    ~ColorTrendsetViewport() override;

    // Reads the collection's groups (its own and the shared ones) and their
    // stored open states; the icons come from the global theme.
    void loadGroups(const QUuid &collection);
    // Lays the groups out for the current width and resizes the viewport to
    // their height.
    void relayout();

    // Geometry of the last layout, for hit-testing, painting and tests.
    // The group ids in ascending group order, one group per order value.
    QList<qint64> groupIds() const { return groupOrder; }
    bool isGroupOpen(qint64 groupId) const { return openStates.value(groupId, false); }
    // The group's header line and, when open, its chips; null when the group
    // is not laid out.
    QRect groupRect(qint64 groupId) const;
    // The chip of the entry in the group; null when it is not laid out.
    QRect chipRect(qint64 groupId, qint64 entryId) const;
    // Where a press opens or closes the group: a square of the open icon's
    // height at the group rectangle's top-left.
    QRect iconSquare(const QRect &groupRect) const;
    // Where a chip's two names go, as the layout reserves them.
    static QRect firstLabelRect(const QRect &chip, const QSize &textSize);
    static QRect secondLabelRect(const QRect &firstLabel, const QSize &textSize);
    // Where the second name is painted: a pixel lower than the layout keeps
    // it, as high as the first name.
    static QRect paintedSecondLabelRect(const QRect &firstLabel, const QSize &textSize);

    // The keyboard's items of the last layout: each group's header line
    // (icon and name), then, under an open group, each chip with its names.
    int itemCount() const { return int(items.size()); }
    QRect itemRect(int index) const;
    // The item's group and entry; the entry is -1 for a header.
    qint64 itemGroup(int index) const;
    qint64 itemEntry(int index) const;
    // The collection row a chip stands for; -1 for a header or none.
    qint64 itemRowId(int index) const;
    // What a screen reader speaks: a group's name, a chip's names and colour.
    QString itemName(int index) const;
    // The current item, kept on the same header or chip across layouts;
    // -1 without items.
    int currentItem() const;
    // Moves the current item for a cursor key; pageHeight is the visible
    // height. Returns the new current item.
    int moveCurrentItem(int key, int pageHeight);
    void setCurrentItem(int index);
    // What a click does on the item: a header opens or closes its group, a
    // chip only starts a drag.
    void activateItem(int index);
    // The widget that has the focus for this content, whose focus mark is
    // drawn around the current item.
    void setFocusOwner(QWidget *owner) { focusOwner = owner; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Hit
    {
        qint64 groupId = -1;
        bool onIcon = false;
        qint64 entryId = -1; // -1: no chip
    };

    // The first group rectangle that holds pos, and what in it was hit.
    Hit hitAt(const QPoint &pos) const;
    // No chip pressed: a move starts no drag.
    void forgetPressedChip();
    // Opens or closes the group, stores that and lays out again.
    void toggleGroup(qint64 groupId);

    struct Item
    {
        qint64 groupId = -1;
        qint64 entryId = -1; // -1: the group's header
        QRect rect;
    };

    QHash<qint64, DB::ColorTrendsetGroup> groups;
    QList<qint64> groupOrder;
    QImage openIcon;
    QImage closedIcon;
    QHash<qint64, bool> openStates;
    QHash<QRect, qint64> groupRects;
    QHash<qint64, QHash<QRect, qint64>> chipRects;
    QColor pressedColor;
    QString pressedLabel;
    QString pressedName1;
    QString pressedName2;
    QPoint pressPos;
    bool inRelayout;
    QVector<Item> items;
    int itemCursor = 0;
    QWidget *focusOwner = nullptr;
};

} // namespace Velmar
