/*
 * Builds a pain.008 direct debit document in one pass. xml first checks the version, that there
 * are debits and a due date, the message identifier, the creditor and its identifier. It then has
 * a local PainDokument write the header, payment type, collection date, creditor and scheme
 * identifier, adds one DrctDbtTxInf per Posten through lastschrift, and closes the document. daten
 * only adds a fresh identifier and the current time and encodes the text as UTF-8. A Fehler thrown
 * midway leaves nothing behind, because the builder lives only inside xml.
 */
#include "formats/bank/Pain008Export.h"

#include "formats/bank/PainDokument.h"
#include "model/GlaeubigerID.h"
#include "model/Lastschriftregeln.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pq::Pain008Export {

namespace {

using namespace Pain001Export;
using Lastschriftart = Zahlungsauftrag::Lastschriftart;
using Sequenz = Zahlungsauftrag::Sequenz;

// pain.008.001.02 allows blanks inside a mandate reference, the older pain.008.003.02 does not.
QString mandatsreferenz(const QString& text, const QString& fassung)
{
    // The second argument is true for every accepted version except pain.008.003.02, which is how
    // blanks become permitted. The reference is checked untrimmed and trimmed only afterwards, and
    // the error quotes at most 40 characters of the input.
    if (!Lastschriftregeln::istMandatsreferenz(text, fassung != u"pain.008.003.02"_s))
        throw Fehler(u"Die Mandatsreferenz „%1“ ist ungültig: erlaubt sind bis zu 35 Buchstaben ohne Umlaute, "
                     u"Ziffern und die Zeichen + ? / - : ( ) . , '."_s.arg(text.left(40)));
    return text.trimmed();
}

QString glaeubigerID(const QString& text)
{
    // Two letters, two digits, then 4 to 31 characters of the restricted set, so 8 to 35
    // characters in all. The pattern is matched against the normalised form with blanks removed
    // and upper-cased, so "de12 abc 3456" is tested as "DE12ABC3456".
    static const QRegularExpression form(u"^[A-Z]{2}[0-9]{2}[A-Z0-9+?/\\-:().,']{4,31}$"_s);
    const QString kennung = GlaeubigerID::normalisiert(text);
    if (!form.match(kennung).hasMatch())
        throw Fehler(u"Die Gläubiger-Identifikationsnummer „%1“ ist ungültig."_s.arg(text.left(40)));
    return kennung;
}

void lastschrift(PainDokument& d, const Posten& p, const QString& fassung)
{
    // Every value of the debit is checked and converted before its first line is written; only the
    // country is checked later, inside gegenpartei.
    const PainDokument::Partei schuldner
        = PainDokument::partei(p.zahlungspflichtiger, p.iban, p.bic, u"des Zahlungspflichtigen"_s);
    const QString betrag = pruefung::betrag(p.betrag, p.waehrung);
    const QString mandat = mandatsreferenz(p.mandatsreferenz, fassung);
    if (!p.mandatsdatum.isValid())
        throw Fehler(u"Das Datum des Mandats „%1“ fehlt."_s.arg(mandat));
    const QString referenz = sepaKennung(p.referenz.value_or(QString()), 35);
    const QString zweck = sepaText(p.zweck.value_or(QString()), 140);

    d.zeile(6, u"<DrctDbtTxInf>"_s);
    d.endeZuEndeKennung(referenz);
    // The currency attribute can be fixed because pruefung::betrag has already refused anything
    // but EUR.
    d.zeile(8, u"<InstdAmt Ccy=\"EUR\">"_s + betrag + u"</InstdAmt>"_s);
    d.zeile(8, u"<DrctDbtTx><MndtRltdInf>"_s);
    d.zeile(10, u"<MndtId>"_s + escape(mandat) + u"</MndtId>"_s);
    d.zeile(10, u"<DtOfSgntr>"_s + tagText(p.mandatsdatum) + u"</DtOfSgntr>"_s);
    d.zeile(10, u"<AmdmntInd>false</AmdmntInd>"_s);
    d.zeile(8, u"</MndtRltdInf></DrctDbtTx>"_s);
    d.agent(8, u"Dbtr"_s, schuldner.bic);
    // The postal address is opened when street, town or country is present at all, even as an
    // empty string; street and town become the two address lines.
    d.gegenpartei(u"Dbtr"_s, schuldner.name, p.strasse || p.ort || p.land, p.land, { p.strasse, p.ort },
        u"des Zahlungspflichtigen"_s);
    d.konto(8, u"Dbtr"_s, schuldner.iban);
    d.verwendungszweck(zweck);
    d.zeile(6, u"</DrctDbtTxInf>"_s);
}

} // namespace

QStringList schreibbareFassungen()
{
    return { standardFassung, u"pain.008.003.02"_s };
}

QByteArray daten(const Glaeubiger& glaeubiger, const QList<Posten>& posten, Lastschriftart art, Sequenz sequenz,
    const QDateTime& faelligkeit, bool sammelbuchung, const QString& fassung)
{
    return xml(
        glaeubiger, posten, art, sequenz, faelligkeit, sammelbuchung, kennung(), QDateTime::currentDateTime(), fassung)
        .toUtf8();
}

QString xml(const Glaeubiger& glaeubiger, const QList<Posten>& posten, Lastschriftart art, Sequenz sequenz,
    const QDateTime& faelligkeit, bool sammelbuchung, const QString& nachrichtID, const QDateTime& erstellt,
    const QString& fassung)
{
    pruefung::fassung(fassung, schreibbareFassungen());
    if (posten.isEmpty())
        throw Fehler(u"Der Auftrag enthält keine Lastschrift."_s);
    if (!faelligkeit.isValid())
        throw Fehler(u"Das Fälligkeitsdatum der Lastschrift fehlt."_s);
    const QString id = PainDokument::nachrichtenkennung(nachrichtID);
    const PainDokument::Partei empfaenger
        = PainDokument::partei(glaeubiger.name, glaeubiger.iban, glaeubiger.bic, u"des Zahlungsempfängers"_s);
    const QString kennung = glaeubigerID(glaeubiger.kennung);

    const QString wurzel = u"CstmrDrctDbtInitn"_s;
    PainDokument d;
    d.kopf({ fassung, wurzel, id, erstellt, empfaenger.name, u"DD"_s, sammelbuchung }, posten);
    d.zeile(6, u"<PmtTpInf>"_s);
    d.zeile(8, u"<SvcLvl><Cd>SEPA</Cd></SvcLvl>"_s);
    d.zeile(8, u"<LclInstrm><Cd>"_s + rawValue(art) + u"</Cd></LclInstrm>"_s);
    d.zeile(8, u"<SeqTp>"_s + rawValue(sequenz) + u"</SeqTp>"_s);
    d.zeile(6, u"</PmtTpInf>"_s);
    d.zeile(6, u"<ReqdColltnDt>"_s + tagText(faelligkeit) + u"</ReqdColltnDt>"_s);
    d.auftraggeber(u"Cdtr"_s, empfaenger);
    d.zeile(6, u"<CdtrSchmeId><Id><PrvtId><Othr>"_s);
    d.zeile(8, u"<Id>"_s + escape(kennung) + u"</Id>"_s);
    d.zeile(8, u"<SchmeNm><Prtry>SEPA</Prtry></SchmeNm>"_s);
    d.zeile(6, u"</Othr></PrvtId></Id></CdtrSchmeId>"_s);
    for (const Posten& p : posten)
        lastschrift(d, p, fassung);
    d.schluss(wurzel);
    return d.text();
}

} // namespace pq::Pain008Export
