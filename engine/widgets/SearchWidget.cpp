#include "SearchWidget.h"

#include "a11y/ControlName.h"
#include "EditTextColors.h"
#include "FixedSizes.h"
#include "a11y/FocusMark.h"
#include "RollButton.h"
#include "ToUpperCaseValidator.h"
#include "db/NavigationQueries.h"
#include "settings/Settings.h"
#include "util/Fonts.h"
#include "util/ThemeLookups.h"

#include <QBrush>
#include <QCompleter>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>

namespace Velmar {

namespace {

const QColor frameColor(45, 45, 45);
const int frameAlpha = 96;
const int frameRadius = 7;
const int fieldSizeClass = 2;
// The no-match message, light on the field's dark background.
const QColor noMatchColor(255, 200, 130);

// Gives the field's palette role a brush of the background under rect,
// unless nothing of the background lies there.
void setBackgroundBrush(QLineEdit *edit, QPalette::ColorRole role, const QImage &background, const QRect &rect)
{
    const QImage part = background.copy(rect);
    if (part.isNull())
        return;
    QPalette palette = edit->palette();
    palette.setBrush(QPalette::All, role, QBrush(QPixmap::fromImage(part)));
    edit->setPalette(palette);
}

} // namespace

SearchWidget::Layout SearchWidget::layoutFor(const QSize &widgetSize, const QSize &glassSize,
                                             const QSize &rollButtonSize, int lineHeight)
{
    const int w = widgetSize.width();
    const int h = widgetSize.height();
    Layout layout;
    layout.glass = QRect(QPoint(7, (h - glassSize.height()) / 2), glassSize);
    const int buttonTop = (h - rollButtonSize.height()) / 2;
    layout.forward = QRect(QPoint(w - rollButtonSize.width(), buttonTop), rollButtonSize);
    layout.backward = QRect(QPoint(w - 2 * rollButtonSize.width(), buttonTop), rollButtonSize);
    const int editTop = (h - lineHeight) / 2;
    layout.edit = QRect(QPoint(layout.glass.right() + 2, editTop),
                        QPoint(layout.backward.left() - 15, editTop + lineHeight - 1));
    return layout;
}

int SearchWidget::lineHeight(const QFont &font)
{
    return QFontMetrics(font).size(Qt::TextSingleLine, QStringLiteral("\u00C1g")).height();
}

QRect SearchWidget::frameRectFor(int editRight, int widgetHeight, bool outer)
{
    if (outer)
        return QRect(QPoint(0, 0), QPoint(editRight + 6, widgetHeight - 2));
    return QRect(QPoint(1, 1), QPoint(editRight + 5, widgetHeight - 3));
}

SearchWidget::SearchWidget(QWidget *parent)
    : QWidget(parent)
{
    // Tab goes to the field itself: the box around it takes no key.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_MouseTracking, true);
    setFont(regularFont(fieldSizeClass));

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("searchEdit"));
    m_edit->setFocusPolicy(Qt::StrongFocus);
    m_edit->setFrame(false);
    m_edit->setTextMargins(0, 0, 0, 0);
    m_edit->setValidator(new ToUpperCaseValidator(m_edit));
    m_edit->setFont(italicFont(fieldSizeClass));

    // Inside the field, at its right end; the text keeps clear of it.
    m_noMatch = new QLabel(m_edit);
    m_noMatch->setObjectName(QStringLiteral("noMatchLabel"));
    m_noMatch->setTextFormat(Qt::PlainText);
    m_noMatch->setFont(italicFont(fieldSizeClass));
    m_noMatch->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette noMatchPalette = m_noMatch->palette();
    noMatchPalette.setColor(QPalette::All, QPalette::WindowText, noMatchColor);
    m_noMatch->setPalette(noMatchPalette);
    m_noMatch->hide();

    m_backwardButton = new RollButton(Backward, this);
    m_backwardButton->setObjectName(QStringLiteral("backwardButton"));
    m_forwardButton = new RollButton(Forward, this);
    m_forwardButton->setObjectName(QStringLiteral("forwardButton"));

    setMinimumSize(searchWidgetFixedSize);
    setMaximumSize(searchWidgetFixedSize);
    setFixedSize(searchWidgetFixedSize);
    m_edit->installEventFilter(this);

    connect(m_forwardButton, SIGNAL(clicked()), this, SLOT(rollForwardButtonClicked()));
    connect(m_backwardButton, SIGNAL(clicked()), this, SLOT(rollBackwardButtonClicked()));
    connect(m_edit, SIGNAL(returnPressed()), this, SLOT(searchPhraseReturnPressed()));
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != m_unmatched)
            hideNothingMatched();
    });

    loadCollection(Settings::lastUsedCollection());
}

SearchWidget::~SearchWidget() = default;

QSize SearchWidget::sizeHint() const
{
    return searchWidgetFixedSize;
}

QSize SearchWidget::minimumSizeHint() const
{
    return searchWidgetFixedSize;
}

void SearchWidget::selectedCollectionChanged(const QUuid &collectionId)
{
    loadCollection(collectionId);
}

