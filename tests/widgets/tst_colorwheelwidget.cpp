/*
 * Exercises ColorWheelWidget against a collection database written fresh into a sandbox folder for
 * each test function. writeFixture builds collection A from a WheelFixture and adds a fixed
 * four-segment collection B, then makes A the last used collection with a Fresh mood filter. Each
 * test then adjusts settings such as the mood filter or the stored segment, builds the widget, and
 * checks its segment ranges, hit testing, emitted segmentChangedInteractively values, painting,
 * keys and accessibility. The helpers in the anonymous namespace synthesise mouse and wheel events
 * and turn spy records and arc lists into values that compare directly. init starts the sandbox
 * before any fixture is written, and cleanup finishes it afterwards.
 */
#include "CollectionFileBuilder.h"
#include "FixedSizes.h"
#include "FixtureFiles.h"
#include "FocusMarkProbe.h"
#include "Enums.h"
#include "SuiteSandbox.h"
#include "settings/Settings.h"
#include "widgets/ColorWheelWidget.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <climits>
#include <cmath>
#include <memory>

using Velmar::ColorWheelWidget;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;
namespace Settings = Velmar::Settings;

namespace {

// The two collection ids: A is the one each test shapes through WheelFixture, and B is fixed and
// only loaded by followsTheCollection.
const QUuid collectionA(QStringLiteral("{c0ffee00-0000-4000-8000-0000000000aa}"));
const QUuid collectionB(QStringLiteral("{c0ffee00-0000-4000-8000-0000000000bb}"));
// Row ids that the builder uses to attach settings, locale texts and pages to each collection.
const qint64 idA = 1;
const qint64 idB = 2;
// Fills the whole theme background image, so paintsPointerAndArc can expect exactly this colour in
// an unpainted corner; it must stay below isWhite's 230 threshold, or the white checks would see
// it.
const QColor backgroundColor(0, 0, 96);
const double pi = 3.14159265358979323846;

double radians(double degrees)
{
    // For example, 90 degrees gives pi / 2, which is the angle form that pointAt, pointerAngle and
    // segmentAtAngle take.
    return degrees * pi / 180.0;
}

// Serves both as the default page list (one page per segment) and as the segment order that
// constructorState expects for the default 12 segments.
QVector<int> oneToTwelve()
{
    QVector<int> out;
    for (int i = 1; i <= 12; ++i)
        out << i;
    return out;
}

// What collection A's wheel is made of. Settings left empty are not
// written, so their defaults apply.
struct WheelFixture
{
    QString count;             // "num.of.segments"
    QString firstAngle;        // "first.segment.angle", degrees
    QString orientation;       // "segment.increment.orientation"
    // A segment listed twice gets two pages but still only one range, and numbers outside 1..count
    // are written but get no range.
    QVector<int> pageSegments = oneToTwelve(); // one fresh page each
    // Only numbers that also appear in pageSegments have any effect here; their pages are written
    // as Warm, and every other page is Fresh.
    QVector<int> warmSegments; // these segments' pages are warm instead
    QString segmentThreeName;  // "accessible.segment.3", none when empty
};

// "segment:start-end" in degrees, rounded to thousandths, one per range.
QString describe(const QVector<ColorWheelWidget::SegmentArc> &ranges)
{
    QStringList parts;
    for (const ColorWheelWidget::SegmentArc &arc : ranges) {
        auto degrees = [](double r) {
            // Converts radians to degrees and rounds to thousandths, so floating error cannot leak
            // into the compared text; for example, 1.8325957 radians becomes 105.
            const double d = std::round(r * 180.0 / pi * 1000.0) / 1000.0;
            // Replaces a rounded -0.0 with 0.0 so it prints as "0", not "-0". The 'g' format drops
            // trailing zeros, so 105.0 prints as "105".
            return QString::number(d == 0.0 ? 0.0 : d, 'g', 10);
        };
        // Writes one part per arc, so a segment whose range crosses 0 degrees shows up twice, in
        // the order the widget returns its arcs.
        parts << QStringLiteral("%1:%2-%3").arg(arc.segment).arg(degrees(arc.startAngle), degrees(arc.endAngle));
    }
    return parts.join(QLatin1Char(' '));
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // Gives the event both the local position and the matching global one. sendEvent delivers it
    // synchronously, so a spy can be checked right after the call.
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses and then releases at one point. The release reports no buttons still held, as a real
// release does.
void clickAt(QWidget *widget, const QPointF &pos, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(widget, QEvent::MouseButtonPress, pos, button, button);
    sendMouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

void turnWheel(QWidget *widget, const QVector<QPoint> &angleDeltas)
{
    // Every wheel event lands on (60, 61), the point that constructorState expects as the wheel's
    // centre.
    const QPointF pos(60, 61);
    for (const QPoint &delta : angleDeltas) {
        // Only angleDelta carries the turn, and pixelDelta is left empty. A null delta is flagged
        // ScrollEnd and every other delta NoScrollPhase, so the "empty delta" row sends an
        // end-of-scroll event. The last argument marks the delta as not inverted.
        QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                          delta.isNull() ? Qt::ScrollEnd : Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }
}

QVector<int> emitted(const QSignalSpy &spy)
{
    QVector<int> out;
    // Keeps the first argument of each recorded emission in emission order, so duplicates and
    // repeats stay visible.
    for (const QList<QVariant> &arguments : spy)
        out << arguments.first().toInt();
    return out;
}

bool isWhite(const QColor &color)
{
    // A threshold rather than exact white, so antialiased pixels along the painted strokes still
    // count as white.
    return color.red() >= 230 && color.green() >= 230 && color.blue() >= 230;
}

} // namespace

// SuiteSandbox supplies startSandbox, finishSandbox and m_folder, the folder where each fixture
// database is written.
class TestColorWheelWidget : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void metaObject_data();
    void metaObject();
    void constructorState();

    void ranges_data();
    void ranges();
    void sharedBoundaryGoesToTheLowerSegment_data();
    void sharedBoundaryGoesToTheLowerSegment();
    void followsTheCollection();

    void click_data();
    void click();
    void dragAcrossTheWrap();
    void wheelSteps_data();
    void wheelSteps();

    void paintsPointerAndArc_data();
    void paintsPointerAndArc();

    void badSettings_data();
    void badSettings();

    void keys_data();
    void keys();
    void accessibleSegments();

private:
    // With no argument, collection A gets the widget's default settings and one Fresh page for
    // each of segments 1 to 12.
    bool writeFixture(const WheelFixture &fixture = WheelFixture());
    // Returns a shown and exposed widget, for tests that need a real window for grabbing, focus,
    // global coordinates or event delivery.
    std::unique_ptr<ColorWheelWidget> newWheel();
};

void TestColorWheelWidget::init()
{
    // If the sandbox cannot start, QVERIFY fails the test function right here, before any fixture
    // is written.
    QVERIFY(startSandbox());
}

void TestColorWheelWidget::cleanup()
{
    finishSandbox();
}

bool TestColorWheelWidget::writeFixture(const WheelFixture &fixture)
{
    // Writes the database into this test function's sandbox folder, so no fixture survives into
    // the next test.
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    file.addGlobalCollection();
    // The background image has the widget's fixed size and is filled with backgroundColor.
    QImage background(Velmar::colorWheelFixedSize, QImage::Format_ARGB32);
    background.fill(backgroundColor);
    file.addThemeImage(0, QStringLiteral("image.widget.color.wheel.background"), background);
    file.addCollection(idA, collectionA, QStringLiteral("A"), 1);
    file.enableCollection(idA);
    // Empty fields are left out entirely, so the widget uses its defaults (12 segments from 0
    // degrees, as constructorState checks). A field that holds unparseable text is still written;
    // badSettings relies on this.
    if (!fixture.count.isEmpty())
        file.addSetting(idA, QStringLiteral("num.of.segments"), fixture.count);
    if (!fixture.firstAngle.isEmpty())
        file.addSetting(idA, QStringLiteral("first.segment.angle"), fixture.firstAngle);
    if (!fixture.orientation.isEmpty())
        file.addSetting(idA, QStringLiteral("segment.increment.orientation"), fixture.orientation);
    if (!fixture.segmentThreeName.isEmpty())
        file.addLocale(idA, QStringLiteral("accessible.segment.3"), fixture.segmentThreeName);
    // Page indices count up from 1 across A's pages. B's pages use 101 to 104, which stay distinct
    // from A's as long as A has no more than 100 pages.
    int pageIndex = 0;
    for (int segment : fixture.pageSegments) {
        // Each page is Warm or Fresh, and the Fresh filter set below is what makes Warm pages
        // count as filtered out in the click, wheel and key tests.
        const int mood = fixture.warmSegments.contains(segment) ? Velmar::Warm : Velmar::Fresh;
        file.addPage(idA, Velmar::Testing::makePage(++pageIndex, segment, mood));
    }
    // B: four counter-clockwise segments from 0 degrees.
    file.addCollection(idB, collectionB, QStringLiteral("B"), 2);
    file.enableCollection(idB);
    // Four segments give B a 90 degree span each, which followsTheCollection checks.
    file.addSetting(idB, QStringLiteral("num.of.segments"), 4);
    file.addSetting(idB, QStringLiteral("first.segment.angle"), 45);
    file.addSetting(idB, QStringLiteral("segment.increment.orientation"), QStringLiteral("CCW"));
    for (int segment = 1; segment <= 4; ++segment)
        file.addPage(idB, Velmar::Testing::makePage(100 + segment, segment));
    // On failure, returns before touching settings, so the caller's QVERIFY fails with no
    // half-configured state.
    if (!finishFixture(file))
        return false;

    // Makes A the collection that a newly built widget loads. Tests that need a different mood
    // filter overwrite it after this call.
    Settings::setLastUsedCollection(collectionA);
    Settings::setMoodFilter(collectionA, Velmar::Fresh);
    return true;
}

std::unique_ptr<ColorWheelWidget> TestColorWheelWidget::newWheel()
{
    auto wheel = std::make_unique<ColorWheelWidget>();
    // Shows the widget and waits until it is exposed, so that grab, focus and mapToGlobal work on
    // a real window. A timeout only warns, and the later checks then report whatever goes wrong.
    wheel->show();
    if (!QTest::qWaitForWindowExposed(wheel.get()))
        qWarning("wheel window not exposed");
    return wheel;
}

// The signal and the slot, in meta-object order, with the names that the
// main widget's string connections rely on.
void TestColorWheelWidget::metaObject_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("parameterName");
    QTest::addColumn<bool>("isSignal");

