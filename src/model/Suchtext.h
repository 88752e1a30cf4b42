#pragma once

#include <QString>

// The one text comparison behind every search field, the category rules and the payee
// suggestions: insensitive to case, to umlauts written out ("mueller") or dropped
// ("muller") and to other diacritics ("cafe" finds "Café"). Pure and thread-safe.
namespace pq::Suchtext {

// Lower case (language-independent), "ä"/"ö"/"ü" written out as "ae"/"oe"/"ue", "ß" as "ss",
// other diacritics removed. Precomposed and decomposed letters fold alike.
QString ausgeschrieben(const QString& text);

// Lower case, "ß" as "ss", every diacritic removed (so "ä" becomes "a").
QString entschaerft(const QString& text);

// Both foldings of one text. Only an umlaut makes them differ; without one, `entschaerft`
// shares `ausgeschrieben`'s buffer and the second folding is never made, which halves the
// work of folding every posting of an account.
struct Faltungen
{
    QString ausgeschrieben;
    QString entschaerft;
    bool gleich = true; // no umlaut: both foldings are the same text
};
Faltungen beide(const QString& text);

// Whether `begriff` occurs in `text` in either folding. An empty term is always found;
// a term of blanks is searched like any other. Callers split several words themselves.
bool enthaelt(const QString& text, const QString& begriff);

} // namespace pq::Suchtext
