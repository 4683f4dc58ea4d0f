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
#include <QWidget>

class QFontMetrics;

namespace Velmar {

// The scrolled content of the colour-trend page: one header line per group
// (open or closed icon and the group's name) and, under an open group, its
// chips with their two names, wrapped into as many lines as the width needs.
// A press on a group's icon opens or closes it and stores the state for the
// current collection; a chip can be dragged away as a plain RGB colour.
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
};

} // namespace Velmar
