/*
 * Exercises the JsonCodec reader and writer through Qt Test data-driven slots: each _data slot
 * fills a table of rows, and its partner slot fetches one row at a time and checks the codec
 * against it. Decoded trees are compared with valueDifference, which walks the expected and actual
 * QVariant trees together and reports the first path where a type or value differs, so a failure
 * points at a path such as $.x.y[1]. The tables pin down lenient reader behaviour, such as skipped
 * commas, ignored trailing text and failed number conversions becoming zero, as well as the exact
 * bytes the writer produces. roundTrip ties both directions together by encoding and then
 * decoding.
 */
#include "util/JsonCodec.h"

#include <QRect>
#include <QUuid>
#include <QtTest>

#include <cmath>
#include <limits>

namespace Json = Velmar::JsonCodec;

// Registers the enum with the meta-type system, so it can be a QTest column type and be read back
// by QFETCH in readLexeme.
Q_DECLARE_METATYPE(Velmar::JsonCodec::Lexeme)

namespace {

// Used in failure messages; an invalid QVariant has no meta type to name, so it is reported as the
// word invalid instead.
QString typeName(const QVariant &value)
{
    return value.isValid() ? QString::fromLatin1(value.metaType().name()) : QStringLiteral("invalid");
}

// Empty when both trees hold the same types and values, else where and how
// they differ first. Doubles must match exactly, sign of zero included.
QString valueDifference(const QVariant &actual, const QVariant &expected,
                        const QString &path = QStringLiteral("$"))
{
    // Types are compared before values, so u64(1) and i64(1) count as different even though
    // QVariant equality may treat such numbers as equal.
    if (actual.typeId() != expected.typeId() || actual.isValid() != expected.isValid())
        return QStringLiteral("%1: type %2, expected %3").arg(path, typeName(actual), typeName(expected));

    switch (expected.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap got = actual.toMap();
        const QVariantMap want = expected.toMap();
        // QVariantMap keeps its keys sorted, so comparing the key lists compares the key sets; a
        // missing or extra key is reported here before any value is visited.
        if (got.keys() != want.keys()) {
            return QStringLiteral("%1: keys (%2), expected (%3)")
                .arg(path, got.keys().join(QLatin1Char(',')), want.keys().join(QLatin1Char(',')));
        }
        // Recurses with the key appended to the path and returns on the first difference, so only
        // one mismatch is reported, for example at $.x.y.
        for (auto it = want.cbegin(); it != want.cend(); ++it) {
            const QString difference =
                valueDifference(got.value(it.key()), it.value(), path + QLatin1Char('.') + it.key());
            if (!difference.isEmpty())
                return difference;
        }
        return QString();
    }
    case QMetaType::QVariantList: {
        const QVariantList got = actual.toList();
        const QVariantList want = expected.toList();
        if (got.size() != want.size())
            return QStringLiteral("%1: %2 elements, expected %3").arg(path).arg(got.size()).arg(want.size());
        // Each element path gets an index suffix, giving paths like $.x.y[1] for the second
        // element of y.
        for (qsizetype i = 0; i < want.size(); ++i) {
            const QString difference =
                valueDifference(got.at(i), want.at(i), QStringLiteral("%1[%2]").arg(path).arg(i));
            if (!difference.isEmpty())
                return difference;
        }
        return QString();
    }
    case QMetaType::Double: {
        const double got = actual.toDouble();
        const double want = expected.toDouble();
        // Plain != treats 0.0 and -0.0 as equal, so signbit is compared as well; the message
        // prints 20 significant digits so that values which differ only far down are shown as
        // different.
        if (got != want || std::signbit(got) != std::signbit(want))
            return QStringLiteral("%1: %2, expected %3").arg(path).arg(got, 0, 'g', 20).arg(want, 0, 'g', 20);
        return QString();
    }
    default:
        // Remaining scalars, such as strings, bools and integers, use QVariant equality; both
        // sides already share a type id at this point.
        if (actual != expected) {
            return QStringLiteral("%1: \"%2\", expected \"%3\"")
                .arg(path, actual.toString(), expected.toString());
        }
        return QString();
    }
}

