/*
 * Qt Test suite for SearchWidget, the search box made of a magnifying-glass image, a frameless
 * upper-casing line edit with inline completion, a frame and two auto-repeating roll buttons.
 * Every test gets a fresh sandbox from init and writes a collection database with writeFixture,
 * which also sets the last used collection to A. Most tests then build the widget inside a shown
 * host window through newShownWidget. They drive it with QTest keys, mouse events and focus
 * changes, and check geometry, text, fonts, emitted signals and grabbed pixels. The theme images
 * are flat fills in distinct colours, so one pixel shows which image was painted.
 */
#include "CollectionFileBuilder.h"
#include "FixedSizes.h"
#include "FixtureFiles.h"
#include "FocusMarkProbe.h"
#include "SuiteSandbox.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "widgets/RollButton.h"
#include "widgets/SearchWidget.h"
#include "widgets/ToUpperCaseValidator.h"

#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Velmar::RollButton;
using Velmar::SearchWidget;
using Velmar::ToUpperCaseValidator;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;
namespace Settings = Velmar::Settings;

namespace {

// A: codes to complete. B: no rows, so no words. C: other codes.
const QUuid collectionA(QStringLiteral("{5ea2c400-0000-4000-8000-0000000000aa}"));
// writeFixture stores collection B with no rows, so switching to it leaves the field with nothing
// to complete.
const QUuid collectionB(QStringLiteral("{5ea2c400-0000-4000-8000-0000000000bb}"));
const QUuid collectionC(QStringLiteral("{5ea2c400-0000-4000-8000-0000000000cc}"));
// writeFixture never adds this id, so choosing it makes the widget load a collection that the file
// does not hold.
const QUuid unknownCollection(QStringLiteral("{5ea2c400-0000-4000-8000-0000000000ff}"));
// The codes mix their case and one has punctuation, so the tests show that completion ignores case
// and that the completed text still comes out upper case, for example "bl" becomes "BLUE".
const QStringList codesA {QStringLiteral("red"), QStringLiteral("Blue"), QStringLiteral("green"),
                          QStringLiteral("RX-100")};
// Collection C shares no first letter with collection A, so "b" completes in A but not in C, and
// "t" or "u" complete only in C.
const QStringList codesC {QStringLiteral("Teal"), QStringLiteral("Umber")};

// Each theme image gets a pure colour that no other image uses, so the centre pixel of a grab
// tells which image was drawn.
const QColor glassColor(255, 0, 0);
const QColor forwardNormal(0, 255, 0);
const QColor forwardDown(0, 0, 255);
const QColor backwardNormal(255, 255, 0);
const QColor backwardDown(0, 255, 255);
// The host window fills itself with this colour, so any pixel the search widget leaves unpainted
// shows it in a grab of the host.
const QColor hostColor(0, 0, 96);
const QColor mainBackground(255, 0, 255);
// frameColor is not a fixture image; it is the colour the widget itself is expected to paint for
// the inner outline of its frame.
const QColor frameColor(45, 45, 45);

// What a case changes in the fixture's global theme.
struct ThemeSizes
{
    // The defaults are the sizes constructorState expects; only layout passes other sizes to
    // writeFixture.
    QSize glass {16, 16};
    QSize rollButton {20, 20};
};

// filled returns one image of the given size where every pixel has the given colour; the tests use
// it for theme images and for the main background.
QImage filled(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QString describeColor(const QColor &color)
{
    return QStringLiteral("(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// pixelMismatch returns an empty string when the pixel matches and a readable message otherwise,
// so callers can pass the result straight to QVERIFY2.
QString pixelMismatch(const QImage &image, const QPoint &point, const QColor &expected, const QString &what)
{
    const QColor actual = image.pixelColor(point);
    // QColor::rgb() gives an opaque value, so only red, green and blue are compared and alpha
    // plays no part.
    if (actual.rgb() == expected.rgb())
        return QString();
    return QStringLiteral("%1 at (%2, %3): %4, expected %5")
        .arg(what)
        .arg(point.x())
        .arg(point.y())
        .arg(describeColor(actual), describeColor(expected));
}

// True when the rectangle of the image holds a pixel close to white.
bool hasWhitePixel(const QImage &image, const QRect &rect)
{
    // QRect's right() and bottom() are inclusive, so the loops use <= to cover every pixel of the
    // rectangle.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as white when all three channels are at least 230, which allows for
            // antialiased text edges that are not pure white.
            if (c.red() >= 230 && c.green() >= 230 && c.blue() >= 230)
                return true;
        }
    }
    return false;
}

} // namespace

// Suite class. SuiteSandbox supplies startSandbox, finishSandbox and m_folder, which holds the
// sandbox directory where the fixture database is written.
class TestSearchWidget : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void metaObject_data();
    void metaObject();
    void constructorState();
    void layout_data();
    void layout();

    void upperCase_data();
    void upperCase();
    void validator();
    void inlineCompletion_data();
    void inlineCompletion();
    void completionFollowsCollection();
    void completionWordsOnFirstUse_data();
    void completionWordsOnFirstUse();
    void unreadableCollection();

    void returnSendsTrimmedPhrase_data();
    void returnSendsTrimmedPhrase();
    void escapeClearsAndLeaves();
    void nothingMatched_data();
    void nothingMatched();
    void fontFollowsFocus();
    void frameShowsTheFocus();

    void rollButtonClick_data();
    void rollButtonClick();
    void rollButtonRepeats_data();
    void rollButtonRepeats();

