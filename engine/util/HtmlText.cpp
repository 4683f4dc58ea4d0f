#include "HtmlText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QToolTip>

namespace Velmar {

namespace {

// The widest a tooltip's line may be: half the screen; 0 where there is no
// screen to measure against.
int lineLimit()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 0;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() / 2 : 0;
}

// Whether a line of the text, in the tooltips' font, passes the limit.
bool passes(const QString &text, int limit)
{
    if (limit <= 0)
        return false;
    const QFontMetrics metrics(qobject_cast<QApplication *>(QCoreApplication::instance()) ? QToolTip::font()
                                                                                            : QGuiApplication::font());
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (metrics.horizontalAdvance(line) > limit)
            return true;
    }
    return false;
}

} // namespace

QString htmlLines(const QString &text)
{
    QString body = text.toHtmlEscaped();
    body.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return body;
}

QString htmlBlock(const QString &lines, const QString &plainText, const QString &style)
{
    const int limit = lineLimit();
    // Only a block keeps its lines from wrapping; a span would not.
    if (!passes(plainText, limit))
        return QStringLiteral("<div style=\"%1white-space:pre;\">%2</div>").arg(style, lines);
    // A table as wide as the limit: Qt wraps in it, and does not narrow it.
    return QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\" style=\"%2\"><tr>"
                          "<td style=\"white-space:pre-wrap;\">%3</td></tr></table>")
        .arg(QString::number(limit), style, lines);
}

QString htmlText(const QString &text)
{
    return htmlBlock(htmlLines(text), text);
}

} // namespace Velmar