// A literal like 42 would make an int QVariant; these helpers give the exact 64-bit types the
// reader yields, which the type check in valueDifference requires.
QVariant u64(qulonglong value) { return QVariant(value); }
QVariant i64(qlonglong value) { return QVariant(value); }

// A later pair with the same key replaces an earlier one, and the map orders its keys itself,
// whatever order they are written in.
QVariantMap map(std::initializer_list<std::pair<QString, QVariant>> pairs)
{
    QVariantMap result;
    for (const auto &pair : pairs)
        result.insert(pair.first, pair.second);
    return result;
}

// depth arrays (or objects under the key "k") around the number 1.
QString nested(int depth, bool objects)
{
    // For depth 2, objects gives {"k":{"k":1}} and arrays give [[1]]; depth 0 gives just 1.
    QString text;
    for (int i = 0; i < depth; ++i)
        text += objects ? QStringLiteral("{\"k\":") : QStringLiteral("[");
    text += QLatin1Char('1');
    for (int i = 0; i < depth; ++i)
        text += objects ? QLatin1Char('}') : QLatin1Char(']');
    return text;
}

} // namespace

// QTest runs each private slot; a slot named X_data fills the row table that slot X then runs once
// per row.
class TestJsonCodec : public QObject
{
    Q_OBJECT

private slots:
    void readLexeme_data();
    void readLexeme();
    void decodeValue_data();
    void decodeValue();
    void decodeNullText();
    void decodeFailure_data();
    void decodeFailure();
    void nestingLimit_data();
    void nestingLimit();
    void encodeBytes_data();
    void encodeBytes();
    void encodeFailure_data();
    void encodeFailure();
    void roundTrip_data();
    void roundTrip();
};

void TestJsonCodec::readLexeme_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<Json::Lexeme>("expected");
    QTest::addColumn<int>("expectedPosition");

    // Empty text and text of blanks only both give LexEnd, with position moved past the blanks.
    QTest::newRow("empty") << QString() << 0 << Json::LexEnd << 0;
    QTest::newRow("blanks to the end") << QStringLiteral(" \t\r\n") << 0 << Json::LexEnd << 4;
    QTest::newRow("brace after blanks") << QStringLiteral(" \t\r\n{") << 0 << Json::LexObjectOpen << 5;
    QTest::newRow("closing brace") << QStringLiteral("}") << 0 << Json::LexObjectClose << 1;
    QTest::newRow("bracket") << QStringLiteral("[") << 0 << Json::LexArrayOpen << 1;
    QTest::newRow("closing bracket") << QStringLiteral("]") << 0 << Json::LexArrayClose << 1;
    QTest::newRow("colon") << QStringLiteral(":") << 0 << Json::LexColon << 1;
    QTest::newRow("comma") << QStringLiteral(",") << 0 << Json::LexComma << 1;
    // A string or number lexeme moves position only past its first character (the quote, first
    // digit or minus sign), so the rest of the token is left for the caller to read.
    QTest::newRow("string: quote only") << QStringLiteral("\"abc\"") << 0 << Json::LexString << 1;
    QTest::newRow("number: first digit only") << QStringLiteral("123") << 0 << Json::LexNumber << 1;
    QTest::newRow("number: minus sign") << QStringLiteral("-1") << 0 << Json::LexNumber << 1;
    // A character that starts no lexeme yields LexEnd, the same value as a real end of text;
    // position stays on that character, 0 here and 2 in the unknown-character row after two
    // blanks.
    QTest::newRow("plus starts nothing") << QStringLiteral("+1") << 0 << Json::LexEnd << 0;
    QTest::newRow("point starts nothing") << QStringLiteral(".5") << 0 << Json::LexEnd << 0;
    QTest::newRow("true") << QStringLiteral("true") << 0 << Json::LexTrue << 4;
    // Words are matched by their letters alone and the following x is not checked, so whether
    // trailing text is an error is left to the caller.
    QTest::newRow("true needs no delimiter") << QStringLiteral("truex") << 0 << Json::LexTrue << 4;
    QTest::newRow("false") << QStringLiteral("false") << 0 << Json::LexFalse << 5;
    QTest::newRow("null") << QStringLiteral("null") << 0 << Json::LexNull << 4;
    QTest::newRow("words are case-sensitive") << QStringLiteral("True") << 0 << Json::LexEnd << 0;
    // A word cut short fails as a whole, and position does not move into it.
    QTest::newRow("word cut short") << QStringLiteral("fals") << 0 << Json::LexEnd << 0;
    QTest::newRow("unknown character after blanks") << QStringLiteral("  x") << 0 << Json::LexEnd << 2;
    // Starting at 3, the blank before null is skipped; position 8 then lands on the closing
    // bracket.
    QTest::newRow("from the middle") << QStringLiteral("[1, null]") << 3 << Json::LexNull << 8;
}

