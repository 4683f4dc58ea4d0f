// Updates a collection file the way an installer does while the host runs:
// a copy with the SQL statements run on it is renamed over the file, so that
// a connection open on the old file goes on reading the old one.
//
//   velmar-e2e-file-update FILE SQL...

#include "FixtureFiles.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        err << "usage: velmar-e2e-file-update FILE SQL..." << Qt::endl;
        return 2;
    }
    const QString error = Velmar::Testing::replaceByRename(args.first(), args.mid(1));
    if (!error.isEmpty()) {
        err << "velmar-e2e-file-update: " << error << Qt::endl;
        return 1;
    }
    return 0;
}
