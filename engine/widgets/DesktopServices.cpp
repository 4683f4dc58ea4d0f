#include "DesktopServices.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace Velmar {
namespace DesktopServices {

namespace {

FileDialogHandler &saveHandler()
{
    static FileDialogHandler handler;
    return handler;
}

FileDialogHandler &openHandler()
{
    static FileDialogHandler handler;
    return handler;
}

OpenUrlHandler &urlHandler()
{
    static OpenUrlHandler handler;
    return handler;
}

} // namespace

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter)
{
    if (saveHandler())
        return saveHandler()(parent, caption, dir, filter, selectedFilter);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter)
{
    if (openHandler())
        return openHandler()(parent, caption, dir, filter, selectedFilter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter);
}

bool openUrl(const QUrl &url)
{
    if (urlHandler())
        return urlHandler()(url);
    return QDesktopServices::openUrl(url);
}

void setSaveFileNameHandler(FileDialogHandler handler)
{
    saveHandler() = std::move(handler);
}

void setOpenFileNameHandler(FileDialogHandler handler)
{
    openHandler() = std::move(handler);
}

void setOpenUrlHandler(OpenUrlHandler handler)
{
    urlHandler() = std::move(handler);
}

} // namespace DesktopServices
} // namespace Velmar
