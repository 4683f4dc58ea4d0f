/*
 * Copies the sample collection databases into a sandbox folder, starts the engine on them and
 * stores a chip of the interiors collection in My palette, then alters the shown collection's file
 * under an open picker with applyChange and, in some tests, restores it with bringBack.
 * everyActionEndsCleanly drives a fixed list of main widget slots and a final select, then checks
 * that neither collection file nor the folder's file list changed.
 * nextPickerShowsTheFileThatCameBack compares the card roller's image from before the damage with
 * one taken after the file returned. The two update tests rewrite the file through SQL helpers and
 * check that the next picker and later reads show the new contents. init must succeed before each
 * test body, and cleanup gives the owner read and write access again before the sandbox is
 * finished.
 */
#include "RevitAddOnMainWindow.h"

#include "Engine.h"
#include "FixtureFiles.h"
#include "SampleCollections.h"
#include "PermissionChecksOn.h"
#include "SuiteSandbox.h"
#include "db/Collection.h"
#include "db/CollectionRegistry.h"
#include "db/ItemIndex.h"
#include "db/NameOrders.h"
#include "db/NavigationQueries.h"
#include "db/PageQueries.h"
#include "db/RowLabCache.h"
#include "db/TabPageQueries.h"
#include "settings/Settings.h"
#include "widgets/CardRollerWidget.h"
#include "widgets/MainWidget.h"
#include "widgets/MyPaletteWidget.h"
#include "widgets/SearchWidget.h"
#include "widgets/TaskButton.h"
#include "util/LabColumns.h"
#include "util/ThemeLookups.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

// An update installed while the host runs: the collection file under an
// open picker is replaced, cut short, deleted or made unreadable. Whatever
// the user does next must end cleanly and write nothing into the files; once
// the file is back, the next picker shows it.

using Velmar::Testing::PermissionChecksOn;
using Velmar::MainWidget;
namespace DB = Velmar::DB;
namespace Samples = Velmar::Samples;
namespace Settings = Velmar::Settings;
using Velmar::Direction;
using Velmar::Mood;
using Velmar::SchemeKind;
using Velmar::TabBarPage;

namespace {

// Each value is one way applyChange alters the shown file; the data tables store it as an int that
// the tests cast back with Change(change).
enum Change { Replaced, TruncatedToZero, TruncatedToHalf, Overwritten, Deleted, Unreadable };
// How bringBack restores m_original: ByRename renames a sibling file over the path, InPlace
// rewrites the existing file, and InPlaceKeepingTime also restores the old times; both in-place
// ways fall back to a rename when the file no longer exists.
enum Return { ByRename, InPlace, InPlaceKeepingTime };


// Gives an empty array when the file can't be opened, so a deleted, unreadable and zero-length
// file all compare equal here.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate makes the file hold exactly these bytes; a failed open or a short write returns false
// and may leave a partial file.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Rejects every modal window but the picker, as a user closing whatever
// question the picker asks.
class ModalCloser : public QObject
{
public:
    // Polling starts at construction; a slot that runs a modal loop still gets these ticks,
    // because the nested event loop runs timers.
    ModalCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else if (modal)
                modal->close();
        });
        m_timer.start(20);
    }

private:
    // Owned by the closer, so the polling stops when the closer goes out of scope.
    QTimer m_timer;
};

} // namespace

// Every test runs in a fresh sandbox from SuiteSandbox, whose m_folder holds copies of all the
// sample .db files.
class TestCollectionFileChanges : public QObject, protected Velmar::Testing::SuiteSandbox
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyActionEndsCleanly_data();
    void everyActionEndsCleanly();
    void nextPickerShowsTheFileThatCameBack_data();
    void nextPickerShowsTheFileThatCameBack();
    void replacedFileShowsItsNewPages();
    void updateShowsInTheNextPicker();
    void rewrittenInPlaceShowsInTheNextPicker();

