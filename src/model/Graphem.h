#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// User-perceived characters (grapheme clusters): "ä" written as "a" and a combining
// diaeresis, an emoji with its modifiers and a CR LF pair each count as one. Writers that
// limit a field to n characters cut with these functions, so that no accent is torn from
// its letter and no surrogate pair is split.
namespace pq::Graphem {

// The number of user-perceived characters.
qsizetype anzahl(QStringView text);

// The first `n` user-perceived characters (the whole text when it has no more).
QStringView erste(QStringView text, qsizetype n);

// The text in consecutive chunks of `n` user-perceived characters, the last one possibly
// shorter; no chunk for an empty text. n >= 1.
QList<QStringView> stuecke(QStringView text, qsizetype n);

// The longest start of the text that ends on a character boundary and has at most `n`
// code points, which is how XML schemas count lengths.
QStringView hoechstensCodepunkte(QStringView text, qsizetype n);

// A length as some receiver counts it (a bank counts "€" as three characters and drops what
// it does not carry); it must not shrink when the text grows.
using Mass = std::function<qsizetype(QStringView)>;

// The longest start of the text that ends on a character boundary and measures at most `n`
// by `mass`: the cut a limit set by someone else's count needs, never past that limit.
QStringView innerhalb(QStringView text, qsizetype n, const Mass& mass);

} // namespace pq::Graphem
