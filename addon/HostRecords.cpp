/*
 * Copies text and colours between the host's fixed-size records and Qt values, never reading or
 * writing past a field's 256 units.
 */
#include "HostRecords.h"

#include <cstring>

namespace HostRecords {

QString readTextField(const char16_t *field)
{
    int length = 0;
    // A field with no zero among its 256 units gives all 256 of them.
    while (length <= maxTextUnits && field[length] != 0)
        ++length;
    // Unit for unit: fromUtf16 would take a leading U+FEFF for a byte-order mark.
    return QString(reinterpret_cast<const QChar *>(field), length);
}

void writeTextField(char16_t *field, const QString &text)
{
    qsizetype units = qMin<qsizetype>(text.size(), maxTextUnits);
    // Example: a 300-unit text whose units 254 and 255 form one pair keeps 254 units, so neither
    // half of the pair is written.
    if (text.size() > maxTextUnits && text.at(maxTextUnits - 1).isHighSurrogate()
        && text.at(maxTextUnits).isLowSurrogate())
        --units;
    std::memcpy(field, text.utf16(), size_t(units) * sizeof(char16_t));
    field[units] = 0;
}

void writeColor(PickerDialogRecord *record, int red, int green, int blue)
{
    // Only the low byte of each value counts: 256 is written as 0.
    const unsigned char bytes[4] = {static_cast<unsigned char>(red & 0xff), static_cast<unsigned char>(green & 0xff),
                                    static_cast<unsigned char>(blue & 0xff), 0};
    std::memcpy(&record->color, bytes, sizeof bytes);
}

} // namespace HostRecords
