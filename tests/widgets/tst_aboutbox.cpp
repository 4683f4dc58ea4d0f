/*
 * Checks the about box against a fixture store. init writes a collections database in the sandbox
 * folder with collections A, B and C, starts the engine on that folder and makes A the last used
 * collection. Each test then picks a collection, builds an AboutBox and reads its children by
 * object name through child(). The data-driven tests pair a _data table with a test that fetches
 * its columns, and QtTest runs the test once per row. licenceImages and useButtonCaptions write a
 * further fixture file before the box is built, since the box takes its collection when it is
 * constructed.
 */
#include "CollectionFileBuilder.h"
#include "FixtureFiles.h"
#include "ShownToolTip.h"
#include "SuiteSandbox.h"
#include "Engine.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "widgets/AboutBox.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

using Velmar::AboutBox;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;
namespace Settings = Velmar::Settings;

namespace {

// A has every text of the box and a logo of its own; B has none of them.
const QUuid collectionA(QStringLiteral("{ab0ab0ab-0000-4000-8000-00000000000a}"));
const QUuid collectionB(QStringLiteral("{ab0ab0ab-0000-4000-8000-00000000000b}"));
// Row ids used by the fixture builder to address a collection, while the settings address
// collections by their UUIDs.
const qint64 idA = 5;
const qint64 idB = 6;
// C's version text carries placeholders of its own.
const QUuid collectionC(QStringLiteral("{ab0ab0ab-0000-4000-8000-00000000000c}"));
const qint64 idC = 7;
// The fill of A's logo; logo() reads it back at the image's centre.
const QColor logoColor(30, 90, 160);
// D's button captions come from each case.
const QUuid collectionD(QStringLiteral("{ab0ab0ab-0000-4000-8000-00000000000d}"));
// Used by useButtonCaptions; licenceImages redeclares the same UUID and row id 8 locally.
const qint64 idD = 8;

// The caption as the button shows it, and as a screen reader reads it.
QString shownCaption(QPushButton *button)
{
    // Returns an empty string when there is no accessible interface, which buttonCaptionsAsWritten
    // would then treat as a caption shown differently from the one written.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
    return face ? face->text(QAccessible::Name) : QString();
}

// Reduces the tooltip to the text it shows, so it can be compared with the caption as written.
QString plainToolTip(const QWidget *widget)
{
    return Velmar::Testing::shownText(widget->toolTip());
}

// background() compares this string exactly, then samples the grabbed box near both stops: 238 at
// the top left and 218 at the bottom right.
const QString backgroundSheet = QStringLiteral(
    "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0.5, y2:1, stop:0 rgba(238, 238, 238, 255), "
    "stop:1 rgba(218, 218, 218, 255));");

// findChild searches recursively and returns null when no child of type T has that object name.
template<typename T>
T *child(const AboutBox &box, const char *name)
{
    return box.findChild<T *>(QLatin1String(name));
}

// One line of the label's text in the label's own font: its horizontal advance by the font height.
// fonts() expects each label to be exactly this size.
QSize oneLine(const QLabel *label)
{
    const QFontMetrics metrics(label->font());
    return QSize(metrics.horizontalAdvance(label->text()), metrics.height());
}

// Counts only exact matches, so blended edge pixels add nothing; licenceImages runs it on the
// licence viewport.
int pixelsOf(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    return count;
}

// Every channel must be within tolerance of the same grey, e.g. grey 238 with tolerance 2 accepts
// 236 to 240 in each of red, green and blue.
bool nearGrey(const QColor &color, int grey, int tolerance)
{
    return qAbs(color.red() - grey) <= tolerance && qAbs(color.green() - grey) <= tolerance
        && qAbs(color.blue() - grey) <= tolerance;
}

} // namespace

// SuiteSandbox supplies startSandbox, finishSandbox and m_folder, the folder every fixture file of
// a case is written to.
class TestAboutBox : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Each _data slot fills the table that its namesake fetches.
    void texts_data();
    void texts();
    void fonts();
    void windowSetup();
    void logo_data();
    void logo();
    void layout_data();
    void layout();
    void background();
    void closeButtonAccepts();
    void titleBarCloseRejects();
    void qtLicenseButtonShowsQtAbout();
    void licenceImages_data();
    void licenceImages();
    void buttonCaptionsAsWritten_data();
    void buttonCaptionsAsWritten();

