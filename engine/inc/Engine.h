#pragma once

#include "db/CollectionRegistry.h"

#include <QString>

namespace Velmar {

// Application name of the per-user settings file: "Chromary", or
// "Chromary.<host>" once the host has named itself.
extern QString settingsApplicationName;

void setHostApplicationName(const QString &host);

// The all-users application data folder.
QString commonAppDataFolder();

// <all-users data>/Delvo Prane/Chromary/SQLite
QString defaultDatabaseFolder();

// Suffix of the theme keys written for this platform.
QString platformKeySuffix();

// Starts the engine once per process: 0, -1 (no SQLite driver) or -3 (no
// collection to offer).
DB::StoreResult initializeEngine(const QString &modulePath, const QString &databaseFolder);

// The library's own file path, as given to initializeEngine.
QString modulePath();

} // namespace Velmar
