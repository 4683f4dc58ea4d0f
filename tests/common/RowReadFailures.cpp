/*
 * Makes the rows of one chosen page fail to read through an SQLite function that the ROW view
 * calls for each row. viewStatements() puts ROW behind that view, install() registers
 * rows_readable on the collection's connection, and failPage() and clear() set the page and call
 * count, kept in file-level state.
 */
#include "RowReadFailures.h"

#include "db/CollectionRegistry.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>

namespace Velmar {
namespace Testing {
namespace RowReadFailures {

namespace {

qint64 failingPage = -1;
int failingCall = 1;
int callsOnFailingPage = 0;

// Every call for the failing page counts. With failPage(7, 2), the first row of page 7 reads and
// later ones fail as "database is locked". Other pages read as 1.
void rowsReadable(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_int64(arguments[0]) == failingPage && ++callsOnFailingPage >= failingCall) {
        sqlite3_result_error(context, "database is locked", -1);
        return;
    }
    sqlite3_result_int(context, 1);
}

} // namespace

QStringList viewStatements()
{
    return {QStringLiteral("ALTER TABLE \"ROW\" RENAME TO STORED_ROW"),
            QStringLiteral("CREATE VIEW \"ROW\" AS SELECT * FROM STORED_ROW WHERE rows_readable(PAGE_ID)")};
}

bool install(const QUuid &collection)
{
    const QSqlDatabase db = DB::collectionDatabase(collection);
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    // The type-name check above makes this cast to the driver's sqlite3 pointer valid.
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    return connection
        && sqlite3_create_function(connection, "rows_readable", 1, SQLITE_UTF8, nullptr, rowsReadable, nullptr,
                                   nullptr)
        == SQLITE_OK;
}

void failPage(qint64 pageId, int fromCall)
{
    failingPage = pageId;
    failingCall = fromCall;
    callsOnFailingPage = 0;
}

void clear()
{
    failingPage = -1;
    callsOnFailingPage = 0;
}

} // namespace RowReadFailures
} // namespace Testing
} // namespace Velmar