    void paintsGlassButtonsAndFrame();
    void pressedButtonShowsDownImage_data();
    void pressedButtonShowsDownImage();
    void fieldShowsBackgroundAndWhiteText();

private:
    // writeFixture returns false only when finishFixture fails; callers wrap it in QVERIFY so a
    // broken fixture stops the test.
    bool writeFixture(const ThemeSizes &sizes = ThemeSizes());
    // A search widget inside a shown, active host window of the host colour.
    SearchWidget *newShownWidget();

    // m_host owns the host window; the search widget is its child and is deleted with it.
    std::unique_ptr<QWidget> m_host;
};

void TestSearchWidget::init()
{
    // Each test function needs its own sandbox, and the fixture and Settings writes that follow go
    // into it.
    QVERIFY(startSandbox());
}

void TestSearchWidget::cleanup()
{
    // The host and its widgets are destroyed before the sandbox ends, so no widget outlives the
    // data it was built from.
    m_host.reset();
    finishSandbox();
}

// writeFixture builds collections.db with global collection 0 holding the font list and five theme
// images. It adds collections 1 to 3 for A, B and C, all enabled, with locale texts for 1 and 2
// only. It adds one page of code rows each for A and C.
bool TestSearchWidget::writeFixture(const ThemeSizes &sizes)
{
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    file.addGlobalCollection();
    // The font list entry is stored as the raw bytes "DejaVu Sans,10".
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
    file.addThemeImage(0, QStringLiteral("image.widget.search.magnifying.glass"), filled(sizes.glass, glassColor));
    file.addThemeImage(0, QStringLiteral("image.widget.roll.forward.normal"), filled(sizes.rollButton, forwardNormal));
    file.addThemeImage(0, QStringLiteral("image.widget.roll.forward.down"), filled(sizes.rollButton, forwardDown));
    file.addThemeImage(0, QStringLiteral("image.widget.roll.backward.normal"),
                       filled(sizes.rollButton, backwardNormal));
    file.addThemeImage(0, QStringLiteral("image.widget.roll.backward.down"), filled(sizes.rollButton, backwardDown));

    // The numeric ids 1 to 3 are the row ids that addLocale and addCodes refer to; each one is
    // also cast to int for the last argument of addCollection.
    const QList<QPair<qint64, QUuid>> collections {{1, collectionA}, {2, collectionB}, {3, collectionC}};
    for (const auto &collection : collections) {
        file.addCollection(collection.first, collection.second, QStringLiteral("Collection %1").arg(collection.first),
                           int(collection.first));
        file.enableCollection(collection.first);
    }
    // Collection A's placeholder is "Find" and B's is "Look up"; C has no row, and
    // completionFollowsCollection expects the key itself as its placeholder.
    file.addLocale(1, QStringLiteral("color.palette.enter.search.text"), QStringLiteral("Find"));
    file.addLocale(2, QStringLiteral("color.palette.enter.search.text"), QStringLiteral("Look up"));

    auto addCodes = [&file](qint64 collectionId, const QStringList &codes) {
        // addCodes gives each collection a single page and numbers its rows from 1 in list order,
        // so codesA becomes rows 1 to 4 on that page.
        const qint64 pageId = file.addPage(collectionId, Velmar::Testing::makePage(1, 1));
        int rowIndex = 1;
        for (const QString &code : codes) {
            CollectionFileBuilder::Row row;
            row.pageId = pageId;
            row.rowIndex = rowIndex++;
            row.code = code;
            file.addRow(row);
        }
    };
    // Collection 2 (B) gets no page and no rows, which is what the "no words" cases rely on.
    addCodes(1, codesA);
    addCodes(3, codesC);
    if (!finishFixture(file))
        return false;
    // The last used collection is written after the file, so a widget built afterwards starts on
    // collection A; tests that need another collection override it before building the widget.
    Settings::setLastUsedCollection(collectionA);
    return true;
}

// The host is 20 pixels larger than the fixed size and the widget sits at (10, 10). That leaves a
// 10-pixel margin all round, and a point in widget coordinates plus (10, 10) is the same point in
// the host.
SearchWidget *TestSearchWidget::newShownWidget()
{
    m_host = std::make_unique<QWidget>();
    QPalette palette = m_host->palette();
    palette.setColor(QPalette::Window, hostColor);
    m_host->setPalette(palette);
    m_host->setAutoFillBackground(true);
    m_host->resize(Velmar::searchWidgetFixedSize + QSize(20, 20));
    auto *search = new SearchWidget(m_host.get());
    search->move(10, 10);
    // As in the picker, the field takes the focus only when it is given:
    // the window must not hand it its first focus.
    search->setFocus(Qt::OtherFocusReason);
    // The focus is requested before show, so the field holds the focus once the window is active,
    // instead of whatever the window would pick by itself.
    m_host->show();
    m_host->activateWindow();
    // A window that does not become active only produces a warning; tests that depend on focus
    // check it again with QTRY_VERIFY.
    if (!QTest::qWaitForWindowActive(m_host.get()))
        qWarning("host window not active");
    return search;
}

// Signals and slots in meta-object order with the type and parameter names
// that the main widget's string connections rely on.
void TestSearchWidget::metaObject_data()
{
    // Each row describes one of SearchWidget's own methods; index counts from methodOffset, so
    // QWidget's inherited methods are not part of it.
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("parameterName");
    // QMetaMethod's enum values are stored as int, so they can go in a data column and be compared
    // without casts in the test body.
    QTest::addColumn<int>("methodType");
    QTest::addColumn<int>("access");

    const int signal = QMetaMethod::Signal;
    const int slot = QMetaMethod::Slot;
    QTest::newRow("roll") << 0 << QByteArray("roll(Direction)") << QByteArray("dir") << signal
                          << int(QMetaMethod::Public);
    QTest::newRow("search") << 1 << QByteArray("searchForPhrase(QString)") << QByteArray("phrase") << signal
                            << int(QMetaMethod::Public);
    QTest::newRow("collection") << 2 << QByteArray("selectedCollectionChanged(QUuid)") << QByteArray("collectionId")
                                << slot << int(QMetaMethod::Public);
    QTest::newRow("forward") << 3 << QByteArray("rollForwardButtonClicked()") << QByteArray() << slot
                             << int(QMetaMethod::Private);
    QTest::newRow("backward") << 4 << QByteArray("rollBackwardButtonClicked()") << QByteArray() << slot
                              << int(QMetaMethod::Private);
    QTest::newRow("return") << 5 << QByteArray("searchPhraseReturnPressed()") << QByteArray() << slot
                            << int(QMetaMethod::Private);
}