void TestJsonCodec::readLexeme()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(Json::Lexeme, expected);
    QFETCH(int, expectedPosition);

    // readLexeme advances position in place, so a copy of start is passed and checked afterwards.
    qsizetype position = start;
    const Json::Lexeme lexeme = Json::readLexeme(text, position);
    // The enum values are printed as integers in the failure message.
    QVERIFY2(lexeme == expected, qPrintable(QStringLiteral("lexeme %1, expected %2").arg(lexeme).arg(expected)));
    QVERIFY2(position == expectedPosition,
             qPrintable(QStringLiteral("position %1, expected %2").arg(position).arg(expectedPosition)));
}

void TestJsonCodec::decodeValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");

    // Numbers: the run decides the type; a run that does not convert is 0.
    QTest::newRow("unsigned between blanks") << QStringLiteral(" \t\r\n42\n ") << u64(42);
    QTest::newRow("signed") << QStringLiteral("-7") << i64(-7);
    QTest::newRow("double") << QStringLiteral("2.50") << QVariant(2.5);
    QTest::newRow("negative double") << QStringLiteral("-0.5") << QVariant(-0.5);
    // Only a point makes a run a double, so 1e5 is read as unsigned; the e makes that conversion
    // fail, giving 0.
    QTest::newRow("exponent without point") << QStringLiteral("1e5") << u64(0);
    QTest::newRow("exponent with point") << QStringLiteral("1.5e3") << QVariant(1500.0);
    QTest::newRow("leading zeros") << QStringLiteral("007") << u64(7);
    QTest::newRow("largest unsigned") << QStringLiteral("18446744073709551615")
                                      << u64(std::numeric_limits<qulonglong>::max());
    // One more than the largest quint64 does not convert, so the expected value is the unsigned 0
    // rather than a wrapped value.
    QTest::newRow("unsigned overflow") << QStringLiteral("18446744073709551616") << u64(0);
    QTest::newRow("smallest signed") << QStringLiteral("-9223372036854775808")
                                     << i64(std::numeric_limits<qlonglong>::min());
    QTest::newRow("signed overflow") << QStringLiteral("-9223372036854775809") << i64(0);
    QTest::newRow("minus sign alone") << QStringLiteral("-") << i64(0);
    // The run continues past the inner minus; the leading 1 makes it unsigned, and 1-2 then fails
    // to convert, giving 0.
    QTest::newRow("sign inside run") << QStringLiteral("1-2") << u64(0);
    QTest::newRow("two points") << QStringLiteral("1.2.3") << QVariant(0.0);
    // Out-of-range doubles give 0.0 in both directions: overflow here and in the next row,
    // underflow in the row after.
    QTest::newRow("double overflow") << QStringLiteral("1.0e400") << QVariant(0.0);
    QTest::newRow("huge exponent") << QStringLiteral("1.0e99999999999999999999") << QVariant(0.0);
    QTest::newRow("double underflow") << QStringLiteral("1.0e-400") << QVariant(0.0);
    QTest::newRow("long digit run") << QString(5000, QLatin1Char('9')) + QStringLiteral(".5") << QVariant(0.0);
    // Worked value: the point is followed by 5000 zeros and a 1, that is 1e-5001, and the exponent
    // 5000 scales it to 0.1, so a very long run still converts when its value is in range.
    QTest::newRow("long exact run") << QStringLiteral("0.") + QString(5000, QLatin1Char('0')) + QStringLiteral("1e5000")
                                    << QVariant(0.1);

    QTest::newRow("true") << QStringLiteral("true") << QVariant(true);
    QTest::newRow("false") << QStringLiteral("false") << QVariant(false);
    QTest::newRow("null") << QStringLiteral("null") << QVariant();
    // At top level the text after a complete value is not examined, so the x is ignored; inside an
    // array the same text fails, as decodeFailure shows.
    QTest::newRow("true followed by a letter") << QStringLiteral("truex") << QVariant(true);

    // Strings.
    QTest::newRow("string") << QStringLiteral("\"abc\"") << QVariant(QStringLiteral("abc"));
    QTest::newRow("empty string") << QStringLiteral("\"\"") << QVariant(QStringLiteral(""));
    QTest::newRow("escapes") << QStringLiteral("\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"")
                             << QVariant(QStringLiteral("\"\\/\b\f\n\r\t"));
    QTest::newRow("u escape and dropped escape")
        << QStringLiteral("[\"\\u00e9\\q\"]") << QVariant(QVariantList {QString(QChar(0xE9))});
    QTest::newRow("u escape upper case") << QStringLiteral("\"\\u00C9\"") << QVariant(QString(QChar(0xC9)));
    QTest::newRow("u escape not hexadecimal") << QStringLiteral("\"\\uzzzz\"") << QVariant(QString(QChar(0)));
    QTest::newRow("surrogate pair by escapes")
        << QStringLiteral("\"\\ud83d\\ude00\"") << QVariant(QString::fromUtf8("\xF0\x9F\x98\x80"));
    QTest::newRow("control characters unchanged")
        << QStringLiteral("\"a\tb\x01\"") << QVariant(QStringLiteral("a\tb\x01"));
    QTest::newRow("non-ASCII unchanged") << QString::fromUtf8("\"\xC3\x9F\xC3\xA9\"")
                                         << QVariant(QString::fromUtf8("\xC3\x9F\xC3\xA9"));

    // Objects and arrays.
    QTest::newRow("object of the payload shape")
        << QStringLiteral("{\"b\": 1, \"a\": [true, null]}")
        << QVariant(map({{QStringLiteral("a"), QVariantList {true, QVariant()}},
                         {QStringLiteral("b"), u64(1)}}));
    // Everything after the closing brace, even unbalanced brackets, is left unread.
    QTest::newRow("text after the value is ignored")
        << QStringLiteral("{\"b\": 1, \"a\": [true, null]} }]trailing, garbage")
        << QVariant(map({{QStringLiteral("a"), QVariantList {true, QVariant()}},
                         {QStringLiteral("b"), u64(1)}}));
    QTest::newRow("empty object") << QStringLiteral("{}") << QVariant(QVariantMap());
    QTest::newRow("empty array") << QStringLiteral("[ ]") << QVariant(QVariantList());
    // Members are inserted in the order they are read, so the later value for a key replaces the
    // earlier one.
    QTest::newRow("repeated key keeps the last")
        << QStringLiteral("{\"a\":1,\"a\":2}") << QVariant(map({{QStringLiteral("a"), u64(2)}}));
    // Commas are skipped wherever they appear in a container, so they neither separate nor produce
    // empty elements; the next rows show that a missing comma is accepted too.
    QTest::newRow("commas: leading, doubled, trailing")
        << QStringLiteral("[,1,,2,]") << QVariant(QVariantList {u64(1), u64(2)});
    QTest::newRow("object commas: leading, doubled, trailing")
        << QStringLiteral("{,\"a\":1,,\"b\":2,}")
        << QVariant(map({{QStringLiteral("a"), u64(1)}, {QStringLiteral("b"), u64(2)}}));
    QTest::newRow("pairs without comma")
        << QStringLiteral("{\"a\":1 \"b\":2}")
        << QVariant(map({{QStringLiteral("a"), u64(1)}, {QStringLiteral("b"), u64(2)}}));
    QTest::newRow("values without comma")
        << QStringLiteral("[1 \"x\" false]") << QVariant(QVariantList {u64(1), QStringLiteral("x"), false});
    // A key is read from the character after the lexeme that announced it.
    QTest::newRow("key opening quote unchecked")
        << QStringLiteral("{-a\":1}") << QVariant(map({{QStringLiteral("a"), u64(1)}}));
    QTest::newRow("nested")
        << QStringLiteral("{\"x\":{\"y\":[[-1],{}]}}")
        << QVariant(map({{QStringLiteral("x"),
                          map({{QStringLiteral("y"), QVariantList {QVariantList {i64(-1)}, QVariantMap()}}})}}));
}

