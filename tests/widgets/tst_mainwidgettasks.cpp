/*
 * Drives the main widget through its task buttons, its save and load dialogs, its help and link
 * pages, its file watcher, its edit-focus signals, its slide animation and how it shows collection
 * texts. Each function starts a case with env.startCase, and cleanup ends it. env.desktop()
 * records each dialog and URL the widget asks for and returns the answers set in answerPath,
 * answerFilter and pagesOpen, so no real dialog or browser opens. Private slots are reached by
 * name through QMetaObject::invokeMethod or by emitting signals. Effects are then read back
 * through Settings, signal spies and child widgets.
 */
#include "PickerSuiteSupport.h"

#include "MessageBoxAnswer.h"
#include "PermissionChecksOn.h"

#include "CollectionFileBuilder.h"
#include "Engine.h"
#include "FixtureFiles.h"
#include "db/PageQueries.h"
#include "util/ThemeLookups.h"
#include "widgets/AboutButton.h"
#include "widgets/ImageButton.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/HelpButton.h"
#include "widgets/TaskButton.h"

#include "widgets/AboutBox.h"
#include "widgets/CapsureSelectDialog.h"
#include "widgets/MyPaletteWidget.h"
#include "widgets/SelectNearestColorDialog.h"
#include "widgets/SpokenNotice.h"

#include <QFileInfo>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTextDocument>
#include <QtTest>

#include <sys/stat.h>

using Velmar::MainWidget;
using Velmar::PaletteFileFormat;
using Velmar::Fixtures::CollectionFileBuilder;
using namespace PickerSuite;
namespace DB = Velmar::DB;
namespace Settings = Velmar::Settings;

namespace {

// Id of the one collection that writeLinkCollection builds and makes the last used one, so that a
// widget built afterwards opens it.
const QUuid linkCollection(QStringLiteral("{0d15ea5e-0000-4000-8000-000000000003}"));

// A chip of the collection's fourth page in the cell.
void fillPaletteCell(const QPoint &cell, const QUuid &collection = interiors())
{
    // Looks up row 2 of page 4, as getRowByIndex counts them; if there is no such row, the cell is
    // left unchanged and no error is reported.
    DB::ColorEntry row;
    if (DB::getRowByIndex(collection, 4, 2, row) != DB::ResultOk)
        return;
    // The cell stores a reference made of collection, page id and row id, not the colour itself.
    DB::ItemIndex index;
    index.collection = collection;
    index.pageId = row.pageId;
    index.rowId = row.id;
    Settings::setMyPaletteEntry(cell, index);
}

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opened and all bytes were written; Truncate drops older, longer content
// first.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

// Each private slot is one Qt Test function; a _data slot supplies the rows for the function of
// the same name, and cleanup runs after every function so that one function's case and link folder
// do not leak into the next.
class TestMainWidgetTasks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void buttonRegistry();
    void buttonsRunTheirCommands();

    void saveDialog_data();
    void saveDialog();
    void dialogsStartWhereTheLastFileWas_data();
    void dialogsStartWhereTheLastFileWas();
    void cancelledDialogsDoNothing();
    void saveAsksBeforeReplacing_data();
    void saveAsksBeforeReplacing();
    void saveAndLoadRoundTrip();
    void onlyLoadedOrSavedFilesBecomeTheLastPath_data();
    void onlyLoadedOrSavedFilesBecomeTheLastPath();

    void helpLink_data();
    void helpLink();
    void linkPages_data();
    void linkPages();
    void linkPageTemporaryFileGoesWithTheWidget();
    void pageWithoutProgramIsNamed_data();
    void pageWithoutProgramIsNamed();

    void capsureWatcherFollowsTheFile();
    void capsureWatcherWithoutFolder();
    void capsureWatcherIdleForCollectionWithoutCapsure();

    void editFocusSignals();
    void fullSizeViewSlides();
    void newSlideTakesOverTheRunningOne_data();
    void newSlideTakesOverTheRunningOne();
    void aboutBox();
    void collectionTextsStandAsWritten();
    void colorCodeOfAPaletteCell();

private:
    // Builds links.db with one enabled collection carrying the given help link, an optional header
    // link and locale texts, then makes it the last used collection; returns false if the fixture
    // could not be finished.
    bool writeLinkCollection(const QString &helpLink, const QHash<QString, QString> &texts = {},
                             const QString &headerLink = QString());

    // Shared fixture: the sample files, the case started in each function, and the recording
    // desktop reached through env.desktop().
    Environment env;
    // Application folder kept for the whole run; initTestCase puts the library file here, and
    // helpLink expects %APP% in links to become the canonical path of this folder.
    QTemporaryDir m_app;
    Velmar::Testing::SettingsSandbox *m_startSettings = nullptr;
    // Folder holding links.db; each writeLinkCollection call replaces it and cleanup releases it.
    std::unique_ptr<Velmar::Testing::DatabaseFolder> m_linkFolder;
};

void TestMainWidgetTasks::initTestCase()
{
    // The samples must be on disk first, because startCase and the engine read them.
    QVERIFY(env.writeSamples());
    // The help link names the library's folder.
    QVERIFY(m_app.isValid());
    // The engine is given this file as its library path; only its location matters, since the help
    // links turn %APP% into the folder it lies in.
    QVERIFY(writeFile(m_app.filePath(QStringLiteral("libchromary.so")), "lib"));
    // Settings written during start-up stay inside this sandbox, which ends with initTestCase.
    Velmar::Testing::SettingsSandbox settings;
    QVERIFY(env.startCase(interiors()));
    // The engine is set up once, against the interiors case; later functions only start and end
    // cases on top of it.
    QCOMPARE(Velmar::initializeEngine(m_app.filePath(QStringLiteral("libchromary.so")), Velmar::databaseFolder),
             DB::ResultOk);
    env.endCase();
}

void TestMainWidgetTasks::cleanup()
{
    // QVERIFY and QCOMPARE leave a function on failure, so the case is ended here; otherwise the
    // next function would start on top of it.
    env.endCase();
    // Drops the link folder so that a link collection written by one function is not found by the
    // next.
    m_linkFolder.reset();
}

bool TestMainWidgetTasks::writeLinkCollection(const QString &helpLink, const QHash<QString, QString> &texts,
                                              const QString &headerLink)
{
    // Assigning a new folder deletes any earlier one first.
    m_linkFolder = std::make_unique<Velmar::Testing::DatabaseFolder>();
    CollectionFileBuilder file(m_linkFolder->filePath(QStringLiteral("links.db")));
    file.addCollection(1, linkCollection, QStringLiteral("Links"), 1);
    file.enableCollection(1);
    // help.link is always written, even when empty; header.link only when one is given.
    file.addSetting(1, QStringLiteral("help.link"), helpLink);
    if (!headerLink.isEmpty())
        file.addSetting(1, QStringLiteral("header.link"), headerLink);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        file.addLocale(1, it.key(), it.value());
    file.addPage(1, Velmar::Testing::makePage(1, 1));
    if (!Velmar::Testing::finishFixture(file))
        return false;
    // The widgets built after this call are expected to open this collection; helpLink and the
    // text checks rely on that.
    Settings::setLastUsedCollection(linkCollection);
    return true;
}

