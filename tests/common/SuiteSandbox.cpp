#include "SuiteSandbox.h"

#include "db/NameOrders.h"
#include "widgets/MainWidget.h"

#include <QApplication>
#include <QToolTip>

namespace Velmar {
namespace Testing {

namespace {

// A suite without widgets runs on a QCoreApplication: no tool tip to hide.
void hideToolTip()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QToolTip::hideText();
}

} // namespace

SuiteSandbox::SuiteSandbox() = default;

SuiteSandbox::~SuiteSandbox()
{
    finishSandbox();
}

bool SuiteSandbox::startSandbox(Options options)
{
    finishSandbox();
    hideToolTip();
    // Made first so that it also swallows what the set-up below writes.
    if (options.testFlag(Quiet))
        m_sandboxLog = std::make_unique<MessageLog>();
    m_savedNameOrders = std::make_unique<NameOrders>(NameOrders {
        DB::pageNameSearchOrderList, DB::pageNameDisplayOrderList, DB::rowNameSearchOrderList,
        DB::rowNameDisplayOrderList, DB::rowExtraDisplayOrderList});
    if (options.testFlag(SearchFirstRowName))
        DB::rowNameSearchOrderList = {0};
    if (options.testFlag(DisplayFirstPageName))
        DB::pageNameDisplayOrderList = {0};
    Velmar::mainWidgetInstance = nullptr;
    m_settings = std::make_unique<SettingsSandbox>();
    if (options.testFlag(NoDatabaseFolder))
        return true;
    m_folder = std::make_unique<DatabaseFolder>();
    if (!m_folder->isValid()) {
        qWarning("temporary database folder not created");
        return false;
    }
    return true;
}

void SuiteSandbox::finishSandbox()
{
    hideToolTip();
    // A failed case may leave its widget registered; the next case starts clean.
    Velmar::mainWidgetInstance = nullptr;
    if (m_savedNameOrders) {
        DB::pageNameSearchOrderList = m_savedNameOrders->pageSearch;
        DB::pageNameDisplayOrderList = m_savedNameOrders->pageDisplay;
        DB::rowNameSearchOrderList = m_savedNameOrders->rowSearch;
        DB::rowNameDisplayOrderList = m_savedNameOrders->rowDisplay;
        DB::rowExtraDisplayOrderList = m_savedNameOrders->rowExtra;
        m_savedNameOrders.reset();
    }
    m_folder.reset();
    m_settings.reset();
    m_sandboxLog.reset();
}

} // namespace Testing
} // namespace Velmar
