/*
 * Registers the "colorschemer" preview: it applies the environment's collection choices to the
 * settings, then places a colour schemer widget over the tab-page rectangle.
 */
#include "PreviewRegistry.h"
#include "PreviewSelection.h"
#include "PreviewStage.h"

#include "widgets/ColorSchemerWidget.h"

namespace {

// The tab pages' rectangle below the tab bar.
QRect tabPageRect()
{
    return Preview::mainLayout().tabPage;
}

const Preview::Registration colorSchemer(QStringLiteral("colorschemer"),
    {tabPageRect, [](Preview::Stage &stage, const QUuid &collection) {
         // The returned collection is dropped; only the settings this stores matter here.
         Preview::selectFromEnvironment(collection);
         stage.place(new Velmar::ColorSchemerWidget(nullptr), tabPageRect());
     }});

} // namespace
