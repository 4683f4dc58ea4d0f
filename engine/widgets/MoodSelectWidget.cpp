#include "MoodSelectWidget.h"

#include "FocusMark.h"
#include "ChipToolTip.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/HtmlText.h"
#include "util/ThemeLookups.h"

#include <QCursor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QToolTip>

#include <algorithm>

namespace Velmar {

namespace {

const QSize moodFallbackSize(23, 21);
const QSize tickFallbackSize(12, 11);
const QSize disabledFallbackSize(11, 11);

const QColor frameOuterColor(64, 64, 64);
const QColor frameInnerColor(90, 90, 90); // the outer grey lightened by 140 %
const QColor captionColor(188, 188, 188);
const QColor separatorColor(159, 159, 159);

// Theme key parts and tooltip keys by slot (fresh, calm, warm, rich,
// off-white, neutral).
const char *const slotNames[] = {"fresh", "calm", "warm", "rich", "offwhite", "neutral"};
const Mood slotMoods[] = {Fresh, Calm, Warm, Rich, OffWhite, Neutral};

// Painting, tooltips and presses go through the moods by their numbers.
const Mood moodsInOrder[] = {Fresh, Warm, Calm, Rich, OffWhite, Neutral};

QString tooltipKey(Mood mood)
{
    switch (mood) {
    case Fresh:
        return QStringLiteral("tiptext.mood.fresh.button");
    case Warm:
        return QStringLiteral("tiptext.mood.warm.button");
    case Calm:
        return QStringLiteral("tiptext.mood.calm.button");
    case Rich:
        return QStringLiteral("tiptext.mood.rich.button");
    case OffWhite:
        return QStringLiteral("tiptext.mood.offwhite.button");
    case Neutral:
        return QStringLiteral("tiptext.mood.neutral.button");
    default:
        return QString();
    }
}

} // namespace

MoodSelectWidget::MoodSelectWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_MouseTracking, true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(regularFont(2));
    loadImages();
    relayout();
}

MoodSelectWidget::~MoodSelectWidget() = default;

int MoodSelectWidget::slotOf(Mood mood)
{
    for (int i = 0; i < moodCount; ++i) {
        if (slotMoods[i] == mood)
            return i;
    }
    return -1;
}

QRect MoodSelectWidget::moodRect(Mood mood) const
{
    const int slot = slotOf(mood);
    return slot < 0 ? QRect() : moodRects[size_t(slot)];
}

QImage MoodSelectWidget::moodImage(Mood mood, bool selected) const
{
    const int slot = slotOf(mood);
    if (slot < 0)
        return QImage();
    return selected ? selectedImages[size_t(slot)] : normalImages[size_t(slot)];
}

void MoodSelectWidget::loadImages()
{
    for (int i = 0; i < moodCount; ++i) {
        const QString base = QStringLiteral("image.mood.%1.").arg(QLatin1String(slotNames[i]));
        normalImages[size_t(i)] = globalThemeImage(base + QStringLiteral("normal"), moodFallbackSize);
        selectedImages[size_t(i)] = globalThemeImage(base + QStringLiteral("selected"), moodFallbackSize);
    }
    tick = globalThemeImage(QStringLiteral("image.tick.normal"), tickFallbackSize);
    disabledMark = globalThemeImage(QStringLiteral("image.mood.disabled"), disabledFallbackSize);
}

QSize MoodSelectWidget::checkCellSize(const QString &text) const
{
    const QSize textSize = QFontMetrics(font()).size(Qt::TextSingleLine, text);
    return QSize(tick.width() + 3 + textSize.width() + 2, std::max(textSize.height(), tick.height()));
}

QRect MoodSelectWidget::checkTextRect(const QRect &cell) const
{
    return cell.adjusted(tick.width() + 3, 0, 0, 0);
}

