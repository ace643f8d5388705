// Class IDs in the handler field are the 16 bytes of the GUID as they lie
// in memory: the first three groups are little-endian numbers, the last two
// plain byte runs.
#include "platform/store/proptags.h"

#include <QRegularExpression>

namespace quillon {

namespace {

QString byteSwapped(const QString &hex)
{
    QString out;
    for (qsizetype i = hex.size() - 2; i >= 0; i -= 2)
        out += hex.mid(i, 2);
    return out;
}

} // namespace

QString tagText(PropTag tag)
{
    return QStringLiteral("0x") + QString::number(tag, 16).rightJustified(8, u'0').toUpper();
}

QString classIdToMemoryHex(const QString &classId)
{
    static const QRegularExpression form(
        QStringLiteral("^\\{([0-9A-Fa-f]{8})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-"
                       "([0-9A-Fa-f]{4})-([0-9A-Fa-f]{12})\\}$"));
    const QRegularExpressionMatch m = form.match(classId);
    if (!m.hasMatch())
        return QString();
    return (byteSwapped(m.captured(1)) + byteSwapped(m.captured(2)) + byteSwapped(m.captured(3))
            + m.captured(4) + m.captured(5))
        .toUpper();
}

} // namespace quillon
