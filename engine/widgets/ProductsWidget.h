#pragma once

#include <QUuid>
#include <QWidget>

class QLabel;
class QListWidget;

namespace Velmar {

class DelvoCustomStyle;

// The products tab page: the selected colour's code and, below it, the
// names of the products or of the product groups linked to it, as the
// collection's product-groups mode chooses. Names fill a column, then wrap
// into the next one to the right; the arrows, Home, End, Page Up and Page
// Down scroll through the columns.
class ProductsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProductsWidget(QWidget *parent = nullptr);
    ~ProductsWidget() override;

    QLabel *codeLabel() const { return label; }
    QListWidget *nameList() const { return list; }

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

private:
    void relayout(const QRect &rect);
    void setAccessibleTexts(const QUuid &collection);
    // Shows the code and names of the selected colour, if there is one.
    void showSelectedColor();

    DelvoCustomStyle *scrollBarStyle;
    QLabel *label;
    QListWidget *list;
};

} // namespace Velmar