void TestMainWidgetTasks::buttonRegistry()
{
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    // A new widget has three task buttons: key 3 is the help button and key 1 is not.
    QCOMPARE(widget.taskButtonKeys(), (QList<ushort> {1, 2, 3}));
    QVERIFY(qobject_cast<Velmar::HelpButton *>(widget.taskButton(3)));
    QVERIFY(!qobject_cast<Velmar::HelpButton *>(widget.taskButton(1)));
    // Key 4 has no button yet, so the widget hands back a hidden placeholder instead of null.
    Velmar::TaskButton *placeholder = widget.taskButton(4);
    QVERIFY(placeholder->isHidden());

    // The about button takes the next key, 4.
    QCOMPARE(widget.addAboutButton(), ushort(4));
    QVERIFY(qobject_cast<Velmar::AboutButton *>(widget.taskButton(4)));
    // Custom keys start at 1000. Argument 2 puts 1000 after key 2; a second call with 2 puts 1001
    // in that place and pushes 1000 back, giving {1, 2, 1001, 1000, 3, 4}.
    QCOMPARE(widget.addCustomTaskButton(2), ushort(1000));
    QCOMPARE(widget.taskButtonKeys(), (QList<ushort> {1, 2, 1000, 3, 4}));
    QCOMPARE(widget.addCustomTaskButton(2), ushort(1001));
    QCOMPARE(widget.taskButtonKeys(), (QList<ushort> {1, 2, 1001, 1000, 3, 4}));
    // An explicit key is kept as given; with 77, which lies past the end of the row, the button
    // goes last.
    QCOMPARE(widget.addTaskButton(1500, 77), ushort(1500));
    QCOMPARE(widget.taskButtonKeys().last(), ushort(1500));
    // The next custom key is expected to be 1501, one above 1500, not 1002.
    QCOMPARE(widget.addCustomTaskButton(0), ushort(1501));

    // A key stands once in the row; the button it replaces is hidden.
    Velmar::TaskButton *first = widget.taskButton(1000);
    // Adding key 1000 again at 1 moves the key and drops its old place, giving {1, 1000, 2, 1001,
    // 3, 4, 1500, 1501}; taskButton(1000) then returns the new button.
    widget.addTaskButton(1000, 1);
    QCOMPARE(widget.taskButtonKeys(), (QList<ushort> {1, 1000, 2, 1001, 3, 4, 1500, 1501}));
    QVERIFY(widget.taskButton(1000) != first);
    // The replaced button is checked only after the widget is shown and laid out, where it must be
    // hidden.
    widget.show();
    widget.layoutTaskButtons();
    QVERIFY(first->isHidden());
    // An unknown key, here 999, returns the same placeholder, which is still hidden.
    QCOMPARE(widget.taskButton(999), placeholder);
    QVERIFY(placeholder->isHidden());
}

void TestMainWidgetTasks::buttonsRunTheirCommands()
{
    QVERIFY(env.startCase(interiors()));
    // My palette enables saving only with a chip in it.
    fillPaletteCell(QPoint(0, 0));
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    // The first two buttons carry the collection's localized save and load captions.
    QCOMPARE(widget.taskButton(1)->text(), Velmar::localized(interiors(), QStringLiteral("mypalette.palette.save")));
    QCOMPARE(widget.taskButton(2)->text(), Velmar::localized(interiors(), QStringLiteral("mypalette.palette.load")));

    // Each click reaches the recording desktop: save opens one save dialog, load opens one open
    // dialog, and help opens one URL.
    QTest::mouseClick(widget.taskButton(1), Qt::LeftButton);
    QCOMPARE(env.desktop().saveCalls.size(), 1);
    QTest::mouseClick(widget.taskButton(2), Qt::LeftButton);
    QCOMPARE(env.desktop().openCalls.size(), 1);
    QTest::mouseClick(widget.taskButton(3), Qt::LeftButton);
    QCOMPARE(env.desktop().openedUrls.size(), 1);
}

void TestMainWidgetTasks::saveDialog_data()
{
    // Columns: the format stored before the save, whether the text filter is picked, the name
    // typed, how the text filter is offered, and the format and file name expected afterwards.
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<int>("storedFormat");
    QTest::addColumn<bool>("chooseText");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("textOffered");
    QTest::addColumn<bool>("textPreselected");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("saved");

    // Typing house with the palette filter yields house.palette; with the text filter it yields
    // house.txt.
    QTest::newRow("palette, suffix added") << interiors() << 0 << false << "house" << true << false << 0
                                           << "house.palette";
    QTest::newRow("text chosen, suffix added") << interiors() << 0 << true << "house" << true << false << 1
                                               << "house.txt";
    // A stored format 1 preselects the text filter, and the typed list.txt already has the suffix,
    // so it stays as it is.
    QTest::newRow("text stored last is preselected") << interiors() << 1 << true << "list.txt" << true << true << 1
                                                     << "list.txt";
    // The trailing dot is dropped before the suffix is added, so house. becomes house.palette.
    QTest::newRow("trailing dot") << interiors() << 0 << false << "house." << true << false << 0 << "house.palette";
    // A name that already has a suffix of its own keeps it, even with the palette filter.
    QTest::newRow("own suffix kept") << interiors() << 0 << false << "house.xml" << true << false << 0 << "house.xml";
    // lantern offers no text export, so even with format 1 stored only the palette filter appears,
    // and format 0 is stored afterwards.
    QTest::newRow("no text export: palette only") << lantern() << 1 << false << "glaze" << false << false << 0
                                                  << "glaze.palette";
}

