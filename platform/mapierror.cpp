// SPDX-License-Identifier: Apache-2.0
// MapiError: what() carries the description, so an error that escapes to a
// log or a test failure still says what went wrong.
#include "platform/mapierror.h"

namespace quillon {

MapiError::MapiError(qint32 number, QString source, QString description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_source(std::move(source))
    , m_description(std::move(description))
{
}

QString errorDescription(const std::exception &error)
{
    const auto *mapi = dynamic_cast<const MapiError *>(&error);
    return mapi ? mapi->description() : QString::fromLocal8Bit(error.what());
}

} // namespace quillon
