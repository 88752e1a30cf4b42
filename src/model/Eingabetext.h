#pragma once

#include <QString>
#include <QStringView>

// Text that enters an order from outside (a GiroCode, an invoice, the clipboard, a drop) or
// from the keyboard, cleaned before it is shown and approved: what the user sees in the field
// is what the order carries. Pure and thread-safe.
namespace pq::Eingabetext {

// Whether `c` is a character that changes the direction of the text around it (the marks and
// embeddings, overrides and isolates of the bidirectional algorithm).
bool istRichtungszeichen(char32_t c);

// Without control characters and direction marks. With `mitZeilen` a line break stays (CR LF,
// CR and the Unicode line separators become one LF); otherwise every line break and tab
// becomes a blank. Other control characters are removed.
QString bereinigt(QStringView text, bool mitZeilen);

// At most `hoechstens` characters; a surrogate pair is never split, so the result may be one
// unit shorter.
QString gekappt(QStringView text, qsizetype hoechstens);

} // namespace pq::Eingabetext