void TestMainWidgetTasks::saveDialog()
{
    QFETCH(QUuid, collection);
    QFETCH(int, storedFormat);
    QFETCH(bool, chooseText);
    QFETCH(QString, typed);
    QFETCH(bool, textOffered);
    QFETCH(bool, textPreselected);
    QFETCH(int, format);
    QFETCH(QString, saved);
    QVERIFY(env.startCase(collection));
    // The stored format decides which filter the dialog preselects.
    Settings::setMyPaletteSaveFileFormat(storedFormat);
    // A chip in cell (1, 0) gives the save something to write.
    fillPaletteCell(QPoint(1, 0), collection);
    MainWidget widget(&Velmar::mainWidgetInstance);
    // Records the format and path that the widget hands on to be written.
    QSignalSpy save(&widget, &MainWidget::savePaletteTo);

    // Both filters are built from the collection's localized names, so the expected strings follow
    // whatever texts the sample carries.
    const QString paletteFilter = QStringLiteral("%1 (*.palette)")
                                      .arg(Velmar::localized(collection, QStringLiteral("common.filedialog.palettefile.filtername")));
    const QString textFilter = QStringLiteral("%1 (*.txt)")
                                   .arg(Velmar::localized(collection, QStringLiteral("common.filedialog.textfile.filtername")));
    QTemporaryDir target;
    // The recording desktop returns answerPath and answerFilter as the user's choice.
    env.desktop().answerPath = target.filePath(typed);
    env.desktop().answerFilter = chooseText ? textFilter : paletteFilter;
    // Calls the private slot by name, as a click on the save button would.
    QVERIFY(QMetaObject::invokeMethod(&widget, "saveButtonClicked"));

    QCOMPARE(env.desktop().saveCalls.size(), 1);
    const Desktop::DialogCall call = env.desktop().saveCalls.first();
    QCOMPARE(call.caption,
             Velmar::localized(collection, QStringLiteral("common.filedialog.palettefile.savedialogcaption")));
    // With text export, the two filters are joined by ";;", the separator Qt file dialogs use
    // between filters.
    QCOMPARE(call.filter, textOffered ? paletteFilter + QStringLiteral(";;") + textFilter : paletteFilter);
    QCOMPARE(call.selectedFilter, textPreselected ? textFilter : paletteFilter);

    const QString path = target.filePath(saved);
    QCOMPARE(save.count(), 1);
    // The signal carries the format as its first argument and the final path, suffix included, as
    // its second.
    QCOMPARE(save.first().at(0).value<PaletteFileFormat>(), PaletteFileFormat(format));
    QCOMPARE(save.first().at(1).toString(), path);
    // Both the format chosen and the path are remembered for the next dialog.
    QCOMPARE(Settings::myPaletteSaveFileFormat(), format);
    QCOMPARE(Settings::myPaletteLastSavePath(), path);
    // The file must exist on disk, not only be announced by the signal.
    QVERIFY2(QFileInfo::exists(path), "My palette wrote no file");
}

void TestMainWidgetTasks::dialogsStartWhereTheLastFileWas_data()
{
    QTest::addColumn<bool>("lastFileExists");
    QTest::addColumn<bool>("documentsExists");
    QTest::addColumn<QString>("startFolder"); // below the home folder

    // In the last row startFolder is empty, so the expected start is the home folder itself.
    QTest::newRow("last file still there") << true << false << "last";
    QTest::newRow("last file deleted") << false << true << "Documents";
    QTest::newRow("last file deleted, no documents folder") << false << false << "";
}

// Without the last file the dialogs start in the documents folder, or at
// home when there is none: a folder that does not exist would open them in
// the host's working directory.
void TestMainWidgetTasks::dialogsStartWhereTheLastFileWas()
{
    QFETCH(bool, lastFileExists);
    QFETCH(bool, documentsExists);
    QFETCH(QString, startFolder);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    // HOME is pointed at a fresh folder so that the documents location is known. The scope guard
    // restores it even when a check leaves early.
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restoreHome = qScopeGuard([&realHome] { qputenv("HOME", realHome); });
    const QString documents = home.filePath(QStringLiteral("Documents"));
    // Confirms that QStandardPaths follows the changed HOME before the checks rely on it.
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);
    if (documentsExists)
        QVERIFY(QDir().mkpath(documents));

    QVERIFY(env.startCase(interiors()));
    // The last file's folder exists in every row; only the file itself varies.
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("last"))));
    const QString last = home.filePath(QStringLiteral("last/last.palette"));
    Settings::setMyPaletteLastSavePath(last);
    if (lastFileExists)
        QVERIFY(writeFile(last, "<palette/>"));
    MainWidget widget(&Velmar::mainWidgetInstance);
    // Both dialogs are opened; only the recorded calls are checked afterwards.
    QVERIFY(QMetaObject::invokeMethod(&widget, "saveButtonClicked"));
    QVERIFY(QMetaObject::invokeMethod(&widget, "loadButtonClicked"));

    const QString folder = QDir(home.path()).filePath(startFolder);
    // If the last file exists, both dialogs propose it. Otherwise they propose the default file
    // name in the fallback folder, for example <home>/Documents/<default name>, or <home>/<default
    // name> without Documents.
    const QString expected = lastFileExists
        ? last
        : QDir::cleanPath(folder) + QLatin1Char('/')
            + Velmar::localized(interiors(), QStringLiteral("common.filedialog.palettefile.defaultfilename"));
    // dir is the proposed file and directory is its folder; the save and open dialogs must agree
    // on both.
    for (const Desktop::DialogCall &call : {env.desktop().saveCalls.first(), env.desktop().openCalls.first()}) {
        QCOMPARE(call.dir, expected);
        QCOMPARE(call.directory, QDir::cleanPath(folder));
    }
    QCOMPARE(env.desktop().openCalls.first().caption,
             Velmar::localized(interiors(), QStringLiteral("common.filedialog.palettefile.opendialogcaption")));
    // The open dialog must not offer the text filter.
    QVERIFY(!env.desktop().openCalls.first().filter.contains(QStringLiteral("*.txt")));
}

void TestMainWidgetTasks::cancelledDialogsDoNothing()
{
    QVERIFY(env.startCase(interiors()));
    // Values other than the defaults, so that any change made by a cancelled dialog would show.
    Settings::setMyPaletteSaveFileFormat(1);
    Settings::setMyPaletteLastSavePath(QStringLiteral("/nowhere/old.txt"));
    MainWidget widget(&Velmar::mainWidgetInstance);
    QSignalSpy save(&widget, &MainWidget::savePaletteTo);
    QSignalSpy load(&widget, &MainWidget::loadPaletteFrom);
    // An empty answerPath makes the dialogs return no path, as on Cancel.
    env.desktop().answerPath.clear();
    QVERIFY(QMetaObject::invokeMethod(&widget, "saveButtonClicked"));
    QVERIFY(QMetaObject::invokeMethod(&widget, "loadButtonClicked"));
    QCOMPARE(save.count(), 0);
    QCOMPARE(load.count(), 0);
    // Nothing is announced either.
    QVERIFY(widget.spokenNotice()->text().isEmpty());
    QCOMPARE(Settings::myPaletteSaveFileFormat(), 1);
    QCOMPARE(Settings::myPaletteLastSavePath(), QStringLiteral("/nowhere/old.txt"));
}

