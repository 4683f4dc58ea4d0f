#include "MainWidget.h"

#include "TaskButton.h"
#include "db/PageQueries.h"
#include "settings/Settings.h"

namespace Velmar {

MainWidget *mainWidgetInstance = nullptr;

MainWidget::MainWidget(MainWidget **instanceSlot, QWidget *parent)
    : QWidget(parent)
{
    // Children look the main widget up while they are being constructed.
    if (instanceSlot)
        *instanceSlot = this;

    noButton = new TaskButton(this);
    noButton->hide();

    reloadLabIndex(Settings::lastUsedCollection());
}

MainWidget::~MainWidget()
{
    if (mainWidgetInstance == this)
        mainWidgetInstance = nullptr;
}

void MainWidget::reloadLabIndex(const QUuid &collection)
{
    m_labIndex.clear();
    DB::getAllRowsLab(collection, m_labIndex);
}

TaskButton *MainWidget::taskButton(ushort key) const
{
    return taskButtons.value(key, noButton);
}

void MainWidget::registerTaskButton(ushort key, TaskButton *button)
{
    // taskButton() promises callers a button.
    if (!button)
        return;
    taskButtons.insert(key, button);
}

MainWidget *createMainWidget(QWidget *parent)
{
    mainWidgetInstance = new MainWidget(&mainWidgetInstance, parent);
    return mainWidgetInstance;
}

} // namespace Velmar