private:
    // The file holding the interiors collection that init makes the last used one; otherFile holds
    // meadow and is the source that Replaced copies.
    QString shownFile() const { return m_folder->filePath(QStringLiteral("norhaven.db")); }
    QString otherFile() const { return m_folder->filePath(QStringLiteral("meadow.db")); }
    bool applyChange(Change change);
    bool bringBack(Return how);
    std::unique_ptr<RevitAddOnMainWindow> openPicker();
    static MainWidget *mainWidgetOf(const RevitAddOnMainWindow &dialog);
    static QImage rollerImage(const RevitAddOnMainWindow &dialog);
    // Selects My palette's first cell and presses the select button: the
    // name the host would get.
    static QString selectFirstCell(RevitAddOnMainWindow &dialog);

    // m_samples is written once per run; m_original is the shown file's bytes before the engine
    // opens it, and it is what bringBack writes back; m_permissions is set only for Unreadable.
    QTemporaryDir m_samples;
    QByteArray m_original;
    std::unique_ptr<PermissionChecksOn> m_permissions;
};

void TestCollectionFileChanges::initTestCase()
{
    // The samples are generated once for the whole run and copied into each test's sandbox in
    // init.
    QVERIFY(m_samples.isValid());
    QString error;
    QVERIFY2(Samples::writeSampleCollections(m_samples.path(), Samples::Options(), &error), qPrintable(error));
}

void TestCollectionFileChanges::init()
{
    // m_folder is used from here on, so the sandbox must start first.
    QVERIFY(startSandbox());
    const QDir samples(m_samples.path() + QStringLiteral("/Contents/Resources"));
    const QStringList files = samples.entryList({QStringLiteral("*.db")}, QDir::Files);
    // Both names are required because shownFile and otherFile point at them.
    QVERIFY(files.contains(QStringLiteral("norhaven.db")) && files.contains(QStringLiteral("meadow.db")));
    for (const QString &file : files)
        QVERIFY(QFile::copy(samples.filePath(file), m_folder->filePath(file)));
    // Taken before initializeEngine, so it is the file exactly as copied.
    m_original = contentsOf(shownFile());
    QCOMPARE(int(Velmar::initializeEngine(QString(), m_folder->path())), int(DB::ResultOk));
    const QUuid interiors = Samples::uuidOf(Samples::interiors);
    // Makes every picker open on interiors; loadNameOrders fills pageNameDisplayOrderList, which
    // updateShowsInTheNextPicker checks.
    Settings::setLastUsedCollection(interiors);
    DB::loadNameOrders(interiors);

    // A chip of the shown collection in My palette, to hand back at the end.
    DB::ColorPage page;
    // The first row of the page at index 1 becomes the chip in cell (0, 0), the cell that
    // selectFirstCell and the final select click.
    QCOMPARE(int(DB::getPageByIndex(interiors, 1, page)), int(DB::ResultOk));
    QVERIFY(!page.rows.isEmpty());
    DB::ItemIndex chip;
    chip.collection = interiors;
    chip.pageId = page.id;
    chip.rowId = page.rows.first().id;
    Settings::setMyPaletteEntry(QPoint(0, 0), chip);
}

void TestCollectionFileChanges::cleanup()
{
    // Released before permissions are restored; this also runs when a test failed before reaching
    // bringBack.
    m_permissions.reset();
    // m_folder can be unset when init failed at startSandbox.
    if (m_folder)
        QFile::setPermissions(shownFile(), QFile::ReadOwner | QFile::WriteOwner);
    finishSandbox();
}

