/*
 * Writes ISO 20022 camt.053 statements as UTF-8 XML into a schreibhilfen::Ausgabe. `daten` writes
 * the XML declaration and group header, then one Stmt per account through `auszug`, which writes
 * the account block, an opening and a closing balance through `saldozeile` and one Ntry per
 * posting through `eintrag`. Every free text passes the same chain: characters XML cannot hold are
 * dropped, the rest is escaped and, where the schema limits the length, cut by code points. The
 * Fassung chooses between the shapes of version 2 and version 8: the Sts element, the Pty wrapper,
 * the BIC element and its pattern.
 */
#include "formats/files/Camt053Export.h"

#include "formats/files/Schreibhilfen.h"
#include "model/Graphem.h"
#include "model/IBAN.h"
#include "model/Posting.h"
#include "model/RawValue.h"

#include <QRegularExpression>

namespace pq::Camt053Export {

using namespace Qt::StringLiterals;

namespace {

// The schemas' text lengths (Max35Text, Max70Text …), counted in characters.
constexpr qsizetype max34 = 34;
constexpr qsizetype max70 = 70;
constexpr qsizetype max140 = 140;
constexpr qsizetype max500 = 500;

// Takes a code point: tab and LF pass, every other C0 control, CR, DEL and the C1 range fail, as
// do U+FFFE and U+FFFF. hatLesbares and jedesZweckstueck screen surrogate code units themselves
// before calling it.
bool istXmlZeichen(char32_t c)
{
    if (c == u'\t' || c == u'\n')
        return true;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return false; // other control characters, CR included
    return c != 0xFFFE && c != 0xFFFF;
}

// The text as it will stand after escaping and reading back: without the characters escape drops.
QString lesbar(QStringView text)
{
    // Reserves the input's size, as the result can only be shorter; each character is kept or
    // dropped whole, judged by its code point.
    QString ergebnis;
    ergebnis.reserve(text.size());
    schreibhilfen::jedesZeichen(text, [&ergebnis](QStringView zeichen, char32_t punkt) {
        if (istXmlZeichen(punkt))
            ergebnis += zeichen;
    });
    return ergebnis;
}

using schreibhilfen::Ausgabe;

// `escape` straight into the file's bytes.
void escapeIn(Ausgabe& aus, QStringView text)
{
    // zeichenweise hands single code units to the first callback and whole code points to the
    // second. grundentitaet writes what it escapes itself and reports it; quote and apostrophe
    // become entities too, so the text also fits inside attributes such as Ccy. A code point
    // flagged `einzeln` is dropped.
    schreibhilfen::zeichenweise(
        aus, text,
        [&aus](char16_t c) {
            if (schreibhilfen::grundentitaet(aus, c))
                return;
            if (c == u'"')
                aus.ascii("&quot;");
            else if (c == u'\'')
                aus.ascii("&apos;");
            else if (istXmlZeichen(c))
                aus.zeichen(char(c));
        },
        [&aus](char32_t punkt, bool einzeln) {
            if (!einzeln && istXmlZeichen(punkt))
                aus.punkt(punkt);
        });
}

// Whether anything of the text is left after escaping.
bool hatLesbares(QStringView text)
{
    // Stops at the first character that would survive escaping; a high surrogate counts only when
    // a low one follows, and lone surrogates are skipped. A text of nothing but CRs and control
    // characters gives false.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
                return true; // every character beyond the BMP is allowed
        } else if (!QChar::isSurrogate(u) && istXmlZeichen(u)) {
            return true;
        }
    }
    return false;
}

// A text for an element of at most `laenge` characters, escaped.
void gekuerztIn(Ausgabe& aus, QStringView text, qsizetype laenge)
{
    // A text of no more code units than the limit needs no cut, and escaping drops what
    // `lesbar` would.
    if (text.size() <= laenge)
        escapeIn(aus, text);
    else
        escapeIn(aus, Graphem::hoechstensCodepunkte(lesbar(text), laenge));
}

// Unlike gekuerztIn this always filters and cuts before escaping, and returns the escaped text for
// the statement head that is built as a string.
QString gekuerzt(QStringView text, qsizetype laenge)
{
    return escape(Graphem::hoechstensCodepunkte(lesbar(text), laenge));
}

