#pragma once

#include "CollectionFileBuilder.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace Velmar {
namespace Testing {

// Commits the builder's file; a failure is written to the test log with the
// builder's error, so the case's QVERIFY need not say it again.
bool finishFixture(Fixtures::CollectionFileBuilder &file);

// Commits a failure case's fixture with its change: "DROP ..." runs on the
// file before the commit; "remove file" registers the collections, then
// deletes the file, so that the engine finds it gone only when it opens it.
// Any other change leaves the file as built. What went wrong, or an empty text.
QString finishFixtureWithChange(Fixtures::CollectionFileBuilder &file, const QString &change);

// A file holding one enabled collection; the builder's error, empty on success.
QString writeEnabledCollection(const QString &path, qint64 id, const QUuid &uuid,
                               const QString &name, int order = 1,
                               const QString &systemId = QString());

// Runs the statements on a finished file behind the engine's back, on a
// connection of its own, until one fails; that failure's text and SQL, or
// an empty text.
QString execOnFile(const QString &path, const QStringList &statements);

// An update as installers make it: a copy of the finished file with the
// statements run on it is renamed over the file, so that a connection open
// on the old file goes on reading it. What went wrong, or an empty text.
QString replaceByRename(const QString &path, const QStringList &statements);

// An update written over the file in place, as a copy tool does: the
// statements run on a copy whose bytes then overwrite the file, and its
// modification time is set later. The copy keeps the file's change counter,
// as a file built by the same tool in as many steps would: a connection
// open on the file then cannot tell the change and may go on reading the
// pages it kept. What went wrong, or an empty text.
QString rewriteInPlace(const QString &path, const QStringList &statements);

// A page record with the fields that the queries sort and filter by.
Fixtures::CollectionFileBuilder::Page makePage(int pageIndex, int segment, int mood = 1,
                                               bool exterior = false,
                                               const QStringList &names = QStringList());

// The image as stored in a BLOB column: PNG unless the format says otherwise.
QByteArray encodeImage(const QImage &image, const char *format = "PNG");

} // namespace Testing
} // namespace Velmar
