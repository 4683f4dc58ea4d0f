// Any bytes as a collection file: the scan registers what it finds, then
// each collection is opened and its first page read. The seed is a small
// valid file, which the fuzzer mutates byte by byte.
#include "db/CollectionRegistry.h"
#include "db/ColorPage.h"
#include "db/NavigationQueries.h"
#include "db/PageQueries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QString filePath;

void discardMessages(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// Drops every connection to the file, so the next input is opened afresh.
void closeConnections()
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static int qtArgc = 1;
    static char *qtArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    static QCoreApplication app(qtArgc, qtArgv);
    qInstallMessageHandler(discardMessages);

    static QTemporaryDir folder;
    QDir().mkpath(folder.path() + QStringLiteral("/Contents/Resources"));
    filePath = folder.path() + QStringLiteral("/Contents/Resources/fuzz.db");
    Velmar::databaseFolder = folder.path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    namespace DB = Velmar::DB;
    {
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    DB::enumerateCollections(DB::collectionRegistry, true);
    for (auto it = DB::collectionRegistry.cbegin(); it != DB::collectionRegistry.cend(); ++it) {
        if (DB::openCollection(it.key()) != DB::ResultOk)
            continue;
        QVector<int> segments;
        DB::getSegments(it.key(), segments);
        DB::ColorPage page;
        if (DB::getFirstPageOfSegment(it.key(), segments.value(0, 1), 7, false, page) == DB::ResultOk) {
            for (const DB::ColorEntry &row : page.rows) {
                DB::ColorEntry again;
                DB::getRowById(it.key(), row.id, again);
            }
        }
        DB::ColorPage first;
        DB::getPageByIndex(it.key(), 1, first);
    }
    closeConnections();
    return 0;
}
