/*
 * Checks the fonts built once a preferred face is fixed for the process. initTestCase writes a
 * global theme naming the installed face at base size 9, keeps its folder in m_folder for the
 * whole run, and fixes the face before any case. The cases then cover the point size of each size
 * class, the style differences between regular, italic and bold, and the font cache keyed by
 * family, size, weight, slant, spacing and stretch. faceIsKeptForTheProcess shows that a later
 * theme changes neither the fixed face nor its size.
 */
#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "util/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QtTest>

#include <memory>

using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;

namespace {

const QString installedFace = QStringLiteral("DejaVu Sans");
// Base point size written into the theme; size classes 0 to 4 step around it, giving 7, 8, 9, 10
// and 11.
const int basePointSize = 9;
const QString fontFacesKey = QStringLiteral("list.of.preferred.font.faces");

} // namespace

// The fonts once a preferred face has been found. The face and its size stay
// for the whole process once found, so initTestCase finds it before any case
// runs: every case then sees the same face whichever cases ran before it.
// How the face is searched for is covered by tst_fontfaces, one process per
// scenario.
class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void faceIsKeptForTheProcess();
    void sizeClasses_data();
    void sizeClasses();
    void familiesDifferOnlyInStyle_data();
    void familiesDifferOnlyInStyle();
    void cachedFont_data();
    void cachedFont();

private:
    // Keeps the folder holding the global collection alive across every case; it is made in
    // initTestCase and freed with the test object.
    std::unique_ptr<DatabaseFolder> m_folder;
};

void TestFonts::initTestCase()
{
    if (!QFontDatabase::families().contains(installedFace, Qt::CaseInsensitive))
        QSKIP("DejaVu Sans is not installed (package fonts-dejavu-core)");

    m_folder = std::make_unique<DatabaseFolder>();
    QVERIFY2(m_folder->isValid(), "temporary database folder not created");
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("global.db")));
    file.addGlobalCollection();
    // The theme item is the text "face,size" as UTF-8 bytes, here the installed face with 9.
    file.addTheme(0, fontFacesKey, QStringLiteral("%1,%2").arg(installedFace).arg(basePointSize).toUtf8());
    QVERIFY2(file.finish(), qPrintable(file.lastError()));

    // This call fixes the face for the process, so no case depends on whether another one ran
    // first.
    QCOMPARE(Velmar::preferredFontFace(), installedFace);
}

void TestFonts::faceIsKeptForTheProcess()
{
    // GIVEN a global theme that now names another face and size
    DatabaseFolder other;
    QVERIFY2(other.isValid(), "temporary database folder not created");
    CollectionFileBuilder file(other.filePath(QStringLiteral("global.db")));
    file.addGlobalCollection();
    // A valid item with another face and size 14; if fonts were searched again, the compares below
    // would change.
    file.addTheme(0, fontFacesKey, QByteArray("DejaVu Serif,14"));
    QVERIFY2(file.finish(), qPrintable(file.lastError()));

    // THEN the face and the size found first still hold
    QCOMPARE(Velmar::preferredFontFace(), installedFace);
    // Class 2 is the base size, so it must still give 9 and not 14.
    QCOMPARE(Velmar::regularFont(2).pointSize(), basePointSize);
}

void TestFonts::sizeClasses_data()
{
    QTest::addColumn<int>("sizeClass");
    QTest::addColumn<int>("pointSize");

    // Classes 0 to 4 step by one point from base − 2 to base + 2. Any other class, such as 5, 7 or
    // −1, falls back to the base size 9.
    QTest::newRow("0") << 0 << basePointSize - 2;
    QTest::newRow("1") << 1 << basePointSize - 1;
    QTest::newRow("2") << 2 << basePointSize;
    QTest::newRow("3") << 3 << basePointSize + 1;
    QTest::newRow("4") << 4 << basePointSize + 2;
    QTest::newRow("5") << 5 << basePointSize;
    QTest::newRow("7") << 7 << basePointSize;
    QTest::newRow("-1") << -1 << basePointSize;
}

void TestFonts::sizeClasses()
{
    QFETCH(int, sizeClass);
    QFETCH(int, pointSize);

    const QFont fonts[] = {Velmar::regularFont(sizeClass), Velmar::italicFont(sizeClass),
                           Velmar::boldFont(sizeClass)};
    for (const QFont &font : fonts) {
        QCOMPARE(font.family(), installedFace);
        QCOMPARE(font.pointSize(), pointSize);
        // Every style shares percentage letter spacing of 100, stretch 100 and the antialiasing
        // preference, whatever the size class.
        QCOMPARE(font.letterSpacingType(), QFont::PercentageSpacing);
        QCOMPARE(font.letterSpacing(), 100.0);
        QCOMPARE(font.stretch(), 100);
        QCOMPARE(font.styleStrategy(), QFont::PreferAntialias);
    }
}

