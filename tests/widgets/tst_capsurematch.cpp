/*
 * Tests the CapsureMatch functions. colorNames pulls the Name attributes of CxF3 Object elements
 * out of XML bytes, readFile loads a scan file of at most maxFileSize bytes, matchList looks names
 * up in the sandbox's collections, and matchesOfFile chains these steps for a path. init starts a
 * SuiteSandbox and cleanup finishes it; tests that match names first write the Capsure fixture
 * into the sandbox resources. The parsing cases also check that entity references, external DTDs
 * and network addresses in a file stay unresolved. MessageLog checks that refused input is dropped
 * without logging.
 */
#include "CapsureFixture.h"
#include "MessageLog.h"
#include "PipeWatchdog.h"
#include "SuiteSandbox.h"
#include "db/CollectionRegistry.h"
#include "db/CrossCollectionQueries.h"
#include "db/NameOrders.h"
#include "files/CapsureMatch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using Velmar::Testing::MessageLog;
namespace DB = Velmar::DB;
namespace Match = Velmar::CapsureMatch;
namespace Fx = CapsureFixture;

namespace {

// Namespace URI that every test document binds to the cc prefix. Object elements count only in
// this namespace.
const QByteArray cxfNs = "http://colorexchangeformat.com/CxF3-core";

// Puts body inside a cc:CxF root that declares cxfNs. rootAttributes is joined right after the
// xmlns attribute, so it must start with a space.
QByteArray wrap(const QByteArray &body, const QByteArray &rootAttributes = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cc:CxF xmlns:cc=\"" + cxfNs + "\"" + rootAttributes + ">"
        + body + "</cc:CxF>";
}

// "collection:row" per entry, to compare match lists at a glance.
QStringList describe(const QVector<DB::ColorEntry> &entries)
{
    QStringList out;
    for (const DB::ColorEntry &entry : entries)
        out << QStringLiteral("%1:%2").arg(entry.collectionId).arg(entry.id);
    return out;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opens with truncation and every byte is written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A listening socket on the loopback interface that only counts whether
// anybody knocked.
class LoopbackListener
{
public:
    LoopbackListener()
    {
        // Port 0 in the zeroed address lets the system pick a free port, which getsockname then
        // reads back. On any failure m_port stays 0, and noNetwork treats that as having no
        // socket.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_fd, 4) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~LoopbackListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;

    int port() const { return m_port; }
    // A listening socket becomes readable when a connection is pending, so a poll result above
    // zero means someone connected within timeoutMs.
    bool connectionPending(int timeoutMs) const
    {
        pollfd waiting {m_fd, POLLIN, 0};
        return ::poll(&waiting, 1, timeoutMs) > 0;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace

class TestCapsureMatch : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void colorNames_data();
    void colorNames();
    void entitiesStayUnexpanded();
    void externalEntitiesStayUnread();
    void noNetwork();

    void readFile_data();
    void readFile();

    void matchList_data();
    void matchList();
    void matchListWithoutCapsureView();
    void collectionListedTwiceGivesItsGroupOnce();
    void matchesOfFile_data();
    void matchesOfFile();
};

void TestCapsureMatch::init()
{
    // A failing QVERIFY in init fails the test function that follows it.
    QVERIFY(startSandbox(SuiteSandbox::SearchFirstRowName));
}

void TestCapsureMatch::cleanup()
{
    finishSandbox();
}

void TestCapsureMatch::colorNames_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    const QByteArray object = "<cc:Object ObjectType=\"Standard\" Name=\"%1\"/>";
    QTest::newRow("document order, any depth")
        << wrap("<cc:Resources><cc:ObjectCollection><cc:Object Name=\"B-2\"><cc:ColorValues/></cc:Object>"
                "</cc:ObjectCollection></cc:Resources><cc:Object Name=\"A-1\"/>")
        << QStringList {QStringLiteral("B-2"), QStringLiteral("A-1")};
    QTest::newRow("letter case kept as written")
        << wrap("<cc:Object Name=\"qUaY rEd\"/>") << QStringList {QStringLiteral("qUaY rEd")};
    QTest::newRow("default namespace")
        << QByteArray("<CxF xmlns=\"" + cxfNs + "\"><Object Name=\"N-1\"/></CxF>") << QStringList {QStringLiteral("N-1")};
    QTest::newRow("another prefix for the namespace")
        << QByteArray("<x:CxF xmlns:x=\"" + cxfNs + "\"><x:Object Name=\"N-2\"/></x:CxF>")
        << QStringList {QStringLiteral("N-2")};
    // Without the namespace no name is found, even though the local names are right.
    QTest::newRow("no namespace") << QByteArray("<CxF><Object Name=\"N-3\"/></CxF>") << QStringList {};
    QTest::newRow("other namespaces beside it")
        << wrap("<o:Object Name=\"foreign\"/><cc:Object Name=\"ours\"/><Object xmlns=\"urn:x\" Name=\"plain\"/>",
                " xmlns:o=\"http://colorexchangeformat.com/CxF3-other\"")
        << QStringList {QStringLiteral("ours")};
    // Element and attribute matching is case sensitive: only Object and Name count.
    QTest::newRow("element name in other case") << wrap("<cc:object Name=\"lower\"/><cc:OBJECT Name=\"upper\"/>")
                                                << QStringList {};
    QTest::newRow("attribute in other case or namespace")
        << wrap("<cc:Object name=\"lower\"/><cc:Object cc:Name=\"qualified\"/>") << QStringList {};
    // An empty Name is dropped just like a missing one.
    QTest::newRow("Objects without a name")
        << wrap("<cc:Object/><cc:Object Name=\"\"/><cc:Object Id=\"x\"/><cc:Object Name=\"kept\"/>")
        << QStringList {QStringLiteral("kept")};
    QTest::newRow("predefined entity and UTF-8")
        << wrap("<cc:Object Name=\"Sand &amp; Stone\"/><cc:Object Name=\"Gr\xc3\xbcn\"/>")
        << QStringList {QStringLiteral("Sand & Stone"), QString::fromUtf8("Gr\xc3\xbcn")};
    // Spaces inside the value are kept as written. Comments and processing instructions are
    // skipped.
    QTest::newRow("blanks and comments around")
        << wrap("\n  <!-- scan -->\n  <cc:Object Name=\" spaced \"/>\n  <?pi x?>\n")
        << QStringList {QStringLiteral(" spaced ")};
    QTest::newRow("empty") << QByteArray() << QStringList {};
    QTest::newRow("blank") << QByteArray("  \n ") << QStringList {};
    // Any XML error yields an empty list, even when a name was read before the error.
    QTest::newRow("malformed") << wrap("<cc:Object Name=\"A-1\"><cc:Object>") << QStringList {};
    // The declaration plus the root start tag take 59 bytes plus the namespace length, so this
    // keeps them and one more byte, and the document ends unclosed.
    QTest::newRow("truncated") << wrap("<cc:Object Name=\"A-1\"/>").left(60 + cxfNs.size()) << QStringList {};
    QTest::newRow("two roots") << QByteArray(wrap("<cc:Object Name=\"A-1\"/>") + "<cc:CxF/>") << QStringList {};
    // Bytes that are not XML give an empty list and no log line.
    QTest::newRow("not XML") << QByteArray::fromHex("00fffe20676172626167652001") << QStringList {};
    // The twelve bytes are the six UTF-16 units of "<CxF/>" without the terminator. There is no cc
    // namespace, so no name could come out either way.
    QTest::newRow("UTF-16 bytes") << QByteArray(reinterpret_cast<const char *>(u"<CxF/>"), 12) << QStringList {};
    // An unclosed quote makes the whole document malformed.
    QTest::newRow("attribute value not closed") << wrap("<cc:Object Name=\"A-1/>") << QStringList {};
}

void TestCapsureMatch::colorNames()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);

    MessageLog log;
    QCOMPARE(Match::colorNames(content), expected);
    // On failure, the message prints any logged lines; refused input must not log anything.
    QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join(QLatin1Char('\n'))));
}

