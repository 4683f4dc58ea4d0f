/*
 * Tests PaletteFileDialog, a QFileDialog subclass built from a caption, a start path, an accept
 * mode, name filters and a preselected filter. Each private slot ending in _data fills a table,
 * and QtTest runs the matching slot once per row. The tests check four things: the options the
 * constructor sets, the static suffixOfFilter that takes a suffix from a filter string, the suffix
 * added to names typed into Qt's widget-based dialog, and the overwrite question that names the
 * final file. That question is answered by a MessageBoxAnswer, which is set up before the key
 * press and records the question's text.
 */
#include "MessageBoxAnswer.h"
#include "widgets/PaletteFileDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Velmar::PaletteFileDialog;
using Velmar::Testing::MessageBoxAnswer;

namespace {

// The dialog derives the default suffix from the first pattern, so these two filters give
// "palette" and "txt".
const QString paletteFilter = QStringLiteral("Palettes (*.palette)");
const QString textFilter = QStringLiteral("Colour codes (*.txt)");

// Creates or truncates the file and writes three bytes; true only when the open and the whole
// write both succeed, so a failure stops the test that needs an existing file.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("old") == 3;
}

} // namespace

// Each private slot is a test function; QtTest calls the X_data slot first to build the rows, then
// X once per row.
class TestPaletteFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void configuration_data();
    void configuration();
    void suffixOfFilter_data();
    void suffixOfFilter();
    void typedNames_data();
    void typedNames();
    void replacingAsksAboutTheFinalName_data();
    void replacingAsksAboutTheFinalName();

private:
    // Types name into the shown dialog and presses Enter, as a user does.
    static void typeAndAccept(PaletteFileDialog &dialog, const QString &name);
};

// Finds the line edit by the object name Qt's widget dialog gives it, so the dialog must use
// DontUseNativeDialog and be shown; Return goes through the dialog's own accept path.
void TestPaletteFileDialog::typeAndAccept(PaletteFileDialog &dialog, const QString &name)
{
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY2(edit, "the dialog has no file name edit");
    edit->setFocus();
    // Selecting all first makes the typed name replace whatever name the dialog prefilled.
    edit->selectAll();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

void TestPaletteFileDialog::configuration_data()
{
    // Modes are stored as int and compared through int casts, so the enum types need no QtTest
    // metatype support.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<QString>("suffix");

    const QStringList both {paletteFilter, textFilter};
    QTest::newRow("save, palette preselected") << int(QFileDialog::AcceptSave) << both << paletteFilter
                                               << int(QFileDialog::AnyFile) << "palette";
    QTest::newRow("save, text preselected") << int(QFileDialog::AcceptSave) << both << textFilter
                                            << int(QFileDialog::AnyFile) << "txt";
    QTest::newRow("save, palette only") << int(QFileDialog::AcceptSave) << QStringList {paletteFilter}
                                        << paletteFilter << int(QFileDialog::AnyFile) << "palette";
    // An open dialog accepts only existing files and adds no suffix.
    QTest::newRow("open") << int(QFileDialog::AcceptOpen) << QStringList {paletteFilter} << paletteFilter
                          << int(QFileDialog::ExistingFile) << "";
}

// The dialog asks before replacing (no DontConfirmOverwrite) and adds the
// suffix of the filter shown.
void TestPaletteFileDialog::configuration()
{
    QFETCH(int, mode);
    QFETCH(QStringList, filters);
    QFETCH(QString, preselected);
    QFETCH(int, fileMode);
    QFETCH(QString, suffix);

    QTemporaryDir folder;
    // The start path need not exist; the test only checks that startPath returns it unchanged.
    const QString start = folder.filePath(QStringLiteral("palette.palette"));
    PaletteFileDialog dialog(nullptr, QStringLiteral("Caption"), start, QFileDialog::AcceptMode(mode), filters,
                             preselected);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Caption"));
    QCOMPARE(dialog.startPath(), start);
    QCOMPARE(int(dialog.acceptMode()), mode);
    QCOMPARE(int(dialog.fileMode()), fileMode);
    QCOMPARE(dialog.nameFilters(), filters);
    QCOMPARE(dialog.selectedNameFilter(), preselected);
    QCOMPARE(dialog.defaultSuffix(), suffix);
    // Comparing against a default QFileDialog shows that the constructor neither adds nor removes
    // any option.
    QCOMPARE(dialog.options(), QFileDialog().options());
    QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
}

void TestPaletteFileDialog::suffixOfFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("palette") << paletteFilter << "palette";
    QTest::newRow("text") << textFilter << "txt";
    // The suffix comes from the parenthesised pattern part, so "(alt)" in the name is ignored; "*"
    // or no pattern at all gives an empty suffix.
    QTest::newRow("parentheses in the name") << "Farben (alt) (*.palette)" << "palette";
    QTest::newRow("first of two patterns") << "Lists (*.txt *.csv)" << "txt";
    QTest::newRow("any file") << "All (*)" << "";
    QTest::newRow("no pattern") << "Palettes" << "";
}

