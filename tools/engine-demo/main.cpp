// Starts the engine exactly as the host bridge does and lists the offered
// collections. With --make-demo it first writes a small demo database
// folder below the all-users data folder.

#include "CollectionFileBuilder.h"
#include "Engine.h"
#include "Platform.h"
#include "db/Collection.h"
#include "db/CollectionRegistry.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSharedPointer>
#include <QTextStream>

using Velmar::Fixtures::CollectionFileBuilder;

namespace {

// Adds one page per segment with four rows each. The mood cycles 1 to 6, so segment 7 would get
// mood 1 again.
void addDemoPages(CollectionFileBuilder &file, qint64 collectionId, const QString &prefix, int segments)
{
    for (int segment = 1; segment <= segments; ++segment) {
        CollectionFileBuilder::Page page;
        page.pageIndex = segment;
        page.segment = segment;
        page.mood = (segment - 1) % 6 + 1;
        page.names = {QStringLiteral("%1 card %2").arg(prefix).arg(segment)};
        // The row entries need the page id that addPage returns.
        const qint64 pageId = file.addPage(collectionId, page);
        for (int row = 1; row <= 4; ++row) {
            CollectionFileBuilder::Row entry;
            entry.pageId = pageId;
            entry.rowIndex = row;
            entry.segment = segment;
            // For example, prefix DI, segment 3 and row 2 give "DI 03-2", with the segment
            // zero-padded to two digits.
            entry.code = QStringLiteral("%1 %2-%3").arg(prefix).arg(segment, 2, 10, QLatin1Char('0')).arg(row);
            // For segment 3 and row 2 this gives red 120, green 175 and blue 102; green falls from
            // 215 to 95 down each page.
            entry.red = (segment * 40) % 256;
            entry.green = 255 - row * 40;
            entry.blue = (segment * row * 17) % 256;
            entry.names = {QStringLiteral("%1 tone %2.%3").arg(prefix).arg(segment).arg(row)};
            file.addRow(entry);
        }
    }
    // Search and display orders each list only name 0, the single name given to every page and
    // row.
    file.addSettingList(collectionId, QStringLiteral("page.name.search.order"), {0});
    file.addSettingList(collectionId, QStringLiteral("page.name.display.order"), {0});
    file.addSettingList(collectionId, QStringLiteral("row.name.search.order"), {0});
    file.addSettingList(collectionId, QStringLiteral("row.name.display.order"), {0});
}

bool makeDemoFolder(const QString &databaseFolder, QTextStream &err)
{
    const QString resources = databaseFolder + QStringLiteral("/Contents/Resources");
    // mkpath also succeeds when the folder already exists, so rerunning --make-demo rewrites the
    // files.
    if (!QDir().mkpath(resources)) {
        err << "cannot create " << resources << Qt::endl;
        return false;
    }
    {
        CollectionFileBuilder file(resources + QStringLiteral("/demo-main.db"));
        // Only the main file gets the global collection.
        file.addGlobalCollection();
        file.addCollection(1, QUuid(QStringLiteral("{6f1c2a8e-0b4d-4c55-9a61-2f0e5b7d9c01}")),
                           QStringLiteral("Demo Interior"), 1, QStringLiteral("DINT"));
        file.enableCollection(1);
        addDemoPages(file, 1, QStringLiteral("DI"), 6);
        file.addCollection(2, QUuid(QStringLiteral("{6f1c2a8e-0b4d-4c55-9a61-2f0e5b7d9c02}")),
                           QStringLiteral("Demo Facade"), 3, QStringLiteral("DFAC"));
        file.enableCollection(2);
        addDemoPages(file, 2, QStringLiteral("DF"), 4);
        file.addCollection(3, QUuid(QStringLiteral("{6f1c2a8e-0b4d-4c55-9a61-2f0e5b7d9c03}")),
                           QStringLiteral("Demo Archive (disabled)"), 4, QStringLiteral("DARC"));
        // Passing 0 leaves Demo Archive disabled, so it should be missing from the list printed
        // below.
        file.enableCollection(3, 0);
        // A failure stops before the second file is written and makes main exit with 1.
        if (!file.finish()) {
            err << "demo-main.db: " << file.lastError() << Qt::endl;
            return false;
        }
    }
    {
        CollectionFileBuilder file(resources + QStringLiteral("/demo-extra.db"));
        // Id 1 is used again, but in its own file, beside the main file's collections.
        file.addCollection(1, QUuid(QStringLiteral("{6f1c2a8e-0b4d-4c55-9a61-2f0e5b7d9c04}")),
                           QStringLiteral("Demo Accent"), 2, QStringLiteral("DACC"));
        file.enableCollection(1);
        addDemoPages(file, 1, QStringLiteral("DA"), 3);
        if (!file.finish()) {
            err << "demo-extra.db: " << file.lastError() << Qt::endl;
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // QCoreApplication is enough, because no widget is created.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    // The bridge's start-up order: host name, database folder, engine.
    Velmar::setHostApplicationName(QStringLiteral("Revit"));
    const QString folder = Velmar::defaultDatabaseFolder();
    // The demo is written into the same folder the engine opens, and only when the flag is given.
    if (app.arguments().contains(QStringLiteral("--make-demo")) && !makeDemoFolder(folder, err))
        return 1;

    // Passes the path of the module holding initializeEngine.
    const QString module = Velmar::Platform::moduleFilePath(reinterpret_cast<const void *>(&Velmar::initializeEngine));
    const int result = Velmar::initializeEngine(module, folder);
    out << "database folder: " << folder << Qt::endl;
    out << "module: " << Velmar::modulePath() << Qt::endl;
    out << "initializeEngine: " << result << Qt::endl;
    // Any result other than ResultOk exits with 2 after the result has been printed.
    if (result != Velmar::DB::ResultOk)
        return 2;

    out << "last used collection: " << Velmar::Settings::lastUsedCollection().toString() << Qt::endl;
    out << "offered collections:" << Qt::endl;
    // getCollection's result is not checked; a null pointer prints empty id and name columns.
    for (const QUuid &uuid : Velmar::DB::listCollections()) {
        QSharedPointer<Velmar::DB::Collection> collection;
        Velmar::DB::getCollection(uuid, collection);
        out << "  " << uuid.toString() << "  " << (collection ? collection->systemId : QString())
            << "  " << (collection ? collection->name() : QString()) << Qt::endl;
    }
    return 0;
}
