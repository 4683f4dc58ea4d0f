#include "CollectionFileBuilder.h"
#include "SuiteSandbox.h"
#include "db/CollectionRegistry.h"
#include "util/Fonts.h"
#include "widgets/AboutButton.h"
#include "widgets/HelpButton.h"
#include "widgets/TaskButton.h"

#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <memory>

using Velmar::AboutButton;
using Velmar::HelpButton;
using Velmar::TaskButton;
using Velmar::Fixtures::CollectionFileBuilder;

namespace {

enum class Kind { Task, Help, About };

const QString fontFacesKey = QStringLiteral("list.of.preferred.font.faces");
const QString taskCaption = QStringLiteral("Save");

// Task buttons are as wide as the main widget's; the round ones square.
QSize sizeOf(Kind kind)
{
    return kind == Kind::Task ? QSize(120, 40) : QSize(40, 40);
}

std::unique_ptr<TaskButton> makeButton(Kind kind, QWidget *parent = nullptr)
{
    std::unique_ptr<TaskButton> button;
    switch (kind) {
    case Kind::Task:
        button = std::make_unique<TaskButton>(parent);
        button->setText(taskCaption);
        break;
    case Kind::Help:
        button = std::make_unique<HelpButton>(parent);
        break;
    case Kind::About:
        button = std::make_unique<AboutButton>(parent);
        break;
    }
    button->resize(sizeOf(kind));
    return button;
}

QRect captionRectOf(Kind kind, const QRect &widgetRect, bool down)
{
    switch (kind) {
    case Kind::Task:
        return TaskButton::captionRect(widgetRect, down);
    case Kind::Help:
        return HelpButton::captionRect(widgetRect, down);
    case Kind::About:
        return AboutButton::captionRect(widgetRect, down);
    }
    return QRect();
}

// The button as painted, on a transparent background.
QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString rgbaText(QRgb pixel)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel)).arg(qAlpha(pixel));
}

bool near(QRgb got, const QColor &want, int tolerance)
{
    return qAbs(qRed(got) - want.red()) <= tolerance && qAbs(qGreen(got) - want.green()) <= tolerance
        && qAbs(qBlue(got) - want.blue()) <= tolerance && qAbs(qAlpha(got) - want.alpha()) <= tolerance;
}

// src with its alpha laid over an opaque dst.
QColor over(const QColor &src, const QColor &dst)
{
    const double a = src.alphaF();
    return QColor(qRound(dst.red() + (src.red() - dst.red()) * a),
                  qRound(dst.green() + (src.green() - dst.green()) * a),
                  qRound(dst.blue() + (src.blue() - dst.blue()) * a));
}

// The enabled body's grey at row y of a button of height h: 238 at the top
// edge down to 204 at the bottom edge (row h - 1).
QColor enabledBody(int y, int h)
{
    const double t = qBound(0.0, (y + 0.5) / (h - 1), 1.0);
    const int grey = qRound(238 + (204 - 238) * t);
    return QColor(grey, grey, grey);
}

// How much of each pixel the caption covers (0..1), read from a rendering
// with the caption against one without it.
struct Ink
{
    double total = 0;
    QPointF centroid;
    QPoint strongest;
    double strongestValue = 0;
};

Ink inkOf(const QImage &withText, const QImage &withoutText, const QColor &caption)
{
    Ink ink;
    double sx = 0;
    double sy = 0;
    for (int y = 0; y < withText.height(); ++y) {
        for (int x = 0; x < withText.width(); ++x) {
            const QRgb body = withoutText.pixel(x, y);
            const QRgb painted = withText.pixel(x, y);
            // The channel in which the caption stands out most.
            const int ranges[] = {caption.red() - qRed(body), caption.green() - qGreen(body),
                                  caption.blue() - qBlue(body)};
            const int shifts[] = {qRed(painted) - qRed(body), qGreen(painted) - qGreen(body),
                                  qBlue(painted) - qBlue(body)};
            int channel = 0;
            for (int c = 1; c < 3; ++c) {
                if (qAbs(ranges[c]) > qAbs(ranges[channel]))
                    channel = c;
            }
            const double c = ranges[channel] == 0 ? 0.0 : double(shifts[channel]) / ranges[channel];
            if (c > 0) {
                ink.total += c;
                sx += c * (x + 0.5);
                sy += c * (y + 0.5);
            }
            if (c > ink.strongestValue) {
                ink.strongestValue = c;
                ink.strongest = QPoint(x, y);
            }
        }
    }
    if (ink.total > 0)
        ink.centroid = QPointF(sx / ink.total, sy / ink.total);
    return ink;
}