private:
    // A collection of its own whose buttons carry these captions, made the
    // last used one.
    bool useButtonCaptions(const QString &qtCaption, const QString &closeCaption);
};

// Runs before every test function and every data row, so each case starts with a fresh sandbox and
// database.
void TestAboutBox::init()
{
    // Fails the case before any fixture is written if the sandbox cannot start.
    QVERIFY(startSandbox());

    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    file.addGlobalCollection();
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
    file.addCollection(idA, collectionA, QStringLiteral("A"), 1);
    file.enableCollection(idA);
    file.addCollection(idB, collectionB, QStringLiteral("B"), 2);
    file.enableCollection(idB);
    file.addCollection(idC, collectionC, QStringLiteral("C"), 3);
    file.enableCollection(idC);
    // C gets only a version text, and it contains %1 and %3; texts() expects both kept as written,
    // while C's other texts fall back to their keys.
    file.addLocale(idC, QStringLiteral("aboutbox.version"), QStringLiteral("Ver. %1 (%3)"));
    // Only A receives these entries. The licence is HTML, and texts() compares it as plain text,
    // so the tags drop out.
    const QList<QPair<QString, QString>> texts {
        {QStringLiteral("aboutbox.caption"), QStringLiteral("About the picker")},
        {QStringLiteral("aboutbox.main"), QStringLiteral("Norhaven Colour Picker")},
        {QStringLiteral("aboutbox.copyright"), QStringLiteral("Copyright Norhaven Paints")},
        {QStringLiteral("aboutbox.version"), QStringLiteral("Version")},
        {QStringLiteral("license.copyright"), QStringLiteral("<p>Licensed <b>to you</b> alone.</p>")},
        {QStringLiteral("aboutbox.qt.license.button"), QStringLiteral("Qt licence")},
        {QStringLiteral("aboutbox.close.button"), QStringLiteral("Close this window")}};
    for (const auto &text : texts)
        file.addLocale(idA, text.first, text.second);
    // 128x48 is the exact size of the logo label, so logo() expects this pixmap unscaled.
    QImage logo(128, 48, QImage::Format_ARGB32);
    logo.fill(logoColor);
    file.addThemeImage(idA, QStringLiteral("image.about.logo"), logo);
    // The file must be complete before the engine is started on the folder below.
    QVERIFY(finishFixture(file));

    // Start-up registers the compiled-in icons.
    QCOMPARE(int(Velmar::initializeEngine(QString(), m_folder->path())), int(Velmar::DB::ResultOk));
    // A is the default; cases that want another collection set it before building the box.
    Settings::setLastUsedCollection(collectionA);
}

void TestAboutBox::cleanup()
{
    // QtTest calls this after each case, including cases that failed.
    finishSandbox();
}

void TestAboutBox::texts_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QString>("hostVersion");
    QTest::addColumn<QStringList>("expected"); // caption, title, notice, version, licence, qt, close

    // The version line is the version text, a space, the engine version and " (64bit)": "Version"
    // becomes "Version 4.0.0 (64bit)".
    QTest::newRow("own texts, no host version")
        << collectionA << QString()
        << QStringList {"About the picker", "Norhaven Colour Picker", "Copyright Norhaven Paints",
                        "Version 4.0.0 (64bit)", "Licensed to you alone.", "Qt licence", "Close this window"};
    // A host version takes the place of the collection's text: "2015" becomes "2015 (engine 4.0.0)
    // (64bit)".
    QTest::newRow("own texts, host version")
        << collectionA << QStringLiteral("2015")
        << QStringList {"About the picker", "Norhaven Colour Picker", "Copyright Norhaven Paints",
                        "2015 (engine 4.0.0) (64bit)", "Licensed to you alone.", "Qt licence", "Close this window"};
    // %1 and %3 are not filled with the version; the text stays literal and " 4.0.0 (64bit)" is
    // appended.
    QTest::newRow("placeholders in the version text stay")
        << collectionC << QString()
        << QStringList {"aboutbox.caption", "aboutbox.main", "aboutbox.copyright", "Ver. %1 (%3) 4.0.0 (64bit)",
                        "license.copyright", "aboutbox.qt.license.button", "aboutbox.close.button"};
    // A %1 inside the host version is also kept literally.
    QTest::newRow("placeholder in the host version stays")
        << collectionA << QStringLiteral("2015 %1")
        << QStringList {"About the picker", "Norhaven Colour Picker", "Copyright Norhaven Paints",
                        "2015 %1 (engine 4.0.0) (64bit)", "Licensed to you alone.", "Qt licence", "Close this window"};
    // B has no locale entries, so each text is its key, and the version line still gets the engine
    // version appended.
    QTest::newRow("no texts: the keys")
        << collectionB << QString()
        << QStringList {"aboutbox.caption", "aboutbox.main", "aboutbox.copyright",
                        "aboutbox.version 4.0.0 (64bit)", "license.copyright", "aboutbox.qt.license.button",
                        "aboutbox.close.button"};
}