void TestSearchWidget::metaObject()
{
    QFETCH(int, index);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, parameterName);
    QFETCH(int, methodType);
    QFETCH(int, access);

    const QMetaObject &meta = SearchWidget::staticMetaObject;
    // The widget must declare exactly six methods of its own, so any signal or slot added or
    // removed shifts the indices and fails every row.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 6);
    const QMetaMethod method = meta.method(meta.methodOffset() + index);
    QCOMPARE(method.methodSignature(), signature);
    // Methods without parameters must return an empty list of parameter names, so no-argument rows
    // use an empty QByteArray to stand for "no names".
    QCOMPARE(method.parameterNames(),
             parameterName.isEmpty() ? QList<QByteArray>() : QList<QByteArray> {parameterName});
    QCOMPARE(int(method.methodType()), methodType);
    QCOMPARE(int(method.access()), access);

    // The roll button's slot is there for symmetry with the other widgets.
    const QMetaObject &button = RollButton::staticMetaObject;
    // RollButton declares exactly one method of its own, and ToUpperCaseValidator declares none.
    QCOMPARE(button.methodCount() - button.methodOffset(), 1);
    QCOMPARE(button.method(button.methodOffset()).methodSignature(), QByteArray("selectedCollectionChanged(QUuid)"));
    QCOMPARE(ToUpperCaseValidator::staticMetaObject.methodCount()
                 - ToUpperCaseValidator::staticMetaObject.methodOffset(),
             0);
}

