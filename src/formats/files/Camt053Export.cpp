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
    QString ergebnis;
    ergebnis.reserve(text.size());
    schreibhilfen::jedesZeichen(text, [&ergebnis](QStringView zeichen, char32_t punkt) {
        if (istXmlZeichen(punkt))
            ergebnis += zeichen;
    });
    return ergebnis;
}

// A text for an element of at most `laenge` characters, escaped.
QString gekuerzt(QStringView text, qsizetype laenge)
{
    return escape(Graphem::hoechstensCodepunkte(lesbar(text), laenge));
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
    const QString normalisiert = IBAN::normalized(*iban);
    if (!IBAN::isValid(normalisiert))
        return std::nullopt;
    return normalisiert;
}

QString saldozeile(const QString& code, const Decimal& betrag, const QString& waehrung, const QDateTime& am)
{
    return u"\t\t\t<Bal><Tp><CdOrPrtry><Cd>"_s + code + u"</Cd></CdOrPrtry></Tp><Amt Ccy=\""_s + escape(waehrung)
        + u"\">"_s + betragText(betrag) + u"</Amt><CdtDbtInd>"_s + (betrag.isNegative() ? u"DBIT"_s : u"CRDT"_s)
        + u"</CdtDbtInd><Dt><Dt>"_s + Posting::tagText(schreibhilfen::lokalerTag(am)) + u"</Dt></Dt></Bal>"_s;
}

struct Eigen
{
    QString name;
    std::optional<QString> iban;
};

void eintrag(QString& ziel, Fassung fassung, const Posting& p, const Eigen& eigen)
{
    const bool soll = p.amount.isNegative();
    ziel += u"\t\t\t<Ntry>\n"_s;
    ziel += u"\t\t\t\t<Amt Ccy=\""_s + escape(p.currencyCode) + u"\">"_s + betragText(p.amount) + u"</Amt>\n"_s;
    ziel += u"\t\t\t\t<CdtDbtInd>"_s + (soll ? u"DBIT"_s : u"CRDT"_s) + u"</CdtDbtInd>\n"_s;
    ziel += u"\t\t\t\t"_s + status(fassung, p.isPending ? u"PDNG"_s : u"BOOK"_s) + u'\n';
    ziel += u"\t\t\t\t<BookgDt><Dt>"_s + Posting::tagText(schreibhilfen::lokalerTag(p.bookingDate))
        + u"</Dt></BookgDt>\n"_s;
    if (p.valueDate)
        ziel += u"\t\t\t\t<ValDt><Dt>"_s + Posting::tagText(schreibhilfen::lokalerTag(*p.valueDate))
            + u"</Dt></ValDt>\n"_s;
    // The bank transaction code is mandatory in both schemas; we know none, and an empty
    // element is allowed.
    ziel += u"\t\t\t\t<BkTxCd/>\n"_s;
    ziel += u"\t\t\t\t<NtryDtls><TxDtls>\n"_s;
    const std::optional<QString> gegenIBAN = gueltigeIBAN(p.counterpartyIBAN);
    ziel += u"\t\t\t\t\t<RltdPties>"_s;
    if (soll) {
        ziel += partei(fassung, u"Dbtr"_s, eigen.name, eigen.iban);
        ziel += partei(fassung, u"Cdtr"_s, p.counterpartyName, gegenIBAN);
    } else {
        ziel += partei(fassung, u"Dbtr"_s, p.counterpartyName, gegenIBAN);
        ziel += partei(fassung, u"Cdtr"_s, eigen.name, eigen.iban);
    }
    ziel += u"</RltdPties>\n"_s;
    const QStringList zweck = zweckstuecke(p.purpose);
    if (!zweck.isEmpty()) {
        ziel += u"\t\t\t\t\t<RmtInf>"_s;
        for (const QString& stueck : zweck)
            ziel += u"<Ustrd>"_s + escape(stueck) + u"</Ustrd>"_s;
        ziel += u"</RmtInf>\n"_s;
    }
    // The posting's own id is 64 characters long, more than NtryRef (35) may hold.
    if (!lesbar(p.id).isEmpty())
        ziel += u"\t\t\t\t\t<AddtlTxInf>"_s + gekuerzt(p.id, max500) + u"</AddtlTxInf>\n"_s;
    ziel += u"\t\t\t\t</TxDtls></NtryDtls>\n"_s;
    if (p.transactionText && !lesbar(*p.transactionText).isEmpty())
        ziel += u"\t\t\t\t<AddtlNtryInf>"_s + gekuerzt(*p.transactionText, max500) + u"</AddtlNtryInf>\n"_s;
    ziel += u"\t\t\t</Ntry>\n"_s;
}

