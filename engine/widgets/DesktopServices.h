#pragma once

#include <QString>

#include <functional>

class QUrl;
class QWidget;

// The blocking services of the desktop that the picker calls: the file
// dialogs and the URL handler. Each goes to Qt unless a handler has been
// installed in its place, which lets tests answer the dialogs and see the
// pages the picker opens.
namespace Velmar {
namespace DesktopServices {

// The chosen path, or empty when the user cancelled. selectedFilter comes in
// as the preselected filter and goes out as the one the user chose.
using FileDialogHandler = std::function<QString(QWidget *parent, const QString &caption, const QString &dir,
                                                const QString &filter, QString *selectedFilter)>;
using OpenUrlHandler = std::function<bool(const QUrl &url)>;

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter);
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter);
bool openUrl(const QUrl &url);

// An empty handler puts Qt's service back.
void setSaveFileNameHandler(FileDialogHandler handler);
void setOpenFileNameHandler(FileDialogHandler handler);
void setOpenUrlHandler(OpenUrlHandler handler);

} // namespace DesktopServices
} // namespace Velmar