void TestJsonCodec::decodeValue()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);

    // ok starts false and must be set to true by decode, so a decode that never writes ok is
    // caught.
    bool ok = false;
    const QVariant value = Json::decode(text, ok);
    QVERIFY2(ok, "decoding failed");
    const QString difference = valueDifference(value, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestJsonCodec::decodeNullText()
{
    bool ok = false;
    // Unlike an empty but non-null string, which decodeFailure expects to fail, a null QString is
    // accepted and gives an invalid QVariant, the same value that null decodes to.
    const QVariant value = Json::decode(QString(), ok);
    QVERIFY2(ok, "a null text must decode, to an invalid value");
    QVERIFY2(!value.isValid(), qPrintable(QStringLiteral("got a %1").arg(typeName(value))));
}

void TestJsonCodec::decodeFailure_data()
{
    QTest::addColumn<QString>("text");

    // Text with no value at all, or one starting with a lexeme that cannot begin a value, must
    // report failure.
    QTest::newRow("empty text") << QStringLiteral("");
    QTest::newRow("blanks only") << QStringLiteral(" \n\t ");
    QTest::newRow("closing brace") << QStringLiteral("}");
    QTest::newRow("closing bracket") << QStringLiteral("]");
    QTest::newRow("colon") << QStringLiteral(":");
    QTest::newRow("comma") << QStringLiteral(",");
    QTest::newRow("unknown character") << QStringLiteral("x");
    QTest::newRow("plus sign") << QStringLiteral("+1");
    QTest::newRow("word in other case") << QStringLiteral("True");
    QTest::newRow("word cut short") << QStringLiteral("nul");
    // Inside a container the lexeme after true must be recognised, so the letter that top-level
    // decoding ignores makes this fail.
    QTest::newRow("word then letter in array") << QStringLiteral("[truex]");
    // A failed number conversion gives 0 rather than an error, so the failure here comes from x,
    // which starts no lexeme where the next element is read.
    QTest::newRow("letter after number in array") << QStringLiteral("[12x]");
    QTest::newRow("unterminated string") << QStringLiteral("\"abc");
    QTest::newRow("backslash at the end") << QStringLiteral("\"abc\\");
    QTest::newRow("u escape too short") << QStringLiteral("\"\\u12\"");
    QTest::newRow("u escape at the end") << QStringLiteral("\"\\u");
    QTest::newRow("key without colon") << QStringLiteral("{\"a\" 1}");
    // After a key only a colon is accepted; a closing brace where the colon belongs fails.
    QTest::newRow("key then closing brace") << QStringLiteral("{\"a\":1,\"b\"}");
    QTest::newRow("key without value") << QStringLiteral("{\"a\":}");
    QTest::newRow("key unterminated") << QStringLiteral("{\"a");
    QTest::newRow("key without quote") << QStringLiteral("{a:1}");
    QTest::newRow("object without closing brace") << QStringLiteral("{\"a\":1");
    QTest::newRow("object after comma") << QStringLiteral("{\"a\":1,");
    QTest::newRow("array without closing bracket") << QStringLiteral("[1,2");
    QTest::newRow("array with colon") << QStringLiteral("[1:2]");
    QTest::newRow("array with closing brace") << QStringLiteral("[1}");
    // An error several levels down must reach the top-level ok flag.
    QTest::newRow("failure deep inside") << QStringLiteral("{\"a\":[1,{\"b\":[true,x]}]}");
    QTest::newRow("truncated payload") << QStringLiteral("{ \"colorId\" : 7, \"fr");
    // A text of a single NUL character must fail, just as empty text does.
    QTest::newRow("NUL character") << QString(QChar(0));
}

void TestJsonCodec::decodeFailure()
{
    QFETCH(QString, text);

    // ok starts true, so the row passes only if decode explicitly reports failure.
    bool ok = true;
    Json::decode(text, ok);
    QVERIFY2(!ok, "malformed text decoded without failure");
}

void TestJsonCodec::nestingLimit_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("objects");
    QTest::addColumn<bool>("expectedOk");

    // maxNestingDepth is the deepest nesting accepted, counting each array or object as one level;
    // one level more fails for both kinds.
    QTest::newRow("arrays at the limit") << Json::maxNestingDepth << false << true;
    QTest::newRow("arrays one beyond") << Json::maxNestingDepth + 1 << false << false;
    QTest::newRow("objects at the limit") << Json::maxNestingDepth << true << true;
    QTest::newRow("objects one beyond") << Json::maxNestingDepth + 1 << true << false;
    // Far deeper input must also report failure rather than be decoded.
    QTest::newRow("arrays far beyond") << 200000 << false << false;
    QTest::newRow("objects far beyond") << 200000 << true << false;
}

