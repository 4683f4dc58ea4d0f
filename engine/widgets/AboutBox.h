#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>

class QLabel;
class QPushButton;
class QTextEdit;

namespace Velmar {

// The engine version shown in the about box's version line: "4.0.0".
QString engineVersion();

// The application icon in 16, 32, 48 and 64 pixels, from the compiled-in
// resources that engine start-up registers.
QIcon applicationIcon();

// The picker's about dialog, 680 x 480 and application-modal: the logo, the
// product title, the notice and version lines, the licence text as
// read-only HTML, a button that shows Qt's about box and a close button.
// Its texts and logo are those of the last used collection, read once at
// construction. The close button accepts the dialog, the title bar's close
// button rejects it.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    // An empty host version shows the collection's version text before the
    // engine version; a given one takes its place and names the engine.
    explicit AboutBox(QWidget *parent, const QString &hostVersion = QString());
    ~AboutBox() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void onQtLicenseClicked();

private:
    void build();
    void layOut();

    QWidget *background = nullptr;
    QLabel *logoLabel = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *noticeLabel = nullptr;
    QLabel *versionLabel = nullptr;
    QTextEdit *licenseText = nullptr;
    QPushButton *qtLicenseButton = nullptr;
    QPushButton *closeButton = nullptr;
    QString hostVersion;
};

} // namespace Velmar
