/*
 * Works out where the keyboard's current item goes among painted item rectangles. movedItemCursor
 * sends each key to its rule. Left and Right are index steps, Up and Down go through lineStep, and
 * Page Up and Page Down go through pageStep, which repeats lineStep. Lines are told apart only by
 * equal top edges, so the rectangles must keep that layout for vertical moves to work.
 */
#include "a11y/ItemCursor.h"

#include <Qt>

#include <cstdlib>

namespace Velmar {

namespace {

// The item of the next line up (step -1) or down (step +1) nearest in x to
// the item at from; from when there is no such line.
int lineStep(const QVector<QRect> &items, int from, int step)
{
    // First pass: among tops beyond this one in the step's direction, keep the nearest, which is
    // the adjacent line.
    const int top = items.at(from).top();
    int lineTop = 0;
    bool found = false;
    for (const QRect &item : items) {
        const bool beyond = step > 0 ? item.top() > top : item.top() < top;
        if (beyond && (!found || (step > 0 ? item.top() < lineTop : item.top() > lineTop))) {
            lineTop = item.top();
            found = true;
        }
    }
    if (!found)
        return from;
    const int x = items.at(from).center().x();
    int best = from;
    int bestDistance = 0;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).top() != lineTop)
            continue;
        const int distance = std::abs(items.at(i).center().x() - x);
        // best starts as from, which is not on lineTop, so the first item on the line is always
        // taken; a tie keeps the earlier item. For example, centres at x 10, 50 and 90 seen from x
        // 60 give distances 50, 10 and 30, so the middle one wins.
        if (best == from || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int pageStep(const QVector<QRect> &items, int from, int step, int pageHeight)
{
    if (pageHeight <= 0)
        return from;
    const int start = items.at(from).top();
    int at = lineStep(items, from, step);
    while (at != from) {
        const int next = lineStep(items, at, step);
        if (next == at || std::abs(items.at(next).top() - start) > pageHeight)
            break;
        at = next;
    }
    return at;
}

} // namespace

bool isItemCursorKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

int movedItemCursor(const QVector<QRect> &items, int current, int key, int pageHeight)
{
    const int count = items.size();
    if (count == 0)
        return -1;
    // An out-of-range current is treated as none: End picks the last item, and every other key,
    // Left included, picks the first.
    if (current < 0 || current >= count)
        return key == Qt::Key_End ? count - 1 : 0;
    switch (key) {
    case Qt::Key_Left:
        return current > 0 ? current - 1 : current;
    case Qt::Key_Right:
        return current + 1 < count ? current + 1 : current;
    case Qt::Key_Up:
        return lineStep(items, current, -1);
    case Qt::Key_Down:
        return lineStep(items, current, 1);
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return count - 1;
    case Qt::Key_PageUp:
        return pageStep(items, current, -1, pageHeight);
    case Qt::Key_PageDown:
        return pageStep(items, current, 1, pageHeight);
    default:
        return current;
    }
}

} // namespace Velmar
