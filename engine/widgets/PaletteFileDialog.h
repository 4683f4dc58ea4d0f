#pragma once

#include <QFileDialog>
#include <QStringList>

namespace Velmar {

// The file dialog of My palette's save and load commands. On saving, a name
// typed without a suffix gets the suffix of the chosen filter from the
// dialog itself, so that the question before an existing file is replaced
// asks about the name that is written; trailing dots of a typed name go
// first, so "colours." becomes "colours.palette".
class PaletteFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    // filters are Qt name filters such as "Palettes (*.palette)";
    // selectedFilter is preselected. The dialog offers existing files for
    // AcceptOpen, any name for AcceptSave; no other option is set.
    PaletteFileDialog(QWidget *parent, const QString &caption, const QString &startPath, AcceptMode mode,
                      const QStringList &filters, const QString &selectedFilter);

    // The path the dialog was opened with: a folder, or a file in one.
    QString startPath() const { return m_startPath; }

    // The suffix of the filter's first pattern without the dot: "palette"
    // for "Palettes (*.palette)"; empty when that pattern has none.
    static QString suffixOfFilter(const QString &filter);
    // The name with the dots at its end removed, unless nothing but dots
    // would remain (".." stays the folder above).
    static QString withoutTrailingDots(const QString &name);

public Q_SLOTS:
    void accept() override;

protected:
    bool event(QEvent *event) override;

private Q_SLOTS:
    void useSuffixOf(const QString &filter);

private:
    QString m_startPath;
};

} // namespace Velmar