void TestAboutBox::texts()
{
    QFETCH(QUuid, collection);
    QFETCH(QString, hostVersion);
    QFETCH(QStringList, expected);

    // Set before construction, because the box takes its collection from this setting when it is
    // built.
    Settings::setLastUsedCollection(collection);
    // The second argument is the host version; the rows with an empty string expect the
    // collection's own version text.
    AboutBox box(nullptr, hostVersion);
    // Read once: a later change of collection does not reach the box.
    Settings::setLastUsedCollection(collection == collectionA ? collectionB : collectionA);

    QCOMPARE(box.windowTitle(), expected.at(0));
    QCOMPARE(child<QLabel>(box, "titleLabel")->text(), expected.at(1));
    QCOMPARE(child<QLabel>(box, "noticeLabel")->text(), expected.at(2));
    QCOMPARE(child<QLabel>(box, "versionLabel")->text(), expected.at(3));
    QTextEdit *licence = child<QTextEdit>(box, "licenseText");
    // toPlainText drops the HTML, so "<p>Licensed <b>to you</b> alone.</p>" reads "Licensed to you
    // alone.".
    QCOMPARE(licence->toPlainText(), expected.at(4));
    QVERIFY(licence->isReadOnly());
    QCOMPARE(child<QPushButton>(box, "qtLicenseButton")->text(), expected.at(5));
    QCOMPARE(child<QPushButton>(box, "closeButton")->text(), expected.at(6));
    // Pins the engine version that every expected string above was written with.
    QCOMPARE(Velmar::engineVersion(), QStringLiteral("4.0.0"));
}

void TestAboutBox::fonts()
{
    AboutBox box(nullptr);
    // Only the family and point size of this reference are compared, not the whole QFont.
    QFont expected = Velmar::regularFont(2);
    QCOMPARE(box.font().family(), expected.family());
    QCOMPARE(box.font().pointSize(), expected.pointSize());
    // Compared as int because the strategy is a combination of flags.
    QCOMPARE(int(box.font().styleStrategy()), int(QFont::PreferQuality | QFont::PreferAntialias));

    const QFont title = child<QLabel>(box, "titleLabel")->font();
    QCOMPARE(title.family(), expected.family());
    // The title is two points larger and bold, and the version is two points smaller; with a 10 pt
    // base these would be 12 and 8.
    QCOMPARE(title.pointSize(), expected.pointSize() + 2);
    QCOMPARE(title.weight(), QFont::Bold);
    QVERIFY(!title.italic());
    const QFont version = child<QLabel>(box, "versionLabel")->font();
    QCOMPARE(version.family(), expected.family());
    QCOMPARE(version.pointSize(), expected.pointSize() - 2);
    QCOMPARE(version.weight(), QFont::Normal);
    QVERIFY(!version.italic());
    QCOMPARE(child<QLabel>(box, "noticeLabel")->font().pointSize(), expected.pointSize());

    // Each label one line of its text, in its own font.
    for (const char *name : {"titleLabel", "noticeLabel", "versionLabel"}) {
        const QLabel *label = child<QLabel>(box, name);
        // Exact equality, so any margin, indent or wrapping inside a label fails the check.
        QVERIFY2(label->size() == oneLine(label),
                 qPrintable(QStringLiteral("%1 is %2 x %3").arg(QLatin1String(name)).arg(label->width()).arg(label->height())));
    }
}

