#pragma once

#include <QString>
#include <QTemporaryDir>

namespace Velmar {
namespace Testing {

// A throw-away database folder with its "Contents/Resources" sub-folder.
// Made the engine's database folder on construction; every instance gets
// fresh paths, so connections of earlier cases never answer for it.
class DatabaseFolder
{
public:
    DatabaseFolder();

    bool isValid() const { return m_dir.isValid(); }
    // The database folder itself.
    QString path() const { return m_dir.path(); }
    QString resourcesPath() const;
    // A file inside "Contents/Resources".
    QString filePath(const QString &fileName) const;
    // Makes this the engine's database folder and empties the registry.
    void activate() const;

private:
    QTemporaryDir m_dir;
};

} // namespace Testing
} // namespace Velmar
