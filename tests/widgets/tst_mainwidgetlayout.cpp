/*
 * Checks the main widget's layout in two ways. Pure geometry comes from MainWidgetLayout::compute
 * and taskButtonRects on fixed inputs. A built MainWidget is then checked against those rectangles
 * for child positions, painted pixels, cursor shape and clicks. Environment writes the sample
 * collections once in initTestCase; each widget case calls startCase with a collection, and
 * cleanup ends the case and releases any extra folder. writePlainCollection runs after startCase
 * and makes "Plain" the last used collection, so the widget built next shows a collection without
 * header link or banner.
 */
#include "PickerSuiteSupport.h"

#include "CollectionFileBuilder.h"
#include "FixedSizes.h"
#include "FixtureFiles.h"
#include "util/ThemeLookups.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/TaskButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTextDocument>
#include <QtTest>

using Velmar::MainWidget;
using Velmar::MainWidgetLayout;
using Velmar::Fixtures::CollectionFileBuilder;
using namespace PickerSuite;

// QFETCH needs QList<ushort> registered as a metatype for the task-button columns.
Q_DECLARE_METATYPE(QList<ushort>)

namespace {

// The children's own fixed sizes and 800 x 600.
MainWidgetLayout::Input standardInput(bool moodVisible)
{
    // These sizes produce every rectangle hard-coded in layoutRules and taskButtonRow; changing
    // one shifts those expectations.
    MainWidgetLayout::Input input;
    input.widgetSize = Velmar::mainWidgetFixedSize;
    input.selectorSize = Velmar::collectionSelectFixedSize;
    input.wheelSize = Velmar::colorWheelFixedSize;
    input.searchSize = Velmar::searchWidgetFixedSize;
    input.moodSize = QSize(200, 60);
    input.moodSizeBefore = QSize(200, 60);
    input.moodVisible = moodVisible;
    input.leftLinkSize = QSize(120, 17);
    input.rightLinkSize = QSize(150, 17);
    // The 15 here is the link line height in the search-field derivation 599 - (15 + 12) - 26 =
    // 546.
    input.linkLineHeight = 15;
    return input;
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button)
{
    // A move reports no buttons held, while a press also puts its button in the buttons mask, as a
    // real press would.
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Id of the Plain collection; writePlainCollection stores it as the last used collection.
const QUuid plainCollection(QStringLiteral("{0d15ea5e-0000-4000-8000-000000000001}"));

} // namespace

class TestMainWidgetLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void layoutRules_data();
    void layoutRules();
    void taskButtonRow_data();
    void taskButtonRow();

    void sizeIsFixed();
    void childrenAtTheirRectangles_data();
    void childrenAtTheirRectangles();
    void linksFitTheirPanes_data();
    void linksFitTheirPanes();
    void taskButtonsAtTheirRectangles();
    void paintsBackgroundBannerAndSeparator();
    void headerLink_data();
    void headerLink();
    void moodHiddenMovesTheRollerUp();
    void missingBannerShowsThePlaceholder();

private:
    // One collection "Plain" without header link, banner or mood filter.
    bool writePlainCollection(bool moodVisible);

    // Shared by all cases: initTestCase writes the samples once, and each case starts and ends its
    // own use of them.
    Environment env;
    std::unique_ptr<Velmar::Testing::DatabaseFolder> m_plainFolder;
};

void TestMainWidgetLayout::initTestCase()
{
    QVERIFY(env.writeSamples());
}

void TestMainWidgetLayout::cleanup()
{
    env.endCase();
    m_plainFolder.reset();
}

