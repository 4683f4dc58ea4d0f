/*
 * Registers a preview that shows a trend page, set to the sample colour, inside a bare container
 * spanning the main widget.
 */
#include "PreviewRegistry.h"
#include "PreviewTabPage.h"

#include "widgets/ColorTrendsetWidget.h"

namespace {

const Preview::Registration trendset(QStringLiteral("trendset"),
    {Preview::tabPageRect, [](Preview::Stage &stage, const QUuid &collection) {
         Preview::selectSampleColor(collection);
         auto *page = new Velmar::ColorTrendsetWidget(nullptr);
         Preview::placeTabPage(stage, new QWidget(nullptr), page);
         // Comes after placement, since the page's background depends on its place in the
         // container.
         page->updateBackground();
     }});

} // namespace
