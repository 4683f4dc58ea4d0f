#pragma once

#include <QList>
#include <QString>
#include <QUuid>
#include <QVariant>

// Raw SETTING values of one collection; names are compared ignoring case.
namespace Velmar {
namespace DB {

// The single value (VALUE_INDEX 0) as SQLite delivers it, else the default.
QVariant getSetting(const QUuid &collection, const QString &name, const QVariant &defaultValue);
// Every value in VALUE_INDEX order; empty when missing or on failure.
QList<QVariant> getSettingList(const QUuid &collection, const QString &name);

} // namespace DB
} // namespace Velmar