bool TestMainWidgetLayout::writePlainCollection(bool moodVisible)
{
    // Each call makes a fresh folder, and cleanup releases it after the case.
    m_plainFolder = std::make_unique<Velmar::Testing::DatabaseFolder>();
    CollectionFileBuilder file(m_plainFolder->filePath(QStringLiteral("plain.db")));
    file.addCollection(1, plainCollection, QStringLiteral("Plain"), 1);
    file.enableCollection(1);
    file.addSetting(1, QStringLiteral("card.type"), QStringLiteral("normal"));
    // With 0 the collection hides the mood filter, which moodHiddenMovesTheRollerUp relies on.
    file.addSetting(1, QStringLiteral("mood.visible"), moodVisible ? 1 : 0);
    const qint64 page = file.addPage(1, Velmar::Testing::makePage(1, 1));
    CollectionFileBuilder::Row row;
    row.pageId = page;
    row.code = QStringLiteral("P-1");
    row.red = 120;
    // Only the code and red channel are set; every other field keeps the builder's default.
    file.addRow(row);
    if (!Velmar::Testing::finishFixture(file))
        return false;
    // Set only after a successful write, so a failed write leaves the last used collection
    // unchanged.
    Velmar::Settings::setLastUsedCollection(plainCollection);
    return true;
}

void TestMainWidgetLayout::layoutRules_data()
{
    QTest::addColumn<bool>("moodVisible");
    QTest::addColumn<QRect>("cardRoller");

    // Mood filter 200 x 60 at top 241: the roller starts 6 below its bottom
    // 300; without it 6 below the wheel's bottom 231. Its bottom is 7 above
    // the search field, which sits on the line above the links:
    // 599 - (15 + 12) - 26 = 546.
    QTest::newRow("mood filter shown") << true << QRect(QPoint(12, 306), QPoint(221, 539));
    QTest::newRow("mood filter hidden") << false << QRect(QPoint(12, 237), QPoint(221, 539));
}

void TestMainWidgetLayout::layoutRules()
{
    QFETCH(bool, moodVisible);
    QFETCH(QRect, cardRoller);

    const MainWidgetLayout l = MainWidgetLayout::compute(standardInput(moodVisible));
    QCOMPARE(l.header, QRect(0, 0, 800, 70));
    QCOMPARE(l.selector, QRect(0, 71, 234, 30));
    // The wheel is centred in the 234-wide left pane, (234 - 122) / 2 = 56, and the mood filter
    // likewise, (234 - 200) / 2 = 17.
    QCOMPARE(l.wheel, QRect(56, 110, 122, 122));
    QCOMPARE(l.mood, QRect(17, 241, 200, 60));
    QCOMPARE(l.search, QRect(12, 546, 210, 26));
    QCOMPARE(l.cardRoller, cardRoller);
    // The right pane starts at the separator and is 800 - 234 = 566 wide. The tab page is one
    // pixel further in at 235 and sits under the tab bar at 71 + 30 = 101; 101 + 226 = 327 is
    // where My palette begins.
    QCOMPARE(l.tabBar, QRect(234, 71, 566, 30));
    QCOMPARE(l.tabPage, QRect(235, 101, 565, 226));
    QCOMPARE(l.myPalette, QRect(QPoint(235, 327), QPoint(799, cardRoller.bottom())));
    // 576 + 17 - 1 = 592, so both links end 7 rows above the bottom row 599.
    QCOMPARE(l.leftLink, QRect(12, 576, 120, 17));
    QCOMPARE(l.leftLink.bottom(), 592);
    QCOMPARE(l.rightLink.bottom(), 592);
    QCOMPARE(l.rightLink.right(), 786);
    QCOMPARE(l.separatorX, 234);
}