void TestAboutBox::windowSetup()
{
    AboutBox box(nullptr);
    QVERIFY(box.testAttribute(Qt::WA_NativeWindow));
    // The size is fixed: minimum and maximum both equal 680x480, the same numbers layout()
    // computes with.
    QCOMPARE(box.size(), QSize(680, 480));
    QCOMPARE(box.minimumSize(), QSize(680, 480));
    QCOMPARE(box.maximumSize(), QSize(680, 480));
    QCOMPARE(box.windowModality(), Qt::ApplicationModal);
    QVERIFY(!box.isSizeGripEnabled());
    const Qt::WindowFlags flags = box.windowFlags();
    QCOMPARE(box.windowType(), Qt::Dialog);
    // CustomizeWindowHint lets the flags choose title-bar buttons one by one; close is the only
    // one expected.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY2(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)),
             "a title-bar button other than close is asked for");

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Horizontally centred and a third of the way down the full screen geometry: on 1920x1080 that
    // is ((1920-680)/2, 1080/3) = (620, 360).
    QCOMPARE(box.pos(), QPoint((screen.width() - 680) / 2, screen.height() / 3));

    // The icon comes from the compiled-in images under the names the box
    // asks for.
    const QIcon icon = box.windowIcon();
    // Exactly these four sizes, in this order.
    QCOMPARE(icon.availableSizes(), (QList<QSize> {QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
    for (int size : {16, 32, 48, 64}) {
        // Both images are converted to ARGB32 before the pixel comparison, so a difference in
        // format alone does not fail it.
        const QImage compiledIn(QStringLiteral(":/icons/chromary-%1.png").arg(size));
        QVERIFY(!compiledIn.isNull());
        QCOMPARE(icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32),
                 compiledIn.convertToFormat(QImage::Format_ARGB32));
    }
}

void TestAboutBox::logo_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QSize>("pixmapSize");

    QTest::newRow("own logo") << collectionA << QSize(128, 48);
    // B has no logo, so the box draws a 128x64 placeholder, taller than the 128x48 label that
    // holds it.
    QTest::newRow("placeholder") << collectionB << QSize(128, 64);
}