void TestMainWidgetTasks::saveAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("name");
    QTest::newRow("keep the file") << false << "house";
    QTest::newRow("replace it") << true << "house";
    // The question starts with the name: shown as markup, it would offer
    // a link taken from the name.
    QTest::newRow("name that looks like markup") << false << "<a href='https:x'>house";
}

// "house" names the existing "house.palette": the dialog asks about that
// file, and a "no" saves nothing and stores nothing. The name in the
// question stands as it is.
void TestMainWidgetTasks::saveAsksBeforeReplacing()
{
    QFETCH(bool, replace);
    QFETCH(QString, name);
    QVERIFY(env.startCase(interiors()));
    fillPaletteCell(QPoint(0, 0));
    QTemporaryDir target;
    // The typed name plus the added suffix resolves to this file, which already exists with the
    // content old.
    const QString existing = target.filePath(name + QStringLiteral(".palette"));
    QVERIFY(writeFile(existing, "old"));
    // A different earlier path shows whether a refusal leaves the setting untouched.
    Settings::setMyPaletteLastSavePath(QStringLiteral("/nowhere/old.palette"));
    MainWidget widget(&Velmar::mainWidgetInstance);
    QSignalSpy save(&widget, &MainWidget::savePaletteTo);

    env.desktop().answerPath = target.filePath(name);
    // Answers the replace question with Yes or No and records its text and text format.
    Velmar::Testing::MessageBoxAnswer answer(replace ? QMessageBox::Yes : QMessageBox::No);
    QVERIFY(QMetaObject::invokeMethod(&widget, "saveButtonClicked"));

    QVERIFY2(answer.answered(), "nothing asked before replacing");
    // The question names the full file name with its suffix, not only what was typed.
    QVERIFY2(answer.text().contains(name + QStringLiteral(".palette")), qPrintable(answer.text()));
    QCOMPARE(answer.textFormat(), Qt::PlainText);
    QCOMPARE(save.count(), replace ? 1 : 0);
    // On No the old content survives; on Yes it is replaced.
    QCOMPARE(readAll(existing) == "old", !replace);
    QCOMPARE(Settings::myPaletteLastSavePath(),
             replace ? existing : QStringLiteral("/nowhere/old.palette"));
}

// A demo palette loaded through the dialog fills My palette; saved again
// and loaded back it gives the same chips.
void TestMainWidgetTasks::saveAndLoadRoundTrip()
{
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    QSignalSpy load(&widget, &MainWidget::loadPaletteFrom);
    QSignalSpy changed(&widget, &MainWidget::myPaletteChanged);

    // The demo palette from the samples is the file picked in the load dialog.
    const QString demo = QDir(env.demoPath()).filePath(Samples::demoPaletteV3FileName());
    env.desktop().answerPath = demo;
    QVERIFY(QMetaObject::invokeMethod(&widget, "loadButtonClicked"));
    QCOMPARE(load.count(), 1);
    // A .palette file is loaded in the XML format.
    QCOMPARE(load.first().at(0).value<PaletteFileFormat>(), Velmar::PaletteXmlFormat);
    QCOMPARE(load.first().at(1).toString(), demo);
    // A successful load also becomes the last path.
    QCOMPARE(Settings::myPaletteLastSavePath(), demo);
    QVERIFY(changed.count() > 0);
    // The focus is back on the Load button: a notification says what came.
    QCOMPARE(widget.spokenNotice()->text(), QStringLiteral("Palette loaded: ") + QFileInfo(demo).fileName());

    // Reads all 24 cells, 4 rows by 6 columns, as strings.
    QStringList loaded;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
            loaded << Settings::myPaletteEntry(QPoint(column, row)).toString();
    // At least one cell differs from the empty index, so the load filled something.
    QVERIFY(loaded.count(DB::ItemIndex().toString()) < loaded.size());

    QTemporaryDir folder;
    // Typed without a suffix, so the save adds .palette.
    env.desktop().answerPath = folder.filePath(QStringLiteral("copy"));
    QVERIFY(QMetaObject::invokeMethod(&widget, "saveButtonClicked"));
    const QString copy = folder.filePath(QStringLiteral("copy.palette"));
    QVERIFY(readAll(copy).contains("3.0"));

    // Clears all cells, so the reload cannot pass by simply leaving them as they were.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
            Settings::setMyPaletteEntry(QPoint(column, row), DB::ItemIndex());
    env.desktop().answerPath = copy;
    QVERIFY(QMetaObject::invokeMethod(&widget, "loadButtonClicked"));
    QStringList reloaded;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
            reloaded << Settings::myPaletteEntry(QPoint(column, row)).toString();
    // The strings, cell by cell, must match those after the first load.
    QCOMPARE(reloaded, loaded);
}

void TestMainWidgetTasks::onlyLoadedOrSavedFilesBecomeTheLastPath_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("becomesLast");

    QTest::newRow("loaded") << "load" << "palette" << true;
    QTest::newRow("load refused: not XML") << "load" << "not xml" << false;
    QTest::newRow("load refused: no colour installed") << "load" << "nothing installed" << false;
    QTest::newRow("saved") << "save" << "writable" << true;
    QTest::newRow("save failed: read-only folder") << "save" << "read-only" << false;
}