void TestFonts::familiesDifferOnlyInStyle_data()
{
    QTest::addColumn<int>("sizeClass");

    QTest::newRow("smallest") << 0;
    QTest::newRow("base") << 2;
    QTest::newRow("largest") << 4;
}

void TestFonts::familiesDifferOnlyInStyle()
{
    QFETCH(int, sizeClass);

    const QFont regular = Velmar::regularFont(sizeClass);
    const QFont italic = Velmar::italicFont(sizeClass);
    const QFont bold = Velmar::boldFont(sizeClass);

    QCOMPARE(regular.weight(), QFont::Normal);
    QVERIFY2(!regular.italic(), "the regular font is italic");
    QCOMPARE(italic.weight(), QFont::Normal);
    QVERIFY2(italic.italic(), "the italic font is upright");
    QCOMPARE(bold.weight(), QFont::Bold);
    QVERIFY2(!bold.italic(), "the bold font is italic");

    // Made equal in weight and slant, the three are one font: nothing else
    // tells them apart.
    QFont boldAsRegular = bold;
    boldAsRegular.setWeight(QFont::Normal);
    QCOMPARE(boldAsRegular, regular);
    QFont italicAsRegular = italic;
    italicAsRegular.setItalic(false);
    QCOMPARE(italicAsRegular, regular);

    // Asking again for the same class gives an equal font.
    QCOMPARE(Velmar::boldFont(sizeClass), bold);
    QCOMPARE(Velmar::regularFont(sizeClass), regular);
}

void TestFonts::cachedFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("letterSpacing");
    QTest::addColumn<int>("stretch");
    QTest::addColumn<int>("fontWeight"); // on the scale of QFont

    const QString arial = QStringLiteral("Arial");
    // The weight argument is mapped onto QFont's scale: 50 gives Normal, 75 Bold, 0 Thin, 25
    // Light, 63 DemiBold and 87 Black. Values between those points give weights between, e.g. 60
    // gives 550 and 52 gives 429. 99 and −1 give Black and Thin.
    QTest::newRow("regular 8pt Arial") << arial << 8 << 50 << false << 100 << 100 << int(QFont::Normal);
    QTest::newRow("bold") << arial << 8 << 75 << false << 100 << 100 << int(QFont::Bold);
    QTest::newRow("italic, spaced, condensed") << arial << 12 << 50 << true << 120 << 90 << int(QFont::Normal);
    QTest::newRow("thin") << arial << 8 << 0 << false << 100 << 100 << int(QFont::Thin);
    QTest::newRow("light") << arial << 8 << 25 << false << 100 << 100 << int(QFont::Light);
    QTest::newRow("demibold") << arial << 8 << 63 << false << 100 << 100 << int(QFont::DemiBold);
    QTest::newRow("black") << arial << 8 << 87 << false << 100 << 100 << int(QFont::Black);
    QTest::newRow("between medium and demibold") << arial << 8 << 60 << false << 100 << 100 << 550;
    QTest::newRow("between normal and medium") << arial << 8 << 52 << false << 100 << 100 << 429;
    QTest::newRow("beyond black") << arial << 8 << 99 << false << 100 << 100 << int(QFont::Black);
    QTest::newRow("below thin") << arial << 8 << -1 << false << 100 << 100 << int(QFont::Thin);
    // The family comes back as given, whether or not that face is installed, as the other rows
    // show.
    QTest::newRow("installed face") << installedFace << 10 << 50 << false << 100 << 100 << int(QFont::Normal);
}

void TestFonts::cachedFont()
{
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFETCH(int, letterSpacing);
    QFETCH(int, stretch);
    QFETCH(int, fontWeight);

    // The six arguments together form the cache key, so the second call below with the same values
    // must return an equal font.
    const QFont font = Velmar::cachedFont(family, pointSize, weight, italic, letterSpacing, stretch);
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSize(), pointSize);
    QCOMPARE(int(font.weight()), fontWeight);
    QCOMPARE(font.italic(), italic);
    QCOMPARE(font.letterSpacingType(), QFont::PercentageSpacing);
    QCOMPARE(font.letterSpacing(), qreal(letterSpacing));
    QCOMPARE(font.stretch(), stretch);
    QCOMPARE(font.styleStrategy(), QFont::PreferAntialias);

    // The same key hands out the same font again.
    QCOMPARE(Velmar::cachedFont(family, pointSize, weight, italic, letterSpacing, stretch), font);
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
