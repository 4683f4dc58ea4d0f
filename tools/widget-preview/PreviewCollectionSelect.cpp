#include "PreviewHost.h"
#include "PreviewRegistry.h"
#include "PreviewStage.h"

#include "db/ColorPage.h"
#include "db/CrossCollectionQueries.h"
#include "db/PageQueries.h"
#include "widgets/CollectionSelectWidget.h"
#include "widgets/ImageButton.h"
#include "widgets/MainWidget.h"

#include <QFile>
#include <QMetaObject>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// The selector at its place with its list hanging below it.
QRect selectorAndListRect()
{
    const QRect selector = Preview::mainLayout().selector;
    return QRect(selector.topLeft(), QSize(selector.width(), selector.height() + 128));
}

// A scan in a folder of the preview's own, naming the codes given.
QString writeScan(const QStringList &names)
{
    static QTemporaryDir folder;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"><cc:Resources>"
                     "<cc:ObjectCollection>\n";
    for (const QString &name : names)
        xml += "<cc:Object ObjectType=\"Standard\" Name=\"" + name.toHtmlEscaped().toUtf8() + "\"/>\n";
    xml += "</cc:ObjectCollection></cc:Resources></cc:CxF>\n";
    const QString path = folder.filePath(QStringLiteral("capsure-scan.cxf"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(xml);
    return path;
}

// Codes from the first pages of the Capsure collections, the last one first,
// so that the dialog shows its priority order.
QStringList capsureCodes()
{
    QStringList codes;
    QVector<qint64> ids;
    Velmar::DB::getCapsureCollectionIds(ids);
    for (int i = ids.size() - 1; i >= 0; --i) {
        Velmar::DB::ColorPage page;
        if (Velmar::DB::getPageByIndex(Velmar::DB::globalFileCollectionUuid(ids.at(i)), 1, page) != Velmar::DB::ResultOk)
            continue;
        for (int r = 0; r < page.rows.size() && r < 3; ++r)
            codes << page.rows.at(r).code();
    }
    return codes;
}

const Preview::Registration collectionSelect(QStringLiteral("collectionselect"),
    {selectorAndListRect, [](Preview::Stage &stage, const QUuid &) {
         auto *selector = new Velmar::CollectionSelectWidget(&stage);
         stage.place(selector, QRect(selectorAndListRect().topLeft(), selector->size()));
         selector->capsureFileChanged(writeScan({QStringLiteral("sample")}));
         // Opened once shown, as by a click.
         QMetaObject::invokeMethod(selector, "dropDownButtonClicked", Qt::QueuedConnection);
     }});

// Opened as the user does, with the selector's Capsure button; without a
// scan in the watched folder the preview hands the selector one of its own.
const Preview::Registration capsureDialog(QStringLiteral("capsuredialog"),
    {nullptr, nullptr, [](const QUuid &collection) -> QWidget * {
         Velmar::MainWidget *main = Preview::createHostMainWidget(collection);
         Preview::openOnceShown(main, [](Velmar::MainWidget *picker) {
             Velmar::CollectionSelectWidget *selector = picker->collectionSelectWidget();
             if (selector->capsureButton()->isHidden())
                 selector->capsureFileChanged(writeScan(capsureCodes()));
             selector->capsureButton()->click();
         });
         return main;
     }});

} // namespace
