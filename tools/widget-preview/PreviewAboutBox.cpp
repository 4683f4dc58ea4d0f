#include "PreviewHost.h"
#include "PreviewRegistry.h"

#include "widgets/AboutBox.h"
#include "widgets/MainWidget.h"

namespace {

// The about box of the current collection, opened from the picker as the
// host's about button does; its title bar is the window manager's.
const Preview::Registration aboutBox(QStringLiteral("aboutbox"),
    {nullptr, nullptr, [](const QUuid &collection) -> QWidget * {
         Velmar::MainWidget *main = Preview::createHostMainWidget(collection);
         Preview::openOnceShown(main, [](Velmar::MainWidget *picker) {
             Velmar::AboutBox *box = Velmar::createAboutBox(picker);
             box->exec();
             delete box;
         });
         return main;
     }});

} // namespace
