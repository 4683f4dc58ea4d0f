#pragma once

#include "db/ColorEntry.h"

#include <QDialog>
#include <QHash>
#include <QRect>
#include <QVector>

class QComboBox;
class QLabel;

namespace Velmar {

class TaskButton;

// The small dialog (320 x 200) in which the user picks one of the Capsure
// matches: a combo box of their codes, a swatch of the chosen colour and an
// OK button over a hint strip. Run with exec(); after QDialog::Accepted the
// choice is selectedEntry().
class CapsureSelectDialog : public QDialog
{
    Q_OBJECT

public:
    // entries: the match list, grouped by collection. Collection ids are
    // database ids of the global collection's file.
    CapsureSelectDialog(const QVector<DB::ColorEntry> &entries, QWidget *parent = nullptr);

    // The entry of the chosen item; an empty entry before any item.
    const DB::ColorEntry &selectedEntry() const { return selected; }

    // Geometry of the children for a dialog of that size, fh being the line
    // height of the dialog's font (inclusive edges).
    static QRect comboBoxRectFor(const QSize &dialogSize, int comboHeight);
    static QRect hintLabelRectFor(const QSize &dialogSize, int fh);
    static QRect okButtonRectFor(const QSize &dialogSize, int fh);
    static QRect swatchRectFor(const QSize &dialogSize, const QRect &comboBox, const QRect &okButton);

    QComboBox *comboBox() const { return combo; }
    QWidget *swatchWidget() const { return swatch; }
    TaskButton *okButton() const { return ok; }
    QLabel *hintLabel() const { return hint; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void itemSelectionChanged(int itemIndex);
    void okBtnClicked();

private:
    QVector<DB::ColorEntry> entries;
    DB::ColorEntry selected;
    bool severalCollections = false;
    QWidget *backgroundWidget = nullptr;
    QComboBox *combo = nullptr;
    QWidget *swatch = nullptr;
    TaskButton *ok = nullptr;
    QLabel *hint = nullptr;
};

} // namespace Velmar
