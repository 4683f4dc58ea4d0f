/*
 * Reads and writes JSON text as QVariant values. readLexeme classifies the next token, and
 * readValue looks ahead on a copy of the position before dispatching to readers for objects,
 * arrays, strings and numbers. Those readers restart from the token's first character, and
 * containers recurse through readValue under a nesting limit. A single ok flag runs through the
 * whole descent: decode sets it true and any reader clears it to abandon the parse. encodeChecked
 * walks a QVariant recursively through encode, escaping strings with quoteText, and returns a null
 * QByteArray when any part has no JSON form.
 */
#include "JsonCodec.h"

#include <QStringView>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

namespace Velmar {
namespace JsonCodec {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
        || c == QLatin1Char('\r');
}

bool isNumberCharacter(QChar c)
{
    // Any run of these characters is taken as one number, so "1-2" is scanned as a single run.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+')
        || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('e')
        || c == QLatin1Char('E');
}

void skipBlanks(const QString &text, qsizetype &position)
{
    while (position < text.size() && isBlank(text.at(position)))
        ++position;
}

// The next lexeme without consuming it.
Lexeme peekLexeme(const QString &text, qsizetype position)
{
    // position arrives by value, so the caller's position stays where it was.
    return readLexeme(text, position);
}

// Declared ahead because readObject and readArray recurse into it.
QVariant readValue(const QString &text, qsizetype &position, bool &ok, int depth);

// Starts before the opening quote, which is taken without looking at it:
// object keys are read this way whatever character they start with.
QVariant readString(const QString &text, qsizetype &position, bool &ok)
{
    skipBlanks(text, position);
    if (position < text.size())
        ++position;

    QString result;
    for (;;) {
        if (position >= text.size()) {
            ok = false;
            return QVariant();
        }
        // Everything other than a quote or backslash is copied unchanged, including raw control
        // characters and line breaks.
        const QChar c = text.at(position++);
        if (c == QLatin1Char('"'))
            return result;
        if (c != QLatin1Char('\\')) {
            result.append(c);
            continue;
        }
        if (position >= text.size()) {
            ok = false;
            return QVariant();
        }
        const QChar escaped = text.at(position++);
        switch (escaped.unicode()) {
        case u'"':
        case u'\\':
        case u'/':
            result.append(escaped);
            break;
        case u'b':
            result.append(QChar(0x08));
            break;
        case u'f':
            result.append(QChar(0x0C));
            break;
        case u'n':
            result.append(QChar(0x0A));
            break;
        case u'r':
            result.append(QChar(0x0D));
            break;
        case u't':
            result.append(QChar(0x09));
            break;
        case u'u': {
            if (text.size() - position < 4) {
                ok = false;
                return QVariant();
            }
            // Four characters that are no hexadecimal number give U+0000.
            const int code = QStringView(text).mid(position, 4).toInt(nullptr, 16);
            result.append(QChar(char16_t(code)));
            position += 4;
            break;
        }
        default:
            // An unknown escape is dropped together with its backslash.
            break;
        }
    }
}

// Never fails: a run that does not convert reads as 0 of its type.
QVariant readNumber(const QString &text, qsizetype &position)
{
    skipBlanks(text, position);
    const qsizetype start = position;
    while (position < text.size() && isNumberCharacter(text.at(position)))
        ++position;
    const QStringView run = QStringView(text).mid(start, position - start);

    bool converted = false;
    // The type follows the text of the run: "7.5" is a double, "-7" a qlonglong and "7" a
    // qulonglong.
    if (run.contains(QLatin1Char('.'))) {
        // Overflow would give infinity, which the writer cannot spell.
        const double value = run.toDouble(&converted);
        return converted ? value : 0.0;
    }
    if (run.startsWith(QLatin1Char('-'))) {
        const qlonglong value = run.toLongLong(&converted, 10);
        return converted ? value : qlonglong(0);
    }
    const qulonglong value = run.toULongLong(&converted, 10);
    return converted ? value : qulonglong(0);
}

QVariant readObject(const QString &text, qsizetype &position, bool &ok, int depth)
{
    QVariantMap map;
    // readValue only looked at the brace on a copy of the position, so it is consumed here.
    readLexeme(text, position); // the opening brace
    for (;;) {
        const Lexeme next = peekLexeme(text, position);
        if (next == LexEnd) {
            ok = false;
            return QVariantMap();
        }
        if (next == LexComma || next == LexObjectClose) {
            readLexeme(text, position);
            if (next == LexObjectClose)
                return map;
            continue;
        }
        const QVariant key = readString(text, position, ok);
        if (!ok)
            return QVariantMap();
        if (readLexeme(text, position) != LexColon) {
            ok = false;
            return QVariantMap();
        }
        const QVariant value = readValue(text, position, ok, depth);
        if (!ok)
            return QVariantMap();
        // A repeated key replaces the earlier value, so the last one wins.
        map.insert(key.toString(), value);
    }
}

QVariant readArray(const QString &text, qsizetype &position, bool &ok, int depth)
{
    QVariantList list;
    readLexeme(text, position); // the opening bracket
    for (;;) {
        const Lexeme next = peekLexeme(text, position);
        if (next == LexEnd) {
            ok = false;
            return QVariantList();
        }
        // Commas are consumed wherever they stand, so [1,,2,] reads as a list of 1 and 2.
        if (next == LexComma || next == LexArrayClose) {
            readLexeme(text, position);
            if (next == LexArrayClose)
                return list;
            continue;
        }
        const QVariant value = readValue(text, position, ok, depth);
        if (!ok)
            return QVariantList();
        list.append(value);
    }
}

// depth: the number of objects and arrays around the value.
QVariant readValue(const QString &text, qsizetype &position, bool &ok, int depth)
{
    // Looks ahead on a copy. Containers, strings and numbers leave position at their token for
    // their own readers, while the three words commit by taking ahead.
    qsizetype ahead = position;
    const Lexeme next = readLexeme(text, ahead);
    // E.g. with depth already equal to maxNestingDepth, any further [ or { fails here instead of
    // recursing.
    if ((next == LexObjectOpen || next == LexArrayOpen) && depth >= maxNestingDepth) {
        // Bounds the recursion: hostile input must not exhaust the stack.
        ok = false;
        return QVariant();
    }
    switch (next) {
    case LexObjectOpen:
        return readObject(text, position, ok, depth + 1);
    case LexArrayOpen:
        return readArray(text, position, ok, depth + 1);
    case LexString:
        return readString(text, position, ok);
    case LexNumber:
        return readNumber(text, position);
    case LexTrue:
        position = ahead;
        return true;
    case LexFalse:
        position = ahead;
        return false;
    case LexNull:
        position = ahead;
        return QVariant();
    // A colon, comma, closing bracket, unknown character or the end of the text where a value
    // belongs fails the parse.
    default:
        ok = false;
        return QVariant();
    }
}

QByteArray quotedUtf8(const QString &text)
{
    return quoteText(text).toUtf8();
}

} // namespace

