#pragma once

#include "util/ColorLab.h"

#include <QVector>

#include <vector>

namespace Velmar {

namespace DB {
struct RowLab;
} // namespace DB

// Candidates of a nearest-colour search held column by column (L, a, b and
// what CIEDE2000 derives from a candidate alone), so that the colour
// difference runs over several of them at once.
class LabColumns
{
public:
    // Candidates per call of deltaE2000 that ColorLab::findNearest asks for.
    static constexpr qsizetype blockSize = 256;

    LabColumns() = default;
    // The rows in their order.
    explicit LabColumns(const QVector<DB::RowLab> &rows);

    qsizetype size() const { return qsizetype(m_rowIds.size()); }
    bool isEmpty() const { return m_rowIds.empty(); }
    qint64 rowId(qsizetype i) const { return m_rowIds[size_t(i)]; }
    ColorLab lab(qsizetype i) const { return ColorLab{m_L[size_t(i)], m_a[size_t(i)], m_b[size_t(i)]}; }
    // The rows again, in their order.
    QVector<DB::RowLab> toRows() const;

    // colour.deltaE2000 of the candidates first .. first + count - 1 (as many
    // as there are) into out, bit for bit; returns how many were written.
    qsizetype deltaE2000(const ColorLab &colour, qsizetype first, qsizetype count, double *out) const;

private:
    std::vector<double> m_L;
    std::vector<double> m_a;
    std::vector<double> m_b;
    std::vector<double> m_bSquared;
    std::vector<double> m_chroma;
    std::vector<qint64> m_rowIds;
};

} // namespace Velmar
