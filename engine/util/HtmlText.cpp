#include "HtmlText.h"

namespace Velmar {

QString htmlText(const QString &text)
{
    QString body = text.toHtmlEscaped();
    body.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return QStringLiteral("<span style=\"white-space:pre-wrap;\">%1</span>").arg(body);
}

} // namespace Velmar
