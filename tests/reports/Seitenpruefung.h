#pragma once

#include "support/PopplerLeser.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <cmath>
#include <optional>

// Checks of printed pages as poppler reads them, shared by the report and statement tests.

#define POPPLER_ODER_UEBERSPRINGEN()                                                                                   \
    do {                                                                                                               \
        if (const QString fehlt = ::pq::test::popplerFehlt(); !fehlt.isEmpty()) {                                      \
            if (::pq::test::imCI())                                                                                    \
                FAIL() << fehlt.toStdString();                                                                         \
            GTEST_SKIP() << "poppler-utils needed: " << fehlt.toStdString();                                           \
        }                                                                                                              \
    } while (false)

namespace pq::test::seiten {

// The PDF writer rounds the media box of 595.28 × 841.89 points to whole points.
inline const double seitenhoehe = 842;
inline const double randUnten = 48;

// The document as poppler reads it, on A4 pages, with no word running into another on its line.
inline std::optional<PdfInhalt> gelesen(const std::optional<QByteArray>& pdf)
{
    EXPECT_TRUE(pdf.has_value());
    if (!pdf)
        return std::nullopt;
    auto inhalt = lies(*pdf);
    if (!inhalt)
        return inhalt;
    EXPECT_EQ(inhalt->seitengroesse.toStdString(), "595 x 842 pts (A4)");
    for (int seite = 1; seite <= inhalt->seiten; ++seite) {
        const auto woerter = inhalt->woerterAuf(seite);
        for (qsizetype i = 0; i < woerter.size(); ++i) {
            for (qsizetype j = i + 1; j < woerter.size(); ++j) {
                const auto& a = woerter[i];
                const auto& b = woerter[j];
                const bool gleicheZeile = a.yMin < b.yMax - 1 && b.yMin < a.yMax - 1;
                const bool ueberlappen = a.xMin < b.xMax - 0.5 && b.xMin < a.xMax - 0.5;
                EXPECT_FALSE(gleicheZeile && ueberlappen)
                    << a.text.toStdString() << " and " << b.text.toStdString() << " on page " << seite;
            }
        }
    }
    return inhalt;
}

// The page's text as one line with single blanks (no-break spaces as blanks).
inline QString seitentext(const PdfInhalt& inhalt, int seite)
{
    return inhalt.zeilen(seite).join(u' ').replace(QChar(0x00A0), u' ');
}

// Each expected text occurs after the one before it.
inline void erwarteInReihenfolge(const QString& text, const QStringList& erwartet)
{
    qsizetype ab = 0;
    for (const QString& teil : erwartet) {
        const qsizetype stelle = text.indexOf(teil, ab);
        EXPECT_GE(stelle, 0) << "missing or out of order: " << teil.toStdString() << "\nin: " << text.toStdString();
        if (stelle >= 0)
            ab = stelle + teil.size();
    }
}

// A document of one page whose text holds the expected texts in order and none of the others.
inline void erwarteEineSeite(
    const std::optional<QByteArray>& pdf, const QStringList& erwartet, const QStringList& fehlt)
{
    const auto inhalt = gelesen(pdf);
    ASSERT_TRUE(inhalt.has_value());
    EXPECT_EQ(inhalt->seiten, 1);
    const QString text = seitentext(*inhalt, 1);
    erwarteInReihenfolge(text, erwartet);
    for (const QString& nicht : fehlt)
        EXPECT_FALSE(text.contains(nicht)) << nicht.toStdString();
}

// The right end of the run of words that starts with `anfang` on its line: an amount and its
// currency sign may come out as two words.
inline std::optional<double> rechterRand(const PdfInhalt& inhalt, int seite, const QString& anfang)
{
    const auto woerter = inhalt.woerterAuf(seite);
    for (qsizetype i = 0; i < woerter.size(); ++i) {
        if (!woerter[i].text.startsWith(anfang))
            continue;
        double rand = woerter[i].xMax;
        for (qsizetype j = i + 1; j < woerter.size(); ++j) {
            if (std::abs(woerter[j].yMin - woerter[i].yMin) > 1 || woerter[j].xMin - rand > 4)
                break;
            rand = woerter[j].xMax;
        }
        return rand;
    }
    return std::nullopt;
}

inline void erwarteRechtsbuendig(const PdfInhalt& inhalt, int seite, const QString& anfang, double spalte)
{
    SCOPED_TRACE(anfang.toStdString());
    const auto rand = rechterRand(inhalt, seite, anfang);
    ASSERT_TRUE(rand.has_value());
    EXPECT_NEAR(*rand, spalte, 0.6);
}

inline QStringList texte(std::initializer_list<const char*> liste)
{
    QStringList r;
    for (const char* t : liste)
        r.append(QString::fromUtf8(t));
    return r;
}

} // namespace pq::test::seiten
