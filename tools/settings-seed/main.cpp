// Puts a colour into the per-user settings the way a user would leave it:
// the given row of the last used collection in a My palette cell, selected.
// The end-to-end tests start the host from that state.
//
//   velmar-settings-seed [--cell X,Y] [--page-index N] [--row-index N]
//
// It starts the engine like the host (host name "Revit", the default
// database folder) and prints, one per line, "red green blue" of the seeded
// chip, the name the host should receive for it (the code, with the product
// codes when the collection appends them), the centre of the host dialog's
// select-colour button in the picker ("x y"), the centre of the first chip
// of the middle card and that of My palette's first cell, for the
// end-to-end tests to click and drag, the centre of the about button,
// how many Tab presses lead from the card roller to My palette, and the
// centres of the save and the load button.

#include "Engine.h"
#include "Platform.h"
#include "db/ColorEntry.h"
#include "db/ItemIndex.h"
#include "db/PageQueries.h"
#include "db/TabPageQueries.h"
#include "settings/CollectionSettings.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/MainWidget.h"
#include "widgets/MyPaletteWidget.h"
#include "widgets/TaskButton.h"
#include "settings/Settings.h"

#include <QCommandLineParser>
#include <QApplication>
#include <QPoint>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Seeds a selected My palette chip into the per-user settings."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("cell"), QStringLiteral("Palette cell (default 0,0)."), QStringLiteral("X,Y"),
                      QStringLiteral("0,0")});
    parser.addOption({QStringLiteral("page-index"), QStringLiteral("Page index (default 1)."), QStringLiteral("N"),
                      QStringLiteral("1")});
    parser.addOption({QStringLiteral("row-index"), QStringLiteral("Row index (default 1)."), QStringLiteral("N"),
                      QStringLiteral("1")});
    parser.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList cellParts = parser.value(QStringLiteral("cell")).split(QLatin1Char(','));
    if (cellParts.size() != 2) {
        err << "--cell takes X,Y" << Qt::endl;
        return 2;
    }
    const QPoint cell(cellParts.at(0).toInt(), cellParts.at(1).toInt());

    Velmar::setHostApplicationName(QStringLiteral("Revit"));
    const QString module = Velmar::Platform::moduleFilePath(reinterpret_cast<const void *>(&Velmar::initializeEngine));
    if (Velmar::initializeEngine(module, Velmar::defaultDatabaseFolder()) != Velmar::DB::ResultOk) {
        err << "no collection in " << Velmar::defaultDatabaseFolder() << Qt::endl;
        return 1;
    }
    const QUuid collection = Velmar::Settings::lastUsedCollection();
    Velmar::DB::ColorEntry row;
    if (Velmar::DB::getRowByIndex(collection, parser.value(QStringLiteral("page-index")).toInt(),
                                  parser.value(QStringLiteral("row-index")).toInt(), row)
        != Velmar::DB::ResultOk) {
        err << "no such row" << Qt::endl;
        return 1;
    }
    Velmar::DB::ItemIndex index;
    index.collection = collection;
    index.pageId = row.pageId;
    index.rowId = row.id;
    Velmar::Settings::setMyPaletteEntry(cell, index);
    Velmar::Settings::setMyPaletteSelected(cell, true);
    out << row.red << ' ' << row.green << ' ' << row.blue << Qt::endl;

    QString name = row.code();
    QVector<QString> products;
    if (Velmar::CollectionSettings::exportColorNameAppendProductCode(collection)
        && Velmar::DB::getProductCodesForRow(collection, row.id, products) == Velmar::DB::ResultOk
        && !products.isEmpty())
        name += QStringLiteral(" - ") + QStringList(products.begin(), products.end()).join(QStringLiteral(", "));
    out << name << Qt::endl;

    // The host dialog's buttons: about (key 4) and select colour after load.
    Velmar::MainWidget *picker = Velmar::createMainWidget(nullptr);
    picker->addAboutButton();
    const ushort selectKey = picker->addCustomTaskButton(2);
    // The row is laid out when the widget is shown.
    picker->show();
    QApplication::processEvents();
    const QPoint centre = picker->taskButton(selectKey)->geometry().center();
    out << centre.x() << ' ' << centre.y() << Qt::endl;
    // Where a user drags from and to: the first chip of the middle card and
    // My palette's first cell.
    Velmar::CardRollerWidget *roller = picker->cardRollerWidget();
    const QPoint chip = roller->mapTo(picker, roller->paintedChipRects(1).value(0).center());
    out << chip.x() << ' ' << chip.y() << Qt::endl;
    Velmar::MyPaletteWidget *palette = picker->myPalette();
    const QPoint firstCell = palette->mapTo(picker, palette->chipRect(QPoint(0, 0)).center());
    out << firstCell.x() << ' ' << firstCell.y() << Qt::endl;
    // The about button (key 4), which opens the about box.
    const QPoint about = picker->taskButton(4)->geometry().center();
    out << about.x() << ' ' << about.y() << Qt::endl;
    // How many Tab presses take the keyboard from the card roller, where
    // the picker opens, to My palette.
    int tabs = 0;
    for (QWidget *stop = roller->nextInFocusChain(); stop && stop != roller; stop = stop->nextInFocusChain()) {
        if (stop->isVisibleTo(picker) && stop->isEnabled() && (stop->focusPolicy() & Qt::TabFocus)
            && !stop->focusProxy())
            ++tabs;
        if (stop == palette)
            break;
    }
    out << tabs << Qt::endl;
    // The save and load buttons (keys 1 and 2), which open file dialogs.
    for (ushort key : {ushort(1), ushort(2)}) {
        const QPoint button = picker->taskButton(key)->geometry().center();
        out << button.x() << ' ' << button.y() << Qt::endl;
    }
    delete picker;
    return 0;
}
