#include "Settings.h"

#include "Engine.h"

#include <QSettings>
#include <QVariant>

namespace Velmar {
namespace Settings {

namespace {

QUuid lastUsedCollectionCache;

const QString myPaletteGroup = QStringLiteral("MyPalette");

// One settings object per call, so nothing is shared between callers; its
// destruction writes pending changes.
class SettingsFile
{
public:
    SettingsFile()
        : m_settings(QSettings::IniFormat, QSettings::UserScope,
                     QStringLiteral("Delvo Prane"), settingsApplicationName)
    {
    }
    explicit SettingsFile(const QUuid &collection)
        : SettingsFile()
    {
        m_settings.beginGroup(collection.toString(QUuid::WithBraces));
    }
    explicit SettingsFile(const QString &group)
        : SettingsFile()
    {
        m_settings.beginGroup(group);
    }
    QSettings *operator->() { return &m_settings; }

private:
    QSettings m_settings;
};

// Collection keys: a value Qt converts to int is taken (a text that is not
// a number reads as 0), anything else gives the default.
int guardedInt(const QUuid &collection, const QString &key, int defaultValue)
{
    const QVariant value = SettingsFile(collection)->value(key, defaultValue);
    return value.canConvert<int>() ? value.toInt() : defaultValue;
}

bool guardedBool(const QUuid &collection, const QString &key, bool defaultValue)
{
    const QVariant value = SettingsFile(collection)->value(key, defaultValue);
    return value.canConvert<bool>() ? value.toBool() : defaultValue;
}

void setCollectionValue(const QUuid &collection, const QString &key, const QVariant &value)
{
    SettingsFile(collection)->setValue(key, value);
}

QString cellKey(const QPoint &cell, const char *suffix)
{
    return QStringLiteral("(%1,%2)").arg(cell.y()).arg(cell.x()) + QLatin1String(suffix);
}

QString groupOpenStateKey(qint64 groupId)
{
    return QStringLiteral("ColorTrendsetGroup_%1_OpenState").arg(groupId);
}

} // namespace

void setLastUsedCollection(const QUuid &collection)
{
    SettingsFile()->setValue(QStringLiteral("UuidOfLastUsedCollection"),
                             collection.toString(QUuid::WithBraces));
    lastUsedCollectionCache = collection;
}

QUuid lastUsedCollection()
{
    if (!lastUsedCollectionCache.isNull())
        return lastUsedCollectionCache;
    SettingsFile settings;
    const QString key = QStringLiteral("UuidOfLastUsedCollection");
    if (settings->contains(key))
        lastUsedCollectionCache = QUuid::fromString(settings->value(key).toString());
    return lastUsedCollectionCache;
}

void setHostApplicationPid(qint64 pid)
{
    SettingsFile()->setValue(QStringLiteral("HostApplicationPID"), pid);
}

qint64 hostApplicationPid()
{
    return SettingsFile()->value(QStringLiteral("HostApplicationPID"), 0).toLongLong();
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
    SettingsFile settings(myPaletteGroup);
    if (index.rowId <= 0)
        settings->remove(cellKey(cell, ".Entry"));
    else
        settings->setValue(cellKey(cell, ".Entry"), index.toString());
}

DB::ItemIndex myPaletteEntry(const QPoint &cell)
{
    const QString text = SettingsFile(myPaletteGroup)->value(cellKey(cell, ".Entry"), QString()).toString();
    return DB::ItemIndex::fromString(text);
}

void setMyPaletteSelected(const QPoint &cell, bool selected)
{
    SettingsFile settings(myPaletteGroup);
    settings->remove(cellKey(cell, ".Selected"));
    if (selected)
        settings->setValue(cellKey(cell, ".Selected"), true);
}

bool isMyPaletteSelected(const QPoint &cell)
{
    return SettingsFile(myPaletteGroup)->value(cellKey(cell, ".Selected"), false).toBool();
}

void setMyPaletteGridVisible(bool visible)
{
    SettingsFile(myPaletteGroup)->setValue(QStringLiteral("MyPaletteGridVisible"), visible);
}

bool myPaletteGridVisible()
{
    return SettingsFile(myPaletteGroup)->value(QStringLiteral("MyPaletteGridVisible"), true).toBool();
}

void setMyPaletteSaveFileFormat(int format)
{
    SettingsFile(myPaletteGroup)->setValue(QStringLiteral("MyPaletteSaveFileFormat"), format);
}

int myPaletteSaveFileFormat()
{
    const int format = SettingsFile(myPaletteGroup)->value(QStringLiteral("MyPaletteSaveFileFormat"), 0).toInt();
    return format == 1 ? 1 : 0;
}

void setMyPaletteLastSavePath(const QString &path)
{
    SettingsFile(myPaletteGroup)->setValue(QStringLiteral("MyPaletteLastSavePath"), path);
}

QString myPaletteLastSavePath()
{
    return SettingsFile(myPaletteGroup)->value(QStringLiteral("MyPaletteLastSavePath"), QString()).toString();
}

void setMyPaletteDescription(const QString &description)
{
    SettingsFile(myPaletteGroup)->setValue(QStringLiteral("MyPaletteDescription"), description);
}

void setMyPaletteFullBackgroundColor(int grey)
{
    SettingsFile(myPaletteGroup)->setValue(QStringLiteral("MyPaletteFullBackgroundColor"), grey);
}

int myPaletteFullBackgroundColor()
{
    return SettingsFile(myPaletteGroup)->value(QStringLiteral("MyPaletteFullBackgroundColor"), 176).toInt();
}

} // namespace Settings
} // namespace Velmar