// The next dialog starts at the last path: a file that was refused or not
// written would propose its own name and folder again.
void TestMainWidgetTasks::onlyLoadedOrSavedFilesBecomeTheLastPath()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(bool, becomesLast);

    QVERIFY(env.startCase(interiors()));
    fillPaletteCell(QPoint(0, 0));
    QTemporaryDir folder;
    // An existing earlier last path, so that an unchanged setting can be told apart from the
    // chosen one.
    const QString last = folder.filePath(QStringLiteral("last.palette"));
    QVERIFY(writeFile(last, "<old/>"));
    Settings::setMyPaletteLastSavePath(last);
    // A separate folder, so that the read-only row can lock it without touching the last file.
    const QString chosenFolder = folder.filePath(QStringLiteral("chosen"));
    QVERIFY(QDir().mkpath(chosenFolder));
    const QString chosen = QDir(chosenFolder).filePath(QStringLiteral("chosen.palette"));
    MainWidget widget(&Velmar::mainWidgetInstance);
    env.desktop().answerPath = chosen;

    if (command == QLatin1String("load")) {
        QByteArray bytes = "not xml";
        // not xml is the default content. The palette row reads the demo file, and the
        // nothing-installed row uses well-formed palette XML whose one entry names a collection
        // not installed here.
        if (kind == QLatin1String("palette"))
            bytes = readAll(QDir(env.demoPath()).filePath(Samples::demoPaletteV3FileName()));
        else if (kind == QLatin1String("nothing installed"))
            bytes = "<?xml version=\"1.0\"?><delvo-palette version=\"3.0\" system=\"multi-collection\"><chips>"
                    "<chip row=\"0\" col=\"0\"><entry uuid-of-collection=\"{00000000-0000-4000-8000-000000000001}\""
                    " page-index=\"1\" row-index=\"1\" color-code=\"X\"/></chip></chips></delvo-palette>";
        QVERIFY(writeFile(chosen, bytes));
        QVERIFY(QMetaObject::invokeMethod(&widget, "loadButtonClicked"));
    } else {
        const QByteArray folderPath = QFile::encodeName(chosenFolder);
        // 0555 leaves the folder readable but not writable.
        if (kind == QLatin1String("read-only"))
            QCOMPARE(chmod(folderPath.constData(), 0555), 0);
        {
            // The save runs inside this scope, and isOk is required, so that the read-only folder
            // really refuses the write.
            Velmar::Testing::PermissionChecksOn checks;
            QVERIFY2(checks.isOk(), "capabilities not dropped");
            QVERIFY(QMetaObject::invokeMethod(&widget, "saveButtonClicked"));
        }
        // Makes the folder writable again, so the temporary folder can be removed.
        QCOMPARE(chmod(folderPath.constData(), 0755), 0);
        // The file exists exactly when the save succeeded.
        QCOMPARE(QFileInfo::exists(chosen), becomesLast);
    }
    // Only a load or save that succeeded replaces the last path; a refused one leaves
    // last.palette.
    QCOMPARE(Settings::myPaletteLastSavePath(), becomesLast ? chosen : last);

    // The next save proposes that path.
    env.desktop().answerPath.clear();
    // The recorded call shows which path the next save dialog proposes.
    QVERIFY(QMetaObject::invokeMethod(&widget, "saveButtonClicked"));
    QCOMPARE(env.desktop().saveCalls.last().dir, becomesLast ? chosen : last);
}

void TestMainWidgetTasks::helpLink_data()
{
    QTest::addColumn<QString>("link");   // empty: the sample's own
    QTest::addColumn<QString>("opened"); // %DIR%: the library's folder; %DEMO%: the demo folder;
                                         // empty: nothing opened

    QTest::newRow("sample link: the demo's help page") << QString() << "%DEMO%/help/interiors.html";
    QTest::newRow("link with %APP%") << "file:///%APP%/Contents/Resources/help/interiors.html"
                                     << "file://%DIR%/Contents/Resources/help/interiors.html";
    QTest::newRow("lower-case %app%") << "file:///%app%/help/index.html" << "file://%DIR%/help/index.html";
    QTest::newRow("fragment kept") << "file:///%APP%/help/index.html#mixing"
                                   << "file://%DIR%/help/index.html#mixing";
    QTest::newRow("query kept") << "file:///%APP%/help/index.html?lang=de" << "file://%DIR%/help/index.html?lang=de";
    // With a host, the path after the host starts with %APP%, so the folder follows the host
    // directly, as in helpdesk followed by /tmp/a.
    QTest::newRow("host kept") << "file://helpdesk/%APP%/index.html" << "file://helpdesk%DIR%/index.html";
    QTest::newRow("encoded blank kept") << "file:///%APP%/help/first%20steps.html"
                                        << "file://%DIR%/help/first%20steps.html";
    // Only the path is rewritten: %APP% in the query and fragment stays as text, and its % signs
    // come out percent-encoded as %25.
    QTest::newRow("%APP% outside the path left as text")
        << "file:///%APP%/index.html?from=%APP%#%APP%" << "file://%DIR%/index.html?from=%25APP%25#%25APP%25";
    // Links without %APP%, to a server, or on the web pass through unchanged.
    QTest::newRow("file link without %APP% unchanged") << "file:///opt/help/main.html?lang=de#part"
                                                       << "file:///opt/help/main.html?lang=de#part";
    QTest::newRow("file link to a server unchanged") << "file://helpdesk/share/main.html"
                                                     << "file://helpdesk/share/main.html";
    QTest::newRow("web link unchanged") << "https://example.org/help?page=2" << "https://example.org/help?page=2";
    // A link that does not parse, with a space in the host and a port that is not a number, opens
    // nothing.
    QTest::newRow("invalid link not opened") << "http://exa mple.org:notaport/" << QString();
}

void TestMainWidgetTasks::helpLink()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    QVERIFY(env.startCase(interiors()));
    // With an empty link the sample collection and its help link are kept.
    if (!link.isEmpty())
        QVERIFY(writeLinkCollection(link));
    MainWidget widget(&Velmar::mainWidgetInstance);
    QVERIFY(QMetaObject::invokeMethod(&widget, "helpButtonClicked"));

    if (opened.isEmpty()) {
        QVERIFY(env.desktop().openedUrls.isEmpty());
        return;
    }
    QCOMPARE(env.desktop().openedUrls.size(), 1);
    const QUrl url = env.desktop().openedUrls.first();
    // Demo rows are compared as local file paths, and the page must also exist.
    if (opened.startsWith(QStringLiteral("%DEMO%"))) {
        QVERIFY2(url.isLocalFile(), qPrintable(url.toString()));
        QCOMPARE(url.toLocalFile(), opened.replace(QStringLiteral("%DEMO%"), env.demoPath()));
        QVERIFY2(QFileInfo::exists(url.toLocalFile()), "the help page is not there");
        return;
    }
    // The expected folder is the canonical path of m_app, with symbolic links resolved.
    const QString dir = QFileInfo(m_app.path()).canonicalFilePath();
    // StrictMode makes an ill-formed expectation fail the check below instead of being repaired
    // silently.
    const QUrl expected(opened.replace(QStringLiteral("%DIR%"), dir), QUrl::StrictMode);
    QVERIFY2(expected.isValid(), qPrintable(expected.errorString()));
    // Both sides are compared fully encoded, so differences such as %20 or %25 count.
    QCOMPARE(url.toString(QUrl::FullyEncoded), expected.toString(QUrl::FullyEncoded));
}

void TestMainWidgetTasks::linkPages_data()
{
    QTest::addColumn<bool>("copyright");

    QTest::newRow("motto (left)") << false;
    QTest::newRow("copyright (right)") << true;
}

