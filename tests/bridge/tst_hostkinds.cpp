// The library in hosts of the kinds real hosts are: a Python host through
// ctypes, a Qt 6 host with its own application object and a plain C host,
// each a process of its own whose exit status, standard error and call
// times (measured inside the host) are part of every check. The suite runs
// on a virtual X server, so that a picker that should not open would, and
// hang the host; where a case opens pickers, a stand-in user closes each one
// the host process shows.

#include "CollectionFileBuilder.h"
#include "FakeDisplayServer.h"
#include "HostCallLimits.h"
#include "HostProcess.h"
#include "VirtualXServer.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QUuid collectionUuid(QStringLiteral("{6a2f9c1e-4b7d-4e8a-9c3f-2d1e0b9a8c7d}"));
const QString key = QStringLiteral("revit.selectcolor.button");
const QString text = QStringLiteral("Use this colour");
// A second collection, so that the picker offers its collection list.
const QUuid secondUuid(QStringLiteral("{6a2f9c1e-4b7d-4e8a-9c3f-2d1e0b9a8c7e}"));
// In a scenario: the display of an X server that records who connects.
const QString recordingDisplay = QStringLiteral("<recording-display>");
// In a scenario: the process id of an X server of the case's own, on which
// the host and its user play, and which the host ends.
const QString endingServer = QStringLiteral("<ending-server>");

} // namespace

class tst_HostKinds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hosts_data();
    void hosts();

private:
    QTemporaryDir m_share;
};

void tst_HostKinds::initTestCase()
{
    QVERIFY(m_share.isValid());
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "the suite runs on a virtual X server");
    const QString file = m_share.path() + QStringLiteral("/Delvo Prane/Chromary/SQLite/Contents/Resources/hosts.db");
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    Velmar::Fixtures::CollectionFileBuilder builder(file);
    QVERIFY(builder.isOk());
    // Fonts of a size the collection list's names can be read in.
    builder.addGlobalCollection();
    builder.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
    builder.addCollection(1, collectionUuid, QStringLiteral("Hosts"), 1);
    builder.enableCollection(1);
    builder.addLocale(1, key, text);
    builder.addCollection(2, secondUuid, QStringLiteral("Harbour"), 2);
    builder.enableCollection(2);
    builder.addLocale(2, key, text);
    QVERIFY(builder.finish());
}

