#include "Settings.h"

#include "Engine.h"

#include <QAbstractEventDispatcher>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QSettings>
#include <QTimerEvent>
#include <QVariant>

namespace Velmar {
namespace Settings {

namespace {

QUuid lastUsedCollectionCache;

const QString organisation = QStringLiteral("Delvo Prane");
const QString myPaletteGroup = QStringLiteral("MyPalette");

// Navigation changes wait this long for the user to pause before they are
// written, and never longer than the second figure after the first of them.
constexpr int writePauseMs = 500;
constexpr int writeLatestMs = 2000;

enum class Write { Batched, AtOnce };

// Open WritesTogether scopes, and whether a write waits for the last one.
int writesTogetherDepth = 0;
bool writeWaiting = false;

// The file held open by a session. Reads are answered from memory; the
// timer decides when batched changes go to disk.
class SessionFile : public QSettings
{
public:
    SessionFile()
        : QSettings(QSettings::IniFormat, QSettings::UserScope, organisation, settingsApplicationName)
        , applicationName(settingsApplicationName)
    {
    }

    const QString applicationName;

    void changed(Write when)
    {
        if (when == Write::AtOnce) {
            if (writesTogetherDepth > 0)
                writeWaiting = true;
            else
                write();
            return;
        }
        if (!m_firstUnwritten.isValid())
            m_firstUnwritten.start();
        // Without an event loop (a tool, a test) the session's close writes.
        if (QAbstractEventDispatcher::instance(thread())) {
            const qint64 left = writeLatestMs - m_firstUnwritten.elapsed();
            m_timer.start(int(qBound(qint64(0), left, qint64(writePauseMs))), this);
        }
    }

    // A failed write leaves the values in QSettings' memory, where reads
    // still find them and the next write takes them along.
    void write()
    {
        m_timer.stop();
        m_firstUnwritten.invalidate();
        sync();
    }

protected:
    bool event(QEvent *event) override
    {
        // QSettings would write after every change at the next turn of the
        // event loop; here the timer decides.
        if (event->type() == QEvent::UpdateRequest)
            return true;
        return QSettings::event(event);
    }

    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() == m_timer.timerId())
            write();
        else
            QSettings::timerEvent(event);
    }

private:
    QBasicTimer m_timer;
    QElapsedTimer m_firstUnwritten;
};

int sessionDepth = 0;
// Never destroyed at exit: a session left open by its owner stays unwritten
// rather than being written while Qt's own statics go away.
SessionFile *sessionFile = nullptr;

SessionFile *openFile()
{
    if (sessionDepth == 0)
        return nullptr;
    // A host name set meanwhile names another file.
    if (sessionFile && sessionFile->applicationName != settingsApplicationName)
        releaseFile();
    if (!sessionFile)
        sessionFile = new SessionFile;
    return sessionFile;
}

template <typename Read>
auto readFile(Read read)
{
    if (SessionFile *file = openFile())
        return read(static_cast<QSettings &>(*file));
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, organisation, settingsApplicationName);
    return read(settings);
}

// Outside a session the settings object writes the change as it goes.
template <typename Change>
void changeFile(Write when, Change change)
{
    if (SessionFile *file = openFile()) {
        change(static_cast<QSettings &>(*file));
        file->changed(when);
        return;
    }
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, organisation, settingsApplicationName);
    change(settings);
}

QVariant value(const QString &key, const QVariant &defaultValue)
{
    return readFile([&](QSettings &settings) { return settings.value(key, defaultValue); });
}

void setValue(const QString &key, const QVariant &value, Write when)
{
    changeFile(when, [&](QSettings &settings) { settings.setValue(key, value); });
}

QString collectionKey(const QUuid &collection, const QString &key)
{
    return collection.toString(QUuid::WithBraces) + QLatin1Char('/') + key;
}

QString myPaletteKey(const QString &key)
{
    return myPaletteGroup + QLatin1Char('/') + key;
}

// Collection keys: a value Qt converts to int is taken (a text that is not
// a number reads as 0), anything else gives the default.
int guardedInt(const QUuid &collection, const QString &key, int defaultValue)
{
    const QVariant stored = value(collectionKey(collection, key), defaultValue);
    return stored.canConvert<int>() ? stored.toInt() : defaultValue;
}