    // The signal must be the first method the class adds and the slot the second; parameter names
    // are part of the check.
    QTest::newRow("signal") << 0 << QByteArray("segmentChangedInteractively(int)") << QByteArray("newSegment")
                            << true;
    QTest::newRow("slot") << 1 << QByteArray("selectedCollectionChanged(QUuid)") << QByteArray("collectionId")
                          << false;
}

void TestColorWheelWidget::metaObject()
{
    QFETCH(int, index);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, parameterName);
    QFETCH(bool, isSignal);

    const QMetaObject &meta = ColorWheelWidget::staticMetaObject;
    // The class must add exactly two meta-methods of its own beyond QWidget's, so any new signal,
    // slot or invokable fails this test.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 2);
    const QMetaMethod method = meta.method(meta.methodOffset() + index);
    QCOMPARE(method.methodSignature(), signature);
    QCOMPARE(method.parameterNames(), QList<QByteArray> {parameterName});
    QCOMPARE(method.methodType(), isSignal ? QMetaMethod::Signal : QMetaMethod::Slot);
    // Only the slot's access is checked: it must be public for callers outside the class.
    if (!isSignal)
        QCOMPARE(method.access(), QMetaMethod::Public);
}

void TestColorWheelWidget::constructorState()
{
    QVERIFY(writeFixture());
    // Built without being shown, so every size and setting checked below comes from the
    // constructor alone.
    ColorWheelWidget wheel;
    QCOMPARE(wheel.size(), Velmar::colorWheelFixedSize);
    QCOMPARE(wheel.minimumSize(), Velmar::colorWheelFixedSize);
    QCOMPARE(wheel.maximumSize(), Velmar::colorWheelFixedSize);
    QCOMPARE(wheel.sizeHint(), Velmar::colorWheelFixedSize);
    QCOMPARE(wheel.minimumSizeHint(), Velmar::colorWheelFixedSize);
    QCOMPARE(wheel.focusPolicy(), Qt::StrongFocus);
    // Mouse tracking must be on, because dragAcrossTheWrap relies on move events reaching the
    // widget.
    QVERIFY2(wheel.testAttribute(Qt::WA_MouseTracking), "mouse tracking is off");
    // The centre and hit radius asserted here are the geometry that the click, drag and paint
    // tests build their points from.
    QCOMPARE(wheel.wheelCentre(), QPointF(60.0, 61.0));
    QCOMPARE(wheel.wheelHitRadius(), 57.0);
    // Defaults: 12 segments from 0 degrees.
    QCOMPARE(wheel.segmentCount(), 12);
    QCOMPARE(wheel.firstAngle(), 0.0);
    QCOMPARE(wheel.collectionSegments(), oneToTwelve());
    // The arc rectangle is 96 x 96 around the centre: 12 + 48 = 60 and 13 + 48 = 61.
    QCOMPARE(wheel.arcRect(), QRectF(12.0, 13.0, 96.0, 96.0));
}

