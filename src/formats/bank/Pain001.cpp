#include "formats/bank/Pain001.h"

#include "formats/bank/Lesehilfen.h"
#include "model/IBAN.h"

#include <QStringList>
#include <QTimeZone>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace pq::Pain001 {

namespace {

// Bounds for untrusted documents. A bank's order list carries one transaction per
// document; the limits leave room for large batches and nothing more.
constexpr qsizetype hoechstBytes = 16 * 1024 * 1024;
constexpr qsizetype hoechstTiefe = 64;
constexpr qsizetype hoechstZahlungen = 100000;

// Whether the "AmtCcy=" at `von` belongs to a start tag named InstdAmt or EqvtAmt, written
// without the blank before its attribute: the name begins right after "<" or a prefix's ":".
bool fehlformAn(QByteArrayView daten, qsizetype von)
{
    for (const QByteArrayView anfang : { QByteArrayView("Instd"), QByteArrayView("Eqvt") }) {
        const qsizetype name = von - anfang.size();
        if (name > 0 && daten.sliced(name, anfang.size()) == anfang
            && (daten[name - 1] == '<' || daten[name - 1] == ':'))
            return true;
    }
    return false;
}

// Some banks (Deutsche Bank in 2025) send the amount as <InstdAmtCcy="EUR">, which is
// not well-formed XML. The blank between element name and attribute is put back so that
// the order can still be read. One pass that copies the chunks between the repairs: data
// made of nothing but such tags must not cost one move of the whole buffer per tag.
QByteArray ausgebessert(const QByteArray& daten)
{
    static constexpr QByteArrayView kern("AmtCcy=");
    const QByteArrayView ein(daten);
    QByteArray aus;
    qsizetype kopiert = 0; // bytes of `daten` already in `aus`
    for (qsizetype von = ein.indexOf(kern); von >= 0; von = ein.indexOf(kern, von + kern.size())) {
        if (!fehlformAn(ein, von))
            continue;
        const qsizetype luecke = von + 3; // before "Ccy="
        aus.append(ein.sliced(kopiert, luecke - kopiert));
        aus.append(' ');
        kopiert = luecke;
    }
    if (kopiert == 0)
        return daten; // nothing to mend: the shared buffer, no copy
    aus.append(ein.sliced(kopiert));
    return aus;
}

// The event collector: keeps the path of open elements and picks the values it needs
// by the last names of that path.
class Leser
{
public:
    QList<Zahlung> zahlungen;
    bool sahDokument = false;

    void anfang(QStringView name, const QXmlStreamAttributes& attribute)
    {
        m_pfad.append(name.toString());
        m_text.clear();
        if (name == u"CstmrCdtTrfInitn") {
            sahDokument = true;
        } else if (name == u"PmtInf") {
            m_gruppe = Zahlung();
            m_zwecke.clear();
        } else if (name == u"CdtTrfTxInf") {
            m_zahlung = m_gruppe;
            m_inPosten = true;
            m_zwecke.clear();
        } else if (name == u"InstdAmt" || name == u"EqvtAmt") {
            for (const QXmlStreamAttribute& a : attribute) {
                if (lesehilfen::lokalerName(a.qualifiedName()) == u"Ccy")
                    ziel().waehrung = a.value().toString().trimmed();
            }
        }
    }

    void zeichen(QStringView text) { lesehilfen::textAnhaengen(m_text, text); }