void TestAboutBox::logo()
{
    QFETCH(QUuid, collection);
    QFETCH(QSize, pixmapSize);

    Settings::setLastUsedCollection(collection);
    AboutBox box(nullptr);
    QLabel *logo = child<QLabel>(box, "logoLabel");
    // The label stays 128x48 whatever size the pixmap has.
    QCOMPARE(logo->size(), QSize(128, 48));
    QCOMPARE(logo->minimumSize(), QSize(128, 48));
    QCOMPARE(logo->maximumSize(), QSize(128, 48));
    QCOMPARE(logo->frameShape(), QFrame::NoFrame);
    QCOMPARE(logo->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    const QImage image = logo->pixmap().toImage();
    QCOMPARE(image.size(), pixmapSize);
    if (collection == collectionA) {
        // (64, 24) is the centre of A's 128x48 logo.
        QCOMPARE(image.pixelColor(64, 24), logoColor);
    } else {
        // White with a red outline one pixel inside the edge.
        QCOMPARE(image.pixelColor(64, 32), QColor(Qt::white));
        // (64, 32) is the centre of the 128x64 placeholder, and (1, 32) lies on its outline at mid
        // height.
        QCOMPARE(image.pixelColor(1, 32), QColor(Qt::red));
    }
}

void TestAboutBox::layout_data()
{
    QTest::addColumn<QUuid>("collection");

    // With A the close caption is the wider one; with B the keys make the Qt caption wider, so the
    // shared-width rule is tested both ways.
    QTest::newRow("long close caption") << collectionA;
    QTest::newRow("long Qt caption") << collectionB;
}

// Margins of 16 everywhere; the text column starts right of the logo.
void TestAboutBox::layout()
{
    QFETCH(QUuid, collection);

    Settings::setLastUsedCollection(collection);
    AboutBox box(nullptr);
    // Shown and exposed first, so the layout has run and the geometries are final.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const int w = 680;
    const int h = 480;

    QPushButton *qt = child<QPushButton>(box, "qtLicenseButton");
    QPushButton *close = child<QPushButton>(box, "closeButton");
    // Both buttons share one width, the wider size hint plus 6: hints of 90 and 120 give 126 to
    // each.
    const int buttonWidth = qMax(qt->sizeHint().width(), close->sizeHint().width()) + 6;
    QCOMPARE(qt->width(), buttonWidth);
    QCOMPARE(close->width(), buttonWidth);
    QCOMPARE(qt->height(), qt->sizeHint().height());
    QCOMPARE(close->height(), close->sizeHint().height());
    // Neither button is autoDefault, so moving focus between them does not change which one Return
    // presses; close stays the default.
    QVERIFY(!qt->autoDefault());
    QVERIFY(!close->autoDefault());
    QVERIFY(close->isDefault());
    QVERIFY(!qt->isDefault());

    const int bh = qt->height();
    QCOMPARE(child<QLabel>(box, "logoLabel")->pos(), QPoint(16, 16));
    const QLabel *title = child<QLabel>(box, "titleLabel");
    const QLabel *notice = child<QLabel>(box, "noticeLabel");
    const QLabel *version = child<QLabel>(box, "versionLabel");
    // The text column starts at 160: the 16 px margin, the 128 px logo and another 16 px.
    QCOMPARE(title->pos(), QPoint(160, 16));
    // The labels stack with 4 px between them, each placed from the bottom of the one above.
    QCOMPARE(notice->pos(), QPoint(160, 16 + title->height() + 4));
    QCOMPARE(version->pos(), QPoint(160, notice->y() + notice->height() + 4));
    const QRect licence = child<QTextEdit>(box, "licenseText")->geometry();
    QCOMPARE(licence.topLeft(), QPoint(160, version->y() + version->height() + 4));
    // The licence runs to 16 px from the right edge: 680 - 16 - 160 = 504.
    QCOMPARE(licence.width(), w - 16 - 160);
    // bottom() is the last pixel row. With 30 px buttons at y 434, the licence ends on row 418.
    QCOMPARE(licence.bottom(), h - bh - 32);
    QCOMPARE(qt->pos(), QPoint(160, h - bh - 16));
    QCOMPARE(close->pos(), QPoint(w - buttonWidth - 16, h - bh - 16));
    // right() is the last pixel column, hence the extra 1: in the 680 px box the close button's
    // last column is 663.
    QCOMPARE(w - 1 - close->geometry().right(), 16);
}

void TestAboutBox::background()
{
    AboutBox box(nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QWidget *back = child<QWidget>(box, "background");
    QCOMPARE(back->styleSheet(), backgroundSheet);
    // The background child covers the whole box.
    QCOMPARE(back->geometry(), box.rect());
    // Below every other child.
    QCOMPARE(box.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).first(), back);

    const QImage image = box.grab().toImage();
    const QColor topLeft = image.pixelColor(1, 1);
    // Both points sit one pixel inside the 680x480 box, near the gradient's two stops.
    const QColor bottomRight = image.pixelColor(678, 478);
    QVERIFY2(nearGrey(topLeft, 238, 2), qPrintable(topLeft.name()));
    QVERIFY2(nearGrey(bottomRight, 218, 2), qPrintable(bottomRight.name()));
}

void TestAboutBox::closeButtonAccepts()
{
    AboutBox box(nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy accepted(&box, SIGNAL(accepted()));
    QPushButton *close = child<QPushButton>(box, "closeButton");

    // A real click at the centre, so the button's own connection to accept is what is exercised.
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());

    QCOMPARE(accepted.count(), 1);
    QCOMPARE(box.result(), int(QDialog::Accepted));
    QVERIFY(!box.isVisible());
}

void TestAboutBox::titleBarCloseRejects()
{
    AboutBox box(nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy rejected(&box, SIGNAL(rejected()));

    // close() stands in for the title bar's close button: QDialog turns it into reject, which
    // emits rejected and sets the result to Rejected.
    QVERIFY(box.close());

    QCOMPARE(rejected.count(), 1);
    QCOMPARE(box.result(), int(QDialog::Rejected));
}

// Qt's about box runs modally inside the click; a timer closes it.
void TestAboutBox::qtLicenseButtonShowsQtAbout()
{
    AboutBox box(nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QPushButton *qt = child<QPushButton>(box, "qtLicenseButton");

    QStringList seen;
    // The timer keeps firing inside the event loop of the modal box. Each tick records the title
    // of any visible message box and closes it.
    QTimer poll;
    poll.setInterval(10);
    // The timer is also the context object, so the lambda lives only as long as the timer; seen is
    // captured by reference and outlives it.
    connect(&poll, &QTimer::timeout, &poll, [&seen]() {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *message = qobject_cast<QMessageBox *>(widget);
            if (message && message->isVisible()) {
                seen << message->windowTitle();
                message->close();
            }
        }
    });
    poll.start();
    QElapsedTimer clock;
    clock.start();

    // Returns only after the modal box has been closed.
    QTest::mouseClick(qt, Qt::LeftButton, {}, qt->rect().center());
    poll.stop();

    // Exactly one box titled "About Qt" must have been seen; none or a second one fails the case.
    QCOMPARE(seen, QStringList {QStringLiteral("About Qt")});
    QVERIFY2(clock.elapsed() < 5000, "Qt's about box was not closed");
    // The about box itself stays open.
    QVERIFY(box.isVisible());
}

// The licence is the collection's HTML: a data: image shows, a file it
// names is never read (a named pipe there would block the host for ever).
void TestAboutBox::licenceImages_data()
{
    QTest::addColumn<QString>("source"); // %1: the fixture folder, %2: the image as PNG in base64
    QTest::addColumn<bool>("shown");

    // Each way of naming the file on disk must show nothing; only the inline data URL may show the
    // red square.
    QTest::newRow("absolute path") << QStringLiteral("%1/red.png") << false;
    QTest::newRow("file URL") << QStringLiteral("file://%1/red.png") << false;
    QTest::newRow("relative name") << QStringLiteral("red.png") << false;
    QTest::newRow("data URL") << QStringLiteral("data:image/png;base64,%2") << true;
}

void TestAboutBox::licenceImages()
{
    QFETCH(QString, source);
    QFETCH(bool, shown);

    const QColor red(255, 0, 0);
    // A solid red 40x40 image, saved to disk for the path rows and encoded as PNG in memory for
    // the data URL row.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(red);
    const QString imagePath = m_folder->filePath(QStringLiteral("red.png"));
    const QString imageFolder = QFileInfo(imagePath).absolutePath();
    QVERIFY(image.save(imagePath));
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
    // A relative name would be looked up beside the working folder.
    const QString workingFolder = QDir::currentPath();
    // The working folder moves to the image's folder, so a relative name would resolve to the
    // saved file; the scope guard restores it even when a check returns early.
    QVERIFY(QDir::setCurrent(imageFolder));
    const auto restore = qScopeGuard([&workingFolder]() { QDir::setCurrent(workingFolder); });

    // Each marker is filled by plain replacement: %1 becomes the folder and %2 the whole base64
    // PNG.
    const QString src = QString(source)
                            .replace(QLatin1String("%1"), imageFolder)
                            .replace(QLatin1String("%2"), QString::fromLatin1(png.toBase64()));
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("licence.db")));
    const QUuid collectionD(QStringLiteral("{ab0ab0ab-0000-4000-8000-00000000000d}"));
    file.addCollection(8, collectionD, QStringLiteral("D"), 4);
    file.enableCollection(8);
    file.addLocale(8, QStringLiteral("license.copyright"),
                   QStringLiteral("<p>Terms</p><img src=\"%1\" width=\"40\" height=\"40\">").arg(src));
    QVERIFY(finishFixture(file));
    // The engine is started again on the folder after licence.db is written.
    QCOMPARE(int(Velmar::initializeEngine(QString(), m_folder->path())), int(Velmar::DB::ResultOk));
    Settings::setLastUsedCollection(collectionD);

    AboutBox box(nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTextEdit *licence = child<QTextEdit>(box, "licenseText");
    // The first five characters show that this collection's HTML became the licence.
    QCOMPARE(licence->toPlainText().left(5), QStringLiteral("Terms"));
    // A shown 40x40 image gives at least 1600 exactly red pixels; an image that was never loaded
    // gives 0.
    const int redPixels = pixelsOf(licence->viewport()->grab().toImage(), red);
    if (shown)
        QVERIFY2(redPixels >= 40 * 40, qPrintable(QString::number(redPixels)));
    else
        QVERIFY2(redPixels == 0, qPrintable(QStringLiteral("%1 red pixels of %2").arg(redPixels).arg(src)));
}

// Writes captions.db with collection D holding the two captions, then makes D the last used
// collection; returns false if the file cannot be finished.
bool TestAboutBox::useButtonCaptions(const QString &qtCaption, const QString &closeCaption)
{
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("captions.db")));
    file.addCollection(idD, collectionD, QStringLiteral("D"), 4);
    file.enableCollection(idD);
    file.addLocale(idD, QStringLiteral("aboutbox.qt.license.button"), qtCaption);
    file.addLocale(idD, QStringLiteral("aboutbox.close.button"), closeCaption);
    if (!finishFixture(file))
        return false;
    Settings::setLastUsedCollection(collectionD);
    return true;
}

