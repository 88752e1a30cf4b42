/*
 * Writes bank accounts as one OFX file into a UTF-8 byte buffer, either version 1 (SGML header
 * lines, leaf elements without end tags) or version 2 (XML header, every element closed). daten
 * writes the header, a sign-on block and then one statement per account through auszug. auszug
 * hands each posting that is not pending to eintrag, and every leaf line passes through blattzeile
 * and maskiertIn. Each line is indented by a fixed width and ends in CR LF. The public helpers
 * turn single values (day, time, amount, account number, escaped text) into the same text the file
 * uses.
 */
#include "formats/files/OFXExport.h"

#include "formats/files/OFX.h"
#include "formats/files/Schreibhilfen.h"
#include "model/Graphem.h"
#include "model/IBAN.h"
#include "model/RawValue.h"

namespace pq::OFXExport {

using namespace Qt::StringLiterals;

namespace {

using schreibhilfen::Ausgabe;

// Tab, LF and CR become a space so that a value never breaks its element line. Characters that
// grundentitaet handles are written as entities, and ASCII controls and DEL are dropped. A code
// point flagged einzeln, any code point up to 0x9F, and U+FFFE and U+FFFF are not written.
void maskiertIn(Ausgabe& aus, QStringView text)
{
    // Other control characters and the non-characters no XML file may hold are dropped.
    schreibhilfen::zeichenweise(
        aus, text,
        [&aus](char16_t c) {
            if (c == u'\t' || c == u'\n' || c == u'\r')
                aus.zeichen(' ');
            else if (!schreibhilfen::grundentitaet(aus, c) && c >= 0x20 && c != 0x7F)
                aus.zeichen(char(c));
        },
        [&aus](char32_t punkt, bool einzeln) {
            if (!einzeln && punkt > 0x9F && punkt != 0xFFFE && punkt != 0xFFFF)
                aus.punkt(punkt);
        });
}

void einzug(Ausgabe& aus, int breite)
{
    // substr stops at the end of the string, so any width above 16 gives 16 blanks. The widths
    // used here run from 0 to 14.
    static constexpr std::string_view blanks = "                ";
    aus.ascii(blanks.substr(0, size_t(breite)));
}

// One structural line such as "<STMTRS>", written the same way in both versions.
void zeile(Ausgabe& aus, int breite, std::string_view inhalt)
{
    einzug(aus, breite);
    aus.ascii(inhalt);
    aus.ascii("\r\n");
}

// One element line: "<NAME>value", and "</NAME>" in version 2.
void blattzeile(Ausgabe& aus, int breite, std::string_view name, QStringView wert, Fassung fassung)
{
    einzug(aus, breite);
    aus.zeichen('<');
    aus.ascii(name);
    aus.zeichen('>');
    maskiertIn(aus, wert);
    if (istXML(fassung)) {
        aus.ascii("</");
        aus.ascii(name);
        aus.zeichen('>');
    }
    aus.ascii("\r\n");
}

// Writes yyyyMMdd of the local day straight into the output, the same digits tagText returns,
// without building a string first.
void tagIn(Ausgabe& aus, const QDateTime& datum)
{
    const QDate tag = schreibhilfen::lokalerTag(datum);
    aus.ziffern(tag.year(), 4);
    aus.ziffern(tag.month(), 2);
    aus.ziffern(tag.day(), 2);
}

// One STMTTRN block at depth 10. TRNTYPE comes from the posting's booking text and amount, and the
// dates are plain days without a time.
void eintrag(Ausgabe& ziel, const Posting& p, Fassung fassung)
{
    const auto b
        = [&](int breite, std::string_view name, QStringView wert) { blattzeile(ziel, breite, name, wert, fassung); };
    // Like blattzeile, but the digits need no escaping and go straight to the output.
    const auto tagZeile = [&](int breite, std::string_view name, const QDateTime& datum) {
        einzug(ziel, breite);
        ziel.zeichen('<');
        ziel.ascii(name);
        ziel.zeichen('>');
        tagIn(ziel, datum);
        if (istXML(fassung)) {
            ziel.ascii("</");
            ziel.ascii(name);
            ziel.zeichen('>');
        }
        ziel.ascii("\r\n");
    };
    zeile(ziel, 10, "<STMTTRN>");
    b(12, "TRNTYPE", OFX::trnType(p.transactionText, p.amount));
    tagZeile(12, "DTPOSTED", p.bookingDate);
    // DTAVAIL is written only when the posting has a value date.
    if (p.valueDate)
        tagZeile(12, "DTAVAIL", *p.valueDate);
    b(12, "TRNAMT", betragText(p.amount));
    b(12, "FITID", p.id.text());
    // The name is trimmed and then cut to nameLaenge graphemes, so a base letter is never
    // separated from its combining marks.
    b(12, "NAME", Graphem::erste(QStringView(p.counterpartyName).trimmed(), nameLaenge));
    // The format orders the payee's account before the memo, and its BANKID must not be
    // empty: only a German IBAN has a bank code to write.
    if (p.counterpartyIBAN) {
        // A foreign IBAN gives no bank code, so the whole BANKACCTTO block is left out for it.
        if (const std::optional<QString> bankCode = IBAN::germanBankCode(*p.counterpartyIBAN)) {
            zeile(ziel, 12, "<BANKACCTTO>");
            b(14, "BANKID", *bankCode);
            b(14, "ACCTID", IBAN::normalized(*p.counterpartyIBAN));
            b(14, "ACCTTYPE", u"CHECKING");
            zeile(ziel, 12, "</BANKACCTTO>");
        }
    }
    // The check is made before trimming, so a purpose of only spaces still yields an empty MEMO
    // element.
    if (!p.purpose.isEmpty())
        b(12, "MEMO", Graphem::erste(QStringView(p.purpose).trimmed(), memoLaenge));
    zeile(ziel, 10, "</STMTTRN>");
}

// nummer becomes TRNUID and counts from 1 in daten. Pending postings are left out. With no booked
// postings, DTSTART and DTEND are both the day of erzeugtAm.
void auszug(Ausgabe& ziel, const BankAccount& konto, int nummer, Fassung fassung, const QDateTime& erzeugtAm)
{
    const auto b
        = [&](int breite, std::string_view name, QStringView wert) { blattzeile(ziel, breite, name, wert, fassung); };
    const QList<const Posting*> gebucht
        = schreibhilfen::nachBuchungstag(konto.postings, [](const Posting& p) { return !p.isPending; });
    const QDateTime von = gebucht.isEmpty() ? erzeugtAm : gebucht.first()->bookingDate;
    const QDateTime bis = gebucht.isEmpty() ? erzeugtAm : gebucht.last()->bookingDate;
    zeile(ziel, 4, "<STMTTRNRS>");
    b(6, "TRNUID", QString::number(nummer));
    zeile(ziel, 6, "<STATUS>");
    b(8, "CODE", u"0");
    b(8, "SEVERITY", u"INFO");
    zeile(ziel, 6, "</STATUS>");
    zeile(ziel, 6, "<STMTRS>");
    b(8, "CURDEF", konto.currencyCode);
    zeile(ziel, 8, "<BANKACCTFROM>");
    b(10, "BANKID", konto.bankCode());
    b(10, "ACCTID", kontonummer(konto));
    b(10, "ACCTTYPE", u"CHECKING");
    zeile(ziel, 8, "</BANKACCTFROM>");
    zeile(ziel, 8, "<BANKTRANLIST>");
    b(10, "DTSTART", tagText(von));
    b(10, "DTEND", tagText(bis));
    for (const Posting* p : gebucht)
        eintrag(ziel, *p, fassung);
    zeile(ziel, 8, "</BANKTRANLIST>");
    zeile(ziel, 8, "<LEDGERBAL>");
    // The ledger balance is the account's stored balance, dated at the creation time rather than
    // at the last posting.
    b(10, "BALAMT", betragText(konto.balance));
    b(10, "DTASOF", tagText(erzeugtAm));
    zeile(ziel, 8, "</LEDGERBAL>");
    zeile(ziel, 6, "</STMTRS>");
    zeile(ziel, 4, "</STMTTRNRS>");
}

// Built once on first use. It maps each version to its raw value ("1.6", "2.1.1") and its display
// name.
const schreibhilfen::Fassungstabelle<Fassung>& fassungen()
{
    static const schreibhilfen::Fassungstabelle<Fassung> tabelle
        = { { Fassung::eins, u"1.6", u"OFX 1 (SGML)" }, { Fassung::zwei, u"2.1.1", u"OFX 2 (XML)" } };
    return tabelle;
}

} // namespace

// These three, and fromRaw below, only look up the shared table.
const QList<Fassung>& alleFassungen()
{
    return fassungen().alle();
}

QString rawValue(Fassung fassung)
{
    return fassungen().roh(fassung);
}

QString anzeige(Fassung fassung)
{
    return fassungen().anzeige(fassung);
}

} // namespace pq::OFXExport

