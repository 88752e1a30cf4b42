/*
 * Helpers for dialog tests. They read log entries back from the files of buch, check that neither
 * a TAN nor the PIN ever reaches the logs, and build bank parameter strings (HIBPA, HITANS,
 * HIPINS, HITABS) from TAN method descriptions. verfahrenAus parses such a string back into a
 * TanVerfahren.
 */
#include "SitzungTesthilfen.h"

#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSBankparameter.h"
#include "fints/message/FinTSSyntax.h"
#include "support/TestSupport.h"

#include <QRegularExpression>

namespace pq::test {

QList<Eintrag> SitzungTest::eintraege() const
{
    // A header line is a timestamp with milliseconds, two spaces, a bracketed tag, two spaces and
    // the text; group 1 is the tag and group 2 the text.
    static const QRegularExpression kopf(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}  \\[([^\\]]+)\\]  (.*)$"));
    QList<Eintrag> ergebnis;
    QStringList dateien = buch->dateien();
    // Files are read in the reverse of the order dateien() lists them.
    std::reverse(dateien.begin(), dateien.end());
    for (const QString& datei : dateien) {
        const QStringList zeilen = QString::fromUtf8(dateiLesen(datei)).split(u'\n');
        for (qsizetype i = 1; i < zeilen.size(); ++i) { // the first line names the program
            const QString& zeile = zeilen.at(i);
            // A line indented by four spaces continues the previous entry and is appended after a
            // newline without its indent; such lines before any entry, and all other lines, are
            // dropped.
            if (const QRegularExpressionMatch m = kopf.match(zeile); m.hasMatch())
                ergebnis.append({ m.captured(1), m.captured(2) });
            else if (zeile.startsWith(QStringLiteral("    ")) && !ergebnis.isEmpty())
                ergebnis.last().text += u'\n' + zeile.mid(4);
        }
    }
    return ergebnis;
}

QStringList SitzungTest::texte() const
{
    QStringList ergebnis;
    for (const Eintrag& e : eintraege())
        ergebnis.append(e.text);
    return ergebnis;
}

void SitzungTest::pruefeOhneGeheimnisse() const
{
    QString alles;
    for (const QString& datei : buch->dateien())
        alles += QString::fromUtf8(dateiLesen(datei));
    QStringList geheimnisse = tans;
    geheimnisse.append(pin);
    for (const QString& g : geheimnisse) {
        // Each secret is searched for both as is and in its FinTS-escaped form.
        for (const QString& form : { g, FinTSSyntax::entwerte(g) })
            EXPECT_FALSE(alles.contains(form)) << "the log holds " << form.toStdString();
    }
}

namespace {

QString block(int version, const Verfahrensangabe& a)
{
    const auto zahl = [](std::optional<int> n) { return n ? QString::number(*n) : QString(); };
    // Version 7 blocks have 26 fields and all others 21; only version 7 fills the last five, and
    // an unset optional number there stays an empty field.
    QStringList f(version == 7 ? 26 : 21);
    f[0] = a.funktion;
    f[1] = QStringLiteral("2");
    // The short name is the upper-cased name without spaces, e.g. "push Tan" gives "PUSHTAN".
    f[2] = a.name.toUpper().remove(u' ');
    f[3] = a.dk;
    f[4] = QStringLiteral("1");
    f[5] = a.name;
    f[6] = QStringLiteral("6");
    f[7] = QStringLiteral("1");
    f[8] = QStringLiteral("TAN-Nummer");
    f[9] = QStringLiteral("6");
    f[10] = QStringLiteral("N");
    f[11] = QStringLiteral("2");
    f[12] = QStringLiteral("N");
    f[13] = QStringLiteral("0");
    f[14] = QStringLiteral("0");
    f[15] = QStringLiteral("N");
    f[16] = QStringLiteral("N");
    f[17] = QStringLiteral("00");
    // The medium field is 2 when a medium is needed, else 0.
    f[18] = a.medium ? QStringLiteral("2") : QStringLiteral("0");
    f[19] = QStringLiteral("N");
    f[20] = QStringLiteral("1");
    if (version == 7) {
        f[21] = zahl(a.hoechstensAbfragen);
        f[22] = zahl(a.ersteWartezeit);
        f[23] = zahl(a.weitereWartezeit);
        f[24] = QStringLiteral("N");
        f[25] = QStringLiteral("N");
    }
    return f.join(u':');
}

} // namespace

// Segment numbers run on from nummer: with nummer 4, HIBPA is 4, HITANS 5, HIPINS 6 and HITABS 7;
// the version argument becomes the HITANS segment version.
QString bpd(int version, const QList<Verfahrensangabe>& verfahren, const QList<std::pair<QString, bool>>& tanPflicht,
    int nummer)
{
    QStringList bloecke;
    for (const Verfahrensangabe& a : verfahren)
        bloecke.append(block(version, a));
    QString pins = QStringLiteral("5:20:6:Benutzerkennung:");
    // Each pair adds ":kennung:J" or ":kennung:N" after the trailing colon, so {"HKKAZ", true}
    // gives "5:20:6:Benutzerkennung::HKKAZ:J".
    for (const auto& [kennung, pflicht] : tanPflicht)
        pins += u':' + kennung + u':' + (pflicht ? u'J' : u'N');
    return QStringLiteral("HIBPA:%1:3:3+78+280:12345678+Testbank eG+3+1+300'").arg(nummer)
        + QStringLiteral("HITANS:%1:%2:3+1+1+1+J:N:0:%3'").arg(nummer + 1).arg(version).arg(bloecke.join(u':'))
        + QStringLiteral("HIPINS:%1:1:3+1+1+0+%2'").arg(nummer + 2).arg(pins)
        + QStringLiteral("HITABS:%1:4:3+1+1+0'").arg(nummer + 3);
}

FinTS::TanVerfahren verfahrenAus(int version, const Verfahrensangabe& angabe)
{
    FinTS::Antwort antwort;
    antwort.nachricht.segmente = segmente(bpd(version, { angabe }));
    const QList<FinTS::TanVerfahren> verfahren = FinTS::bankparameter(antwort).verfuegbareTanVerfahren();
    // Exactly one method must be parsed; if none is, value(0) returns a default-constructed
    // TanVerfahren.
    EXPECT_EQ(verfahren.size(), 1);
    return verfahren.value(0);
}

} // namespace pq::test
