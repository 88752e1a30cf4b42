#include "model/Graphem.h"

#include <QTextBoundaryFinder>

#include <vector>

namespace pq::Graphem {

namespace {

// Code units that are a grapheme cluster of their own whatever stands around them: Latin
// letters and punctuation below the combining diacritical marks, general punctuation
// (dashes, quotation marks, ellipsis) and the currency signs. CR is left out, because a
// CR LF pair is one cluster; ZWJ and ZWNJ (U+200C/U+200D) extend the cluster before them.
bool alleinstehend(char16_t c)
{
    return (c < 0x0300 && c != u'\r') || (c >= 0x2010 && c <= 0x205E) || (c >= 0x20A0 && c <= 0x20C0);
}

bool einfach(QStringView text)
{
    for (QChar c : text) {
        if (!alleinstehend(c.unicode()))
            return false;
    }
    return true;
}

// Calls `weiter(ende)` with the end of each cluster in order until it returns false.
template <class Fn> void jedeGrenze(QStringView text, Fn&& weiter)
{
    if (einfach(text)) {
        for (qsizetype i = 1; i <= text.size(); ++i) {
            if (!weiter(i))
                return;
        }
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    for (qsizetype ende = finder.toNextBoundary(); ende > 0; ende = finder.toNextBoundary()) {
        if (!weiter(ende))
            return;
    }
}

} // namespace

qsizetype anzahl(QStringView text)
{
    if (einfach(text))
        return text.size();
    qsizetype n = 0;
    jedeGrenze(text, [&n](qsizetype) {
        ++n;
        return true;
    });
    return n;
}

QStringView erste(QStringView text, qsizetype n)
{
    if (n <= 0)
        return text.first(0);
    if (text.size() <= n)
        return text; // never more clusters than code units
    if (einfach(text))
        return text.first(n);
    qsizetype gezaehlt = 0;
    qsizetype ende = 0;
    jedeGrenze(text, [&](qsizetype grenze) {
        ende = grenze;
        return ++gezaehlt < n;
    });
    return text.first(ende);
}

QList<QStringView> stuecke(QStringView text, qsizetype n)
{
    QList<QStringView> ergebnis;
    if (text.isEmpty() || n < 1)
        return ergebnis;
    if (einfach(text)) {
        for (qsizetype i = 0; i < text.size(); i += n)
            ergebnis.append(text.sliced(i, qMin(n, text.size() - i)));
        return ergebnis;
    }
    qsizetype anfang = 0;
    qsizetype gezaehlt = 0;
    jedeGrenze(text, [&](qsizetype grenze) {
        if (++gezaehlt == n) {
            ergebnis.append(text.sliced(anfang, grenze - anfang));
            anfang = grenze;
            gezaehlt = 0;
        }
        return true;
    });
    if (anfang < text.size())
        ergebnis.append(text.sliced(anfang));
    return ergebnis;
}

QStringView hoechstensCodepunkte(QStringView text, qsizetype n)
{
    if (text.size() <= n)
        return text; // a code point is at least one code unit
    qsizetype ende = 0;
    qsizetype punkte = 0;
    qsizetype letzte = 0;
    jedeGrenze(text, [&](qsizetype grenze) {
        for (qsizetype i = letzte; i < grenze; ++i) {
            if (!text[i].isLowSurrogate() || i == letzte || !text[i - 1].isHighSurrogate())
                ++punkte;
        }
        letzte = grenze;
        if (punkte > n)
            return false;
        ende = grenze;
        return true;
    });
    return text.first(ende);
}

QStringView innerhalb(QStringView text, qsizetype n, const Mass& mass)
{
    if (n < 0)
        return text.first(0);
    if (mass(text) <= n)
        return text;
    std::vector<qsizetype> grenzen;
    jedeGrenze(text, [&grenzen](qsizetype grenze) {
        grenzen.push_back(grenze);
        return true;
    });
    if (grenzen.empty())
        return text;
    // The measure grows with the start, so the last boundary within the limit is found by
    // halving; the whole text (the last boundary) is known to be too long.
    size_t passt = 0; // boundaries [0, passt) fit
    size_t zuLang = grenzen.size() - 1;
    while (passt < zuLang) {
        const size_t mitte = passt + (zuLang - passt) / 2;
        if (mass(text.first(grenzen[mitte])) <= n)
            passt = mitte + 1;
        else
            zuLang = mitte;
    }
    return text.first(passt == 0 ? 0 : grenzen[passt - 1]);
}

} // namespace pq::Graphem
