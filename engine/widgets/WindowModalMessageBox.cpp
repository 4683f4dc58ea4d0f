#include "WindowModalMessageBox.h"

#include "FixedSizeWindow.h"

namespace Velmar {

QMessageBox *windowModalMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                   QMessageBox::StandardButtons buttons, QWidget *parent)
{
    auto *box = new QMessageBox(icon, title, text, buttons, parent);
    // The widget's own setter: QMessageBox's would turn the box into a sheet.
    box->QWidget::setWindowModality(Qt::WindowModal);
    // A message box keeps a fixed size.
    FixedSizeWindow::keep(box);
    return box;
}

} // namespace Velmar