    void ende()
    {
        const QString t = m_text.trimmed();
        const QString& name = m_pfad.constLast();
        Zahlung& z = ziel();
        if (name == u"CdtTrfTxInf") {
            if (m_inPosten) {
                m_zahlung.zweck = m_zwecke.isEmpty() ? std::nullopt : std::optional(m_zwecke.join(u' '));
                zahlungen.append(m_zahlung);
            }
            m_inPosten = false;
        } else if (endet({ u"Dbtr", u"Nm" })) {
            z.auftraggeber = t;
        } else if (endet({ u"DbtrAcct", u"Id", u"IBAN" })) {
            z.auftraggeberIBAN = IBAN::normalized(t);
        } else if (endet({ u"Cdtr", u"Nm" })) {
            z.empfaenger = t;
        } else if (endet({ u"CdtrAcct", u"Id", u"IBAN" })) {
            z.empfaengerIBAN = IBAN::normalized(t);
        } else if (endet({ u"CdtrAgt", u"FinInstnId", u"BIC" }) || endet({ u"CdtrAgt", u"FinInstnId", u"BICFI" })) {
            z.empfaengerBIC = t.isEmpty() ? std::nullopt : std::optional(t);
        } else if (name == u"InstdAmt" || name == u"EqvtAmt") {
            z.betrag = betrag(t);
        } else if (endet({ u"RmtInf", u"Ustrd" })) {
            if (!t.isEmpty() && m_zwecke.size() < lesehilfen::hoechstZwecke)
                m_zwecke.append(t);
        } else if (endet({ u"PmtId", u"EndToEndId" })) {
            if (!t.isEmpty() && t != u"NOTPROVIDED")
                z.referenz = t;
        } else if (name == u"ReqdExctnDt" || endet({ u"ReqdExctnDt", u"Dt" })) {
            if (const auto d = tag(t))
                z.ausfuehrung = d;
        }
        m_pfad.removeLast();
        m_text.clear();
    }

    qsizetype tiefe() const { return m_pfad.size(); }

private:
    Zahlung& ziel() { return m_inPosten ? m_zahlung : m_gruppe; }

    bool endet(std::initializer_list<QStringView> namen) const { return lesehilfen::endetMit(m_pfad, namen); }

    QStringList m_pfad;
    QString m_text;
    Zahlung m_gruppe;
    Zahlung m_zahlung;
    bool m_inPosten = false;
    QStringList m_zwecke;
};

} // namespace

LeseFehler LeseFehler::keinPain()
{
    return LeseFehler(Art::keinPain,
        u"Die Daten sind keine SEPA-Überweisung im Format pain.001. Erwartet wird ein Abschnitt "
        u"<CstmrCdtTrfInitn>."_s);
}

LeseFehler LeseFehler::zuGross()
{
    return LeseFehler(Art::zuGross, u"Die SEPA-Überweisung ist zu groß, um gelesen zu werden."_s);
}

QList<Zahlung> lies(const QByteArray& daten)
{
    if (daten.size() > hoechstBytes)
        throw LeseFehler::zuGross();
    QXmlStreamReader xml(ausgebessert(daten));
    xml.setNamespaceProcessing(false);
    Leser leser;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Deeper nesting than any pain.001 has is treated like a document that breaks off.
            if (leser.tiefe() >= hoechstTiefe)
                break;
            leser.anfang(lesehilfen::lokalerName(xml.qualifiedName()), xml.attributes());
        } else if (token == QXmlStreamReader::Characters) {
            leser.zeichen(xml.text());
        } else if (token == QXmlStreamReader::EndElement) {
            leser.ende();
            if (leser.zahlungen.size() > hoechstZahlungen)
                throw LeseFehler::zuGross();
        }
    }
    if (!leser.sahDokument)
        throw LeseFehler::keinPain();
    return leser.zahlungen;
}

std::optional<Decimal> betrag(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.contains(u','))
        return std::nullopt;
    return Decimal::parse(t);
}

std::optional<QDateTime> tag(const QString& text)
{
    const std::optional<lesehilfen::Tagesteile> t = lesehilfen::isoTag(QStringView(text).trimmed());
    if (!t)
        return std::nullopt;
    // An impossible day (31 April) is refused rather than rolled into the next month.
    const QDate datum(t->jahr, t->monat, t->tag);
    if (!datum.isValid())
        return std::nullopt;
    return QDateTime(datum, QTime(12, 0), QTimeZone::systemTimeZone()).toUTC();
}

} // namespace pq::Pain001
