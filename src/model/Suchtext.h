#pragma once

#include <QString>
#include <QStringView>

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

// Finds one fixed text: where its first and last unit fit (tested at eight places at once
// with SSE2), the middle is compared.
class Sucher
{
public:
    explicit Sucher(QString muster);
    bool in(QStringView text) const;
    // The first occurrence starting at `ab` or later in text[0, n), or -1.
    qsizetype finde(const char16_t* text, qsizetype n, qsizetype ab) const;
    const QString& muster() const { return m_muster; }

private:
    QString m_muster;
};

// One search term in both foldings, prepared once for searching many texts: `in` answers as
// `enthaelt` does, without folding the term again per text.
struct Begriff
{
    explicit Begriff(const QString& begriff);

    // Whether the term occurs in a text given in both foldings (see `beide`).
    bool in(const Faltungen& text) const { return in(text.ausgeschrieben, text.entschaerft, text.gleich); }
    // The same for foldings kept elsewhere; `textGleich` as Faltungen::gleich.
    bool in(QStringView ausgeschrieben, QStringView entschaerft, bool textGleich) const;
    // Both foldings of the term are the same text (it has no umlaut).
    bool gleich() const { return ausgeschrieben.muster() == entschaerft.muster(); }

    Sucher ausgeschrieben;
    Sucher entschaerft;
};

// The text without blanks and tabs at both ends (line breaks and other spaces stay).
QStringView ohneBlanks(QStringView text);
// The text without tabs and space characters of any kind (no-break space …) at both ends;
// line breaks stay.
QStringView ohneLeerzeichen(QStringView text);

} // namespace pq::Suchtext