// A caption drawn centred into the rectangle, passes times, on its own:
// where its ink lies and how much there is of it.
struct Reference
{
    QPointF centroid;
    double total = 0;
};

Reference referenceInk(const QSize &size, const QFont &font, const QRect &rect, const QString &text,
                       int passes)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int pass = 0; pass < passes; ++pass)
            painter.drawText(rect, Qt::AlignCenter, text);
    }
    Reference reference;
    double sx = 0;
    double sy = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double c = qAlpha(image.pixel(x, y)) / 255.0;
            reference.total += c;
            sx += c * (x + 0.5);
            sy += c * (y + 0.5);
        }
    }
    if (reference.total > 0)
        reference.centroid = QPointF(sx / reference.total, sy / reference.total);
    return reference;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestTaskButtons : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void construction_data();
    void construction();
    void bodyAndCaptionColours_data();
    void bodyAndCaptionColours();
    void captionPlacement_data();
    void captionPlacement();
    void outlineAndFocusRings_data();
    void outlineAndFocusRings();
    void cursorFollowsEnabledState_data();
    void cursorFollowsEnabledState();
    void cursorFollowsEnabledChangeUnderPointer();
    void windowDeletedUnderPointer();
    void movesOverDisabledButtonReachParent_data();
    void movesOverDisabledButtonReachParent();
    void click();
    void dragOutDoesNotClick();
};

void TestTaskButtons::init()
{
    QVERIFY(startSandbox());
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("global.db")));
    file.addGlobalCollection();
    file.addTheme(0, fontFacesKey, QByteArray("DejaVu Sans,9"));
    QVERIFY2(file.finish(), qPrintable(file.lastError()));
    m_folder->activate();
    QCOMPARE(Velmar::DB::ensureCollectionsEnumerated(), 1);
}

void TestTaskButtons::cleanup()
{
    finishSandbox();
}

void TestTaskButtons::construction_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("bold");

    // Base point size 9: size class 3 is 10 pt, size class 4 is 11 pt.
    QTest::newRow("task") << Kind::Task << taskCaption << 10 << false;
    QTest::newRow("help") << Kind::Help << QStringLiteral("?") << 11 << true;
    QTest::newRow("about") << Kind::About << QString(QChar(0x2026)) << 11 << true;
}

void TestTaskButtons::construction()
{
    QFETCH(Kind, kind);
    QFETCH(QString, caption);
    QFETCH(int, pointSize);
    QFETCH(bool, bold);

    if (Velmar::preferredFontFace().isEmpty())
        QSKIP("DejaVu Sans is not installed (package fonts-dejavu-core)");

    const auto button = makeButton(kind);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->font().family(), Velmar::preferredFontFace());
    QCOMPARE(button->font().pointSize(), pointSize);
    QCOMPARE(button->font().bold(), bold);
    QVERIFY2(button->hasMouseTracking(), "moves without a pressed button would not arrive");
}

void TestTaskButtons::bodyAndCaptionColours_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QColor>("flatBody"); // invalid: the enabled gradient
    QTest::addColumn<QColor>("caption");

    const QColor blue(0, 129, 183);
    QTest::newRow("task") << Kind::Task << true << QColor() << QColor(49, 49, 49);
    QTest::newRow("task, disabled") << Kind::Task << false << QColor(170, 170, 170)
                                    << QColor(238, 238, 238);
    QTest::newRow("help") << Kind::Help << true << QColor() << blue;
    QTest::newRow("help, disabled") << Kind::Help << false << QColor(204, 204, 204)
                                    << QColor(162, 162, 162);
    QTest::newRow("about") << Kind::About << true << QColor() << blue;
    QTest::newRow("about, disabled") << Kind::About << false << QColor(204, 204, 204)
                                     << QColor(162, 162, 162);
}

