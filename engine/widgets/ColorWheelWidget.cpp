#include "ColorWheelWidget.h"

#include "FixedSizes.h"
#include "a11y/FocusMark.h"
#include "a11y/ItemKeys.h"
#include "db/NavigationQueries.h"
#include "db/PageQueries.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/ThemeLookups.h"
#include "widgets/HueWord.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QScopeGuard>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Velmar {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double fullTurn = 2.0 * pi;

// x moved into [0, 2pi).
double wrapAngle(double x)
{
    double wrapped = std::fmod(x, fullTurn);
    if (wrapped < 0.0)
        wrapped += fullTurn;
    // A boundary meant to lie on 0 may come out a rounding error below it;
    // taken as 2pi it would leave a sliver of a range there.
    return wrapped >= fullTurn - 1e-12 ? 0.0 : wrapped;
}

// Degrees, possibly outside 0..360 or not finite, as radians in [0, 2pi).
// Wrapping in degrees first keeps whole-degree angles exact.
double normalisedRadians(double degrees)
{
    if (!std::isfinite(degrees))
        return 0.0;
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0)
        wrapped += 360.0;
    return wrapAngle(wrapped * pi / 180.0);
}

// Sixteenths of a degree for QPainter::drawArc, truncated toward zero.
int sixteenths(double radians)
{
    return int(radians * 180.0 / pi * 16.0);
}

void appendArc(QVector<ColorWheelWidget::SegmentArc> &out, double start, double end, int segment)
{
    ColorWheelWidget::SegmentArc arc;
    arc.startAngle = start;
    arc.endAngle = end;
    arc.bounds = ColorWheelWidget::SegmentArc::StartIncluded | ColorWheelWidget::SegmentArc::EndIncluded;
    arc.segment = segment;
    out.append(arc);
}

} // namespace

bool ColorWheelWidget::SegmentArc::contains(double angle) const
{
    const bool afterStart = (bounds & StartIncluded) ? angle >= startAngle : angle > startAngle;
    const bool beforeEnd = (bounds & EndIncluded) ? angle <= endAngle : angle < endAngle;
    return afterStart && beforeEnd;
}

ColorWheelWidget::ColorWheelWidget(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(colorWheelFixedSize);
    setMaximumSize(colorWheelFixedSize);
    setFixedSize(colorWheelFixedSize);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MouseTracking, true);
    loadCollection(Settings::lastUsedCollection());
    enableAccessibleItems(this);
}

ColorWheelWidget::~ColorWheelWidget() = default;

QSize ColorWheelWidget::sizeHint() const
{
    return colorWheelFixedSize;
}

QSize ColorWheelWidget::minimumSizeHint() const
{
    return colorWheelFixedSize;
}

QVector<ColorWheelWidget::SegmentArc> ColorWheelWidget::buildRanges(int count, double firstAngle, int orientation,
                                                                    const QVector<int> &segments)
{
    QVector<SegmentArc> out;
    if (count < 1)
        return out;
    // Only the segments that occur get ranges; going through those instead
    // of every number up to the count keeps a huge count cheap.
    QVector<int> occurring;
    for (int segment : segments) {
        if (segment >= 1 && segment <= count)
            occurring.append(segment);
    }
    std::sort(occurring.begin(), occurring.end());
    occurring.erase(std::unique(occurring.begin(), occurring.end()), occurring.end());

    if (count == 1) {
        if (!occurring.isEmpty())
            appendArc(out, 0.0, fullTurn, 1);
        return out;
    }

    const double s = fullTurn / count;
    const bool counterClockwise = orientation == OrientationCCW;
    // Boundary j (1..count + 1) between segments j - 1 and j. Each one is
    // computed by one expression, so neighbours share it exactly and a
    // click on it goes to the lower-numbered segment; the last boundary is
    // the first one a full turn on, which closes the circle without a gap.
    const double firstBoundary = counterClockwise ? firstAngle - s / 2.0 : firstAngle + s / 2.0;
    auto boundary = [&](int j) {
        if (j > count)
            return wrapAngle(firstBoundary);
        const double step = double(j - 1) * s;
        return wrapAngle(counterClockwise ? firstBoundary + step : firstBoundary - step);
    };

    for (int segment : occurring) {
        const double start = counterClockwise ? boundary(segment) : boundary(segment + 1);
        const double end = counterClockwise ? boundary(segment + 1) : boundary(segment);
        if (end > start) {
            appendArc(out, start, end, segment);
        } else if (counterClockwise) {
            // Crosses angle 0: the part after 0 first, as the segment is
            // reached counting upward.
            if (end > 0.0)
                appendArc(out, 0.0, end, segment);
            appendArc(out, start, fullTurn, segment);
        } else {
            appendArc(out, start, fullTurn, segment);
            if (end > 0.0)
                appendArc(out, 0.0, end, segment);
        }
    }
    return out;
}