bool guardedBool(const QUuid &collection, const QString &key, bool defaultValue)
{
    const QVariant stored = value(collectionKey(collection, key), defaultValue);
    return stored.canConvert<bool>() ? stored.toBool() : defaultValue;
}

void setCollectionValue(const QUuid &collection, const QString &key, const QVariant &stored)
{
    setValue(collectionKey(collection, key), stored, Write::Batched);
}

QString cellKey(const QPoint &cell, const char *suffix)
{
    return myPaletteKey(QStringLiteral("(%1,%2)").arg(cell.y()).arg(cell.x()) + QLatin1String(suffix));
}

QString groupOpenStateKey(qint64 groupId)
{
    return QStringLiteral("ColorTrendsetGroup_%1_OpenState").arg(groupId);
}

} // namespace

void openSession()
{
    // Another process (a second host) may have changed the file since the
    // last session: a new one reads it afresh.
    if (sessionDepth++ == 0)
        lastUsedCollectionCache = QUuid();
}

void closeSession()
{
    if (sessionDepth == 0)
        return;
    if (--sessionDepth == 0)
        releaseFile();
    else
        flush();
}

void flush()
{
    if (sessionFile)
        sessionFile->write();
}

WritesTogether::WritesTogether()
{
    ++writesTogetherDepth;
}

WritesTogether::~WritesTogether()
{
    if (--writesTogetherDepth > 0 || !writeWaiting)
        return;
    writeWaiting = false;
    flush();
}

void releaseFile()
{
    if (!sessionFile)
        return;
    sessionFile->write();
    delete sessionFile;
    sessionFile = nullptr;
}

void setLastUsedCollection(const QUuid &collection)
{
    setValue(QStringLiteral("UuidOfLastUsedCollection"), collection.toString(QUuid::WithBraces), Write::Batched);
    lastUsedCollectionCache = collection;
}

QUuid lastUsedCollection()
{
    if (!lastUsedCollectionCache.isNull())
        return lastUsedCollectionCache;
    const QString key = QStringLiteral("UuidOfLastUsedCollection");
    const QVariant stored = readFile([&](QSettings &settings) {
        return settings.contains(key) ? settings.value(key) : QVariant();
    });
    if (stored.isValid())
        lastUsedCollectionCache = QUuid::fromString(stored.toString());
    return lastUsedCollectionCache;
}

void setHostApplicationPid(qint64 pid)
{
    setValue(QStringLiteral("HostApplicationPID"), pid, Write::Batched);
}

qint64 hostApplicationPid()
{
    return value(QStringLiteral("HostApplicationPID"), 0).toLongLong();
}

void setSegmentIndex(const QUuid &collection, int segment)
{
    setCollectionValue(collection, QStringLiteral("SegmentIndex"), segment);
}

int segmentIndex(const QUuid &collection)
{
    return guardedInt(collection, QStringLiteral("SegmentIndex"), 1);
}

void setMoodFilter(const QUuid &collection, int mood)
{
    setCollectionValue(collection, QStringLiteral("MoodFilter"), mood);
}

int moodFilter(const QUuid &collection)
{
    const int mood = guardedInt(collection, QStringLiteral("MoodFilter"), 7);
    return mood >= 1 && mood <= 7 ? mood : 7;
}

void setExteriorColors(const QUuid &collection, bool exterior)
{
    setCollectionValue(collection, QStringLiteral("ExteriorColors"), exterior);
}

bool exteriorColors(const QUuid &collection)
{
    return guardedBool(collection, QStringLiteral("ExteriorColors"), false);
}

void setShowMto(const QUuid &collection, bool show)
{
    setCollectionValue(collection, QStringLiteral("ShowMto"), show);
}

bool showMto(const QUuid &collection)
{
    return guardedBool(collection, QStringLiteral("ShowMto"), false);
}

void setPageIndex(const QUuid &collection, int page)
{
    setCollectionValue(collection, QStringLiteral("PageIndex"), page);
}

int pageIndex(const QUuid &collection)
{
    return guardedInt(collection, QStringLiteral("PageIndex"), 1);
}

void setRowIndex(const QUuid &collection, int row)
{
    setCollectionValue(collection, QStringLiteral("RowIndex"), row);
}

int rowIndex(const QUuid &collection)
{
    return guardedInt(collection, QStringLiteral("RowIndex"), 1);
}

void setTabPageIndex(const QUuid &collection, int page)
{
    setCollectionValue(collection, QStringLiteral("TabPageIndex"), page);
}