void TestTaskButtons::bodyAndCaptionColours()
{
    QFETCH(Kind, kind);
    QFETCH(bool, enabled);
    QFETCH(QColor, flatBody);
    QFETCH(QColor, caption);

    const auto button = makeButton(kind);
    button->setEnabled(enabled);
    const QImage painted = render(*button);
    const QString text = button->text();
    button->setText(QString());
    const QImage bare = render(*button);

    // Two rows of the body on the left, clear of the caption and the edge.
    const int h = button->height();
    for (int y : {14, h - 14}) {
        const QColor want = flatBody.isValid() ? flatBody : enabledBody(y, h);
        const QRgb got = painted.pixel(6, y);
        QVERIFY2(near(got, want, 2),
                 qPrintable(QStringLiteral("body at (6, %1) is %2, expected %3")
                                .arg(y).arg(rgbaText(got), rgbaText(want.rgba()))));
    }

    // The most strongly inked pixel of the caption shows its colour.
    const Ink ink = inkOf(painted, bare, caption);
    QVERIFY2(ink.total > 3, qPrintable(QStringLiteral("no caption \"%1\" painted").arg(text)));
    const QRgb strongest = painted.pixel(ink.strongest);
    QVERIFY2(ink.strongestValue > 0.9 && near(strongest, caption, 6),
             qPrintable(QStringLiteral("caption pixel (%1, %2) is %3, expected %4")
                            .arg(ink.strongest.x()).arg(ink.strongest.y())
                            .arg(rgbaText(strongest), rgbaText(caption.rgba()))));
}

void TestTaskButtons::captionPlacement_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QRect>("rect"); // inclusive corners, for a 120 x 40 or 40 x 40 button

    auto corners = [](int left, int top, int right, int bottom) {
        return QRect(QPoint(left, top), QPoint(right, bottom));
    };
    QTest::newRow("task") << Kind::Task << false << corners(1, 1, 119, 39);
    QTest::newRow("task, pressed") << Kind::Task << true << corners(3, 3, 119, 39);
    QTest::newRow("help") << Kind::Help << false << corners(0, 0, 39, 39);
    QTest::newRow("help, pressed") << Kind::Help << true << corners(2, 2, 39, 39);
    QTest::newRow("about: bottom raised") << Kind::About << false << corners(0, 0, 39, 31);
    QTest::newRow("about, pressed") << Kind::About << true << corners(2, 2, 39, 31);
}

void TestTaskButtons::captionPlacement()
{
    QFETCH(Kind, kind);
    QFETCH(bool, pressed);
    QFETCH(QRect, rect);

    const auto button = makeButton(kind);
    QCOMPARE(captionRectOf(kind, button->rect(), pressed), rect);
    const QString text = button->text();
    const QColor caption = kind == Kind::Task ? QColor(49, 49, 49) : QColor(0, 129, 183);
    const QPoint centre = button->rect().center();
    if (pressed)
        QTest::mousePress(button.get(), Qt::LeftButton, {}, centre);
    QCOMPARE(button->isDown(), pressed);
    const QImage painted = render(*button);
    button->setText(QString());
    const QImage bare = render(*button);
    if (pressed)
        QTest::mouseRelease(button.get(), Qt::LeftButton, {}, centre);

    const Reference twice = referenceInk(button->size(), button->font(), rect, text, 2);
    const Reference once = referenceInk(button->size(), button->font(), rect, text, 1);
    const Ink ink = inkOf(painted, bare, caption);
    const QPointF want = twice.centroid;
    const QPointF got = ink.centroid;
    QVERIFY2(qAbs(got.x() - want.x()) < 0.3 && qAbs(got.y() - want.y()) < 0.3,
             qPrintable(QStringLiteral("caption centred at (%1, %2), expected (%3, %4) for the "
                                       "rectangle (%5, %6) to (%7, %8)")
                            .arg(got.x(), 0, 'f', 2).arg(got.y(), 0, 'f', 2)
                            .arg(want.x(), 0, 'f', 2).arg(want.y(), 0, 'f', 2)
                            .arg(rect.left()).arg(rect.top()).arg(rect.right()).arg(rect.bottom())));

    // Drawn twice: the antialiased edges carry more ink than one pass gives.
    QVERIFY2(qAbs(ink.total - twice.total) < 0.05 * twice.total
                 && qAbs(ink.total - once.total) > 0.05 * once.total,
             qPrintable(QStringLiteral("caption ink %1, one pass gives %2, two passes %3")
                            .arg(ink.total).arg(once.total).arg(twice.total)));
}

