#include "ControlName.h"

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
    control->setToolTip(plainToolTip(name));
}

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return QString();
    // Qt's own conversion turns spaces into no-break spaces and a blank
    // line into a paragraph gap; pre-wrap keeps both as written.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QLatin1String("<p style=\"white-space:pre-wrap\">") + html + QLatin1String("</p>");
}

} // namespace Velmar
