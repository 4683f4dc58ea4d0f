#pragma once

#include "a11y/AccessibleItems.h"

#include <QUuid>
#include <QWidget>

class QLabel;
class QListWidget;

namespace Velmar {

class DelvoCustomStyle;

// The products tab page: the selected colour's code and, below it, the
// names of the products or of the product groups linked to it, as the
// collection's product-groups mode chooses. Names fill a column, then wrap
// into the next one to the right.
//
// By keyboard one name is the current one, shown selected while the page has
// the focus and spoken by a screen reader: Up and Down go along a column,
// Left and Right to the neighbouring column, Home and End to the first and
// the last name, Page Up and Page Down a page of columns; the columns scroll
// to show it.
class ProductsWidget : public QWidget, public AccessibleItems
{
    Q_OBJECT

public:
    explicit ProductsWidget(QWidget *parent = nullptr);
    ~ProductsWidget() override;

    QLabel *codeLabel() const { return label; }
    QListWidget *nameList() const { return list; }

    // The keyboard's current name, a row of nameList(); -1 without names.
    int currentProduct() const;

    int accessibleItemCount() const override;
    QString accessibleItemName(int index) const override;
    QRect accessibleItemRect(int index) const override;
    int accessibleCurrentItem() const override { return currentProduct(); }
    // A name does nothing on a click: it becomes the current one.
    void activateAccessibleItem(int index) override;

public Q_SLOTS:
    // Reads the selected colour again and shows its code and names.
    void selectedColorChanged();
    // Refreshes like selectedColorChanged, and the names a reader speaks.
    void selectedCollectionChanged(const QUuid &collectionId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void relayout(const QRect &rect);
    void setAccessibleTexts(const QUuid &collection);
    // Shows the code and names of the selected colour, if there is one.
    void showSelectedColor();
    void setCurrentProduct(int index);
    // The current name selected while the page has the focus, else none.
    void showCurrentProduct();

    DelvoCustomStyle *scrollBarStyle;
    QLabel *label;
    QListWidget *list;
    // -1 until a key moves it: then the first name.
    int cursorProduct = -1;
};

} // namespace Velmar