int tabPageIndex(const QUuid &collection)
{
    const int page = guardedInt(collection, QStringLiteral("TabPageIndex"), 0);
    return page == 1 || page == 2 || page == 4 || page == 8 ? page : 0;
}

void setSchemeKind(const QUuid &collection, int kind)
{
    setCollectionValue(collection, QStringLiteral("SchemeKind"), kind);
}

int schemeKind(const QUuid &collection)
{
    const int kind = guardedInt(collection, QStringLiteral("SchemeKind"), 0);
    return kind >= 1 && kind <= 9 ? kind : 0;
}

void setSchemeNeutralSubKind(const QUuid &collection, int kind)
{
    setCollectionValue(collection, QStringLiteral("SchemeNeutralSubKind"),
                       kind == 8 || kind == 9 ? kind : 7);
}

int schemeNeutralSubKind(const QUuid &collection)
{
    const int kind = guardedInt(collection, QStringLiteral("SchemeNeutralSubKind"), 7);
    return kind == 8 || kind == 9 ? kind : 7;
}

void setColorTrendsetGroupOpenState(const QUuid &collection, qint64 groupId, bool open)
{
    setCollectionValue(collection, groupOpenStateKey(groupId), open);
}

bool colorTrendsetGroupOpenState(const QUuid &collection, qint64 groupId, bool defaultOpen)
{
    return guardedBool(collection, groupOpenStateKey(groupId), defaultOpen);
}

void setMyPaletteEntry(const QPoint &cell, const DB::ItemIndex &index)
{
    const QString key = cellKey(cell, ".Entry");
    changeFile(Write::AtOnce, [&](QSettings &settings) {
        if (index.rowId <= 0)
            settings.remove(key);
        else
            settings.setValue(key, index.toString());
    });
}

DB::ItemIndex myPaletteEntry(const QPoint &cell)
{
    return DB::ItemIndex::fromString(value(cellKey(cell, ".Entry"), QString()).toString());
}

void setMyPaletteSelected(const QPoint &cell, bool selected)
{
    const QString key = cellKey(cell, ".Selected");
    changeFile(Write::AtOnce, [&](QSettings &settings) {
        settings.remove(key);
        if (selected)
            settings.setValue(key, true);
    });
}

bool isMyPaletteSelected(const QPoint &cell)
{
    return value(cellKey(cell, ".Selected"), false).toBool();
}

void setMyPaletteGridVisible(bool visible)
{
    setValue(myPaletteKey(QStringLiteral("MyPaletteGridVisible")), visible, Write::AtOnce);
}

bool myPaletteGridVisible()
{
    return value(myPaletteKey(QStringLiteral("MyPaletteGridVisible")), true).toBool();
}

void setMyPaletteSaveFileFormat(int format)
{
    setValue(myPaletteKey(QStringLiteral("MyPaletteSaveFileFormat")), format, Write::AtOnce);
}

int myPaletteSaveFileFormat()
{
    const int format = value(myPaletteKey(QStringLiteral("MyPaletteSaveFileFormat")), 0).toInt();
    return format == 1 ? 1 : 0;
}

void setMyPaletteLastSavePath(const QString &path)
{
    setValue(myPaletteKey(QStringLiteral("MyPaletteLastSavePath")), path, Write::AtOnce);
}

QString myPaletteLastSavePath()
{
    return value(myPaletteKey(QStringLiteral("MyPaletteLastSavePath")), QString()).toString();
}

void setMyPaletteDescription(const QString &description)
{
    setValue(myPaletteKey(QStringLiteral("MyPaletteDescription")), description, Write::AtOnce);
}

QString myPaletteDescription()
{
    const QVariant stored = value(myPaletteKey(QStringLiteral("MyPaletteDescription")), QString());
    // A note edited by hand without quotes reads as a list at its commas;
    // as a plain text it would read as nothing and the next save lose it.
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(QStringLiteral(", "));
    return stored.toString();
}

// The full-size view's grey level follows a slider: batched like navigation.
void setMyPaletteFullBackgroundColor(int grey)
{
    setValue(myPaletteKey(QStringLiteral("MyPaletteFullBackgroundColor")), grey, Write::Batched);
}

int myPaletteFullBackgroundColor()
{
    return value(myPaletteKey(QStringLiteral("MyPaletteFullBackgroundColor")), 176).toInt();
}

} // namespace Settings
} // namespace Velmar
