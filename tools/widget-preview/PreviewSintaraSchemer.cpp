/*
 * Registers a preview that places a colour schemer widget at the tab page rectangle, which is also
 * its picture area.
 */
#include "PreviewRegistry.h"
#include "PreviewSelection.h"
#include "PreviewStage.h"

#include "widgets/ColorSchemerSintaraWidget.h"

namespace {

// The tab pages' rectangle below the tab bar.
QRect tabPageRect()
{
    return Preview::mainLayout().tabPage;
}

const Preview::Registration sintaraSchemer(QStringLiteral("sintaraschemer"),
    {tabPageRect, [](Preview::Stage &stage, const QUuid &collection) {
         // Stores the environment's choice before the widget is made.
         Preview::selectFromEnvironment(collection);
         stage.place(new Velmar::ColorSchemerSintaraWidget(nullptr), tabPageRect());
     }});

} // namespace
