#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Reads PDF documents with poppler's command-line tools, an independent reader of what the
// printers wrote.
namespace pq::test {

struct Wort
{
    int seite = 0; // from 1
    QString text;
    // In points from the top left corner of the page, y growing downward.
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

struct PdfInhalt
{
    int seiten = 0;
    QString seitengroesse; // as pdfinfo gives it, "595.28 x 841.89 pts (A4)"
    QStringList layout; // the text of each page as pdftotext -layout gives it
    QList<Wort> woerter;

    QList<Wort> woerterAuf(int seite) const;
    // The first word with this text (on any page when `seite` is 0).
    std::optional<Wort> wort(const QString& text, int seite = 0) const;
    // The lines of the page's layout text with runs of blanks squeezed to one.
    QStringList zeilen(int seite) const;
};

// Empty when pdfinfo and pdftotext are there, otherwise a reason to skip.
QString popplerFehlt();

// Absent when the tools fail on the data; the failure is reported through gtest.
std::optional<PdfInhalt> lies(const QByteArray& pdf);

} // namespace pq::test
