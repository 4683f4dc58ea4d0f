// Puts a colour into the per-user settings the way a user would leave it:
// the given row of the last used collection in a My palette cell, selected.
// The end-to-end tests start the host from that state.
//
//   velmar-settings-seed [--cell X,Y] [--page-index N] [--row-index N]
//
// It starts the engine like the host (host name "Revit", the default
// database folder) and prints "code red green blue" of the seeded chip.

#include "Engine.h"
#include "Platform.h"
#include "db/ColorEntry.h"
#include "db/ItemIndex.h"
#include "db/PageQueries.h"
#include "settings/Settings.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPoint>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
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
    out << row.code() << ' ' << row.red << ' ' << row.green << ' ' << row.blue << Qt::endl;
    return 0;
}
