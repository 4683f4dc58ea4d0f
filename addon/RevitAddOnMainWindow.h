#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <QUuid>

struct PickerDialogRecord;

namespace Velmar {
class MainWidget;
}

// The modal window the host opens: the picker's main widget with an about
// button and a select-colour button in its task-button row. Pressing the
// select button hands back the one selected chip of My palette.
class RevitAddOnMainWindow : public QDialog
{
    Q_OBJECT

public:
    // A colour other than transparent is matched to the nearest colour of
    // the current collection once, shortly after the first show.
    explicit RevitAddOnMainWindow(const QColor &initialColor, QWidget *parent = nullptr);
    ~RevitAddOnMainWindow() override;

    // The confirmed chip's code, with its product codes when the collection
    // asks for them; empty until a colour is selected.
    QString colorName() const;
    // The confirmed colour; transparent until a colour is selected.
    QColor chosenColor() const;

    // The select button's text and the window title in the collection's
    // language.
    void retranslate(const QUuid &collection);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void collectionChanged(const QUuid &collectionId);
    void selectColor();
    void showAbout();
    void showTimerExhausted();
    void onMyPaletteChanged();

private:
    Velmar::MainWidget *mainWidget = nullptr;
    ushort selectButtonKey = 0;
    QColor initialColor;
    bool initialColorShown = false;
    QColor selectedColor;
    QString m_colorName;
};
