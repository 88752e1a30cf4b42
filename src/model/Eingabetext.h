#pragma once

#include "model/Graphem.h"

#include <QString>
#include <QStringView>

namespace pq {
struct Posting;
}

// Text that enters the program from outside (a GiroCode, an invoice, the clipboard, a drop, a
// statement or a file) or from the keyboard, cleaned before it is shown, stored and approved:
// what the user sees in a field is what an order carries, and two names that look alike are
// alike. Pure and thread-safe.
namespace pq::Eingabetext {

// Whether `c` is a character that changes the direction of the text around it (the marks and
// embeddings, overrides and isolates of the bidirectional algorithm).
bool istRichtungszeichen(char32_t c);

// Without control characters, direction marks and characters that show nothing (zero-width
// space, word joiner, soft hyphen, Hangul fillers and the other default-ignorable ones). What
// joins or shapes stays where it does: the zero-width joiner, variation selectors and tags
// inside an emoji, the zero-width non-joiner and joiner between letters of the scripts that
// join them. With `mitZeilen` a line break stays (CR LF, CR and the Unicode line separators
// become one LF); otherwise every line break and tab becomes a blank.
QString bereinigt(QStringView text, bool mitZeilen);

// The counterparty name, purpose and booking text of a posting read from a statement, a file
// or PayPal, cleaned as `bereinigt` (the purpose keeping its lines) and trimmed; a name left
// empty is "Unbekannt". Called once the posting's id is made: the id is the digest of the text
// as read, which stored databases hold. Plain ASCII texts are only scanned. Whether the name or
// the purpose (the texts of the id) changed.
bool bereinigeTexte(Posting& p);

// Without the control characters that never belong to a text file's content (C0 but tab, LF
// and CR, DEL and C1): the whole text of a CSV file and the cells of a workbook, before they
// are split into rows and fields. The text itself when there are none.
QString ohneSteuerzeichen(QString text);

// At most `hoechstens` user-perceived characters: no surrogate pair is split and no accent
// torn from its letter.
QString gekappt(QStringView text, qsizetype hoechstens);

// The longest start that measures at most `hoechstens` by `mass` (the bank's count of a name
// or purpose), cut at a character boundary.
QString gekappt(QStringView text, qsizetype hoechstens, const Graphem::Mass& mass);

} // namespace pq::Eingabetext
