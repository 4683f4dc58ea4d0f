#include "PreviewRegistry.h"
#include "PreviewSamplePalette.h"
#include "PreviewStage.h"

#include "util/ThemeLookups.h"
#include "widgets/AboutButton.h"
#include "widgets/HelpButton.h"
#include "widgets/MyPaletteWidget.h"
#include "widgets/TaskButton.h"

#include <QLabel>
#include <QPainter>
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

// My palette's bar with its image buttons: the palette itself, cut to its
// bar, so the icons sit where the palette puts them.
QRect barRect()
{
    const QRect palette = Preview::mainLayout().myPalette;
    const int barHeight =
        Velmar::globalThemeImage(QStringLiteral("image.widget.bar.background"), QSize(30, 30)).height();
    return QRect(palette.topLeft(), QSize(palette.width(), barHeight));
}

// The task-button row under My palette.
QRect taskRowRect()
{
    const Velmar::MainWidgetLayout &layout = Preview::mainLayout();
    return QRect(QPoint(layout.myPalette.left(), layout.search.top()),
                 QPoint(layout.myPalette.right(), layout.search.bottom()));
}

// The two places of the picker's buttons, one above the other: the top of
// My palette and the row of task buttons at the bottom, each cut from a
// stage of its own.
QWidget *buttonsWindow(const QUuid &collection)
{
    Preview::storeSamplePalette(collection);
    Preview::Stage bar(barRect());
    bar.place(new Velmar::MyPaletteWidget(nullptr), Preview::mainLayout().myPalette);
    Preview::Stage row(taskRowRect());
    addTaskButtons(row, collection);
    const QPixmap top = bar.picture();
    const QPixmap bottom = row.picture();

    QPixmap both(top.width(), top.height() + bottom.height());
    QPainter painter(&both);
    painter.drawPixmap(0, 0, top);
    painter.drawPixmap(0, top.height(), bottom);
    painter.end();

    auto *window = new QLabel;
    window->setWindowTitle(QStringLiteral("Widget preview"));
    window->setPixmap(both);
    window->setFixedSize(both.size());
    return window;
}

const Preview::Registration buttons(QStringLiteral("buttons"), {nullptr, nullptr, buttonsWindow});

} // namespace