void TestJsonCodec::nestingLimit()
{
    QFETCH(int, depth);
    QFETCH(bool, objects);
    QFETCH(bool, expectedOk);

    // ok starts opposite to the expected result, so the check passes only if decode writes it.
    bool ok = !expectedOk;
    QVariant value = Json::decode(nested(depth, objects), ok);
    QVERIFY2(ok == expectedOk, qPrintable(QStringLiteral("depth %1 gave ok %2").arg(depth).arg(ok)));
    if (!expectedOk)
        return;

    // A successful decode is unwrapped one level at a time, each level holding exactly one
    // element, down to the innermost 1.
    for (int level = 0; level < depth; ++level) {
        const QVariantList list = value.toList();
        const QVariantMap object = value.toMap();
        // Only the container kind that was built is checked; the other conversion gives an empty
        // container and is ignored.
        const bool wrapped = objects ? object.size() == 1 : list.size() == 1;
        QVERIFY2(wrapped, qPrintable(QStringLiteral("level %1 is a %2").arg(level).arg(typeName(value))));
        // For objects, first() gives the value under the only key, k.
        value = objects ? object.first() : list.first();
    }
    QVERIFY2(value == u64(1), qPrintable(QStringLiteral("innermost value is a %1").arg(typeName(value))));
}

