#include "formats/bank/Camt053.h"

#include "formats/bank/Lesehilfen.h"
#include "model/IBAN.h"
#include "platform/Dateien.h"

#include <QXmlStreamReader>
#include <initializer_list>

namespace pq::Camt053 {

namespace {

using L = QLatin1StringView;

// Element nesting beyond this is no statement but an attack on the reader.
constexpr qsizetype maxTiefe = 512;
// XML spends about a kilobyte per entry, so a camt file may be far larger than an MT940
// file with the same postings. What is kept stays bounded all the same: entries are
// counted against the posting limit, each element's text is cut to hoechstText
// characters and each entry keeps at most hoechstZwecke purpose lines.
constexpr qsizetype maxBytes = 256 * 1024 * 1024;

std::optional<QString> nichtLeer(const QString& s)
{
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

// Collects statements from the stream of XML events. It keeps the path of open
// elements and recognises the values it needs by the last names of that path.
class Sammler
{
public:
    explicit Sammler(Kennungsvergaben& kennungen)
        : m_kennungen(kennungen)
    {
    }

    void lies(const QByteArray& daten);

    QList<Auszug> auszuege;
    int uebersprungen = 0;
    bool sahAuszug = false;

private:
    void beginn(const QString& name, const QXmlStreamAttributes& attribute);
    void ende(QStringView name);
    bool endeBeiAuszug(QStringView name, const QString& wert);
    void endeBeiUmsatz(QStringView name, const QString& wert);
    void schliesseSaldo();
    void schliesseAuszug();
    void schliesseUmsatz();
    void zaehleEintrag();

    bool endetMit(std::initializer_list<QStringView> namen) const { return lesehilfen::endetMit(m_pfad, namen); }

    Kennungsvergaben& m_kennungen;
    QList<QString> m_pfad;
    QString m_text;
    int m_inBal = 0; // open Bal elements
    int m_inNtry = 0; // open Ntry elements
    qsizetype m_eintraege = 0;

    Auszug m_auszug;
    bool m_inAuszug = false;

    std::optional<QString> m_saldoArt;
    std::optional<QString> m_saldoBetrag;
    bool m_saldoSoll = false;
    std::optional<QString> m_saldoDatum;

    bool m_inUmsatz = false;
    std::optional<QString> m_betragText;
    std::optional<QString> m_waehrung;
    bool m_soll = false;
    std::optional<QString> m_status;
    std::optional<QString> m_buchungstag;
    std::optional<QString> m_wertstellung;
    std::optional<QString> m_zusatztext;
    std::optional<QString> m_eintragsreferenz;
    std::optional<QString> m_buchungsinfo; // TxDtls/AddtlTxInf
    std::optional<QString> m_auftraggeber;
    std::optional<QString> m_empfaenger;
    std::optional<QString> m_auftraggeberIBAN;
    std::optional<QString> m_empfaengerIBAN;
    QStringList m_zwecke;
    std::optional<QString> m_referenz;
    std::optional<QString> m_bankreferenz;
    std::optional<QString> m_buchungsschluessel;
    bool m_rueckgabe = false; // the entry carries return information (RtrInf)
};

void Sammler::lies(const QByteArray& daten)
{
    QXmlStreamReader xml(daten);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (m_pfad.size() >= maxTiefe)
                throw LeseFehler::kaputt(QStringLiteral("Die Elemente sind zu tief verschachtelt."));
            beginn(lesehilfen::lokalerName(xml.qualifiedName()).toString(), xml.attributes());
            break;
        case QXmlStreamReader::EndElement:
            ende(lesehilfen::lokalerName(xml.qualifiedName()));
            break;
        case QXmlStreamReader::Characters:
            // Values written as CDATA are not taken: banks do not use it for data.
            if (!xml.isCDATA())
                lesehilfen::textAnhaengen(m_text, xml.text());
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        const QString beschreibung = xml.errorString();
        throw LeseFehler::kaputt(beschreibung.isEmpty() ? QStringLiteral("unbekannter Fehler") : beschreibung);
    }
}

void Sammler::beginn(const QString& name, const QXmlStreamAttributes& attribute)
{
    m_pfad.append(name);
    m_text.clear();
    if (name == L("BkToCstmrStmt") || name == L("BkToCstmrAcctRpt")) {
        sahAuszug = true;
    } else if (name == L("Stmt") || name == L("Rpt")) {
        zaehleEintrag();
        m_auszug = Auszug {};
        m_inAuszug = true;
    } else if (name == L("Bal")) {
        ++m_inBal;
        m_saldoArt.reset();
        m_saldoBetrag.reset();
        m_saldoDatum.reset();
        m_saldoSoll = false;
    } else if (name == L("Ntry")) {
        ++m_inNtry;
        m_inUmsatz = true;
        m_betragText.reset();
        m_waehrung.reset();
        m_soll = false;
        m_status.reset();
        m_buchungstag.reset();
        m_wertstellung.reset();
        m_zusatztext.reset();
        m_eintragsreferenz.reset();
        m_buchungsinfo.reset();
        m_auftraggeber.reset();
        m_empfaenger.reset();
        m_auftraggeberIBAN.reset();
        m_empfaengerIBAN.reset();
        m_zwecke.clear();
        m_referenz.reset();
        m_bankreferenz.reset();
        m_buchungsschluessel.reset();
        m_rueckgabe = false;
    } else if (name == L("RtrInf") && m_inNtry > 0) {
        m_rueckgabe = true;
    } else if (name == L("Amt") && attribute.hasAttribute(QStringLiteral("Ccy"))) {
        const QString ccy = attribute.value(QStringLiteral("Ccy")).toString();
        if (m_inNtry > 0) {
            // The posting carries the entry's own amount, so only that amount's currency
            // names it. Nested amounts (instructed amount, card transaction in another
            // currency) must not relabel it: 100 EUR booked for a USD purchase stays EUR.
            if (m_pfad.size() >= 2 && m_pfad.at(m_pfad.size() - 2) == L("Ntry"))
                m_waehrung = ccy;
        } else if (m_inAuszug) {
            m_auszug.waehrung = ccy;
        }
    }
}

void Sammler::ende(QStringView name)
{
    const QString wert = m_text.trimmed();
    if (!endeBeiAuszug(name, wert))
        endeBeiUmsatz(name, wert);
    if (name == L("Bal") && m_inBal > 0)
        --m_inBal;
    if (name == L("Ntry") && m_inNtry > 0)
        --m_inNtry;
    if (!m_pfad.isEmpty())
        m_pfad.removeLast();
    m_text.clear();
}

// The statement-level rules; true when one of them handled the element.
bool Sammler::endeBeiAuszug(QStringView name, const QString& wert)
{
    if (endetMit({ u"Acct", u"Id", u"IBAN" })) {
        m_auszug.iban = IBAN::normalized(wert);
    } else if (endetMit({ u"Acct", u"Ccy" })) {
        if (!wert.isEmpty())
            m_auszug.waehrung = wert;
    } else if (endetMit({ u"Acct", u"Nm" })) {
        m_auszug.kontoname = wert;
    } else if (endetMit({ u"Acct", u"Ownr", u"Nm" })) {
        m_auszug.inhaber = wert;
    } else if (endetMit({ u"Acct", u"Svcr", u"FinInstnId", u"BIC" })) {
        m_auszug.bic = wert;
    } else if (m_inBal > 0 && endetMit({ u"Tp", u"CdOrPrtry", u"Cd" })) {
        m_saldoArt = wert;
    } else if (m_inBal > 0 && name == L("Amt")) {
        m_saldoBetrag = wert;
    } else if (m_inBal > 0 && name == L("CdtDbtInd")) {
        m_saldoSoll = wert == L("DBIT");
    } else if (m_inBal > 0 && name == L("Dt")) {
        if (!wert.isEmpty())
            m_saldoDatum = wert;
    } else if (m_inBal > 0 && name == L("Bal")) {
        schliesseSaldo();
    } else if (name == L("Stmt") || name == L("Rpt")) {
        schliesseAuszug();
    } else if (m_inNtry == 0) {
        // Outside an entry nothing else is read.
    } else {
        return false;
    }
    return true;
}

void Sammler::endeBeiUmsatz(QStringView name, const QString& wert)
{
    if (endetMit({ u"Ntry", u"Amt" })) {
        m_betragText = wert;
    } else if (endetMit({ u"Ntry", u"CdtDbtInd" })) {
        m_soll = wert == L("DBIT");
    } else if (endetMit({ u"Ntry", u"Sts" }) || endetMit({ u"Sts", u"Cd" })) {
        if (!wert.isEmpty())
            m_status = wert;
    } else if (endetMit({ u"BookgDt", u"Dt" }) || endetMit({ u"BookgDt", u"DtTm" })) {
        m_buchungstag = wert;
    } else if (endetMit({ u"ValDt", u"Dt" }) || endetMit({ u"ValDt", u"DtTm" })) {
        m_wertstellung = wert;
    } else if (endetMit({ u"Ntry", u"AddtlNtryInf" })) {
        m_zusatztext = wert;
    } else if (endetMit({ u"Ntry", u"NtryRef" })) {
        m_eintragsreferenz = wert;
    } else if (endetMit({ u"TxDtls", u"AddtlTxInf" })) {
        m_buchungsinfo = wert;
    } else if (endetMit({ u"Ntry", u"AcctSvcrRef" }) || endetMit({ u"Refs", u"AcctSvcrRef" })) {
        if (!wert.isEmpty() && wert.compare(L("NONREF"), Qt::CaseInsensitive) != 0)
            m_bankreferenz = wert;
    } else if (endetMit({ u"RltdPties", u"Dbtr", u"Nm" }) || endetMit({ u"Dbtr", u"Pty", u"Nm" })) {
        m_auftraggeber = wert;
    } else if (endetMit({ u"RltdPties", u"Cdtr", u"Nm" }) || endetMit({ u"Cdtr", u"Pty", u"Nm" })) {
        m_empfaenger = wert;
    } else if (endetMit({ u"DbtrAcct", u"Id", u"IBAN" })) {
        m_auftraggeberIBAN = IBAN::normalized(wert);
    } else if (endetMit({ u"CdtrAcct", u"Id", u"IBAN" })) {
        m_empfaengerIBAN = IBAN::normalized(wert);
    } else if (endetMit({ u"RmtInf", u"Ustrd" })) {
        if (!wert.isEmpty() && m_zwecke.size() < lesehilfen::hoechstZwecke)
            m_zwecke.append(wert);
    } else if (endetMit({ u"Refs", u"EndToEndId" })) {
        if (!wert.isEmpty() && wert != L("NOTPROVIDED"))
            m_referenz = wert;
    } else if (endetMit({ u"BkTxCd", u"Prtry", u"Cd" })) {
        m_buchungsschluessel = wert;
    } else if (name == L("Ntry")) {
        schliesseUmsatz();
    }
}

void Sammler::schliesseSaldo()
{
    if (!m_saldoBetrag || !m_saldoArt)
        return;
    const std::optional<Decimal> wert = betrag(*m_saldoBetrag, m_saldoSoll);
    if (!wert)
        return;
    if (*m_saldoArt == L("PRCD") || *m_saldoArt == L("OPBD")) {
        m_auszug.anfangssaldo = wert;
    } else if (*m_saldoArt == L("CLBD")) {
        m_auszug.schlusssaldo = wert;
        m_auszug.schlusssaldoAm = tag(m_saldoDatum);
    }
}

void Sammler::schliesseAuszug()
{
    if (!m_inAuszug)
        return;
    auszuege.append(std::move(m_auszug));
    m_inAuszug = false;
    m_auszug = Auszug {};
}

void Sammler::zaehleEintrag()
{
    if (++m_eintraege > lesehilfen::maxEintraege)
        throw LeseFehler::zuGross();
}

void Sammler::schliesseUmsatz()
{
    if (!m_inUmsatz)
        return;
    m_inUmsatz = false;
    const std::optional<Decimal> wert = m_betragText ? betrag(*m_betragText, m_soll) : std::nullopt;
    const std::optional<QDateTime> buchung = tag(m_buchungstag);
    if (!wert || !buchung) {
        ++uebersprungen;
        return;
    }
    zaehleEintrag();

    Posting p;
    p.bookingDate = *buchung;
    p.valueDate = tag(m_wertstellung);
    p.amount = *wert;
    p.currencyCode = m_waehrung.value_or(m_auszug.waehrung);
    // A returned payment names the parties of the original one: on a returned direct debit
    // the creditor is the account owner and the debtor the one who sent it back, on a
    // returned transfer the other way round.
    const bool anEmpfaenger = m_soll != m_rueckgabe;
    p.counterpartyName = gegenpartei(anEmpfaenger, m_auftraggeber, m_empfaenger, m_zusatztext);
    p.counterpartyIBAN = nichtLeer((anEmpfaenger ? m_empfaengerIBAN : m_auftraggeberIBAN).value_or(QString()));
    p.purpose = m_zwecke.join(u' ');
    p.transactionText = m_zusatztext && !m_zusatztext->isEmpty() ? m_zusatztext : m_buchungsschluessel;
    p.bankReference = m_bankreferenz ? m_bankreferenz : (m_referenz ? m_referenz : m_eintragsreferenz);
    p.isPending = m_status && *m_status == L("PDNG");
    // Our own export writes the id where the schemas allow 64 characters (AddtlTxInf);
    // NtryRef (at most 35) held it in files of earlier versions.
    if (const std::optional<QString> eigene = eigeneKennung(m_eintragsreferenz))
        p.id = *eigene;
    else if (const std::optional<QString> info = eigeneKennung(m_buchungsinfo))
        p.id = *info;
    else
        p.id = m_kennungen.fuer(m_auszug.iban.value_or(QString())).kennung(p);
    m_auszug.umsaetze.append(std::move(p));
}

} // namespace

QString Auszug::anzeigename() const
{
    if (kontoname && !kontoname->isEmpty())
        return *kontoname;
    if (iban && !iban->isEmpty())
        return IBAN::formatted(*iban);
    return QStringLiteral("Importiertes Konto");
}

QList<Posting> Ergebnis::umsaetze() const
{
    QList<Posting> alle;
    for (const Auszug& a : auszuege)
        alle += a.umsaetze;
    return alle;
}

LeseFehler LeseFehler::kaputt(const QString& detail)
{
    return LeseFehler(Art::kaputt, QStringLiteral("Die XML-Datei ließ sich nicht lesen: ") + detail);
}

LeseFehler LeseFehler::keinCamt()
{
    return LeseFehler(Art::keinCamt,
        QStringLiteral("Die Datei ist kein Kontoauszug im Format camt.053 oder camt.052. Erwartet wird eine XML-Datei "
                       "mit einem Abschnitt <BkToCstmrStmt> oder <BkToCstmrAcctRpt>."));
}

LeseFehler LeseFehler::leer()
{
    return LeseFehler(Art::leer, QStringLiteral("In der Datei steht kein Kontoauszug."));
}

LeseFehler LeseFehler::zuGross()
{
    return LeseFehler(Art::zuGross,
        QStringLiteral("Die Datei ist zu groß, um sie als Kontoauszug zu lesen (höchstens 256 MB und eine Million "
                       "Umsätze)."));
}

Ergebnis lies(const QByteArray& daten)
{
    Kennungsvergaben kennungen;
    return lies(daten, kennungen);
}

Ergebnis lies(const QByteArray& daten, Kennungsvergaben& kennungen)
{
    if (daten.size() > maxBytes)
        throw LeseFehler::zuGross();
    Sammler sammler(kennungen);
    sammler.lies(daten);
    if (!sammler.sahAuszug)
        throw LeseFehler::keinCamt();
    if (sammler.auszuege.isEmpty())
        throw LeseFehler::leer();
    return Ergebnis { std::move(sammler.auszuege), sammler.uebersprungen };
}

Ergebnis liesDatei(const QString& pfad)
{
    return lies(Dateien::lies(pfad, maxBytes));
}

std::optional<Decimal> betrag(const QString& text, bool soll)
{
    QStringView t = QStringView(text).trimmed();
    // xs:decimal allows a leading "+", and digits on one side of the point only.
    if (t.startsWith(u'+'))
        t = t.sliced(1);
    QString zahl = t.toString();
    if (zahl.startsWith(u'.'))
        zahl.prepend(u'0');
    if (zahl.endsWith(u'.'))
        zahl.chop(1);
    const std::optional<Decimal> wert = Decimal::parse(zahl);
    if (!wert || wert->isNegative())
        return std::nullopt;
    return soll ? -*wert : *wert;
}

std::optional<QDateTime> tag(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const std::optional<lesehilfen::Tagesteile> t = lesehilfen::isoTag(QStringView(*text).trimmed());
    if (!t || t->monat < 1 || t->monat > 12 || t->tag < 1 || t->tag > 31)
        return std::nullopt;
    return lesehilfen::tagUm(t->jahr, t->monat, t->tag, 12);
}

QString gegenpartei(bool soll, const std::optional<QString>& auftraggeber, const std::optional<QString>& empfaenger,
    const std::optional<QString>& ersatz)
{
    const std::optional<QString>* kandidaten[]
        = { soll ? &empfaenger : &auftraggeber, soll ? &auftraggeber : &empfaenger, &ersatz };
    for (const std::optional<QString>* k : kandidaten) {
        if (*k) {
            const QString name = (*k)->trimmed();
            if (!name.isEmpty())
                return name;
        }
    }
    return QStringLiteral("Unbekannt");
}

std::optional<QString> eigeneKennung(const std::optional<QString>& text)
{
    return Posting::eigeneKennung(text);
}

} // namespace pq::Camt053