Lexeme readLexeme(const QString &text, qsizetype &position)
{
    skipBlanks(text, position);
    if (position >= text.size())
        return LexEnd;

    // Single-character tokens, the quote included, are consumed here; readValue works on a copy
    // when it only needs to look.
    const QChar c = text.at(position++);
    switch (c.unicode()) {
    case u'{':
        return LexObjectOpen;
    case u'}':
        return LexObjectClose;
    case u'[':
        return LexArrayOpen;
    case u']':
        return LexArrayClose;
    case u':':
        return LexColon;
    case u',':
        return LexComma;
    case u'"':
        return LexString;
    case u'-':
        return LexNumber;
    default:
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return LexNumber;
        break;
    }

    // Steps back so that position points at a word's first letter. For an unknown character it
    // stays there and LexEnd is returned.
    --position;
    // The words need no delimiter: "truex" is true followed by a stray x.
    const QStringView rest = QStringView(text).mid(position);
    if (rest.startsWith(u"true")) {
        position += 4;
        return LexTrue;
    }
    if (rest.startsWith(u"false")) {
        position += 5;
        return LexFalse;
    }
    if (rest.startsWith(u"null")) {
        position += 4;
        return LexNull;
    }
    return LexEnd;
}

QVariant decode(const QString &text, bool &ok)
{
    ok = true;
    // A null text decodes to an invalid QVariant with ok still true. An empty but non-null text
    // reaches readValue, finds LexEnd and fails.
    if (text.isNull())
        return QVariant();
    qsizetype position = 0;
    return readValue(text, position, ok, 0);
}