void TestJsonCodec::encodeBytes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("expected");

    // Keys are written in ascending order whatever the insertion order, with a space on each side
    // of the colon and inside the braces; int and qint64 values print the same way.
    QTest::newRow("payload keys in ascending order")
        << QVariant(map({{QStringLiteral("from"), 1}, {QStringLiteral("colorId"), qint64(7)}}))
        << QByteArray("{ \"colorId\" : 7, \"from\" : 1 }");
    // Ordering follows QString comparison by UTF-16 code, so upper-case B (0x42) comes before
    // lower-case a (0x61).
    QTest::newRow("upper case sorts first")
        << QVariant(map({{QStringLiteral("a"), 1}, {QStringLiteral("B"), 2}}))
        << QByteArray("{ \"B\" : 2, \"a\" : 1 }");
    QTest::newRow("hash") << QVariant(QVariantHash {{QStringLiteral("k"), true}})
                          << QByteArray("{ \"k\" : true }");
    // An empty container still gets both inner spaces, so it prints as two spaces between the
    // braces.
    QTest::newRow("empty map") << QVariant(QVariantMap()) << QByteArray("{  }");
    QTest::newRow("empty hash") << QVariant(QVariantHash()) << QByteArray("{  }");
    QTest::newRow("empty list") << QVariant(QVariantList()) << QByteArray("[  ]");
    QTest::newRow("list of int and text") << QVariant(QVariantList {1, QStringLiteral("x")})
                                          << QByteArray("[ 1, \"x\" ]");
    QTest::newRow("string list") << QVariant(QStringList {QStringLiteral("a"), QStringLiteral("b")})
                                 << QByteArray("[ \"a\", \"b\" ]");
    QTest::newRow("nested")
        << QVariant(map({{QStringLiteral("l"), QVariantList {QVariantMap(), QVariant()}}}))
        << QByteArray("{ \"l\" : [ {  }, null ] }");
    QTest::newRow("key escaped") << QVariant(map({{QStringLiteral("a\"b"), 1}}))
                                 << QByteArray("{ \"a\\\"b\" : 1 }");

    QTest::newRow("null") << QVariant() << QByteArray("null");
    QTest::newRow("true") << QVariant(true) << QByteArray("true");
    QTest::newRow("false") << QVariant(false) << QByteArray("false");

    // A double with no fractional part still gets .0, so the reader, which needs a point to make a
    // double, reads it back as a double.
    QTest::newRow("double 3") << QVariant(3.0) << QByteArray("3.0");
    QTest::newRow("double -2.5") << QVariant(-2.5) << QByteArray("-2.5");
    // Doubles are printed with 20 significant digits, so 0.1 shows its binary error; this is what
    // lets roundTrip get the exact double back.
    QTest::newRow("double 0.1") << QVariant(0.1) << QByteArray("0.10000000000000000555");
    // At these magnitudes output switches to exponent form; 1e21 is exact and prints as 1e+21,
    // while 1e-7 shows its rounding error.
    QTest::newRow("double 1e21") << QVariant(1e21) << QByteArray("1e+21");
    QTest::newRow("double 1e-7") << QVariant(1e-7) << QByteArray("9.9999999999999995475e-08");
    // QByteArray::number drops the sign of a zero.
    QTest::newRow("double -0") << QVariant(-0.0) << QByteArray("0.0");
    QTest::newRow("int") << QVariant(-5) << QByteArray("-5");
    QTest::newRow("uint") << QVariant(4294967295u) << QByteArray("4294967295");
    QTest::newRow("qint64 min") << i64(std::numeric_limits<qlonglong>::min())
                                << QByteArray("-9223372036854775808");
    QTest::newRow("quint64 max") << u64(std::numeric_limits<qulonglong>::max())
                                 << QByteArray("18446744073709551615");

    QTest::newRow("text with quote and line feed") << QVariant(QStringLiteral("a\"b\nc"))
                                                   << QByteArray("\"a\\\"b\\nc\"");
    QTest::newRow("every escaped character") << QVariant(QStringLiteral("\\\b\f\n\r\t"))
                                             << QByteArray("\"\\\\\\b\\f\\n\\r\\t\"");
    QTest::newRow("slash and control character unchanged") << QVariant(QStringLiteral("/\x01"))
                                                           << QByteArray("\"/\x01\"");
    QTest::newRow("NUL escaped") << QVariant(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                                 << QByteArray("\"a\\u0000b\"");
    QTest::newRow("non-ASCII as UTF-8") << QVariant(QString::fromUtf8("\xC3\x9F\xC3\xA9"))
                                        << QByteArray("\"\xC3\x9F\xC3\xA9\"");
    // A QByteArray is taken as text and comes out as the same UTF-8 bytes, with its quote escaped.
    QTest::newRow("byte array as text") << QVariant(QByteArray("\xC3\xA9\"")) << QByteArray("\"\xC3\xA9\\\"\"");
    QTest::newRow("empty text") << QVariant(QString()) << QByteArray("\"\"");
    // A type with no case of its own is written as a string of its text form, here the UUID in
    // braces.
    QTest::newRow("other type through its text")
        << QVariant(QUuid(QStringLiteral("{6b1e0a52-3c4d-4e8f-9a0b-1c2d3e4f5a6b}")))
        << QByteArray("\"{6b1e0a52-3c4d-4e8f-9a0b-1c2d3e4f5a6b}\"");
}

