#include "PreviewRegistry.h"
#include "PreviewStage.h"

#include "FixedSizes.h"
#include "util/ThemeLookups.h"
#include "widgets/MainWidget.h"
#include "widgets/TaskButton.h"

namespace {

QRect mainRect()
{
    return QRect(QPoint(0, 0), Velmar::mainWidgetFixedSize);
}

// The whole picker as the host dialog shows it, with the host's about and
// select-colour buttons in the row.
const Preview::Registration picker(QStringLiteral("main"),
    {mainRect, [](Preview::Stage &stage, const QUuid &collection) {
         Velmar::MainWidget *widget = Velmar::createMainWidget(nullptr);
         widget->addAboutButton();
         const ushort select = widget->addCustomTaskButton(Velmar::LoadTaskButton);
         widget->taskButton(select)->setText(Velmar::localized(collection, QStringLiteral("revit.selectcolor.button")));
         widget->taskButton(select)->setEnabled(false);
         stage.place(widget, mainRect());
         widget->layoutTaskButtons();
     }});

} // namespace
