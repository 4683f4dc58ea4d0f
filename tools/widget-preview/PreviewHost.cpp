/*
 * Builds the picker's main widget as the host dialog does, and defers opening a dialog from it
 * until the event loop runs, so dialog previews start from a shown picker.
 */
#include "PreviewHost.h"

#include "util/ThemeLookups.h"
#include "widgets/MainWidget.h"
#include "widgets/TaskButton.h"

#include <QTimer>

namespace Preview {

Velmar::MainWidget *createHostMainWidget(const QUuid &collection)
{
    Velmar::MainWidget *widget = Velmar::createMainWidget(nullptr);
    widget->addAboutButton();
    // The returned id is the one taskButton needs to reach the new button.
    const ushort select = widget->addCustomTaskButton(Velmar::LoadTaskButton);
    widget->taskButton(select)->setText(Velmar::localized(collection, QStringLiteral("revit.selectcolor.button")));
    widget->taskButton(select)->setEnabled(true);
    widget->layoutTaskButtons();
    return widget;
}

// With main as the timer's context, the call is dropped if main is deleted before it fires.
void openOnceShown(Velmar::MainWidget *main, void (*open)(Velmar::MainWidget *main))
{
    // Queued before the screenshot, which then runs inside the dialog's
    // own event loop.
    QTimer::singleShot(0, main, [main, open]() { open(main); });
}

} // namespace Preview
