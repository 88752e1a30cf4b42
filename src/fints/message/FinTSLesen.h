#pragma once

#include "fints/message/FinTSNachricht.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Small readings of untrusted reply elements shared by the segment readers. Every helper
// tolerates missing elements and parts: a reply is read as far as it goes, never trusted.
namespace pq::FinTS::Lesen {

// The element at index n (from 0 after the header), or nothing beyond the end.
const Element* element(const Segment& segment, qsizetype n);

// The text of element n when it is one non-empty text part.
std::optional<QString> text(const Segment& segment, qsizetype n);

// The parts of an element as texts, a binary part giving the empty text.
QStringList teile(const Element& element);
// The parts of element n; empty beyond the end.
QStringList teile(const Segment& segment, qsizetype n);

// The first part of element n when it is binary and not empty.
std::optional<QByteArray> binaer(const Segment& segment, qsizetype n);

// The text of element n when it is exactly one text part, which may be empty.
std::optional<QString> elementText(const Segment& segment, qsizetype n);

// A whole decimal number: an optional sign, then digits only, within int range.
std::optional<int> zahl(QStringView text);
inline std::optional<int> zahl(const QString& text)
{
    return zahl(QStringView(text));
}
std::optional<int> zahl(const std::optional<QString>& text);

// "J" is true, everything else false.
bool flag(const QString& text);

// "J" is true, "N" false, anything else (or nothing) unknown.
std::optional<bool> jaNein(const std::optional<QString>& text);

// The text, or nothing when it is empty.
std::optional<QString> nichtLeer(const QString& text);

// The text without blanks and tabs at either end (other white space is kept).
QString ohneBlanks(const QString& text);

// Builds a segment with the given header and no reference.
Segment segment(const QString& kennung, int nummer, int version, QList<Element> elemente);

// Removes empty text elements from the end while more than `mindestens` elements remain.
void kuerzen(QList<Element>& elemente, qsizetype mindestens);

// Decimal text of an optional number, empty when absent.
QString zahlText(std::optional<int> zahl);

} // namespace pq::FinTS::Lesen

namespace pq::FinTS {

// A FinTS date (YYYYMMDD) as a day; nothing unless it is eight characters of a plausible day.
std::optional<QDate> tag(const QString& text);

// YYYYMMDD.
QString tagText(const QDate& tag);

} // namespace pq::FinTS