void TestColorWheelWidget::ranges_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("firstAngle");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<QVector<int>>("pageSegments");
    QTest::addColumn<QString>("expected");

    // With 12 segments each spans 30 degrees, and segment 1 is centred on the first angle: 90 ± 15
    // gives 75-105. Segment 10 is centred at 90 + 270 = 360, so it splits into 345-360 and 0-15.
    // The whole string is compared, so arc order matters too.
    QTest::newRow("counter-clockwise from 90")
        << "12" << "90" << "CCW" << oneToTwelve()
        << "1:75-105 2:105-135 3:135-165 4:165-195 5:195-225 6:225-255 7:255-285 8:285-315 "
           "9:315-345 10:0-15 10:345-360 11:15-45 12:45-75";
    // Counting clockwise, segment n is centred at 0 - (n - 1) * 30. For example, segment 2 sits at
    // 330 and covers 315-345, and segment 1 wraps around 0.
    QTest::newRow("clockwise from 0")
        << "12" << "0" << "CW" << oneToTwelve()
        << "1:345-360 1:0-15 2:315-345 3:285-315 4:255-285 5:225-255 6:195-225 7:165-195 "
           "8:135-165 9:105-135 10:75-105 11:45-75 12:15-45";
    QTest::newRow("orientation names ignore case")
        << "4" << "90" << "ccw" << QVector<int> {1, 2, 3, 4} << "1:45-135 2:135-225 3:225-315 4:0-45 4:315-360";
    // A collection that names no orientation: the ranges count clockwise,
    // and so does the pointer.
    QTest::newRow("no orientation counts clockwise")
        << "4" << "90" << "" << QVector<int> {1, 2, 3, 4} << "1:45-135 2:315-360 2:0-45 3:225-315 4:135-225";
    QTest::newRow("counter-clockwise segment 1 across 0")
        << "4" << "0" << "CCW" << QVector<int> {1, 2, 3, 4} << "1:0-45 1:315-360 2:45-135 3:135-225 4:225-315";
    QTest::newRow("clockwise segment 1 across 360")
        << "4" << "350" << "CW" << QVector<int> {1, 2, 3, 4}
        << "1:305-360 1:0-35 2:215-305 3:125-215 4:35-125";
    // Segment 3 has two pages but gets a single range, and segments 2, 4 and 5 have no pages, so
    // they get no range at all.
    QTest::newRow("segments without pages get no range")
        << "6" << "0" << "CCW" << QVector<int> {1, 3, 3, 6} << "1:0-30 1:330-360 3:90-150 6:270-330";
    // Pages for segments 0, 7 and -1 lie outside 1..6 and are ignored, which leaves only segment
    // 2.
    QTest::newRow("page segments outside the count")
        << "6" << "0" << "CCW" << QVector<int> {0, 2, 7, -1} << "2:30-90";
    // A single segment covers the whole circle, whatever the first angle.
    QTest::newRow("a single segment") << "1" << "123" << "CW" << QVector<int> {1} << "1:0-360";
    // Both 450 and -270 come out as 90, so these rows expect exactly what the "orientation names
    // ignore case" row expects.
    QTest::newRow("first angle above 360") << "4" << "450" << "CCW" << QVector<int> {1, 2, 3, 4}
                                           << "1:45-135 2:135-225 3:225-315 4:0-45 4:315-360";
    QTest::newRow("negative first angle") << "4" << "-270" << "CCW" << QVector<int> {1, 2, 3, 4}
                                          << "1:45-135 2:135-225 3:225-315 4:0-45 4:315-360";
    // A zero or negative count yields no ranges even though every segment has a page.
    QTest::newRow("no segment") << "0" << "90" << "CCW" << oneToTwelve() << "";
    QTest::newRow("negative count") << "-4" << "90" << "CW" << oneToTwelve() << "";
}

// The ranges the wheel builds from its collection's settings and pages.
void TestColorWheelWidget::ranges()
{
    QFETCH(QString, count);
    QFETCH(QString, firstAngle);
    QFETCH(QString, orientation);
    QFETCH(QVector<int>, pageSegments);
    QFETCH(QString, expected);

    WheelFixture fixture;
    fixture.count = count;
    fixture.firstAngle = firstAngle;
    fixture.orientation = orientation;
    fixture.pageSegments = pageSegments;
    QVERIFY(writeFixture(fixture));
    ColorWheelWidget wheel;
    QCOMPARE(describe(wheel.segmentRanges()), expected);
    for (const ColorWheelWidget::SegmentArc &arc : wheel.segmentRanges()) {
        // Beyond matching the text, each arc must report bounds 3 and must lie within 0 to 2 pi
        // with a positive span, so no single arc ever wraps past 0.
        QCOMPARE(int(arc.bounds), 3);
        QVERIFY2(arc.startAngle >= 0.0 && arc.endAngle <= 2.0 * pi && arc.startAngle < arc.endAngle,
                 qPrintable(describe({arc})));
    }
}

void TestColorWheelWidget::sharedBoundaryGoesToTheLowerSegment_data()
{
    QTest::addColumn<QString>("firstAngle");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<double>("approximately");

    // The approximate degree picks out one boundary when two segments touch at both ends; for
    // example, with CCW from 90, segments 1 and 2 meet at 105, and segments 12 and 1 meet at 75.
    QTest::newRow("counter-clockwise 1 and 2") << "90" << "CCW" << 1 << 2 << 105.0;
    QTest::newRow("counter-clockwise 12 and 1") << "90" << "CCW" << 1 << 12 << 75.0;
    QTest::newRow("counter-clockwise 9 and 10 at 345") << "90" << "CCW" << 9 << 10 << 345.0;
    QTest::newRow("clockwise 1 and 2") << "0" << "CW" << 1 << 2 << 345.0;
    QTest::newRow("clockwise 12 and 1") << "0" << "CW" << 1 << 12 << 15.0;
}