// Entities are not substituted: a name made of entity references is no
// name, and an exponential entity ends quickly without a name.
void TestCapsureMatch::entitiesStayUnexpanded()
{
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE cc:CxF [\n<!ENTITY l0 \"H-11\">\n";
    // l0 is a plain code, and each later entity repeats the reference to the previous one ten
    // times.
    for (int i = 1; i <= 12; ++i)
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" + QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
    laughs += "]>\n<cc:CxF xmlns:cc=\"" + cxfNs + "\"><cc:Object Name=\"&l12;\"/><cc:Object Name=\"&l0;\"/>"
              "<cc:Description>&l12;</cc:Description></cc:CxF>";

    QElapsedTimer timer;
    timer.start();
    const QStringList names = Match::colorNames(laughs);
    // Any names that did come out are printed in the failure message.
    QVERIFY2(names.isEmpty(), qPrintable(names.join(QLatin1Char(','))));
    // Ten to the twelfth expansions would take hours; generous for slow machines.
    QVERIFY2(timer.elapsed() < 20000, "the entity document took too long");
}

void TestCapsureMatch::externalEntitiesStayUnread()
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    // The external file and the DTD each hold a code that would turn up as a name if it were read.
    QVERIFY(writeBytes(secret, "H-11"));
    const QString dtd = dir.filePath(QStringLiteral("names.dtd"));
    QVERIFY(writeBytes(dtd, "<!ENTITY fromDtd \"H-12\">"));
    const QByteArray url = QUrl::fromLocalFile(secret).toEncoded();
    const QByteArray dtdUrl = QUrl::fromLocalFile(dtd).toEncoded();
    // Declares an external DTD and an external entity by file URL, then uses the entity in names
    // and in text.
    const QByteArray document = "<?xml version=\"1.0\"?>\n<!DOCTYPE cc:CxF SYSTEM \"" + dtdUrl
        + "\" [\n<!ENTITY ext SYSTEM \"" + url + "\">\n]>\n<cc:CxF xmlns:cc=\"" + cxfNs
        + "\"><cc:Object Name=\"&ext;\"/><cc:Object Name=\"&fromDtd;\"/><cc:Object Name=\"x&ext;\"/>"
          "<cc:Description>&ext;</cc:Description></cc:CxF>";
    const QStringList names = Match::colorNames(document);
    // Only the absence of the two codes is checked, so the test passes whatever else happens to
    // the unresolved references.
    QVERIFY2(!names.contains(QStringLiteral("H-11")) && !names.contains(QStringLiteral("H-12")),
             qPrintable(names.join(QLatin1Char(','))));
}