void TestMainWidgetLayout::taskButtonRow_data()
{
    QTest::addColumn<QList<ushort>>("order");
    QTest::addColumn<QList<ushort>>("registered");
    QTest::addColumn<QList<QRect>>("expected"); // in the order of "order"

    const QRect palette(QPoint(235, 327), QPoint(799, 539));
    Q_UNUSED(palette);
    // Row from 247 to 787 (541 wide), band 548..569 (22 high). Five buttons:
    // (541 - 16 - 40) / 3 = 161.67 for each text button.
    QTest::newRow("host row") << QList<ushort> {1, 2, 1000, 3, 4} << QList<ushort> {1, 2, 1000, 3, 4}
                              << QList<QRect> {QRect(247, 548, 161, 22), QRect(412, 548, 161, 22),
                                               QRect(578, 548, 161, 22), QRect(743, 549, 20, 20),
                                               QRect(767, 549, 20, 20)};
    // (541 - 8 - 20) / 2 = 256.5
    QTest::newRow("built-in row") << QList<ushort> {1, 2, 3} << QList<ushort> {1, 2, 3}
                                  << QList<QRect> {QRect(247, 548, 256, 22), QRect(507, 548, 256, 22),
                                                   QRect(768, 549, 20, 20)};
    // Key 7 is in the order but not registered, so it gets no slot and an empty rect. The two text
    // buttons share 541 - 4 = 537 pixels, 268.5 each. The second starts at 247 + 268.5 + 4 =
    // 519.5, truncated to 519.
    QTest::newRow("key in the order but not registered")
        << QList<ushort> {1, 7, 2} << QList<ushort> {1, 2}
        << QList<QRect> {QRect(247, 548, 268, 22), QRect(), QRect(519, 548, 268, 22)};
    // With no text buttons, the round ones are not pushed to the right end. They start at the
    // row's left edge: 247, then 247 + 20 + 4 = 271.
    QTest::newRow("round buttons only") << QList<ushort> {3, 4} << QList<ushort> {3, 4}
                                        << QList<QRect> {QRect(247, 549, 20, 20), QRect(271, 549, 20, 20)};
    // With nothing registered, every key in the order gets an empty rect.
    QTest::newRow("nothing registered") << QList<ushort> {1, 2} << QList<ushort> {}
                                        << QList<QRect> {QRect(), QRect()};
}

void TestMainWidgetLayout::taskButtonRow()
{
    QFETCH(QList<ushort>, order);
    QFETCH(QList<ushort>, registered);
    QFETCH(QList<QRect>, expected);

    const MainWidgetLayout l = MainWidgetLayout::compute(standardInput(true));
    // The row spans My palette's width less 12 on each side. Its band lines up with the 26-high
    // search field: 546 + (26 - 22) / 2 = 548 for text buttons and 546 + (26 - 20) / 2 = 549 for
    // round ones.
    const QHash<ushort, QRect> rects = MainWidgetLayout::taskButtonRects(l.myPalette, l.search, order, registered);
    for (int i = 0; i < order.size(); ++i) {
        // QHash::value returns an empty QRect for a missing key, so unregistered keys compare
        // equal to the QRect() entries.
        QVERIFY2(rects.value(order.at(i)) == expected.at(i),
                 qPrintable(QStringLiteral("key %1: %2, expected %3")
                                .arg(order.at(i))
                                .arg(describeRect(rects.value(order.at(i))), describeRect(expected.at(i)))));
    }
}

void TestMainWidgetLayout::sizeIsFixed()
{
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    QCOMPARE(widget.sizeHint(), QSize(800, 600));
    QCOMPARE(widget.minimumSizeHint(), QSize(800, 600));
    QCOMPARE(widget.minimumSize(), QSize(800, 600));
    QCOMPARE(widget.maximumSize(), QSize(800, 600));
    // A resize beyond the fixed maximum is clamped, so the size stays 800 x 600.
    widget.resize(900, 700);
    QCOMPARE(widget.size(), QSize(800, 600));
}

void TestMainWidgetLayout::childrenAtTheirRectangles_data()
{
    QTest::addColumn<QUuid>("collection");

    QTest::newRow("Interiors") << interiors();
    QTest::newRow("Lantern Glazes (Sintara)") << lantern();
    QTest::newRow("Meadow Accents (second file)") << meadow();
}

void TestMainWidgetLayout::linksFitTheirPanes_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<bool>("mottoCut");

    QTest::newRow("Interiors: both fit") << interiors() << false;
    // "Light colours from the meadows above town" is wider than its pane.
    QTest::newRow("Meadow: the motto cut at the divider") << meadow() << true;
}

