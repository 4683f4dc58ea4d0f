// Shows one widget of the picker over a database folder, at the place and
// size the main widget's layout gives it, on the main background, or a
// dialog as the picker opens it. With --screenshot FILE it writes a PNG of
// the widget's rectangle (or of the dialog) and exits.
//
//   velmar-widget-preview [--folder DATABASE_FOLDER] [--screenshot FILE] WIDGET
//
// Without --folder the sample collections are generated into a temporary
// folder. The per-user settings live in a temporary folder too, so every
// preview starts from the same state. Each widget's preview is one
// Preview*.cpp file that registers itself.

#include "Engine.h"
#include "Platform.h"
#include "PreviewRegistry.h"
#include "PreviewStage.h"
#include "SampleCollections.h"
#include "db/CollectionRegistry.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace Preview {

std::map<QString, Entry> &registry()
{
    static std::map<QString, Entry> entries;
    return entries;
}

} // namespace Preview

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList names;
    for (const auto &entry : Preview::registry())
        names << entry.first;

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows one widget of the picker."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("folder"), QStringLiteral("Database folder (default: generated samples)."),
                      QStringLiteral("DATABASE_FOLDER")});
    parser.addOption({QStringLiteral("screenshot"), QStringLiteral("Write a PNG and exit."), QStringLiteral("FILE")});
    parser.addPositionalArgument(QStringLiteral("widget"), names.join(QStringLiteral(", ")));
    parser.process(app);
    QTextStream err(stderr);

    const auto found = Preview::registry().find(parser.positionalArguments().value(0));
    if (found == Preview::registry().end())
        parser.showHelp(1);
    const Preview::Entry &entry = found->second;

    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());

    QTemporaryDir samplesDir;
    QString folder = parser.value(QStringLiteral("folder"));
    if (folder.isEmpty()) {
        folder = samplesDir.path();
        QString error;
        if (!Velmar::Samples::writeSampleCollections(folder, Velmar::Samples::Options(), &error)) {
            err << "samples: " << error << Qt::endl;
            return 1;
        }
    }

    Velmar::setHostApplicationName(QStringLiteral("Revit"));
    const QString module = Velmar::Platform::moduleFilePath(reinterpret_cast<const void *>(&Velmar::initializeEngine));
    if (Velmar::initializeEngine(module, folder) != Velmar::DB::ResultOk) {
        err << "no collection in " << folder << Qt::endl;
        return 1;
    }
    const QUuid collection = Velmar::Settings::lastUsedCollection();

    Preview::Stage stage(entry.area ? entry.area() : QRect());
    std::unique_ptr<QWidget> window;
    QWidget *shown = &stage;
    if (entry.window) {
        window.reset(entry.window(collection));
        shown = window.get();
    } else {
        entry.build(stage, collection);
    }
    // The picker's window is the active one: focus frames show as there.
    shown->show();
    shown->activateWindow();

    const QString screenshot = parser.value(QStringLiteral("screenshot"));
    if (!screenshot.isEmpty()) {
        // Taken once the activation has come through the event queue (a
        // second at most), so a dialog opened on the first turn is open too.
        auto *poll = new QTimer(shown);
        QElapsedTimer waited;
        waited.start();
        QObject::connect(poll, &QTimer::timeout, shown, [poll, waited, shown, &stage, &screenshot, &err]() {
            if (!QApplication::activeWindow() && !waited.hasExpired(1000))
                return;
            poll->stop();
            // A dialog the preview opened from the shown window is the picture.
            QWidget *dialog = QApplication::activeModalWidget();
            const QPixmap picture = dialog ? dialog->grab() : shown == &stage ? stage.picture() : shown->grab();
            if (!picture.save(screenshot))
                err << "cannot write " << screenshot << Qt::endl;
            QApplication::exit(0);
        });
        poll->start(20);
    }
    return app.exec();
}