void SearchWidget::loadCollection(const QUuid &collection)
{
    m_glassImage = globalThemeImage(QStringLiteral("image.widget.search.magnifying.glass"), size());
    m_edit->setPlaceholderText(localized(collection, QStringLiteral("color.palette.enter.search.text")));
    // The placeholder says what the field is for, but a reader does not
    // speak it once the field holds a text.
    const QString searchName = localizedOr(
        collection, QStringLiteral("accessible.search"),
        localizedOr(collection, QStringLiteral("color.palette.enter.search.text"), QStringLiteral("Search")));
    setControlName(this, searchName);
    setControlName(m_edit, searchName);
    const QString noMatch = localizedOr(collection, QStringLiteral("color.palette.search.no.match"),
                                        QStringLiteral("No match"));
    m_noMatch->setText(noMatch);
    m_noMatch->setAccessibleName(noMatch);
    hideNothingMatched();
    m_backwardButton->selectedCollectionChanged(collection);
    m_forwardButton->selectedCollectionChanged(collection);

    // The completion words are many and only needed once the field is
    // used: they are read then, for the collection shown at that time.
    // Without words the field completes nothing, rather than offering the
    // words of the collection shown before. The old completer goes: Qt 6
    // deletes one that the field owns, older versions left it behind.
    dropCompleter();
    m_wordsPending = true;
    update();
}

void SearchWidget::dropCompleter()
{
    const QPointer<QCompleter> previous = m_edit->completer();
    m_edit->setCompleter(nullptr);
    if (previous && previous->parent() == m_edit)
        delete previous.data();
}

void SearchWidget::ensureCompleter()
{
    if (!m_wordsPending)
        return;
    m_wordsPending = false;
    // The words of the collection the widgets show, which the main widget
    // has made current before it tells them.
    QStringList words;
    DB::getCompletionWords(Settings::lastUsedCollection(), words);
    if (words.isEmpty())
        return;
    auto *completer = new QCompleter(words, m_edit);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_edit->setCompleter(completer);
}

void SearchWidget::setBackgroundImage(const QImage &image)
{
    m_background = image;
    // Until the widget is first shown its resize is still pending and the
    // field sits at its default place; lay it out so the brush fits.
    layoutParts();
    setBackgroundBrush(m_edit, QPalette::Base, m_background, m_edit->geometry());
}

void SearchWidget::rollForwardButtonClicked()
{
    emit roll(Forward);
}

void SearchWidget::rollBackwardButtonClicked()
{
    emit roll(Backward);
}

void SearchWidget::searchPhraseReturnPressed()
{
    const QString phrase = m_edit->text().trimmed();
    hideNothingMatched();
    const QPointer<SearchWidget> alive(this);
    // The focus stays in the field, for the next search.
    emit searchForPhrase(phrase);
    // A phrase that found its colour is done with; one that found nothing
    // stays, to be corrected.
    if (alive && !m_nothingMatched)
        m_edit->clear();
}

void SearchWidget::showNothingMatched()
{
    m_nothingMatched = true;
    m_unmatched = m_edit->text();
    const int width = std::min(m_noMatch->sizeHint().width(), m_edit->width() / 2);
    m_noMatch->setGeometry(m_edit->width() - width, 0, width, m_edit->height());
    m_edit->setTextMargins(0, 0, width + 4, 0);
    m_noMatch->show();
    // Typing starts a new phrase.
    m_edit->selectAll();
}

void SearchWidget::hideNothingMatched()
{
    if (!m_nothingMatched)
        return;
    m_nothingMatched = false;
    m_unmatched.clear();
    m_noMatch->hide();
    m_edit->setTextMargins(0, 0, 0, 0);
}

bool SearchWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn:
        ensureCompleter();
        m_edit->setFont(regularFont(fieldSizeClass));
        update();
        break;
    case QEvent::InputMethod:
        ensureCompleter();
        break;
    case QEvent::FocusOut:
        // The placeholder shows in italics, typed text upright.
        if (m_edit->text().isEmpty())
            m_edit->setFont(italicFont(fieldSizeClass));
        update();
        break;
    case QEvent::KeyPress:
        // Typing may reach the field without focus.
        ensureCompleter();
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            m_edit->clear();
            event->accept();
            setFocus(Qt::OtherFocusReason);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SearchWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void SearchWidget::layoutParts()
{
    const Layout layout =
        layoutFor(size(), m_glassImage.size(), m_forwardButton->size(), lineHeight(m_edit->font()));
    m_glassRect = layout.glass;
    m_forwardButton->move(layout.forward.topLeft());
    m_backwardButton->setGeometry(layout.backward);
    m_edit->setGeometry(layout.edit);

    setBackgroundBrush(m_edit, QPalette::Window, m_background, layout.edit);
    QPalette palette = m_edit->palette();
    setWhiteEditText(palette);
    m_edit->setPalette(palette);
}

void SearchWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Last, over everything the body paints, however it ends.
    const auto markFocus = qScopeGuard([&] { paintFocusMark(&painter, this, rect()); });
    painter.drawImage(m_glassRect, m_glassImage);

    const int editRight = m_edit->geometry().right();
    const int h = height();
    QColor translucent = frameColor;
    translucent.setAlpha(frameAlpha);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(translucent);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawRoundedRect(frameRectFor(editRight, h, false), frameRadius, frameRadius);
    painter.drawRoundedRect(frameRectFor(editRight, h, true), frameRadius, frameRadius);

    QPen opaque(frameColor);
    opaque.setCosmetic(true);
    painter.setPen(opaque);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawRoundedRect(frameRectFor(editRight, h, false), frameRadius, frameRadius);

    // While the field has the focus its frame says so, however the focus
    // came: the placeholder's change alone is easily missed.
    if (m_edit->hasFocus())
        paintFieldFocusFrame(&painter, QRectF(frameRectFor(editRight, h, false)).adjusted(0.5, 0.5, 0.5, 0.5),
                             frameRadius);
}

bool SearchWidget::focusNextPrevChild(bool next)
{
    if (!hasFocus() || !m_edit)
        return QWidget::focusNextPrevChild(next);
    QWidget *candidate = m_edit;
    for (;;) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == m_edit)
            break;
        if (candidate != this && candidate->window() == window() && candidate->isVisible() && candidate->isEnabled()
            && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

} // namespace Velmar
