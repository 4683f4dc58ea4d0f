#include "a11y/ControlName.h"

#include "util/HtmlText.h"

#include <QLatin1String>
#include <QWidget>

namespace Velmar {

void setControlName(QWidget *control, const QString &name)
{
    if (control && control->accessibleName() != name)
        control->setAccessibleName(name);
}

void setIconControlName(QWidget *control, const QString &name)
{
    if (!control)
        return;
    setControlName(control, name);
    control->setToolTip(name.isEmpty() ? QString() : htmlText(name));
    // Qt hands a reader the tooltip, markup and all, when there is no
    // description; the name itself adds nothing a reader speaks twice.
    control->setAccessibleDescription(name);
}

} // namespace Velmar