// Returns true only when the change took effect on disk, and every caller checks that with
// QVERIFY.
bool TestCollectionFileChanges::applyChange(Change change)
{
    const QString path = shownFile();
    switch (change) {
    case Replaced: {
        // Written beside it and renamed over it, as installers do.
        const QString staged = path + QStringLiteral(".new");
        // rename replaces the path at once: a handle opened on the old file keeps the old inode,
        // while the path now names a copy of meadow.db.
        return QFile::copy(otherFile(), staged) && ::rename(QFile::encodeName(staged), QFile::encodeName(path)) == 0;
    }
    case TruncatedToZero:
        // Truncation keeps the same inode, so an open connection sees the shortened file itself.
        return ::truncate(QFile::encodeName(path), 0) == 0;
    case TruncatedToHalf:
        // For a 100000-byte original this leaves the first 50000 bytes.
        return ::truncate(QFile::encodeName(path), m_original.size() / 2) == 0;
    case Overwritten: {
        // The header stays, every page after it is noise.
        QByteArray noise = m_original;
        // Each byte depends only on its position, so every run writes the same noise, and the size
        // stays that of m_original.
        for (int i = 4096; i < noise.size(); ++i)
            noise[i] = char((quint32(i) * 7919u) >> 3); // unsigned: the product passes INT_MAX
        QFile file(path);
        // Opened without Truncate, so the write lands in place over the same inode and keeps the
        // file's size.
        return file.open(QIODevice::ReadWrite) && file.write(noise) == noise.size();
    }
    case Deleted:
        // Unlinks the path; a handle that is already open keeps reading the removed file.
        return QFile::remove(path);
    case Unreadable:
        // Set before the permission bits are cleared; an empty Permissions value removes every
        // bit, the owner's too.
        m_permissions = std::make_unique<PermissionChecksOn>();
        return QFile::setPermissions(path, QFileDevice::Permissions());
    }
    // Reached only for an int outside the enum.
    return false;
}

