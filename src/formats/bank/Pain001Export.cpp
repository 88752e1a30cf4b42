/*
 * Turns a client and a list of credit transfers into pain.001 XML text, and provides the helpers
 * the writer shares: escaping, date and amount formats, SEPA character transliteration and input
 * checks. `xml` checks the version and the debtor, then has a `PainDokument` write the header, the
 * payment-information lines and one `transaktion` block per item, then the closing tags. Each
 * check throws `Fehler` before a bad value could reach the output. `daten` is `xml` with a fresh
 * message id and the current time, encoded as UTF-8.
 */
#include "formats/bank/Pain001Export.h"

#include "formats/bank/PainDokument.h"

#include "model/GlaeubigerID.h"
#include "model/Lastschriftregeln.h"
#include "model/Sepazeichen.h"
#include "model/Uuid.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace pq::Pain001Export {

namespace {

// Built once on first use and shared by `istBIC` and `pruefung::bic`. It accepts 8 or 11
// characters; the eighth may not be the letter O.
const QRegularExpression& pain001BicForm()
{
    static const QRegularExpression form(u"^[A-Z]{6}[A-Z2-9][A-NP-Z0-9]([A-Z0-9]{3})?$"_s);
    return form;
}

// An optional code (BIC, country) without blanks in upper case: absent when absent or empty,
// refused with `fehler` (naming `wer` and the start of the input) when not of `form`.
std::optional<QString> code(const std::optional<QString>& text, const QRegularExpression& form, const QString& fehler,
    const QString& wer, qsizetype zitatlaenge)
{
    if (!text)
        return std::nullopt;
    const QString wert = blank(*text);
    if (wert.isEmpty())
        return std::nullopt;
    // The message quotes the raw input, cut to `zitatlaenge` characters, not the normalised value.
    if (!form.match(wert).hasMatch())
        throw Fehler(fehler.arg(wer, text->left(zitatlaenge)));
    return wert;
}

// Every value is checked or converted before the first line is written, so a failing item throws
// without leaving a half-written block in `d`.
void transaktion(PainDokument& d, Art art, const Posten& p)
{
    const PainDokument::Partei empfaenger
        = PainDokument::partei(p.empfaenger, p.empfaengerIBAN, p.empfaengerBIC, u"des Empfängers"_s);
    const QString betrag = pruefung::betrag(p.betrag, p.waehrung);
    const QString referenz = sepaKennung(p.referenz.value_or(QString()), 35);
    const QString zweck = sepaText(p.zweck.value_or(QString()), zweckHoechstens);
    const bool ausland = art == Art::ausland;

    d.zeile(6, u"<CdtTrfTxInf>"_s);
    d.endeZuEndeKennung(referenz);
    // The currency can be fixed to EUR because `pruefung::betrag` above throws for any other one.
    d.zeile(8, u"<Amt><InstdAmt Ccy=\"EUR\">"_s + betrag + u"</InstdAmt></Amt>"_s);
    if (ausland && p.gebuehren) {
        // Only SLEV may be given. An empty or blank rule writes no ChrgBr at all.
        const QString code = blank(*p.gebuehren);
        // The schema knows no other charge code for single transactions.
        if (!code.isEmpty() && code != u"SLEV"_s)
            throw Fehler(u"Die Kostenregel „%1“ kann in dieser Überweisung nicht angegeben werden."_s.arg(code));
        if (!code.isEmpty())
            d.zeile(8, u"<ChrgBr>SLEV</ChrgBr>"_s);
    }
    if (empfaenger.bic)
        d.agent(8, u"Cdtr"_s, empfaenger.bic);
    // An address is written only for foreign transfers, and only when at least one of street, town
    // or country is given.
    const bool mitAnschrift = ausland && (p.empfaengerStrasse || p.empfaengerOrt || p.empfaengerLand);
    d.gegenpartei(u"Cdtr"_s, empfaenger.name, mitAnschrift, p.empfaengerLand, { p.empfaengerStrasse, p.empfaengerOrt },
        u"des Empfängers"_s);
    d.konto(8, u"Cdtr"_s, empfaenger.iban);
    d.verwendungszweck(zweck);
    d.zeile(6, u"</CdtTrfTxInf>"_s);
}

} // namespace

