/*
 * Implements the shared line builder. The static helpers check a party and the message identifier
 * through Pain001Export, and every writing method appends indented lines to m_text through zeile.
 * A writer calls kopf first, writes its payment type and dates, then auftraggeber, then for each
 * transaction endeZuEndeKennung, agent, gegenpartei, konto and verwendungszweck in its own order,
 * and finally schluss before reading text(); nothing here checks that order.
 */
#include "formats/bank/PainDokument.h"

#include "formats/bank/Pain001Export.h"

using namespace Qt::StringLiterals;

namespace pq {

using namespace Pain001Export;

PainDokument::Partei PainDokument::partei(
    QStringView name, QStringView iban, const std::optional<QString>& bic, const QString& wer)
{
    Partei p;
    p.name = pruefung::name(name, wer);
    p.iban = pruefung::iban(iban, wer);
    // A BIC error therefore names the bank, for example "der Bank des Zahlungspflichtigen".
    p.bic = pruefung::bic(bic, u"der Bank "_s + wer);
    return p;
}

QString PainDokument::nachrichtenkennung(const QString& nachrichtID)
{
    // An identifier made only of characters that sepaKennung drops comes back empty and is
    // refused, rather than written as an empty MsgId.
    const QString id = sepaKennung(nachrichtID, 35);
    if (id.isEmpty())
        throw Fehler(u"Dem Auftrag fehlt eine Nachrichtenkennung."_s);
    return id;
}

void PainDokument::zeile(int einrueckung, const QString& text)
{
    // The indentation is that many blanks, and each call adds exactly one line ending in a
    // newline.
    m_text += QString(einrueckung, u' ');
    m_text += text;
    m_text += u'\n';
}

const Decimal& PainDokument::geprueft(const Decimal& betrag, const QString& waehrung)
{
    // The returned text is discarded; the call only throws for an amount or currency the schema
    // refuses, so the template never adds an unchecked amount to the sum.
    pruefung::betrag(betrag, waehrung);
    return betrag;
}

void PainDokument::kopf(const Kopf& k, qsizetype anzahlPosten, const Decimal& summe)
{
    // Count and sum are written twice with the same values, in the group header and in the single
    // payment block; for amounts 10 and 2.5 both read 2 and 12.50.
    const QString anzahl = QString::number(anzahlPosten);
    const QString kontrollsumme = betragText(summe);
    zeile(0, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s);
    zeile(0,
        u"<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:"_s + k.fassung
            + u"\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"_s);
    zeile(2, u"<"_s + k.wurzel + u">"_s);
    zeile(4, u"<GrpHdr>"_s);
    zeile(6, u"<MsgId>"_s + escape(k.nachrichtID) + u"</MsgId>"_s);
    zeile(6, u"<CreDtTm>"_s + zeitpunktText(k.erstellt) + u"</CreDtTm>"_s);
    zeile(6, u"<NbOfTxs>"_s + anzahl + u"</NbOfTxs>"_s);
    zeile(6, u"<CtrlSum>"_s + kontrollsumme + u"</CtrlSum>"_s);
    zeile(6, u"<InitgPty><Nm>"_s + escape(k.name) + u"</Nm></InitgPty>"_s);
    zeile(4, u"</GrpHdr>"_s);
    zeile(4, u"<PmtInf>"_s);
    // The payment information identifier reuses the message identifier, since there is only one
    // block.
    zeile(6, u"<PmtInfId>"_s + escape(k.nachrichtID) + u"</PmtInfId>"_s);
    zeile(6, u"<PmtMtd>"_s + k.zahlweise + u"</PmtMtd>"_s);
    zeile(6, u"<BtchBookg>"_s + (k.sammelbuchung ? u"true"_s : u"false"_s) + u"</BtchBookg>"_s);
    zeile(6, u"<NbOfTxs>"_s + anzahl + u"</NbOfTxs>"_s);
    zeile(6, u"<CtrlSum>"_s + kontrollsumme + u"</CtrlSum>"_s);
}

void PainDokument::auftraggeber(const QString& rolle, const Partei& partei)
{
    zeile(6, u"<"_s + rolle + u"><Nm>"_s + escape(partei.name) + u"</Nm></"_s + rolle + u">"_s);
    konto(6, rolle, partei.iban);
    agent(6, rolle, partei.bic);
    // The charge bearer is set once, for the whole block.
    zeile(6, u"<ChrgBr>SLEV</ChrgBr>"_s);
}

void PainDokument::schluss(const QString& wurzel)
{
    zeile(4, u"</PmtInf>"_s);
    zeile(2, u"</"_s + wurzel + u">"_s);
    zeile(0, u"</Document>"_s);
}

void PainDokument::endeZuEndeKennung(const QString& referenz)
{
    zeile(8,
        u"<PmtId><EndToEndId>"_s + (referenz.isEmpty() ? u"NOTPROVIDED"_s : escape(referenz))
            + u"</EndToEndId></PmtId>"_s);
}

void PainDokument::agent(int einrueckung, const QString& rolle, const std::optional<QString>& bic)
{
    const QString element = rolle + u"Agt"_s;
    if (bic)
        zeile(einrueckung,
            u"<"_s + element + u"><FinInstnId><BIC>"_s + *bic + u"</BIC></FinInstnId></"_s + element + u">"_s);
    else
        zeile(einrueckung,
            u"<"_s + element + u"><FinInstnId><Othr><Id>NOTPROVIDED</Id></Othr></FinInstnId></"_s + element + u">"_s);
}

void PainDokument::gegenpartei(const QString& rolle, const QString& name, bool mitAnschrift,
    const std::optional<QString>& land, const QList<std::optional<QString>>& adresszeilen, const QString& wer)
{
    zeile(8, u"<"_s + rolle + u">"_s);
    zeile(10, u"<Nm>"_s + escape(name) + u"</Nm>"_s);
    if (mitAnschrift) {
        // The country is checked only when an address is written.
        const std::optional<QString> laendercode = pruefung::land(land, wer);
        zeile(10, u"<PstlAdr>"_s);
        if (laendercode)
            zeile(12, u"<Ctry>"_s + *laendercode + u"</Ctry>"_s);
        for (const std::optional<QString>& adresszeile : adresszeilen) {
            // Each address line is cut to 70 characters and left out when nothing remains, so an
            // address made only of empty lines yields an empty PstlAdr.
            const QString z = sepaText(adresszeile.value_or(QString()), 70);
            if (!z.isEmpty())
                zeile(12, u"<AdrLine>"_s + escape(z) + u"</AdrLine>"_s);
        }
        zeile(10, u"</PstlAdr>"_s);
    }
    zeile(8, u"</"_s + rolle + u">"_s);
}

void PainDokument::konto(int einrueckung, const QString& rolle, const QString& iban)
{
    zeile(einrueckung, u"<"_s + rolle + u"Acct><Id><IBAN>"_s + iban + u"</IBAN></Id></"_s + rolle + u"Acct>"_s);
}

void PainDokument::verwendungszweck(const QString& zweck)
{
    if (!zweck.isEmpty())
        zeile(8, u"<RmtInf><Ustrd>"_s + escape(zweck) + u"</Ustrd></RmtInf>"_s);
}

} // namespace pq