// Neighbours share their boundary exactly, and a click on it selects the
// lower-numbered segment.
void TestColorWheelWidget::sharedBoundaryGoesToTheLowerSegment()
{
    QFETCH(QString, firstAngle);
    QFETCH(QString, orientation);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(double, approximately);

    WheelFixture fixture;
    fixture.firstAngle = firstAngle;
    fixture.orientation = orientation;
    QVERIFY(writeFixture(fixture));
    ColorWheelWidget wheel;

    QVector<double> boundaries;
    for (const ColorWheelWidget::SegmentArc &arc : wheel.segmentRanges()) {
        // Collects every endpoint of the higher-numbered segment, including both pieces of a split
        // range.
        if (arc.segment == upper)
            boundaries << arc.startAngle << arc.endAngle;
    }
    int found = 0;
    for (const ColorWheelWidget::SegmentArc &arc : wheel.segmentRanges()) {
        if (arc.segment != lower)
            continue;
        for (double angle : {arc.startAngle, arc.endAngle}) {
            // contains compares with ==, so the two neighbours' endpoints must be bitwise
            // identical. The tolerance only selects the boundary near the expected degree.
            if (boundaries.contains(angle) && std::abs(angle - radians(approximately)) < 1e-9) {
                ++found;
                // At the exact shared angle, the lower-numbered segment must win the hit test.
                QCOMPARE(wheel.segmentAtAngle(angle), lower);
            }
        }
    }
    // Exactly one shared boundary must lie near the expected angle. Zero means the neighbours'
    // endpoints differ by some floating error.
    QVERIFY2(found == 1, qPrintable(QStringLiteral("segments %1 and %2 share %3 boundaries near %4 degrees: %5")
                                        .arg(lower).arg(upper).arg(found).arg(approximately)
                                        .arg(describe(wheel.segmentRanges()))));
}

void TestColorWheelWidget::followsTheCollection()
{
    QVERIFY(writeFixture());
    ColorWheelWidget wheel;
    QCOMPARE(wheel.segmentCount(), 12);

    // The stored collection changes first and the slot is called afterwards, as the main widget
    // would do.
    Settings::setLastUsedCollection(collectionB);
    wheel.selectedCollectionChanged(collectionB);
    QCOMPARE(wheel.segmentCount(), 4);
    // B has 4 CCW segments from 45, so segment 1 covers 45 ± 45, which is 0-90, and none of its
    // ranges wraps.
    QCOMPARE(describe(wheel.segmentRanges()), QStringLiteral("1:0-90 2:90-180 3:180-270 4:270-360"));
}

void TestColorWheelWidget::click_data()
{
    QTest::addColumn<QString>("firstAngle");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<double>("angle");  // degrees
    QTest::addColumn<double>("radius"); // from the centre
    QTest::addColumn<int>("button");
    QTest::addColumn<QVector<int>>("warmSegments");
    QTest::addColumn<int>("mood");
    QTest::addColumn<QVector<int>>("expected");

    const QVector<int> none;
    const int left = Qt::LeftButton;
    // With CCW from 90, a click at 120 degrees falls in 105-135, which is segment 2, and a click
    // at 70 falls in 45-75, which is segment 12.
    QTest::newRow("ccw: segment 1 at the first angle")
        << "90" << "CCW" << 90.0 << 40.0 << left << none << 1 << QVector<int> {1};
    QTest::newRow("ccw: next one counter-clockwise")
        << "90" << "CCW" << 120.0 << 40.0 << left << none << 1 << QVector<int> {2};
    QTest::newRow("ccw: last one clockwise of segment 1")
        << "90" << "CCW" << 70.0 << 40.0 << left << none << 1 << QVector<int> {12};
    QTest::newRow("ccw: segment 10, below 0") << "90" << "CCW" << 350.0 << 50.0 << left << none << 1
                                              << QVector<int> {10};
    QTest::newRow("ccw: segment 10, above 0") << "90" << "CCW" << 10.0 << 50.0 << left << none << 1
                                              << QVector<int> {10};
    // With CW from 0, segment 1 covers 345-15, so clicks at both 350 and 10 pick it, and a click
    // at 330 falls in segment 2.
    QTest::newRow("cw: segment 1 below 360") << "0" << "CW" << 350.0 << 30.0 << left << none << 1
                                             << QVector<int> {1};
    QTest::newRow("cw: segment 1 above 0") << "0" << "CW" << 10.0 << 30.0 << left << none << 1
                                           << QVector<int> {1};
    QTest::newRow("cw: segment 2") << "0" << "CW" << 330.0 << 30.0 << left << none << 1 << QVector<int> {2};
    QTest::newRow("cw: segment 12") << "0" << "CW" << 30.0 << 30.0 << left << none << 1 << QVector<int> {12};
    QTest::newRow("ccw from 0: segment 1 below 360") << "0" << "CCW" << 350.0 << 30.0 << left << none << 1
                                                     << QVector<int> {1};
    // The hit radius is inclusive: 57 counts as a hit, and 57.5 is outside.
    QTest::newRow("at the hit radius") << "90" << "CCW" << 90.0 << 57.0 << left << none << 1 << QVector<int> {1};
    QTest::newRow("beyond the hit radius") << "90" << "CCW" << 90.0 << 57.5 << left << none << 1 << QVector<int> {};
    QTest::newRow("right button") << "90" << "CCW" << 90.0 << 40.0 << int(Qt::RightButton) << none << 1
                                  << QVector<int> {};
    // Radius 0 is the exact centre, which belongs to no segment, so nothing is reported.
    QTest::newRow("the centre") << "90" << "CCW" << 90.0 << 0.0 << left << none << 1 << QVector<int> {};
    // Segment 2's page is warm: under the fresh filter the store offers the
    // next segment above with a fresh page.
    QTest::newRow("filtered out: the next one above")
        << "90" << "CCW" << 120.0 << 40.0 << left << QVector<int> {2, 3} << 1 << QVector<int> {4};
    // A click at 70 lands on segment 12, whose page is Warm. No higher segment exists, and segment
    // 1 is Warm as well, so the lowest segment with a Fresh page, 2, is reported.
    QTest::newRow("filtered out at the top: the lowest")
        << "90" << "CCW" << 70.0 << 40.0 << left << QVector<int> {1, 12} << 1 << QVector<int> {2};
    // Under the Rich filter no page passes, so the clicked segment itself is reported.
    QTest::newRow("nothing passes the filter: the clicked one")
        << "90" << "CCW" << 120.0 << 40.0 << left << none << int(Velmar::Rich) << QVector<int> {2};
}

void TestColorWheelWidget::click()
{
    QFETCH(QString, firstAngle);
    QFETCH(QString, orientation);
    QFETCH(double, angle);
    QFETCH(double, radius);
    QFETCH(int, button);
    QFETCH(QVector<int>, warmSegments);
    QFETCH(int, mood);
    QFETCH(QVector<int>, expected);

    WheelFixture fixture;
    fixture.firstAngle = firstAngle;
    fixture.orientation = orientation;
    fixture.warmSegments = warmSegments;
    QVERIFY(writeFixture(fixture));
    // Overrides the Fresh filter that writeFixture set, before the widget is built.
    Settings::setMoodFilter(collectionA, mood);
    auto wheel = newWheel();
    QSignalSpy spy(wheel.get(), &ColorWheelWidget::segmentChangedInteractively);

    // Converts degrees to radians, and pointAt maps the polar position around the wheel's centre
    // to widget coordinates.
    clickAt(wheel.get(), wheel->pointAt(radians(angle), radius), Qt::MouseButton(button));
    QCOMPARE(emitted(spy), expected);
}

