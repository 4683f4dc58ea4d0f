#pragma once

#include <QString>

// The few operating-system services the picker needs, behind one header so
// that nothing else in the tree depends on the platform.
namespace Velmar {
namespace Platform {

// Folder for data shared by all users of the machine: the first folder of
// XDG_DATA_DIRS, or /usr/local/share when that is unset or empty.
QString allUsersDataFolder();

// Absolute file path of the binary (executable or shared library) that
// contains the given address; empty when it cannot be told.
QString moduleFilePath(const void *addressInModule);

// True when both paths name one existing file (same device and inode).
bool isSameFile(const QString &path1, const QString &path2);

} // namespace Platform
} // namespace Velmar
