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
// in the band of the search field under My palette.
void addTaskButtons(Preview::Stage &stage, const QUuid &collection)
{
    const int searchTop = Preview::contentBottom() - 26;
    const int bandTop = searchTop + 2;
    const int bandHeight = 22;
    const int left = 235 + 12;
    const int width = (235 + 565 - 1 - 12) - left + 1;
    const int round = bandHeight - 2;
    const double u = (width - 4.0 * 4 - 2 * round) / 3.0;

    double x = left;
    const QStringList keys {QStringLiteral("mypalette.palette.save"), QStringLiteral("mypalette.palette.load"),
                            QStringLiteral("revit.selectcolor.button")};
    for (const QString &key : keys) {
        auto *button = new Velmar::TaskButton(nullptr);
        button->setText(Velmar::localized(collection, key));
        stage.place(button, QRect(int(x), bandTop, int(u), bandHeight));
        x += u + 4;
    }
    auto *help = new Velmar::HelpButton(nullptr);
    stage.place(help, QRect(int(x), bandTop + 1, round, round));
    x += round + 4;
    auto *about = new Velmar::AboutButton(nullptr);
    stage.place(about, QRect(int(x), bandTop + 1, round, round));
}

// My palette's image buttons above the row, right-aligned as in its bar.
void addImageButtons(Preview::Stage &stage)
{
    const QStringList keys {QStringLiteral("image.mypalette.zoom"), QStringLiteral("image.mypalette.eraser"),
                            QStringLiteral("image.mypalette.trash"), QStringLiteral("image.mypalette.grid.off")};
    int x = 235 + 565 - 12 - keys.size() * 20;
    const int top = Preview::contentBottom() - 26 - 26;
    for (const QString &key : keys) {
        const QImage image = Velmar::globalThemeImage(key, QSize(16, 16));
        auto *button = new Velmar::ImageButton(image, image, nullptr);
        stage.place(button, QRect(QPoint(x, top), image.size()));
        x += 20;
    }
}

QRect buttonsRect()
{
    return QRect(QPoint(235, Preview::contentBottom() - 26 - 26), QPoint(799 - 12, Preview::contentBottom()));
}

const Preview::Registration buttons(QStringLiteral("buttons"),
    {buttonsRect, [](Preview::Stage &stage, const QUuid &collection) {
         addImageButtons(stage);
         addTaskButtons(stage, collection);
     }});

} // namespace