void TestColorWheelWidget::dragAcrossTheWrap()
{
    WheelFixture fixture;
    fixture.firstAngle = QStringLiteral("0");
    fixture.orientation = QStringLiteral("CW");
    QVERIFY(writeFixture(fixture));
    auto wheel = newWheel();
    QSignalSpy spy(wheel.get(), &ColorWheelWidget::segmentChangedInteractively);
    // Radius 40 lies well inside the hit radius of 57, so every one of these points is a hit.
    auto at = [&wheel](double degrees) { return wheel->pointAt(radians(degrees), 40.0); };

    // GIVEN no button down, moves choose nothing
    sendMouse(wheel.get(), QEvent::MouseMove, at(30.0), Qt::NoButton, Qt::NoButton);
    QCOMPARE(spy.count(), 0);

    // WHEN a press at the centre starts a drag through 0 degrees
    sendMouse(wheel.get(), QEvent::MouseButtonPress, wheel->wheelCentre(), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    // With CW from 0: 30 degrees falls in segment 12 (15-45), 10 and 355 both fall in segment 1,
    // and 330 falls in segment 2.
    for (double degrees : {30.0, 10.0, 355.0, 330.0})
        sendMouse(wheel.get(), QEvent::MouseMove, at(degrees), Qt::NoButton, Qt::LeftButton);
    // ... and beyond the wheel's edge
    sendMouse(wheel.get(), QEvent::MouseMove, wheel->pointAt(radians(300.0), 58.0), Qt::NoButton,
              Qt::LeftButton);
    // THEN every move inside reports its segment, the same one again too
    QCOMPARE(emitted(spy), (QVector<int> {12, 1, 1, 2}));

    // WHEN released, THEN moves choose nothing again
    sendMouse(wheel.get(), QEvent::MouseButtonRelease, at(330.0), Qt::LeftButton, Qt::NoButton);
    sendMouse(wheel.get(), QEvent::MouseMove, at(300.0), Qt::NoButton, Qt::NoButton);
    QCOMPARE(spy.count(), 4);

    // A press outside the wheel starts no drag.
    sendMouse(wheel.get(), QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton);
    sendMouse(wheel.get(), QEvent::MouseMove, at(300.0), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(spy.count(), 4);
}

void TestColorWheelWidget::wheelSteps_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QVector<int>>("pageSegments");
    QTest::addColumn<QVector<int>>("warmSegments");
    QTest::addColumn<int>("mood");
    QTest::addColumn<int>("current");
    QTest::addColumn<QVector<QPoint>>("angleDeltas");
    QTest::addColumn<QVector<int>>("expected");

    const QVector<int> none;
    // angleDelta units of 120 make one notch. A negative y means toward the user, which steps to
    // the next segment.
    const QVector<QPoint> towardUser {{0, -120}};
    const QVector<QPoint> awayFromUser {{0, 120}};
    const int fresh = Velmar::Fresh;
    QTest::newRow("toward the user: next") << "12" << oneToTwelve() << none << fresh << 3 << towardUser
                                           << QVector<int> {4};
    QTest::newRow("away from the user: previous") << "12" << oneToTwelve() << none << fresh << 3 << awayFromUser
                                                  << QVector<int> {2};
    // A horizontal delta of +120 acts like turning away from the user and steps to the previous
    // segment.
    QTest::newRow("horizontal wheel") << "12" << oneToTwelve() << none << fresh << 3 << QVector<QPoint> {{120, 0}}
                                      << QVector<int> {2};
    QTest::newRow("past the last: first") << "12" << oneToTwelve() << none << fresh << 12 << towardUser
                                          << QVector<int> {1};
    QTest::newRow("before the first: last") << "12" << oneToTwelve() << none << fresh << 1 << awayFromUser
                                            << QVector<int> {12};
    QTest::newRow("skips filtered forward") << "12" << oneToTwelve() << QVector<int> {4, 5} << fresh << 3
                                            << towardUser << QVector<int> {6};
    QTest::newRow("skips filtered backward") << "12" << oneToTwelve() << QVector<int> {4, 5} << fresh << 6
                                             << awayFromUser << QVector<int> {3};
    // From 11 going forward, segments 12 and 1 are Warm, so the step wraps over them to segment 2.
    QTest::newRow("skips filtered across the wrap") << "12" << oneToTwelve() << QVector<int> {12, 1} << fresh << 11
                                                    << towardUser << QVector<int> {2};
    // Only segments 2, 5 and 9 have pages, so stepping back from 2 wraps around to 9.
    QTest::newRow("skips missing backward across the wrap")
        << "12" << QVector<int> {2, 5, 9} << none << fresh << 2 << awayFromUser << QVector<int> {9};
    // Every other page is Warm, so the step lands back on 3, and 3 is still reported.
    QTest::newRow("only the current one passes") << "12" << oneToTwelve() << QVector<int> {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}
                                                 << fresh << 3 << towardUser << QVector<int> {3};
    // Under the Rich filter no page passes, so the wheel steps exactly once, 5 to 6, even though
    // segment 6 has no page.
    QTest::newRow("nothing passes: one step") << "12" << QVector<int> {2, 5, 9} << none << int(Velmar::Rich) << 5
                                              << towardUser << QVector<int> {6};
    // No page lies within the count of 4, so there is nowhere to step to.
    QTest::newRow("pages only beyond the count: nothing")
        << "4" << QVector<int> {6, 7} << none << fresh << 2 << towardUser << QVector<int> {};
    // A stored segment of 40 is beyond the count of 12, and stepping forward from it yields
    // segment 1.
    QTest::newRow("stored segment beyond the count") << "12" << oneToTwelve() << none << fresh << 40 << towardUser
                                                     << QVector<int> {1};
    // With a count of INT_MAX, the wheel wraps from 3 straight to 1 without walking the empty
    // segments up to INT_MAX.
    QTest::newRow("huge count: wraps past the empty rest")
        << QString::number(INT_MAX) << QVector<int> {1, 2, 3} << none << fresh << 3 << towardUser
        << QVector<int> {1};
    QTest::newRow("huge count: back from 1 to the highest")
        << QString::number(INT_MAX) << QVector<int> {1, 2, 3} << none << fresh << 1 << awayFromUser
        << QVector<int> {3};
    QTest::newRow("no segment: nothing") << "0" << oneToTwelve() << none << fresh << 3 << towardUser
                                         << QVector<int> {};
    // Fine-resolution wheels, touchpads and scroll phases.
    QTest::newRow("two notches at once") << "12" << oneToTwelve() << QVector<int> {5} << fresh << 3
                                         << QVector<QPoint> {{0, -240}} << QVector<int> {4, 6};
    // Eight deltas of 15 add up to 120, one notch away from the user, so the wheel steps once to
    // the previous segment.
    QTest::newRow("a notch in eighths") << "12" << oneToTwelve() << none << fresh << 3
                                        << QVector<QPoint>(8, QPoint(0, 15)) << QVector<int> {2};
    // Seven deltas of 15 add up to 105, short of a notch, so nothing is reported.
    QTest::newRow("seven eighths") << "12" << oneToTwelve() << none << fresh << 3 << QVector<QPoint>(7, QPoint(0, 15))
                                   << QVector<int> {};
    QTest::newRow("empty delta") << "12" << oneToTwelve() << none << fresh << 3 << QVector<QPoint> {{0, 0}}
                                 << QVector<int> {};
    // +100 is left pending, and the reversal to -120 drops it. If it were kept, the net -20 would
    // be short of a notch, and no step to 4 would happen.
    QTest::newRow("reversal drops the pending part")
        << "12" << oneToTwelve() << none << fresh << 3 << QVector<QPoint> {{0, 100}, {0, -120}} << QVector<int> {4};
    // One event turns the wheel once at most, however far it claims to go.
    const QVector<int> turnForward {4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3};
    const QVector<int> turnBackward {2, 1, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3};
    QTest::newRow("thirteen notches: one turn") << "12" << oneToTwelve() << none << fresh << 3
                                               << QVector<QPoint> {{0, -13 * 120}} << turnForward;
    QTest::newRow("largest delta toward the user: one turn") << "12" << oneToTwelve() << none << fresh << 3
                                                             << QVector<QPoint> {{0, INT_MIN}} << turnForward;
    QTest::newRow("largest delta away: one turn") << "12" << oneToTwelve() << none << fresh << 3
                                                  << QVector<QPoint> {{0, INT_MAX}} << turnBackward;
    // Four steps for 4 segments: from 1 the wheel skips Warm segment 2 each time, giving 3, 4, 1,
    // 3, so one turn is counted in steps, not distinct segments.
    QTest::newRow("skipping segments: still one turn of steps")
        << "4" << QVector<int> {1, 2, 3, 4} << QVector<int> {2} << fresh << 1 << QVector<QPoint> {{0, -1000 * 120}}
        << QVector<int> {3, 4, 1, 3};
    // Here the steps stop at three, one for each segment with pages, not INT_MAX steps.
    QTest::newRow("huge count, largest delta: one turn of the segments with pages")
        << QString::number(INT_MAX) << QVector<int> {1, 2, 3} << none << fresh << 3 << QVector<QPoint> {{0, INT_MIN}}
        << QVector<int> {1, 2, 3};
}

// Each step reads the stored segment, so a stand-in for the main widget
// stores every reported one before the next.
void TestColorWheelWidget::wheelSteps()
{
    QFETCH(QString, count);
    QFETCH(QVector<int>, pageSegments);
    QFETCH(QVector<int>, warmSegments);
    QFETCH(int, mood);
    QFETCH(int, current);
    QFETCH(QVector<QPoint>, angleDeltas);
    QFETCH(QVector<int>, expected);

    WheelFixture fixture;
    fixture.count = count;
    fixture.pageSegments = pageSegments;
    fixture.warmSegments = warmSegments;
    QVERIFY(writeFixture(fixture));
    Settings::setMoodFilter(collectionA, mood);
    // The widget reads this stored segment as its starting point.
    Settings::setSegmentIndex(collectionA, current);
    auto wheel = newWheel();
    QSignalSpy spy(wheel.get(), &ColorWheelWidget::segmentChangedInteractively);
    // Connected after the spy, so the spy has already recorded each value by the time this stores
    // it. Both run inside sendEvent, before the next wheel event arrives.
    connect(wheel.get(), &ColorWheelWidget::segmentChangedInteractively, this,
            [](int segment) { Settings::setSegmentIndex(collectionA, segment); });

    turnWheel(wheel.get(), angleDeltas);
    QCOMPARE(emitted(spy), expected);
}

void TestColorWheelWidget::paintsPointerAndArc_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("firstAngle");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<int>("current");
    QTest::addColumn<double>("pointer"); // degrees; negative: none
    QTest::addColumn<double>("span");    // the arc's, degrees

    // The pointer sits at the segment's centre, for example CCW from 90: segment 2 is at 90 + 30 =
    // 120.
    QTest::newRow("ccw segment 1") << "12" << "90" << "CCW" << 1 << 90.0 << 30.0;
    QTest::newRow("ccw segment 2") << "12" << "90" << "CCW" << 2 << 120.0 << 30.0;
    // Counting clockwise from 0, segment 3 is at 0 - 60, which is 300.
    QTest::newRow("cw segment 3") << "12" << "0" << "CW" << 3 << 300.0 << 30.0;
    // With 4 segments counted clockwise from 90, segment 2 is at 90 - 90 = 0.
    QTest::newRow("no orientation: clockwise") << "4" << "90" << "" << 2 << 0.0 << 90.0;
    // With 6 segments of 60 degrees counted CCW from 200, segment 4 is at 200 + 180 = 380, which
    // is 20. The span is 360 / count.
    QTest::newRow("six segments ccw from 200") << "6" << "200" << "CCW" << 4 << 20.0 << 60.0;
    // A pointer of -1 marks a row where no pointer is expected; the span is then unused.
    QTest::newRow("no segment: no pointer") << "0" << "90" << "CCW" << 1 << -1.0 << 0.0;
}

