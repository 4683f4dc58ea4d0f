// Writes the sample collections into a database folder:
//
//   velmar-sample-collections [--large N] OUTPUT_DATABASE_FOLDER [--demo-files DIR]
//
// --large N adds the benchmark collection with at least N rows. With
// --demo-files the palette files, a copy of the Capsure scan and a help page
// per collection (DIR/help, where the collections' help links point) go
// into DIR;
// when the database folder lies inside the all-users data folder (as the
// picker's own does), the scan also goes into the watched Capsure folder
// there, where the picker looks for it.

#include "SampleCollections.h"

#include "Platform.h"

#include <QDir>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

namespace {

int usage(QTextStream &err)
{
    err << "usage: velmar-sample-collections [--large N] OUTPUT_DATABASE_FOLDER [--demo-files DIR]"
        << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // The theme images draw text; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    Velmar::Samples::Options options;
    QString databaseFolder;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--large") && i + 1 < args.size()) {
            bool ok = false;
            options.largeRows = args.at(++i).toInt(&ok);
            if (!ok || options.largeRows < 1)
                return usage(err);
        } else if (arg == QLatin1String("--demo-files") && i + 1 < args.size()) {
            options.demoFolder = QDir(args.at(++i)).absolutePath();
        } else if (arg.startsWith(QLatin1String("--")) || !databaseFolder.isEmpty()) {
            return usage(err);
        } else {
            databaseFolder = QDir(arg).absolutePath();
        }
    }
    if (databaseFolder.isEmpty())
        return usage(err);
    const QString allUsers = QDir(Velmar::Platform::allUsersDataFolder()).absolutePath();
    if (!options.demoFolder.isEmpty() && databaseFolder.startsWith(allUsers + QLatin1Char('/')))
        options.allUsersFolder = allUsers;

    QString error;
    if (!Velmar::Samples::writeSampleCollections(databaseFolder, options, &error)) {
        err << "velmar-sample-collections: " << error << Qt::endl;
        return 1;
    }
    out << "sample collections: " << QDir(databaseFolder).filePath(QStringLiteral("Contents/Resources"))
        << Qt::endl;
    if (!options.demoFolder.isEmpty())
        out << "demo files: " << options.demoFolder << Qt::endl;
    if (!options.allUsersFolder.isEmpty()) {
        QString scanFolder = Velmar::Samples::capsureFolderSetting();
        scanFolder.replace(QStringLiteral("%PROGRAMDATA%"), options.allUsersFolder, Qt::CaseInsensitive);
        out << "Capsure scan: " << QDir(scanFolder).filePath(Velmar::Samples::capsureFileName()) << Qt::endl;
    }
    return 0;
}
