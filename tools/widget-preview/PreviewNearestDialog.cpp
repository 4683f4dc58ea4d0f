#include "PreviewHost.h"
#include "PreviewRegistry.h"

#include "widgets/MainWidget.h"

#include <QColor>

namespace {

// The picker's own way to the dialog: a colour that lies between rows of
// the collection, with no row close enough to take at once.
const Preview::Registration nearestDialog(QStringLiteral("nearestdialog"),
    {nullptr, nullptr, [](const QUuid &collection) -> QWidget * {
         Velmar::MainWidget *main = Preview::createHostMainWidget(collection);
         Preview::openOnceShown(main, [](Velmar::MainWidget *picker) {
             picker->selectNearestColor(QColor(188, 150, 112));
         });
         return main;
     }});

} // namespace