void TestColorWheelWidget::paintsPointerAndArc()
{
    QFETCH(QString, count);
    QFETCH(QString, firstAngle);
    QFETCH(QString, orientation);
    QFETCH(int, current);
    QFETCH(double, pointer);
    QFETCH(double, span);

    WheelFixture fixture;
    fixture.count = count;
    fixture.firstAngle = firstAngle;
    fixture.orientation = orientation;
    QVERIFY(writeFixture(fixture));
    Settings::setSegmentIndex(collectionA, current);
    auto wheel = newWheel();
    // Renders the widget into an image, so the checks below read the painted pixels directly.
    const QImage image = wheel->grab().toImage();
    // Antialiased strokes: white somewhere in the pixel's 3 x 3 square, or
    // nowhere in it.
    auto check = [&](double degrees, double radius, bool white, const char *what) {
        // The point is rounded to the nearest pixel, and the 3 x 3 square around it absorbs that
        // rounding together with the antialiasing.
        const QPoint pixel = wheel->pointAt(radians(degrees), radius).toPoint();
        bool anyWhite = false;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx)
                anyWhite = anyWhite || isWhite(image.pixelColor(pixel + QPoint(dx, dy)));
        }
        QVERIFY2(anyWhite == white, qPrintable(QStringLiteral("%1 at %2 degrees, radius %3 is %4")
                                                   .arg(QLatin1String(what)).arg(degrees).arg(radius)
                                                   .arg(white ? QStringLiteral("not white") : QStringLiteral("white"))));
    };

    // The hub at the centre must be painted white in every row, including the row with no segment.
    QVERIFY2(isWhite(image.pixelColor(60, 61)), "hub not white");
    // The corner must show the theme background exactly, which proves the image is drawn and
    // nothing paints over that corner.
    QCOMPARE(image.pixelColor(3, 3).rgb(), backgroundColor.rgb());
    if (pointer < 0.0) {
        // With no segments, no white may appear at needle radius 25 or arc radius 48 at any 15
        // degree step.
        for (double degrees = 0.0; degrees < 360.0; degrees += 15.0) {
            check(degrees, 25.0, false, "needle");
            check(degrees, 48.0, false, "arc");
        }
        return;
    }
    // The angle must match exactly, so the painted checks below and pointerAngle rest on the same
    // value.
    QCOMPARE(wheel->pointerAngle(current), radians(pointer));
    check(pointer, 20.0, true, "needle");
    check(pointer, 35.0, true, "needle");
    check(pointer, 41.0, true, "arrowhead");
    // The needle must be one-sided, with no white opposite it or at right angles to it at the same
    // radius.
    check(pointer + 180.0, 20.0, false, "opposite the needle");
    check(pointer + 90.0, 20.0, false, "beside the needle");
    // At radius 48 the arc stays within half a span on each side of the pointer: 0.4 of a span is
    // inside it, and 0.75 is beyond it.
    check(pointer + span * 0.4, 48.0, true, "arc");
    check(pointer - span * 0.4, 48.0, true, "arc");
    check(pointer + span * 0.75, 48.0, false, "beyond the arc");
    check(pointer - span * 0.75, 48.0, false, "beyond the arc");
    // Radius 52 must be clear of white, which limits how thick the arc's ring is drawn.
    check(pointer + span * 0.4, 52.0, false, "outside the arc's ring");
}

