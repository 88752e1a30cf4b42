#include "formats/files/OFXExport.h"

#include "formats/files/OFX.h"
#include "formats/files/Schreibhilfen.h"
#include "model/Graphem.h"
#include "model/IBAN.h"
#include "model/RawValue.h"

namespace pq::OFXExport {

using namespace Qt::StringLiterals;

namespace {

const QString zeilenende = u"\r\n"_s;

void zeile(QString& ziel, int einzug, QStringView inhalt)
{
    ziel += QString(einzug, u' ');
    ziel += inhalt;
    ziel += zeilenende;
}

void eintrag(QString& ziel, const Posting& p, Fassung fassung)
{
    const auto b = [fassung](const QString& name, const QString& wert) { return blatt(name, wert, fassung); };
    zeile(ziel, 10, u"<STMTTRN>");
    zeile(ziel, 12, b(u"TRNTYPE"_s, OFX::trnType(p.transactionText, p.amount)));
    zeile(ziel, 12, b(u"DTPOSTED"_s, tagText(p.bookingDate)));
    if (p.valueDate)
        zeile(ziel, 12, b(u"DTAVAIL"_s, tagText(*p.valueDate)));
    zeile(ziel, 12, b(u"TRNAMT"_s, betragText(p.amount)));
    zeile(ziel, 12, b(u"FITID"_s, p.id));
    zeile(ziel, 12, b(u"NAME"_s, kuerze(p.counterpartyName, nameLaenge)));
    // The format orders the payee's account before the memo, and its BANKID must not be
    // empty: only a German IBAN has a bank code to write.
    if (p.counterpartyIBAN) {
        if (const std::optional<QString> bankCode = IBAN::germanBankCode(*p.counterpartyIBAN)) {
            zeile(ziel, 12, u"<BANKACCTTO>");
            zeile(ziel, 14, b(u"BANKID"_s, *bankCode));
            zeile(ziel, 14, b(u"ACCTID"_s, IBAN::normalized(*p.counterpartyIBAN)));
            zeile(ziel, 14, b(u"ACCTTYPE"_s, u"CHECKING"_s));
            zeile(ziel, 12, u"</BANKACCTTO>");
        }
    }
    if (!p.purpose.isEmpty())
        zeile(ziel, 12, b(u"MEMO"_s, kuerze(p.purpose, memoLaenge)));
    zeile(ziel, 10, u"</STMTTRN>");
}

void auszug(QString& ziel, const BankAccount& konto, int nummer, Fassung fassung, const QDateTime& erzeugtAm)
{
    const auto b = [fassung](const QString& name, const QString& wert) { return blatt(name, wert, fassung); };
    const QList<const Posting*> gebucht
        = schreibhilfen::nachBuchungstag(konto.postings, [](const Posting& p) { return !p.isPending; });
    const QDateTime von = gebucht.isEmpty() ? erzeugtAm : gebucht.first()->bookingDate;
    const QDateTime bis = gebucht.isEmpty() ? erzeugtAm : gebucht.last()->bookingDate;
    zeile(ziel, 4, u"<STMTTRNRS>");
    zeile(ziel, 6, b(u"TRNUID"_s, QString::number(nummer)));
    zeile(ziel, 6, u"<STATUS>");
    zeile(ziel, 8, b(u"CODE"_s, u"0"_s));
    zeile(ziel, 8, b(u"SEVERITY"_s, u"INFO"_s));
    zeile(ziel, 6, u"</STATUS>");
    zeile(ziel, 6, u"<STMTRS>");
    zeile(ziel, 8, b(u"CURDEF"_s, konto.currencyCode));
    zeile(ziel, 8, u"<BANKACCTFROM>");
    zeile(ziel, 10, b(u"BANKID"_s, konto.bankCode()));
    zeile(ziel, 10, b(u"ACCTID"_s, kontonummer(konto)));
    zeile(ziel, 10, b(u"ACCTTYPE"_s, u"CHECKING"_s));
    zeile(ziel, 8, u"</BANKACCTFROM>");
    zeile(ziel, 8, u"<BANKTRANLIST>");
    zeile(ziel, 10, b(u"DTSTART"_s, tagText(von)));
    zeile(ziel, 10, b(u"DTEND"_s, tagText(bis)));
    for (const Posting* p : gebucht)
        eintrag(ziel, *p, fassung);
    zeile(ziel, 8, u"</BANKTRANLIST>");
    zeile(ziel, 8, u"<LEDGERBAL>");
    zeile(ziel, 10, b(u"BALAMT"_s, betragText(konto.balance)));
    zeile(ziel, 10, b(u"DTASOF"_s, tagText(erzeugtAm)));
    zeile(ziel, 8, u"</LEDGERBAL>");
    zeile(ziel, 6, u"</STMTRS>");
    zeile(ziel, 4, u"</STMTTRNRS>");
}

} // namespace

const QList<Fassung>& alleFassungen()
{
    static const QList<Fassung> fassungen = { Fassung::eins, Fassung::zwei };
    return fassungen;
}

QString rawValue(Fassung fassung)
{
    return fassung == Fassung::eins ? u"1.6"_s : u"2.1.1"_s;
}

} // namespace pq::OFXExport

template <> std::optional<pq::OFXExport::Fassung> pq::fromRaw<pq::OFXExport::Fassung>(const QString& raw)
{
    return ausFaellen<OFXExport::Fassung>(OFXExport::alleFassungen(), raw);
}

