#include "PreviewRegistry.h"
#include "PreviewStage.h"

#include "db/PageQueries.h"
#include "util/ColorLab.h"
#include "widgets/SelectNearestColorDialog.h"

namespace {

const QSize dialogSize(320, 200);

// A colour that lies between rows of the collection, with its six nearest
// rows, as a dropped colour-trend chip would offer them.
QVector<Velmar::DB::ColorEntry> nearestRows(const QUuid &collection, const QColor &color)
{
    QVector<Velmar::DB::RowLab> all;
    Velmar::DB::getAllRowsLab(collection, all);
    QVector<Velmar::DB::RowDistance> nearest;
    Velmar::ColorLab::fromColor(color).findNearest(all, nearest, 6);
    QVector<Velmar::DB::ColorEntry> rows;
    for (const Velmar::DB::RowDistance &found : nearest) {
        Velmar::DB::ColorEntry entry;
        if (Velmar::DB::getRowById(collection, found.rowId, entry) == Velmar::DB::ResultOk)
            rows << entry;
    }
    return rows;
}

// The dialog on its own, as a child of the stage so that the screenshot
// holds it; its title bar is the window manager's and does not show.
const Preview::Registration nearestDialog(QStringLiteral("nearestdialog"),
    {[]() { return QRect(QPoint(0, 0), dialogSize); },
     [](Preview::Stage &stage, const QUuid &collection) {
         const QColor color(188, 150, 112);
         auto *dialog = new Velmar::SelectNearestColorDialog(color, nearestRows(collection, color), nullptr);
         stage.place(dialog, QRect(QPoint(0, 0), dialogSize));
     }});

} // namespace