double ColorWheelWidget::angleAt(const QPointF &centre, const QPointF &point)
{
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d <= 0.0)
        return 0.0;
    const double theta0 = std::asin(std::min(1.0, std::abs(dy) / d));
    const bool levelOrAbove = centre.y() - point.y() >= 0.0;
    if (point.x() < centre.x())
        return levelOrAbove ? pi - theta0 : pi + theta0;
    return levelOrAbove ? theta0 : fullTurn - theta0;
}

QPointF ColorWheelWidget::pointAt(double angle, double radius) const
{
    return QPointF(centre.x() + radius * std::cos(angle), centre.y() - radius * std::sin(angle));
}

double ColorWheelWidget::pointerAngle(int segment) const
{
    // Orientation 0 counts clockwise, as its ranges do.
    const double k = orientation == OrientationCCW ? 1.0 : -1.0;
    return wrapAngle(firstSegmentAngle + (double(segment) - 1.0) * segmentAngleValue * k);
}

int ColorWheelWidget::segmentAtAngle(double angle) const
{
    for (const SegmentArc &arc : ranges) {
        if (arc.contains(angle))
            return arc.segment;
    }
    return 0;
}

int ColorWheelWidget::segmentAt(const QPointF &pos) const
{
    const double d = std::hypot(pos.x() - centre.x(), pos.y() - centre.y());
    if (!(d > 0.0 && d <= hitRadius))
        return 0;
    return segmentAtAngle(angleAt(centre, pos));
}

QRectF ColorWheelWidget::arcRect() const
{
    return QRectF(centre.x() - arcRadius, centre.y() - arcRadius, 2.0 * arcRadius, 2.0 * arcRadius);
}

void ColorWheelWidget::selectedCollectionChanged(const QUuid &collectionId)
{
    loadCollection(collectionId);
}

void ColorWheelWidget::loadCollection(const QUuid &collection)
{
    background = globalThemeImage(QStringLiteral("image.widget.color.wheel.background"), size());
    ranges.clear();
    DB::getSegments(collection, segments);

    centre = QPointF(60.0, 61.0);
    hubRadius = 6.0;
    hitRadius = 57.0;
    pointerRadius = 45.0;
    arcRadius = 48.0;

    segmentCountValue = CollectionSettings::numOfSegments(collection);
    firstSegmentAngle = normalisedRadians(CollectionSettings::firstSegmentAngle(collection));
    orientation = CollectionSettings::segmentIncrementOrientation(collection);
    // Without a segment there is no angle to divide the wheel by.
    segmentAngleValue = segmentCountValue >= 1 ? fullTurn / segmentCountValue : 0.0;
    ranges = buildRanges(segmentCountValue, firstSegmentAngle, orientation, segments);
    wheelNotches.reset();

    shownSegments.clear();
    for (const SegmentArc &arc : std::as_const(ranges)) {
        if (!shownSegments.contains(arc.segment))
            shownSegments.append(arc.segment);
    }
    std::sort(shownSegments.begin(), shownSegments.end());
    keyCursor = -1;
    setAccessibleName(localizedOr(collection, QStringLiteral("accessible.wheel"), QStringLiteral("Colour wheel")));
}

QVector<int> ColorWheelWidget::wheelSegments() const
{
    return shownSegments;
}

