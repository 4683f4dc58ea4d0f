#pragma once

#include <QString>

#include <functional>

class QFileDialog;
class QUrl;

// The blocking services of the desktop that the picker calls: the file
// dialogs and the URL handler. Each goes to Qt unless a handler has been
// installed in its place, which lets tests answer the dialogs and see the
// pages the picker opens.
namespace Velmar {
namespace DesktopServices {

// Runs a configured file dialog to its end and returns its result
// (QDialog::Accepted or QDialog::Rejected), as QDialog::exec does.
using FileDialogHandler = std::function<int(QFileDialog &dialog)>;
using OpenUrlHandler = std::function<bool(const QUrl &url)>;

int execFileDialog(QFileDialog &dialog);
bool openUrl(const QUrl &url);

// An empty handler puts Qt's service back.
void setFileDialogHandler(FileDialogHandler handler);
void setOpenUrlHandler(OpenUrlHandler handler);

} // namespace DesktopServices
} // namespace Velmar
