#include "LabColumns.h"

#include "ColorDifference.h"
#include "db/RowLab.h"

#include <algorithm>
#include <cmath>

// Where the compiler can pick the widest vectors at run time, the loop below
// is built twice, for AVX2 and for the base instruction set. AVX2 brings no
// fused multiply-add, and this file is built without contraction anyway, so
// both give the scalar path's bits.
#if defined(__x86_64__) && defined(__ELF__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define VELMAR_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef VELMAR_VECTOR_CLONES
#define VELMAR_VECTOR_CLONES
#endif

namespace Velmar {

namespace {

// Marks a pair that the fast form hands over: no colour difference is
// negative.
constexpr double kByAngles = -1.0;

VELMAR_VECTOR_CLONES
void fastDistances(const ColorDifference::Reference &reference, const double *L, const double *a,
                   const double *b, const double *bSquared, const double *chroma, qsizetype n,
                   double *__restrict out)
{
    for (qsizetype i = 0; i < n; ++i) {
        bool byAngles = false;
        const double d =
            ColorDifference::fastDeltaE2000<true>(reference, L[i], a[i], b[i], bSquared[i], chroma[i], byAngles);
        out[i] = byAngles ? kByAngles : d;
    }
}

} // namespace

LabColumns::LabColumns(const QVector<DB::RowLab> &rows)
{
    const size_t n = size_t(rows.size());
    m_L.reserve(n);
    m_a.reserve(n);
    m_b.reserve(n);
    m_bSquared.reserve(n);
    m_chroma.reserve(n);
    m_rowIds.reserve(n);
    for (const DB::RowLab &row : rows) {
        // The same operations as ColorLab::deltaE2000 does for colour 2.
        const double bSquared = row.lab.b * row.lab.b;
        m_L.push_back(row.lab.L);
        m_a.push_back(row.lab.a);
        m_b.push_back(row.lab.b);
        m_bSquared.push_back(bSquared);
        m_chroma.push_back(std::sqrt(row.lab.a * row.lab.a + bSquared));
        m_rowIds.push_back(row.rowId);
    }
}

QVector<DB::RowLab> LabColumns::toRows() const
{
    QVector<DB::RowLab> rows;
    rows.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        rows.append(DB::RowLab{lab(i), rowId(i)});
    return rows;
}

qsizetype LabColumns::deltaE2000(const ColorLab &colour, qsizetype first, qsizetype count, double *out) const
{
    if (first < 0 || first >= size() || count <= 0)
        return 0;
    const qsizetype n = std::min(count, size() - first);
    const ColorDifference::Reference reference(colour);
    const size_t at = size_t(first);
    fastDistances(reference, &m_L[at], &m_a[at], &m_b[at], &m_bSquared[at], &m_chroma[at], n, out);
    for (qsizetype i = 0; i < n; ++i) {
        if (out[i] == kByAngles)
            out[i] = ColorDifference::deltaE2000ByAngles(colour, lab(first + i));
    }
    return n;
}

} // namespace Velmar