int ColorWheelWidget::currentSegmentIndex() const
{
    if (shownSegments.isEmpty())
        return -1;
    if (keyCursor >= 0)
        return std::min(keyCursor, int(shownSegments.size()) - 1);
    const int stored = int(shownSegments.indexOf(Settings::segmentIndex(Settings::lastUsedCollection())));
    return std::max(stored, 0);
}

QRect ColorWheelWidget::segmentMarkRect(int segment) const
{
    if (segmentCountValue < 1)
        return QRect();
    const QPointF middle = pointAt(pointerAngle(segment), (arcRadius + hitRadius) / 2.0 - 1.0);
    const int side = 16;
    return QRect(int(std::lround(middle.x())) - side / 2, int(std::lround(middle.y())) - side / 2, side, side);
}

void ColorWheelWidget::setCurrentSegmentIndex(int index)
{
    if (index < 0 || index >= shownSegments.size())
        return;
    const bool moved = index != currentSegmentIndex();
    keyCursor = index;
    if (moved) {
        update();
        announceCurrentItem(this, index);
    }
}

void ColorWheelWidget::keyPressEvent(QKeyEvent *event)
{
    const ItemKey key = itemKeyOf(event);
    switch (shownSegments.isEmpty() ? ItemKeyAction::None : key.action) {
    case ItemKeyAction::Move:
        // Page Up and Page Down have no meaning on a wheel.
        if (key.key == Qt::Key_PageUp || key.key == Qt::Key_PageDown)
            break;
        setCurrentSegmentIndex(
            steppedItem(currentSegmentIndex(), int(shownSegments.size()), key.key, ItemRow::Ring));
        takeItemKey(this, event);
        return;
    case ItemKeyAction::Activate:
        activateAccessibleItem(currentSegmentIndex());
        takeItemKey(this, event);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void ColorWheelWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    announceCurrentItemAfterFocusIn(this);
}

int ColorWheelWidget::accessibleItemCount() const
{
    return int(shownSegments.size());
}

QString ColorWheelWidget::accessibleItemName(int index) const
{
    if (index < 0 || index >= shownSegments.size())
        return QString();
    const int segment = shownSegments.at(index);
    const QUuid collection = Settings::lastUsedCollection();
    // The hue the wheel's picture shows where the segment's mark lies: a
    // user hears a colour, not a number.
    const QPoint middle = segmentMarkRect(segment).center();
    QString name = background.valid(middle) ? hueWord(collection, background.pixelColor(middle)) : QString();
    if (name.isEmpty())
        name = QStringLiteral("Segment %1").arg(segment);
    return localizedOr(collection, QStringLiteral("accessible.segment.%1").arg(segment), name);
}

QRect ColorWheelWidget::accessibleItemRect(int index) const
{
    return index < 0 || index >= shownSegments.size() ? QRect() : segmentMarkRect(shownSegments.at(index));
}

void ColorWheelWidget::addAccessibleItemState(int index, QAccessible::State &state) const
{
    state.selectable = true;
    state.selected = shownSegments.value(index) == Settings::segmentIndex(Settings::lastUsedCollection());
}

void ColorWheelWidget::activateAccessibleItem(int index)
{
    if (index < 0 || index >= shownSegments.size())
        return;
    setCurrentSegmentIndex(index);
    chooseSegment(shownSegments.at(index));
}

void ColorWheelWidget::chooseSegment(int k)
{
    const QUuid collection = Settings::lastUsedCollection();
    int found = k;
    DB::findSegment(collection, k, Settings::moodFilter(collection), Settings::exteriorColors(collection), found);
    const ItemChangeWatch watch(this);
    emit segmentChangedInteractively(found);
}

void ColorWheelWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || pressed)
        return;
    const QPointF pos = event->position();
    if (std::hypot(pos.x() - centre.x(), pos.y() - centre.y()) > hitRadius)
        return;
    pressed = true;
    mouseMoveEvent(event);
}

void ColorWheelWidget::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
}

void ColorWheelWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    const int segment = segmentAt(event->position());
    if (segment < 1)
        return;
    // The keyboard goes on from the clicked segment.
    const int index = int(shownSegments.indexOf(segment));
    if (index >= 0 && index != keyCursor) {
        keyCursor = index;
        update();
    }
    chooseSegment(segment);
}

