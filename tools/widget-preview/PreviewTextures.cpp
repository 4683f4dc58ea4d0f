#include "PreviewRegistry.h"
#include "PreviewTabPage.h"

#include "widgets/MainWidget.h"
#include "widgets/TexturesWidget.h"

namespace {

// The textures page takes its background piece through the main widget
// instance: here a bare one that spans the main widget's area.
const Preview::Registration textures(QStringLiteral("textures"),
    {Preview::tabPageRect, [](Preview::Stage &stage, const QUuid &collection) {
         Preview::selectSampleColor(collection);
         auto *main = new Velmar::MainWidget(&Velmar::mainWidgetInstance, nullptr);
         auto *page = new Velmar::TexturesWidget(nullptr);
         Preview::placeTabPage(stage, main, page);
         page->updateBackground();
     }});

} // namespace