void tagIn(Ausgabe& aus, const QDateTime& zeitpunkt)
{
    const QDate tag = schreibhilfen::lokalerTag(zeitpunkt);
    // Only years 1 to 9999 fit the four-digit ISO form; others fall back to Posting::tagText.
    if (tag.year() >= 1 && tag.year() <= 9999)
        aus.isoTag(tag);
    else
        aus.utf8(Posting::tagText(tag));
}

void betragIn(Ausgabe& aus, const Decimal& wert)
{
    // Written without sign, the direction going into CdtDbtInd; more than two decimals are rounded
    // with halbWeg, and the separator is a point.
    const Decimal a = wert.abs();
    aus.cents(a.nachkommastellen() > 2 ? a.gerundet(2, Decimal::Rundung::halbWeg) : a, '.');
}

// Writes the role element, in version 8 wrapping a Pty, with an optional Nm, and after its closing
// tag a role-plus-Acct element holding the IBAN. Version 8, role Dbtr and name A give
// <Dbtr><Pty><Nm>A</Nm></Pty></Dbtr>; version 2 leaves out Pty.
void parteiIn(
    Ausgabe& aus, Fassung fassung, std::string_view rolle, const QString& name, const std::optional<QString>& iban)
{
    aus.zeichen('<');
    aus.ascii(rolle);
    aus.zeichen('>');
    if (fassung == Fassung::acht)
        aus.ascii("<Pty>");
    // Nm must hold at least one character; an unnamed party is an empty element.
    if (hatLesbares(name)) {
        aus.ascii("<Nm>");
        gekuerztIn(aus, name, 140);
        aus.ascii("</Nm>");
    }
    if (fassung == Fassung::acht)
        aus.ascii("</Pty>");
    aus.ascii("</");
    aus.ascii(rolle);
    aus.zeichen('>');
    // A missing or empty IBAN leaves out the whole account element.
    if (iban && !iban->isEmpty()) {
        aus.zeichen('<');
        aus.ascii(rolle);
        aus.ascii("Acct><Id><IBAN>");
        escapeIn(aus, *iban);
        aus.ascii("</IBAN></Id></");
        aus.ascii(rolle);
        aus.ascii("Acct>");
    }
}

// The purpose chunks, without building a list for the common purpose that is one chunk.
template <class Fn> void jedesZweckstueck(const QString& zweck, Fn&& weiter)
{
    // The fast path takes a purpose that zweckstuecke would return unchanged as its only chunk:
    // non-empty, at most 140 code units, no outer or double blanks, no surrogates and nothing
    // escaping drops. An empty purpose goes the long way and yields no chunk.
    const bool einStueck = !zweck.isEmpty() && zweck.size() <= 140 && zweck.front() != u' ' && zweck.back() != u' '
        && !zweck.contains(u"  ") && std::all_of(zweck.begin(), zweck.end(), [](QChar c) {
               return !c.isSurrogate() && istXmlZeichen(c.unicode());
           });
    if (einStueck) {
        weiter(QStringView(zweck));
        return;
    }
    for (const QString& stueck : zweckstuecke(zweck))
        weiter(QStringView(stueck));
}

bool passt(const QString& text, const QRegularExpression& muster)
{
    return muster.match(text).hasMatch();
}

// The BIC when it has the form the version's schema demands.
std::optional<QString> bicFuer(Fassung fassung, const std::optional<QString>& bic)
{
    if (!bic)
        return std::nullopt;
    // Built once. The version 2 pattern demands letters in the first six places, the version 8
    // pattern allows digits in the first four. The text is trimmed but not upper-cased, so a
    // lower-case BIC does not match.
    static const QRegularExpression bic02(u"^[A-Z]{6}[A-Z2-9][A-NP-Z0-9]([A-Z0-9]{3})?$"_s);
    static const QRegularExpression bicfi08(u"^[A-Z0-9]{4}[A-Z]{2}[A-Z0-9]{2}([A-Z0-9]{3})?$"_s);
    const QString text = bic->trimmed();
    if (!passt(text, fassung == Fassung::zwei ? bic02 : bicfi08))
        return std::nullopt;
    return text;
}

// The normalised IBAN when it is one; the schema's pattern refuses anything else.
std::optional<QString> gueltigeIBAN(const std::optional<QString>& iban)
{
    if (!iban)
        return std::nullopt;
    // The element then holds the normalised form, not the text as stored.
    const QString normalisiert = IBAN::normalized(*iban);
    if (!IBAN::isValid(normalisiert))
        return std::nullopt;
    return normalisiert;
}

