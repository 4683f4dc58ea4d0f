#include "SettingsSandbox.h"

#include "Engine.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace Velmar {
namespace Testing {

SettingsSandbox::SettingsSandbox()
{
    // A file held open by a picker session belongs to the previous location.
    Velmar::Settings::releaseFile();
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

SettingsSandbox::~SettingsSandbox()
{
    Velmar::Settings::releaseFile();
    // Anything written after this goes to Qt's test-mode folder, never home.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString SettingsSandbox::iniFilePath() const
{
    return m_dir.path() + QStringLiteral("/Delvo Prane/") + Velmar::settingsApplicationName
        + QStringLiteral(".ini");
}

bool SettingsSandbox::writeIni(const QByteArray &content) const
{
    const QString path = iniFilePath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray SettingsSandbox::readIni() const
{
    QFile file(iniFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace Testing
} // namespace Velmar
