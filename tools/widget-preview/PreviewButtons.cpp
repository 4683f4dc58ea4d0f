#include "PreviewRegistry.h"
#include "PreviewStage.h"

#include "util/ThemeLookups.h"
#include "widgets/AboutButton.h"
#include "widgets/HelpButton.h"
#include "widgets/ImageButton.h"
#include "widgets/TaskButton.h"

#include <QStringList>

namespace {

// The task-button row of the host: save, load, select colour, help, about,
// at the rectangles the main widget gives them.
void addTaskButtons(Preview::Stage &stage, const QUuid &collection)
{
    const Velmar::MainWidgetLayout &layout = Preview::mainLayout();
    const QList<ushort> order {Velmar::SaveTaskButton, Velmar::LoadTaskButton, Velmar::firstCustomTaskButton,
                               Velmar::HelpTaskButton, Velmar::AboutTaskButton};
    const QHash<ushort, QRect> rects =
        Velmar::MainWidgetLayout::taskButtonRects(layout.myPalette, layout.search, order, order);
    const QStringList keys {QStringLiteral("mypalette.palette.save"), QStringLiteral("mypalette.palette.load"),
                            QStringLiteral("revit.selectcolor.button")};
    for (int i = 0; i < keys.size(); ++i) {
        auto *button = new Velmar::TaskButton(nullptr);
        button->setText(Velmar::localized(collection, keys.at(i)));
        stage.place(button, rects.value(order.at(i)));
    }
    stage.place(new Velmar::HelpButton(nullptr), rects.value(Velmar::HelpTaskButton));
    stage.place(new Velmar::AboutButton(nullptr), rects.value(Velmar::AboutTaskButton));
}

// My palette's image buttons above the row, right-aligned as in its bar.
void addImageButtons(Preview::Stage &stage)
{
    const QStringList keys {QStringLiteral("image.mypalette.zoom"), QStringLiteral("image.mypalette.eraser"),
                            QStringLiteral("image.mypalette.trash"), QStringLiteral("image.mypalette.grid.off")};
    const Velmar::MainWidgetLayout &layout = Preview::mainLayout();
    int x = layout.myPalette.right() + 1 - 12 - keys.size() * 20;
    const int top = layout.search.top() - 26;
    for (const QString &key : keys) {
        const QImage image = Velmar::globalThemeImage(key, QSize(16, 16));
        auto *button = new Velmar::ImageButton(image, image, nullptr);
        stage.place(button, QRect(QPoint(x, top), image.size()));
        x += 20;
    }
}

QRect buttonsRect()
{
    const Velmar::MainWidgetLayout &layout = Preview::mainLayout();
    return QRect(QPoint(layout.myPalette.left(), layout.search.top() - 26),
                 QPoint(layout.myPalette.right() - 12, layout.search.bottom()));
}

const Preview::Registration buttons(QStringLiteral("buttons"),
    {buttonsRect, [](Preview::Stage &stage, const QUuid &collection) {
         addImageButtons(stage);
         addTaskButtons(stage, collection);
     }});

} // namespace
