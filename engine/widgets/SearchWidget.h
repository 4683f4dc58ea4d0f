#pragma once

#include "Enums.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUuid>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace Velmar {

class RollButton;

// The search box under the card roller: a magnifying glass, a frameless
// field that upper-cases what is typed and completes it inline from the
// current collection's codes and names (read when the field is first used), and two auto-repeating buttons that
// roll the cards. Return hands the trimmed text to the main widget and
// clears the field, unless the main widget answers that nothing matched:
// then the field keeps the text and says so until the text changes. It
// fills no background of its
// own; the main widget's background shows through, and the field paints the
// piece of it that setBackgroundImage hands over.
class SearchWidget : public QWidget
{
    Q_OBJECT

public:
    // Where the parts sit in a widget of that size. Rectangles have
    // inclusive right and bottom edges; halves truncate toward zero.
    struct Layout
    {
        QRect glass;    // left 7, centred vertically
        QRect forward;  // right-aligned, centred vertically
        QRect backward; // directly left of forward, of its size
        QRect edit;     // glass right + 2 to backward left - 15, one line high
    };
    static Layout layoutFor(const QSize &widgetSize, const QSize &glassSize, const QSize &rollButtonSize,
                            int lineHeight);
    // Height of one line of text in the field's font.
    static int lineHeight(const QFont &font);
    // The rounded frame around glass and field: the inner (opaque) or the
    // outer (translucent) outline.
    static QRect frameRectFor(int editRight, int widgetHeight, bool outer);

    explicit SearchWidget(QWidget *parent = nullptr);
    ~SearchWidget() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The main widget's background cut to this widget's rectangle; the
    // field shows the part under it.
    void setBackgroundImage(const QImage &image);

    // For the main widget's focus tracking and for tests.
    QLineEdit *edit() const { return m_edit; }
    RollButton *backwardButton() const { return m_backwardButton; }
    RollButton *forwardButton() const { return m_forwardButton; }
    // The main widget found nothing for the phrase just sent: the field
    // keeps it, selected, and shows the message (noMatchLabel, named for
    // a screen reader) until its text changes.
    void showNothingMatched();
    QLabel *noMatchLabel() const { return m_noMatch; }
    // Null until the first resize.
    QRect glassRect() const { return m_glassRect; }
    QImage glassImage() const { return m_glassImage; }

Q_SIGNALS:
    // A roll button was clicked, or repeats while held down.
    void roll(Direction dir);
    // Return in the field: its text trimmed, also when that is empty.
    void searchForPhrase(const QString &phrase);

public Q_SLOTS:
    // Reloads the glass and the placeholder; the completion words are read
    // again when the field is next used.
    void selectedCollectionChanged(const QUuid &collectionId);

private Q_SLOTS:
    void rollForwardButtonClicked();
    void rollBackwardButtonClicked();
    void searchPhraseReturnPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // After Escape the box holds the focus, outside the Tab order: Tab and
    // Shift+Tab go on from the field's place in it.
    bool focusNextPrevChild(bool next) override;

private:
    void loadCollection(const QUuid &collection);
    // Gives the field a completer over the current collection's words when
    // they have not been read since the last collection change.
    void ensureCompleter();
    void dropCompleter();
    // Places glass, buttons and field for the current size, and gives the
    // field the background under its new rectangle.
    void layoutParts();
    void hideNothingMatched();

    QImage m_background;
    QImage m_glassImage;
    QRect m_glassRect;
    QLineEdit *m_edit = nullptr;
    RollButton *m_backwardButton = nullptr;
    RollButton *m_forwardButton = nullptr;
    QLabel *m_noMatch = nullptr;
    // The text that matched nothing, while the message shows.
    QString m_unmatched;
    bool m_nothingMatched = false;
    bool m_wordsPending = false;
};

} // namespace Velmar