QByteArray encodeChecked(const QVariant &value, bool &ok)
{
    ok = true;
    const int type = value.typeId();
    QByteArray text;

    if (!value.isValid()) {
        text = QByteArrayLiteral("null");
    } else if (type == QMetaType::QVariantList || type == QMetaType::QStringList) {
        QList<QByteArray> items;
        const QVariantList list = value.toList();
        for (const QVariant &item : list) {
            // encode returns a null array only on failure, so a null item stops the list and marks
            // the whole result as failed.
            const QByteArray itemText = encode(item);
            if (itemText.isNull()) {
                ok = false;
                break;
            }
            items.append(itemText);
        }
        // E.g. a list of 1 and "a" gives [ 1, "a" ].
        text = "[ " + joinBytes(items, ", ") + " ]";
    } else if (type == QMetaType::QVariantHash || type == QMetaType::QVariantMap) {
        QList<QByteArray> entries;
        auto addEntry = [&entries, &ok](const QString &key, const QVariant &entryValue) {
            const QByteArray valueText = encode(entryValue);
            if (valueText.isNull()) {
                ok = false;
                return false;
            }
            entries.append(quotedUtf8(key) + " : " + valueText);
            return true;
        };
        if (type == QMetaType::QVariantHash) {
            const QVariantHash hash = value.toHash();
            // The loop condition calls addEntry, so iteration stops at the first entry that fails.
            // A QVariantMap's entries come out in key order, a QVariantHash's in the hash's own
            // order.
            for (auto it = hash.cbegin(); it != hash.cend() && addEntry(it.key(), it.value()); ++it) {
            }
        } else {
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend() && addEntry(it.key(), it.value()); ++it) {
            }
        }
        text = "{ " + joinBytes(entries, ", ") + " }";
    } else if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        text = quotedUtf8(value.toString());
    } else if (type == QMetaType::Double) {
        // Uses 'g' with 20 significant digits: 3.0 prints as "3" and becomes "3.0", while 1e+20
        // keeps its exponent.
        text = QByteArray::number(value.toDouble(), 'g', 20);
        // Keeps a whole double a double when it is read back.
        if (!text.contains('.') && !text.contains('e'))
            text.append(".0");
    } else if (type == QMetaType::Bool) {
        text = value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    } else if (type == QMetaType::ULongLong) {
        // Checked before the qlonglong branch so that unsigned values above the signed range are
        // printed as unsigned.
        text = QByteArray::number(value.toULongLong());
    } else if (value.canConvert<qlonglong>()) {
        text = QByteArray::number(value.toLongLong());
    } else if (value.canConvert<long>()) {
        text = QByteArray::number(value.value<long>());
    } else if (value.canConvert<QString>()) {
        text = quotedUtf8(value.toString());
    } else {
        ok = false;
    }

    // On failure the text gathered so far is dropped and a null array is returned.
    return ok ? text : QByteArray();
}

QByteArray encode(const QVariant &value)
{
    bool ok = true;
    // The flag is discarded; callers detect failure by the null result.
    return encodeChecked(value, ok);
}

QString quoteText(const QString &text)
{
    QString quoted = text;
    // Backslashes are doubled first. Done later, the doubling would also hit the backslashes that
    // the other escapes insert, so a newline would come out as \\n.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    quoted.replace(QChar(0x08), QLatin1String("\\b"));
    quoted.replace(QChar(0x0C), QLatin1String("\\f"));
    quoted.replace(QChar(0x0A), QLatin1String("\\n"));
    quoted.replace(QChar(0x0D), QLatin1String("\\r"));
    quoted.replace(QChar(0x09), QLatin1String("\\t"));
    // A raw NUL would end the payload early: the chip decoders read the
    // bytes only up to the first NUL.
    quoted.replace(QChar(0x00), QLatin1String("\\u0000"));
    // Only the characters above are escaped; other control characters stay raw inside the quotes.
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Returns an empty array when there are no items.
QByteArray joinBytes(const QList<QByteArray> &items, const QByteArray &separator)
{
    QByteArray joined;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += items.at(i);
    }
    return joined;
}

} // namespace JsonCodec
} // namespace Velmar
