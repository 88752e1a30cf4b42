/*
 * Writes PDF bytes to a temporary file and reads them back with poppler's tools: pdfinfo for the
 * page count and size, pdftotext -layout for each page's text, and pdftotext -bbox for every
 * word's box. `PdfInhalt` then answers the tests' questions from those lists without running the
 * tools again.
 */
#include "support/PopplerLeser.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace pq::test {

QList<Wort> PdfInhalt::woerterAuf(int seite) const
{
    QList<Wort> r;
    for (const Wort& w : woerter) {
        if (w.seite == seite)
            r.append(w);
    }
    return r;
}

std::optional<Wort> PdfInhalt::wort(const QString& text, int seite) const
{
    for (const Wort& w : woerter) {
        // Page 0 matches any page, and the first word in the order pdftotext listed them wins.
        if (w.text == text && (seite == 0 || w.seite == seite))
            return w;
    }
    return std::nullopt;
}

QStringList PdfInhalt::zeilen(int seite) const
{
    QStringList r;
    static const QRegularExpression leer(QStringLiteral(" {2,}"));
    // Page n is layout entry n-1; a page past the end reads as empty text and gives no lines.
    for (QString zeile : layout.value(seite - 1).split(u'\n')) {
        zeile = zeile.trimmed().replace(leer, QStringLiteral(" "));
        if (!zeile.isEmpty())
            r.append(zeile);
    }
    return r;
}

QString popplerFehlt()
{
    // The first missing tool's reason is returned.
    for (const char* programm : { "pdfinfo", "pdftotext" }) {
        const QString grund = fehlendesProgramm(QString::fromLatin1(programm));
        if (!grund.isEmpty())
            return grund;
    }
    return {};
}

std::optional<PdfInhalt> lies(const QByteArray& pdf)
{
    // The folder and its file are removed when `ordner` goes out of scope, after all three tools
    // have run.
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("seiten.pdf"));
    QFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly) || datei.write(pdf) != pdf.size())
        return std::nullopt;
    datei.close();

    PdfInhalt inhalt;
    const auto info = ausfuehren(QStringLiteral("pdfinfo"), { pfad });
    EXPECT_EQ(info.exitCode, 0) << info.stdErr.toStdString();
    if (info.exitCode != 0)
        return std::nullopt;
    for (const QString& zeile : QString::fromUtf8(info.stdOut).split(u'\n')) {
        // The value follows the 6 characters of "Pages:", and likewise the 10 of "Page size:".
        if (zeile.startsWith(u"Pages:"))
            inhalt.seiten = zeile.mid(6).trimmed().toInt();
        else if (zeile.startsWith(u"Page size:"))
            inhalt.seitengroesse = zeile.mid(10).trimmed();
    }

    const auto layout
        = ausfuehren(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pfad, QStringLiteral("-") });
    EXPECT_EQ(layout.exitCode, 0) << layout.stdErr.toStdString();
    // Pages are split at form feeds, so entry k is page k+1.
    inhalt.layout = QString::fromUtf8(layout.stdOut).split(u'\f');

    const auto bbox = ausfuehren(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pfad, QStringLiteral("-") });
    EXPECT_EQ(bbox.exitCode, 0) << bbox.stdErr.toStdString();
    static const QRegularExpression wortMuster(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re"));
    int seite = 0;
    for (const QString& zeile : QString::fromUtf8(bbox.stdOut).split(u'\n')) {
        // Each "<page " line opens the next page, so the words that follow it count their page
        // from 1.
        if (zeile.contains(u"<page "))
            ++seite;
        const auto treffer = wortMuster.match(zeile);
        if (!treffer.hasMatch())
            continue;
        QString text = treffer.captured(5);
        // &amp; is undone last, so "&amp;lt;" becomes the text "&lt;" and not "<".
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        inhalt.woerter.append({ seite, text, treffer.captured(1).toDouble(), treffer.captured(2).toDouble(),
            treffer.captured(3).toDouble(), treffer.captured(4).toDouble() });
    }
    return inhalt;
}

} // namespace pq::test
