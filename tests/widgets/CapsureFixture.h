// The collections that the Capsure suites share, written into a database
// folder by writeCapsureFixture().
//
// The global collection's file "capsure.db":
//   Harbour (id 1, Capsure priority 2): page 1 with H-11 "Quay Red" and
//     H-12 "Sea Mist";
//   Facade (id 2, Capsure priority 1): page 2 with F-21 "Slate";
//   both: page 3, mapped to Harbour and Facade, with S-31 "Shared Sand";
//   Plain (id 3, no Capsure): page 4 with P-41 "Plain White".
// Three more files each hold one enabled collection with database id 2,
// so that an id alone names the wrong collection more often than not.
#pragma once

#include "CollectionFileBuilder.h"
#include "FixtureFiles.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QUuid>

namespace CapsureFixture {

using Velmar::Fixtures::CollectionFileBuilder;

inline const QUuid harbour {QStringLiteral("{cafe0000-0000-4000-8000-000000000001}")};
inline const QUuid facade {QStringLiteral("{cafe0000-0000-4000-8000-000000000002}")};
inline const QUuid plain {QStringLiteral("{cafe0000-0000-4000-8000-000000000003}")};
inline const qint64 harbourId = 1;
inline const qint64 facadeId = 2;
inline const qint64 plainId = 3;

inline const QColor quayRed(180, 40, 30);
inline const QColor seaMist(150, 170, 180);
inline const QColor slate(80, 90, 100);
inline const QColor sharedSand(210, 190, 150);
inline const QColor plainWhite(250, 250, 245);

// The global theme of the selector.
inline const QColor barColor(20, 60, 80);
inline const QColor textColor(250, 250, 250);
inline const QColor arrowDownColor(255, 0, 0);
inline const QColor arrowUpColor(0, 255, 0);
inline const QColor capsureIconColor(255, 255, 0);

inline QUuid otherFileUuid(int n)
{
    return QUuid(QStringLiteral("{cafe0000-0000-4000-8000-0000000001%1}").arg(n, 2, 10, QLatin1Char('0')));
}

inline void addRow(CollectionFileBuilder &file, qint64 id, qint64 pageId, const QString &code,
                   const QString &name, const QColor &color)
{
    CollectionFileBuilder::Row row;
    row.id = id;
    row.pageId = pageId;
    row.code = code;
    row.names = QStringList {name};
    row.red = color.red();
    row.green = color.green();
    row.blue = color.blue();
    file.addRow(row);
}

inline QImage filled(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

struct Options
{
    bool withTheme = true;
    bool capsureView = true;       // false drops the Capsure view
    bool single = false;           // true writes Harbour alone
};

// The global file, the three other files; true when all were written.
inline bool writeCapsureFixture(const QString &resources, const Options &options = Options())
{
    {
        CollectionFileBuilder file(resources + QStringLiteral("/capsure.db"));
        file.addGlobalCollection();
        file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
        if (options.withTheme) {
            file.addThemeImage(0, QStringLiteral("image.widget.bar.background"), filled(QSize(234, 30), barColor));
            file.addThemeImage(0, QStringLiteral("image.widget.dropdown.arrow.down"),
                               filled(QSize(10, 6), arrowDownColor));
            file.addThemeImage(0, QStringLiteral("image.widget.dropdown.arrow.up"), filled(QSize(10, 6), arrowUpColor));
            file.addThemeImage(0, QStringLiteral("image.capsure.button.normal"),
                               filled(QSize(16, 16), capsureIconColor));
            file.addTheme(0, QStringLiteral("color.widget.collectionselector.text"), QByteArray("250,250,250"));
        }
        file.addCollection(harbourId, harbour, QStringLiteral("Harbour"), 1);
        file.enableCollection(harbourId);
        if (options.single)
            return Velmar::Testing::finishFixture(file);
        file.addCollection(facadeId, facade, QStringLiteral("Facade"), 2);
        file.addCollection(plainId, plain, QStringLiteral("Plain"), 3);
        file.enableCollection(facadeId);
        file.enableCollection(plainId);
        file.addSetting(harbourId, QStringLiteral("capsure.enabled"), 1);
        file.addSetting(harbourId, QStringLiteral("capsure.priority"), 2);
        file.addSetting(facadeId, QStringLiteral("capsure.enabled"), 1);
        file.addSetting(facadeId, QStringLiteral("capsure.priority"), 1);
        file.addLocale(harbourId, QStringLiteral("capsure.dialog.caption"), QStringLiteral("Capsure matches"));
        file.addLocale(harbourId, QStringLiteral("capsure.dialog.todo"), QStringLiteral("Pick a colour"));

        auto page = [&file](qint64 collection, qint64 id) {
            CollectionFileBuilder::Page p;
            p.id = id;
            p.pageIndex = int(id);
            return file.addPage(collection, p);
        };
        const qint64 p1 = page(harbourId, 1);
        const qint64 p2 = page(facadeId, 2);
        const qint64 p3 = page(harbourId, 3);
        file.mapPage(facadeId, p3);
        const qint64 p4 = page(plainId, 4);
        addRow(file, 11, p1, QStringLiteral("H-11"), QStringLiteral("Quay Red"), quayRed);
        addRow(file, 12, p1, QStringLiteral("H-12"), QStringLiteral("Sea Mist"), seaMist);
        addRow(file, 21, p2, QStringLiteral("F-21"), QStringLiteral("Slate"), slate);
        addRow(file, 31, p3, QStringLiteral("S-31"), QStringLiteral("Shared Sand"), sharedSand);
        addRow(file, 41, p4, QStringLiteral("P-41"), QStringLiteral("Plain White"), plainWhite);
        const QString change = options.capsureView ? QString() : QStringLiteral("DROP VIEW CAPSURE_COLLECTION_IDS_BY_PRIORITY");
        if (!Velmar::Testing::finishFixtureWithChange(file, change).isEmpty())
            return false;
    }
    for (int n = 1; n <= 3; ++n) {
        const QString error = Velmar::Testing::writeEnabledCollection(
            resources + QStringLiteral("/other%1.db").arg(n), facadeId, otherFileUuid(n),
            QStringLiteral("Other %1").arg(n), 10 + n);
        if (!error.isEmpty())
            return false;
    }
    return true;
}

// A CxF3 document naming the colours, as measuring software writes it:
// other namespaces and elements around the Objects.
inline QByteArray cxf3Document(const QStringList &names)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\""
                     " xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                     " <cc:FileInformation><cc:Creator>Scanner</cc:Creator></cc:FileInformation>\n"
                     " <cc:Resources><cc:ObjectCollection>\n";
    int n = 0;
    for (const QString &name : names) {
        xml += "  <cc:Object ObjectType=\"Standard\" Name=\"" + name.toHtmlEscaped().toUtf8() + "\" Id=\"m"
            + QByteArray::number(++n) + "\"><cc:ColorValues/></cc:Object>\n";
    }
    xml += " </cc:ObjectCollection></cc:Resources>\n</cc:CxF>\n";
    return xml;
}

} // namespace CapsureFixture
