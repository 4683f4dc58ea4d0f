#pragma once

#include "a11y/AccessibleItems.h"
#include "db/ColorEntry.h"

#include <QColor>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUuid>
#include <QWidget>




namespace Velmar {

class DropDownButton;
class ImageButton;

// The 234 x 30 strip at the top left of the main widget: the current
// collection's name on the theme's bar, a drop-down list of the offered
// collections, and the Capsure button, shown while the watched Capsure
// file is present, blinking after it appeared or changed.
//
// The list is a child of the selector's parent (the main widget), so that
// it can hang below the selector over the other children; without a parent
// it is a window of its own, owned by the selector.
//
// A screen reader meets it as a combo box named after what it chooses,
// the current collection's name as its description; it paints no items.
class CollectionSelectWidget : public QWidget, public AccessibleItems
{
    Q_OBJECT

public:
    explicit CollectionSelectWidget(QWidget *parent = nullptr);
    ~CollectionSelectWidget() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Loads the bar, the text colour and the collection's name (kept when
    // its row cannot be read), then lays the buttons out again.
    void applyCollectionTheme(const QUuid &collection);

    // Geometry shared by layout, painting and tests, in selector coordinates
    // (inclusive edges). Where the buttons go, given which are visible; a
    // hidden button gets a null rectangle.
    static QRect capsureButtonRectFor(const QSize &selectorSize, const QSize &capsureSize,
                                      const QSize &dropDownSize, bool capsureVisible);
    static QRect dropDownButtonRectFor(const QSize &selectorSize, const QSize &capsureSize,
                                       const QSize &dropDownSize, bool capsureVisible);
    // Where the name is drawn: the whole selector, or left of the drop-down
    // button while it is shown.
    QRect textRect() const;

    QString collectionName() const { return name; }
    QColor textColor() const { return color; }
    QString capsureFilePath() const { return capsurePath; }
    QListWidget *listWidget() const { return list; }
    DropDownButton *dropDownButton() const { return dropDown; }
    ImageButton *capsureButton() const { return capsure; }

Q_SIGNALS:
    // The user picked a collection in the list, the current one included.
    void collectionSelectedInteractively(QUuid collectionId);
    // The user confirmed a Capsure match; collectionId names the collection
    // through which the row was found.
    void capsureItemSelectedInteractively(QUuid collectionId, DB::ColorEntry colorEntry);

public Q_SLOTS:
    void selectedCollectionChanged(QUuid collectionId);
    // The main widget's report of the watched Capsure file (empty while
    // Capsure is off): shows the button while the file is present and
    // starts its blink.
    void capsureFileChanged(QString fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Space, Return, F4, Alt+Down or Down open the list, as on a combo box.
    void keyPressEvent(QKeyEvent *event) override;

private Q_SLOTS:
    void dropDownButtonClicked();
    void capsureButtonClicked();
    void listWidgetItemActivated(QListWidgetItem *item);

protected:
    int accessibleItemCount() const override { return 0; }
    QString accessibleItemName(int) const override { return QString(); }
    QRect accessibleItemRect(int) const override { return QRect(); }
    int accessibleCurrentItem() const override { return -1; }
    void activateAccessibleItem(int) override {}
    QAccessible::Role accessibleItemsRole() const override { return QAccessible::ComboBox; }

private:
    // Names the selector, its buttons and its list in the collection's
    // language; the buttons get the same text as their tooltip.
    void nameControls(const QUuid &collection);
    void layoutChildren();
    void updateDropDownBackground();
    void showCollectionList();
    void emitPendingSelection();

    QImage background;
    QString name;
    QColor color;
    DropDownButton *dropDown = nullptr;
    ImageButton *capsure = nullptr;
    QString capsurePath;
    // Guarded: the parent may delete it before the selector goes.
    QPointer<QListWidget> list;
    bool ownsList = false;
    QUuid pendingUuid;
};

} // namespace Velmar
