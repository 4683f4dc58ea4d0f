#include "ConnectionLimits.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>

namespace Velmar {
namespace DB {
namespace ConnectionLimits {

namespace {

constexpr int stepsPerCheck = 10000;

// Progress checks of what runs now on a connection. A few connections are
// open at a time; the slot of a closed one is taken over in turn.
struct Budget
{
    sqlite3 *connection = nullptr;
    int checks = 0;
};

Budget &budgetOf(sqlite3 *connection)
{
    thread_local Budget budgets[16];
    thread_local int next = 0;
    for (Budget &budget : budgets) {
        if (budget.connection == connection)
            return budget;
    }
    Budget &taken = budgets[next];
    next = (next + 1) % 16;
    taken = Budget {connection, 0};
    return taken;
}

// A statement started while none other runs on the connection starts a
// new budget; one started inside another's loop counts against the outer.
int onStatementStart(unsigned, void *context, void *statement, void *)
{
    auto *connection = static_cast<sqlite3 *>(context);
    for (sqlite3_stmt *other = sqlite3_next_stmt(connection, nullptr); other;
         other = sqlite3_next_stmt(connection, other)) {
        if (other != statement && sqlite3_stmt_busy(other))
            return 0;
    }
    budgetOf(connection).checks = 0;
    return 0;
}

int onProgress(void *context)
{
    Budget &budget = budgetOf(static_cast<sqlite3 *>(context));
    return ++budget.checks > maxStatementSteps / stepsPerCheck ? 1 : 0;
}

} // namespace

void apply(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection)
        return;
    sqlite3_limit(connection, SQLITE_LIMIT_LENGTH, maxValueBytes);
    sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, onStatementStart, connection);
    sqlite3_progress_handler(connection, stepsPerCheck, onProgress, connection);
}

} // namespace ConnectionLimits
} // namespace DB
} // namespace Velmar
