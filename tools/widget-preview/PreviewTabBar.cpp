#include "PreviewRegistry.h"
#include "PreviewStage.h"

#include "FixedSizes.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "widgets/TabBarWidget.h"

namespace {

// Right of the collection selector, under the header.
QRect tabBarRect()
{
    return Preview::mainLayout().tabBar;
}

// As the main widget does for a collection without a stored tab page: the
// first page of its order that it allows.
void storeFirstAllowedPage(const QUuid &collection)
{
    if (Velmar::Settings::tabPageIndex(collection) != 0)
        return;
    const int available = Velmar::CollectionSettings::availableTabBarPages(collection);
    for (int page : Velmar::CollectionSettings::tabBarPages(collection)) {
        if ((page & available) == page && (page != 0 || available == 0)) {
            Velmar::Settings::setTabPageIndex(collection, page);
            return;
        }
    }
}

const Preview::Registration tabBar(QStringLiteral("tabbar"),
    {tabBarRect, [](Preview::Stage &stage, const QUuid &collection) {
         storeFirstAllowedPage(collection);
         auto *bar = new Velmar::TabBarWidget(nullptr);
         stage.place(bar, tabBarRect());
         // Stores a choice and repaints, as the main widget does.
         QObject::connect(bar, &Velmar::TabBarWidget::tabPageSelected, bar, [bar](Velmar::TabBarPage page) {
             const QUuid current = Velmar::Settings::lastUsedCollection();
             if (Velmar::Settings::tabPageIndex(current) == page)
                 return;
             Velmar::Settings::setTabPageIndex(current, page);
             bar->update();
         });
     }});

} // namespace
