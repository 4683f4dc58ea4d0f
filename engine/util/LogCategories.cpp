#include "LogCategories.h"

namespace Velmar {

// QtWarningMsg: debug and info lines are off by default.
Q_LOGGING_CATEGORY(lcSql, "chromary.sql", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDb, "chromary.db", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWidgets, "chromary.widgets", QtWarningMsg)

} // namespace Velmar
