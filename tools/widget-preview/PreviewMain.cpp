#include "PreviewRegistry.h"
#include "PreviewStage.h"

#include "FixedSizes.h"
#include "db/PageQueries.h"
#include "settings/Settings.h"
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
// A few chips in My palette, from two cards of the collection.
void fillPalette(const QUuid &collection)
{
    const QPoint cells[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {3, 2}};
    const int rows[][2] = {{25, 2}, {25, 4}, {25, 6}, {40, 1}, {40, 3}, {7, 5}};
    for (int i = 0; i < 6; ++i) {
        Velmar::DB::ColorEntry row;
        if (Velmar::DB::getRowByIndex(collection, rows[i][0], rows[i][1], row) != Velmar::DB::ResultOk)
            continue;
        Velmar::DB::ItemIndex index;
        index.collection = collection;
        index.pageId = row.pageId;
        index.rowId = row.id;
        Velmar::Settings::setMyPaletteEntry(cells[i], index);
    }
    Velmar::Settings::setMyPaletteSelected(QPoint(1, 0), true);
}

const Preview::Registration picker(QStringLiteral("main"),
    {mainRect, [](Preview::Stage &stage, const QUuid &collection) {
         fillPalette(collection);
         Velmar::MainWidget *widget = Velmar::createMainWidget(nullptr);
         widget->addAboutButton();
         const ushort select = widget->addCustomTaskButton(Velmar::LoadTaskButton);
         widget->taskButton(select)->setText(Velmar::localized(collection, QStringLiteral("revit.selectcolor.button")));
         // One filled chip is selected: the host enables its button.
         widget->taskButton(select)->setEnabled(true);
         stage.place(widget, mainRect());
         widget->layoutTaskButtons();
     }});

} // namespace