void TestSearchWidget::constructorState()
{
    // The widget is built without a parent and never shown, so the checks below see the state the
    // constructor alone leaves.
    QVERIFY(writeFixture());
    SearchWidget search;
    QCOMPARE(search.size(), Velmar::searchWidgetFixedSize);
    QCOMPARE(search.minimumSize(), Velmar::searchWidgetFixedSize);
    QCOMPARE(search.maximumSize(), Velmar::searchWidgetFixedSize);
    QCOMPARE(search.sizeHint(), Velmar::searchWidgetFixedSize);
    QCOMPARE(search.minimumSizeHint(), Velmar::searchWidgetFixedSize);
    // Tab goes to the field, not to the box around it.
    QCOMPARE(search.focusPolicy(), Qt::ClickFocus);
    // Nothing has resized or shown the widget yet, so the glass position must still be the null
    // rectangle.
    QVERIFY2(search.glassRect().isNull(), "glass placed before the first resize");
    // The glass image comes from the theme entry that writeFixture filled with glassColor.
    QCOMPARE(search.glassImage().pixelColor(0, 0).rgb(), glassColor.rgb());

    QLineEdit *edit = search.edit();
    QVERIFY(edit);
    QCOMPARE(edit->parentWidget(), &search);
    QVERIFY2(!edit->hasFrame(), "the field has a frame");
    QCOMPARE(edit->textMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(edit->focusPolicy(), Qt::StrongFocus);
    // An empty, unfocused field uses the italic font for its placeholder; fontFollowsFocus covers
    // the switch to the upright font.
    QCOMPARE(edit->font(), Velmar::italicFont(2));
    // "Find" is collection A's locale text, and A is the collection writeFixture left as last
    // used.
    QCOMPARE(edit->placeholderText(), QStringLiteral("Find"));
    const auto *validator = qobject_cast<const ToUpperCaseValidator *>(edit->validator());
    QVERIFY2(validator, "the field has no upper-casing validator");
    // The validator is a child of the field, so it is deleted together with the field.
    QCOMPARE(validator->parent(), edit);
    // The words are read once the field is used, not while the picker opens.
    QCOMPARE(edit->completer(), nullptr);

    struct Expected
    {
        RollButton *button;
        int direction;
        QColor normal;
        QColor down;
    };
    // Both buttons are checked the same way: their sizes come from the default 20x20 theme images,
    // and their normal and down images from the matching fill colours.
    for (const Expected &e : {Expected {search.backwardButton(), Velmar::Backward, backwardNormal, backwardDown},
                              Expected {search.forwardButton(), Velmar::Forward, forwardNormal, forwardDown}}) {
        QVERIFY(e.button);
        QCOMPARE(e.button->parentWidget(), &search);
        QCOMPARE(e.button->direction(), e.direction);
        QVERIFY2(e.button->autoRepeat(), "roll button does not repeat");
        QCOMPARE(e.button->size(), QSize(20, 20));
        QCOMPARE(e.button->minimumSize(), QSize(20, 20));
        QCOMPARE(e.button->maximumSize(), QSize(20, 20));
        QCOMPARE(e.button->normalImage().pixelColor(0, 0).rgb(), e.normal.rgb());
        QCOMPARE(e.button->downImage().pixelColor(0, 0).rgb(), e.down.rgb());
    }
}

void TestSearchWidget::layout_data()
{
    QTest::addColumn<QSize>("glass");
    QTest::addColumn<QSize>("button");
    QTest::addColumn<QRect>("glassRect");
    QTest::addColumn<QRect>("backwardRect");
    QTest::addColumn<QRect>("forwardRect");
    QTest::addColumn<int>("editLeft");
    QTest::addColumn<int>("editRight");

    // The widget is 26 pixels high. Glass x is always 7 and its y is (26 - height) / 2, giving 5
    // here. The forward button ends at x 209, and the backward button sits directly left of it.
    // editLeft is glass x + glass width + 1, here 7 + 16 + 1 = 24. editRight is the backward
    // button's left edge minus 15, here 170 - 15 = 155.
    QTest::newRow("even sizes") << QSize(16, 16) << QSize(20, 20) << QRect(7, 5, 16, 16) << QRect(170, 3, 20, 20)
                                << QRect(190, 3, 20, 20) << 24 << 155;
    // Odd differences truncate: (26 - 13) / 2 = 6, (26 - 23) / 2 = 1.
    QTest::newRow("odd sizes") << QSize(15, 13) << QSize(23, 23) << QRect(7, 6, 15, 13) << QRect(164, 1, 23, 23)
                               << QRect(187, 1, 23, 23) << 23 << 149;
    // Taller than the widget: (26 - 30) / 2 truncates to -2.
    QTest::newRow("tall images") << QSize(10, 30) << QSize(18, 30) << QRect(7, -2, 10, 30)
                                 << QRect(174, -2, 18, 30) << QRect(192, -2, 18, 30) << 18 << 159;
}

// Where glass, buttons and field go; the frame follows the field.
void TestSearchWidget::layout()
{
    QFETCH(QSize, glass);
    QFETCH(QSize, button);
    QFETCH(QRect, glassRect);
    QFETCH(QRect, backwardRect);
    QFETCH(QRect, forwardRect);
    QFETCH(int, editLeft);
    QFETCH(int, editRight);

    ThemeSizes sizes;
    sizes.glass = glass;
    sizes.rollButton = button;
    QVERIFY(writeFixture(sizes));
    SearchWidget *search = newShownWidget();

    QCOMPARE(search->glassRect(), glassRect);
    QCOMPARE(search->backwardButton()->geometry(), backwardRect);
    QCOMPARE(search->forwardButton()->geometry(), forwardRect);
    // "Ág" has a capital with an accent above and a letter with a descender, so the measured
    // height covers the full line; lineHeight must give the same value.
    const int lineHeight = QFontMetrics(search->edit()->font()).size(Qt::TextSingleLine, QStringLiteral("\u00C1g")).height();
    QCOMPARE(SearchWidget::lineHeight(search->edit()->font()), lineHeight);
    const QRect edit = search->edit()->geometry();
    QCOMPARE(edit.left(), editLeft);
    QCOMPARE(edit.right(), editRight);
    QCOMPARE(edit.height(), lineHeight);
    // The field is centred vertically with integer division, so an odd difference leaves the extra
    // pixel below.
    QCOMPARE(edit.top(), (26 - lineHeight) / 2);
    // The frame depends only on the field's right edge and the widget's height. With editRight 155
    // the unfocused frame runs from (1, 1) to (160, 23), and the focused one from (0, 0) to (161,
    // 24), one pixel larger on each side.
    QCOMPARE(SearchWidget::frameRectFor(editRight, 26, false), QRect(QPoint(1, 1), QPoint(editRight + 5, 23)));
    QCOMPARE(SearchWidget::frameRectFor(editRight, 26, true), QRect(QPoint(0, 0), QPoint(editRight + 6, 24)));
}

void TestSearchWidget::upperCase_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // The rows reach the field's text through keystrokes, insert, clipboard paste and setText, and
    // each must end up upper case. The paste row also checks that a non-ASCII letter is
    // upper-cased.
    QTest::newRow("typed") << "type" << "ab c9" << "AB C9";
    QTest::newRow("typed after upper case") << "type" << "Zz" << "ZZ";
    QTest::newRow("inserted") << "insert" << "mixed Case" << "MIXED CASE";
    QTest::newRow("pasted") << "paste" << "pasted über" << QStringLiteral("PASTED \u00DCBER");
    QTest::newRow("set") << "set" << "abc" << "ABC";
}

void TestSearchWidget::upperCase()
{
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    QVERIFY(writeFixture());
    // Collection B has no words, so nothing completes the input.
    Settings::setLastUsedCollection(collectionB);
    SearchWidget *search = newShownWidget();
    QLineEdit *edit = search->edit();
    edit->setFocus();
    if (how == QLatin1String("type")) {
        QTest::keyClicks(edit, input);
    } else if (how == QLatin1String("insert")) {
        edit->insert(input);
    } else if (how == QLatin1String("paste")) {
        QApplication::clipboard()->setText(input);
        // Paste goes through the clipboard and the platform's paste key sequence, so the
        // upper-casing must also apply to text that arrives as a paste.
        QTest::keySequence(edit, QKeySequence::Paste);
    } else {
        edit->setText(input);
    }
    QCOMPARE(edit->text(), expected);
}

void TestSearchWidget::validator()
{
    // The validator is used directly, without a field, to see how it changes the string and the
    // cursor.
    ToUpperCaseValidator upper;
    QString text = QStringLiteral("straße 7b");
    int pos = 3;
    // "straße 7b" upper-cases to "STRASSE 7B", one character longer. Cursor position 3 lies before
    // the ß at index 4, so it stays at 3.
    QCOMPARE(upper.validate(text, pos), QValidator::Acceptable);
    QCOMPARE(text, QStringLiteral("STRASSE 7B"));
    QCOMPARE(pos, 3);
    QString empty;
    // An empty string is still Acceptable and stays a null QString.
    QCOMPARE(upper.validate(empty, pos), QValidator::Acceptable);
    QCOMPARE(empty, QString());
}