void saldozeile(
    Ausgabe& aus, std::string_view code, const Decimal& betrag, const QString& waehrung, const QDateTime& am)
{
    // The amount is absolute; a negative balance is marked DBIT, zero and positive ones CRDT.
    aus.ascii("\t\t\t<Bal><Tp><CdOrPrtry><Cd>");
    aus.ascii(code);
    aus.ascii("</Cd></CdOrPrtry></Tp><Amt Ccy=\"");
    escapeIn(aus, waehrung);
    aus.ascii("\">");
    betragIn(aus, betrag);
    aus.ascii("</Amt><CdtDbtInd>");
    aus.ascii(betrag.isNegative() ? "DBIT" : "CRDT");
    aus.ascii("</CdtDbtInd><Dt><Dt>");
    tagIn(aus, am);
    aus.ascii("</Dt></Dt></Bal>\n");
}

// The own account as a party: the name and valid IBAN set opposite each counterparty.
struct Eigen
{
    QString name;
    std::optional<QString> iban;
};

void eintrag(Ausgabe& ziel, Fassung fassung, const Posting& p, const Eigen& eigen)
{
    // A negative amount makes the own account the debtor and the counterparty the creditor;
    // otherwise the roles swap.
    const bool soll = p.amount.isNegative();
    ziel.ascii("\t\t\t<Ntry>\n\t\t\t\t<Amt Ccy=\"");
    escapeIn(ziel, p.currencyCode);
    ziel.ascii("\">");
    betragIn(ziel, p.amount);
    ziel.ascii("</Amt>\n\t\t\t\t<CdtDbtInd>");
    ziel.ascii(soll ? "DBIT" : "CRDT");
    ziel.ascii("</CdtDbtInd>\n\t\t\t\t");
    // Pending postings are PDNG, booked ones BOOK; version 2 writes the code straight into Sts,
    // version 8 inside Cd.
    const std::string_view code = p.isPending ? "PDNG" : "BOOK";
    ziel.ascii(fassung == Fassung::zwei ? "<Sts>" : "<Sts><Cd>");
    ziel.ascii(code);
    ziel.ascii(fassung == Fassung::zwei ? "</Sts>\n" : "</Cd></Sts>\n");
    ziel.ascii("\t\t\t\t<BookgDt><Dt>");
    tagIn(ziel, p.bookingDate);
    ziel.ascii("</Dt></BookgDt>\n");
    if (p.valueDate) {
        ziel.ascii("\t\t\t\t<ValDt><Dt>");
        tagIn(ziel, *p.valueDate);
        ziel.ascii("</Dt></ValDt>\n");
    }
    // The bank transaction code is mandatory in both schemas; we know none, and an empty
    // element is allowed.
    ziel.ascii("\t\t\t\t<BkTxCd/>\n\t\t\t\t<NtryDtls><TxDtls>\n\t\t\t\t\t<RltdPties>");
    // Checked once and used for whichever role the counterparty takes.
    const std::optional<QString> gegenIBAN = gueltigeIBAN(p.counterpartyIBAN);
    if (soll) {
        parteiIn(ziel, fassung, "Dbtr", eigen.name, eigen.iban);
        parteiIn(ziel, fassung, "Cdtr", p.counterpartyName, gegenIBAN);
    } else {
        parteiIn(ziel, fassung, "Dbtr", p.counterpartyName, gegenIBAN);
        parteiIn(ziel, fassung, "Cdtr", eigen.name, eigen.iban);
    }
    ziel.ascii("</RltdPties>\n");
    // RmtInf is opened at the first chunk only, so a purpose without chunks leaves no empty
    // RmtInf.
    bool zweck = false;
    jedesZweckstueck(p.purpose, [&](QStringView stueck) {
        if (!zweck)
            ziel.ascii("\t\t\t\t\t<RmtInf>");
        zweck = true;
        ziel.ascii("<Ustrd>");
        escapeIn(ziel, stueck);
        ziel.ascii("</Ustrd>");
    });
    if (zweck)
        ziel.ascii("</RmtInf>\n");
    // The posting's own id is 64 characters long, more than NtryRef (35) may hold.
    const QString kennung = p.id.text();
    // The id goes into AddtlTxInf, cut to 500 characters, and is left out when nothing of it
    // survives escaping.
    if (hatLesbares(kennung)) {
        ziel.ascii("\t\t\t\t\t<AddtlTxInf>");
        gekuerztIn(ziel, kennung, max500);
        ziel.ascii("</AddtlTxInf>\n");
    }
    ziel.ascii("\t\t\t\t</TxDtls></NtryDtls>\n");
    // The optional transaction text is treated like the id: left out when unreadable, cut to 500.
    if (p.transactionText && hatLesbares(*p.transactionText)) {
        ziel.ascii("\t\t\t\t<AddtlNtryInf>");
        gekuerztIn(ziel, *p.transactionText, max500);
        ziel.ascii("</AddtlNtryInf>\n");
    }
    ziel.ascii("\t\t\t</Ntry>\n");
}

