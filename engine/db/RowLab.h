#pragma once

#include "util/ColorLab.h"

#include <QtGlobal>

namespace Velmar {
namespace DB {

// One candidate of a nearest-colour search: a row's stored L, A, B and its id.
struct RowLab
{
    ColorLab lab;
    qint64 rowId = -1;
};

// One result of a nearest-colour search: the CIEDE2000 difference and the row id.
struct RowDistance
{
    double distance = 0.0;
    qint64 rowId = -1;
};

} // namespace DB
} // namespace Velmar

Q_DECLARE_TYPEINFO(Velmar::DB::RowLab, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(Velmar::DB::RowDistance, Q_RELOCATABLE_TYPE);
