// The library's diagnostics in the process of a host: a picker over the
// sample collections, opened in a child process of this suite, which also
// matches a colour to its nearest one, writes nothing on standard error
// unless the host's QT_LOGGING_RULES turn the library's categories on; then
// the scheme-rows SQL and the matched colour appear, under their categories.

#include "PickerSuiteSupport.h"
#include "db/ColorEntry.h"
#include "db/PageQueries.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

using namespace PickerSuite;

namespace {

const char childArgument[] = "--open-picker";

// The child: a host that opens one picker and lets it settle. Its own
// messages go to standard error untouched: no handler is installed.
int openPicker(int argc, char **argv)
{
    QApplication app(argc, argv);
    Environment env;
    if (!env.writeSamples() || !env.startCase(interiors()))
        return 2;
    {
        Velmar::MainWidget widget(&Velmar::mainWidgetInstance);
        widget.show();
        QTest::qWait(200);
        // A colour of the collection itself: taken at once, no dialog asks.
        Velmar::DB::ColorEntry row;
        if (Velmar::DB::getRowByIndex(interiors(), 2, 1, row) != Velmar::DB::ResultOk)
            return 3;
        widget.selectNearestColor(QColor(row.red, row.green, row.blue));
        QTest::qWait(50);
    }
    env.endCase();
    return 0;
}

} // namespace

class TestLogCategories : public QObject
{
    Q_OBJECT

private slots:
    void pickerInAHost_data();
    void pickerInAHost();
};

void TestLogCategories::pickerInAHost_data()
{
    QTest::addColumn<QString>("rules");  // QT_LOGGING_RULES; empty: unset
    QTest::addColumn<bool>("sqlShown");
    QTest::addColumn<bool>("matchShown"); // the widgets' line of the matched colour

    QTest::newRow("no rules: silent") << QString() << false << false;
    QTest::newRow("Qt's own debug on: no SQL") << QStringLiteral("qt.text.font.*.debug=true") << false << false;
    QTest::newRow("library's categories on") << QStringLiteral("chromary.*.debug=true") << true << true;
    QTest::newRow("SQL category alone") << QStringLiteral("chromary.sql.debug=true") << true << false;
    QTest::newRow("widgets category alone") << QStringLiteral("chromary.widgets.debug=true") << false << true;
    QTest::newRow("SQL category on, then off") << QStringLiteral("chromary.*.debug=true;chromary.sql.debug=false")
                                               << false << true;
}

void TestLogCategories::pickerInAHost()
{
    QFETCH(QString, rules);
    QFETCH(bool, sqlShown);
    QFETCH(bool, matchShown);

    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (!rules.isEmpty())
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules.replace(u';', u'\n'));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Qt warns on its own about a missing one; that is not the library's.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The child, like a host, keeps Qt and the engine to its end on purpose:
    // a sanitizer build must not report that as leaks on standard error.
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));
    // The child's messages come out as plain lines with their category.
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}: %{message}"));

    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childArgument)});
    QVERIFY2(child.waitForFinished(120000), "the picker's host did not end");
    const QByteArray errors = child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, errors.constData());

    // Whatever the child wrote would be a line on the host's console.
    if (rules.isEmpty())
        QVERIFY2(errors.isEmpty(), errors.constData());
    QVERIFY2(errors.contains("chromary.sql: SELECT ") == sqlShown, errors.constData());
    QVERIFY2(errors.contains("chromary.widgets: RGB(") == matchShown, errors.constData());
}

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], childArgument) == 0)
        return openPicker(argc, argv);
    QApplication app(argc, argv);
    TestLogCategories test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logcategories.moc"