// The motto stays left of the divider and the copyright right of it, each
// text within its label in the label's own font; a cut text ends in an
// ellipsis and its tooltip holds all of it.
void TestMainWidgetLayout::linksFitTheirPanes()
{
    QFETCH(QUuid, collection);
    QFETCH(bool, mottoCut);
    QVERIFY(env.startCase(collection));
    MainWidget widget(&Velmar::mainWidgetInstance);
    const MainWidgetLayout &l = widget.currentLayout();

    // The links must stay more than one pixel clear of the separator column on each side, and the
    // right link must also lie wholly inside the widget.
    QVERIFY2(widget.leftLink()->geometry().right() < l.separatorX - 1,
             qPrintable(describeRect(widget.leftLink()->geometry())));
    QVERIFY2(widget.rightLink()->geometry().left() > l.separatorX + 1,
             qPrintable(describeRect(widget.rightLink()->geometry())));
    QVERIFY(widget.rect().contains(widget.rightLink()->geometry()));
    const struct
    {
        QLabel *label;
        const char *key;
        bool cut;
    } links[] = {{widget.leftLink(), "color.palette.motto", mottoCut}, {widget.rightLink(), "color.palette.copyright", false}};
    for (const auto &link : links) {
        // The expected text is the collection's localized string. The label holds rich text, so it
        // is parsed to plain text before being compared and measured.
        const QString written = Velmar::localized(collection, QString::fromLatin1(link.key));
        QTextDocument document;
        document.setHtml(link.label->text());
        const QString shown = document.toPlainText();
        // Measured in the label's own font, because that is the font it is drawn in.
        const int width = QFontMetrics(link.label->font()).horizontalAdvance(shown);
        QVERIFY2(width <= link.label->width(),
                 qPrintable(QStringLiteral("\"%1\" is %2 px wide in a label of %3 px").arg(shown).arg(width).arg(link.label->width())));
        if (!link.cut) {
            QCOMPARE(shown, written);
            continue;
        }
        QVERIFY2(shown != written && shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QTextDocument tip;
        // The tooltip is rich text as well, so it is parsed the same way before comparing.
        tip.setHtml(link.label->toolTip());
        QCOMPARE(tip.toPlainText(), written);
    }
}

// Every child sits where the layout rules put it, with the sizes the
// children give themselves.
void TestMainWidgetLayout::childrenAtTheirRectangles()
{
    QFETCH(QUuid, collection);
    QVERIFY(env.startCase(collection));
    MainWidget widget(&Velmar::mainWidgetInstance);
    const MainWidgetLayout &l = widget.currentLayout();

    QCOMPARE(widget.headerRect(), QRect(0, 0, 800, 70));
    QCOMPARE(l.selector, QRect(0, 71, 234, 30));
    QCOMPARE(l.wheel, QRect(56, 110, 122, 122));
    QCOMPARE(l.mood.top(), 241);
    QCOMPARE(l.search.left(), 12);
    QCOMPARE(l.cardRoller.left(), 12);
    QCOMPARE(l.cardRoller.right(), 221);
    QCOMPARE(l.tabBar, QRect(234, 71, 566, 30));
    QCOMPARE(l.tabPage, QRect(235, 101, 565, 226));
    QCOMPARE(l.myPalette.topLeft(), QPoint(235, 327));
    QCOMPARE(l.myPalette.width(), 565);
    QCOMPARE(l.myPalette.bottom(), l.cardRoller.bottom());
    QCOMPARE(l.leftLink.bottom(), 592);
    QCOMPARE(l.rightLink.bottom(), 592);
    QCOMPARE(l.rightLink.right(), 786);
    // The line under the links takes the label font's height and 12 more.
    const QFontMetrics metrics(widget.rightLink()->font());
    // For example, a 15-pixel font height gives 599 - 27 - 1 = 571, the search-field bottom in
    // layoutRules.
    QCOMPARE(l.search.bottom(), 599 - (metrics.height() + 12) - 1);

    // All five tab pages share the tab-page rectangle, and the full-size view covers the whole
    // widget.
    const struct
    {
        const char *name;
        QWidget *child;
        QRect rect;
    } children[] = {
        {"collection selector", widget.collectionSelectWidget(), l.selector},
        {"colour wheel", widget.colorWheelWidget(), l.wheel},
        {"mood filter", widget.moodSelectWidget(), l.mood},
        {"search field", widget.searchWidget(), l.search},
        {"card roller", widget.cardRollerWidget(), l.cardRoller},
        {"tab bar", widget.tabBarWidget(), l.tabBar},
        {"colour schemer", widget.colorSchemerWidget(), l.tabPage},
        {"Sintara schemer", widget.colorSchemerSintaraWidget(), l.tabPage},
        {"trendset page", widget.colorTrendsetWidget(), l.tabPage},
        {"textures page", widget.texturesWidget(), l.tabPage},
        {"products page", widget.productsWidget(), l.tabPage},
        {"My palette", widget.myPalette(), l.myPalette},
        {"full-size view", widget.myPaletteFullWidget(), widget.rect()},
        {"left link", widget.leftLink(), l.leftLink},
        {"right link", widget.rightLink(), l.rightLink},
    };
    for (const auto &c : children) {
        // Checking for null first makes a missing child fail with its name instead of crashing on
        // geometry().
        QVERIFY2(c.child, qPrintable(QStringLiteral("%1 missing").arg(QLatin1String(c.name))));
        QVERIFY2(c.child->geometry() == c.rect,
                 qPrintable(QStringLiteral("%1 at %2, expected %3")
                                .arg(QLatin1String(c.name), describeRect(c.child->geometry()), describeRect(c.rect))));
    }
}

void TestMainWidgetLayout::taskButtonsAtTheirRectangles()
{
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    // The about and load buttons are added after construction, so layoutTaskButtons must run
    // before positions are read. The key order afterwards is 1, 2, 1000, 3, 4.
    widget.addAboutButton();
    widget.addCustomTaskButton(Velmar::LoadTaskButton);
    widget.layoutTaskButtons();

    const MainWidgetLayout &l = widget.currentLayout();
    const QList<ushort> order = widget.taskButtonKeys();
    QCOMPARE(order, (QList<ushort> {1, 2, 1000, 3, 4}));
    // Every key is registered, so the expected rects come from the same calculation as the host
    // row in taskButtonRow.
    const QHash<ushort, QRect> rects = MainWidgetLayout::taskButtonRects(l.myPalette, l.search, order, order);
    for (ushort key : order)
        QCOMPARE(widget.taskButton(key)->geometry(), rects.value(key));
    // Three text buttons of 161 pixels and two round ones of 20, 4 apart.
    QCOMPARE(widget.taskButton(1)->width(), 161);
    QCOMPARE(widget.taskButton(3)->size(), QSize(20, 20));
    // The row ends at My palette's right edge less 12, give or take the
    // truncation of the running position.
    QVERIFY(qAbs(widget.taskButton(4)->geometry().right() - (l.myPalette.right() - 12)) <= 1);
}

void TestMainWidgetLayout::paintsBackgroundBannerAndSeparator()
{
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    // Converting to RGB32 drops alpha, so pixels compare by colour alone.
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(800, 600));

    // The expected background is the theme image scaled to the widget's size. The probe at (5,
    // 150) lies left of the wheel and below the selector, where no child covers it.
    const QImage background =
        Velmar::globalThemeImage(QStringLiteral("image.widget.main.background"), widget.size()).convertToFormat(QImage::Format_RGB32);
    const QImage banner =
        Velmar::themeImage(interiors(), QStringLiteral("image.banner"), QSize(800, 70)).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!banner.isNull());
    // The banner is centred in the 800 x 70 header and may be smaller than the header.
    const QPoint bannerAt((800 - banner.width()) / 2, (70 - banner.height()) / 2);

    struct Probe
    {
        const char *what;
        QPoint at;
        QRgb expected;
    };
    const Probe probes[] = {
        {"banner centre", bannerAt + QPoint(banner.width() / 2, banner.height() / 2),
         banner.pixel(banner.width() / 2, banner.height() / 2)},
        {"banner corner", bannerAt + QPoint(1, 1), banner.pixel(1, 1)},
        {"background left of the wheel", QPoint(5, 150), background.pixel(5, 150)},
        {"separator under the tab bar", QPoint(234, 101), qRgb(188, 188, 188)},
        {"separator at the bottom", QPoint(234, 599), qRgb(188, 188, 188)},
    };
    for (const Probe &p : probes) {
        const QColor actual = image.pixelColor(p.at);
        QVERIFY2(actual.rgb() == QColor(p.expected).rgb(),
                 qPrintable(QStringLiteral("%1 at (%2, %3): %4, expected %5")
                                .arg(QLatin1String(p.what))
                                .arg(p.at.x())
                                .arg(p.at.y())
                                .arg(describeColor(actual), describeColor(QColor(p.expected)))));
    }
}