void TestSearchWidget::inlineCompletion_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");

    // typed is what the keys send. text is the shown, upper-cased result including the completion,
    // and selected is the completed rest after the cursor.
    QTest::newRow("lower case prefix of mixed case") << "bl" << "BLUE" << "UE";
    QTest::newRow("upper case prefix of lower case") << "GR" << "GREEN" << "EEN";
    QTest::newRow("with punctuation") << "rx-" << "RX-100" << "100";
    // Typing a whole code leaves nothing to complete, so the selection is empty and the cursor
    // ends after all three letters.
    QTest::newRow("whole word") << "red" << "RED" << "";
    QTest::newRow("no match") << "q" << "Q" << "";
}

// The rest of the first matching code shows selected behind the cursor.
void TestSearchWidget::inlineCompletion()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, selected);

    QVERIFY(writeFixture());
    SearchWidget *search = newShownWidget();
    QLineEdit *edit = search->edit();
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), text);
    QCOMPARE(edit->selectedText(), selected);
    // With a completion the cursor stays after what was typed, in front of the selection; without
    // one it sits at the end of the text.
    QCOMPARE(edit->cursorPosition(), selected.isEmpty() ? text.size() : typed.size());
}

// Each collection change brings the new collection's words; one without
// words completes nothing, and no completer of an earlier one stays behind.
void TestSearchWidget::completionFollowsCollection()
{
    QVERIFY(writeFixture());
    SearchWidget *search = newShownWidget();
    QLineEdit *edit = search->edit();
    edit->setFocus();

    // switchTo mimics the main widget: it stores the collection first and only then calls the
    // slot, so the widget reads the collection that Settings now holds.
    auto switchTo = [search](const QUuid &collection) {
        // The main widget stores the collection before it tells its children.
        Settings::setLastUsedCollection(collection);
        search->selectedCollectionChanged(collection);
    };
    // completed empties the field before and after typing, so each probe starts from nothing and
    // leaves no text that could affect the next switch or probe.
    auto completed = [edit](const QString &typed) {
        edit->clear();
        QTest::keyClicks(edit, typed);
        const QString text = edit->text();
        edit->clear();
        return text;
    };

    QCOMPARE(completed(QStringLiteral("b")), QStringLiteral("BLUE"));

    switchTo(collectionB);
    // Collection B has no words, so after the switch the field has no completer at all, not an
    // empty one.
    QCOMPARE(edit->completer(), nullptr);
    QCOMPARE(edit->placeholderText(), QStringLiteral("Look up"));
    QCOMPARE(completed(QStringLiteral("b")), QStringLiteral("B"));

    switchTo(collectionC);
    QCOMPARE(completed(QStringLiteral("b")), QStringLiteral("B"));
    QCOMPARE(completed(QStringLiteral("t")), QStringLiteral("TEAL"));
    // A text without a LOCALE row shows its key.
    QCOMPARE(edit->placeholderText(), QStringLiteral("color.palette.enter.search.text"));

    // Switching between A and C five times checks that completion keeps up with every change and
    // that completers do not pile up on the field.
    for (int i = 0; i < 5; ++i) {
        switchTo(collectionA);
        QCOMPARE(completed(QStringLiteral("b")), QStringLiteral("BLUE"));
        switchTo(collectionC);
    }
    QCOMPARE(completed(QStringLiteral("u")), QStringLiteral("UMBER"));
    // findChildren searches the whole subtree, so exactly one completer object under the field
    // means each switch replaced the earlier one instead of adding to it.
    QVERIFY2(edit->findChildren<QCompleter *>().size() == 1,
             qPrintable(QStringLiteral("%1 completers on the field").arg(edit->findChildren<QCompleter *>().size())));
    QCOMPARE(edit->completer(), edit->findChild<QCompleter *>());
    switchTo(collectionB);
    // Switching to a collection without words must also delete the last completer, not just detach
    // it.
    QVERIFY2(edit->findChildren<QCompleter *>().isEmpty(), "a completer stayed behind");
}

void TestSearchWidget::completionWordsOnFirstUse_data()
{
    QTest::addColumn<bool>("focusedBeforeChange");
    QTest::newRow("focus after the change") << false;
    // In the second row the field already has the focus when the collection changes, so no later
    // focus-in can build the completer; the first keystroke has to build it.
    QTest::newRow("typing after a change while focused") << true;
}

// Opening the picker or changing collection reads no words; the first use
// of the field does, and completes from the collection shown then.
void TestSearchWidget::completionWordsOnFirstUse()
{
    QFETCH(bool, focusedBeforeChange);

    QVERIFY(writeFixture());
    SearchWidget *search = newShownWidget();
    QLineEdit *edit = search->edit();
    // Building and showing the widget must not read words, even though newShownWidget gives the
    // field the focus.
    QVERIFY2(!edit->completer(), "words read while the widget was made");
    if (focusedBeforeChange) {
        edit->setFocus();
        QVERIFY2(edit->hasFocus(), "the field did not take the focus");
    }
    Settings::setLastUsedCollection(collectionC);
    search->selectedCollectionChanged(collectionC);
    // The collection change alone still reads nothing, whether or not the field has the focus.
    QVERIFY2(!edit->completer(), "words read on a collection change");

    if (!focusedBeforeChange) {
        edit->setFocus();
        // In this row, giving the field the focus is the first use, so the completer must exist
        // right after it, set to inline mode and to ignore case.
        QVERIFY2(edit->completer(), "no completer once the field has the focus");
        QCOMPARE(edit->completer()->completionMode(), QCompleter::InlineCompletion);
        QCOMPARE(edit->completer()->caseSensitivity(), Qt::CaseInsensitive);
    }
    QTest::keyClicks(edit, QStringLiteral("t"));
    // Either way, "t" completes from collection C, which was chosen after the widget was built:
    // "TEAL" with "EAL" selected.
    QCOMPARE(edit->text(), QStringLiteral("TEAL"));
    QCOMPARE(edit->selectedText(), QStringLiteral("EAL"));
}