void MoodSelectWidget::relayout()
{
    if (geometry() == savedGeometry)
        return;
    savedGeometry = QRect();

    const QUuid collection = Settings::lastUsedCollection();
    QSize widgetSize(0, 0);
    switch (CollectionSettings::cardType(collection)) {
    case CardTypeNormal: {
        auto imageSize = [this](Mood mood) { return normalImages[size_t(slotOf(mood))].size(); };
        const QSize allSize = checkCellSize(localized(collection, QStringLiteral("mood.filter.all.moods")));

        const int rowWidth = imageSize(Fresh).width() + imageSize(Calm).width() + imageSize(Warm).width()
            + imageSize(Rich).width() + 9;
        const int rowHeight = std::max({imageSize(Fresh).height(), imageSize(Calm).height(),
                                        imageSize(Warm).height(), imageSize(Rich).height()});
        const int leftWidth = std::max(rowWidth, allSize.width());
        const int leftHeight = rowHeight + allSize.height() + 6;
        const int rightWidth = std::max(imageSize(OffWhite).width(), imageSize(Neutral).width());
        const int rightHeight = imageSize(OffWhite).height() + imageSize(Neutral).height();
        const int body = std::max(leftHeight, rightHeight - 1);

        int left = 4 + (leftWidth - rowWidth) / 2;
        for (Mood mood : {Fresh, Calm, Warm, Rich}) {
            QRect &rect = moodRects[size_t(slotOf(mood))];
            rect = QRect(QPoint(left, 4), imageSize(mood));
            left = rect.right() + 4;
        }
        const QRect &fresh = moodRects[size_t(slotOf(Fresh))];
        const QRect &rich = moodRects[size_t(slotOf(Rich))];

        allMoodsRect = QRect(QPoint(4 + (leftWidth - allSize.width()) / 2, body + 3 - allSize.height() + 1),
                             allSize);

        QRect &offWhite = moodRects[size_t(slotOf(OffWhite))];
        QRect &neutral = moodRects[size_t(slotOf(Neutral))];
        offWhite = QRect(QPoint(leftWidth + 10, 4), imageSize(OffWhite));
        neutral = QRect(QPoint(leftWidth + 10, offWhite.bottom() + 1), imageSize(Neutral));

        rowLine = QLine(fresh.left(), fresh.bottom() + 4, rich.right(), fresh.bottom() + 4);
        columnLine = QLine(offWhite.left() - 1, 4, offWhite.left() - 1, neutral.bottom() - 3);

        if (CollectionSettings::hasExteriorFilter(collection)) {
            const QSize exteriorSize =
                checkCellSize(localized(collection, QStringLiteral("mood.filter.exterior.colors")));
            exteriorRect = QRect(QPoint(4 + ((leftWidth + rightWidth + 6) - exteriorSize.width()) / 2, body + 10),
                                 exteriorSize);
            exteriorLine = QLine(fresh.left(), exteriorRect.top() - 4, neutral.right(), exteriorRect.top() - 4);
            widgetSize = QSize(leftWidth + rightWidth + 13, body + 14 + exteriorSize.height());
        } else {
            widgetSize = QSize(leftWidth + rightWidth + 13, body + 8);
        }
        break;
    }
    case CardTypeSintara: {
        const QSize cell = checkCellSize(localized(collection, QStringLiteral("do.not.show.mto")));
        mtoRect = QRect(QPoint(3, 3), cell);
        widgetSize = QSize(cell.width() + 6, cell.height() + 6);
        break;
    }
    default:
        break;
    }

    setMinimumSize(widgetSize);
    setMaximumSize(widgetSize);
    setFixedSize(widgetSize);
    savedGeometry = geometry();
}

QSize MoodSelectWidget::sizeHint() const
{
    return savedGeometry.size();
}

QSize MoodSelectWidget::minimumSizeHint() const
{
    return savedGeometry.size();
}

void MoodSelectWidget::selectedCollectionChanged(const QUuid &)
{
    savedGeometry = QRect();
    loadImages();
    relayout();
}

bool MoodSelectWidget::isActiveAt(const QPoint &pos) const
{
    const QUuid collection = Settings::lastUsedCollection();
    switch (CollectionSettings::cardType(collection)) {
    case CardTypeNormal:
        if (std::any_of(moodRects.begin(), moodRects.end(), [&pos](const QRect &r) { return r.contains(pos); }))
            return true;
        if (allMoodsRect.contains(pos))
            return true;
        return CollectionSettings::hasExteriorFilter(collection) && exteriorRect.contains(pos);
    case CardTypeSintara:
        return mtoRect.contains(pos);
    default:
        return false;
    }
}

void MoodSelectWidget::updateCursor(const QPoint &pos)
{
    setCursor(isActiveAt(pos) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool MoodSelectWidget::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);

    auto *help = static_cast<QHelpEvent *>(event);
    const QPoint pos = mapFromGlobal(help->globalPos());
    const QUuid collection = Settings::lastUsedCollection();
    QString text;
    QPoint tipPos;
    if (CollectionSettings::cardType(collection) == CardTypeNormal) {
        for (Mood mood : moodsInOrder) {
            const QRect rect = moodRect(mood);
            if (rect.contains(pos)) {
                text = localized(collection, tooltipKey(mood));
                tipPos = mapToGlobal(rect.topRight());
                break;
            }
        }
    }
    updateCursor(pos);

    if (text.isEmpty()) {
        ChipToolTip::hide();
        event->ignore();
    } else {
        // The collection's text reads as written, never as mark-up.
        ChipToolTip::show(tipPos, QStringLiteral("<span style=\"font-size: 12px;\">%1</span>").arg(htmlText(text)),
                          this);
    }
    return true;
}

void MoodSelectWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QUuid collection = Settings::lastUsedCollection();
    switch (CollectionSettings::cardType(collection)) {
    case CardTypeSintara:
        if (mtoRect.contains(pos))
            emit showMtoChangedInteractively(!Settings::showMto(collection));
        break;
    case CardTypeNormal: {
        const int mood = Settings::moodFilter(collection);
        const bool exterior = Settings::exteriorColors(collection);
        int newMood = mood;
        bool newExterior = exterior;
        for (Mood candidate : moodsInOrder) {
            // A mood the filter would find no card of (none at all, or no
            // exterior one while the exterior filter is on) is refused.
            if (moodRect(candidate).contains(pos)
                && CollectionSettings::hasPageWithMood(collection, candidate, exterior))
                newMood = candidate;
        }
        if (allMoodsRect.contains(pos)) {
            newMood = AllMoods;
        } else if (CollectionSettings::hasExteriorFilter(collection) && exteriorRect.contains(pos)) {
            newExterior = !newExterior;
            // Switching the filter leaves no mood selected that it would
            // show nothing for.
            if (newMood != AllMoods && !CollectionSettings::hasPageWithMood(collection, newMood, newExterior))
                newMood = AllMoods;
        }
        if (newMood != mood)
            emit moodFilterChangedInteractively(Mood(newMood));
        if (newExterior != exterior)
            emit exteriorFilterChangedInteractively(newExterior);
        break;
    }
    default:
        break;
    }
}

void MoodSelectWidget::mouseMoveEvent(QMouseEvent *event)
{
    updateCursor(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void MoodSelectWidget::drawCheckBox(QPainter &painter, const QRect &cell, const QString &text, bool ticked) const
{
    const QRect textRect = checkTextRect(cell);
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    // Drawn twice, as every custom caption, for a heavier stroke.
    painter.drawText(textRect, flags, text);
    painter.drawText(textRect, flags, text);
    if (ticked)
        painter.drawImage(QPoint(cell.left(), cell.top() + (cell.height() - tick.height()) / 2), tick);
}

void MoodSelectWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Last, over everything the body paints, however it ends.
    const auto markFocus = qScopeGuard([&] { paintFocusMark(&painter, this, rect()); });
    const QUuid collection = Settings::lastUsedCollection();
    const CardType type = CollectionSettings::cardType(collection);
    if (type != CardTypeNormal && type != CardTypeSintara)
        return;

    if (type == CardTypeSintara) {
        painter.setPen(captionColor);
        drawCheckBox(painter, mtoRect, localized(collection, QStringLiteral("do.not.show.mto")),
                     !Settings::showMto(collection));
        return;
    }

    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(frameInnerColor);
    painter.drawRoundedRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)), 7, 7);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(frameOuterColor);
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), 7, 7);

    const int mood = Settings::moodFilter(collection);
    const bool exterior = Settings::exteriorColors(collection);
    for (Mood candidate : moodsInOrder) {
        const QRect rect = moodRect(candidate);
        const bool usable = CollectionSettings::hasPageWithMood(collection, candidate, exterior);
        painter.drawImage(rect, moodImage(candidate, usable && candidate == mood));
        if (!usable)
            painter.drawImage(QPoint(rect.right() - disabledMark.width(), rect.bottom() - disabledMark.height()),
                              disabledMark);
    }

    painter.setPen(captionColor);
    drawCheckBox(painter, allMoodsRect, localized(collection, QStringLiteral("mood.filter.all.moods")),
                 mood == AllMoods);

    QPen separatorPen(separatorColor, 0);
    painter.setPen(separatorPen);
    painter.setRenderHint(QPainter::Antialiasing, false);

    if (CollectionSettings::hasExteriorFilter(collection)) {
        painter.setPen(QPen(captionColor, 0));
        drawCheckBox(painter, exteriorRect, localized(collection, QStringLiteral("mood.filter.exterior.colors")),
                     exterior);
        painter.drawLine(exteriorLine);
    }

    painter.setPen(separatorPen);
    painter.drawLine(rowLine);
    painter.drawLine(columnLine);
}

void MoodSelectWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void MoodSelectWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    relayout();
}

} // namespace Velmar
