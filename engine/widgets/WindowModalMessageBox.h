#pragma once

#include <QMessageBox>

namespace Velmar {

// A message box modal to its parent's window, opened with open(). It stays
// an ordinary dialog: QMessageBox would make a window-modal box a sheet,
// which outside macOS gets no title bar on Wayland (so no caption) and is
// not placed over its parent there.
QMessageBox *windowModalMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                   QMessageBox::StandardButtons buttons, QWidget *parent);

} // namespace Velmar