void auszug(QString& ziel, const BankAccount& konto, Fassung fassung, const QDateTime& erzeugtAm, const QString& id)
{
    Decimal anfang = konto.balance;
    std::optional<QDateTime> fruehester;
    for (const Posting& p : konto.postings) {
        if (!p.isPending)
            anfang -= p.amount;
        if (!fruehester || p.bookingDate < *fruehester)
            fruehester = p.bookingDate;
    }
    const QList<const Posting*> eintraege
        = schreibhilfen::nachBuchungstag(konto.postings, [](const Posting&) { return true; });
    const QString inhaber = konto.owner ? konto.owner->trimmed() : QString();
    const Eigen eigen { inhaber.isEmpty() ? konto.displayName : *konto.owner, gueltigeIBAN(konto.iban) };

    ziel += u"\t\t<Stmt>\n"_s;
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
        ziel += u"\t\t\t\t<Id><Othr><Id>"_s + gekuerzt(nummer, max34) + u"</Id></Othr></Id>\n"_s;
    }
    ziel += u"\t\t\t\t<Ccy>"_s + escape(konto.currencyCode) + u"</Ccy>\n"_s;
    if (!lesbar(konto.displayName).isEmpty())
        ziel += u"\t\t\t\t<Nm>"_s + gekuerzt(konto.displayName, max70) + u"</Nm>\n"_s;
    if (!lesbar(inhaber).isEmpty())
        ziel += u"\t\t\t\t<Ownr><Nm>"_s + gekuerzt(*konto.owner, max140) + u"</Nm></Ownr>\n"_s;
    if (const std::optional<QString> bic = bicFuer(fassung, konto.bic)) {
        const QString element = fassung == Fassung::zwei ? u"BIC"_s : u"BICFI"_s;
        ziel += u"\t\t\t\t<Svcr><FinInstnId><"_s + element + u'>' + *bic + u"</"_s + element
            + u"></FinInstnId></Svcr>\n"_s;
    }
    ziel += u"\t\t\t</Acct>\n"_s;
    ziel += saldozeile(u"PRCD"_s, anfang, konto.currencyCode, fruehester.value_or(erzeugtAm)) + u'\n';
    ziel += saldozeile(u"CLBD"_s, konto.balance, konto.currencyCode, erzeugtAm) + u'\n';
    for (const Posting* p : eintraege)
        eintrag(ziel, fassung, *p, eigen);
    ziel += u"\t\t</Stmt>\n"_s;
}

} // namespace

const QList<Fassung>& alleFassungen()
{
    static const QList<Fassung> fassungen = { Fassung::zwei, Fassung::acht };
    return fassungen;
}

QString rawValue(Fassung fassung)
{
    return fassung == Fassung::zwei ? u"camt.053.001.02"_s : u"camt.053.001.08"_s;
}

} // namespace pq::Camt053Export

template <> std::optional<pq::Camt053Export::Fassung> pq::fromRaw<pq::Camt053Export::Fassung>(const QString& raw)
{
    return ausFaellen<Camt053Export::Fassung>(Camt053Export::alleFassungen(), raw);
}

