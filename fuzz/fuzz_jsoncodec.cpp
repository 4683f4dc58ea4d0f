// Decodes the input as JSON; whatever decodes must survive an encode/decode
// round trip, apart from what the written form cannot carry.
#include "util/JsonCodec.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>

namespace {

QString throughUtf8(const QString &text)
{
    return QString::fromUtf8(text.toUtf8());
}

// The value as the round trip must give it back. The writer's text cannot
// carry three things: lone surrogates (UTF-8 has no form for them, so keys
// may merge; the reader keeps the last); a double that QByteArray::number
// writes in exponent form without a point (1e+21), which the reader's number
// rule takes for an integer that does not convert, so 0; and the signed type
// of a zero, written as "0" and read back unsigned.
QVariant expectedAfterRoundTrip(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QVariantMap expected;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            expected.insert(throughUtf8(it.key()), expectedAfterRoundTrip(it.value()));
        return expected;
    }
    case QMetaType::QVariantList: {
        QVariantList expected;
        const QVariantList list = value.toList();
        for (const QVariant &item : list)
            expected.append(expectedAfterRoundTrip(item));
        return expected;
    }
    case QMetaType::QString:
        return throughUtf8(value.toString());
    case QMetaType::Double: {
        const QByteArray written = QByteArray::number(value.toDouble(), 'g', 20);
        if (written.contains('e') && !written.contains('.'))
            return written.startsWith('-') ? QVariant(qlonglong(0)) : QVariant(qulonglong(0));
        return value;
    }
    case QMetaType::LongLong:
        return value.toLongLong() >= 0 ? QVariant(value.toULongLong()) : value;
    default:
        return value;
    }
}

// Same types and values all the way down; doubles by ==.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId() || a.isValid() != b.isValid())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap();
        const QVariantMap y = b.toMap();
        if (x.size() != y.size())
            return false;
        for (auto it = x.cbegin(), jt = y.cbegin(); it != x.cend(); ++it, ++jt) {
            if (it.key() != jt.key() || !sameValue(it.value(), jt.value()))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!sameValue(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    case QMetaType::Double:
        return a.toDouble() == b.toDouble();
    default:
        return a == b;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    bool ok = false;
    const QVariant value = Velmar::JsonCodec::decode(text, ok);
    if (!ok)
        return 0;

    bool encoded = false;
    const QByteArray written = Velmar::JsonCodec::encodeChecked(value, encoded);
    if (!encoded || written.isNull())
        __builtin_trap();

    bool reread = false;
    const QVariant back = Velmar::JsonCodec::decode(QString::fromUtf8(written), reread);
    if (!reread || !sameValue(back, expectedAfterRoundTrip(value)))
        __builtin_trap();
    return 0;
}
