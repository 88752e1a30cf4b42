#include "formats/bank/Pain001.h"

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
constexpr qsizetype hoechstText = 64 * 1024; // characters of one element's text
constexpr qsizetype hoechstZwecke = 100; // Ustrd lines of one transaction

// Some banks (Deutsche Bank in 2025) send the amount as <InstdAmtCcy="EUR">, which is
// not well-formed XML. The blank between element name and attribute is put back so that
// the order can still be read.
QByteArray ausgebessert(const QByteArray& daten)
{
    QByteArray aus = daten;
    for (const QByteArrayView fehlform : { QByteArrayView("InstdAmtCcy="), QByteArrayView("EqvtAmtCcy=") }) {
        qsizetype von = 0;
        while ((von = aus.indexOf(fehlform, von)) >= 0) {
            const qsizetype luecke = von + fehlform.size() - 4; // before "Ccy="
            const bool imTag = von > 0 && (aus[von - 1] == '<' || aus[von - 1] == ':');
            if (imTag)
                aus.insert(luecke, ' ');
            von += fehlform.size() + 1;
        }
    }
    return aus;
}

QStringView lokalerName(QStringView name)
{
    const qsizetype doppelpunkt = name.lastIndexOf(u':');
    return doppelpunkt < 0 ? name : name.mid(doppelpunkt + 1);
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
                if (lokalerName(a.qualifiedName()) == u"Ccy")
                    ziel().waehrung = a.value().toString().trimmed();
            }
        }
    }

    void zeichen(QStringView text)
    {
        if (m_text.size() < hoechstText)
            m_text.append(text.left(hoechstText - m_text.size()));
    }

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
            if (!t.isEmpty() && m_zwecke.size() < hoechstZwecke)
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

    bool endet(std::initializer_list<QStringView> namen) const
    {
        if (m_pfad.size() < qsizetype(namen.size()))
            return false;
        qsizetype i = m_pfad.size() - qsizetype(namen.size());
        for (const QStringView n : namen) {
            if (m_pfad[i++] != n)
                return false;
        }
        return true;
    }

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
            leser.anfang(lokalerName(xml.qualifiedName()), xml.attributes());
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
    const QString t = text.trimmed();
    if (t.size() < 10)
        return std::nullopt;
    const QStringList teile = t.left(10).split(u'-', Qt::SkipEmptyParts);
    if (teile.size() != 3)
        return std::nullopt;
    bool ok[3] = {};
    const int jahr = teile[0].toInt(&ok[0]);
    const int monat = teile[1].toInt(&ok[1]);
    const int tagImMonat = teile[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2])
        return std::nullopt;
    // An impossible day (31 April) is refused rather than rolled into the next month.
    const QDate datum(jahr, monat, tagImMonat);
    if (!datum.isValid())
        return std::nullopt;
    return QDateTime(datum, QTime(12, 0), QTimeZone::systemTimeZone()).toUTC();
}

} // namespace pq::Pain001
