// SPDX-License-Identifier: Apache-2.0
// Class IDs in the handler field are the 16 bytes of the GUID as they lie
// in memory: the first three groups are little-endian numbers, the last two
// plain byte runs.
#include "platform/store/proptags.h"

#include <QCryptographicHash>

namespace quillon {

QString tagText(PropTag tag)
{
    return QStringLiteral("0x") + QString::number(tag, 16).rightJustified(8, u'0').toUpper();
}

QString scriptTextHash(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString classIdToMemoryHex(const QString &classId)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}; read by hand, as every binding
    // save converts its class ID.
    if (classId.size() != 38 || classId.front() != u'{' || classId.back() != u'}')
        return QString();
    for (const qsizetype dash : {9, 14, 19, 24})
        if (classId.at(dash) != u'-')
            return QString();
    // Where each output pair of digits comes from: the first three groups
    // byte by byte from their end, the last two as they stand.
    static constexpr int kPairs[16] = {7, 5, 3, 1, 12, 10, 17, 15, 20, 22, 25, 27, 29, 31, 33, 35};
    QString out(32, Qt::Uninitialized);
    QChar *to = out.data();
    for (const int from : kPairs) {
        for (int i = 0; i < 2; ++i) {
            const char16_t c = classId.at(from + i).unicode();
            if (c >= u'0' && c <= u'9')
                *to++ = QChar(c);
            else if (c >= u'a' && c <= u'f')
                *to++ = QChar(char16_t(c - u'a' + u'A'));
            else if (c >= u'A' && c <= u'F')
                *to++ = QChar(c);
            else
                return QString();
        }
    }
    return out;
}

} // namespace quillon
