#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace pq::FinTSSyntax {

// The syntax characters of FinTS 3.0 wire text.
inline constexpr char16_t datenelement = u'+'; // between data elements (and after the header)
inline constexpr char16_t gruppe = u':'; // between the parts of a data element group
inline constexpr char16_t segmentende = u'\''; // ends every segment
inline constexpr char16_t freigabe = u'?'; // escape: the next character is taken literally
inline constexpr char16_t binaer = u'@'; // opens and closes the length of a binary block

// The characters that must be escaped inside text.
inline constexpr char16_t alleZeichen[] = { datenelement, gruppe, segmentende, freigabe, binaer };

bool istSyntaxzeichen(QChar zeichen) noexcept;

// Text for the wire: every syntax character gets a "?" in front, nothing else changes.
QString entwerte(QStringView text);

// Received text without its escapes: "?x" becomes "x" for any x; a lone trailing "?" stays.
QString gibFrei(QStringView text);

} // namespace pq::FinTSSyntax