QString serviceLevel(Art art)
{
    // NURG marks a non-urgent foreign payment; every other kind is written as SEPA.
    return art == Art::ausland ? u"NURG"_s : u"SEPA"_s;
}

QStringList schreibbareFassungen()
{
    return { standardFassung };
}

QByteArray daten(Art art, const Auftraggeber& auftraggeber, const QList<Posten>& posten,
    const std::optional<QDateTime>& ausfuehrung, const QString& fassung)
{
    // `xml` takes the message id and the creation time as arguments; here they are a new
    // `kennung()` and the current time.
    return xml(art, auftraggeber, posten, ausfuehrung, kennung(), QDateTime::currentDateTime(), fassung).toUtf8();
}

QString xml(Art art, const Auftraggeber& auftraggeber, const QList<Posten>& posten,
    const std::optional<QDateTime>& ausfuehrung, const QString& nachrichtID, const QDateTime& erstellt,
    const QString& fassung)
{
    pruefung::fassung(fassung, schreibbareFassungen());
    if (posten.isEmpty())
        throw Fehler(u"Der Auftrag enthält keine Zahlung."_s);
    const QString id = PainDokument::nachrichtenkennung(nachrichtID);
    const PainDokument::Partei schuldner
        = PainDokument::partei(auftraggeber.name, auftraggeber.iban, auftraggeber.bic, u"des Auftraggebers"_s);

    const QString wurzel = u"CstmrCdtTrfInitn"_s;
    PainDokument d;
    d.kopf({ fassung, wurzel, id, erstellt, schuldner.name, u"TRF"_s, false }, posten);
    d.zeile(6, u"<PmtTpInf><SvcLvl><Cd>"_s + serviceLevel(art) + u"</Cd></SvcLvl></PmtTpInf>"_s);
    // Without a requested date, `sofortAusland` is written instead.
    d.zeile(6, u"<ReqdExctnDt>"_s + (ausfuehrung ? tagText(*ausfuehrung) : sofortAusland) + u"</ReqdExctnDt>"_s);
    d.auftraggeber(u"Dbtr"_s, schuldner);
    for (const Posten& p : posten)
        transaktion(d, art, p);
    d.schluss(wurzel);
    return d.text();
}

QString kennung()
{
    // The dashes of the UUID are removed, and 28 characters are kept after "PQ", so the id has at
    // most 30 characters.
    return u"PQ"_s + Uuid::neu().remove(u'-').toUpper().left(28);
}

QString escape(QStringView text)
{
    QString aus;
    aus.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            aus += u"&amp;"_s;
            break;
        case u'<':
            aus += u"&lt;"_s;
            break;
        case u'>':
            aus += u"&gt;"_s;
            break;
        case u'"':
            aus += u"&quot;"_s;
            break;
        case u'\'':
            aus += u"&apos;"_s;
            break;
        default:
            // Control characters below 0x20, tab and line feed included, are dropped rather than
            // escaped. For example, "A&B" followed by a line feed becomes "A&amp;B".
            if (c.unicode() >= 0x20)
                aus += c;
        }
    }
    return aus;
}

QString blank(QStringView text)
{
    return GlaeubigerID::normalisiert(text.toString());
}

QString tagText(const QDateTime& zeitpunkt)
{
    // The date is taken in the local time zone, so an instant late in the UTC day may give the
    // next local day.
    const QDate tag = zeitpunkt.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d", tag.year(), tag.month(), tag.day());
}

QString zeitpunktText(const QDateTime& zeitpunkt)
{
    // Written as local time with no offset and no fractional seconds.
    const QDateTime lokal = zeitpunkt.toLocalTime();
    const QDate tag = lokal.date();
    const QTime zeit = lokal.time();
    return QString::asprintf(
        "%04d-%02d-%02dT%02d:%02d:%02d", tag.year(), tag.month(), tag.day(), zeit.hour(), zeit.minute(), zeit.second());
}

