/*
 * Checks how spokenColorName builds a spoken label for a colour row: the names picked by the
 * global display-order list, then the code, joined by ", ". Each data row sets that global order
 * along with the row's names and code, and cleanup clears the order so it cannot leak into the
 * next row.
 */
#include "db/ColorEntry.h"
#include "db/NameOrders.h"
#include "a11y/SpokenColor.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QtTest>

namespace DB = Velmar::DB;

class tst_SpokenColor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // rowNameDisplayOrderList is shared state that each data row writes.
    void cleanup() { DB::rowNameDisplayOrderList.clear(); }

    void namesThenCode_data()
    {
        QTest::addColumn<QVector<qint64>>("order");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");

        const QStringList two { QStringLiteral("Harbour Mist"), QStringLiteral("Brume du port") };
        QTest::newRow("first name") << QVector<qint64> { 0 } << two << QStringLiteral("NH 1042")
                                    << QStringLiteral("Harbour Mist, NH 1042");
        QTest::newRow("order kept") << QVector<qint64> { 1, 0 } << two << QStringLiteral("NH 1042")
                                    << QStringLiteral("Brume du port, Harbour Mist, NH 1042");
        QTest::newRow("no order: first column")
            << QVector<qint64> {} << two << QStringLiteral("NH 1042") << QStringLiteral("Harbour Mist, NH 1042");
        // Indexes 3, -1 and 12 all fall outside the two names, so none is found and the first name
        // is used, as with an empty order.
        QTest::newRow("ordered names empty, columns out of range")
            << QVector<qint64> { 3, -1, 12 } << two << QStringLiteral("NH 1042")
            << QStringLiteral("Harbour Mist, NH 1042");
        QTest::newRow("code alone") << QVector<qint64> { 0 } << QStringList() << QStringLiteral("NH 1042")
                                    << QStringLiteral("NH 1042");
        QTest::newRow("name alone") << QVector<qint64> { 0 } << two << QString() << QStringLiteral("Harbour Mist");
        // A name reached twice through the order is spoken only once.
        QTest::newRow("same name twice once")
            << QVector<qint64> { 0, 1 } << QStringList { QStringLiteral("Mist"), QStringLiteral("Mist") }
            << QStringLiteral("A1") << QStringLiteral("Mist, A1");
        // Markup is no markup to a reader: spoken as written.
        QTest::newRow("markup as written") << QVector<qint64> { 0 } << QStringList { QStringLiteral("<b>Bold</b> & co") }
                                           << QStringLiteral("A&B") << QStringLiteral("<b>Bold</b> & co, A&B");
    }
    void namesThenCode()
    {
        QFETCH(QVector<qint64>, order);
        QFETCH(QStringList, names);
        QFETCH(QString, code);
        QFETCH(QString, expected);

        // The row is built from a record holding only a CODE field, and its names are then set
        // directly.
        QSqlRecord record;
        QSqlField field(QStringLiteral("CODE"), QMetaType::fromType<QString>());
        field.setValue(code);
        record.append(field);
        DB::ColorEntry row(record);
        row.names = names;
        DB::rowNameDisplayOrderList = order;
        QCOMPARE(Velmar::spokenColorName(row), expected);
    }
};

QTEST_MAIN(tst_SpokenColor)
#include "tst_spokencolor.moc"