void TestPaletteFileDialog::suffixOfFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QCOMPARE(PaletteFileDialog::suffixOfFilter(filter), suffix);
}

void TestPaletteFileDialog::typedNames_data()
{
    QTest::addColumn<QString>("filter");
    // An empty switchTo keeps the preselected filter.
    QTest::addColumn<QString>("switchTo"); // a filter chosen once the dialog is open
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("palette suffix added") << paletteFilter << QString() << "colours" << "colours.palette";
    QTest::newRow("text suffix added") << textFilter << QString() << "colours" << "colours.txt";
    // Trailing dots are dropped before the suffix is added: "colours..." becomes "colours.txt",
    // not "colours....txt".
    QTest::newRow("trailing dot") << paletteFilter << QString() << "colours." << "colours.palette";
    QTest::newRow("trailing dots, text") << textFilter << QString() << "colours..." << "colours.txt";
    // Any dot inside the name counts as a suffix of its own, so "my.colours" gets no ".palette".
    QTest::newRow("own suffix kept") << paletteFilter << QString() << "colours.xml" << "colours.xml";
    QTest::newRow("a dot inside") << paletteFilter << QString() << "my.colours" << "my.colours";
    QTest::newRow("filter switched to text") << paletteFilter << textFilter << "colours" << "colours.txt";
    QTest::newRow("filter switched to palette") << textFilter << paletteFilter << "colours" << "colours.palette";
    // A typed name that already ends in the filter's suffix does not get it twice.
    QTest::newRow("suffix typed") << paletteFilter << QString() << "colours.palette" << "colours.palette";
}

// A name typed into Qt's own dialog comes out with the suffix added once.
void TestPaletteFileDialog::typedNames()
{
    QFETCH(QString, filter);
    QFETCH(QString, switchTo);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);

    QTemporaryDir folder;
    PaletteFileDialog dialog(nullptr, QStringLiteral("Save"), folder.path(), QFileDialog::AcceptSave,
                             {paletteFilter, textFilter}, filter);
    // Without the widget dialog there is no fileNameEdit to type into.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The spy is attached before opening so that it catches the single fileSelected emission.
    QSignalSpy selected(&dialog, &QFileDialog::fileSelected);
    // open() returns at once, unlike exec(), so the test can type into the visible dialog.
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Switching after the dialog is shown works like a user's choice; the suffix added must follow
    // the filter current at accept time.
    if (!switchTo.isEmpty())
        dialog.selectNameFilter(switchTo);
    typeAndAccept(dialog, typed);

    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toString(), QDir(folder.path()).filePath(chosen));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestPaletteFileDialog::replacingAsksAboutTheFinalName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("replace");

    QTest::newRow("no suffix, keep") << "colours" << false;
    QTest::newRow("no suffix, replace") << "colours" << true;
    // "colours." also resolves to the existing colours.palette once the dot is dropped.
    QTest::newRow("trailing dot, keep") << "colours." << false;
}

// "colours" names the existing "colours.palette": the dialog asks about
// that file before it returns it.
void TestPaletteFileDialog::replacingAsksAboutTheFinalName()
{
    QFETCH(QString, typed);
    QFETCH(bool, replace);

    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("colours.palette"));
    QVERIFY(touch(existing));
    PaletteFileDialog dialog(nullptr, QStringLiteral("Save"), folder.path(), QFileDialog::AcceptSave,
                             {paletteFilter, textFilter}, paletteFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QSignalSpy selected(&dialog, &QFileDialog::fileSelected);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The answer must be in place before Return, because the question box appears while the key
    // press is handled.
    MessageBoxAnswer answer(replace ? QMessageBox::Yes : QMessageBox::No);
    typeAndAccept(dialog, typed);

    // The question must name the file that would be replaced, colours.palette, not the typed
    // "colours".
    QVERIFY2(answer.text().contains(QStringLiteral("colours.palette")), qPrintable(answer.text()));
    // Answering No selects nothing and leaves the dialog open for another name.
    QCOMPARE(selected.count(), replace ? 1 : 0);
    if (replace)
        QCOMPARE(selected.first().first().toString(), existing);
    else
        QVERIFY(dialog.isVisible());
}

// Creates the application object and runs every private slot; the moc include is needed because
// the Q_OBJECT class sits in this .cpp.
QTEST_MAIN(TestPaletteFileDialog)
#include "tst_palettefiledialog.moc"