void TestAboutBox::buttonCaptionsAsWritten_data()
{
    QTest::addColumn<QString>("qtCaption");
    QTest::addColumn<QString>("closeCaption");
    // When elided is set, the close caption must be cut; a caption may differ from its written
    // text only in such rows.
    QTest::addColumn<bool>("elided");

    // Each '&' must be shown literally and never taken as a mnemonic.
    QTest::newRow("ampersands") << "R&D licence" << "Close & go" << false;
    // The rows without elided must be shown exactly as written, so "&amp;" stays five characters
    // and "&&" stays two ampersands.
    QTest::newRow("entity and double ampersand") << "&amp; more" << "A && B" << false;
    // A lone '&' and a trailing one, where no letter follows to be made a mnemonic.
    QTest::newRow("ampersand alone, and last") << "&" << "Tom &" << false;
    const QString long1 = QStringLiteral("The licence of the Qt toolkit & its many modules, in full, as published");
    const QString long2 = QStringLiteral("Close this window & go back to the colours of the meadows above town");
    // Neither caption fits in half of the 680 px row, so the close caption must be cut.
    QTest::newRow("long captions share the row") << long1 << long2 << true;
    QTest::newRow("long close caption, short Qt caption") << "Qt" << long2 << true;
    // Cut only what cannot fit: a short caption leaves its room to the
    // other one instead of half the row each.
    QTest::newRow("short Qt caption leaves room for the close caption")
        << "About the Qt toolkit" << "Close this window and go back to the picker" << false;
}