void ColorWheelWidget::wheelEvent(QWheelEvent *event)
{
    const int notches = wheelNotches.add(event);
    // One event turns the wheel once at most: every step asks the store
    // and reports, and a wild delta would ask millions of times. A turn
    // visits each segment that has pages once, however large the count.
    QVector<int> occurring;
    for (int segment : std::as_const(segments)) {
        if (segment >= 1 && segment <= segmentCountValue && !occurring.contains(segment))
            occurring.append(segment);
    }
    const qint64 turn = std::min<qint64>(std::max(segmentCountValue, 0), std::max<qint64>(occurring.size(), 1));
    const qint64 steps = std::min<qint64>(std::abs(qint64(notches)), turn);
    // Away from the user steps back, toward the user forward.
    for (qint64 i = 0; i < steps; ++i)
        stepSegment(notches > 0 ? -1 : 1);
}

int ColorWheelWidget::nextOccurringSegment(int c, int step) const
{
    const int n = segmentCountValue;
    int best = 0;
    int wrapped = 0;
    for (int segment : segments) {
        if (segment < 1 || segment > n)
            continue;
        if (step > 0) {
            if (segment > c && (best == 0 || segment < best))
                best = segment;
            if (wrapped == 0 || segment < wrapped)
                wrapped = segment;
        } else {
            if (segment < c && segment > best)
                best = segment;
            if (segment > wrapped)
                wrapped = segment;
        }
    }
    return best != 0 ? best : wrapped;
}

void ColorWheelWidget::stepSegment(int step)
{
    const qint64 n = segmentCountValue;
    if (n < 1)
        return;
    const QUuid collection = Settings::lastUsedCollection();
    auto wrapped = [n](qint64 c) { return c < 1 ? n : (c > n ? 1 : c); };

    // The first step lands on the neighbour whatever it holds: with no page
    // passing the filters the store answers with that segment itself.
    int c = int(wrapped(qint64(Settings::segmentIndex(collection)) + step));
    qint64 travelled = 1;
    for (;;) {
        int found = c;
        DB::findSegment(collection, c, Settings::moodFilter(collection), Settings::exteriorColors(collection),
                        found);
        if (found == c) {
            emit segmentChangedInteractively(c);
            return;
        }
        // A segment without pages can never be the store's answer, so the
        // steps over such numbers are taken at once. At most one turn.
        const int next = nextOccurringSegment(c, step);
        if (next < 1)
            return;
        travelled += step > 0 ? (next > c ? next - c : next + n - c) : (next < c ? c - next : c + n - next);
        if (travelled > n)
            return;
        c = next;
    }
}

void ColorWheelWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Last, over everything the body paints, however it ends.
    const int current = currentSegmentIndex();
    const QRect markRect = current < 0 ? rect() : segmentMarkRect(shownSegments.at(current));
    const auto markFocus = qScopeGuard([&] { paintFocusMark(&painter, this, markRect); });
    painter.drawImage(QPoint(0, 0), background);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(centre.x() - hubRadius, centre.y() - hubRadius, 2.0 * hubRadius + 1.0,
                               2.0 * hubRadius + 1.0));

    if (segmentCountValue < 1)
        return;
    const QUuid collection = Settings::lastUsedCollection();
    const double a = pointerAngle(Settings::segmentIndex(collection));

    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(centre, pointAt(a, pointerRadius - 5.0));

    QPen cosmetic(Qt::white, 0);
    painter.setPen(cosmetic);
    painter.setBrush(Qt::white);
    const QPolygonF head {pointAt(a, pointerRadius - 1.0), pointAt(a + pi / 20.0, pointerRadius - 9.0),
                          pointAt(a - pi / 20.0, pointerRadius - 9.0)};
    painter.drawPolygon(head, Qt::OddEvenFill);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawArc(arcRect(), sixteenths(a - segmentAngleValue / 2.0), sixteenths(segmentAngleValue));
}

} // namespace Velmar
