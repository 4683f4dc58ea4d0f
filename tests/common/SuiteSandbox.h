#pragma once

#include "DatabaseFolder.h"
#include "MessageLog.h"
#include "SettingsSandbox.h"

#include <QFlags>
#include <QVector>
#include <QtGlobal>

#include <memory>

namespace Velmar {
namespace Testing {

// The per-case sandbox of a suite that builds its own collections: fresh
// per-user settings, a fresh database folder, no tool tip or main widget
// left over from the case before, and the engine's name-order lists put
// back as they were. A suite derives from it next to QObject, calls
// startSandbox() first in init() and finishSandbox() last in cleanup():
//
//     class TestFoo : public QObject, protected Velmar::Testing::SuiteSandbox
//     ...
//     void TestFoo::init() { QVERIFY(startSandbox()); ... }
//     void TestFoo::cleanup() { ...; finishSandbox(); }
//
// The cases write their collections through m_folder and read the settings
// file through m_settings; both are new for every case. Suites that drive
// the whole picker over the sample collections start from
// PickerSuite::Environment instead, which keeps one folder for the suite.
class SuiteSandbox
{
public:
    enum Option {
        NoOption = 0x0,
        // Every Qt message of the case stops in a log nobody reads.
        Quiet = 0x1,
        // Rows are searched by their first name column only.
        SearchFirstRowName = 0x2,
        // Pages show their first name column only.
        DisplayFirstPageName = 0x4,
        // The caller keeps a database folder of its own; m_folder stays empty.
        NoDatabaseFolder = 0x8,
    };
    Q_DECLARE_FLAGS(Options, Option)

    SuiteSandbox();
    ~SuiteSandbox();
    SuiteSandbox(const SuiteSandbox &) = delete;
    SuiteSandbox &operator=(const SuiteSandbox &) = delete;

    // False when the database folder could not be made.
    bool startSandbox(Options options = NoOption);
    // Safe to call without a start, and more than once.
    void finishSandbox();

protected:
    std::unique_ptr<SettingsSandbox> m_settings;
    std::unique_ptr<DatabaseFolder> m_folder;

private:
    struct NameOrders
    {
        QVector<qint64> pageSearch;
        QVector<qint64> pageDisplay;
        QVector<qint64> rowSearch;
        QVector<qint64> rowDisplay;
        QVector<qint64> rowExtra;
    };

    std::unique_ptr<MessageLog> m_sandboxLog;
    std::unique_ptr<NameOrders> m_savedNameOrders;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SuiteSandbox::Options)

} // namespace Testing
} // namespace Velmar
