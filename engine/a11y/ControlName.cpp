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
}

} // namespace Velmar
