/*
 * Sets both text roles in QPalette::All, so the active, inactive and disabled groups match.
 */
#include "EditTextColors.h"

#include <QColor>
#include <QPalette>

namespace Velmar {

void setWhiteEditText(QPalette &palette)
{
    palette.setColor(QPalette::All, QPalette::Text, Qt::white);
    palette.setColor(QPalette::All, QPalette::PlaceholderText, QColor(255, 255, 255, 128));
}

} // namespace Velmar
