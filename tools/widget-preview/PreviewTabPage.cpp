#include "PreviewTabPage.h"

#include "FixedSizes.h"
#include "settings/Settings.h"

namespace Preview {

void selectSampleColor(const QUuid &collection)
{
    // A rich terracotta of the first sample collection.
    Velmar::Settings::setPageIndex(collection, 25);
    Velmar::Settings::setRowIndex(collection, 2);
}

void placeTabPage(Stage &stage, QWidget *container, QWidget *page)
{
    stage.place(container, QRect(QPoint(0, 0), Velmar::mainWidgetFixedSize));
    page->setParent(container);
    page->setGeometry(tabPageRect());
}

} // namespace Preview