void TestColorWheelWidget::badSettings_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("firstAngle");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("rangeCount");

    // A zero, negative or unparseable count yields no ranges; "twelve" does not fall back to the
    // default of 12.
    QTest::newRow("zero segments") << "0" << "90" << "CCW" << 1 << 0;
    QTest::newRow("negative segments") << "-12" << "90" << "CW" << 1 << 0;
    QTest::newRow("no number") << "twelve" << "90" << "CW" << 1 << 0;
    // With a count of INT_MAX, each of the 12 page segments gets one tiny range, and none of them
    // reaches 0 degrees.
    QTest::newRow("huge count") << QString::number(INT_MAX) << "90" << "CCW" << 5 << 12;
    // The rows expecting 13 have 12 page segments, and one range is split across 0 degrees.
    QTest::newRow("huge first angle") << "12" << "1e300" << "CW" << 1 << 13;
    QTest::newRow("first angle not a number") << "12" << "nan" << "CW" << 1 << 13;
    QTest::newRow("infinite first angle") << "12" << "-inf" << "CCW" << 1 << 13;
    QTest::newRow("huge stored segment") << "12" << "40" << "CW" << INT_MAX << 13;
    QTest::newRow("negative stored segment") << "12" << "40" << "CCW" << INT_MIN << 13;
}

// Whatever the settings hold: the widget paints, takes clicks, drags and
// wheel turns, and its geometry stays finite.
void TestColorWheelWidget::badSettings()
{
    QFETCH(QString, count);
    QFETCH(QString, firstAngle);
    QFETCH(QString, orientation);
    QFETCH(int, current);
    QFETCH(int, rangeCount);

    WheelFixture fixture;
    fixture.count = count;
    fixture.firstAngle = firstAngle;
    fixture.orientation = orientation;
    QVERIFY(writeFixture(fixture));
    Settings::setSegmentIndex(collectionA, current);
    auto wheel = newWheel();
    QSignalSpy spy(wheel.get(), &ColorWheelWidget::segmentChangedInteractively);

    // The per-segment angle must stay finite even for a zero or INT_MAX count.
    QVERIFY(std::isfinite(wheel->segmentAngle()));
    // Any first angle, including 1e300, nan or -inf, must come out within 0 to 2 pi.
    QVERIFY(wheel->firstAngle() >= 0.0 && wheel->firstAngle() < 2.0 * pi);
    QCOMPARE(wheel->segmentRanges().size(), rangeCount);
    QVERIFY(std::isfinite(wheel->pointerAngle(current)));
    const QImage image = wheel->grab().toImage();
    QVERIFY2(isWhite(image.pixelColor(60, 61)), "hub not white");

    // Clicks at 45 degree steps on radius 40, followed by one notch each way, give every path a
    // chance to report something.
    for (double degrees = 0.0; degrees < 360.0; degrees += 45.0)
        clickAt(wheel.get(), wheel->pointAt(radians(degrees), 40.0));
    turnWheel(wheel.get(), {{0, 120}, {0, -120}});
    for (const QList<QVariant> &arguments : spy) {
        const int segment = arguments.first().toInt();
        // Only segments 1 to 12 have pages, so a reported number outside that range would come
        // from the bad settings.
        QVERIFY2(segment >= 1 && segment <= 12, qPrintable(QString::number(segment)));
    }
    // The widget reports something exactly when it has at least one range.
    QCOMPARE(spy.isEmpty(), rangeCount == 0);
}

