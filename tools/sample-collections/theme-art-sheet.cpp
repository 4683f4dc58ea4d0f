// Writes the theme-art sheet: every sample theme image, headed by a rough
// mock-up of the picker built from them, so the look can be judged as a
// whole. Usage: velmar-theme-art-sheet [output.png]
#include "SampleCollections.h"
#include "ThemeArt.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Velmar::Samples;

namespace {

constexpr double kPi = 3.14159265358979323846;

QFont uiFont(int pixelSize, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Gives the i-th made-up swatch colour without any randomness. The hue steps by 0.137 of the
// circle and wraps with fmod. Saturation cycles through 0.38, 0.48 and 0.58 with i % 3, and value
// through 0.62, 0.72, 0.82 and 0.92 with i % 4. For example, i = 3 gives hue 0.441, saturation
// 0.38 and value 0.92.
QColor sampleColor(int i)
{
    const double hue = std::fmod(0.03 + i * 0.137, 1.0);
    return QColor::fromHsvF(float(hue), 0.38f + 0.2f * float(i % 3) / 2.0f, 0.62f + 0.3f * float(i % 4) / 3.0f);
}

// Repeats the bar image from the area's left edge along its top row only; it is never tiled
// downwards. The clip cuts off whatever passes the area's right or bottom edge, and save/restore
// keeps that clip from leaking to later drawing.
void tileAlongTop(QPainter &p, const QImage &bar, const QRect &area)
{
    p.save();
    p.setClipRect(area);
    // The step is at least 1 so that a null, zero-width bar cannot make this loop run forever.
    for (int x = area.left(); x < area.right() + 1; x += std::max(1, bar.width()))
        p.drawImage(QPoint(x, area.top()), bar);
    p.restore();
}

// Draws a soft halo: a faint outline 2 px outside at alpha 24, a stronger one 1 px outside at
// alpha 48, then the solid 1 px rectangle. It leaves the painter with this pen and no brush.
void drawFrames(QPainter &p, const QRect &r, const QColor &base)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(base.red(), base.green(), base.blue(), 24));
    p.drawRoundedRect(r.adjusted(-2, -2, 2, 2), 3, 3);
    p.setPen(QColor(base.red(), base.green(), base.blue(), 48));
    p.drawRoundedRect(r.adjusted(-1, -1, 1, 1), 2, 2);
    p.setPen(base);
    p.drawRect(r);
}

