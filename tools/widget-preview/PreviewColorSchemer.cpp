#include "PreviewRegistry.h"
#include "PreviewSelection.h"
#include "PreviewStage.h"

#include "widgets/ColorSchemerWidget.h"

namespace {

// The tab pages' rectangle below the tab bar.
QRect tabPageRect()
{
    return QRect(235, 101, 565, 226);
}

const Preview::Registration colorSchemer(QStringLiteral("colorschemer"),
    {tabPageRect, [](Preview::Stage &stage, const QUuid &collection) {
         Preview::selectFromEnvironment(collection);
         stage.place(new Velmar::ColorSchemerWidget(nullptr), tabPageRect());
     }});

} // namespace