void auszug(Ausgabe& aus, const BankAccount& konto, Fassung fassung, const QDateTime& erzeugtAm, const QString& id)
{
    // The opening balance is the current balance minus every booked posting; pending ones are left
    // out. With balance 100, booked +30 and −10 and a pending −5 it is 100 − 30 + 10 = 80.
    Decimal anfang = konto.balance;
    std::optional<QDateTime> fruehester;
    for (const Posting& p : konto.postings) {
        if (!p.isPending)
            anfang -= p.amount;
        // The earliest booking date of any posting, pending included, dates the opening balance;
        // with no postings the creation time is used.
        if (!fruehester || p.bookingDate < *fruehester)
            fruehester = p.bookingDate;
    }
    // Every posting, ordered by nachBuchungstag, as pointers into konto.postings.
    const QList<const Posting*> eintraege
        = schreibhilfen::nachBuchungstag(konto.postings, [](const Posting&) { return true; });
    // The trimmed owner only decides emptiness; the name written keeps the untrimmed owner, and a
    // blank owner gives way to the display name.
    const QString inhaber = konto.owner ? konto.owner->trimmed() : QString();
    const Eigen eigen { inhaber.isEmpty() ? konto.displayName : *konto.owner, gueltigeIBAN(konto.iban) };

    // The statement's head is short: built as text, then written.
    QString ziel;
    ziel += u"\t\t<Stmt>\n"_s;
    // The statement id is cut to 35 characters like MsgId.
    ziel += u"\t\t\t<Id>"_s + gekuerzt(id, 35) + u"</Id>\n"_s;
    ziel += u"\t\t\t<ElctrncSeqNb>0</ElctrncSeqNb>\n"_s;
    ziel += u"\t\t\t<CreDtTm>"_s + zeitpunkt(erzeugtAm) + u"</CreDtTm>\n"_s;
    ziel += u"\t\t\t<Acct>\n"_s;
    if (eigen.iban) {
        ziel += u"\t\t\t\t<Id><IBAN>"_s + *eigen.iban + u"</IBAN></Id>\n"_s;
    } else {
        // Othr/Id must not be empty: an empty account number gives way to the account's id.
        const QString nummer = konto.accountNumber && !lesbar(*konto.accountNumber).trimmed().isEmpty()
            ? *konto.accountNumber
            : konto.id;
        // The account number counts as empty when only blanks remain after dropping unreadable
        // characters; then the account's id is used instead, cut to 34.
        ziel += u"\t\t\t\t<Id><Othr><Id>"_s + gekuerzt(nummer, max34) + u"</Id></Othr></Id>\n"_s;
    }
    ziel += u"\t\t\t\t<Ccy>"_s + escape(konto.currencyCode) + u"</Ccy>\n"_s;
    if (!lesbar(konto.displayName).isEmpty())
        ziel += u"\t\t\t\t<Nm>"_s + gekuerzt(konto.displayName, max70) + u"</Nm>\n"_s;
    if (!lesbar(inhaber).isEmpty())
        ziel += u"\t\t\t\t<Ownr><Nm>"_s + gekuerzt(*konto.owner, max140) + u"</Nm></Ownr>\n"_s;
    // A BIC that fails the version's pattern leaves out Svcr altogether.
    if (const std::optional<QString> bic = bicFuer(fassung, konto.bic)) {
        const QString element = fassung == Fassung::zwei ? u"BIC"_s : u"BICFI"_s;
        ziel += u"\t\t\t\t<Svcr><FinInstnId><"_s + element + u'>' + *bic + u"</"_s + element
            + u"></FinInstnId></Svcr>\n"_s;
    }
    ziel += u"\t\t\t</Acct>\n"_s;
    // The head goes out as one UTF-8 write before the balances and entries.
    aus.utf8(ziel);
    // The derived opening balance goes under PRCD, then the current balance under CLBD, dated at
    // the creation time.
    saldozeile(aus, "PRCD", anfang, konto.currencyCode, fruehester.value_or(erzeugtAm));
    saldozeile(aus, "CLBD", konto.balance, konto.currencyCode, erzeugtAm);
    for (const Posting* p : eintraege)
        eintrag(aus, fassung, *p, eigen);
    aus.ascii("\t\t</Stmt>\n");
}

