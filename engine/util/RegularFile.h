#pragma once

#include <QString>

class QByteArray;
class QFile;

// Files opened by a path that the user or a setting names. Only a regular
// file is opened: a named pipe, a socket, a device or a folder at that path
// is refused before anything could wait on it, since opening a pipe waits
// for a writer and reading a device may never end.
namespace Velmar {
namespace RegularFile {

// Why the path is no regular file, in words for the user; empty when it is
// one or when nothing is there (following symbolic links).
QString refusal(const QString &path);

// Opens file (named by its file name) read-only with the extra mode flags
// (such as QIODevice::Text). The open itself does not wait, and what it
// opened is checked once more, so a path replaced by a pipe in between is
// refused too. False with the reason, in words for the user, in error.
bool openForReading(QFile &file, QString *error = nullptr, int extraModeFlags = 0);

// Opens file for reading and writing, buffered, with the same checks: an
// existing regular file only, neither created nor cut. A pipe opened for
// writing would take bytes until its buffer is full and then wait for a
// reader for ever.
bool openForUpdate(QFile &file, QString *error = nullptr);

#ifdef VELMAR_TEST_HOOKS
namespace Testing {
// Called with the encoded path between its check and its open, so that a
// suite can put something else at the path there; null unless a suite set it.
extern void (*betweenCheckAndOpen)(const QByteArray &path);
} // namespace Testing
#endif

} // namespace RegularFile
} // namespace Velmar
