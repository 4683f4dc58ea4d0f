#pragma once

#include <QSqlDatabase>

// Bounds on what one statement may cost on a collection file's connection.
// The files come from outside, and their views run inside the host: an
// endless recursive view must end in a failed query, a huge computed blob
// in an error, never in a hung or swollen host.
namespace Velmar {
namespace DB {
namespace ConnectionLimits {

// Virtual machine steps one statement may take, all its rows together;
// the largest real collection needs a small fraction of it.
inline constexpr int maxStatementSteps = 40 * 1000 * 1000;
// Longest text or blob a statement may make or read.
inline constexpr int maxValueBytes = 64 * 1024 * 1024;

// Puts both bounds on the open connection; nothing for another driver or
// a closed connection. Repeating it is harmless.
void apply(const QSqlDatabase &db);

} // namespace ConnectionLimits
} // namespace DB
} // namespace Velmar
