/*
 * Routes file dialogs and URL opening through replaceable handlers: each call checks a
 * function-local static handler and uses it when it is set, otherwise Qt's own service.
 */
#include "DesktopServices.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace Velmar {
namespace DesktopServices {

namespace {

FileDialogHandler &dialogHandler()
{
    // A function-local static is built on first use, so a handler set before any call is kept.
    static FileDialogHandler handler;
    return handler;
}

OpenUrlHandler &urlHandler()
{
    static OpenUrlHandler handler;
    return handler;
}

} // namespace

int execFileDialog(QFileDialog &dialog)
{
    if (dialogHandler())
        return dialogHandler()(dialog);
    return dialog.exec();
}

bool openUrl(const QUrl &url)
{
    if (urlHandler())
        return urlHandler()(url);
    return QDesktopServices::openUrl(url);
}

void setFileDialogHandler(FileDialogHandler handler)
{
    dialogHandler() = std::move(handler);
}

void setOpenUrlHandler(OpenUrlHandler handler)
{
    urlHandler() = std::move(handler);
}

} // namespace DesktopServices
} // namespace Velmar