QString betragText(const Decimal& betrag)
{
    // The sign is dropped and the value is rounded to two places, so 12.5 gives "12.50".
    // `pruefung::betrag` refuses negative and sub-cent amounts before this is called.
    return betrag.abs().toFixed(2);
}

QString sepaText(QStringView text, int hoechstens)
{
    return Sepazeichen::umschrieben(text, hoechstens, false);
}

QString sepaKennung(QStringView text, int hoechstens)
{
    // The same transliteration as `sepaText`, with the flag set for identifiers.
    return Sepazeichen::umschrieben(text, hoechstens, true);
}

int sepaLaenge(QStringView text)
{
    return int(Sepazeichen::laenge(text));
}

bool istBIC(QStringView text)
{
    return pain001BicForm().match(blank(text)).hasMatch();
}

bool behaeltZeichen(QStringView name)
{
    // True when some of the name is left after transliteration and the `nameHoechstens` cut.
    return !sepaText(name, nameHoechstens).isEmpty();
}

namespace pruefung {

void fassung(const QString& fassung, const QStringList& fassungen)
{
    if (fassungen.contains(fassung))
        return;
    QStringList zitiert;
    for (const QString& f : fassungen)
        zitiert.append(u"„"_s + f + u"“"_s);
    // The unknown version is cut to 60 characters. The allowed ones are each quoted and joined
    // with " oder ".
    throw Fehler(u"Das SEPA-Format „%1“ kann nicht geschrieben werden. Möglich ist %2."_s.arg(
        fassung.left(60), zitiert.join(u" oder "_s)));
}

QString iban(QStringView text, const QString& wer)
{
    // This checks the shape only: two letters, two digits and 1 to 30 letters or digits, which
    // gives 5 to 34 characters. No check digits are computed here.
    static const QRegularExpression form(u"^[A-Z]{2}[0-9]{2}[A-Z0-9]{1,30}$"_s);
    const QString iban = blank(text);
    if (!form.match(iban).hasMatch())
        throw Fehler(u"Die IBAN %1 ist ungültig: „%2“."_s.arg(wer, text.left(40)));
    return iban;
}

std::optional<QString> bic(const std::optional<QString>& text, const QString& wer)
{
    return code(text, pain001BicForm(), u"Die BIC %1 ist ungültig: „%2“."_s, wer, 40);
}

QString name(QStringView text, const QString& wer)
{
    const QString name = sepaText(text, nameHoechstens);
    // Input made only of characters that transliterate to nothing counts as missing.
    if (name.isEmpty())
        throw Fehler(u"Der Name %1 fehlt."_s.arg(wer));
    return name;
}

QString betrag(const Decimal& betrag, const QString& waehrung)
{
    if (waehrung != u"EUR"_s)
        throw Fehler(u"SEPA-Zahlungen sind nur in Euro möglich, nicht in „%1“."_s.arg(waehrung.left(10)));
    // A cent fraction or a sign would be changed silently by writing two decimals.
    if (!Lastschriftregeln::istBetrag(betrag))
        throw Fehler(u"Der Betrag %1 ist für eine SEPA-Zahlung ungültig: erlaubt sind 0,01 bis "
                     u"999.999.999,99 Euro in ganzen Cent."_s.arg(betrag.toString().replace(u'.', u',')));
    return betragText(betrag);
}

std::optional<QString> land(const std::optional<QString>& text, const QString& wer)
{
    // Exactly two capital letters; `code` normalises the input before it is matched.
    static const QRegularExpression form(u"^[A-Z]{2}$"_s);
    return code(text, form, u"Das Land %1 ist kein zweistelliger Ländercode: „%2“."_s, wer, 20);
}

} // namespace pruefung

} // namespace pq::Pain001Export