// A collection that cannot be read leaves a working field without
// completion, under placeholder images.
void TestSearchWidget::unreadableCollection()
{
    QVERIFY(writeFixture());
    Settings::setLastUsedCollection(unknownCollection);
    SearchWidget *search = newShownWidget();
    QLineEdit *edit = search->edit();
    QCOMPARE(edit->completer(), nullptr);
    // With no locale row for the collection, the placeholder falls back to the key itself, and the
    // widget keeps its fixed size.
    QCOMPARE(edit->placeholderText(), QStringLiteral("color.palette.enter.search.text"));
    QCOMPARE(search->size(), Velmar::searchWidgetFixedSize);

    QSignalSpy phrases(search, &SearchWidget::searchForPhrase);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("x1"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(phrases.count(), 1);
    // Even without completion, Return still sends the upper-cased phrase.
    QCOMPARE(phrases.first().first().toString(), QStringLiteral("X1"));
}

void TestSearchWidget::returnSendsTrimmedPhrase_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("phrase");

    QTest::newRow("code") << "q-7" << "Q-7";
    QTest::newRow("blanks around") << "  q 7  " << "Q 7";
    // Return sends a phrase even when the field is empty or blank; trimming turns "   " into an
    // empty phrase, and the signal still fires once.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << "   " << "";
    // Typing "bl" shows "BLUE" with "UE" selected; Return sends the whole shown text, so the
    // completion is taken.
    QTest::newRow("inline completion taken") << "bl" << "BLUE";
}

void TestSearchWidget::returnSendsTrimmedPhrase()
{
    QFETCH(QString, typed);
    QFETCH(QString, phrase);

    QVERIFY(writeFixture());
    SearchWidget *search = newShownWidget();
    QLineEdit *edit = search->edit();
    edit->setFocus();
    // QTRY_VERIFY waits for the focus to arrive, since activating the window in newShownWidget may
    // not be finished yet.
    QTRY_VERIFY(edit->hasFocus());
    QSignalSpy phrases(search, &SearchWidget::searchForPhrase);
    QSignalSpy rolls(search, &SearchWidget::roll);

    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);

    QCOMPARE(phrases.count(), 1);
    QCOMPARE(phrases.first().first().toString(), phrase);
    // Return must not count as a roll, and after sending the phrase the field is empty but keeps
    // the focus.
    QCOMPARE(rolls.count(), 0);
    QCOMPARE(edit->text(), QString());
    QVERIFY2(edit->hasFocus(), "the field lost the focus: the next search needs a click first");
}

void TestSearchWidget::escapeClearsAndLeaves()
{
    QVERIFY(writeFixture());
    SearchWidget *search = newShownWidget();
    QLineEdit *edit = search->edit();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QSignalSpy phrases(search, &SearchWidget::searchForPhrase);

    QTest::keyClicks(edit, QStringLiteral("gr"));
    QCOMPARE(edit->text(), QStringLiteral("GREEN"));
    // Escape discards the completed "GREEN" without sending it and moves the focus from the field
    // to the search widget, whose ClickFocus policy still lets it take the focus this way.
    QTest::keyClick(edit, Qt::Key_Escape);

    QCOMPARE(edit->text(), QString());
    QVERIFY2(search->hasFocus(), "the search widget did not take the focus");
    QVERIFY2(!edit->hasFocus(), "the field kept the focus");
    QCOMPARE(phrases.count(), 0);
    // Empty and without focus: the placeholder in italics again.
    QCOMPARE(edit->font(), Velmar::italicFont(2));
}

void TestSearchWidget::nothingMatched_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    // then is typed after the answer; an empty then ends the row once the answer is checked.
    QTest::addColumn<QString>("then"); // typed after the answer

    QTest::newRow("found: the field empties") << "q-7" << true << "";
    // The double space stays in the field's text even though the phrase that is sent would be
    // trimmed, so written is compared as the field shows it.
    QTest::newRow("nothing matched: the phrase stays") << "no such  colour" << false << "";
    // With the whole phrase selected, typing "#" replaces it, so the text becomes "#". The message
    // must then disappear and the right text margin go back to 0.
    QTest::newRow("a new phrase ends the message") << "no such colour" << false << "#";
}

