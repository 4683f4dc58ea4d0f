#include "PreviewHost.h"
#include "PreviewRegistry.h"

#include "widgets/MainWidget.h"
#include "widgets/MyPaletteWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

namespace {

// A palette file that is no XML, in a folder that lives as long as the
// preview.
QString brokenPaletteFile()
{
    const QString path = QDir::temp().filePath(QStringLiteral("velmar-preview-broken-%1.xml")
                                                    .arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("<palette><chip");
    return path;
}

void openMessage(Velmar::MainWidget *picker)
{
    const QString path = brokenPaletteFile();
    picker->myPalette()->loadPaletteFrom(Velmar::PaletteXmlFormat, path);
    QFile::remove(path);
}

// The message the picker shows for a palette file it cannot read, over the
// picker.
const Preview::Registration paletteMessage(QStringLiteral("palettemessage"),
    {nullptr, nullptr, [](const QUuid &collection) -> QWidget * {
         Velmar::MainWidget *main = Preview::createHostMainWidget(collection);
         Preview::openOnceShown(main, openMessage);
         return main;
     }});

// The same message laying itself out anew nine seconds after it shows, with
// a longer text, as a message box does whenever its contents change; its
// new size goes to standard output.
const Preview::Registration paletteMessageRelayout(QStringLiteral("palettemessage-relayout"),
    {nullptr, nullptr, [](const QUuid &collection) -> QWidget * {
         Velmar::MainWidget *main = Preview::createHostMainWidget(collection);
         Preview::openOnceShown(main, [](Velmar::MainWidget *picker) {
             openMessage(picker);
             auto *box = picker->myPalette()->findChild<QMessageBox *>();
             if (!box)
                 return;
             QTimer::singleShot(9000, box, [box] {
                 box->setText(box->text() + QStringLiteral("\n\nThe file ends before its first chip is closed."));
                 QTimer::singleShot(500, box, [box] {
                     QTextStream(stdout) << "message box laid out anew: " << box->width() << ' ' << box->height()
                                         << Qt::endl;
                 });
             });
         });
         return main;
     }});

} // namespace
