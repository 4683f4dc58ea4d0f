#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "util/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QtTest>

using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;

namespace {

const QString installedFace = QStringLiteral("DejaVu Sans");
const QString fontFacesKey = QStringLiteral("list.of.preferred.font.faces");
const QString windowsFontFacesKey = QStringLiteral("list.of.preferred.font.faces.windows");

bool isInstalled(const QString &face)
{
    return QFontDatabase::families().contains(face, Qt::CaseInsensitive);
}

// Writes a global collection with the two font-face items (an invalid
// QVariant leaves an item out) and makes its folder the database folder.
bool writeGlobalTheme(const DatabaseFolder &folder, const QVariant &plainItem,
                      const QVariant &windowsItem)
{
    CollectionFileBuilder file(folder.filePath(QStringLiteral("global.db")));
    file.addGlobalCollection();
    if (plainItem.isValid())
        file.addTheme(0, fontFacesKey, plainItem);
    if (windowsItem.isValid())
        file.addTheme(0, windowsFontFacesKey, windowsItem);
    if (!file.finish()) {
        qWarning().noquote() << "fixture not written:" << file.lastError();
        return false;
    }
    folder.activate();
    return true;
}

} // namespace

// How the preferred face is searched for. Once a face is found it stays for
// the whole process, so CTest runs every row of faceSearch and the case
// searchesAgainUntilFound in a process of its own (see CMakeLists.txt; a new
// row needs its line there). Run by hand in one process, the cases after the
// first found face are skipped.
class TestFontFaces : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void faceSearch_data();
    void faceSearch();
    void searchesAgainUntilFound();
};

void TestFontFaces::init()
{
    if (!isInstalled(installedFace) || !isInstalled(QStringLiteral("DejaVu Sans Mono")))
        QSKIP("DejaVu Sans or DejaVu Sans Mono is not installed (package fonts-dejavu-core)");
    // The cases that expect no face rely on the built-in choice finding none.
    if (isInstalled(QStringLiteral("Myriad Pro")) || isInstalled(QStringLiteral("Arial")))
        QSKIP("a built-in face (Myriad Pro or Arial) is installed on this machine");

    // Without any collection the built-in choice is searched, which finds
    // nothing here; a face found now was found by an earlier case.
    DatabaseFolder empty;
    if (!Velmar::preferredFontFace().isEmpty())
        QSKIP("a face was found earlier in this process; run each case in a process of its own");
}

// An invalid QVariant leaves the item out; a QString is stored as text.
void TestFontFaces::faceSearch_data()
{
    QTest::addColumn<QVariant>("plainItem");
    QTest::addColumn<QVariant>("windowsItem");
    QTest::addColumn<QString>("expectedFace");
    QTest::addColumn<int>("expectedBase");

    const auto blob = [](const char *text) { return QVariant(QByteArray(text)); };
    const QVariant missing;
    // The row names are CTest arguments: keep them free of spaces.
    QTest::newRow("windows-item") << missing << blob("DejaVu Sans,9") << installedFace << 9;
    QTest::newRow("plain-item-first") << blob("DejaVu Sans,12") << blob("DejaVu Sans,9") << installedFace << 12;
    QTest::newRow("plain-item-stored-as-text")
        << QVariant(QStringLiteral("DejaVu Sans,12")) << blob("DejaVu Sans,9") << installedFace << 9;
    QTest::newRow("plain-item-without-size") << blob("DejaVu Sans") << blob("DejaVu Sans,9") << QString() << 0;
    QTest::newRow("same-face-twice") << blob("DejaVu Sans,9;DejaVu Sans,10") << missing << QString() << 0;
    // Every unusable entry names the installed face, so counting one shows.
    QTest::newRow("garbage-skipped")
        << blob(";;DejaVu Sans,abc;DejaVu Sans,0;DejaVu Sans,-3;DejaVu Sans,7,8;DejaVu Sans;"
                "Nonexistent Face Zq,12;dejavu sans,11")
        << missing << QStringLiteral("dejavu sans") << 11;
    QTest::newRow("first-installed-wins")
        << blob("Nonexistent Face Zq,12;DejaVu Sans,9;DejaVu Sans Mono,14") << missing << installedFace << 9;
    QTest::newRow("face-not-trimmed") << blob(" DejaVu Sans,9") << missing << QString() << 0;
    QTest::newRow("text-ends-at-zero-byte")
        << QVariant(QByteArray("DejaVu Sans,9\0;DejaVu Sans,10", 29)) << missing << installedFace << 9;
    QTest::newRow("none-installed") << blob("Nonexistent Face Zq,12") << missing << QString() << 0;
    QTest::newRow("no-items") << missing << missing << QString() << 0;
}

void TestFontFaces::faceSearch()
{
    QFETCH(QVariant, plainItem);
    QFETCH(QVariant, windowsItem);
    QFETCH(QString, expectedFace);
    QFETCH(int, expectedBase);

    DatabaseFolder folder;
    QVERIFY(writeGlobalTheme(folder, plainItem, windowsItem));

    QCOMPARE(Velmar::preferredFontFace(), expectedFace);
    // Size class 4 is the base point size + 2, which shows a base of 0 too
    // (a QFont never keeps a point size of 0 or below).
    const QFont largest = Velmar::regularFont(4);
    QCOMPARE(largest.family(), expectedFace);
    QCOMPARE(largest.pointSize(), expectedBase + 2);
    if (expectedBase > 2)
        QCOMPARE(Velmar::regularFont(0).pointSize(), expectedBase - 2);
}

void TestFontFaces::searchesAgainUntilFound()
{
    // GIVEN a theme that names no installed face
    DatabaseFolder first;
    QVERIFY(writeGlobalTheme(first, QByteArray("Nonexistent Face Zq,12"), QVariant()));
    QCOMPARE(Velmar::preferredFontFace(), QString());
    QCOMPARE(Velmar::boldFont(4).pointSize(), 2);

    // WHEN the global theme names an installed face later
    DatabaseFolder second;
    QVERIFY(writeGlobalTheme(second, QByteArray("DejaVu Sans,9"), QVariant()));

    // THEN the next font request searches again and finds it
    const QFont font = Velmar::regularFont(2);
    QCOMPARE(font.family(), installedFace);
    QCOMPARE(font.pointSize(), 9);
}

QTEST_MAIN(TestFontFaces)
#include "tst_fontfaces.moc"