void TestJsonCodec::encodeBytes()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, expected);

    // ok starts false, so encodeChecked has to set it on success.
    bool ok = false;
    const QByteArray text = Json::encodeChecked(value, ok);
    QVERIFY2(ok, "encoding failed");
    QVERIFY2(text == expected, qPrintable(QStringLiteral("wrote <%1>, expected <%2>")
                                              .arg(QString::fromUtf8(text), QString::fromUtf8(expected))));
    // encode must give exactly the same bytes as encodeChecked for every writable value.
    QVERIFY2(Json::encode(value) == expected, "encode and encodeChecked differ");
}

void TestJsonCodec::encodeFailure_data()
{
    QTest::addColumn<QVariant>("value");

    // QRect does not convert to a string; each row places it at a different depth, checking that
    // one such value anywhere fails the whole encoding.
    const QVariant rect = QVariant(QRect(1, 2, 3, 4));
    QTest::newRow("alone") << rect;
    QTest::newRow("in a list") << QVariant(QVariantList {1, rect, 2});
    QTest::newRow("in a map") << QVariant(map({{QStringLiteral("a"), 1}, {QStringLiteral("b"), rect}}));
    QTest::newRow("in a hash") << QVariant(QVariantHash {{QStringLiteral("b"), rect}});
    QTest::newRow("deep inside") << QVariant(map({{QStringLiteral("a"), QVariantList {QVariantList {rect}}}}));
}

