#pragma once

#include <QRect>
#include <QString>

#include <memory>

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

// Waits until what was written to the open file handle is on its device.
// False with the system's reason in error when the device refuses it; a
// network share may report a failed write only here.
bool syncToDisk(int fileHandle, QString *error = nullptr);

// What tells cheaply whether a file has changed: its device, inode, size,
// modification time and status-change time. The last one moves with every
// write and nobody can set it back, so a write in place that keeps size and
// modification time (cp -p, touch -r) still shows. All zero when the file
// cannot be reached.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const FileStamp &other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};
FileStamp fileStamp(const QString &path);

// Loads the module at the given path once more and never unloads it, so a
// host that frees the library cannot pull it from under Qt. True on success.
bool keepModuleLoaded(const QString &modulePath);

// The GUI platforms Qt can start, as the check below found them.
struct GuiPlatform
{
    // For Qt's "-platform": the first usable entry, as QT_QPA_PLATFORM
    // gives it (arguments included); empty when no platform is usable.
    QString name;
    // The check's own connection to the display. An X server resets when
    // its last client leaves and drops whoever connects in that moment, so
    // this is kept until the application object has connected.
    std::shared_ptr<void> connection;
};

// The first of the platforms Qt would be asked for (QT_QPA_PLATFORM, else
// X11, then Wayland when WAYLAND_DISPLAY or the session type names it) that
// has its plug-in in pluginFolder and finds what it needs (an X server
// answering on DISPLAY, a compositor answering on the Wayland socket, or on
// the connection handed over in WAYLAND_SOCKET, which Qt takes first; one
// whose peer end this very process made or holds is none). Those after it are not checked:
// a handed-over connection is touched only when Wayland is the platform
// that starts. Qt ends the process when no platform starts, and hangs or
// ends it on a display that accepts and never answers, so this is asked
// first, and Qt is told only the platform found. Every wait here is bounded. Platforms
// whose needs cannot be checked count as unusable. When none is usable,
// that answer stands for the next ten seconds for the same plug-in folder
// and the same DISPLAY, XAUTHORITY, HOME, WAYLAND_DISPLAY, WAYLAND_SOCKET,
// XDG_RUNTIME_DIR, QT_QPA_PLATFORM and XDG_SESSION_TYPE, without a new
// check.
GuiPlatform usableGuiPlatform(const QString &pluginFolder);

// False when the GUI platform's connection to its display server no longer
// works: on X11 or Wayland, Qt's connection has broken (the server ended or
// dropped it), or, for a timeoutMs over 0, the server did not answer a round
// trip within that many milliseconds. True on other platforms and while Qt
// has no application object.
bool displayConnectionWorks(int timeoutMs);

// The host's main window: the first viewable top-level window of this
// process that is nobody's transient; 0 when there is none or no X11.
quintptr findHostWindow();

// A native window's frame-less rectangle in screen coordinates; a null
// rectangle when the window cannot be queried.
QRect nativeWindowGeometry(quintptr window);

// Makes a top-level widget transient for the native window and centres it
// over that window, or over the primary screen when the window is 0; then
// moves it as little as needed to lie on the available area of the screen
// that holds that centre.
void placeOverHostWindow(QWidget *widget, quintptr window);

// Moves a top-level widget that has not shown yet so that it is centred
// over the window that holds `over`, then as little as needed to lie on the
// available area of the screen that holds that window's centre (the
// primary screen's when none does). Where the window system places windows
// itself (Wayland), the widget's parent is what counts.
void placeOverWindowOf(QWidget *widget, const QWidget *over);

// For as long as the top-level widget lives: while it is shown the native
// window takes no pointer input, and when it hides the keyboard focus goes
// back to the window that had it before it showed (unless the user has
// moved it on to another client meanwhile). A native window that vanishes
// in between is no error. Nothing happens for window 0 or off X11.
void disableHostWindowWhileShown(QWidget *widget, quintptr window);

} // namespace Platform
} // namespace Velmar
