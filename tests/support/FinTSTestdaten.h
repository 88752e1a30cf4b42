/*
 * Gives gtest readable printers for failed assertions: Qt text and byte arrays in quotes, and each
 * FinTS message part as the text `schreibe` makes of it.
 */
#pragma once

#include "fints/message/FinTSNachricht.h"
#include "support/FinTSAufzeichnungen.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <ostream>

// Readable gtest output for Qt text and the message model.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

namespace pq::FinTS {
// Declared in the message model's namespace so that gtest finds them by argument-dependent lookup.
inline void PrintTo(const Teil& teil, std::ostream* os)
{
    *os << schreibe(teil).toStdString();
}
inline void PrintTo(const Element& element, std::ostream* os)
{
    *os << schreibe(element).toStdString();
}
// A header is printed through its element.
inline void PrintTo(const Kopf& kopf, std::ostream* os)
{
    *os << schreibe(kopf.element()).toStdString();
}
inline void PrintTo(const Segment& segment, std::ostream* os)
{
    *os << schreibe(segment).toStdString();
}
inline void PrintTo(const Nachricht& nachricht, std::ostream* os)
{
    *os << schreibe(nachricht).toStdString();
}
} // namespace pq::FinTS