template <> std::optional<pq::OFXExport::Fassung> pq::fromRaw<pq::OFXExport::Fassung>(const QString& raw)
{
    return OFXExport::fassungen().ausRoh(raw);
}

namespace pq::OFXExport {

// Only version 2 closes leaf elements with end tags.
bool istXML(Fassung fassung)
{
    return fassung == Fassung::zwei;
}

// Without erzeugtAm, the current time is used for DTSERVER, every DTASOF and the range of empty
// statements. The buffer size of 650 bytes per posting plus 2048 is only an initial reservation.
QByteArray daten(const QList<BankAccount>& konten, Fassung fassung, const std::optional<QDateTime>& erzeugtAm)
{
    const schreibhilfen::OrtstageFuerAufruf ortstage;
    const QDateTime erzeugt = erzeugtAm.value_or(QDateTime::currentDateTime());
    qsizetype anzahl = 0;
    for (const BankAccount& konto : konten)
        anzahl += konto.postings.size();
    Ausgabe ziel(anzahl * 650 + 2048);
    const auto b
        = [&](int breite, std::string_view name, QStringView wert) { blattzeile(ziel, breite, name, wert, fassung); };
    // The version 1 header ends in an empty string, which writes the blank line between the header
    // and <OFX>.
    for (const QString& z : kopf(fassung)) {
        ziel.utf8(z);
        ziel.ascii("\r\n");
    }
    zeile(ziel, 0, "<OFX>");
    zeile(ziel, 2, "<SIGNONMSGSRSV1>");
    zeile(ziel, 4, "<SONRS>");
    zeile(ziel, 6, "<STATUS>");
    b(8, "CODE", u"0");
    b(8, "SEVERITY", u"INFO");
    zeile(ziel, 6, "</STATUS>");
    b(6, "DTSERVER", zeitText(erzeugt));
    b(6, "LANGUAGE", u"GER");
    zeile(ziel, 4, "</SONRS>");
    zeile(ziel, 2, "</SIGNONMSGSRSV1>");
    zeile(ziel, 2, "<BANKMSGSRSV1>");
    for (qsizetype i = 0; i < konten.size(); ++i)
        auszug(ziel, konten[i], static_cast<int>(i + 1), fassung, erzeugt);
    zeile(ziel, 2, "</BANKMSGSRSV1>");
    zeile(ziel, 0, "</OFX>");
    return std::move(ziel).fertig();
}

// The same bytes as daten, decoded from UTF-8.
QString text(const QList<BankAccount>& konten, Fassung fassung, const std::optional<QDateTime>& erzeugtAm)
{
    return QString::fromUtf8(daten(konten, fassung, erzeugtAm));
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

// One leaf element as a string, without indent or line end. The value is escaped the same way as
// in the file.
QString blatt(const QString& name, const QString& wert, Fassung fassung)
{
    QString text = u'<' + name + u'>' + maskiert(wert);
    if (istXML(fassung))
        text += u"</" + name + u'>';
    return text;
}

QString maskiert(QStringView text)
{
    Ausgabe aus(text.size() + 16);
    maskiertIn(aus, text);
    return QString::fromUtf8(std::move(aus).fertig());
}

// yyyyMMddHHmmss in local time. For example, 9:05:07 appends "090507" to the day. qMax turns the
// -1 that an invalid time reports into 00.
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
    // Reserves 14 characters so that zeitText can append its six time digits without growing the
    // string.
    text.reserve(14);
    schreibhilfen::ziffern(text, tag.year(), 4);
    schreibhilfen::ziffern(text, tag.month(), 2);
    schreibhilfen::ziffern(text, tag.day(), 2);
    return text;
}

// Amounts with two or fewer decimals are formatted as they are, and only longer ones are rounded
// half-way to two.
QString betragText(const Decimal& betrag)
{
    // Rounded first, so that an amount that rounds to zero has no sign.
    return schreibhilfen::zweiStellen(
        betrag.nachkommastellen() > 2 ? betrag.gerundet(2, Decimal::Rundung::halbWeg) : betrag);
}

// Uses the first of these that applies: a non-empty stored account number, the German account
// number inside the IBAN, the normalised IBAN, and finally the account id.
QString kontonummer(const BankAccount& konto)
{
    if (konto.accountNumber && !konto.accountNumber->isEmpty())
        return *konto.accountNumber;
    if (konto.iban)
        return IBAN::germanAccountNumber(*konto.iban).value_or(IBAN::normalized(*konto.iban));
    return konto.id;
}

// Trims the text first, then keeps at most n graphemes.
QString kuerze(QStringView text, int n)
{
    return Graphem::erste(text.trimmed(), n).toString();
}

} // namespace pq::OFXExport