void TestTaskButtons::outlineAndFocusRings_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("byKeyboard"); // the focus came with a Tab

    QTest::newRow("task") << Kind::Task << false << false;
    QTest::newRow("task, focused") << Kind::Task << true << true;
    QTest::newRow("help") << Kind::Help << false << false;
    QTest::newRow("help, focused") << Kind::Help << true << true;
    QTest::newRow("about, focused") << Kind::About << true << true;
    // Focus that the keyboard did not move is not shown, as in Qt's styles.
    QTest::newRow("task, focused without the keyboard") << Kind::Task << true << false;
    QTest::newRow("help, focused without the keyboard") << Kind::Help << true << false;
}

void TestTaskButtons::outlineAndFocusRings()
{
    QFETCH(Kind, kind);
    QFETCH(bool, focused);
    QFETCH(bool, byKeyboard);

    QWidget window;
    window.resize(200, 100);
    const auto button = makeButton(kind, &window);
    button->move(10, 10);
    // The one other stop: Tab from here reaches the button.
    auto *field = new QLineEdit(&window);
    field->setGeometry(10, 60, 100, 24);
    window.show();
    window.activateWindow();
    QVERIFY2(QTest::qWaitForWindowActive(&window), "window not activated");
    if (focused && byKeyboard) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
    } else if (focused) {
        button->setFocus(Qt::OtherFocusReason);
    } else {
        button->clearFocus();
    }
    QCOMPARE(button->hasFocus(), focused);

    const QImage painted = render(*button);
    const int y = button->height() / 2;
    const QColor body = enabledBody(y, button->height());
    const QColor outline(255, 255, 255, 64);
    const QColor outerRing(198, 216, 230, 192);
    const QColor innerRing(119, 173, 216, 192);
    const bool marked = focused && byKeyboard;
    const bool rings = marked && kind == Kind::Task;
    // The round buttons wear the style's mark: a white line along the
    // edge, a blue one inset 2 px, 2 px wide.
    const bool roundMark = marked && kind != Kind::Task;
    const QColor markEdge(255, 255, 255, 176);
    const QColor markLine(119, 173, 216);

    // Left edge of the body, at mid-height: column 0 carries the outline
    // pen, columns 1 to 3 the focus rings (outer inset 2, inner inset 3,
    // each 2 px wide, the outer one drawn last).
    const QColor expected[] = {
        roundMark ? over(markEdge, body) : marked ? body : over(outline, body),
        rings ? over(outerRing, body) : roundMark ? markLine : body,
        rings ? over(outerRing, over(innerRing, body)) : roundMark ? markLine : body,
        rings ? over(innerRing, body) : body,
        body,
    };
    for (int x = 0; x < 5; ++x) {
        QRgb got = painted.pixel(x, y);
        // The ellipse's antialiased rim leaves column 0 a little
        // transparent; only its colour counts there.
        if (x == 0 && kind != Kind::Task)
            got = qRgba(qRed(got), qGreen(got), qBlue(got), 255);
        QVERIFY2(near(got, expected[x], 3),
                 qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                .arg(x).arg(y).arg(rgbaText(got), rgbaText(expected[x].rgba()))));
    }

    if (kind != Kind::Task) {
        // An ellipse filling the button leaves its corners empty, inside
        // the mark's lines where it wears them.
        const int inset = roundMark ? 4 : 2;
        QCOMPARE(qAlpha(painted.pixel(inset, inset)), 0);
        QCOMPARE(qAlpha(painted.pixel(button->width() - 1 - inset, button->height() - 1 - inset)), 0);
    }
}

// The cursor the window shows, which is what the user sees: Qt shows no
// cursor of a disabled widget itself.
Qt::CursorShape shownCursor(QWidget &window)
{
    return window.windowHandle() ? window.windowHandle()->cursor().shape() : Qt::BlankCursor;
}

