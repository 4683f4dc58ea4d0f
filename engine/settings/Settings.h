#pragma once

#include "db/ItemIndex.h"

#include <QPoint>
#include <QString>
#include <QUuid>

// The user's interface state, kept in one per-user INI file from one use of
// the picker to the next. Getters never fail and fall back to their
// defaults. Outside a session every call opens the file anew and a setter
// writes it before returning.
namespace Velmar {
namespace Settings {

// While a session is open (the picker's life) the file is read once and held
// open: navigation changes are written in one batch once the user pauses
// (within two seconds at the latest), My palette changes at once, and
// whatever is pending when a session closes. Sessions nest; a failed write
// keeps the values in memory and is retried with the next write.
void openSession();
void closeSession();
// Writes what is pending now.
void flush();

// While one lives, changes that a session writes at once wait for its end
// and go to disk together: one write for an action that changes many cells
// of My palette instead of one per cell.
class WritesTogether
{
public:
    WritesTogether();
    ~WritesTogether();
    WritesTogether(const WritesTogether &) = delete;
    WritesTogether &operator=(const WritesTogether &) = delete;
};
// Writes what is pending and lets go of the open file, so that the next call
// opens it wherever QSettings puts it now.
void releaseFile();

// Top level. The last used collection is cached once read or written.
void setLastUsedCollection(const QUuid &collection);
QUuid lastUsedCollection();
void setHostApplicationPid(qint64 pid);
qint64 hostApplicationPid();

// Navigation state, one group per collection.
void setSegmentIndex(const QUuid &collection, int segment);
int segmentIndex(const QUuid &collection);                 // default 1
void setMoodFilter(const QUuid &collection, int mood);
int moodFilter(const QUuid &collection);                   // 1..7, default 7
void setExteriorColors(const QUuid &collection, bool exterior);
bool exteriorColors(const QUuid &collection);              // default false
void setShowMto(const QUuid &collection, bool show);
bool showMto(const QUuid &collection);                     // default false
void setPageIndex(const QUuid &collection, int page);
int pageIndex(const QUuid &collection);                    // default 1
void setRowIndex(const QUuid &collection, int row);
int rowIndex(const QUuid &collection);                     // default 1
void setTabPageIndex(const QUuid &collection, int page);
int tabPageIndex(const QUuid &collection);                 // 1, 2, 4, 8 or 0
void setSchemeKind(const QUuid &collection, int kind);
int schemeKind(const QUuid &collection);                   // 1..9 or 0
void setSchemeNeutralSubKind(const QUuid &collection, int kind); // stores 8, 9 or 7
int schemeNeutralSubKind(const QUuid &collection);         // 7, 8 or 9
void setColorTrendsetGroupOpenState(const QUuid &collection, qint64 groupId, bool open);
bool colorTrendsetGroupOpenState(const QUuid &collection, qint64 groupId, bool defaultOpen);

// My palette: one grid for all collections. A cell is x column, y row.
void setMyPaletteEntry(const QPoint &cell, const DB::ItemIndex &index);
DB::ItemIndex myPaletteEntry(const QPoint &cell);
void setMyPaletteSelected(const QPoint &cell, bool selected);
bool isMyPaletteSelected(const QPoint &cell);
void setMyPaletteGridVisible(bool visible);
bool myPaletteGridVisible();                               // default true
void setMyPaletteSaveFileFormat(int format);
int myPaletteSaveFileFormat();                             // 0 or 1
void setMyPaletteLastSavePath(const QString &path);
QString myPaletteLastSavePath();
void setMyPaletteDescription(const QString &description);
QString myPaletteDescription();                            // default ""
void setMyPaletteFullBackgroundColor(int grey);
int myPaletteFullBackgroundColor();                        // default 176

} // namespace Settings
} // namespace Velmar