void tst_HostKinds::hosts_data()
{
    QTest::addColumn<QStringList>("host");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("expected");
    // The calls whose picker a stand-in user closes with Escape.
    QTest::addColumn<QStringList>("closedByUser");

    const QStringList python {QStringLiteral(PYTHON3), QStringLiteral(CTYPES_HOST)};
    const QStringList qt {QStringLiteral(QT_HOST)};
    const QString shown = QStringLiteral("1 ") + text;
    const QStringList noPicker {QStringLiteral("main picker: 0 record unchanged"), QStringLiteral("main text: ") + shown};

    // Nobody could answer a picker on these: it must not open, and the
    // texts go on working.
    for (const QString &platform : {QStringLiteral("offscreen"), QStringLiteral("minimal")}) {
        QTest::addRow("python, picker on %s", qPrintable(platform))
            << python << QStringLiteral("picker") << platform
            << noPicker + QStringList {QStringLiteral("host locale: kept")} << QStringList();
        QTest::addRow("qt, picker on %s", qPrintable(platform)) << qt << QStringLiteral("picker") << platform << noPicker
                                                << QStringList();
    }

    // Closing the picker, the last window shown, leaves a Qt host's event
    // loop running.
    QTest::newRow("qt, picker closed, host loop goes on")
        << qt << QStringLiteral("picker-closed") << QString()
        << QStringList {QStringLiteral("main picker: 1 record unchanged")} << QStringList();

    // Where the picker paints its own light background, its texts stay dark
    // under a host's dark palette.
    QTest::newRow("qt, dark palette, about box and collection list")
        << qt << QStringLiteral("dark") << QString()
        << QStringList {QStringLiteral("about title: readable"), QStringLiteral("about notice: readable"),
                        QStringLiteral("about version: readable"), QStringLiteral("selected Hosts: readable"),
                        QStringLiteral("list Harbour: readable"), QStringLiteral("main picker: 1 record unchanged")}
        << QStringList();

    // The thread that starts the library keeps it; every other one gets 0.
    // The Python host also tells whether its C locale is still its own.
    const QString localeKept = QStringLiteral("host locale: kept");
    QTest::newRow("python, worker thread first")
        << python << QStringLiteral("worker-first") << QString()
        << QStringList {QStringLiteral("worker text: ") + shown, QStringLiteral("main text: 0 unchanged"),
                        QStringLiteral("main picker: 0 record unchanged"), QStringLiteral("worker text: ") + shown,
                        localeKept}
        << QStringList();
    QTest::newRow("python, main thread first")
        << python << QStringLiteral("main-first") << QString()
        << QStringList {QStringLiteral("main text: ") + shown, QStringLiteral("worker text: 0 unchanged"),
                        QStringLiteral("worker picker: 0 record unchanged"), QStringLiteral("main text: ") + shown,
                        localeKept}
        << QStringList();
    // Once the thread that started the library has ended, nobody gets it:
    // not a new thread (which may well have the ended one's thread id), not
    // the main thread.
    QTest::newRow("python, starting worker ended")
        << python << QStringLiteral("worker-ended") << QString()
        << QStringList {QStringLiteral("first worker text: ") + shown, QStringLiteral("second worker text: 0 unchanged"),
                        QStringLiteral("second worker picker: 0 record unchanged"), QStringLiteral("main text: 0 unchanged"),
                        QStringLiteral("main picker: 0 record unchanged"), localeKept}
        << QStringList();
    // A Qt host's library thread is its application's, whoever calls first.
    QTest::newRow("qt, worker thread first")
        << qt << QStringLiteral("worker-first") << QString()
        << QStringList {QStringLiteral("worker text: 0 unchanged"), QStringLiteral("main text: ") + shown,
                        QStringLiteral("worker text: 0 unchanged")}
        << QStringList();

    // A child forked from the host without exec (Python's multiprocessing,
    // a crash reporter) is no thread of the library: its calls get 0 at
    // once, touch nothing and leave the display connection it shares with
    // the parent alone, so the parent's next picker opens as the first did.
    QTest::newRow("python, child forked by multiprocessing")
        << python << QStringLiteral("fork") << QString()
        << QStringList {QStringLiteral("parent picker: 1 record unchanged"), QStringLiteral("parent text: ") + shown,
                        QStringLiteral("child text: 0 unchanged"), QStringLiteral("child picker: 0 record unchanged"),
                        QStringLiteral("child exit: 0"), QStringLiteral("parent picker: 1 record unchanged"),
                        QStringLiteral("parent text: ") + shown, localeKept}
        << QStringList {QStringLiteral("parent picker")};
    QTest::newRow("c, child forked")
        << QStringList {QStringLiteral(HOST_PROBE)} << QStringLiteral("--fork") << QString()
        << QStringList {QStringLiteral("parent ShowPickerDialog: 1"),
                        QStringLiteral("parent ShowPickerDialog record: unchanged"),
                        QStringLiteral("parent GetLocalizedString: 1"),
                        QStringLiteral("parent GetLocalizedString text: ") + text,
                        QStringLiteral("child GetLocalizedString: 0"),
                        QStringLiteral("child GetLocalizedString record: unchanged"),
                        QStringLiteral("child ShowPickerDialog: 0"),
                        QStringLiteral("child ShowPickerDialog record: unchanged"),
                        QStringLiteral("child exit: 0"),
                        QStringLiteral("parent again ShowPickerDialog: 1"),
                        QStringLiteral("parent again ShowPickerDialog record: unchanged"),
                        QStringLiteral("parent again GetLocalizedString: 1"),
                        QStringLiteral("parent again GetLocalizedString text: ") + text}
        << QStringList {QStringLiteral("parent ShowPickerDialog"), QStringLiteral("parent again ShowPickerDialog")};
    // A child forked after a picker has opened, without exec, that ends as
    // ordinary code does: it ends at once with its status and what it
    // wrote, though Qt's session-bus thread, whose end Qt's exit handler
    // would wait for, is the parent's alone.
    const QStringList pickerClosed {QStringLiteral("parent picker: 1 record unchanged")};
    QTest::newRow("python, forked child calls sys.exit")
        << python << QStringLiteral("fork-exit") << QString()
        << pickerClosed + QStringList {QStringLiteral("child: goodbye"), QStringLiteral("child exit: 3"), localeKept}
        << QStringList {QStringLiteral("parent picker")};
    QTest::newRow("python, forked child's script ends")
        << python << QStringLiteral("fork-end") << QString()
        << pickerClosed + QStringList {QStringLiteral("child: goodbye"), QStringLiteral("child exit: 0"), localeKept}
        << QStringList {QStringLiteral("parent picker")};
    const QStringList probePickerClosed {QStringLiteral("parent ShowPickerDialog: 1"),
                                         QStringLiteral("parent ShowPickerDialog record: unchanged")};
    QTest::newRow("c, forked child calls exit")
        << QStringList {QStringLiteral(HOST_PROBE)} << QStringLiteral("--fork-exit=exit")
        << QString()
        << probePickerClosed + QStringList {QStringLiteral("child: goodbye"), QStringLiteral("child exit: 5")}
        << QStringList {QStringLiteral("parent ShowPickerDialog")};
    // The host's own exit handlers, registered before the fork, run at the
    // host's exit; in the child they do not.
    QTest::newRow("c, forked child calls exit, host's exit handler")
        << QStringList {QStringLiteral(HOST_PROBE)} << QStringLiteral("--atexit-line --fork-exit=exit") << QString()
        << probePickerClosed
            + QStringList {QStringLiteral("child: goodbye"), QStringLiteral("child exit: 5"),
                           QStringLiteral("parent: atexit")}
        << QStringList {QStringLiteral("parent ShowPickerDialog")};
    // Qt's session-bus thread before it has taken its name: the picker
    // that started it is what counts.
    QTest::newRow("c, forked child calls exit, session-bus thread not named yet")
        << QStringList {QStringLiteral(HOST_PROBE)} << QStringLiteral("--fork-exit=renamed-bus-thread") << QString()
        << probePickerClosed
            + QStringList {QStringLiteral("session-bus threads renamed: 1"), QStringLiteral("child: goodbye"),
                           QStringLiteral("child exit: 5")}
        << QStringList {QStringLiteral("parent ShowPickerDialog")};
    // Before any picker the library leaves a fork as it is: the child's
    // exit runs all its handlers, and the fork itself reads nothing.
    QTest::newRow("c, child forked before any picker calls exit")
        << QStringList {QStringLiteral(HOST_PROBE)} << QStringLiteral("--atexit-line --fork-exit=before-picker")
        << QString()
        << QStringList {QStringLiteral("GetLocalizedString: 1"), QStringLiteral("GetLocalizedString text: ") + text,
                        QStringLiteral("child: goodbye"), QStringLiteral("child: atexit"),
                        QStringLiteral("child exit: 4"), QStringLiteral("read calls in fork: 0"),
                        QStringLiteral("parent: atexit")}
        << QStringList();
    QTest::newRow("c, forked child calls exit after a failed exec")
        << QStringList {QStringLiteral(HOST_PROBE)} << QStringLiteral("--fork-exit=failed-exec")
        << QString()
        << probePickerClosed + QStringList {QStringLiteral("child: exec failed"), QStringLiteral("child exit: 6")}
        << QStringList {QStringLiteral("parent ShowPickerDialog")};
    // An X11 host keeps its own Xlib error handler all along, pickers and
    // their frame checks included, and the library opens no connection of
    // its own once it has started: with DISPLAY changed afterwards, as a
    // host does for a child, nothing connects to the display it names.
    const QStringList x11Host {QStringLiteral("GetLocalizedString: 1"),
                               QStringLiteral("GetLocalizedString text: ") + text,
                               QStringLiteral("first ShowPickerDialog: 1"),
                               QStringLiteral("first ShowPickerDialog record: unchanged"),
                               QStringLiteral("second ShowPickerDialog: 1"),
                               QStringLiteral("second ShowPickerDialog record: unchanged")};
    const QStringList twoPickers {QStringLiteral("first ShowPickerDialog"), QStringLiteral("second ShowPickerDialog")};
    QTest::newRow("c, X11 host's error handler")
        << QStringList {QStringLiteral(HOST_PROBE)} << QStringLiteral("--x11-host --watch-error-handler") << QString()
        << x11Host
            + QStringList {QStringLiteral("error handler changed under the host: 0 times"),
                           QStringLiteral("error handler after: the host's"),
                           QStringLiteral("host's own error reached its handler: yes")}
        << twoPickers;
    // From the second picker on, once the library has started, every X error
    // of a host thread reaches the host's handler; and nobody ever sets
    // Xlib's default handler, which ends the process on the first error.
    // How many miss it while Qt's X11 plug-in starts (the first picker) is
    // only told.
    QTest::newRow("c, X11 host thread's errors")
        << QStringList {QStringLiteral(HOST_PROBE)} << QStringLiteral("--x11-host --thread-errors") << QString()
        << QStringList {QStringLiteral("first ShowPickerDialog: 1"),
                        QStringLiteral("first ShowPickerDialog record: unchanged"),
                        QStringLiteral("second ShowPickerDialog: 1"),
                        QStringLiteral("second ShowPickerDialog record: unchanged"),
                        QStringLiteral("second ShowPickerDialog: the host thread's errors that missed its handler: 0"),
                        QStringLiteral("default error handler set: 0 times"),
                        QStringLiteral("default I/O error handler set: 0 times")}
        << twoPickers;
    // A host whose X server goes between two pickers (an Xwayland restarted,
    // a display closed) lives on: the next picker is refused at once, the
    // texts are still answered, and the host ends with its own status.
    QTest::newRow("c, X server ends between two pickers")
        << QStringList {QStringLiteral(HOST_PROBE)} << QStringLiteral("--server-ends %1").arg(endingServer) << QString()
        << QStringList {QStringLiteral("first ShowPickerDialog: 1"),
                        QStringLiteral("first ShowPickerDialog record: unchanged"), QStringLiteral("X server ended"),
                        QStringLiteral("GetLocalizedString: 1"), QStringLiteral("GetLocalizedString text: ") + text,
                        QStringLiteral("second ShowPickerDialog: 0"),
                        QStringLiteral("second ShowPickerDialog record: unchanged"),
                        QStringLiteral("second ShowPickerDialog within 5 s: yes"),
                        QStringLiteral("again GetLocalizedString: 1"),
                        QStringLiteral("again GetLocalizedString text: ") + text}
        << QStringList {QStringLiteral("first ShowPickerDialog")};
    // One that stops answering is given up on after a bounded wait.
    QTest::newRow("c, X server stops answering between two pickers")
        << QStringList {QStringLiteral(HOST_PROBE)} << QStringLiteral("--server-pauses %1").arg(endingServer)
        << QString()
        << QStringList {QStringLiteral("first ShowPickerDialog: 1"),
                        QStringLiteral("first ShowPickerDialog record: unchanged"), QStringLiteral("X server stopped"),
                        QStringLiteral("GetLocalizedString: 1"), QStringLiteral("GetLocalizedString text: ") + text,
                        QStringLiteral("second ShowPickerDialog: 0"),
                        QStringLiteral("second ShowPickerDialog record: unchanged"),
                        QStringLiteral("second ShowPickerDialog within 5 s: yes"), QStringLiteral("X server goes on"),
                        QStringLiteral("again GetLocalizedString: 1"),
                        QStringLiteral("again GetLocalizedString text: ") + text}
        << QStringList {QStringLiteral("first ShowPickerDialog")};
    QTest::newRow("c, X11 host changes DISPLAY")
        << QStringList {QStringLiteral(HOST_PROBE)}
        << QStringLiteral("--x11-host --display-after-start %1").arg(recordingDisplay) << QString() << x11Host
        << twoPickers;
    // The child of a Qt host has the host's application object too, a copy.
    QTest::newRow("qt, child forked")
        << qt << QStringLiteral("fork") << QString()
        << QStringList {QStringLiteral("main text: ") + shown, QStringLiteral("child text: 0 unchanged"),
                        QStringLiteral("child picker: 0 record unchanged"), QStringLiteral("child exit: 0"),
                        QStringLiteral("main picker: 1 record unchanged")}
        << QStringList {QStringLiteral("main picker")};
}