// A click on a link label writes its text into a temporary page and opens
// it; a second click rewrites the same page, whatever was in it.
void TestMainWidgetTasks::linkPages()
{
    QFETCH(bool, copyright);
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    QLabel *label = copyright ? widget.rightLink() : widget.leftLink();
    const QString key = copyright ? QStringLiteral("links/copyright") : QStringLiteral("links/motto");
    const QByteArray text =
        Velmar::localized(interiors(), copyright ? QStringLiteral("license.copyright") : QStringLiteral("motto")).toUtf8();
    QVERIFY(label->text().contains(QStringLiteral("href=\"%1\"").arg(key)));

    // Clicked in the middle, so that the press lands on the link text.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(label->width() / 2, label->height() / 2));
    QCOMPARE(env.desktop().openedUrls.size(), 1);
    const QString page = env.desktop().openedUrls.first().toLocalFile();
    // The page is a temporary .html file with a six-character random part in its name.
    QVERIFY2(QRegularExpression(QStringLiteral("/qt_temp_\\w{6}\\.html$")).match(page).hasMatch(), qPrintable(page));
    // Its content is the localized text as UTF-8 bytes.
    QCOMPARE(readAll(page), text);

    // Something longer in the page from before must not survive.
    QVERIFY(writeFile(page, QByteArray(text.size() + 40, 'X')));
    // Emits linkActivated directly, as a second click would; the same page must be reused and
    // rewritten in full.
    QVERIFY(emitSignal(label, "linkActivated", Q_ARG(QString, key)));
    QCOMPARE(env.desktop().openedUrls.size(), 2);
    QCOMPARE(env.desktop().openedUrls.last().toLocalFile(), page);
    QCOMPARE(readAll(page), text);

    // Keys that are no link open nothing.
    QVERIFY(emitSignal(label, "linkActivated", Q_ARG(QString, QStringLiteral("links/unknown"))));
    // The unknown key adds no URL, so the count stays at 2.
    QCOMPARE(env.desktop().openedUrls.size(), 2);
}

void TestMainWidgetTasks::linkPageTemporaryFileGoesWithTheWidget()
{
    QVERIFY(env.startCase(interiors()));
    // Held in a unique_ptr so that it can be destroyed in the middle of the function.
    auto widget = std::make_unique<MainWidget>(&Velmar::mainWidgetInstance);
    // linkActivated is reached by name on the widget itself, not through a label.
    QVERIFY(QMetaObject::invokeMethod(widget.get(), "linkActivated", Q_ARG(QString, QStringLiteral("links/motto"))));
    QCOMPARE(env.desktop().openedUrls.size(), 1);
    const QString page = env.desktop().openedUrls.first().toLocalFile();
    QVERIFY(QFileInfo::exists(page));
    // Destroying the widget must remove the page it wrote.
    widget.reset();
    QVERIFY2(!QFileInfo::exists(page), "the temporary page outlived the widget");
}

void TestMainWidgetTasks::pageWithoutProgramIsNamed_data()
{
    QTest::addColumn<QString>("page"); // help, motto or header
    QTest::addColumn<bool>("pagesOpen");

    // Only the first row lets the desktop open pages; in the other rows opening fails.
    QTest::newRow("help page opened: no message") << "help" << true;
    QTest::newRow("help page without a program") << "help" << false;
    QTest::newRow("motto page without a program") << "motto" << false;
    QTest::newRow("header link without a program") << "header" << false;
}

// A page that the desktop cannot open is named in a message, as plain text,
// so that the user can open it by hand.
void TestMainWidgetTasks::pageWithoutProgramIsNamed()
{
    QFETCH(QString, page);
    QFETCH(bool, pagesOpen);
    QVERIFY(env.startCase(interiors()));
    // A file name that looks like mark-up.
    const QString headerLink = QStringLiteral("https://example.org/<b>help</b>?a=1&b=2");
    // Only the header row needs the link collection, whose header.link carries this URL.
    if (page == QLatin1String("header"))
        QVERIFY(writeLinkCollection(QString(), {}, headerLink));
    // With pagesOpen false, the desktop reports that it could not open the URL.
    env.desktop().pagesOpen = pagesOpen;
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();

    if (page == QLatin1String("help"))
        QVERIFY(QMetaObject::invokeMethod(&widget, "helpButtonClicked"));
    else if (page == QLatin1String("motto"))
        QVERIFY(QMetaObject::invokeMethod(&widget, "linkActivated", Q_ARG(QString, QStringLiteral("links/motto"))));
    else
        QVERIFY(QMetaObject::invokeMethod(&widget, "linkActivated", Q_ARG(QString, QStringLiteral("links/header"))));
    // The attempt to open is recorded whether or not it succeeds.
    QCOMPARE(env.desktop().openedUrls.size(), 1);

    // The message box is looked up by object name among the widget's children.
    auto *box = widget.findChild<QMessageBox *>(QStringLiteral("pageNotOpened"));
    if (pagesOpen) {
        QVERIFY2(!box, "a message for a page that opened");
        return;
    }
    QVERIFY2(box, "no message for a page that did not open");
    QVERIFY(box->isVisible());
    // Window-modal and already visible after the call returned, so it blocks only the main window.
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    const QUrl url = env.desktop().openedUrls.first();
    // Local files are named with native separators and other URLs as their full string; that name
    // must appear in the text.
    const QString name = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    QVERIFY2(box->text().contains(name), qPrintable(box->text()));
    box->close();
}