// Follows the widgets' own geometry rules for an 800 x 600 main widget
// closely enough to judge colours and proportions; it is not the picker.
QImage mockUp(const QHash<QString, QImage> &theme, const QImage &banner, const WheelLayout &wheel,
              const QString &collectionName)
{
    // The main background goes in first at the origin, and every later part is painted over it.
    // The banner is centred in the 800 x 70 header band.
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.drawImage(0, 0, theme.value(QStringLiteral("image.widget.main.background")));
    p.drawImage((800 - banner.width()) / 2, (70 - banner.height()) / 2, banner);
    const QImage bar = theme.value(QStringLiteral("image.widget.bar.background"));
    const QFont regular = uiFont(12), small = uiFont(11), bold = uiFont(11, true);
    const QFontMetrics regularFm(regular), smallFm(small);

    // Collection selector.
    p.drawImage(QPoint(0, 71), bar, QRect(0, 0, 234, 30));
    // The arrow is centred in a 20 x 20 box at the selector's right end. The name is centred in
    // the 207 px to its left, so the text and the arrow never overlap.
    const QImage arrow = theme.value(QStringLiteral("image.widget.dropdown.arrow.down"));
    p.drawImage(208 + (20 - arrow.width()) / 2, 76 + (20 - arrow.height()) / 2, arrow);
    p.setFont(regular);
    p.setPen(collectionSelectorTextColor());
    p.drawText(QRect(0, 71, 207, 30), Qt::AlignCenter | Qt::TextSingleLine, collectionName);
    p.setPen(QColor(188, 188, 188));
    // A vertical rule at x 234, from just below the header to the bottom, separates the left
    // column from the pages.
    p.drawLine(234, 71, 234, 600);

    // Colour wheel with its pointer on segment 3.
    const QPoint wheelPos(56, 110);
    p.drawImage(wheelPos, theme.value(QStringLiteral("image.widget.color.wheel.background")));
    {
        p.save();
        p.translate(wheelPos);
        p.setRenderHint(QPainter::Antialiasing);
        // The wheel's centre, relative to the wheel image's top-left corner.
        const QPointF c(60, 61);
        // s is one segment's angle in radians, so 12 segments give 30 degrees each.
        const double s = 2 * kPi / wheel.numSegments;
        // Segment 1 is centred on firstSegmentAngle, so two steps of s, backwards when clockwise,
        // reach the centre of segment 3. Here 90 degrees plus 60 gives 150 degrees.
        const double a = wheel.firstSegmentAngle * kPi / 180 + 2 * s * (wheel.clockwise ? -1 : 1);
        // Converts an angle and radius to a point. Y is subtracted because screen y grows
        // downwards, so angles run counter-clockwise from 3 o'clock as WheelLayout defines them.
        auto at = [&](double angle, double r) { return QPointF(c.x() + r * std::cos(angle), c.y() - r * std::sin(angle)); };
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(c.x() - 6, c.y() - 6, 13, 13));
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(c, at(a, 40));
        p.setPen(QPen(Qt::white, 0));
        // Arrowhead with its tip at radius 44 and its base corners at radius 36, 9 degrees (pi/20)
        // either side of the pointer.
        p.drawPolygon(QPolygonF({at(a, 44), at(a + kPi / 20, 36), at(a - kPi / 20, 36)}));
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        // Qt arcs take angles in sixteenths of a degree, counter-clockwise. The arc starts half a
        // segment before the pointer and spans one segment, so it covers segment 3 exactly. For
        // 150 degrees that is a start of 135 * 16 = 2160 and a span of 30 * 16 = 480.
        p.drawArc(QRectF(c.x() - 48, c.y() - 48, 96, 96), int((a - s / 2) * 180 / kPi * 16), int(s * 180 / kPi * 16));
        p.restore();
    }

    // Mood filter (no exterior filter).
    const QImage tick = theme.value(QStringLiteral("image.tick.normal"));
    const QString allMoods = QStringLiteral("All moods");
    const QSize allText = QFontMetrics(small).size(Qt::TextSingleLine, allMoods);
    // The "All moods" cell holds the tick, a 3 px gap, the text and 2 px of slack; its height is
    // the taller of the text and the tick.
    const QSize allCell(tick.width() + 3 + allText.width() + 2, std::max(allText.height(), tick.height()));
    // The fresh button's size sets the slot size for every mood button drawn below.
    const QSize mood = theme.value(QStringLiteral("image.mood.fresh.normal")).size();
    // rowW fits four buttons with three 3 px gaps. leftW is the wider of that row and the All
    // cell.
    const int rowW = 4 * mood.width() + 9, leftW = std::max(rowW, allCell.width());
    // The body is the taller of the two columns. The left one holds the row, 6 px and the All
    // cell; the right one holds two stacked buttons.
    const int body = std::max(mood.height() + allCell.height() + 6, 2 * mood.height() - 1);
    // The right column and separator need mood.width() + 13 px more; 8 px of vertical margin go
    // around the body.
    const QSize moodBox(leftW + mood.width() + 13, body + 8);
    // The box is centred in the 234 px left column, 10 px below the wheel area's bottom at y 231.
    const QPoint moodPos((234 - moodBox.width()) / 2, 232 + 10 - 1);
    {
        p.save();
        p.translate(moodPos);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(64, 64, 64));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(0, 0, moodBox.width(), moodBox.height()), 7, 7);
        const char *order[] = {"fresh", "calm", "warm", "rich"};
        // The row is centred within leftW, after a 4 px inner margin.
        int x = 4 + (leftW - rowW) / 2;
        for (int i = 0; i < 4; ++i) {
            // Only the third button, "warm", is shown selected.
            const QString state = i == 2 ? QStringLiteral("selected") : QStringLiteral("normal");
            p.drawImage(QPoint(x, 4), theme.value(QStringLiteral("image.mood.%1.%2").arg(QLatin1String(order[i]), state)));
            x += mood.width() + 3;
        }
        p.drawImage(QPoint(leftW + 10, 4), theme.value(QStringLiteral("image.mood.offwhite.normal")));
        p.drawImage(QPoint(leftW + 10, 5 + mood.height()), theme.value(QStringLiteral("image.mood.neutral.normal")));
        // The disabled badge sits 11 px in from the bottom-right corner of the neutral button,
        // overlapping that corner.
        p.drawImage(QPoint(leftW + 10 + mood.width() - 11, 4 + 2 * mood.height() + 1 - 11),
                    theme.value(QStringLiteral("image.mood.disabled")));
        // The All cell is centred horizontally and sits at the bottom of the body.
        const QRect cell(4 + (leftW - allCell.width()) / 2, body + 3 - allCell.height() + 1, allCell.width(),
                         allCell.height());
        p.drawImage(cell.left(), cell.top() + (cell.height() - tick.height()) / 2, tick);
        p.setFont(small);
        p.setPen(QColor(188, 188, 188));
        p.drawText(cell.adjusted(tick.width() + 3, 0, 0, 0), Qt::AlignCenter | Qt::TextSingleLine, allMoods);
        // The separators are drawn without antialiasing so the 1 px lines stay crisp.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(159, 159, 159));
        // The horizontal separator runs 4 px below the row and spans exactly its width.
        const int sepY = 4 + mood.height() - 1 + 4;
        p.drawLine(4 + (leftW - rowW) / 2, sepY, 4 + (leftW - rowW) / 2 + rowW - 1, sepY);
        // The vertical separator runs between the left and right columns.
        p.drawLine(leftW + 9, 4, leftW + 9, 4 + 2 * mood.height() - 3);
        p.restore();
    }

    // Search field at the bottom of the left column.
    const int rBottom = 600 - (regularFm.height() + 12);
    const QRect search(12, rBottom - 26, 210, 26);
    {
        p.save();
        p.translate(search.topLeft());
        p.setRenderHint(QPainter::Antialiasing);
        const QImage glass = theme.value(QStringLiteral("image.widget.search.magnifying.glass"));
        p.drawImage(7, (26 - glass.height()) / 2, glass);
        // Both roll buttons use the forward image's width for their slots. Forward sits at the
        // right edge and backward to its left, shown in its pressed "down" state.
        const QImage fwd = theme.value(QStringLiteral("image.widget.roll.forward.normal"));
        const QImage back = theme.value(QStringLiteral("image.widget.roll.backward.down"));
        p.drawImage(210 - fwd.width(), (26 - fwd.height()) / 2, fwd);
        p.drawImage(210 - 2 * fwd.width(), (26 - fwd.height()) / 2, back);
        // The edit field's frame ends 15 px short of the roll buttons.
        const int editRight = 210 - 2 * fwd.width() - 15;
        p.setPen(QColor(45, 45, 45, 96));
        p.setBrush(Qt::NoBrush);
        // A translucent outer outline and a solid one 1 px inside give a two-tone border.
        p.drawRoundedRect(QRect(QPoint(0, 0), QPoint(editRight + 6, 24)), 7, 7);
        p.setPen(QPen(QColor(45, 45, 45), 0));
        p.drawRoundedRect(QRect(QPoint(1, 1), QPoint(editRight + 5, 23)), 7, 7);
        p.setFont(uiFont(11, false, true));
        p.setPen(QColor(255, 255, 255, 128));
        p.drawText(QRect(glass.width() + 9, 0, editRight - glass.width() - 9, 26), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Code or name"));
        p.restore();
    }

    // Card roller between the mood filter and the search field.
    const QRect roller(QPoint(12, moodPos.y() + moodBox.height() + 6), QPoint(221, search.top() - 7));
    {
        p.save();
        p.translate(roller.topLeft());
        const int W = roller.width(), H = roller.height();
        const int t = QFontMetrics(bold).height();
        // s is the width of each side card, and the middle card takes the rest. With W = 210, s =
        // 49: the cards run from 2 to 50, 55 to 154 and 159 to 207.
        const int s = (W - 14) / 4;
        const QRect cards[3] = {QRect(QPoint(2, t + 2), QPoint(s + 1, H - 3)),
                                QRect(QPoint(s + 1 + 5, t + 2), QPoint(W - s - 2 - 5, H - 3)),
                                QRect(QPoint(W - s - 2, t + 2), QPoint(W - 3, H - 3))};
        const char *names[3] = {"Dune", "Harbour", "Fern"};
        const QImage mto = mtoMarker();
        for (int i = 0; i < 3; ++i) {
            const QRect card = cards[i];
            p.setRenderHint(QPainter::Antialiasing, false);
            // The frame is drawn one pixel in from the card's bottom-right corner.
            drawFrames(p, QRect(card.topLeft(), card.bottomRight() - QPoint(1, 1)), QColor(64, 64, 64));
            p.setFont(bold);
            p.setPen(Qt::white);
            p.drawText(QRect(card.left(), 0, card.width(), t + 1), Qt::AlignCenter, QLatin1String(names[i]));
            const QRect inner = card.adjusted(1, 1, -1, -1);
            const int n = 7;
            // Seven chips are separated by six 1 px lines. e is the whole chip height that fits,
            // and the last chip is stretched to the inner bottom to absorb the remainder of the
            // division.
            const int e = (inner.height() - (n - 1)) / n;
            for (int j = 0; j < n; ++j) {
                QRect chip(inner.left(), inner.top() + j * (e + 1), inner.width(), e);
                if (j == n - 1)
                    chip.setBottom(inner.bottom());
                // The three cards take the colours of wheel segments 3, 4 and 5, wrapping around
                // the colour list.
                QColor base = wheel.segmentColors.value((2 + i) % wheel.segmentColors.size());
                // Each chip down the card grows more saturated and darker. The saturation factor
                // rises from 0.3 by 0.12 per chip, capped at 1, and the value falls from 0.97 by
                // 0.09 per chip, floored at 0.2. Chip 6 gets factor 1.02, capped to 1, and value
                // 0.43.
                QColor col = QColor::fromHsvF(base.hsvHueF(), std::min(1.0f, base.hsvSaturationF() * (0.3f + j * 0.12f)),
                                              std::max(0.2f, 0.97f - j * 0.09f));
                p.fillRect(chip, col);
                // The sixth chip of the middle card carries the made-to-order marker.
                if (i == 1 && j == 5)
                    p.drawImage(chip, mto.scaled(chip.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
                if (j < n - 1) {
                    p.setPen(QColor(64, 64, 64));
                    // Each chip except the last gets a dark line in the 1 px gap below it.
                    p.drawLine(chip.left(), chip.bottom() + 1, chip.right(), chip.bottom() + 1);
                }
                // A selection outline is drawn 1 px outside the middle card's third chip.
                if (i == 1 && j == 2) {
                    p.setRenderHint(QPainter::Antialiasing);
                    p.setPen(QPen(QColor(255, 255, 255, 224), 2));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(QRect(chip.topLeft() - QPoint(1, 1), chip.bottomRight() + QPoint(1, 1)));
                    p.setRenderHint(QPainter::Antialiasing, false);
                }
            }
        }
        p.restore();
    }

    // Tab bar.
    const QRect tabBar(234, 71, 566, 30);
    tileAlongTop(p, bar, tabBar);
    {
        p.save();
        p.translate(tabBar.topLeft());
        p.setFont(regular);
        p.setPen(QColor(188, 188, 188));
        p.drawLine(0, 0, 0, 30);
        int x1 = 1;
        const char *tabs[3] = {"Colour schemes", "Textures", "Trendset"};
        for (int i = 0; i < 3; ++i) {
            const int w = regularFm.horizontalAdvance(QLatin1String(tabs[i]));
            // Each tab is its text's width plus 32 px of padding, with the right edge inclusive.
            const QRect tab(QPoint(x1, 0), QPoint(x1 + w + 31, 29));
            // The first tab is the current one: translucent white fill and dark text, while the
            // others are grey.
            if (i == 0)
                p.fillRect(tab, QColor(255, 255, 255, 178));
            p.setPen(i == 0 ? QColor(55, 55, 55) : QColor(128, 128, 128));
            p.drawText(tab.adjusted(0, 0, -1, 0), Qt::AlignCenter | Qt::TextSingleLine, QLatin1String(tabs[i]));
            p.setPen(QColor(188, 188, 188));
            p.drawLine(tab.right(), 0, tab.right(), 29);
            x1 = tab.right() + 1;
        }
        p.restore();
    }

    // Colour-scheme page.
    const QRect page(235, 101, 565, 226);
    {
        p.save();
        p.translate(page.topLeft());
        p.setRenderHint(QPainter::TextAntialiasing);
        const char *keys[6] = {"harmonising", "contrasting", "wide.contrast", "dynamic", "dramatic", "tonal.neutral"};
        const char *labels[6] = {"Harmonising", "Contrast", "Wide contrast", "Dynamic", "Dramatic", "Tonal neutral"};
        // The six 44 px icons are 84 px apart. The extra 40 cancels the trailing gap when
        // centring: (565 + 40 - 504) / 2 = 50, so the icons start at 50 and the last ends at 514.
        int left = (page.width() + 40 - 6 * (44 + 40)) / 2;
        p.setFont(small);
        for (int k = 0; k < 6; ++k) {
            const bool selected = k == 1;
            p.drawImage(QPoint(left, 8), theme.value(QStringLiteral("image.scheme.%1.%2")
                                                         .arg(QLatin1String(keys[k]),
                                                              selected ? QStringLiteral("selected")
                                                                       : QStringLiteral("normal"))));
            // Each label is 84 px wide, centred under its 44 px icon, 9 px below the icons' bottom
            // edge.
            const QRect label(left - 20, 44 + 9, 84, smallFm.height() + 2);
            p.setPen(selected ? QColor(Qt::white) : QColor(188, 188, 188));
            p.drawText(label, Qt::AlignHCenter | Qt::AlignTop, QLatin1String(labels[k]));
            // Only the tonal neutral label gets the complementary marker, placed 4 px after the
            // text's end.
            if (k == 5) {
                const QImage marker = theme.value(QStringLiteral("image.complementary.neutral.marker.normal"));
                const int textW = smallFm.horizontalAdvance(QLatin1String(labels[k]));
                p.drawImage(label.center().x() + textW / 2 + 4, label.top() + (label.height() - marker.height()) / 2,
                            marker);
            }
            left += 84;
        }
        const QRect area(QPoint(24, 44 + smallFm.height() + 2 + 24), QPoint(page.width() - 25, page.height() - 33));
        // g is a third of the area's height; two rows of chips start half a chip down. d is the
        // number of columns.
        const int g = (area.height() - 3) / 3, d = 6;
        const int t = (area.width() - 1) / d - 1;
        for (int line = 0; line < 2; ++line) {
            for (int i = 0; i < d; ++i) {
                const QRect chip(area.left() + 1 + i * (t + 1), area.top() + 1 + g / 2 + line * (g + 1), t, g);
                // The chips use swatch colours 3 to 14.
                p.fillRect(chip, sampleColor(line * 6 + i + 3));
            }
        }
        drawFrames(p, QRect(area.left(), area.top() + g / 2, d * (t + 1), 2 * (g + 1)), QColor(64, 64, 64));
        p.setFont(uiFont(11, false, true));
        p.setPen(QColor(188, 188, 188));
        p.drawText(QRect(QPoint(area.left(), area.bottom()), QPoint(area.right(), page.height())),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Drag a colour into My palette"));
        p.restore();
    }

    // My palette.
    const QRect palette(QPoint(235, 327), QPoint(799, roller.bottom()));
    {
        p.save();
        p.translate(palette.topLeft());
        // The toolbar is as tall as the bar image.
        const int W = palette.width(), H = palette.height(), barH = bar.height();
        tileAlongTop(p, bar, QRect(0, 0, W, barH));
        const char *tools[4] = {"zoom", "eraser", "trash", "grid.off"};
        // The buttons are laid out right to left, starting one bar height in from the right edge.
        // Each button is its icon plus 2 px, with 4 px gaps between buttons.
        int x = W - barH;
        for (int i = 3; i >= 0; --i) {
            const QImage icon = theme.value(QStringLiteral("image.mypalette.%1").arg(QLatin1String(tools[i])));
            const QSize button = icon.size() + QSize(2, 2);
            x -= button.width();
            const QRect r(QPoint(x, (barH - button.height()) / 2), button);
            // grid.off, the rightmost button, is drawn checked with a light gradient plate.
            if (i == 3) {
                p.setRenderHint(QPainter::Antialiasing);
                QLinearGradient checked(r.topLeft(), r.bottomRight());
                checked.setColorAt(0, QColor(255, 255, 255, 224));
                checked.setColorAt(1, QColor(255, 255, 255, 192));
                p.setPen(Qt::NoPen);
                p.setBrush(checked);
                p.drawRoundedRect(QRectF(r).adjusted(0, 0, -1, -1), 4, 4);
            }
            // The eraser is drawn at half opacity so it looks disabled.
            p.setOpacity(i == 1 ? 0.5 : 1.0);
            p.drawImage(r.left() + (r.width() - icon.width()) / 2, r.top() + (r.height() - icon.height()) / 2, icon);
            p.setOpacity(1.0);
            x -= 4;
        }
        const int fh = QFontMetrics(uiFont(13)).height();
        // The grid area keeps 12 px margins and leaves room for the toolbar and the one-line
        // caption at the bottom.
        const int aw = W - 24, ah = H - fh - barH - 24;
        const int cw = aw / 6, ch = ah / 4;
        // The pixels left over by the integer cell sizes are split evenly, so the grid stays
        // centred.
        const int gl = 12 + (aw - 6 * cw) / 2, gt = barH + 12 + (ah - 4 * ch) / 2;
        p.setRenderHint(QPainter::Antialiasing, false);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 6; ++c) {
                const QRect chip(gl + c * cw, gt + r * ch, cw, ch);
                // Cells 4, 9, 14 and 19 (index % 5 == 4) stay unfilled to show empty palette
                // slots.
                if ((r * 6 + c) % 5 != 4)
                    p.fillRect(chip, sampleColor(r * 6 + c));
                p.setPen(QPen(QColor(64, 64, 64), 0));
                p.setBrush(Qt::NoBrush);
                p.drawRect(chip);
            }
        }
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 224), 2));
        // The selection outline goes around row 0, column 1. Built from corner points, it spans cw
        // + 1 px, so it lies on the cell borders.
        p.drawRect(QRect(QPoint(gl + cw, gt), QPoint(gl + 2 * cw, gt + ch)));
        p.setFont(uiFont(13, false, true));
        p.setPen(QColor(255, 255, 255, 128));
        p.drawText(QRect(12, H - fh, W - 24, fh), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Describe this palette"));
        p.restore();
    }

    // Link labels.
    p.setFont(small);
    p.setPen(Qt::white);
    // The link labels sit 8 px above the bottom edge. The right one ends at x 786 because its box
    // starts at 786 minus the text's width.
    p.drawText(QRect(12, 592 - smallFm.height(), 300, smallFm.height()), Qt::AlignLeft, QStringLiteral("Colour with care"));
    const QString right = QStringLiteral("Sample collection \u00b7 demo data");
    p.drawText(QRect(786 - smallFm.horizontalAdvance(right), 592 - smallFm.height(), 400, smallFm.height()),
               Qt::AlignLeft, right);
    p.end();
    return image;
}

