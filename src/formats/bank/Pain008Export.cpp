#include "formats/bank/Pain008Export.h"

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
    static const QRegularExpression mitLeerzeichen(u"^[A-Za-z0-9+?/\\-:().,' ]{1,35}$"_s);
    static const QRegularExpression ohneLeerzeichen(u"^[A-Za-z0-9+?/\\-:().,']{1,35}$"_s);
    const QString referenz = text.trimmed();
    const QRegularExpression& form = fassung == u"pain.008.003.02"_s ? ohneLeerzeichen : mitLeerzeichen;
    if (!form.match(referenz).hasMatch())
        throw Fehler(u"Die Mandatsreferenz „%1“ ist ungültig: erlaubt sind bis zu 35 Buchstaben ohne Umlaute, "
                     u"Ziffern und die Zeichen + ? / - : ( ) . , '."_s.arg(text.left(40)));
    return referenz;
}

QString glaeubigerID(const QString& text)
{
    static const QRegularExpression form(u"^[A-Z]{2}[0-9]{2}[A-Z0-9+?/\\-:().,']{4,31}$"_s);
    const QString kennung = blank(text);
    if (!form.match(kennung).hasMatch())
        throw Fehler(u"Die Gläubiger-Identifikationsnummer „%1“ ist ungültig."_s.arg(text.left(40)));
    return kennung;
}

