/*
 * Reads the shared FinTS captures as records of wire bytes. `transkript` splits a transcript into
 * its headed messages, and `drahtAusText` turns readable hbci4java text back into wire form.
 * `alleBankantworten` walks the data folder and keeps only the bank's side.
 */
#include "support/FinTSAufzeichnungen.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

// Free of gtest: the fuzz targets take their FinTS seeds from here too.
namespace pq::test {

namespace {

QByteArray dateiLesen(const QString& pfad)
{
    QFile f(pfad);
    // An unreadable file reads as empty and so yields no records.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

QList<Aufzeichnung> transkript(const QString& pfad, const QString& relativ)
{
    const QByteArray daten = dateiLesen(pfad);
    QList<Aufzeichnung> ergebnis;
    qsizetype i = 0;
    int schritt = 0;
    while (i < daten.size()) {
        qsizetype ende = daten.indexOf('\n', i);
        if (ende < 0)
            ende = daten.size();
        const QByteArray zeile = daten.mid(i, ende - i);
        i = ende + 1;
        // Any line not starting with a direction mark is skipped.
        if (!zeile.startsWith(">> ") && !zeile.startsWith("<< "))
            continue;
        const QList<QByteArray> felder = zeile.split(' ');
        if (felder.size() != 3)
            continue;
        Aufzeichnung a;
        a.datei = relativ;
        a.schritt = ++schritt;
        a.vomKunden = felder[0] == ">>";
        a.vollstaendig = felder[1] == "full";
        const qsizetype n = felder[2].toLongLong();
        // The message is the next n bytes, and the extra 1 steps over the line break after them,
        // so "<< full 5" followed by "abcde" resumes at the line after.
        a.bytes = daten.mid(i, n);
        i += n + 1;
        ergebnis.append(a);
    }
    return ergebnis;
}

QByteArray drahtAusText(const QByteArray& utf8)
{
    const QByteArray latin1 = QString::fromUtf8(utf8).toLatin1();
    QByteArray draht;
    qsizetype i = 0;
    while (i < latin1.size()) {
        const char c = latin1[i];
        // The escape mark and the character it guards are copied as a pair, so an escaped '@' or
        // apostrophe is not taken as syntax.
        if (c == '?') {
            draht.append(latin1.mid(i, 2));
            i += 2;
        } else if (c == '@') {
            qsizetype j = i + 1;
            while (j < latin1.size() && latin1[j] >= '0' && latin1[j] <= '9')
                ++j;
            const qsizetype n = latin1.mid(i + 1, j - i - 1).toLongLong();
            // For "@3@abc" the digits end at j=2 and n=3, so six bytes are copied: both '@', the
            // digit and the three block bytes, whatever they hold.
            draht.append(latin1.mid(i, j + 1 - i + n));
            i = j + 1 + n;
        } else if ((c == '\r' || c == '\n') && (draht.isEmpty() || draht.endsWith('\''))) {
            ++i;
        } else {
            draht.append(c);
            ++i;
        }
    }
    return draht;
}

QList<Aufzeichnung> alleBankantworten(const QString& fintsOrdner)
{
    QList<Aufzeichnung> antworten;
    const QDir ordner(fintsOrdner);
    QDirIterator it(fintsOrdner, QDir::Files, QDirIterator::Subdirectories);
    QStringList dateien;
    while (it.hasNext())
        dateien.append(it.next());
    // Sorted so the records come in a stable order on every run.
    dateien.sort();
    for (const QString& pfad : dateien) {
        const QString relativ = ordner.relativeFilePath(pfad);
        if (pfad.endsWith(QStringLiteral(".transcript"))) {
            for (const Aufzeichnung& a : transkript(pfad, relativ)) {
                if (!a.vomKunden)
                    antworten.append(a);
            }
        } else if (pfad.endsWith(QStringLiteral(".bin"))) {
            antworten.append(Aufzeichnung { relativ, 1, false, true, dateiLesen(pfad) });
        } else if (relativ.startsWith(QStringLiteral("hbci4java/bpd/"))
            || relativ.startsWith(QStringLiteral("hbci4java/msg/"))) {
            antworten.append(Aufzeichnung { relativ, 1, false, true, drahtAusText(dateiLesen(pfad)) });
        }
    }
    return antworten;
}

} // namespace pq::test
