#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// A small JSON reader and writer over QVariant trees: objects are variant
// maps, arrays variant lists. It carries the colour-chip drag payload.
//
// The reader is lenient: it reads one value from the start of the text and
// ignores whatever follows, accepts missing, doubled, leading and trailing
// commas, and never fails on a malformed number (it reads as 0). Numbers with
// a point read as double, numbers starting with a minus sign as qlonglong,
// all other numbers as qulonglong; null reads as an invalid QVariant.
//
// The writer puts one blank inside brackets and braces and around each
// colon: { "a" : 1, "b" : [ true ] }. Map keys come in ascending order.
namespace Velmar {
namespace JsonCodec {

// Deepest nesting of objects and arrays that the reader accepts; anything
// deeper fails to decode instead of exhausting the stack.
constexpr int maxNestingDepth = 512;

// Reads one value from the text. ok is set true first and false on failure;
// the value returned with a false flag is of no use. A null text gives an
// invalid QVariant with ok true; an empty one fails.
QVariant decode(const QString &text, bool &ok);

// The UTF-8 JSON text of the value; ok false and a null QByteArray when some
// value inside converts to none of the writable types.
QByteArray encodeChecked(const QVariant &value, bool &ok);
// encodeChecked without the flag: a null result is the only sign of failure.
QByteArray encode(const QVariant &value);

// The reader's lexemes; LexEnd also stands for a character that starts none.
enum Lexeme {
    LexEnd = 0,
    LexObjectOpen = 1,
    LexObjectClose = 2,
    LexArrayOpen = 3,
    LexArrayClose = 4,
    LexColon = 5,
    LexComma = 6,
    LexString = 7, // only the opening quote is consumed
    LexNumber = 8, // only the first character is consumed
    LexTrue = 9,
    LexFalse = 10,
    LexNull = 11
};

// Steps of the reader and writer, open for tests.

// Skips blanks and consumes one lexeme at position; LexEnd without advancing.
Lexeme readLexeme(const QString &text, qsizetype &position);
// The text in double quotes with backslash, quote, \b, \f, \n, \r and \t
// escaped and NUL written as \u0000; every other character unchanged.
QString quoteText(const QString &text);
// The items with the separator between consecutive ones.
QByteArray joinBytes(const QList<QByteArray> &items, const QByteArray &separator);

} // namespace JsonCodec
} // namespace Velmar
