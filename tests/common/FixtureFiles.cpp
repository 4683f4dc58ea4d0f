/*
 * Builds and alters SQLite fixture files for the tests. It commits a builder's file, optionally
 * with a change that makes a case fail, and runs raw SQL on a finished file over a named Qt SQL
 * connection of its own. It also updates a file under an open connection in two ways: by renaming
 * a changed copy over it, or by writing a changed copy's bytes over it while keeping the header's
 * change counters.
 */
#include "FixtureFiles.h"

#include "db/CollectionRegistry.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace Velmar {
namespace Testing {

using Fixtures::CollectionFileBuilder;
namespace DB = Velmar::DB;

bool finishFixture(CollectionFileBuilder &file)
{
    const bool ok = file.finish();
    if (!ok)
        qWarning().noquote() << "fixture not written:" << file.lastError();
    return ok;
}

QString finishFixtureWithChange(CollectionFileBuilder &file, const QString &change)
{
    // Only a change starting with "DROP" is run, and before finish(), so the committed file
    // carries it.
    if (change.startsWith(QLatin1String("DROP")) && !file.exec(change))
        return change + QStringLiteral(" failed: ") + file.lastError();
    if (!file.finish())
        return QStringLiteral("fixture not written: ") + file.lastError();
    if (change == QLatin1String("remove file")) {
        // Exactly one collection must be found before the file goes, so the registry holds an
        // entry whose file is missing.
        const int enumerated = DB::ensureCollectionsEnumerated();
        if (enumerated != 1) {
            return QStringLiteral("collections not registered: ensureCollectionsEnumerated() gave %1")
                .arg(enumerated);
        }
        if (!QFile::remove(file.filePath()))
            return QStringLiteral("fixture file not removed");
    }
    return QString();
}

QString writeEnabledCollection(const QString &path, qint64 id, const QUuid &uuid,
                               const QString &name, int order, const QString &systemId)
{
    CollectionFileBuilder file(path);
    file.addCollection(id, uuid, name, order, systemId);
    file.enableCollection(id);
    return file.finish() ? QString() : file.lastError();
}

QString execOnFile(const QString &path, const QStringList &statements)
{
    const QString connection = QStringLiteral("velmar_testing.edit");
    QString error;
    {
        // db lives only inside this block, so no handle to the connection remains when
        // removeDatabase is called below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            error = db.lastError().text();
        for (const QString &sql : statements) {
            // The first failure, including one from open, stops the remaining statements.
            if (!error.isEmpty())
                break;
            QSqlQuery query(db);
            if (!query.exec(sql))
                error = query.lastError().text() + QStringLiteral(" in ") + sql;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return error;
}

QString replaceByRename(const QString &path, const QStringList &statements)
{
    const QString staged = path + QStringLiteral(".update");
    // A copy left over from an earlier run is removed first, since QFile::copy does not overwrite
    // an existing file.
    QFile::remove(staged);
    if (!QFile::copy(path, staged))
        return QStringLiteral("cannot copy %1").arg(path);
    const QString error = execOnFile(staged, statements);
    if (!error.isEmpty())
        return error;
    // ::rename replaces the file in one step, which QFile::rename refuses while the target exists.
    if (::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) != 0)
        return QStringLiteral("cannot rename %1 over %2").arg(staged, path);
    return QString();
}

QString rewriteInPlace(const QString &path, const QStringList &statements)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return QStringLiteral("cannot open %1").arg(path);
    // The original bytes are read before the copy is changed; their counters are put back into the
    // new bytes below.
    const QByteArray before = file.readAll();
    const QString staged = path + QStringLiteral(".rewrite");
    QFile::remove(staged);
    if (!QFile::copy(path, staged))
        return QStringLiteral("cannot copy %1").arg(path);
    const QString error = execOnFile(staged, statements);
    QFile stagedFile(staged);
    // When the copy cannot be read, after stays empty and the header check below reports it.
    QByteArray after = stagedFile.open(QIODevice::ReadOnly) ? stagedFile.readAll() : QByteArray();
    stagedFile.close();
    QFile::remove(staged);
    if (!error.isEmpty())
        return error;
    // The header's change counter, and the counter its page count is valid
    // for.
    const int counters[] = {24, 92};
    // 100 bytes is the size of an SQLite database header.
    if (before.size() < 100 || after.size() < 100)
        return QStringLiteral("no database header in %1").arg(path);
    for (int offset : counters)
        after.replace(offset, 4, before.mid(offset, 4));
    // The page count and free list come with the counter: when they differ
    // the connection sees a change anyway.
    if (after.mid(24, 16) != before.mid(24, 16))
        return QStringLiteral("the update changed the page count or free list of %1").arg(path);
    // Read before the write, which would move it.
    const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
    // The file is emptied before the write, so a copy shorter than the file leaves none of the old
    // tail behind.
    if (!file.resize(0) || !file.seek(0) || file.write(after) != after.size() || !file.flush())
        return QStringLiteral("cannot write %1").arg(path);
    // Later than a fast machine's clock would make it on its own.
    if (!file.setFileTime(modified.addSecs(5), QFileDevice::FileModificationTime))
        return QStringLiteral("cannot set the time of %1").arg(path);
    return QString();
}

CollectionFileBuilder::Page makePage(int pageIndex, int segment, int mood, bool exterior,
                                     const QStringList &names)
{
    CollectionFileBuilder::Page page;
    page.pageIndex = pageIndex;
    page.segment = segment;
    page.mood = mood;
    page.exterior = exterior;
    page.names = names;
    return page;
}

QByteArray encodeImage(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace Testing
} // namespace Velmar