namespace pq::OFXExport {

QString anzeige(Fassung fassung)
{
    return fassung == Fassung::eins ? u"OFX 1 (SGML)"_s : u"OFX 2 (XML)"_s;
}

bool istXML(Fassung fassung)
{
    return fassung == Fassung::zwei;
}

QByteArray daten(const QList<BankAccount>& konten, Fassung fassung, const std::optional<QDateTime>& erzeugtAm)
{
    return text(konten, fassung, erzeugtAm).toUtf8();
}

QString text(const QList<BankAccount>& konten, Fassung fassung, const std::optional<QDateTime>& erzeugtAm)
{
    const schreibhilfen::OrtstageFuerAufruf ortstage;
    const QDateTime erzeugt = erzeugtAm.value_or(QDateTime::currentDateTime());
    const auto b = [fassung](const QString& name, const QString& wert) { return blatt(name, wert, fassung); };
    qsizetype anzahl = 0;
    for (const BankAccount& konto : konten)
        anzahl += konto.postings.size();
    QString ziel;
    ziel.reserve(anzahl * 500);
    for (const QString& z : kopf(fassung))
        zeile(ziel, 0, z);
    zeile(ziel, 0, u"<OFX>");
    zeile(ziel, 2, u"<SIGNONMSGSRSV1>");
    zeile(ziel, 4, u"<SONRS>");
    zeile(ziel, 6, u"<STATUS>");
    zeile(ziel, 8, b(u"CODE"_s, u"0"_s));
    zeile(ziel, 8, b(u"SEVERITY"_s, u"INFO"_s));
    zeile(ziel, 6, u"</STATUS>");
    zeile(ziel, 6, b(u"DTSERVER"_s, zeitText(erzeugt)));
    zeile(ziel, 6, b(u"LANGUAGE"_s, u"GER"_s));
    zeile(ziel, 4, u"</SONRS>");
    zeile(ziel, 2, u"</SIGNONMSGSRSV1>");
    zeile(ziel, 2, u"<BANKMSGSRSV1>");
    for (qsizetype i = 0; i < konten.size(); ++i)
        auszug(ziel, konten[i], static_cast<int>(i + 1), fassung, erzeugt);
    zeile(ziel, 2, u"</BANKMSGSRSV1>");
    zeile(ziel, 0, u"</OFX>");
    return ziel;
}

QStringList kopf(Fassung fassung)
{
    if (fassung == Fassung::eins) {
        return { u"OFXHEADER:100"_s, u"DATA:OFXSGML"_s, u"VERSION:160"_s, u"SECURITY:NONE"_s, u"ENCODING:UTF-8"_s,
            u"CHARSET:NONE"_s, u"COMPRESSION:NONE"_s, u"OLDFILEUID:NONE"_s, u"NEWFILEUID:NONE"_s, QString() };
    }
    return { u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"_s,
        u"<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>"_s };
}

QString blatt(const QString& name, const QString& wert, Fassung fassung)
{
    QString text = u'<' + name + u'>' + maskiert(wert);
    if (istXML(fassung))
        text += u"</" + name + u'>';
    return text;
}

QString maskiert(QStringView text)
{
    QString ergebnis;
    ergebnis.reserve(text.size() + 8);
    schreibhilfen::jedesZeichen(text, [&ergebnis](QStringView zeichen, char32_t punkt) {
        switch (punkt) {
        case U'\t':
        case U'\n':
        case U'\r':
            ergebnis += u' ';
            break;
        case U'&':
            ergebnis += u"&amp;";
            break;
        case U'<':
            ergebnis += u"&lt;";
            break;
        case U'>':
            ergebnis += u"&gt;";
            break;
        default:
            // Other control characters and the non-characters no XML file may hold are dropped.
            if (punkt >= 0x20 && (punkt < 0x7F || punkt > 0x9F) && punkt != 0xFFFE && punkt != 0xFFFF)
                ergebnis += zeichen;
        }
    });
    return ergebnis;
}

QString zeitText(const QDateTime& zeitpunkt)
{
    const QDateTime lokal = zeitpunkt.toLocalTime();
    QString text = tagText(zeitpunkt);
    const QTime zeit = lokal.time();
    schreibhilfen::ziffern(text, qMax(zeit.hour(), 0), 2);
    schreibhilfen::ziffern(text, qMax(zeit.minute(), 0), 2);
    schreibhilfen::ziffern(text, qMax(zeit.second(), 0), 2);
    return text;
}

QString tagText(const QDateTime& datum)
{
    const QDate tag = schreibhilfen::lokalerTag(datum);
    QString text;
    text.reserve(14);
    schreibhilfen::ziffern(text, tag.year(), 4);
    schreibhilfen::ziffern(text, tag.month(), 2);
    schreibhilfen::ziffern(text, tag.day(), 2);
    return text;
}

QString betragText(const Decimal& betrag)
{
    // Rounded first, so that an amount that rounds to zero has no sign.
    return schreibhilfen::zweiStellen(
        betrag.nachkommastellen() > 2 ? betrag.gerundet(2, Decimal::Rundung::halbWeg) : betrag);
}

QString kontonummer(const BankAccount& konto)
{
    if (konto.accountNumber && !konto.accountNumber->isEmpty())
        return *konto.accountNumber;
    if (konto.iban)
        return IBAN::germanAccountNumber(*konto.iban).value_or(IBAN::normalized(*konto.iban));
    return konto.id;
}

QString kuerze(QStringView text, int n)
{
    return Graphem::erste(text.trimmed(), n).toString();
}

} // namespace pq::OFXExport