void TestTaskButtons::cursorFollowsEnabledState_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("buttonHeld");
    QTest::addColumn<bool>("windowCursor"); // the window has a cross cursor of its own
    QTest::addColumn<bool>("inDisabledPanel");
    QTest::addColumn<Qt::CursorShape>("cursor");

    QTest::newRow("task, enabled") << Kind::Task << true << false << false << false << Qt::ArrowCursor;
    QTest::newRow("task, enabled, window cursor") << Kind::Task << true << false << true << false << Qt::ArrowCursor;
    QTest::newRow("task, disabled") << Kind::Task << false << false << false << false << Qt::ForbiddenCursor;
    QTest::newRow("task, disabled, window cursor") << Kind::Task << false << false << true << false
                                                   << Qt::ForbiddenCursor;
    QTest::newRow("task, disabled with its panel") << Kind::Task << false << false << true << true
                                                   << Qt::ForbiddenCursor;
    QTest::newRow("task, enabled, button held") << Kind::Task << true << true << false << false << Qt::ArrowCursor;
    QTest::newRow("help, disabled") << Kind::Help << false << false << false << false << Qt::ForbiddenCursor;
    QTest::newRow("about, enabled") << Kind::About << true << false << false << false << Qt::ArrowCursor;
}

void TestTaskButtons::cursorFollowsEnabledState()
{
    QFETCH(Kind, kind);
    QFETCH(bool, enabled);
    QFETCH(bool, buttonHeld);
    QFETCH(bool, windowCursor);
    QFETCH(bool, inDisabledPanel);
    QFETCH(Qt::CursorShape, cursor);

    QWidget window;
    window.resize(200, 100);
    if (windowCursor)
        window.setCursor(Qt::CrossCursor);
    QWidget panel(&window);
    panel.setGeometry(5, 5, 180, 80);
    const auto button = makeButton(kind, &panel);
    button->move(5, 5);
    window.show();
    QVERIFY2(QTest::qWaitForWindowExposed(&window), "window not exposed");
    button->setCursor(Qt::CrossCursor);
    if (inDisabledPanel)
        panel.setEnabled(false);
    else
        button->setEnabled(enabled);
    const QPoint centre = button->rect().center();
    if (buttonHeld)
        QTest::mousePress(button.get(), Qt::LeftButton, {}, centre);

    // QTest moves the platform cursor: start from elsewhere so that the
    // move onto the button is a real move whatever the case before left.
    const Qt::CursorShape away = windowCursor ? Qt::CrossCursor : Qt::ArrowCursor;
    QTest::mouseMove(&window, QPoint(1, 1));
    QCOMPARE(shownCursor(window), away);
    QTest::mouseMove(button.get(), centre + QPoint(2, 1));
    QCOMPARE(shownCursor(window), cursor);
    QCOMPARE(button->cursor().shape(), cursor);

    if (buttonHeld)
        QTest::mouseRelease(button.get(), Qt::LeftButton, {}, centre);
    // Leaving gives the window its own cursor back.
    QTest::mouseMove(&window, QPoint(195, 95));
    QCOMPARE(shownCursor(window), away);
    QCOMPARE(window.cursor().shape(), away);
    QCOMPARE(window.testAttribute(Qt::WA_SetCursor), windowCursor);
}

// GIVEN the pointer over an enabled button, WHEN the button is disabled and
// enabled again under it, THEN the forbidden cursor comes and goes.
void TestTaskButtons::cursorFollowsEnabledChangeUnderPointer()
{
    QWidget window;
    window.resize(200, 100);
    window.setCursor(Qt::CrossCursor);
    auto button = makeButton(Kind::Task, &window);
    button->move(10, 10);
    window.show();
    QVERIFY2(QTest::qWaitForWindowExposed(&window), "window not exposed");
    QTest::mouseMove(&window, QPoint(1, 1));
    QTest::mouseMove(button.get(), button->rect().center());
    QCOMPARE(shownCursor(window), Qt::ArrowCursor);

    button->setEnabled(false);
    QCOMPARE(shownCursor(window), Qt::ForbiddenCursor);

    button->setEnabled(true);
    QVERIFY2(shownCursor(window) != Qt::ForbiddenCursor, "the forbidden cursor outlived the disabled state");
    QCOMPARE(window.cursor().shape(), Qt::CrossCursor);
    QTest::mouseMove(button.get(), button->rect().center() + QPoint(1, 0));
    QCOMPARE(shownCursor(window), Qt::ArrowCursor);

    // Hidden or deleted under the pointer, it gives the cursor back too.
    button->setEnabled(false);
    QCOMPARE(shownCursor(window), Qt::ForbiddenCursor);
    button->hide();
    QCOMPARE(window.cursor().shape(), Qt::CrossCursor);
    button->show();
    QTest::mouseMove(&window, QPoint(1, 1));
    QTest::mouseMove(button.get(), button->rect().center());
    QCOMPARE(shownCursor(window), Qt::ForbiddenCursor);
    delete button.get();
    Q_UNUSED(button.release());
    QCOMPARE(window.cursor().shape(), Qt::CrossCursor);

}