// Nothing in the file makes the parser connect anywhere: a listening local
// server never sees a connection.
void TestCapsureMatch::noNetwork()
{
    const LoopbackListener server;
    QVERIFY2(server.port() > 0, "no loopback socket");
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(server.port());
    // Every route to the server is used: the external DTD subset, a general entity, a parameter
    // entity and an XInclude element.
    const QByteArray document = "<?xml version=\"1.0\"?>\n<!DOCTYPE cc:CxF SYSTEM \"" + base + "/cxf.dtd\" [\n"
        "<!ENTITY ext SYSTEM \"" + base + "/entity\">\n<!ENTITY % pe SYSTEM \"" + base + "/pe\">\n%pe;\n]>\n"
        "<cc:CxF xmlns:cc=\"" + cxfNs + "\" xmlns:xi=\"http://www.w3.org/2001/XInclude\">"
        "<xi:include href=\"" + base + "/include\"/><cc:Object Name=\"&ext;\"/><cc:Object Name=\"H-11\"/>&ext;</cc:CxF>";
    const QStringList names = Match::colorNames(document);
    // Waits up to 200 ms. The listener never accepts, so any connection made during parsing would
    // still be pending.
    QVERIFY2(!server.connectionPending(200), "the parser connected to the network");
    // The literal reference text must not come back as a name.
    QVERIFY2(!names.contains(QStringLiteral("&ext;")), qPrintable(names.join(QLatin1Char(','))));
}

