#pragma once

#include <QString>

class QWidget;

namespace Velmar {

// What a screen reader speaks for a control that is a plain Qt widget (a
// button, a field), and what an icon button shows when hovered: an icon
// says nothing to a user who does not know it yet.
//
// The texts may come from a collection, so they are shown as written: a
// tooltip never reads them as mark-up, keeps runs of spaces and breaks.

// The control's accessible name.
void setControlName(QWidget *control, const QString &name);

// The accessible name and, as written, the same text as the tooltip.
void setIconControlName(QWidget *control, const QString &name);

} // namespace Velmar