void TestMainWidgetTasks::capsureWatcherFollowsTheFile()
{
    QVERIFY(env.startCase(interiors()));
    // The folder exists before the widget is built, so the watcher can be armed from the start.
    QVERIFY(QDir().mkpath(env.capsureFolder()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    const QString file = env.capsureFolder() + QLatin1Char('/') + Samples::capsureFileName();
    // For interiors, both the folder and the file name are known from the start.
    QCOMPARE(widget.capsureFolder(), env.capsureFolder());
    QCOMPARE(widget.capsureFile(), file);
    QSignalSpy spy(&widget, &MainWidget::onCapsureFileChanged);

    widget.show();
    // No file exists yet, so the selector hides its button.
    QVERIFY(!widget.collectionSelectWidget()->capsureButton()->isVisible());

    QVERIFY(writeFile(file, "<cc:CxF/>"));
    // The watcher reports asynchronously, so QTRY polls until a timeout. At least one signal is
    // required, since one write may be reported more than once.
    QTRY_VERIFY(spy.count() >= 1);
    QCOMPARE(spy.last().first().toString(), file);
    QTRY_VERIFY2(widget.collectionSelectWidget()->capsureButton()->isVisible(),
                 "the selector shows no Capsure button for the new file");
    QCOMPARE(widget.collectionSelectWidget()->capsureFilePath(), file);

    // Clears, waits 50 ms and clears again, so that late reports of the first write do not count
    // for the change below.
    spy.clear();
    QTest::qWait(50);
    spy.clear();
    QVERIFY(writeFile(file, "<cc:CxF>changed</cc:CxF>"));
    QTRY_VERIFY(spy.count() >= 1);

    QTest::qWait(50);
    spy.clear();
    // Removing the file is reported with the same path and hides the button again.
    QVERIFY(QFile::remove(file));
    QTRY_VERIFY(spy.count() >= 1);
    QCOMPARE(spy.last().first().toString(), file);
    QTRY_VERIFY(!widget.collectionSelectWidget()->capsureButton()->isVisible());

    // Back again after it vanished.
    QTest::qWait(50);
    spy.clear();
    // The watcher must still notice the file after it vanished and came back.
    QVERIFY(writeFile(file, "<cc:CxF/>"));
    QTRY_VERIFY(spy.count() >= 1);
}

// A folder missing at start leaves the watcher empty until the next switch.
void TestMainWidgetTasks::capsureWatcherWithoutFolder()
{
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    QSignalSpy spy(&widget, &MainWidget::onCapsureFileChanged);
    // The folder appears only after the widget was built.
    QVERIFY(QDir().mkpath(env.capsureFolder()));
    QVERIFY(writeFile(env.capsureFolder() + QLatin1Char('/') + Samples::capsureFileName(), "<cc:CxF/>"));
    // 300 ms would give a working watcher time to report; no report may come.
    QTest::qWait(300);
    QCOMPARE(spy.count(), 0);

    // The switch to another Capsure collection arms it and announces the file.
    QVERIFY(QMetaObject::invokeMethod(&widget, "collectionChangedInteractively", Q_ARG(QUuid, facades())));
    QCOMPARE(spy.count(), 1);
    spy.clear();
    // After the switch the watcher is live and notices the removal.
    QVERIFY(QFile::remove(env.capsureFolder() + QLatin1Char('/') + Samples::capsureFileName()));
    QTRY_VERIFY(spy.count() >= 1);
}

void TestMainWidgetTasks::capsureWatcherIdleForCollectionWithoutCapsure()
{
    // meadow is expected to have neither a capsureFolder nor a capsureFile, as checked below.
    QVERIFY(env.startCase(meadow()));
    QVERIFY(QDir().mkpath(env.capsureFolder()));
    QSignalSpy *spy = nullptr;
    MainWidget widget(&Velmar::mainWidgetInstance);
    QVERIFY(widget.capsureFolder().isEmpty());
    QVERIFY(widget.capsureFile().isEmpty());
    // The spy is made after the widget, so only later reports count.
    spy = new QSignalSpy(&widget, &MainWidget::onCapsureFileChanged);
    QVERIFY(writeFile(env.capsureFolder() + QLatin1Char('/') + Samples::capsureFileName(), "<cc:CxF/>"));
    QTest::qWait(300);
    // A file written in the folder still raises nothing within 300 ms.
    QCOMPARE(spy->count(), 0);
    delete spy;
}

void TestMainWidgetTasks::editFocusSignals()
{
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    // Focus events arrive only in an active window, so the window is activated and awaited first.
    widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    QSignalSpy got(&widget, &MainWidget::anEditBoxGotFocus);
    QSignalSpy lost(&widget, &MainWidget::anEditBoxLostFocus);

    // Focusing the search edit emits anEditBoxGotFocus once.
    QLineEdit *edit = widget.searchWidget()->edit();
    edit->setFocus();
    QTRY_COMPARE(got.count(), 1);
    // Moving focus to a widget that is not an edit box emits anEditBoxLostFocus.
    widget.cardRollerWidget()->setFocus();
    QTRY_COMPARE(lost.count(), 1);

    // The first line edit found in My palette counts as an edit box too, raising the got count to
    // 2.
    QLineEdit *description = widget.myPalette()->findChild<QLineEdit *>();
    QVERIFY(description);
    description->setFocus();
    QTRY_COMPARE(got.count(), 2);
}

void TestMainWidgetTasks::fullSizeViewSlides()
{
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    QWidget *full = widget.myPaletteFullWidget();
    // The full-size view is hidden until zoom.
    QVERIFY(full->isHidden());

    // Right after the zoom signal the view is shown but still lies to the right, then it slides to
    // (0, 0).
    QVERIFY(emitSignal(widget.myPalette(), "zoomMyPaletteClicked"));
    QVERIFY(full->isVisible());
    QVERIFY(full->x() > 0);
    QTRY_COMPARE(full->pos(), QPoint(0, 0));

    // Back keeps the view visible while it slides and hides it only at the end, left at x = -800.
    QVERIFY(emitSignal(full, "backButtonClicked"));
    QVERIFY(full->isVisible());
    QTRY_VERIFY(full->isHidden());
    QCOMPARE(full->pos(), QPoint(-800, 0));

    // The next slide-in starts from the right again and stays.
    QVERIFY(emitSignal(widget.myPalette(), "zoomMyPaletteClicked"));
    // After reaching (0, 0) the view is still shown 50 ms later.
    QTRY_COMPARE(full->pos(), QPoint(0, 0));
    QTest::qWait(50);
    QVERIFY(full->isVisible());
}

void TestMainWidgetTasks::newSlideTakesOverTheRunningOne_data()
{
    // z: zoom pressed, u: back pressed, '.': the running slide to its
    // middle, '!': to its end. The last slide always runs to its end.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("shown");

    // Trace of z!u.z: zoom starts the slide, ! ends it with the view shown, back starts the slide
    // out, . stops at its middle, and zoom takes over; the final run to the end leaves the view at
    // (0, 0).
    QTest::newRow("zoom while the unzoom slide runs") << "z!u.z" << true;
    // In z.u, back lands halfway through the zoom slide, and the view ends hidden.
    QTest::newRow("back while the zoom slide runs") << "z.u" << false;
    QTest::newRow("back again while the next zoom runs") << "z!u.z.u" << false;
    // In z!u.u, the second back press comes while the first slide out runs; the view still ends
    // hidden.
    QTest::newRow("back pressed twice") << "z!u.u" << false;
}

// The slide is driven by hand, so a press lands while the other slide runs
// and every slide finishes without waiting.
void TestMainWidgetTasks::newSlideTakesOverTheRunningOne()
{
    QFETCH(QString, steps);
    QFETCH(bool, shown);
    QVERIFY(env.startCase(interiors()));
    fillPaletteCell(QPoint(0, 0));
    MainWidget widget(&Velmar::mainWidgetInstance);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QWidget *full = widget.myPaletteFullWidget();
    // The zoom button must be enabled, which needs the chip placed in cell (0, 0) above.
    auto *zoom = widget.myPalette()->findChild<QAbstractButton *>(QStringLiteral("zoomButton"));
    QVERIFY(zoom && zoom->isEnabled());
    // The slide is the widget's direct QPropertyAnimation child; the one pointer is used for both
    // zoom and back slides.
    auto *slide = widget.findChild<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(slide);

    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'z':
            QTest::mouseClick(zoom, Qt::LeftButton);
            break;
        case 'u':
            QVERIFY(emitSignal(full, "backButtonClicked"));
            break;
        case '.':
            // Setting the current time by hand moves the slide without waiting for real time.
            slide->setCurrentTime(slide->duration() / 2);
            break;
        default:
            // ! runs the slide to its end, which stops it; continue skips the Running check made
            // after the other steps.
            slide->setCurrentTime(slide->duration());
            QCOMPARE(slide->state(), QAbstractAnimation::Stopped);
            continue;
        }
        // After a press or a half step the slide must be running.
        QCOMPARE(slide->state(), QAbstractAnimation::Running);
    }
    // Finishes whichever slide ran last.
    slide->setCurrentTime(slide->duration());
    QCOMPARE(slide->state(), QAbstractAnimation::Stopped);
    // Lets queued events from the finished slide take effect before the checks.
    QCoreApplication::processEvents();

    QCOMPARE(full->isVisible(), shown);
    // When shown the view ends at (0, 0); when hidden it ends one widget width to the left.
    QCOMPARE(full->pos(), shown ? QPoint(0, 0) : QPoint(-widget.width(), 0));
}