// The main widget answers a phrase that matched nothing: the field keeps
// what was typed, selected for the next try, and a message beside it, with
// a name for a screen reader, says so until the text changes.
void TestSearchWidget::nothingMatched()
{
    QFETCH(QString, typed);
    QFETCH(bool, found);
    QFETCH(QString, then);

    QVERIFY(writeFixture());
    SearchWidget *search = newShownWidget();
    QLineEdit *edit = search->edit();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // As the main widget does, while the phrase is handed over.
    connect(search, &SearchWidget::searchForPhrase, search, [search, found](const QString &) {
        if (!found)
            search->showNothingMatched();
    });

    QTest::keyClicks(edit, typed);
    const QString written = edit->text();
    QTest::keyClick(edit, Qt::Key_Return);
    // The label exists whether or not anything matched; only its visibility changes.
    QLabel *message = search->noMatchLabel();
    QVERIFY(message);
    if (found) {
        QCOMPARE(edit->text(), QString());
        QVERIFY2(!message->isVisible(), "a message after a match");
        return;
    }
    QCOMPARE(edit->text(), written);
    QVERIFY2(message->isVisible(), "nothing says that nothing matched");
    QCOMPARE(message->text(), QStringLiteral("No match"));
    QCOMPARE(message->accessibleName(), message->text());
    // The whole phrase is selected, so the next keystroke replaces it.
    QCOMPARE(edit->selectedText(), written);
    // Inside the field, clear of the typed text.
    const QRect inField(message->mapTo(search, QPoint(0, 0)), message->size());
    QVERIFY2(edit->geometry().contains(inField), "the message lies outside the field");
    // The field's right text margin has to be at least the label's width, so typed text never runs
    // underneath the message.
    QVERIFY2(edit->textMargins().right() >= message->width(), "the text runs under the message");
    const QImage image = search->grab().toImage();
    int bright = 0;
    // The loop counts pixels with red above 200 and green above 150; more than 10 of them inside
    // the label's area shows the message was actually painted over the field.
    for (int y = inField.top(); y <= inField.bottom(); ++y) {
        for (int x = inField.left(); x <= inField.right(); ++x)
            bright += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) > 150;
    }
    QVERIFY2(bright > 10, "the message is not painted");

    if (then.isEmpty())
        return;
    QTest::keyClicks(edit, then);
    QCOMPARE(edit->text(), then.toUpper());
    QVERIFY2(!message->isVisible(), "the message stays over a new phrase");
    // Once the message is hidden, the margin it reserved is given back.
    QCOMPARE(edit->textMargins().right(), 0);
}

// Typed text upright, the placeholder of an empty field in italics.
void TestSearchWidget::fontFollowsFocus()
{
    QVERIFY(writeFixture());
    SearchWidget *search = newShownWidget();
    QLineEdit *edit = search->edit();
    // Empty and without focus, the field shows its placeholder in italics.
    QCOMPARE(edit->font(), Velmar::italicFont(2));

    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // With the focus the field switches to the upright font even while it is still empty.
    QCOMPARE(edit->font(), Velmar::regularFont(2));

    // Leaving with text keeps it upright.
    QTest::keyClicks(edit, QStringLiteral("q"));
    search->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    // Moving the focus to the search widget is how the field loses it here; since the field still
    // holds text, the font stays upright.
    QCOMPARE(edit->font(), Velmar::regularFont(2));

    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->clear();
    search->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    // Only an empty field without focus goes back to italics, so the text is cleared while the
    // field still has the focus and then the focus is moved away.
    QCOMPARE(edit->font(), Velmar::italicFont(2));
}

void TestSearchWidget::rollButtonClick_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("direction");

    // Direction values are stored as int so they can go in a data column; the same rows feed
    // rollButtonRepeats and pressedButtonShowsDownImage.
    QTest::newRow("forward") << true << int(Velmar::Forward);
    QTest::newRow("backward") << false << int(Velmar::Backward);
}

void TestSearchWidget::rollButtonClick()
{
    QFETCH(bool, forward);
    QFETCH(int, direction);

    QVERIFY(writeFixture());
    SearchWidget *search = newShownWidget();
    RollButton *button = forward ? search->forwardButton() : search->backwardButton();
    QSignalSpy rolls(search, &SearchWidget::roll);
    QSignalSpy phrases(search, &SearchWidget::searchForPhrase);

    // The click lands in the button's centre, so it counts as a click inside the button.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());

    QCOMPARE(rolls.count(), 1);
    // The roll signal carries a Velmar::Direction, which is read back from the QVariant and cast
    // to int to match the data column.
    QCOMPARE(int(rolls.first().first().value<Velmar::Direction>()), direction);
    QCOMPARE(phrases.count(), 0);
}

void TestSearchWidget::rollButtonRepeats_data()
{
    rollButtonClick_data();
}

// Held down, a roll button keeps rolling until it is released.
void TestSearchWidget::rollButtonRepeats()
{
    QFETCH(bool, forward);
    QFETCH(int, direction);

    QVERIFY(writeFixture());
    SearchWidget *search = newShownWidget();
    RollButton *button = forward ? search->forwardButton() : search->backwardButton();
    QSignalSpy rolls(search, &SearchWidget::roll);

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    // QTRY_VERIFY2 polls until its timeout, so at least three rolls must arrive while the button
    // stays pressed, which only auto-repeat can produce.
    QTRY_VERIFY2(rolls.count() >= 3, qPrintable(QStringLiteral("%1 rolls while held").arg(rolls.count())));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());

    // Every repeated roll must carry the held button's direction.
    for (const QList<QVariant> &arguments : rolls)
        QCOMPARE(int(arguments.first().value<Velmar::Direction>()), direction);
    // Released, it stops.
    const int afterRelease = rolls.count();
    // Waiting for the repeat delay plus two intervals gives a still-running repeat time to fire
    // again, so an unchanged count means the repeat stopped on release.
    QTest::qWait(2 * button->autoRepeatInterval() + button->autoRepeatDelay());
    QCOMPARE(rolls.count(), afterRelease);
}

