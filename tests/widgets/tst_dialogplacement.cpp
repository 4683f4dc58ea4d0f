// Every window the picker opens opens over the picker, on the picker's
// screen: here on the second of two screens side by side, where a window
// placed by the primary screen would open on the first.

#include "CollectionFileBuilder.h"
#include "FixtureFiles.h"
#include "SuiteSandbox.h"
#include "Engine.h"
#include "db/ColorEntry.h"
#include "settings/Settings.h"
#include "widgets/AboutBox.h"
#include "widgets/CapsureSelectDialog.h"
#include "widgets/MainWidget.h"
#include "widgets/PaletteFileDialog.h"
#include "widgets/SelectNearestColorDialog.h"
#include "widgets/WindowModalMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QtTest>

#include <memory>

using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;

namespace {

// The collection the fixture adds and enables in init, and that init then records as the last one
// used.
const QUuid collection(QStringLiteral("{d1a10600-0000-4000-8000-000000000001}"));
// The picker stands on the second screen, away from its edges.
const QRect pickerGeometry(1280 + 300, 200, 800, 600);

// One value per row of overThePicker_data; the switch in overThePicker builds a different window
// for each.
enum class Kind { AboutBox, QtAbout, MessageBox, SaveDialog, OpenDialog, CapsureDialog, NearestDialog };

// Two screens of 1280 x 1024 side by side, the primary one on the left.
QByteArray twoScreens()
{
    // A layout for the offscreen platform's configfile option: the right screen starts at x =
    // 1280, so pickerGeometry, x 1580 to 2380 and y 200 to 800, lies wholly inside it.
    return QByteArrayLiteral(R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "right", "x": 1280, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
}

} // namespace

class TestDialogPlacement : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void overThePicker_data();
    void overThePicker();
};

void TestDialogPlacement::initTestCase()
{
    // The suite relies on main having set up the two screens; on any other layout every later
    // comparison with the right screen would be meaningless, so it stops here.
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 1024));
}

void TestDialogPlacement::init()
{
    // Each row gets a fresh sandbox folder holding a collections database with the global
    // collection and one enabled collection, and the engine is started on that folder; cleanup
    // closes the sandbox again.
    QVERIFY(startSandbox());
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("collections.db")));
    file.addGlobalCollection();
    file.addCollection(1, collection, QStringLiteral("Placed"), 1);
    file.enableCollection(1);
    QVERIFY(finishFixture(file));
    // The results are compared as ints so that a failure prints numbers.
    QCOMPARE(int(Velmar::initializeEngine(QString(), m_folder->path())), int(Velmar::DB::ResultOk));
    Velmar::Settings::setLastUsedCollection(collection);
}

void TestDialogPlacement::cleanup()
{
    finishSandbox();
}

void TestDialogPlacement::overThePicker_data()
{
    QTest::addColumn<Kind>("kind");

    QTest::newRow("about box") << Kind::AboutBox;
    QTest::newRow("Qt's about box, from the about box") << Kind::QtAbout;
    QTest::newRow("message box") << Kind::MessageBox;
    QTest::newRow("save dialog") << Kind::SaveDialog;
    QTest::newRow("open dialog") << Kind::OpenDialog;
    QTest::newRow("Capsure dialog") << Kind::CapsureDialog;
    QTest::newRow("nearest-colour dialog") << Kind::NearestDialog;
}