void TestColorWheelWidget::keys_data()
{
    QTest::addColumn<QVector<int>>("pageSegments");
    QTest::addColumn<QVector<int>>("warmSegments");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("current"); // segment number
    QTest::addColumn<QVector<int>>("expected");

    const QVector<int> all = oneToTwelve();
    const QVector<int> none;
    QTest::newRow("starts at the stored segment") << all << none << 5 << "" << 5 << none;
    // Right and Down step to the next segment, Left and Up to the previous one; Home and End jump
    // to the first and last segment.
    QTest::newRow("right: next") << all << none << 5 << "Right" << 6 << none;
    QTest::newRow("down: next") << all << none << 5 << "Down Down" << 7 << none;
    QTest::newRow("left: previous") << all << none << 5 << "Left" << 4 << none;
    QTest::newRow("up: previous") << all << none << 5 << "Up Up Up" << 2 << none;
    QTest::newRow("wraps forward") << all << none << 12 << "Right" << 1 << none;
    QTest::newRow("wraps backward") << all << none << 1 << "Left" << 12 << none;
    QTest::newRow("home") << all << none << 5 << "Home" << 1 << none;
    QTest::newRow("end") << all << none << 5 << "End" << 12 << none;
    // Only segments 1, 2, 4 and 7 have pages, so Right from 2 goes to 4. Three presses go 4, 7 and
    // then wrap to 1.
    QTest::newRow("sectors without pages stepped over") << QVector<int> {1, 2, 4, 7} << none << 2 << "Right" << 4
                                                        << none;
    QTest::newRow("sectors without pages, wrapping") << QVector<int> {1, 2, 4, 7} << none << 2
                                                     << "Right Right Right" << 1 << none;
    // Stored segment 3 has no page, so the current segment starts at the first segment with one.
    QTest::newRow("stored sector without pages: the first") << QVector<int> {1, 2, 4} << none << 3 << "" << 1
                                                            << none;
    // Moving alone reports nothing; only Space, Return or Enter report the current segment.
    QTest::newRow("space chooses") << all << none << 5 << "Right Space" << 6 << QVector<int> {6};
    QTest::newRow("return chooses") << all << none << 5 << "Left Left Return" << 3 << QVector<int> {3};
    QTest::newRow("keypad enter chooses") << all << none << 5 << "End Enter" << 12 << QVector<int> {12};
    // One rule for every self-drawn widget: Shift changes nothing, Ctrl and
    // Alt keys are not the widget's.
    QTest::newRow("shift+right: next") << all << none << 5 << "Shift+Right" << 6 << none;
    QTest::newRow("ctrl+right: not the wheel's") << all << none << 5 << "Ctrl+Right" << 5 << none;
    QTest::newRow("alt+space: not the wheel's") << all << none << 5 << "Right Alt+Space" << 6 << none;
    // As a click on it does.
    QTest::newRow("the stored segment again") << all << none << 5 << "Space" << 5 << QVector<int> {5};
    // The current segment moves to 6, but segment 6's page is Warm, so Space reports 7, the next
    // segment above with a Fresh page, as a click would.
    QTest::newRow("no page under the filter: the store's segment") << all << QVector<int> {6} << 5
                                                                  << "Right Space" << 6 << QVector<int> {7};
}

// Keys alone: the current segment moves around the wheel and wears the
// focus mark; Space or Return report what a click on it reports.
void TestColorWheelWidget::keys()
{
    QFETCH(QVector<int>, pageSegments);
    QFETCH(QVector<int>, warmSegments);
    QFETCH(int, stored);
    QFETCH(QString, keys);
    QFETCH(int, current);
    QFETCH(QVector<int>, expected);

    WheelFixture fixture;
    fixture.pageSegments = pageSegments;
    fixture.warmSegments = warmSegments;
    QVERIFY(writeFixture(fixture));
    Settings::setSegmentIndex(collectionA, stored);
    auto wheel = newWheel();
    wheel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(wheel.get()));
    // Tab focus together with WA_KeyboardFocusChange gives the widget keyboard focus, under which
    // the focus mark is expected to be drawn.
    wheel->setFocus(Qt::TabFocusReason);
    wheel->setAttribute(Qt::WA_KeyboardFocusChange);
    QSignalSpy chosen(wheel.get(), &ColorWheelWidget::segmentChangedInteractively);

    for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // QKeySequence parses texts such as "Shift+Right", and only its first combination is used,
        // split into key and modifiers.
        const QKeyCombination combination = QKeySequence(key)[0];
        QTest::keyClick(wheel.get(), combination.key(), combination.keyboardModifiers());
    }
    // currentSegmentIndex is a position in wheelSegments, not a segment number, so it is mapped
    // through the list before the comparison.
    QCOMPARE(wheel->wheelSegments().value(wheel->currentSegmentIndex()), current);
    QCOMPARE(emitted(chosen), expected);

    using Velmar::Testing::markLineOf;
    using Velmar::Testing::showsMarkLine;
    QVERIFY2(showsMarkLine(wheel.get(), markLineOf(wheel->segmentMarkRect(current))),
             "no focus mark on the current segment");
    const QVector<int> segments = wheel->wheelSegments();
    // Takes the segment halfway around from the current one; for example, with 12 segments, index
    // 4 gives index 10. That segment must not show the mark. Each row has at least three segments,
    // so it is never the current one.
    const int other = segments.at((wheel->currentSegmentIndex() + segments.size() / 2) % segments.size());
    QVERIFY2(!showsMarkLine(wheel.get(), markLineOf(wheel->segmentMarkRect(other))),
             qPrintable(QStringLiteral("a focus mark on segment %1").arg(other)));
}

// What a screen reader finds: the wheel by its name, a list item per
// segment with the stored one selected, and each item's press the click.
void TestColorWheelWidget::accessibleSegments()
{
    WheelFixture fixture;
    // Only these four segments have pages, so the list has four items, and stored segment 2 is the
    // second of them.
    fixture.pageSegments = {1, 2, 3, 5};
    fixture.segmentThreeName = QStringLiteral("Yellow <b>&</b> green");
    QVERIFY(writeFixture(fixture));
    Settings::setSegmentIndex(collectionA, 2);
    auto wheel = newWheel();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(wheel.get());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Colour wheel"));
    QCOMPARE(iface->childCount(), 4);
    // The fixture's wheel is one blue all round: each segment is named by
    // the hue shown over it, the collection's own text first.
    const QStringList names {"Blue", "Blue", "Yellow <b>&</b> green", "Blue"};
    QSignalSpy chosen(wheel.get(), &ColorWheelWidget::segmentChangedInteractively);
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface *segment = iface->child(i);
        QCOMPARE(segment->text(QAccessible::Name), names.at(i));
        QCOMPARE(segment->role(), QAccessible::ListItem);
        // Only the item for the stored segment, index 1, is marked selected.
        QCOMPARE(bool(segment->state().selected), i == 1);
        const int number = wheel->wheelSegments().at(i);
        // The item's rectangle is the segment's mark rectangle mapped to global coordinates.
        QCOMPARE(segment->rect(), QRect(wheel->mapToGlobal(wheel->segmentMarkRect(number).topLeft()),
                                        wheel->segmentMarkRect(number).size()));
        // The item lies over its own sector.
        QCOMPARE(wheel->segmentAt(wheel->segmentMarkRect(number).center()), number);
        // Pressing each item must report its segment as a click would. All of these pages are
        // Fresh, so each reports itself.
        segment->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    QCOMPARE(emitted(chosen), (QVector<int> {1, 2, 3, 5}));
}

// Creates the application object that widget tests need and runs every private slot above as a
// test function.
QTEST_MAIN(TestColorWheelWidget)
#include "tst_colorwheelwidget.moc"