// Pads the image by margin on every side over a vertical gradient from top to bottom, to preview
// art on a given background. Equal colours give a flat fill.
QImage onBackground(const QImage &image, const QColor &top, const QColor &bottom, int margin)
{
    QImage out(image.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    QLinearGradient g(0, 0, 0, out.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(out.rect(), g);
    p.drawImage(margin, margin, image);
    p.end();
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // The platform is only forced to offscreen when none is set, so an explicit QT_QPA_PLATFORM
    // still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Without an argument, the sheet goes to the docs folder given by the build-time
    // VELMAR_DOCS_DIR.
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral(VELMAR_DOCS_DIR "/theme-art-sheet.png");

    // The main wheel has 12 segments, with segment 1 at 12 o'clock (90 degrees) and
    // counter-clockwise order. Its colours form an even hue circle with hue i / 12.
    WheelLayout wheel;
    wheel.numSegments = 12;
    wheel.firstSegmentAngle = 90.0;
    wheel.clockwise = false;
    for (int i = 0; i < wheel.numSegments; ++i)
        wheel.segmentColors.append(QColor::fromHsvF(float(std::fmod(0.0 + i / 12.0, 1.0)), 0.58f, 0.84f));

    // The names of the generated collections, so the sheet shows their art.
    const QString name = QLatin1String(Velmar::Samples::interiors.name);
    const QColor accent = themeAccent();
    const QHash<QString, QImage> theme = globalThemeImages(wheel);
    const QImage banner = bannerImage(name, accent);

    QList<QPair<QString, QImage>> sheet;
    sheet.append({QStringLiteral("mock-up: main widget 800 x 600"), mockUp(theme, banner, wheel, name)});
    // QHash iteration order is not fixed, so the keys are sorted to keep the sheet's order the
    // same on every run.
    QStringList keys = theme.keys();
    keys.sort();
    for (const QString &key : keys)
        sheet.append({key, theme.value(key)});
    // A second wheel checks the clockwise layout with 24 segments. Only segment 1's colour is
    // given, so the rest come from the hue circle as WheelLayout describes.
    WheelLayout clockwise;
    clockwise.numSegments = 24;
    clockwise.firstSegmentAngle = 0.0;
    clockwise.clockwise = true;
    clockwise.segmentColors = {QColor(220, 70, 60)};  // segment 1 marked; the rest from the hue circle
    sheet.append({QStringLiteral("wheel: 24 segments, clockwise, segment 1 at 0 degrees"),
                  globalThemeImages(clockwise).value(QStringLiteral("image.widget.color.wheel.background"))});
    sheet.append({QStringLiteral("image.banner (own)"), banner});
    sheet.append({QStringLiteral("image.banner, another accent"),
                  bannerImage(QLatin1String(Velmar::Samples::meadow.name), QColor(122, 140, 64))});
    const QImage logo = aboutLogo(name, accent);
    sheet.append({QStringLiteral("image.about.logo (own)"), logo});
    // The logo is previewed on a grey gradient standing in for the about box.
    sheet.append({QStringLiteral("logo on the about box"),
                  onBackground(logo, QColor(238, 238, 238), QColor(218, 218, 218), 16)});
    sheet.append({QStringLiteral("logo, another collection"),
                  onBackground(aboutLogo(QLatin1String(Velmar::Samples::lantern.name), QColor(170, 92, 60)),
                                                                   QColor(238, 238, 238), QColor(218, 218, 218), 16)});
    sheet.append({QStringLiteral("image.mto (own)"), mtoMarker()});
    sheet.append({QStringLiteral("mto over a chip"), onBackground(mtoMarker(), QColor(176, 96, 84), QColor(176, 96, 84), 8)});
    for (int i = 0; i < textureVariantCount(); ++i) {
        // A 128-pixel tile two by two, the right half tinted the way the textures
        // page multiplies: shows the seams and the tint.
        const QImage tile = textureImage(i, QSize(128, 128));
        // The 256 x 256 image holds the 128 px tile two by two. A QBrush fill repeats the tile
        // from the origin, so any seams show at x and y 128.
        QImage tiled(256, 256, QImage::Format_RGB32);
        QPainter p(&tiled);
        p.fillRect(tiled.rect(), QBrush(tile));
        // Multiplying the right half with a swatch colour tints it the way the textures page does.
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.fillRect(QRect(128, 0, 128, 256), sampleColor(i + 2));
        p.end();
        sheet.append({QStringLiteral("texture %1: %2, tiled").arg(i).arg(textureVariantName(i)), tiled});
    }

    const QImage result = contactSheet(sheet);
    // The output folder is created first, because save does not create folders.
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (!result.save(output, "PNG", 0)) {  // 0: smallest file
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    // The count includes the mock-up as well as the theme images.
    std::printf("%s (%d images)\n", qPrintable(output), int(sheet.size()));
    return 0;
}