// Captions read as written (no "&" taken as a mnemonic) and stay apart,
// within the box: one too long is cut, its whole text in its tooltip.
void TestAboutBox::buttonCaptionsAsWritten()
{
    QFETCH(QString, qtCaption);
    QFETCH(QString, closeCaption);
    QFETCH(bool, elided);

    // Set before the box is built, since the box reads its collection at construction.
    QVERIFY(useButtonCaptions(qtCaption, closeCaption));
    AboutBox box(nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QPushButton *qt = child<QPushButton>(box, "qtLicenseButton");
    QPushButton *close = child<QPushButton>(box, "closeButton");

    // Pairs each button with the caption written for it.
    const QList<QPair<QPushButton *, QString>> buttons {{qt, qtCaption}, {close, closeCaption}};
    for (const auto &[button, caption] : buttons) {
        // Whatever text the button holds must yield no mnemonic, so no '&' in it can become Alt
        // plus the letter that follows.
        QVERIFY2(QKeySequence::mnemonic(button->text()).isEmpty(),
                 qPrintable(QStringLiteral("\"%1\" makes a mnemonic").arg(button->text())));
        const QString shown = shownCaption(button);
        // The caption, with its text in the box's font, inside its button.
        const QFontMetrics metrics(button->font());
        // The shown text, measured in the button's font, must fit within the button's width.
        QVERIFY2(metrics.horizontalAdvance(shown) <= button->width(),
                 qPrintable(QStringLiteral("\"%1\" (%2 px) runs past its button (%3 px)")
                                .arg(shown).arg(metrics.horizontalAdvance(shown)).arg(button->width())));
        QVERIFY2(box.rect().contains(button->geometry()), qPrintable(shown));
        // A caption shown as written needs no further checks.
        if (shown == caption)
            continue;
        QVERIFY2(elided, qPrintable(QStringLiteral("shown as \"%1\", written \"%2\"").arg(shown, caption)));
        // A cut caption ends in the ellipsis U+2026, and its tooltip carries the whole caption.
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QCOMPARE(plainToolTip(button), caption);
    }
    QVERIFY2(!qt->geometry().intersects(close->geometry()), "the buttons overlap");
    // A cut caption had the whole row that the other one left it.
    if (shownCaption(qt) != qtCaption || shownCaption(close) != closeCaption)
        QCOMPARE(close->x() - qt->geometry().right() - 1, 16);
    // Rows marked elided require the close caption to be cut, not just allow it.
    if (elided)
        QVERIFY2(shownCaption(close) != closeCaption, "a caption too long for its half was not cut");
}

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot in the order
// declared.
QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
