#include "PreviewHost.h"
#include "PreviewRegistry.h"
#include "PreviewSelection.h"
#include "PreviewStage.h"

#include "FixedSizes.h"
#include "db/PageQueries.h"
#include "settings/Settings.h"
#include "widgets/MainWidget.h"

namespace {

QRect mainRect()
{
    return QRect(QPoint(0, 0), Velmar::mainWidgetFixedSize);
}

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

// The whole picker as the host dialog shows it, with one filled chip
// selected in My palette. VELMAR_PREVIEW_COLLECTION (and the other choices
// of PreviewSelection.h) picks another collection, VELMAR_PREVIEW_TAB a tab
// page (1, 2, 4 or 8, as the per-user setting stores it).
const Preview::Registration picker(QStringLiteral("main"),
    {mainRect, [](Preview::Stage &stage, const QUuid &fallback) {
         const QUuid collection = qEnvironmentVariableIsSet("VELMAR_PREVIEW_COLLECTION")
                                      ? Preview::selectFromEnvironment(fallback)
                                      : fallback;
         bool ok = false;
         const int tab = qEnvironmentVariableIntValue("VELMAR_PREVIEW_TAB", &ok);
         if (ok)
             Velmar::Settings::setTabPageIndex(collection, tab);
         fillPalette(collection);
         Velmar::MainWidget *widget = Preview::createHostMainWidget(collection);
         stage.place(widget, mainRect());
         widget->layoutTaskButtons();
     }});

} // namespace
