#include "PreviewRegistry.h"
#include "PreviewSamplePalette.h"
#include "PreviewStage.h"

#include "db/PageQueries.h"
#include "settings/Settings.h"
#include "widgets/MyPaletteWidget.h"

namespace Preview {

void storeSamplePalette(const QUuid &collection)
{
    // Cell, page index, row of that page (counted from 0).
    struct Pick
    {
        QPoint cell;
        int pageIndex;
        int row;
    };
    // Pages far apart, so the chips come from all around the wheel; a page
    // that the collection lacks leaves its cell empty.
    const Pick picks[] = {{{0, 0}, 1, 0}, {{1, 0}, 9, 2}, {{2, 0}, 17, 1}, {{0, 1}, 25, 0},
                          {{3, 1}, 33, 3}, {{5, 2}, 41, 1}, {{1, 3}, 49, 2}, {{4, 3}, 57, 0}};
    for (const Pick &pick : picks) {
        Velmar::DB::ColorPage page;
        if (Velmar::DB::getPageByIndex(collection, pick.pageIndex, page) != Velmar::DB::ResultOk
            || page.rows.isEmpty())
            continue;
        const Velmar::DB::ColorEntry &row = page.rows.at(qMin(pick.row, int(page.rows.size()) - 1));
        Velmar::DB::ItemIndex index;
        index.collection = collection;
        index.pageId = row.pageId;
        index.rowId = row.id;
        Velmar::Settings::setMyPaletteEntry(pick.cell, index);
    }
    Velmar::Settings::setMyPaletteSelected(QPoint(1, 0), true);
    Velmar::Settings::setMyPaletteSelected(QPoint(3, 1), true);
}

} // namespace Preview

namespace {

// Below the tab pages, right of the card roller, down to the roller's bottom.
QRect myPaletteRect()
{
    return Preview::mainLayout().myPalette;
}

const Preview::Registration myPalette(QStringLiteral("mypalette"),
    {myPaletteRect, [](Preview::Stage &stage, const QUuid &collection) {
         Preview::storeSamplePalette(collection);
         stage.place(new Velmar::MyPaletteWidget(nullptr), myPaletteRect());
     }});

} // namespace