bool TestCollectionFileChanges::bringBack(Return how)
{
    const QString path = shownFile();
    // Read access comes back before any write, or writeFile would fail after Unreadable.
    m_permissions.reset();
    // A missing file (after Deleted) is skipped here and falls through to the rename at the end.
    if (QFile::exists(path) && !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    // InPlace on a missing file also falls through to the rename.
    if (how == InPlace && QFile::exists(path))
        return writeFile(path, m_original);
    if (how == InPlaceKeepingTime && QFile::exists(path)) {
        // As cp -p or touch -r leave it: the size and modification time are
        // the file's before. File times move in the kernel's clock ticks.
        struct stat was {};
        if (::stat(QFile::encodeName(path).constData(), &was) != 0)
            return false;
        // Without the pause the rewrite could fall into the same tick, and restoring the old time
        // would then prove nothing.
        QTest::qSleep(50);
        const struct timespec times[2] = {was.st_atim, was.st_mtim};
        // The size is compared before writing, so a size mismatch returns false with the file
        // untouched; only Overwritten, which keeps the size, is paired with this way.
        return m_original.size() == was.st_size && writeFile(path, m_original)
            && ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    }
    // The .back sibling is renamed over the path, so none is left once this succeeds.
    const QString staged = path + QStringLiteral(".back");
    return writeFile(staged, m_original) && ::rename(QFile::encodeName(staged), QFile::encodeName(path)) == 0;
}

std::unique_ptr<RevitAddOnMainWindow> TestCollectionFileChanges::openPicker()
{
    auto dialog = std::make_unique<RevitAddOnMainWindow>(QColor(Qt::transparent));
    dialog->show();
    // Only warns, so the test goes on; a window that never showed turns up later as a failing grab
    // or a missing roller.
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        qWarning("picker not exposed");
    return dialog;
}

MainWidget *TestCollectionFileChanges::mainWidgetOf(const RevitAddOnMainWindow &dialog)
{
    // Only direct children count, so a MainWidget nested deeper is not found and this returns
    // null.
    return dialog.findChild<MainWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

QImage TestCollectionFileChanges::rollerImage(const RevitAddOnMainWindow &dialog)
{
    auto roller = dialog.findChild<Velmar::CardRollerWidget *>();
    // An empty QImage when there is no roller, which the callers check with isNull or an image
    // comparison.
    return roller ? roller->grab().toImage() : QImage();
}

QString TestCollectionFileChanges::selectFirstCell(RevitAddOnMainWindow &dialog)
{
    // Assumes the dialog has a MainWidget; a null one would crash here.
    MainWidget *main = mainWidgetOf(dialog);
    auto palette = main->myPalette();
    QTest::mouseClick(palette, Qt::LeftButton, Qt::NoModifier, palette->chipRect(QPoint(0, 0)).center());
    Velmar::TaskButton *select = main->taskButton(1000);
    if (!select || !select->isEnabled())
        return QStringLiteral("<select button not enabled>");
    QTest::mouseClick(select, Qt::LeftButton);
    // Read after the select button was pressed, so it is the name the host would receive.
    return dialog.colorName();
}

void TestCollectionFileChanges::everyActionEndsCleanly_data()
{
    QTest::addColumn<int>("change");

    QTest::newRow("replaced by another file") << int(Replaced);
    QTest::newRow("truncated to nothing") << int(TruncatedToZero);
    QTest::newRow("truncated to half") << int(TruncatedToHalf);
    QTest::newRow("overwritten with noise") << int(Overwritten);
    QTest::newRow("deleted") << int(Deleted);
    QTest::newRow("made unreadable") << int(Unreadable);
}

void TestCollectionFileChanges::everyActionEndsCleanly()
{
    QFETCH(int, change);
    const QUuid interiors = Samples::uuidOf(Samples::interiors);
    const QUuid facades = Samples::uuidOf(Samples::facades);
    const QUuid meadow = Samples::uuidOf(Samples::meadow);

    // Opened before the change, so the picker began on the intact file.
    auto dialog = openPicker();
    MainWidget *main = mainWidgetOf(*dialog);
    QVERIFY(main);
    QVERIFY(applyChange(Change(change)));
    // These snapshots, taken after the change, are the baseline the actions must keep; after
    // Deleted or Unreadable shownAfterChange is empty.
    const QByteArray shownAfterChange = contentsOf(shownFile());
    const QByteArray otherBefore = contentsOf(otherFile());
    const QStringList filesAfterChange = QDir(m_folder->resourcesPath()).entryList(QDir::Files);

    // Lives until the test ends, so any question an action raises is dismissed.
    ModalCloser closer;
    // DirectConnection runs the slot synchronously; invokeMethod returns false when the slot name
    // or argument type doesn't match, which fails that action.
    auto call = [main](const char *slot, QGenericArgument argument) {
        return QMetaObject::invokeMethod(main, slot, Qt::DirectConnection, argument);
    };
    // The collection switches come last and end on interiors, so the final select looks in the
    // shown collection.
    const QVector<std::pair<const char *, std::function<bool()>>> actions {
        {"roll forward", [&] { return call("rollCards", Q_ARG(Direction, Velmar::Forward)); }},
        {"roll backward", [&] { return call("rollCards", Q_ARG(Direction, Velmar::Backward)); }},
        {"wheel segment", [&] { return call("segmentChangedInteractivelyByWheel", Q_ARG(int, 4)); }},
        {"mood", [&] { return call("moodFilterChangedInteractively", Q_ARG(Mood, Velmar::Warm)); }},
        {"exterior", [&] { return call("exteriorFilterChangedInteractively", Q_ARG(bool, true)); }},
        {"all moods", [&] { return call("moodFilterChangedInteractively", Q_ARG(Mood, Velmar::AllMoods)); }},
        {"page", [&] { return call("pageChangedInteractively", Q_ARG(int, 3)); }},
        {"row", [&] { return call("rowChangedInteractively", Q_ARG(int, 2)); }},
        {"search", [&] { return call("searchForPhrase", Q_ARG(QString, QStringLiteral("NI"))); }},
        {"typed search",
         [&] {
             // Assumes the search widget and its line edit exist; either one missing would crash
             // rather than fail.
             auto edit = main->findChild<Velmar::SearchWidget *>()->findChild<QLineEdit *>();
             QTest::keyClicks(edit, QStringLiteral("ro"));
             QTest::keyClick(edit, Qt::Key_Return);
             return true;
         }},
        {"schemes", [&] { return call("tabPageSelected", Q_ARG(TabBarPage, Velmar::PageOfColorSchemes)); }},
        {"scheme kind", [&] { return call("schemeKindChangedInteractively", Q_ARG(SchemeKind, Velmar::ContrastScheme)); }},
        {"products", [&] { return call("tabPageSelected", Q_ARG(TabBarPage, Velmar::PageOfProducts)); }},
        {"trends", [&] { return call("tabPageSelected", Q_ARG(TabBarPage, Velmar::PageOfColorTrendset)); }},
        {"textures", [&] { return call("tabPageSelected", Q_ARG(TabBarPage, Velmar::PageOfTextures)); }},
        {"nearest colour",
         [&] {
             main->selectNearestColor(QColor(120, 80, 60));
             return true;
         }},
        {"switch within the file", [&] { return call("collectionChangedInteractively", Q_ARG(QUuid, facades)); }},
        {"switch to another file", [&] { return call("collectionChangedInteractively", Q_ARG(QUuid, meadow)); }},
        {"switch back", [&] { return call("collectionChangedInteractively", Q_ARG(QUuid, interiors)); }},
    };
    // processEvents lets queued work from each action run before the dialog is grabbed to check it
    // still paints.
    for (const auto &action : actions) {
        QVERIFY2(action.second(), action.first);
        QCoreApplication::processEvents();
        QVERIFY2(!dialog->grab().isNull(), action.first);
    }

    // Last, the colour is handed back: the stored chip or nothing.
    auto palette = main->myPalette();
    QTest::mouseClick(palette, Qt::LeftButton, Qt::NoModifier, palette->chipRect(QPoint(0, 0)).center());
    Velmar::TaskButton *select = main->taskButton(1000);
    // A disabled select button is skipped rather than failed, since a damaged file may leave
    // nothing to hand back.
    if (select && select->isEnabled())
        QTest::mouseClick(select, Qt::LeftButton);
    QCoreApplication::processEvents();

    // Byte comparisons: the shown file must stay exactly as the change left it, and the other file
    // must stay untouched.
    QVERIFY(contentsOf(shownFile()) == shownAfterChange);
    QVERIFY(contentsOf(otherFile()) == otherBefore);
    // No journal or other file appeared beside the collections.
    QCOMPARE(QDir(m_folder->resourcesPath()).entryList(QDir::Files), filesAfterChange);
}

void TestCollectionFileChanges::nextPickerShowsTheFileThatCameBack_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("back");

    // Only these pairs are run; Deleted and Replaced come back only by rename.
    QTest::newRow("truncated, renamed back") << int(TruncatedToZero) << int(ByRename);
    QTest::newRow("truncated, written back") << int(TruncatedToZero) << int(InPlace);
    QTest::newRow("half, renamed back") << int(TruncatedToHalf) << int(ByRename);
    QTest::newRow("noise, renamed back") << int(Overwritten) << int(ByRename);
    QTest::newRow("noise, written back keeping size and time") << int(Overwritten) << int(InPlaceKeepingTime);
    QTest::newRow("replaced, renamed back") << int(Replaced) << int(ByRename);
    QTest::newRow("deleted, renamed back") << int(Deleted) << int(ByRename);
    QTest::newRow("unreadable, readable again") << int(Unreadable) << int(InPlace);
}

void TestCollectionFileChanges::nextPickerShowsTheFileThatCameBack()
{
    QFETCH(int, change);
    QFETCH(int, back);

    QImage before;
    {
        auto dialog = openPicker();
        before = rollerImage(*dialog);
    }
    QVERIFY(!before.isNull());
    QVERIFY(applyChange(Change(change)));
    {
        // A picker opened while the file is damaged shows what it can.
        ModalCloser closer;
        auto dialog = openPicker();
        QVERIFY(!dialog->grab().isNull());
    }
    QVERIFY(bringBack(Return(back)));
    auto dialog = openPicker();
    // An identical roller image means the restored file shows the same cards as before the damage.
    QVERIFY(rollerImage(*dialog) == before);
    // Checks that neither picker wrote into the restored file.
    QVERIFY(contentsOf(shownFile()) == m_original);
}

// An update whose file holds other collections: the shown collection is no
// longer in it, and its cards are empty rather than another collection's.
void TestCollectionFileChanges::replacedFileShowsItsNewPages()
{
    const QUuid interiors = Samples::uuidOf(Samples::interiors);
    {
        // A picker opened and closed on the intact file before the rename.
        auto dialog = openPicker();
    }
    QVERIFY(applyChange(Replaced));
    auto dialog = openPicker();
    DB::ColorPage page;
    // The interiors page must no longer be found, and meadow's registry path must be otherFile, so
    // the replacement's copy is not taken for meadow.
    QVERIFY(DB::getPageByIndex(interiors, 1, page) != DB::ResultOk);
    QCOMPARE(DB::collectionRegistry.value(Samples::uuidOf(Samples::meadow)).databasePath, otherFile());
}

// An update renamed over the shown collection's file while a picker is
// open, after the host has read its texts, and texts read again before the
// next picker: that picker's title, its texts, its settings and name
// orders, and every text after it, are the new file's.
void TestCollectionFileChanges::updateShowsInTheNextPicker()
{
    const QUuid interiors = Samples::uuidOf(Samples::interiors);
    // The caption is also the picker's window title; the other key is the select button's text.
    const QStringList keys {QStringLiteral("color.palette.caption"), QStringLiteral("revit.selectcolor.button")};
    QStringList before;
    for (const QString &key : keys)
        before << Velmar::localized(interiors, key);
    QStringList updated;
    for (const QString &text : before)
        updated << QStringLiteral("New: ") + text;

    QString firstName;
    {
        auto dialog = openPicker();
        QCOMPARE(dialog->windowTitle(), before.first());
        // An empty error string means success; the SQL prefixes every LOCALE string, sets the
        // product code setting to 0 and the page name order setting to 9.
        const QString error = Velmar::Testing::replaceByRename(
            shownFile(), {QStringLiteral("UPDATE LOCALE SET STRING = 'New: ' || STRING"),
                          QStringLiteral("UPDATE SETTING SET VALUE = 0"
                                         " WHERE NAME = 'export.color.name.append.product.code'"),
                          QStringLiteral("UPDATE SETTING SET VALUE = 9 WHERE NAME = 'page.name.display.order'")});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Chosen while the replaced picker is still open, so the name still follows the old file's
        // settings.
        firstName = selectFirstCell(*dialog);
    }
    // The product codes the old file asks for.
    QVERIFY2(firstName.contains(QStringLiteral(" - ")), qPrintable(firstName));
    // Results are discarded; only the reads between the pickers matter.
    for (const QString &key : keys)
        Velmar::localized(interiors, key);

    // Before the next picker the name orders are still the old file's.
    QVERIFY(!DB::pageNameDisplayOrderList.isEmpty() && DB::pageNameDisplayOrderList.first() != 9);

    auto dialog = openPicker();
    QCOMPARE(dialog->windowTitle(), updated.first());
    // The name orders too.
    QVERIFY2(!DB::pageNameDisplayOrderList.isEmpty()
                 && DB::pageNameDisplayOrderList.count(9) == DB::pageNameDisplayOrderList.size(),
             "the page names are shown in the old file's order");
    QCOMPARE(mainWidgetOf(*dialog)->taskButton(1000)->text(), updated.at(1));
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(Velmar::localized(interiors, keys.at(i)), updated.at(i));
    // With product codes off, the new name is the old one up to its first " - ": "Oak - 123" gives
    // "Oak".
    QCOMPARE(selectFirstCell(*dialog), firstName.section(QStringLiteral(" - "), 0, 0));
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(Velmar::localized(interiors, keys.at(i)), updated.at(i));
}

// An update whose bytes are written over the shown collection's file in
// place, by a tool that built it in as many steps as the old one (so SQLite's
// change counter in the header stays), while a picker is open and reads
// from it, and a text read by the host before the next picker: that picker
// shows the new file's texts, name, completion words, trend groups and Lab
// values, not what the old connection still had in hand.
void TestCollectionFileChanges::rewrittenInPlaceShowsInTheNextPicker()
{
    // Changes that keep every text's length, so that the file keeps its
    // pages; SQLite's UPPER and LOWER change ASCII letters only.
    const auto upper = [](QString text) {
        // For example "Palette é" becomes "PALETTE é", the same as SQLite's UPPER gives.
        for (QChar &c : text) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 'a' + 'A');
        }
        return text;
    };
    const QUuid interiors = Samples::uuidOf(Samples::interiors);
    const QString caption = QStringLiteral("color.palette.caption");
    const QString before = Velmar::localized(interiors, caption);
    const QString buttonBefore = Velmar::localized(interiors, QStringLiteral("revit.selectcolor.button"));
    // Both texts must contain lowercase ASCII letters, or the rewrite would leave them unchanged
    // and the test couldn't tell.
    QVERIFY(upper(before) != before && upper(buttonBefore) != buttonBefore);
    QSharedPointer<DB::Collection> collection;
    QCOMPARE(int(DB::getCollection(interiors, collection)), int(DB::ResultOk));
    const QString name = collection->name();
    QHash<qint64, DB::ColorTrendsetGroup> groups;
    QCOMPARE(int(DB::getColorTrendsetGroups(interiors, groups)), int(DB::ResultOk));
    QVERIFY2(!groups.isEmpty(), "the sample has no trend groups");
    QStringList words;
    QCOMPARE(int(DB::getCompletionWords(interiors, words)), int(DB::ResultOk));
    const QStringList wordsBefore = words;
    // 12.25 is exact as a double, so the exact QCOMPARE against the stored L values can hold.
    const double lightness = 12.25;
    // Lab columns are read once on the old file before the rewrite.
    QVERIFY(!DB::rowsLabColumns(interiors)->isEmpty());

    {
        auto dialog = openPicker();
        QCOMPARE(dialog->windowTitle(), before);
        // An empty error string means success; the header comment's rule that SQLite's change
        // counter stays applies here.
        const QString error = Velmar::Testing::rewriteInPlace(
            shownFile(), {QStringLiteral("UPDATE LOCALE SET STRING = UPPER(STRING)"),
                          QStringLiteral("UPDATE COLLECTION SET NAME = UPPER(NAME)"),
                          QStringLiteral("UPDATE TRENDSET_GROUP SET NAME = UPPER(NAME)"),
                          QStringLiteral("UPDATE \"ROW\" SET CODE = LOWER(CODE), L = %1").arg(lightness)});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The open picker goes on reading through its connection.
        DB::getCollection(interiors, collection);
        DB::getColorTrendsetGroups(interiors, groups);
        DB::getCompletionWords(interiors, words);
        DB::rowsLabColumns(interiors);
    }
    // The host reads one text before it opens the picker again.
    Velmar::localized(interiors, caption);

    auto dialog = openPicker();
    QCOMPARE(dialog->windowTitle(), upper(before));
    QCOMPARE(Velmar::localized(interiors, caption), upper(before));
    QCOMPARE(mainWidgetOf(*dialog)->taskButton(1000)->text(), upper(buttonBefore));
    QCOMPARE(int(DB::getCollection(interiors, collection)), int(DB::ResultOk));
    QCOMPARE(collection->name(), upper(name));
    QCOMPARE(int(DB::getColorTrendsetGroups(interiors, groups)), int(DB::ResultOk));
    // Each group name must already equal its upper-case form.
    for (const DB::ColorTrendsetGroup &group : std::as_const(groups))
        QCOMPARE(group.name(), upper(group.name()));
    QCOMPARE(int(DB::getCompletionWords(interiors, words)), int(DB::ResultOk));
    // At least one word that had capitals before must now appear only in lower case.
    QVERIFY2(std::any_of(wordsBefore.cbegin(), wordsBefore.cend(),
                         [&](const QString &word) { return word != word.toLower() && words.contains(word.toLower()); }),
             qPrintable(words.join(QLatin1Char(','))));
    const QSharedPointer<const Velmar::LabColumns> lab = DB::rowsLabColumns(interiors);
    QVERIFY(!lab->isEmpty());
    // Every row's L must be the value the rewrite stored.
    for (qsizetype i = 0; i < lab->size(); ++i)
        QCOMPARE(lab->lab(i).L, lightness);
}

// Builds the QApplication and runs every private slot in order; the moc include is needed because
// Q_OBJECT sits in this .cpp.
QTEST_MAIN(TestCollectionFileChanges)
#include "tst_collectionfilechanges.moc"
