#include "PreviewRegistry.h"
#include "PreviewStage.h"

#include "FixedSizes.h"
#include "settings/Settings.h"
#include "widgets/ColorWheelWidget.h"

namespace {

// Centred under the collection selector, 10 px below it.
QRect colorWheelRect()
{
    const QRect selector(QPoint(0, 71), Velmar::collectionSelectFixedSize);
    const QSize wheel = Velmar::colorWheelFixedSize;
    return QRect(QPoint(selector.left() + (selector.width() - wheel.width()) / 2, selector.bottom() + 10), wheel);
}

const Preview::Registration colorWheel(QStringLiteral("colorwheel"),
    {colorWheelRect, [](Preview::Stage &stage, const QUuid &collection) {
         // A segment off the first angle, so that pointer and arc show their turn.
         Velmar::Settings::setSegmentIndex(collection, 3);
         stage.place(new Velmar::ColorWheelWidget(nullptr), colorWheelRect());
     }});

} // namespace
