#pragma once

#include <QRect>

class QPainter;
class QRectF;
class QWidget;

namespace Velmar {

// The keyboard-focus mark of the picker's self-painted controls, drawn
// through a DelvoCustomStyle (PE_FrameFocusRect) so that it shows on the
// theme's dark backgrounds and light bars alike. Nothing is drawn while the
// widget has no focus, nor before the keyboard has moved the focus in its
// window (Tab), as with Qt's own controls. The widget's own style is used when it is a
// DelvoCustomStyle; otherwise one is made a child of the widget on first use.
void paintFocusMark(QPainter *painter, const QWidget *widget, const QRect &rect);

// Whether the widget's focus is to be shown: it has the focus and the
// keyboard has moved the focus in its window. For controls that draw a
// mark of their own.
bool showsFocusMark(const QWidget *widget);

// The frame of a text field that has the focus, however the focus came: a
// rounded line in the focus mark's blue, two pixels wide, centred on rect.
void paintFieldFocusFrame(QPainter *painter, const QRectF &rect, qreal radius);

} // namespace Velmar