// One static table links each version to its raw value and display text; the public functions and
// fromRaw read it.
const schreibhilfen::Fassungstabelle<Fassung>& fassungen()
{
    static const schreibhilfen::Fassungstabelle<Fassung> tabelle
        = { { Fassung::zwei, u"camt.053.001.02", u"Version 2" }, { Fassung::acht, u"camt.053.001.08", u"Version 8" } };
    return tabelle;
}

} // namespace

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

} // namespace pq::Camt053Export

// Turns a raw value such as camt.053.001.08 back into its version through the same table.
template <> std::optional<pq::Camt053Export::Fassung> pq::fromRaw<pq::Camt053Export::Fassung>(const QString& raw)
{
    return Camt053Export::fassungen().ausRoh(raw);
}

namespace pq::Camt053Export {

// For version 2 this gives urn:iso:std:iso:20022:tech:xsd:camt.053.001.02.
QString namensraum(Fassung fassung)
{
    return u"urn:iso:std:iso:20022:tech:xsd:"_s + rawValue(fassung);
}

// The code is inserted as given, without escaping, in the same Sts shape eintrag writes.
QString status(Fassung fassung, const QString& code)
{
    if (fassung == Fassung::zwei)
        return u"<Sts>"_s + code + u"</Sts>"_s;
    return u"<Sts><Cd>"_s + code + u"</Cd></Sts>"_s;
}

QString partei(Fassung fassung, const QString& rolle, const QString& name, const std::optional<QString>& iban)
{
    // The role goes through UTF-8 because parteiIn takes a byte view; the written bytes are
    // decoded back into a QString.
    const QByteArray r = rolle.toUtf8();
    Ausgabe aus(256);
    parteiIn(aus, fassung, std::string_view(r.constData(), size_t(r.size())), name, iban);
    return QString::fromUtf8(std::move(aus).fertig());
}

QByteArray daten(const QList<BankAccount>& konten, Fassung fassung, const std::optional<QDateTime>& erzeugtAm,
    const std::optional<QString>& nachrichtID)
{
    const schreibhilfen::OrtstageFuerAufruf ortstage;
    // Both defaults are taken once, so the group header and every statement share the same time
    // and id.
    const QDateTime erzeugt = erzeugtAm.value_or(QDateTime::currentDateTime());
    // Statement ids derive from this one: id X and two accounts give X-1 and X-2.
    const QString id = nachrichtID.value_or(u"PQSF"_s + QString::number(QDateTime::currentSecsSinceEpoch()));
    qsizetype anzahl = 0;
    for (const BankAccount& konto : konten)
        anzahl += konto.postings.size();
    QString kopf;
    kopf += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s;
    kopf += u"<Document xmlns=\""_s + namensraum(fassung)
        + u"\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"_s;
    kopf += u"\t<BkToCstmrStmt>\n"_s;
    kopf += u"\t\t<GrpHdr>\n"_s;
    kopf += u"\t\t\t<MsgId>"_s + gekuerzt(id, 35) + u"</MsgId>\n"_s;
    kopf += u"\t\t\t<CreDtTm>"_s + zeitpunkt(erzeugt) + u"</CreDtTm>\n"_s;
    kopf += u"\t\t\t<MsgPgntn><PgNb>1</PgNb><LastPgInd>true</LastPgInd></MsgPgntn>\n"_s;
    kopf += u"\t\t</GrpHdr>\n"_s;
    // Capacity guess: 900 bytes per posting plus 4096 for the headers.
    Ausgabe aus(anzahl * 900 + 4096);
    aus.utf8(kopf);
    for (qsizetype i = 0; i < konten.size(); ++i)
        auszug(aus, konten[i], fassung, erzeugt, id + u'-' + QString::number(i + 1));
    aus.ascii("\t</BkToCstmrStmt>\n</Document>\n");
    return std::move(aus).fertig();
}

QString xml(const QList<BankAccount>& konten, Fassung fassung, const std::optional<QDateTime>& erzeugtAm,
    const std::optional<QString>& nachrichtID)
{
    return QString::fromUtf8(daten(konten, fassung, erzeugtAm, nachrichtID));
}

QString escape(QStringView text)
{
    Ausgabe aus(text.size() + 16);
    escapeIn(aus, text);
    return QString::fromUtf8(std::move(aus).fertig());
}

QString zeitpunkt(const QDateTime& zeitpunkt)
{
    // Date and time come from local time, followed by the local offset.
    const QDateTime lokal = zeitpunkt.toLocalTime();
    const QDate tag = lokal.date();
    const QTime zeit = lokal.time();
    QString text;
    text.reserve(25);
    schreibhilfen::ziffern(text, tag.year(), 4);
    text += u'-';
    schreibhilfen::ziffern(text, tag.month(), 2);
    text += u'-';
    schreibhilfen::ziffern(text, tag.day(), 2);
    text += u'T';
    // qMax keeps an invalid time, whose parts are −1, from writing a minus sign.
    schreibhilfen::ziffern(text, qMax(zeit.hour(), 0), 2);
    text += u':';
    schreibhilfen::ziffern(text, qMax(zeit.minute(), 0), 2);
    text += u':';
    schreibhilfen::ziffern(text, qMax(zeit.second(), 0), 2);
    // The offset in seconds becomes ±hh:mm: 7200 gives +02:00, −16200 gives −04:30; an invalid
    // time gives +00:00.
    const int versatz = lokal.isValid() ? lokal.offsetFromUtc() : 0;
    text += versatz < 0 ? u'-' : u'+';
    schreibhilfen::ziffern(text, std::abs(versatz) / 3600, 2);
    text += u':';
    schreibhilfen::ziffern(text, std::abs(versatz) % 3600 / 60, 2);
    return text;
}

QString betragText(const Decimal& betrag)
{
    return schreibhilfen::betragMitPunkt(betrag);
}

QString tagText(const QDateTime& datum)
{
    return Posting::tagText(datum);
}

QStringList zweckstuecke(const QString& zweck)
{
    QStringList stuecke;
    QString stueck;
    qsizetype stueckPunkte = 0;
    // Appends the running chunk if it has text and starts a fresh one.
    const auto abschliessen = [&] {
        if (!stueck.isEmpty())
            stuecke.append(stueck);
        stueck.clear();
        stueckPunkte = 0;
    };
    // Counts code points: a surrogate pair counts once, since only its low half is subtracted.
    const auto punkte = [](QStringView t) {
        return t.size() - std::count_if(t.begin(), t.end(), [](QChar c) { return c.isLowSurrogate(); });
    };
    // Unreadable characters go first; the split at blanks skips empty parts, so runs of blanks
    // collapse to one.
    const QString text = lesbar(zweck);
    for (QStringView wort : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype wortPunkte = punkte(wort);
        // Greedy packing: a word joins the chunk while the blank and the word still fit in 140
        // code points; words of 100 and 39 make 140 and fit, one of 40 would start a new chunk.
        if (!stueck.isEmpty() && stueckPunkte + 1 + wortPunkte <= max140) {
            stueck += u' ';
            stueck += wort;
            stueckPunkte += 1 + wortPunkte;
            continue;
        }
        abschliessen();
        // A word longer than one chunk is cut where it must be.
        while (punkte(wort) > max140) {
            const QStringView kopf = Graphem::hoechstensCodepunkte(wort, max140);
            if (kopf.isEmpty())
                break;
            stuecke.append(kopf.toString());
            wort = wort.sliced(kopf.size());
        }
        stueck = wort.toString();
        stueckPunkte = punkte(wort);
    }
    abschliessen();
    return stuecke;
}

} // namespace pq::Camt053Export
