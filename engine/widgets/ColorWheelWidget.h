#pragma once

#include "a11y/AccessibleItems.h"
#include "WheelNotches.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QUuid>
#include <QVector>
#include <QWidget>

namespace Velmar {

// The wheel with which the user picks the segment (a sector) of the current
// collection: the theme's wheel picture with a white pointer and arc over
// the stored segment. Clicks, drags and the mouse wheel choose a segment
// that has pages passing the stored mood and exterior filters and report it
// for the main widget to store; the widget itself keeps no segment.
//
// Angles are in radians, counter-clockwise from the positive x axis with y
// pointing up: the point at angle a and radius r is
// (centre.x + r cos a, centre.y - r sin a).
//
// By keyboard the wheel has a current segment (a cursor, not the stored
// segment), one of wheelSegments(): the arrows move it around the wheel,
// wrapping, Home and End go to the first and last, Space and Return choose
// it as a click on it does. Screen readers see one list item per segment.
class ColorWheelWidget : public QWidget, public AccessibleItems
{
    Q_OBJECT

public:
    // One hit-test range of a segment; a segment that crosses angle 0 has
    // two, one on either side.
    struct SegmentArc
    {
        enum Bound : quint8 {
            EndIncluded = 0x1,
            StartIncluded = 0x2
        };

        double startAngle = 0.0;
        double endAngle = 0.0;
        quint8 bounds = 0;
        int segment = 0;

        bool contains(double angle) const;
    };

    explicit ColorWheelWidget(QWidget *parent = nullptr);
    ~ColorWheelWidget() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Geometry rules, shared by painting, hit-testing and tests.
    // The ranges of the segments 1..count that occur in segments, in segment
    // order, every one inside [0, 2pi] and closed at both ends. Segment 1 is
    // centred on firstAngle (radians); the others follow counter-clockwise
    // for orientation 2 and clockwise otherwise. None when count is below 1.
    static QVector<SegmentArc> buildRanges(int count, double firstAngle, int orientation,
                                           const QVector<int> &segments);
    // The angle of point seen from centre, in [0, 2pi); 0 at the centre.
    static double angleAt(const QPointF &centre, const QPointF &point);

    QPointF wheelCentre() const { return centre; }
    double wheelHitRadius() const { return hitRadius; }
    int segmentCount() const { return segmentCountValue; }
    // 0 when the collection names no segment count of at least 1.
    double segmentAngle() const { return segmentAngleValue; }
    // Radians in [0, 2pi).
    double firstAngle() const { return firstSegmentAngle; }
    const QVector<SegmentArc> &segmentRanges() const { return ranges; }
    const QVector<int> &collectionSegments() const { return segments; }

    QPointF pointAt(double angle, double radius) const;
    // Where the pointer points for that segment, in [0, 2pi).
    double pointerAngle(int segment) const;
    // The first range in list order that holds the angle, so that on a
    // shared boundary the lower-numbered segment wins; 0 when none does.
    int segmentAtAngle(double angle) const;
    // The segment under a widget position: 0 at the centre, beyond the hit
    // radius or over a sector without pages.
    int segmentAt(const QPointF &pos) const;
    QRectF arcRect() const;

    // The segments the wheel shows, in segment order: those of the
    // collection's pages within 1..segmentCount(), each once.
    QVector<int> wheelSegments() const;
    // The keyboard's current segment, an index into wheelSegments(); -1
    // when there is none.
    int currentSegmentIndex() const;
    // Where a segment's focus mark and accessible rectangle lie: a square
    // over the segment's middle, near the rim.
    QRect segmentMarkRect(int segment) const;

    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QRect accessibleItemRect(int index) const override;
    void addAccessibleItemState(int index, QAccessible::State &state) const override;
    int accessibleCurrentItem() const override { return currentSegmentIndex(); }
    void activateAccessibleItem(int index) override;

Q_SIGNALS:
    void segmentChangedInteractively(int newSegment);

public Q_SLOTS:
    void selectedCollectionChanged(const QUuid &collectionId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void loadCollection(const QUuid &collection);
    // One step of the mouse wheel (+1 toward the user), skipping segments
    // without pages that pass the filters.
    void stepSegment(int step);
    // The next candidate after c in the step's direction among the
    // collection's segments within 1..n, wrapping; 0 when there is none.
    int nextOccurringSegment(int c, int step) const;
    // What a click on segment k does: the store's segment for it under the
    // filters is reported.
    void chooseSegment(int k);
    void setCurrentSegmentIndex(int index);

    QImage background;
    QVector<SegmentArc> ranges;
    QVector<int> segments;
    QPointF centre;
    double hubRadius = 0.0;
    double hitRadius = 0.0;
    double pointerRadius = 0.0;
    double arcRadius = 0.0;
    int segmentCountValue = 0;
    double firstSegmentAngle = 0.0;
    int orientation = 0;
    double segmentAngleValue = 0.0;
    bool pressed = false;
    WheelNotches wheelNotches;
    QVector<int> shownSegments;
    // -1 until the keyboard or a click sets it: then the stored segment.
    int keyCursor = -1;
};

} // namespace Velmar