void TestSearchWidget::paintsGlassButtonsAndFrame()
{
    QVERIFY(writeFixture());
    SearchWidget *search = newShownWidget();
    // The grab has the search widget's own coordinates, so glass and button geometries index it
    // directly.
    const QImage image = search->grab().toImage();

    QString mismatch = pixelMismatch(image, search->glassRect().center(), glassColor, QStringLiteral("glass"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    mismatch = pixelMismatch(image, search->forwardButton()->geometry().center(), forwardNormal,
                             QStringLiteral("forward button"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    mismatch = pixelMismatch(image, search->backwardButton()->geometry().center(), backwardNormal,
                             QStringLiteral("backward button"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // The opaque inner outline, its left and top edges between the rounded
    // corners.
    const int editRight = search->edit()->geometry().right();
    // frameRectFor is given the widget's real height, so the frame checked here is the one
    // actually painted. Its left edge is checked at mid height and its top edge at mid width, both
    // away from the rounded corners.
    const QRect inner = SearchWidget::frameRectFor(editRight, search->height(), false);
    for (const QPoint &point : {QPoint(inner.left(), inner.center().y()), QPoint(inner.center().x(), inner.top())}) {
        mismatch = pixelMismatch(image, point, frameColor, QStringLiteral("inner frame"));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
    // Right of the frame, left of the buttons: nothing painted.
    const QColor outside = m_host->grab().toImage().pixelColor(QPoint(editRight + 10, inner.center().y()) + QPoint(10, 10));
    // The point is 10 pixels right of the field's right edge in widget coordinates, plus (10, 10)
    // for the host. With editRight 155 that is x 165, between the frame's right edge at 160 and
    // the backward button at 170. It is grabbed from the host, so an unpainted pixel shows the
    // host colour.
    QCOMPARE(outside.rgb(), hostColor.rgb());
}

void TestSearchWidget::pressedButtonShowsDownImage_data()
{
    rollButtonClick_data();
}

void TestSearchWidget::pressedButtonShowsDownImage()
{
    QFETCH(bool, forward);

    QVERIFY(writeFixture());
    SearchWidget *search = newShownWidget();
    RollButton *button = forward ? search->forwardButton() : search->backwardButton();
    // setDown changes the button's pressed state without any mouse event, so the down image can be
    // checked on its own.
    button->setDown(true);
    QImage image = button->grab().toImage();
    QCOMPARE(image.pixelColor(button->rect().center()).rgb(), (forward ? forwardDown : backwardDown).rgb());
    button->setDown(false);
    image = button->grab().toImage();
    // Releasing the pressed state must bring back the normal image.
    QCOMPARE(image.pixelColor(button->rect().center()).rgb(), (forward ? forwardNormal : backwardNormal).rgb());
}

// The field paints the piece of the main background under it, and its
// text in white.
void TestSearchWidget::fieldShowsBackgroundAndWhiteText()
{
    QVERIFY(writeFixture());
    // The field's place is laid out before the widget is first shown, so
    // the brush fits from the start.
    m_host = std::make_unique<QWidget>();
    // The widget is built and given its background before the host is shown and is not moved, so
    // its coordinates match the host's and the field's geometry can index the host grab.
    auto *search = new SearchWidget(m_host.get());
    // The background is one flat colour as large as the whole widget, so any part of it behind the
    // field must read mainBackground.
    search->setBackgroundImage(filled(Velmar::searchWidgetFixedSize, mainBackground));
    QPalette palette = m_host->palette();
    palette.setColor(QPalette::Window, hostColor);
    m_host->setPalette(palette);
    m_host->setAutoFillBackground(true);
    m_host->resize(Velmar::searchWidgetFixedSize);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));

    QLineEdit *edit = search->edit();
    QCOMPARE(edit->palette().color(QPalette::Text), QColor(Qt::white));
    // The placeholder is white at alpha 128, so over the mainBackground it blends to roughly (255,
    // 128, 255); its green stays below 230, and hasWhitePixel does not count it as white.
    QCOMPARE(edit->palette().color(QPalette::PlaceholderText), QColor(255, 255, 255, 128));
    QImage image = m_host->grab().toImage();
    const QRect field = edit->geometry();
    // Three pixels in from the field's right edge, at mid height, lie past the short placeholder,
    // so only the background should show there.
    const QPoint emptyPart(field.right() - 3, field.center().y());
    QString mismatch = pixelMismatch(image, emptyPart, mainBackground, QStringLiteral("field background"));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QVERIFY2(!hasWhitePixel(image, field), "white pixels in the empty field");

    // Wide capitals give enough fully white pixels to find.
    edit->setText(QStringLiteral("WWW"));
    image = m_host->grab().toImage();
    QVERIFY2(hasWhitePixel(image, field), "no white text in the field");
}

// The frame around the field turns the focus mark's blue while the field
// has the focus, however it came there, and back when it leaves.
void TestSearchWidget::frameShowsTheFocus()
{
    QVERIFY(writeFixture());
    SearchWidget *search = newShownWidget();
    // The widget's window is activated again and checked, because the frame colour follows real
    // focus, which needs an active window.
    search->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(search->window()));
    QLineEdit *edit = search->edit();
    const QRect frame = SearchWidget::frameRectFor(edit->geometry().right(), search->height(), false);
    // The middle of the frame's lower edge, left of the buttons.
    const QPoint probe((frame.left() + frame.right()) / 2, frame.bottom());
    const auto frameIsBlue = [search, &probe] {
        // Pending events are processed first, so a repaint triggered by the latest focus change is
        // in the grab before the pixel is tested.
        QCoreApplication::processEvents();
        return Velmar::Testing::isMarkBlue(search->grab().toImage().pixelColor(probe));
    };
    QVERIFY2(!frameIsBlue(), "the frame is blue without the focus");
    // The focus comes in by a mouse reason and leaves by another reason, so the frame must react
    // to the focus itself, whatever reason brought it.
    edit->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    QVERIFY2(frameIsBlue(), "the frame does not show the field's focus");
    search->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(!edit->hasFocus());
    QVERIFY2(!frameIsBlue(), "the frame stays blue after the focus left");
}

// QTEST_MAIN creates the application and runs every private slot in declaration order, with init
// before and cleanup after each one. The moc include is needed because the test class with
// Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(TestSearchWidget)
#include "tst_searchwidget.moc"
