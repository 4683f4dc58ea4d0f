#pragma once

#include <QApplication>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTextDocument>
#include <QWidget>

namespace Velmar {
namespace Testing {

// The tooltip window Qt shows now, or null.
inline QWidget *shownToolTip()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->inherits("QTipLabel") && window->isVisible())
            return window;
    }
    return nullptr;
}

// The text that a tooltip's mark-up shows: a line wider than half the
// screen wraps in a table, whose frame is no line of the text.
inline QString shownText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    QString text = document.toPlainText();
    if (html.startsWith(QLatin1String("<table")) || html.contains(QLatin1String("><table"))) {
        if (text.startsWith(QLatin1Char('\n')))
            text.remove(0, 1);
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
    }
    return text;
}

// What is wrong with the tooltip shown for the next item, whose anchor is
// given (global): it must be a window of its own beside that anchor, since
// on Wayland the earlier one, moved, would stay where it opened. Empty when
// nothing is wrong.
inline QString nextToolTipProblem(const QPointer<QWidget> &earlier, const QPoint &anchor)
{
    const QWidget *tip = shownToolTip();
    if (!tip)
        return QStringLiteral("no tooltip shown");
    if (earlier && earlier->isVisible())
        return QStringLiteral("the earlier tooltip window was moved to the next item, not replaced");
    // Beside the anchor, or turned back over it at the screen's edges.
    if (!tip->geometry().adjusted(-30, -30, 30, 30).contains(anchor))
        return QStringLiteral("the tooltip is at %1,%2, away from its item at %3,%4")
            .arg(tip->x())
            .arg(tip->y())
            .arg(anchor.x())
            .arg(anchor.y());
    return QString();
}

} // namespace Testing
} // namespace Velmar