namespace pq::Camt053Export {

QString anzeige(Fassung fassung)
{
    return fassung == Fassung::zwei ? u"Version 2"_s : u"Version 8"_s;
}

QString namensraum(Fassung fassung)
{
    return u"urn:iso:std:iso:20022:tech:xsd:"_s + rawValue(fassung);
}

QString status(Fassung fassung, const QString& code)
{
    if (fassung == Fassung::zwei)
        return u"<Sts>"_s + code + u"</Sts>"_s;
    return u"<Sts><Cd>"_s + code + u"</Cd></Sts>"_s;
}

QString partei(Fassung fassung, const QString& rolle, const QString& name, const std::optional<QString>& iban)
{
    // Nm must hold at least one character; an unnamed party is an empty element.
    const QString nm = lesbar(name).isEmpty() ? QString() : u"<Nm>"_s + gekuerzt(name, max140) + u"</Nm>"_s;
    QString text = u'<' + rolle + u'>' + (fassung == Fassung::zwei ? nm : u"<Pty>"_s + nm + u"</Pty>"_s) + u"</"_s
        + rolle + u'>';
    if (iban && !iban->isEmpty())
        text += u'<' + rolle + u"Acct><Id><IBAN>"_s + escape(*iban) + u"</IBAN></Id></"_s + rolle + u"Acct>"_s;
    return text;
}

QString xml(const QList<BankAccount>& konten, Fassung fassung, const std::optional<QDateTime>& erzeugtAm,
    const std::optional<QString>& nachrichtID)
{
    const schreibhilfen::OrtstageFuerAufruf ortstage;
    const QDateTime erzeugt = erzeugtAm.value_or(QDateTime::currentDateTime());
    const QString id = nachrichtID.value_or(u"PQSF"_s + QString::number(QDateTime::currentSecsSinceEpoch()));
    qsizetype anzahl = 0;
    for (const BankAccount& konto : konten)
        anzahl += konto.postings.size();
    QString ziel;
    ziel.reserve(anzahl * 800);
    ziel += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s;
    ziel += u"<Document xmlns=\""_s + namensraum(fassung)
        + u"\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"_s;
    ziel += u"\t<BkToCstmrStmt>\n"_s;
    ziel += u"\t\t<GrpHdr>\n"_s;
    ziel += u"\t\t\t<MsgId>"_s + gekuerzt(id, 35) + u"</MsgId>\n"_s;
    ziel += u"\t\t\t<CreDtTm>"_s + zeitpunkt(erzeugt) + u"</CreDtTm>\n"_s;
    ziel += u"\t\t\t<MsgPgntn><PgNb>1</PgNb><LastPgInd>true</LastPgInd></MsgPgntn>\n"_s;
    ziel += u"\t\t</GrpHdr>\n"_s;
    for (qsizetype i = 0; i < konten.size(); ++i)
        auszug(ziel, konten[i], fassung, erzeugt, id + u'-' + QString::number(i + 1));
    ziel += u"\t</BkToCstmrStmt>\n"_s;
    ziel += u"</Document>\n"_s;
    return ziel;
}

QString escape(QStringView text)
{
    QString ergebnis;
    ergebnis.reserve(text.size() + 8);
    schreibhilfen::jedesZeichen(text, [&ergebnis](QStringView zeichen, char32_t punkt) {
        switch (punkt) {
        case U'&':
            ergebnis += u"&amp;";
            break;
        case U'<':
            ergebnis += u"&lt;";
            break;
        case U'>':
            ergebnis += u"&gt;";
            break;
        case U'"':
            ergebnis += u"&quot;";
            break;
        case U'\'':
            ergebnis += u"&apos;";
            break;
        default:
            if (istXmlZeichen(punkt))
                ergebnis += zeichen;
        }
    });
    return ergebnis;
}

QString zeitpunkt(const QDateTime& zeitpunkt)
{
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
    schreibhilfen::ziffern(text, qMax(zeit.hour(), 0), 2);
    text += u':';
    schreibhilfen::ziffern(text, qMax(zeit.minute(), 0), 2);
    text += u':';
    schreibhilfen::ziffern(text, qMax(zeit.second(), 0), 2);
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
    const auto abschliessen = [&] {
        if (!stueck.isEmpty())
            stuecke.append(stueck);
        stueck.clear();
        stueckPunkte = 0;
    };
    const auto punkte = [](QStringView t) {
        return t.size() - std::count_if(t.begin(), t.end(), [](QChar c) { return c.isLowSurrogate(); });
    };
    const QString text = lesbar(zweck);
    for (QStringView wort : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype wortPunkte = punkte(wort);
        if (!stueck.isEmpty() && stueckPunkte + 1 + wortPunkte <= max140) {
            stueck += u' ';
            stueck += wort;
            stueckPunkte += 1 + wortPunkte;
            continue;
        }
        abschliessen();
        // A word longer than one piece is cut where it must be.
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
