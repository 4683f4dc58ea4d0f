#pragma once

#include <QRect>
#include <QString>

class QWidget;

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

// What tells cheaply whether a file has changed: its device, inode, size
// and modification time. All zero when the file cannot be reached.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    bool operator==(const FileStamp &other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modifiedNs == other.modifiedNs;
    }
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};
FileStamp fileStamp(const QString &path);

// Loads the module at the given path once more and never unloads it, so a
// host that frees the library cannot pull it from under Qt. True on success.
bool keepModuleLoaded(const QString &modulePath);

// The GUI platform Qt should be told to start ("-platform"), chosen with the
// environment as it stands: the first of the platforms Qt would try
// (QT_QPA_PLATFORM, else Wayland when WAYLAND_DISPLAY or the session type
// asks for it, then X11) that has its plug-in in pluginFolder and finds
// what it needs (an X server answering on DISPLAY, a compositor answering
// on the Wayland socket). The entry as QT_QPA_PLATFORM gives it, arguments
// included; empty when none is usable.
// Qt ends the process when no platform starts, and may hang or end it on a
// display that accepts and never answers, so this is asked first; every
// wait in it is bounded. Platforms whose needs cannot be checked count as
// unusable.
QString usableGuiPlatform(const QString &pluginFolder);

// The host's main window: the first viewable top-level window of this
// process that is nobody's transient; 0 when there is none or no X11.
quintptr findHostWindow();

// A native window's frame-less rectangle in screen coordinates; a null
// rectangle when the window cannot be queried.
QRect nativeWindowGeometry(quintptr window);

// Makes a top-level widget transient for the native window and centres it
// over that window, or over the primary screen when the window is 0.
void placeOverHostWindow(QWidget *widget, quintptr window);

} // namespace Platform
} // namespace Velmar