void TestMainWidgetTasks::aboutBox()
{
    QVERIFY(env.startCase(interiors()));
    MainWidget widget(&Velmar::mainWidgetInstance);
    // The box is parented to the widget and is not shown merely by being created.
    std::unique_ptr<Velmar::AboutBox> about(Velmar::createAboutBox(&widget));
    QVERIFY(about);
    QCOMPARE(about->parentWidget(), &widget);
    QVERIFY(!about->isVisible());
}

// A collection's texts appear as written in labels and questions alike:
// markup in them is neither rendered nor a link.
void TestMainWidgetTasks::collectionTextsStandAsWritten()
{
    QVERIFY(env.startCase(interiors()));
    // The text mixes a tag, an ampersand and a link, so rendering, entity handling or linking
    // would each change what appears.
    const QString markup = QStringLiteral("<b>bold</b> & <a href='https://example.com/'>press</a>");
    QHash<QString, QString> texts;
    // The same markup goes into every text checked below.
    for (const char *key : {"color.palette.motto", "color.palette.copyright", "aboutbox.main", "aboutbox.copyright",
                            "aboutbox.version", "capsure.dialog.todo", "mypalette.clearpalettebutton.question"})
        texts.insert(QString::fromLatin1(key), markup);
    // No help link is given; only the texts matter here.
    QVERIFY(writeLinkCollection(QString(), texts));
    MainWidget widget(&Velmar::mainWidgetInstance);

    // The link labels carry their own link only, around the text as written,
    // or its start where the pane is too narrow, the whole of it in the
    // tooltip.
    for (QLabel *label : {widget.leftLink(), widget.rightLink()}) {
        // The label's HTML is turned back into plain text; with the text escaped, it reads as the
        // markup itself.
        QTextDocument shown;
        shown.setHtml(label->text());
        QString text = shown.toPlainText();
        // If the pane cut the text short, the tooltip must hold all of it, and the shown text must
        // be a start of the markup followed by an ellipsis, for example "<b>bo…".
        if (text != markup) {
            QTextDocument tip;
            tip.setHtml(label->toolTip());
            QCOMPARE(tip.toPlainText(), markup);
            QVERIFY2(text.endsWith(QChar(0x2026)) && markup.startsWith(text.chopped(1)), qPrintable(text));
        }
        // Exactly one "<a " in the HTML: the label's own link, none taken from the text.
        QCOMPARE(label->text().count(QStringLiteral("<a ")), 1);
    }

    std::unique_ptr<Velmar::AboutBox> about(Velmar::createAboutBox(&widget));
    // Title and notice show the markup unchanged, as plain text.
    for (const char *name : {"titleLabel", "noticeLabel"}) {
        auto *label = about->findChild<QLabel *>(QString::fromLatin1(name));
        QVERIFY2(label, name);
        QCOMPARE(label->text(), markup);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    // The version line starts with the collection's text.
    auto *version = about->findChild<QLabel *>(QStringLiteral("versionLabel"));
    QVERIFY(version);
    QVERIFY2(version->text().startsWith(markup), qPrintable(version->text()));
    QCOMPARE(version->textFormat(), Qt::PlainText);

    // Each dialog must show one label holding exactly the markup, as plain text.
    Velmar::CapsureSelectDialog capsure({}, &widget);
    Velmar::SelectNearestColorDialog nearest(Qt::red, {}, &widget);
    for (QDialog *dialog : {static_cast<QDialog *>(&capsure), static_cast<QDialog *>(&nearest)}) {
        QLabel *hint = nullptr;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->text() == markup)
                hint = label;
        QVERIFY2(hint, dialog->metaObject()->className());
        QCOMPARE(hint->textFormat(), Qt::PlainText);
    }

    // The clear question opens without blocking, so it can be found by name and checked.
    QVERIFY(QMetaObject::invokeMethod(widget.myPalette(), "clearClicked"));
    auto *question = widget.myPalette()->findChild<QMessageBox *>(QStringLiteral("clearQuestion"));
    QVERIFY(question);
    QCOMPARE(question->text(), markup);
    QCOMPARE(question->textFormat(), Qt::PlainText);
    question->close();
}

void TestMainWidgetTasks::colorCodeOfAPaletteCell()
{
    QVERIFY(env.startCase(interiors()));
    DB::ColorEntry row;
    // The same row that fillPaletteCell uses: index 2 on page 4.
    QVERIFY(DB::getRowByIndex(interiors(), 4, 2, row) == DB::ResultOk);
    DB::ItemIndex index;
    index.collection = interiors();
    index.pageId = row.pageId;
    index.rowId = row.id;
    Settings::setMyPaletteEntry(QPoint(2, 1), index);
    // Cell (0, 0) gets the empty index.
    Settings::setMyPaletteEntry(QPoint(0, 0), DB::ItemIndex());
    MainWidget widget(&Velmar::mainWidgetInstance);
    // A filled cell yields the code of its row.
    QCOMPARE(widget.myPaletteColorCodeAt(QPoint(2, 1)), row.code());
    // An empty cell yields an empty string.
    QCOMPARE(widget.myPaletteColorCodeAt(QPoint(0, 0)), QString());
    // Column 6 lies past columns 0 to 5, the ones the round trip fills, and also yields an empty
    // string.
    QCOMPARE(widget.myPaletteColorCodeAt(QPoint(6, 0)), QString());
}

// Creates the application object the widgets need and runs the test functions in the order they
// are declared.
QTEST_MAIN(TestMainWidgetTasks)
#include "tst_mainwidgettasks.moc"
