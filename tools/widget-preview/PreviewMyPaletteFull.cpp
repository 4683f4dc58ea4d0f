/*
 * Registers the "mypalettefull" preview: sample chips go into My palette first, then the full
 * palette view is placed over the whole main-widget area.
 */
#include "PreviewRegistry.h"
#include "PreviewSamplePalette.h"
#include "PreviewStage.h"

#include "FixedSizes.h"
#include "widgets/MyPaletteFullWidget.h"

namespace {

// The full-size view covers the whole main widget.
QRect myPaletteFullRect()
{
    return QRect(QPoint(0, 0), Velmar::mainWidgetFixedSize);
}

const Preview::Registration myPaletteFull(QStringLiteral("mypalettefull"),
    {myPaletteFullRect, [](Preview::Stage &stage, const QUuid &collection) {
         Preview::storeSamplePalette(collection);
         stage.place(new Velmar::MyPaletteFullWidget(nullptr), myPaletteFullRect());
     }});

} // namespace