void TestDialogPlacement::overThePicker()
{
    QFETCH(Kind, kind);

    // The picker's window, and inside it the widget that opens the dialog.
    QWidget picker;
    // The picker's centre is (1580 + 400, 200 + 300) = (1980, 500); the final check measures
    // against it.
    picker.setGeometry(pickerGeometry);
    auto *opener = new QWidget(&picker);
    opener->setGeometry(20, 400, 200, 100);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // initTestCase put the primary screen at the origin, so index 1 is taken to be the right-hand
    // screen.
    QScreen *right = QGuiApplication::screens().at(1);
    QCOMPARE(picker.screen(), right);

    // aboutBox is only filled for the QtAbout row. dialog is a QPointer because WA_DeleteOnClose
    // deletes the window when it closes.
    std::unique_ptr<Velmar::AboutBox> aboutBox;
    QPointer<QDialog> dialog;
    // Two default entries are enough for the Capsure and nearest-colour dialogs to be built.
    const QVector<Velmar::DB::ColorEntry> entries(2);
    const QStringList filters {QStringLiteral("Palettes (*.palette)")};
    switch (kind) {
    case Kind::AboutBox:
        dialog = Velmar::createAboutBox(opener);
        break;
    case Kind::QtAbout: {
        // Qt's box runs modally inside the click: it is looked at from there.
        aboutBox.reset(Velmar::createAboutBox(opener));
        aboutBox->show();
        QVERIFY(QTest::qWaitForWindowExposed(aboutBox.get()));
        break;
    }
    case Kind::MessageBox:
        dialog = Velmar::windowModalMessageBox(QMessageBox::Warning, QStringLiteral("Palette"),
                                               QStringLiteral("The file could not be read."), QMessageBox::Ok, opener);
        break;
    case Kind::SaveDialog:
    case Kind::OpenDialog:
        dialog = new Velmar::PaletteFileDialog(opener, QStringLiteral("Palette"), QDir::tempPath(),
                                               kind == Kind::SaveDialog ? QFileDialog::AcceptSave
                                                                        : QFileDialog::AcceptOpen,
                                               filters, filters.first());
        break;
    case Kind::CapsureDialog:
        dialog = new Velmar::CapsureSelectDialog(entries, opener);
        dialog->setWindowModality(Qt::WindowModal);
        break;
    case Kind::NearestDialog:
        dialog = new Velmar::SelectNearestColorDialog(QColor(120, 90, 60), entries, opener);
        dialog->setWindowModality(Qt::WindowModal);
        break;
    }

    QRect opened;
    QScreen *screen = nullptr;
    // Records where the window opened and on which screen, while it is still open.
    const auto look = [&](QWidget *window) {
        opened = window->geometry();
        screen = window->screen();
    };
    if (kind == Kind::QtAbout) {
        // The click below does not return until Qt's box is closed. This zero-time timer is run by
        // the box's own modal event loop, so it can find the box as the active modal widget,
        // measure it and close it, which lets click() return.
        QTimer::singleShot(0, aboutBox.get(), [&]() {
            auto *qtAbout = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(qtAbout);
            QVERIFY(QTest::qWaitForWindowExposed(qtAbout));
            look(qtAbout);
            qtAbout->close();
        });
        // The button is found by its object name; if the name changes, this row fails at the next
        // check.
        auto *button = aboutBox->findChild<QPushButton *>(QStringLiteral("qtLicenseButton"));
        QVERIFY(button);
        button->click();
    } else {
        QVERIFY(dialog);
        // Closing the dialog deletes it, and the QPointer then turns null.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        look(dialog);
        dialog->close();
    }

    // A default QRect is invalid, so the rect is only valid if look() actually ran.
    QVERIFY2(opened.isValid(), "the window did not open");
    QCOMPARE(screen, right);
    // Available geometry leaves out any space the platform reserves, so the whole window must also
    // sit inside the usable part of the screen.
    QVERIFY2(right->availableGeometry().contains(opened),
             qPrintable(QStringLiteral("opened at %1,%2 %3 x %4, past its screen")
                            .arg(opened.x()).arg(opened.y()).arg(opened.width()).arg(opened.height())));
    // Centred over the picker, give or take what a title bar would shift.
    const QPoint offset = opened.center() - picker.geometry().center();
    // The tolerance allows a decoration shift of up to 24 pixels across and 48 down. For example,
    // a window whose centre is (1990, 530) has an offset of (10, 30) and passes.
    QVERIFY2(qAbs(offset.x()) <= 24 && qAbs(offset.y()) <= 48,
             qPrintable(QStringLiteral("its centre is %1,%2 off the picker's").arg(offset.x()).arg(offset.y())));
}

int main(int argc, char **argv)
{
    // Two screens on the offscreen platform, from a file it reads at start.
    QTemporaryFile screens;
    // The offscreen platform reads its config file when QApplication is constructed, so the file
    // must be written and named in the variable first. On any other platform nothing changes, and
    // initTestCase checks whatever screens it has.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screens.open()) {
        screens.write(twoScreens());
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    }
    QApplication app(argc, argv);
    TestDialogPlacement suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "tst_dialogplacement.moc"