void TestJsonCodec::encodeFailure()
{
    QFETCH(QVariant, value);

    // ok starts true, so the failure has to be reported by encodeChecked itself.
    bool ok = true;
    const QByteArray text = Json::encodeChecked(value, ok);
    QVERIFY2(!ok, "a value that converts to nothing writable was written");
    // On failure the result is a null array, not merely an empty one, which keeps it apart from
    // any written text.
    QVERIFY2(text.isNull(), qPrintable(QStringLiteral("failure gave <%1>, not a null array")
                                           .arg(QString::fromUtf8(text))));
    QVERIFY2(Json::encode(value).isNull(), "encode gave a non-null text on failure");
}

// Values of the types the reader produces come back unchanged.
void TestJsonCodec::roundTrip_data()
{
    QTest::addColumn<QVariant>("value");

    // Each value uses only types that decode produces, because any other type would come back as
    // one of them and fail the type check in valueDifference.
    QTest::newRow("database colour payload")
        << QVariant(map({{QStringLiteral("collectuionUuid"), QStringLiteral("{6b1e0a52-3c4d-4e8f-9a0b-1c2d3e4f5a6b}")},
                         {QStringLiteral("colorId"), u64(42)},
                         {QStringLiteral("from"), u64(1)}}));
    QTest::newRow("plain colour payload")
        << QVariant(map({{QStringLiteral("colorName1"), QString::fromUtf8("Wei\xC3\x9F")},
                         {QStringLiteral("colorName2"), QString::fromUtf8("caf\xC3\xA9 \"au\" lait\n")},
                         {QStringLiteral("colorRgb"), u64(4294967295u)},
                         {QStringLiteral("from"), u64(4)}}));
    // The doubles include 0.1 and 5e-324, which the 20-digit output must carry exactly; negative
    // zero is left out because the writer writes it as 0.0.
    QTest::newRow("every reader type")
        << QVariant(QVariantList {u64(0), i64(-1), 0.1, -0.5, 1e300, 5e-324, true, false, QVariant(),
                                  QStringLiteral(""), QString::fromUtf8("\xF0\x9F\x98\x80\t\x01/\\"),
                                  QVariantList(), QVariantMap()});
    // An empty key and a key containing quotes exercise key escaping and reading; the qint64
    // minimum checks that a leading minus brings back the signed type.
    QTest::newRow("nested containers")
        << QVariant(map({{QStringLiteral(""), QVariantList {map({{QStringLiteral("x"), QVariantList {u64(1)}}})}},
                         {QStringLiteral("key \"quoted\""), i64(std::numeric_limits<qlonglong>::min())}}));
}

void TestJsonCodec::roundTrip()
{
    QFETCH(QVariant, value);

    // This uses encode rather than encodeChecked, so a null result is the only failure signal
    // checked here.
    const QByteArray text = Json::encode(value);
    QVERIFY2(!text.isNull(), "encoding failed");
    bool ok = false;
    // decode takes a QString, so the UTF-8 bytes are converted first, and non-ASCII text passes
    // through both UTF-8 steps.
    const QVariant back = Json::decode(QString::fromUtf8(text), ok);
    QVERIFY2(ok, qPrintable(QStringLiteral("decoding <%1> failed").arg(QString::fromUtf8(text))));
    const QString difference = valueDifference(back, value);
    QVERIFY2(difference.isEmpty(), qPrintable(difference + QStringLiteral(" after <%1>").arg(QString::fromUtf8(text))));
}

// Builds main around a QCoreApplication, so the slots run without a GUI.
QTEST_GUILESS_MAIN(TestJsonCodec)
#include "tst_jsoncodec.moc"