class Dokument
{
public:
    void zeile(int einrueckung, const QString& text)
    {
        m_text += QString(einrueckung, u' ');
        m_text += text;
        m_text += u'\n';
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

void lastschrift(Dokument& d, const Posten& p, const QString& fassung)
{
    const QString name = pruefung::name(p.zahlungspflichtiger, u"des Zahlungspflichtigen"_s);
    const QString iban = pruefung::iban(p.iban, u"des Zahlungspflichtigen"_s);
    const std::optional<QString> bic = pruefung::bic(p.bic, u"der Bank des Zahlungspflichtigen"_s);
    const QString betrag = pruefung::betrag(p.betrag, p.waehrung);
    const QString mandat = mandatsreferenz(p.mandatsreferenz, fassung);
    if (!p.mandatsdatum.isValid())
        throw Fehler(u"Das Datum des Mandats „%1“ fehlt."_s.arg(mandat));
    const QString referenz = sepaKennung(p.referenz.value_or(QString()), 35);
    const QString zweck = sepaText(p.zweck.value_or(QString()), 140);

    d.zeile(6, u"<DrctDbtTxInf>"_s);
    d.zeile(8,
        u"<PmtId><EndToEndId>"_s + (referenz.isEmpty() ? u"NOTPROVIDED"_s : escape(referenz))
            + u"</EndToEndId></PmtId>"_s);
    d.zeile(8, u"<InstdAmt Ccy=\"EUR\">"_s + betrag + u"</InstdAmt>"_s);
    d.zeile(8, u"<DrctDbtTx><MndtRltdInf>"_s);
    d.zeile(10, u"<MndtId>"_s + escape(mandat) + u"</MndtId>"_s);
    d.zeile(10, u"<DtOfSgntr>"_s + tagText(p.mandatsdatum) + u"</DtOfSgntr>"_s);
    d.zeile(10, u"<AmdmntInd>false</AmdmntInd>"_s);
    d.zeile(8, u"</MndtRltdInf></DrctDbtTx>"_s);
    if (bic)
        d.zeile(8, u"<DbtrAgt><FinInstnId><BIC>"_s + *bic + u"</BIC></FinInstnId></DbtrAgt>"_s);
    else
        d.zeile(8, u"<DbtrAgt><FinInstnId><Othr><Id>NOTPROVIDED</Id></Othr></FinInstnId></DbtrAgt>"_s);
    d.zeile(8, u"<Dbtr>"_s);
    d.zeile(10, u"<Nm>"_s + escape(name) + u"</Nm>"_s);
    if (p.strasse || p.ort || p.land) {
        const std::optional<QString> land = pruefung::land(p.land, u"des Zahlungspflichtigen"_s);
        d.zeile(10, u"<PstlAdr>"_s);
        if (land)
            d.zeile(12, u"<Ctry>"_s + *land + u"</Ctry>"_s);
        for (const std::optional<QString>& adresszeile : { p.strasse, p.ort }) {
            const QString z = sepaText(adresszeile.value_or(QString()), 70);
            if (!z.isEmpty())
                d.zeile(12, u"<AdrLine>"_s + escape(z) + u"</AdrLine>"_s);
        }
        d.zeile(10, u"</PstlAdr>"_s);
    }
    d.zeile(8, u"</Dbtr>"_s);
    d.zeile(8, u"<DbtrAcct><Id><IBAN>"_s + iban + u"</IBAN></Id></DbtrAcct>"_s);
    if (!zweck.isEmpty())
        d.zeile(8, u"<RmtInf><Ustrd>"_s + escape(zweck) + u"</Ustrd></RmtInf>"_s);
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
    const QString id = sepaKennung(nachrichtID, 35);
    if (id.isEmpty())
        throw Fehler(u"Dem Auftrag fehlt eine Nachrichtenkennung."_s);
    const QString name = pruefung::name(glaeubiger.name, u"des Zahlungsempfängers"_s);
    const QString iban = pruefung::iban(glaeubiger.iban, u"des Zahlungsempfängers"_s);
    const std::optional<QString> bic = pruefung::bic(glaeubiger.bic, u"der Bank des Zahlungsempfängers"_s);
    const QString kennung = glaeubigerID(glaeubiger.kennung);

    Decimal summe;
    for (const Posten& p : posten)
        summe += p.betrag;
    const QString anzahl = QString::number(posten.size());
    const QString kontrollsumme = betragText(summe);

    Dokument d;
    d.zeile(0, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s);
    d.zeile(0,
        u"<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:"_s + fassung
            + u"\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"_s);
    d.zeile(2, u"<CstmrDrctDbtInitn>"_s);
    d.zeile(4, u"<GrpHdr>"_s);
    d.zeile(6, u"<MsgId>"_s + escape(id) + u"</MsgId>"_s);
    d.zeile(6, u"<CreDtTm>"_s + zeitpunktText(erstellt) + u"</CreDtTm>"_s);
    d.zeile(6, u"<NbOfTxs>"_s + anzahl + u"</NbOfTxs>"_s);
    d.zeile(6, u"<CtrlSum>"_s + kontrollsumme + u"</CtrlSum>"_s);
    d.zeile(6, u"<InitgPty><Nm>"_s + escape(name) + u"</Nm></InitgPty>"_s);
    d.zeile(4, u"</GrpHdr>"_s);
    d.zeile(4, u"<PmtInf>"_s);
    d.zeile(6, u"<PmtInfId>"_s + escape(id) + u"</PmtInfId>"_s);
    d.zeile(6, u"<PmtMtd>DD</PmtMtd>"_s);
    d.zeile(6, u"<BtchBookg>"_s + (sammelbuchung ? u"true"_s : u"false"_s) + u"</BtchBookg>"_s);
    d.zeile(6, u"<NbOfTxs>"_s + anzahl + u"</NbOfTxs>"_s);
    d.zeile(6, u"<CtrlSum>"_s + kontrollsumme + u"</CtrlSum>"_s);
    d.zeile(6, u"<PmtTpInf>"_s);
    d.zeile(8, u"<SvcLvl><Cd>SEPA</Cd></SvcLvl>"_s);
    d.zeile(8, u"<LclInstrm><Cd>"_s + rawValue(art) + u"</Cd></LclInstrm>"_s);
    d.zeile(8, u"<SeqTp>"_s + rawValue(sequenz) + u"</SeqTp>"_s);
    d.zeile(6, u"</PmtTpInf>"_s);
    d.zeile(6, u"<ReqdColltnDt>"_s + tagText(faelligkeit) + u"</ReqdColltnDt>"_s);
    d.zeile(6, u"<Cdtr><Nm>"_s + escape(name) + u"</Nm></Cdtr>"_s);
    d.zeile(6, u"<CdtrAcct><Id><IBAN>"_s + iban + u"</IBAN></Id></CdtrAcct>"_s);
    if (bic)
        d.zeile(6, u"<CdtrAgt><FinInstnId><BIC>"_s + *bic + u"</BIC></FinInstnId></CdtrAgt>"_s);
    else
        d.zeile(6, u"<CdtrAgt><FinInstnId><Othr><Id>NOTPROVIDED</Id></Othr></FinInstnId></CdtrAgt>"_s);
    d.zeile(6, u"<ChrgBr>SLEV</ChrgBr>"_s);
    d.zeile(6, u"<CdtrSchmeId><Id><PrvtId><Othr>"_s);
    d.zeile(8, u"<Id>"_s + escape(kennung) + u"</Id>"_s);
    d.zeile(8, u"<SchmeNm><Prtry>SEPA</Prtry></SchmeNm>"_s);
    d.zeile(6, u"</Othr></PrvtId></Id></CdtrSchmeId>"_s);
    for (const Posten& p : posten)
        lastschrift(d, p, fassung);
    d.zeile(4, u"</PmtInf>"_s);
    d.zeile(2, u"</CstmrDrctDbtInitn>"_s);
    d.zeile(0, u"</Document>"_s);
    return d.text();
}

} // namespace pq::Pain008Export
