#pragma once

class QPalette;

namespace Velmar {

// The picker's text fields lie on its dark background: typed text in white,
// the placeholder in half-transparent white. Qt 6 draws the placeholder in
// a role of its own, dark by default, so both roles are set in every colour
// group.
void setWhiteEditText(QPalette &palette);

} // namespace Velmar
