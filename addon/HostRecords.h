#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// The records the host's add-in hands to the two exported functions. Their
// byte layout is fixed by the caller: text fields are 256 UTF-16 code units
// (16-bit whatever the platform's wchar_t), numbers little-endian.

struct PickerDialogRecord
{
    unsigned char callerData[8]; // the caller's own; never read or written
    std::uint32_t color;         // red bits 0-7, green 8-15, blue 16-23, 24-31 zero
    char16_t name[256];          // zero-terminated
};

struct LocalizedStringRecord
{
    char16_t key[256];  // in, zero-terminated
    char16_t text[256]; // out, zero-terminated
};

static_assert(offsetof(PickerDialogRecord, color) == 8, "colour field at byte 8");
static_assert(offsetof(PickerDialogRecord, name) == 12, "name field at byte 12");
static_assert(sizeof(PickerDialogRecord) == 524, "picker record is 524 bytes");
static_assert(offsetof(LocalizedStringRecord, key) == 0, "key field at byte 0");
static_assert(offsetof(LocalizedStringRecord, text) == 512, "text field at byte 512");
static_assert(sizeof(LocalizedStringRecord) == 1024, "text record is 1024 bytes");
static_assert(sizeof(char16_t) == 2, "UTF-16 code units are 16-bit");

namespace HostRecords {

// Code units a text field holds before its terminating zero.
inline constexpr int maxTextUnits = 255;

// The text of a field up to its terminating zero, reading no further than
// the field's 256 units.
QString readTextField(const char16_t *field);

// Writes at most 255 units and a terminating zero. A cut never splits a
// surrogate pair: the host would get an invalid string.
void writeTextField(char16_t *field, const QString &text);

// Writes red, green, blue and a zero byte, in this order, whatever the
// machine's byte order.
void writeColor(PickerDialogRecord *record, int red, int green, int blue);

} // namespace HostRecords