void TestCapsureMatch::readFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("readable");

    QTest::newRow("small file") << QStringLiteral("file") << qint64(100) << true;
    QTest::newRow("empty file") << QStringLiteral("file") << qint64(0) << true;
    // Exactly maxFileSize is accepted; one byte more is refused.
    QTest::newRow("at the limit") << QStringLiteral("file") << Match::maxFileSize << true;
    QTest::newRow("one byte over the limit") << QStringLiteral("file") << Match::maxFileSize + 1 << false;
    QTest::newRow("missing file") << QStringLiteral("missing") << qint64(0) << false;
    QTest::newRow("empty path") << QStringLiteral("empty path") << qint64(0) << false;
    QTest::newRow("folder") << QStringLiteral("folder") << qint64(0) << false;
    // Opening a pipe waits until something writes to it.
    QTest::newRow("named pipe") << QStringLiteral("pipe") << qint64(0) << false;
    // /dev/null, reached through a symlink at the scan path.
    QTest::newRow("device") << QStringLiteral("device") << qint64(0) << false;
}

// A valid scan padded to the size: only the size decides.
void TestCapsureMatch::readFile()
{
    QFETCH(QString, kind);
    QFETCH(qint64, size);
    QFETCH(bool, readable);

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("scan.cxf"));
    QByteArray bytes;
    if (kind == QLatin1String("file")) {
        // A real CxF3 document is padded with spaces or cut to exactly size bytes. For size 0 the
        // content stays empty.
        bytes = size > 0 ? Fx::cxf3Document({QStringLiteral("H-11")}) : QByteArray();
        if (size > bytes.size())
            bytes += QByteArray(int(size - bytes.size()), ' ');
        else
            bytes.truncate(int(size));
        QVERIFY(writeBytes(path, bytes));
    } else if (kind == QLatin1String("empty path")) {
        path.clear();
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("scan.cxf")));
    } else if (kind == QLatin1String("pipe")) {
        // mkfifo creates a named pipe that has no writer, so a blocking open would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (kind == QLatin1String("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    }

    // Starts non-empty, so a refused read has to clear it.
    QByteArray content("stale");
    // fired() reports that readFile waited on the path while the watchdog ran.
    Velmar::Testing::PipeWatchdog watchdog(path);
    QCOMPARE(Match::readFile(path, content), readable);
    watchdog.stop();
    QVERIFY2(!watchdog.fired(), "readFile waited on the file");
    if (readable)
        QVERIFY2(content == bytes, "content differs from the file");
    else
        QVERIFY2(content.isEmpty(), "a refused file left content behind");
}

void TestCapsureMatch::matchList_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    // In the fixture, collection 2 (Facade) ranks before collection 1 (Harbour), so 2:21 comes
    // first whatever the order of the names.
    QTest::newRow("priority order") << QStringList {QStringLiteral("H-11"), QStringLiteral("F-21")}
                                    << QStringList {QStringLiteral("2:21"), QStringLiteral("1:11")};
    QTest::newRow("priority order, names reversed") << QStringList {QStringLiteral("F-21"), QStringLiteral("H-11")}
                                                    << QStringList {QStringLiteral("2:21"), QStringLiteral("1:11")};
    // Within one collection, matches keep the order of the names.
    QTest::newRow("group keeps the order found")
        << QStringList {QStringLiteral("H-12"), QStringLiteral("H-11")} << QStringList {QStringLiteral("1:12"), QStringLiteral("1:11")};
    // Lookup ignores case, and a row found twice appears once.
    QTest::newRow("same colour named twice") << QStringList {QStringLiteral("H-11"), QStringLiteral("h-11")}
                                             << QStringList {QStringLiteral("1:11")};
    // A name matches either the colour's name or its code. "quay red" and "H-11" both give row 11.
    QTest::newRow("found by code and by name")
        << QStringList {QStringLiteral("quay red"), QStringLiteral("H-11")} << QStringList {QStringLiteral("1:11")};
    // Row 31 is in both collections and is listed once per collection, in priority order.
    QTest::newRow("one row through two collections")
        << QStringList {QStringLiteral("S-31")} << QStringList {QStringLiteral("2:31"), QStringLiteral("1:31")};
    // A collection outside the Capsure view gives no matches.
    QTest::newRow("collection without Capsure") << QStringList {QStringLiteral("P-41")} << QStringList {};
    // Unknown and empty names are skipped without affecting the other matches.
    QTest::newRow("unknown names match nothing")
        << QStringList {QStringLiteral("nothing"), QStringLiteral("F-21"), QStringLiteral("")} << QStringList {QStringLiteral("2:21")};
    // A quote and the % and _ wildcards are compared as plain characters, so these names match
    // nothing.
    QTest::newRow("quotes and wildcards are only text")
        << QStringList {QStringLiteral("H-1%"), QStringLiteral("' OR 1=1 --"), QStringLiteral("H-1_")} << QStringList {};
    QTest::newRow("no names") << QStringList {} << QStringList {};
}

