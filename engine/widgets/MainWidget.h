#pragma once

#include "db/RowLab.h"

#include <QHash>
#include <QUuid>
#include <QVector>
#include <QWidget>

namespace Velmar {

class MainWidget;
class TaskButton;

// The live main widget, or null while none exists. Children read it while
// they are being built and test it for null before each use.
extern MainWidget *mainWidgetInstance;

// The picker's content widget. For its children it holds the CIELAB values
// of the current collection's rows and the task buttons by key; its top-left
// corner is the origin of the global background image.
class MainWidget : public QWidget
{
    Q_OBJECT

public:
    // Stores the widget's address into *instanceSlot before anything else,
    // so that children created by the constructor already find it; then
    // fills labIndex for the last used collection.
    explicit MainWidget(MainWidget **instanceSlot, QWidget *parent = nullptr);
    // Resets mainWidgetInstance when it still points to this widget.
    ~MainWidget() override;

    // CIELAB value and row id of every row of the current collection, in the
    // order the store delivers them.
    const QVector<DB::RowLab> &labIndex() const { return m_labIndex; }
    // Empties labIndex and refills it with the rows of the collection; it
    // stays empty when the collection cannot be read.
    void reloadLabIndex(const QUuid &collection);

    // The button registered under key, or the hidden placeholder: never null.
    TaskButton *taskButton(ushort key) const;
    // Registers button under key; an earlier button under the same key is
    // dropped from the registry, not deleted. A null button is ignored.
    void registerTaskButton(ushort key, TaskButton *button);

protected:
    // Created first of all task buttons; hidden for good.
    TaskButton *noButton = nullptr;
    QHash<ushort, TaskButton *> taskButtons;

private:
    QVector<DB::RowLab> m_labIndex;
};

// Creates a main widget with that parent and makes it mainWidgetInstance.
MainWidget *createMainWidget(QWidget *parent);

} // namespace Velmar
