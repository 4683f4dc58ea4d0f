#include "DatabaseFolder.h"

#include "db/CollectionRegistry.h"
#include "settings/CollectionSettings.h"

#include <QDir>

namespace Velmar {
namespace Testing {

DatabaseFolder::DatabaseFolder()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Contents/Resources"));
    activate();
}

QString DatabaseFolder::resourcesPath() const
{
    return m_dir.path() + QStringLiteral("/Contents/Resources");
}

QString DatabaseFolder::filePath(const QString &fileName) const
{
    return resourcesPath() + QLatin1Char('/') + fileName;
}

void DatabaseFolder::activate() const
{
    Velmar::databaseFolder = m_dir.path();
    Velmar::DB::collectionRegistry.clear();
    // Values cached for a collection of another folder do not hold here.
    Velmar::CollectionSettings::setCurrentCollection(QUuid());
}

} // namespace Testing
} // namespace Velmar
