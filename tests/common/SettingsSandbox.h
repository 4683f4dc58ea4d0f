#pragma once

#include <QString>
#include <QTemporaryDir>

namespace Velmar {
namespace Testing {

// Points the per-user INI settings at a temporary folder for the life of
// the object, so no test ever touches a real user's file.
class SettingsSandbox
{
public:
    SettingsSandbox();
    ~SettingsSandbox();

    // The INI file that the engine's settings use now.
    QString iniFilePath() const;
    // Replaces the file's content, for cases that need hand-written values.
    bool writeIni(const QByteArray &content) const;
    QByteArray readIni() const;

private:
    QTemporaryDir m_dir;
};

} // namespace Testing
} // namespace Velmar
