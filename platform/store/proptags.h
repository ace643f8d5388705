// SPDX-License-Identifier: Apache-2.0
// Property tags and message classes the program reads and writes. The low
// word is the type: 0x001E 8-bit text (kept as UTF-8), 0x0003 32-bit
// integer, 0x0040 time.
#pragma once

#include <QString>
#include <QtGlobal>

namespace quillon {

using PropTag = quint32;

constexpr PropTag PT_STRING8 = 0x001E;
constexpr PropTag PT_LONG = 0x0003;
constexpr PropTag PT_SYSTIME = 0x0040;
constexpr PropTag propType(PropTag tag) { return tag & 0xFFFF; }
// "0x0037001E": how messages and listings name a tag.
QString tagText(PropTag tag);

constexpr PropTag PR_ACCESS = 0x0FF40003;
constexpr PropTag PR_EVENT_SCRIPT = 0x7102001E;       // script text of a binding message
constexpr PropTag PR_EVENT_HANDLER_CLASS = 0x7804001E; // handler class, 32 hex digits
constexpr PropTag PR_EVENT_LOG = 0x780C001E;          // log text of a companion message
constexpr PropTag PR_CREATOR_NAME = 0x3FF8001E;
constexpr PropTag PR_LAST_MODIFIER_NAME = 0x3FFA001E;
constexpr PropTag PR_SENDER_NAME = 0x0C1A001E;
constexpr PropTag PR_MESSAGE_DELIVERY_TIME = 0x0E060040;
// Kept by the store in its own columns; readable through Fields and usable
// as sort keys. The class, creator, modifier and both times are read-only.
constexpr PropTag PR_MESSAGE_CLASS = 0x001A001E;
constexpr PropTag PR_SUBJECT = 0x0037001E;
constexpr PropTag PR_CREATION_TIME = 0x30070040;
constexpr PropTag PR_LAST_MODIFICATION_TIME = 0x30080040;
constexpr PropTag PR_DISPLAY_NAME = 0x3001001E; // a folder's name

// A kept script version: a hidden message of our own class in the agent's
// folder, holding the replaced text in PR_EVENT_SCRIPT. Its creator and
// creation time say who replaced the text and when.
inline const QString kScriptVersionClass = QStringLiteral("IPC.Quillon.ScriptVersion");
constexpr PropTag PR_VERSION_AGENT = 0x6800001E;  // entry ID of the agent's binding message
constexpr PropTag PR_VERSION_HASH = 0x6801001E;   // SHA-256 of the UTF-8 text, lower-case hex
constexpr PropTag PR_VERSION_SIZE = 0x68020003;   // bytes of the UTF-8 text
constexpr PropTag PR_VERSION_NUMBER = 0x68030003; // 1, 2, ... per agent, in order of keeping
constexpr int kDefaultScriptVersionLimit = 50;
// How scripts are told apart by their text: the SHA-256 of its UTF-8
// bytes, as 64 lower-case hex digits (PR_VERSION_HASH, the agent files).
QString scriptTextHash(const QString &text);
// The most every agent's kept versions may hold together, in bytes of
// their UTF-8 text; the oldest go first.
constexpr qint64 kDefaultScriptVersionBytes = 20 * 1024 * 1024;
// On a binding message: the encoding the script's file came in, as
// encodingKey() of platform/textencoding.h names it; absent for UTF-8. Save
// As and Send write the script back in it.
constexpr PropTag PR_SCRIPT_ENCODING = 0x6804001E;

constexpr int kAllRights = 63; // all six access rights

inline const QString kBindingClass = QStringLiteral("IPC.Microsoft.EventBinding");
inline const QString kCompanionClass = QStringLiteral("IPC.Microsoft.ICS.EventBinding");
inline const QString kExchangeProvider = QStringLiteral("Microsoft Exchange Server");

inline const QString kScriptHandlerClassId = QStringLiteral("{69E54151-B371-11D0-BCD9-00AA00C1AB1C}");
inline const QString kRoutingHandlerClassId = QStringLiteral("{69E64151-B371-11D0-BCD9-00AA00C1AB1C}");
inline const QString kScriptHandlerHex = QStringLiteral("5141E56971B3D011BCD900AA00C1AB1C");
inline const QString kRoutingHandlerHex = QStringLiteral("5141E66971B3D011BCD900AA00C1AB1C");

// "{69E54151-B371-...}" -> the 16 bytes in memory order as 32 upper-case hex
// digits; empty for a text that is no class ID.
QString classIdToMemoryHex(const QString &classId);

} // namespace quillon