void TestMainWidgetLayout::headerLink_data()
{
    QTest::addColumn<bool>("withLink");

    QTest::newRow("collection with header link") << true;
    QTest::newRow("collection without header link") << false;
}

void TestMainWidgetLayout::headerLink()
{
    QFETCH(bool, withLink);
    QVERIFY(env.startCase(interiors()));
    if (!withLink)
        QVERIFY(writePlainCollection(true));

    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    const QPoint inHeader(400, 35);
    // The header covers rows 0 to 69, so y = 70 is the first row outside it.
    const QPoint belowHeader(400, 70);

    sendMouse(&widget, QEvent::MouseMove, inHeader, Qt::NoButton);
    QCOMPARE(widget.cursor().shape(), withLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    sendMouse(&widget, QEvent::MouseMove, belowHeader, Qt::NoButton);
    QCOMPARE(widget.cursor().shape(), Qt::ArrowCursor);

    sendMouse(&widget, QEvent::MouseButtonPress, belowHeader, Qt::LeftButton);
    // The environment's desktop only records the URLs it is asked to open, so the test can count
    // them.
    QVERIFY(env.desktop().openedUrls.isEmpty());
    // A right-button press at the header's bottom-right pixel must still open the collection's
    // link, exactly once.
    sendMouse(&widget, QEvent::MouseButtonPress, QPoint(799, 69), Qt::RightButton);
    if (withLink) {
        QCOMPARE(env.desktop().openedUrls.size(), 1);
        QCOMPARE(env.desktop().openedUrls.first(), QUrl(QStringLiteral("https://example.org/norhaven/interiors")));
    } else {
        QVERIFY2(env.desktop().openedUrls.isEmpty(), "a header without link opened something");
    }
}

void TestMainWidgetLayout::moodHiddenMovesTheRollerUp()
{
    QVERIFY(env.startCase(interiors()));
    QVERIFY(writePlainCollection(false));
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    const MainWidgetLayout &l = widget.currentLayout();
    // Without the mood filter the roller starts 6 below the wheel's bottom, 231 + 6 = 237.
    QCOMPARE(widget.cardRollerWidget()->geometry().top(), l.wheel.bottom() + 6);
    QCOMPARE(widget.cardRollerWidget()->geometry().top(), 237);
    QVERIFY2(!widget.moodSelectWidget()->isVisible(), "mood filter shown although the collection hides it");
}

// Without "image.banner" the header shows the placeholder: white with a thin
// red frame, centred.
void TestMainWidgetLayout::missingBannerShowsThePlaceholder()
{
    QVERIFY(env.startCase(interiors()));
    QVERIFY(writePlainCollection(true));
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    const QImage image = widget.grab().toImage();
    QCOMPARE(QColor(image.pixel(400, 35)), QColor(Qt::white));
    // The failure message treats x = 1 as the placeholder's left frame edge, so the placeholder
    // must reach close to the header's left border.
    QCOMPARE(QColor(image.pixel(1, 35)).red(), 255);
    QVERIFY2(QColor(image.pixel(1, 35)).green() < 100, "no red frame at the placeholder's left edge");
}

QTEST_MAIN(TestMainWidgetLayout)
#include "tst_mainwidgetlayout.moc"
