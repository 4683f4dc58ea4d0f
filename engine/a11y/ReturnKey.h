#pragma once

class QAbstractButton;

namespace Velmar {

// Return and Enter click the button while it has the focus, as Space does,
// whether or not it is a dialog's default or auto-default button. The key
// stops at the button: no default button of its dialog is pressed as well,
// and no shortcut on the key takes it first. Once per button.
void clickOnReturn(QAbstractButton *button);

} // namespace Velmar
