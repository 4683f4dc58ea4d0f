#pragma once

#include <QLoggingCategory>

// The library's own logging categories. Their debug lines are off unless the
// host's process turns them on, e.g. QT_LOGGING_RULES="chromary.*.debug=true";
// warnings stay on. The library never changes the rules itself: they belong
// to the host.
namespace Velmar {

// The SQL text of the queries traced while they are built.
Q_DECLARE_LOGGING_CATEGORY(lcSql)
// Failing queries and unreadable records of the collection files.
Q_DECLARE_LOGGING_CATEGORY(lcDb)
// The picker's widgets: colours matched, substitutes that could not be mapped.
Q_DECLARE_LOGGING_CATEGORY(lcWidgets)

} // namespace Velmar
