#pragma once

// Shared set-up of the suites that drive the whole picker over the sample
// collections: a database folder with the samples, fresh per-user settings
// and a fresh all-users folder per case, and stand-ins for the desktop's
// file dialogs and URL handler.

#include "DatabaseFolder.h"
#include "SampleCollections.h"
#include "SuiteSandbox.h"
#include "db/CollectionRegistry.h"
#include "db/NameOrders.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "widgets/DesktopServices.h"
#include "widgets/MainWidget.h"

#include "widgets/CollectionSelectWidget.h"
#include "widgets/ColorSchemerSintaraWidget.h"
#include "widgets/ColorSchemerWidget.h"
#include "widgets/ColorTrendsetWidget.h"
#include "widgets/ColorWheelWidget.h"
#include "widgets/MoodSelectWidget.h"
#include "widgets/MyPaletteFullWidget.h"
#include "widgets/MyPaletteWidget.h"
#include "widgets/PaletteFileDialog.h"
#include "widgets/ProductsWidget.h"
#include "widgets/SearchWidget.h"
#include "widgets/TabBarWidget.h"
#include "widgets/TexturesWidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMetaObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace PickerSuite {

namespace Samples = Velmar::Samples;

inline QUuid interiors()
{
    return Samples::uuidOf(Samples::interiors);
}
inline QUuid facades()
{
    return Samples::uuidOf(Samples::facades);
}
inline QUuid lantern()
{
    return Samples::uuidOf(Samples::lantern);
}
inline QUuid meadow()
{
    return Samples::uuidOf(Samples::meadow);
}
inline QUuid archive()
{
    return Samples::uuidOf(Samples::archive);
}

// What the desktop stand-ins saw and how they answer.
struct Desktop
{
    struct DialogCall
    {
        QString caption;
        QString dir;
        QString filter;
        QString selectedFilter;
        QString directory; // the folder the dialog shows first
    };
    QList<DialogCall> saveCalls;
    QList<DialogCall> openCalls;
    QList<QUrl> openedUrls;
    // The answers: the path chosen (empty cancels) and the filter chosen
    // (empty keeps the preselected one).
    QString answerPath;
    QString answerFilter;
    // Whether the desktop has a program for the pages opened.
    bool pagesOpen = true;

    void install()
    {
        // The real dialog answers, without being shown: it adds the suffix
        // and checks the name as it would for a user.
        Velmar::DesktopServices::setFileDialogHandler([this](QFileDialog &dialog) {
            auto *palette = qobject_cast<Velmar::PaletteFileDialog *>(&dialog);
            QList<DialogCall> &calls = dialog.acceptMode() == QFileDialog::AcceptSave ? saveCalls : openCalls;
            calls.append({dialog.windowTitle(), palette ? palette->startPath() : QString(),
                          dialog.nameFilters().join(QStringLiteral(";;")), dialog.selectedNameFilter(),
                          dialog.directory().absolutePath()});
            if (answerPath.isEmpty())
                return int(QDialog::Rejected);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            if (!answerFilter.isEmpty())
                dialog.selectNameFilter(answerFilter);
            dialog.selectFile(answerPath);
            if (palette)
                palette->accept();
            else
                QMetaObject::invokeMethod(&dialog, "accept");
            return dialog.result();
        });
        Velmar::DesktopServices::setOpenUrlHandler([this](const QUrl &url) {
            openedUrls.append(url);
            return pagesOpen;
        });
    }
    static void uninstall()
    {
        Velmar::DesktopServices::setFileDialogHandler({});
        Velmar::DesktopServices::setOpenUrlHandler({});
    }
};

// The samples are written once per suite, into a folder that outlives the
// cases; the rest of the sandbox, the all-users folder and the registry are
// fresh for every case.
class Environment
{
public:
    bool writeSamples()
    {
        if (!m_folder.isValid() || !m_demo.isValid())
            return false;
        Samples::Options options;
        options.demoFolder = m_demo.path();
        QString error;
        if (!Samples::writeSampleCollections(m_folder.path(), options, &error)) {
            qWarning("samples: %s", qPrintable(error));
            return false;
        }
        return true;
    }

    // Starts a case with the collection as the last used one.
    bool startCase(const QUuid &collection)
    {
        if (!m_sandbox.startSandbox(Velmar::Testing::SuiteSandbox::NoDatabaseFolder))
            return false;
        m_allUsers = std::make_unique<QTemporaryDir>();
        if (!m_allUsers->isValid())
            return false;
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_allUsers->path()));
        m_folder.activate();
        Velmar::Settings::setLastUsedCollection(collection);
        Velmar::DB::loadNameOrders(collection);
        m_desktop = std::make_unique<Desktop>();
        m_desktop->install();
        return true;
    }

    void endCase()
    {
        Desktop::uninstall();
        m_desktop.reset();
        m_allUsers.reset();
        m_sandbox.finishSandbox();
    }

    Desktop &desktop() { return *m_desktop; }
    QString allUsersPath() const { return m_allUsers->path(); }
    QString demoPath() const { return m_demo.path(); }
    // The Capsure folder of the sample collections under this case's
    // all-users folder.
    QString capsureFolder() const
    {
        QString folder = Samples::capsureFolderSetting();
        folder.replace(QStringLiteral("%PROGRAMDATA%"), m_allUsers->path(), Qt::CaseInsensitive);
        return folder;
    }

private:
    Velmar::Testing::DatabaseFolder m_folder;
    QTemporaryDir m_demo;
    Velmar::Testing::SuiteSandbox m_sandbox;
    std::unique_ptr<QTemporaryDir> m_allUsers;
    std::unique_ptr<Desktop> m_desktop;
};

// Emits a child's signal by its signature, as the child itself would.
template <typename... Args>
bool emitSignal(QObject *sender, const char *name, Args... args)
{
    return sender && QMetaObject::invokeMethod(sender, name, Qt::DirectConnection, args...);
}

inline QString describeRect(const QRect &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline QString describeColor(const QColor &c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace PickerSuite
