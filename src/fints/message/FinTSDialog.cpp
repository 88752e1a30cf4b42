/*
 * Builds the segments and whole messages of a bank dialog. baue frames caller-numbered segments
 * between HNHBK and HNHBS. baueSigniert wraps them in a PIN/TAN frame: HNHBK, HNVSK, HNVSD and
 * HNHBS. HNVSD's binary part holds HNSHK, the business segments renumbered from 3, and HNSHA. Both
 * write the header with size 0 first and let mitGroesse replace it once the written length is
 * known. The builders only read Dialogstand and Zugang, so dialog id and message number come from
 * the state passed in, and the caller must update that state between messages.
 */
#include "fints/message/FinTSDialog.h"

#include "fints/message/FinTSLesen.h"

#include <QRandomGenerator>
#include <limits>

namespace pq::FinTS {

namespace {

// Shorthand for a one-part text element, which keeps the long segment lists below readable.
Element text(const QString& wert)
{
    return Element::text(wert);
}

// Sets the size field in two passes: the field always has twelve digits, so the length
// measured with size 0 is the length of the final message too.
Nachricht mitGroesse(const Dialogstand& stand, Nachricht nachricht)
{
    // One character is one byte in ISO 8859-1; a message that cannot be encoded is refused by
    // the transport anyway.
    const qsizetype groesse = schreibe(nachricht).size();
    // The header is the first segment in both frames, so front() is the one to replace. A length
    // beyond int range is clamped before it is written.
    nachricht.segmente.front() = kopf(stand, int(qMin<qsizetype>(groesse, std::numeric_limits<int>::max())));
    return nachricht;
}

int zufallsreferenz()
{
    // bounded(900000u) yields 0 to 899999; adding 100000 keeps every reference at exactly six
    // digits.
    return 100000 + int(QRandomGenerator::system()->bounded(900000u));
}

} // namespace

// All other fields keep their defaults. A fresh dialog therefore starts with country code 280,
// dialog id "0", message number 1, and "0" for BPD version, UPD version and language.
Dialogstand Dialogstand::neu(QString bankleitzahl, QString produktbezeichnung, QString produktversion)
{
    Dialogstand stand;
    stand.bankleitzahl = std::move(bankleitzahl);
    stand.produktbezeichnung = std::move(produktbezeichnung);
    stand.produktversion = std::move(produktversion);
    return stand;
}

Element Dialogstand::kreditinstitutskennung() const
{
    return Element::gruppe({ laendercode, bankleitzahl });
}

Zugang Zugang::neu(QString benutzerkennung, std::optional<QString> kundenID)
{
    Zugang zugang;
    zugang.benutzerkennung = std::move(benutzerkennung);
    zugang.kundenID = std::move(kundenID);
    return zugang;
}

QString Zugang::kunde() const
{
    return kundenID.value_or(benutzerkennung);
}

QString Zugang::sicherheitsprofilVersion() const
{
    return sicherheitsfunktion == QStringLiteral("999") ? QStringLiteral("1") : QStringLiteral("2");
}

// Version 2. With the header's defaults this is the anonymous form: the anonymous customer id,
// customer system id "0" and status "0".
Segment identifikation(const Dialogstand& stand, int nummer, const QString& kundenID, const QString& kundensystemID,
    const QString& kundensystemStatus)
{
    return Lesen::segment(QStringLiteral("HKIDN"), nummer, 2,
        { stand.kreditinstitutskennung(), text(kundenID), text(kundensystemID), text(kundensystemStatus) });
}

Segment verarbeitungsvorbereitung(const Dialogstand& stand, int nummer)
{
    // Version 3. Its five fields, in order, are BPD version, UPD version, language, product name
    // and product version, all taken from the dialog state.
    return Lesen::segment(QStringLiteral("HKVVB"), nummer, 3,
        { text(stand.bpdVersion), text(stand.updVersion), text(stand.sprache), text(stand.produktbezeichnung),
            text(stand.produktversion) });
}

Segment dialogende(const Dialogstand& stand, int nummer)
{
    // Names the state's current dialog id, so the state must already hold the id the bank returned
    // for this dialog.
    return Lesen::segment(QStringLiteral("HKEND"), nummer, 1, { text(stand.dialogID) });
}

Segment synchronisierung(int nummer, const QString& modus)
{
    return Lesen::segment(QStringLiteral("HKSYN"), nummer, 3, { text(modus) });
}

QString nachrichtengroesse(int groesse)
{
    // Negative sizes become 0, and the number is zero-padded to twelve digits: 347 gives
    // "000000000347". An int never has more than ten digits, so the field width never grows.
    return QStringLiteral("%1").arg(qMax(groesse, 0), 12, 10, QChar(u'0'));
}

Segment kopf(const Dialogstand& stand, int groesse)
{
    // HNHBK is always segment 1, version 3. The size comes first, then the fixed "300", then the
    // dialog id and message number from the state.
    return Lesen::segment(QStringLiteral("HNHBK"), 1, 3,
        { text(nachrichtengroesse(groesse)), text(QStringLiteral("300")), text(stand.dialogID),
            text(QString::number(stand.nachrichtennummer)) });
}

Element sicherheitsidentifikation(const Zugang& zugang)
{
    // The second part is left empty, and the customer system id goes last. A Zugang that was never
    // synchronised sends its default "0".
    return Element::gruppe({ QStringLiteral("1"), QString(), zugang.kundensystemID });
}

Element zeitstempel(const QDateTime& zeitpunkt)
{
    // Converted to local time before formatting, so the date and time follow the machine's zone
    // even though the callers default to a UTC time.
    const QDateTime lokal = zeitpunkt.toLocalTime();
    return Element::gruppe({ QStringLiteral("1"), lokal.date().toString(QStringLiteral("yyyyMMdd")),
        lokal.time().toString(QStringLiteral("HHmmss")) });
}

Element schluesselname(const Dialogstand& stand, const Zugang& zugang, const QString& art)
{
    // Uses the user id, not kunde(). art is "S" when called from signaturkopf and "V" when called
    // from verschluesselungskopf.
    return Element::gruppe({ stand.laendercode, stand.bankleitzahl, zugang.benutzerkennung, art, QStringLiteral("0"),
        QStringLiteral("0") });
}

Segment signaturkopf(
    const Dialogstand& stand, const Zugang& zugang, int nummer, int referenz, const QDateTime& zeitpunkt)
{
    // baueSigniert passes the same reference to signaturabschluss, which ties head and close
    // together. The timestamp matches the one in HNVSK.
    return Lesen::segment(QStringLiteral("HNSHK"), nummer, 4,
        {
            Element::gruppe({ QStringLiteral("PIN"), zugang.sicherheitsprofilVersion() }),
            text(zugang.sicherheitsfunktion),
            text(QString::number(referenz)),
            text(QStringLiteral("1")),
            text(QStringLiteral("1")),
            sicherheitsidentifikation(zugang),
            text(QStringLiteral("1")),
            zeitstempel(zeitpunkt),
            Element::gruppe({ QStringLiteral("1"), QStringLiteral("999"), QStringLiteral("1") }),
            Element::gruppe({ QStringLiteral("6"), QStringLiteral("10"), QStringLiteral("16") }),
            schluesselname(stand, zugang, QStringLiteral("S")),
        });
}

Segment signaturabschluss(int nummer, int referenz, const QString& pin, const std::optional<QString>& tan)
{
    // The PIN is always the first part. A TAN is appended only when present and non-empty, so an
    // empty TAN sends the PIN alone.
    QStringList benutzersignatur { pin };
    if (tan && !tan->isEmpty())
        benutzersignatur.append(*tan);
    // The element between reference and user signature is deliberately empty.
    return Lesen::segment(QStringLiteral("HNSHA"), nummer, 2,
        { text(QString::number(referenz)), Element::leer(), Element::gruppe(benutzersignatur) });
}

Segment verschluesselungskopf(const Dialogstand& stand, const Zugang& zugang, const QDateTime& zeitpunkt)
{
    // The group mixes text and binary parts, so the binary part of eight zero bytes and the two
    // trailing texts are appended to the parts list after the group is built.
    Element algorithmus = Element::gruppe({ QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("13") });
    algorithmus.teile.append(Teil::binaer(QByteArray(8, '\0')));
    algorithmus.teile.append(Teil::text(QStringLiteral("5")));
    algorithmus.teile.append(Teil::text(QStringLiteral("1")));
    // HNVSK always has segment number 998 and HNVSD 999, however many segments the frame holds.
    return Lesen::segment(QStringLiteral("HNVSK"), 998, 3,
        {
            Element::gruppe({ QStringLiteral("PIN"), zugang.sicherheitsprofilVersion() }),
            text(QStringLiteral("998")),
            text(QStringLiteral("1")),
            sicherheitsidentifikation(zugang),
            zeitstempel(zeitpunkt),
            algorithmus,
            schluesselname(stand, zugang, QStringLiteral("V")),
            text(QStringLiteral("0")),
        });
}

Segment verschluesselteDaten(const QList<Segment>& innere)
{
    // The inner segments are written as a message of their own. daten gives none when they cannot
    // be encoded, and that becomes Zeichensatzfehler here.
    const std::optional<QByteArray> bytes = daten(Nachricht { innere });
    if (!bytes)
        throw Zeichensatzfehler();
    return Lesen::segment(QStringLiteral("HNVSD"), 999, 1, { Element::binaer(*bytes) });
}

Nachricht baue(const Dialogstand& stand, const QList<Segment>& segmente)
{
    Nachricht nachricht;
    nachricht.segmente.reserve(segmente.size() + 2);
    // Size 0 for now; mitGroesse replaces this header after measuring.
    nachricht.segmente.append(kopf(stand, 0));
    nachricht.segmente.append(segmente);
    // HNHBS takes the number after the last given segment: with two segments (numbers 2 and 3) it
    // is 4. The given segments keep whatever numbers the caller set.
    nachricht.segmente.append(Lesen::segment(
        QStringLiteral("HNHBS"), int(segmente.size()) + 2, 1, { text(QString::number(stand.nachrichtennummer)) }));
    return mitGroesse(stand, std::move(nachricht));
}

Nachricht baueSigniert(const Dialogstand& stand, const Zugang& zugang, const QString& pin,
    const std::optional<QString>& tan, const QList<Segment>& segmente, std::optional<int> referenz,
    const QDateTime& zeitpunkt)
{
    const int sicherheitsreferenz = referenz.value_or(zufallsreferenz());

    QList<Segment> innere;
    innere.reserve(segmente.size() + 2);
    innere.append(signaturkopf(stand, zugang, 2, sicherheitsreferenz, zeitpunkt));
    // HNSHK is 2, so business segments count on from 3. After the loop, nummer is HNSHA's number:
    // two segments become 3 and 4, and HNSHA gets 5.
    int nummer = 3;
    // Taken by value so the renumbering leaves the caller's list untouched.
    for (Segment geschaeft : segmente) {
        geschaeft.kopf.nummer = nummer++;
        innere.append(std::move(geschaeft));
    }
    innere.append(signaturabschluss(nummer, sicherheitsreferenz, pin, tan));

    Nachricht nachricht;
    // HNHBS is numbered one past HNSHA, continuing the inner numbering: with two business segments
    // it gets 6.
    nachricht.segmente = {
        kopf(stand, 0),
        verschluesselungskopf(stand, zugang, zeitpunkt),
        verschluesselteDaten(innere),
        Lesen::segment(QStringLiteral("HNHBS"), nummer + 1, 1, { text(QString::number(stand.nachrichtennummer)) }),
    };
    return mitGroesse(stand, std::move(nachricht));
}

Nachricht anonymeDialoginitialisierung(const Dialogstand& stand)
{
    // HKIDN goes in as 2 and HKVVB as 3. identifikation's defaults supply the anonymous customer
    // id.
    return baue(stand, { identifikation(stand, 2), verarbeitungsvorbereitung(stand, 3) });
}

Nachricht anonymeDialogbeendigung(const Dialogstand& stand)
{
    return baue(stand, { dialogende(stand, 2) });
}

Nachricht dialoginitialisierung(const Dialogstand& stand, const Zugang& zugang, const QString& pin,
    const std::optional<QString>& tan, bool mitSynchronisierung, const QDateTime& zeitpunkt)
{
    // Built with number 0 because baueSigniert renumbers them. Customer system status "1" is sent
    // here, unlike the anonymous "0".
    QList<Segment> segmente { identifikation(stand, 0, zugang.kunde(), zugang.kundensystemID, QStringLiteral("1")),
        verarbeitungsvorbereitung(stand, 0) };
    // Appended last, so HKSYN follows HKVVB in the renumbered order.
    if (mitSynchronisierung)
        segmente.append(synchronisierung(0));
    return baueSigniert(stand, zugang, pin, tan, segmente, std::nullopt, zeitpunkt);
}

Nachricht dialogbeendigung(
    const Dialogstand& stand, const Zugang& zugang, const QString& pin, const QDateTime& zeitpunkt)
{
    // No TAN for the closing message, so HNSHA carries the PIN alone.
    return baueSigniert(stand, zugang, pin, std::nullopt, { dialogende(stand, 0) }, std::nullopt, zeitpunkt);
}

} // namespace pq::FinTS
