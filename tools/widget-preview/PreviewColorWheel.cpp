#include "PreviewRegistry.h"
#include "PreviewStage.h"

#include "FixedSizes.h"
#include "settings/Settings.h"
#include "widgets/ColorWheelWidget.h"

namespace {

// Centred under the collection selector, 10 px below it.
QRect colorWheelRect()
{
    return Preview::mainLayout().wheel;
}

const Preview::Registration colorWheel(QStringLiteral("colorwheel"),
    {colorWheelRect, [](Preview::Stage &stage, const QUuid &collection) {
         // A segment off the first angle, so that pointer and arc show their turn.
         Velmar::Settings::setSegmentIndex(collection, 3);
         stage.place(new Velmar::ColorWheelWidget(nullptr), colorWheelRect());
     }});

} // namespace
