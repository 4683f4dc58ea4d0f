#include "PreviewRegistry.h"
#include "PreviewTabPage.h"

#include "widgets/ProductsWidget.h"

#include <QListWidget>
#include <QTimer>

namespace {

const Preview::Registration products(QStringLiteral("products"),
    {Preview::tabPageRect, [](Preview::Stage &stage, const QUuid &collection) {
         Preview::selectSampleColor(collection);
         auto *page = new Velmar::ProductsWidget(nullptr);
         Preview::placeTabPage(stage, new QWidget(nullptr), page);
         // The list places its names on a timer of its own; a screenshot
         // taken on the first turn of the event loop would come before it.
         QTimer::singleShot(0, page, [page]() { page->nameList()->doItemsLayout(); });
     }});

} // namespace
