#pragma once

#include <QString>

namespace Velmar {

// A collection's text made fit for a button's caption: each "&" doubled, so
// that the button shows it as written and takes no letter of it as a
// keyboard mnemonic.
QString buttonText(const QString &text);

} // namespace Velmar