void tst_HostKinds::hosts()
{
    // An X display that only counts who connects to it.
    Velmar::Testing::FakeDisplayServer recorder(Velmar::Testing::FakeDisplayServer::Manner::Closes);
    QFETCH(QStringList, host);
    QFETCH(QString, scenario);
    QFETCH(QString, platform);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, closedByUser);

    QTemporaryDir config;
    QTemporaryDir runtime;
    QVERIFY(config.isValid() && runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_share.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    // Qt warns on its own about a missing one; that is not the library's.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // A locale in the environment that the host did not take for all of
    // its C library: Qt would take it for the whole process.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    if (platform.isEmpty())
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    else
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // The host keeps Qt and the engine to its end on purpose.
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));
#ifdef ASAN_RUNTIME
    // The interpreter is not built with the sanitizers.
    if (host.first() == QLatin1String(PYTHON3))
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ASAN_RUNTIME));
#endif

    // The user plays on the host's display and leaves with the host.
    QProcess user;
    user.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList options = scenario.split(QLatin1Char(' '));
    std::unique_ptr<Velmar::Testing::VirtualXServer> ownServer;
    if (scenario.contains(endingServer)) {
        ownServer = std::make_unique<Velmar::Testing::VirtualXServer>();
        QVERIFY2(ownServer->processId() > 0, "Xvfb did not start");
        environment.insert(QStringLiteral("DISPLAY"), ownServer->display());
        QProcessEnvironment userEnvironment = QProcessEnvironment::systemEnvironment();
        userEnvironment.insert(QStringLiteral("DISPLAY"), ownServer->display());
        user.setProcessEnvironment(userEnvironment);
        options.replaceInStrings(endingServer, QString::number(ownServer->processId()));
    }
    const QString userLog = config.filePath(QStringLiteral("user.log"));
    const auto startUser = [&](qint64 pid) {
        if (!closedByUser.isEmpty())
            user.start(QStringLiteral("bash"), {QStringLiteral(PICKER_USER), QString::number(pid), userLog});
    };
    if (scenario.contains(recordingDisplay)) {
        // A session bus, as a desktop names one: without it, D-Bus would
        // start dbus-launch, which connects to DISPLAY on its own.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + runtime.filePath(QStringLiteral("no-bus")));
        const int number = recorder.listenAsX11Display(Velmar::Testing::FakeDisplayServer::X11Socket::Local);
        QVERIFY(number >= 0);
        options.replaceInStrings(recordingDisplay, QStringLiteral(":%1").arg(number));
    }
    Velmar::Testing::HostProcess process(environment);
    process.run(host.first(), host.mid(1) + QStringList {QStringLiteral(CHROMARY_LIBRARY), key} + options,
                startUser);
    if (user.state() != QProcess::NotRunning && !user.waitForFinished(5000))
        user.kill();
    QStringList output = process.output();
    // Up to the C library, or to the machine's load; the case must hold
    // either way.
    const QString handedOn = QStringLiteral("thread id handed on: ");
    const QString told = QStringLiteral("info: ");
    const auto onlyTold = [&](const QString &line) { return line.startsWith(handedOn) || line.startsWith(told); };
    for (const QString &line : output) {
        if (onlyTold(line))
            qInfo("%s", qPrintable(line));
    }
    output.erase(std::remove_if(output.begin(), output.end(), onlyTold), output.end());

    QVERIFY2(process.ended(), qPrintable(process.failure()));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // Lists of other lengths are shown whole: which line is missing tells
    // a lost line from a child stopped before it wrote its own.
    QVERIFY2(output.size() == expected.size(),
             qPrintable(QStringLiteral("printed: %1; expected: %2")
                            .arg(output.join(QLatin1String(" | ")), expected.join(QLatin1String(" | ")))));
    QCOMPARE(output, expected);
    QCOMPARE(process.errors(), QByteArray());
    QVERIFY2(recorder.acceptedCount() == 0,
             qPrintable(QStringLiteral("%1 connections to the display named later").arg(recorder.acceptedCount())));
    // Every call returns at once but a picker the host or the user closes,
    // which shows for as long as it takes to come up.
    const bool hostCloses = scenario == QLatin1String("picker-closed") || scenario == QLatin1String("dark");
    const QStringList shown = hostCloses ? QStringList {QStringLiteral("main picker")} : closedByUser;
    const QString slow = process.callsOver(Velmar::Testing::HostCallLimits::returnsAtOnceMs, shown);
    QVERIFY2(slow.isEmpty(), qPrintable(slow));

    // Each picker the user closes got its Escape, and no key stayed down
    // on the server to close a later one by itself.
    QFile logFile(userLog);
    const QStringList userLines = logFile.open(QIODevice::ReadOnly)
        ? QString::fromUtf8(logFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        : QStringList();
    QStringList held;
    QSet<QString> escaped;
    for (const QString &line : userLines) {
        if (line.startsWith(QLatin1String("held ")))
            held << line;
        else if (line.startsWith(QLatin1String("escape ")))
            escaped.insert(line);
    }
    QVERIFY2(held.isEmpty(), qPrintable(held.join(QStringLiteral("; "))));
    const qsizetype pickers = std::count_if(process.calls().cbegin(), process.calls().cend(),
                                            [&](const auto &call) { return closedByUser.contains(call.label); });
    QVERIFY2(escaped.size() == pickers,
             qPrintable(QStringLiteral("%1 pickers closed, %2 by the user's Escape: %3")
                            .arg(pickers)
                            .arg(escaped.size())
                            .arg(userLines.join(QStringLiteral("; ")))));
}

QTEST_GUILESS_MAIN(tst_HostKinds)
#include "tst_hostkinds.moc"