void TestCapsureMatch::matchList()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);

    // The fixture goes into the sandbox resources, which is where matchList reads collections
    // from.
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    MessageLog log;
    QCOMPARE(describe(Match::matchList(names)), expected);
    QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join(QLatin1Char('\n'))));
}

void TestCapsureMatch::matchListWithoutCapsureView()
{
    Fx::Options options;
    options.capsureView = false;
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath(), options));
    // Without the capsure view in the fixture, matchList finds nothing, even for a known code.
    QVERIFY(Match::matchList({QStringLiteral("H-11")}).isEmpty());
}

// A collection that carries its priority twice stands twice in the view;
// its group still comes once, at its first place.
void TestCapsureMatch::collectionListedTwiceGivesItsGroupOnce()
{
    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    // Adds a second capsure.priority setting (value 3, index 1) for Facade directly in capsure.db.
    // execOnFile returns an error text, or an empty string on success.
    const QString failure = Velmar::Testing::execOnFile(
        m_folder->resourcesPath() + QStringLiteral("/capsure.db"),
        {QStringLiteral("INSERT INTO SETTING (COLLECTION_ID, NAME, VALUE, VALUE_INDEX)"
                        " VALUES (%1, 'capsure.priority', 3, 1)")
             .arg(Fx::facadeId)});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVector<qint64> listed;
    QCOMPARE(int(DB::getCapsureCollectionIds(listed)), int(DB::ResultOk));
    // The view now lists Facade twice, with the extra row last.
    QCOMPARE(listed, (QVector<qint64> {Fx::facadeId, Fx::harbourId, Fx::facadeId}));

    const QStringList names {QStringLiteral("H-11"), QStringLiteral("F-21"), QStringLiteral("S-31")};
    // Facade's group comes once, at its first place: 21 and 31 from Facade, then 11 and 31 from
    // Harbour.
    const QStringList expected {QStringLiteral("2:21"), QStringLiteral("2:31"), QStringLiteral("1:11"),
                                QStringLiteral("1:31")};
    QCOMPARE(describe(Match::matchList(names)), expected);
}

void TestCapsureMatch::matchesOfFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    // Slate is the name of F-21, so these three names give the same four matches as the codes
    // would.
    QTest::newRow("scan") << Fx::cxf3Document({QStringLiteral("H-11"), QStringLiteral("Slate"), QStringLiteral("S-31")})
                          << QStringList {QStringLiteral("2:21"), QStringLiteral("2:31"), QStringLiteral("1:11"),
                                          QStringLiteral("1:31")};
    // CRLF line ends parse the same as LF.
    QTest::newRow("CRLF line ends") << Fx::cxf3Document({QStringLiteral("F-21")}).replace("\n", "\r\n")
                                    << QStringList {QStringLiteral("2:21")};
    QTest::newRow("names outside the namespace")
        << QByteArray("<CxF><Object Name=\"H-11\"/></CxF>") << QStringList {};
    // A cut document is malformed and gives no match, even though it started with H-11.
    QTest::newRow("truncated scan") << Fx::cxf3Document({QStringLiteral("H-11")}).left(200) << QStringList {};
    QTest::newRow("empty file") << QByteArray() << QStringList {};
}

void TestCapsureMatch::matchesOfFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);

    QVERIFY(Fx::writeCapsureFixture(m_folder->resourcesPath()));
    const QString path = m_folder->filePath(QStringLiteral("scan.cxf"));
    QVERIFY(writeBytes(path, content));
    QCOMPARE(describe(Match::matchesOfFile(path)), expected);
    QVERIFY(QFile::remove(path));
    // With the file removed, the read fails and the result is empty.
    QVERIFY(Match::matchesOfFile(path).isEmpty());
}

QTEST_GUILESS_MAIN(TestCapsureMatch)
#include "tst_capsurematch.moc"