// A window deleted under the pointer takes its disabled button along, and
// the button lets go of the window's cursor without touching freed memory.
void TestTaskButtons::windowDeletedUnderPointer()
{
    auto window = std::make_unique<QWidget>();
    window->resize(200, 100);
    auto *button = new TaskButton(window.get());
    button->setGeometry(10, 10, 120, 40);
    button->setEnabled(false);
    window->show();
    QVERIFY2(QTest::qWaitForWindowExposed(window.get()), "window not exposed");
    QTest::mouseMove(window.get(), QPoint(1, 1));
    QTest::mouseMove(button, button->rect().center());
    QCOMPARE(shownCursor(*window), Qt::ForbiddenCursor);
    window.reset();
}

namespace {

class MoveCounter : public QWidget
{
public:
    int moves = 0;

protected:
    void mouseMoveEvent(QMouseEvent *) override { ++moves; }
};

} // namespace

// Moves over a disabled button reach the parent; over an enabled one they
// stop at the button.
void TestTaskButtons::movesOverDisabledButtonReachParent_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("parentGetsThem");

    QTest::newRow("enabled") << true << false;
    QTest::newRow("disabled") << false << true;
}

void TestTaskButtons::movesOverDisabledButtonReachParent()
{
    QFETCH(bool, enabled);
    QFETCH(bool, parentGetsThem);

    MoveCounter window;
    window.setMouseTracking(true);
    window.resize(200, 100);
    const auto button = makeButton(Kind::Task, &window);
    button->move(10, 10);
    button->setEnabled(enabled);
    window.show();
    QVERIFY2(QTest::qWaitForWindowExposed(&window), "window not exposed");
    QTest::mouseMove(&window, QPoint(1, 1));
    QTest::mouseMove(button.get(), button->rect().center());
    window.moves = 0;

    QTest::mouseMove(button.get(), button->rect().center() + QPoint(3, 2));
    QTest::mouseMove(button.get(), button->rect().center() + QPoint(6, 2));
    QCOMPARE(window.moves, parentGetsThem ? 2 : 0);
}

void TestTaskButtons::click()
{
    const auto button = makeButton(Kind::Task);
    QSignalSpy clicked(button.get(), SIGNAL(clicked(bool)));

    QTest::mouseClick(button.get(), Qt::LeftButton, {},
                      TaskButton::captionRect(button->rect(), false).center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toBool(), false);

    button->setEnabled(false);
    QTest::mouseClick(button.get(), Qt::LeftButton, {}, button->rect().center());
    QCOMPARE(clicked.count(), 1);
}

void TestTaskButtons::dragOutDoesNotClick()
{
    // GIVEN a pressed task button
    const auto button = makeButton(Kind::Task);
    QSignalSpy clicked(button.get(), SIGNAL(clicked(bool)));
    QTest::mousePress(button.get(), Qt::LeftButton, {}, button->rect().center());
    QVERIFY(button->isDown());

    // WHEN the mouse leaves it with the button held: the move stops at the
    // task button, so the push button does not let go of its down state
    const QPoint outside(button->width() + 20, button->height() / 2);
    QTest::mouseMove(button.get(), outside);
    QVERIFY2(button->isDown(), "the move reached the push button's own handler");

    // THEN a release out there does not click
    QTest::mouseRelease(button.get(), Qt::LeftButton, {}, outside);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!button->isDown());
}

QTEST_MAIN(TestTaskButtons)
#include "tst_taskbuttons.moc"
