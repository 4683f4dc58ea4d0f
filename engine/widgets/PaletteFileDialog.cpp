#include "PaletteFileDialog.h"

#include <QChildEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

namespace Velmar {

PaletteFileDialog::PaletteFileDialog(QWidget *parent, const QString &caption, const QString &startPath,
                                     AcceptMode mode, const QStringList &filters, const QString &selectedFilter)
    : QFileDialog(parent, caption, startPath, filters.join(QStringLiteral(";;")))
    , m_startPath(startPath)
{
    setAcceptMode(mode);
    setFileMode(mode == AcceptSave ? AnyFile : ExistingFile);
    selectNameFilter(selectedFilter);
    if (mode == AcceptSave) {
        useSuffixOf(selectedNameFilter());
        // A native dialog adds the suffix of the filter the user picks.
        connect(this, &QFileDialog::filterSelected, this, &PaletteFileDialog::useSuffixOf);
    }
}

QString PaletteFileDialog::suffixOfFilter(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\s*\\*\\.([^\\s;)*?.]+)"));
    return pattern.match(filter).captured(1);
}

QString PaletteFileDialog::withoutTrailingDots(const QString &name)
{
    const int start = name.lastIndexOf(QLatin1Char('/')) + 1;
    int end = name.size();
    while (end > start && name.at(end - 1) == QLatin1Char('.'))
        --end;
    return end > start ? name.left(end) : name;
}

void PaletteFileDialog::accept()
{
    if (acceptMode() == AcceptSave) {
        // The filter shown now decides, whichever way it was chosen.
        useSuffixOf(selectedNameFilter());
        // Qt adds no suffix to a name that holds a dot. The edit is the
        // widget dialog's; a native dialog has none and handles names itself.
        if (auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            const QString typed = edit->text();
            const QString trimmed = withoutTrailingDots(typed);
            if (trimmed != typed)
                edit->setText(trimmed);
        }
    }
    QFileDialog::accept();
}

bool PaletteFileDialog::event(QEvent *event)
{
    // The dialog's own questions and warnings (replace a file, file not
    // found) start with the file's name, which Qt would render as markup
    // when it looks like some; they are polished just before they show.
    if (event->type() == QEvent::ChildPolished) {
        if (auto *box = qobject_cast<QMessageBox *>(static_cast<QChildEvent *>(event)->child()))
            box->setTextFormat(Qt::PlainText);
    }
    return QFileDialog::event(event);
}

void PaletteFileDialog::useSuffixOf(const QString &filter)
{
    setDefaultSuffix(suffixOfFilter(filter));
}

} // namespace Velmar
