#include "formats/bank/Pain001Export.h"

#include "formats/bank/PainDokument.h"

#include "model/GlaeubigerID.h"
#include "model/Lastschriftregeln.h"
#include "model/Uuid.h"

#include <QRegularExpression>

#include <limits>

using namespace Qt::StringLiterals;

namespace pq::Pain001Export {

namespace {

bool sepaZeichen(char32_t c)
{
    // ASCII first: cut to 16 bits, a character beyond U+FFFF could pass as one of the set.
    if (c >= 0x80)
        return false;
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')
        || QStringView(u"/-?:().,'+ ").contains(QChar(char16_t(c)));
}

// Characters German banks committed to carry in addition to the SEPA Latin set.
bool dkZeichen(char32_t c)
{
    return sepaZeichen(c) || (c < 0x10000 && QStringView(u"ÄÖÜäöüß&*$%").contains(QChar(char16_t(c))));
}

// Spellings of characters that have no accent to drop but a customary Latin form.
QStringView ersatz(char32_t c, bool nurSepa)
{
    switch (c) {
    case U'Ä':
        return nurSepa ? u"Ae" : u"Ä";
    case U'Ö':
        return nurSepa ? u"Oe" : u"Ö";
    case U'Ü':
        return nurSepa ? u"Ue" : u"Ü";
    case U'ä':
        return nurSepa ? u"ae" : u"ä";
    case U'ö':
        return nurSepa ? u"oe" : u"ö";
    case U'ü':
        return nurSepa ? u"ue" : u"ü";
    case U'ß':
        return nurSepa ? u"ss" : u"ß";
    case U'ẞ':
        return u"SS";
    case U'&':
        return nurSepa ? u"+" : u"&";
    case U'Æ':
        return u"AE";
    case U'æ':
        return u"ae";
    case U'Œ':
        return u"OE";
    case U'œ':
        return u"oe";
    case U'Ø':
        return u"O";
    case U'ø':
        return u"o";
    case U'Ł':
        return u"L";
    case U'ł':
        return u"l";
    case U'Đ':
        return u"D";
    case U'đ':
        return u"d";
    case U'€':
        return u"EUR";
    case U'‘':
    case U'’':
    case U'‚':
    case U'´':
    case U'`':
    case U'"':
    case U'“':
    case U'”':
    case U'„':
    case U'«':
    case U'»':
        return u"'";
    case U'‐':
    case U'‑':
    case U'–':
    case U'—':
    case U'−':
        return u"-";
    default:
        return {};
    }
}

// The base letter of an accented character ("é" → "e"), if it has one in the set.
std::optional<QChar> grundbuchstabe(char32_t c)
{
    const QString zerlegt = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    if (zerlegt.size() < 2 || !sepaZeichen(zerlegt.front().unicode()))
        return std::nullopt;
    for (qsizetype i = 1; i < zerlegt.size(); ++i) {
        if (zerlegt[i].category() != QChar::Mark_NonSpacing)
            return std::nullopt;
    }
    return zerlegt.front();
}

const QRegularExpression& pain001BicForm()
{
    static const QRegularExpression form(u"^[A-Z]{6}[A-Z2-9][A-NP-Z0-9]([A-Z0-9]{3})?$"_s);
    return form;
}

QString umschreiben(QStringView text, int hoechstens, bool nurSepa)
{
    const QString nfc = text.toString().normalized(QString::NormalizationForm_C);
    QString aus;
    aus.reserve(nfc.size());
    for (const char32_t c : nfc.toUcs4()) {
        const bool erlaubt = nurSepa ? sepaZeichen(c) : dkZeichen(c);
        if (erlaubt) {
            aus.append(QChar(char16_t(c)));
        } else if (const QStringView e = ersatz(c, nurSepa); !e.isEmpty()) {
            aus.append(e);
        } else if (const auto g = grundbuchstabe(c)) {
            aus.append(*g);
        } else {
            // Line breaks, tabs and anything the banks would not carry separate words.
            aus.append(u' ');
        }
    }
    aus = aus.simplified();
    if (aus.size() > hoechstens)
        aus = aus.left(hoechstens).trimmed();
    return aus;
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
    if (!form.match(wert).hasMatch())
        throw Fehler(fehler.arg(wer, text->left(zitatlaenge)));
    return wert;
}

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
    d.zeile(8, u"<Amt><InstdAmt Ccy=\"EUR\">"_s + betrag + u"</InstdAmt></Amt>"_s);
    if (ausland && p.gebuehren) {
        const QString code = blank(*p.gebuehren);
        // The schema knows no other charge code for single transactions.
        if (!code.isEmpty() && code != u"SLEV"_s)
            throw Fehler(u"Die Kostenregel „%1“ kann in dieser Überweisung nicht angegeben werden."_s.arg(code));
        if (!code.isEmpty())
            d.zeile(8, u"<ChrgBr>SLEV</ChrgBr>"_s);
    }
    if (empfaenger.bic)
        d.agent(8, u"Cdtr"_s, empfaenger.bic);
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
    return art == Art::ausland ? u"NURG"_s : u"SEPA"_s;
}

QStringList schreibbareFassungen()
{
    return { standardFassung };
}

QByteArray daten(Art art, const Auftraggeber& auftraggeber, const QList<Posten>& posten,
    const std::optional<QDateTime>& ausfuehrung, const QString& fassung)
{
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
    d.zeile(6, u"<ReqdExctnDt>"_s + (ausfuehrung ? tagText(*ausfuehrung) : sofortAusland) + u"</ReqdExctnDt>"_s);
    d.auftraggeber(u"Dbtr"_s, schuldner);
    for (const Posten& p : posten)
        transaktion(d, art, p);
    d.schluss(wurzel);
    return d.text();
}

QString kennung()
{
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
    const QDate tag = zeitpunkt.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d", tag.year(), tag.month(), tag.day());
}

QString zeitpunktText(const QDateTime& zeitpunkt)
{
    const QDateTime lokal = zeitpunkt.toLocalTime();
    const QDate tag = lokal.date();
    const QTime zeit = lokal.time();
    return QString::asprintf(
        "%04d-%02d-%02dT%02d:%02d:%02d", tag.year(), tag.month(), tag.day(), zeit.hour(), zeit.minute(), zeit.second());
}

QString betragText(const Decimal& betrag)
{
    return betrag.abs().toFixed(2);
}

QString sepaText(QStringView text, int hoechstens)
{
    return umschreiben(text, hoechstens, false);
}

QString sepaKennung(QStringView text, int hoechstens)
{
    return umschreiben(text, hoechstens, true);
}

int sepaLaenge(QStringView text)
{
    return int(umschreiben(text, std::numeric_limits<int>::max(), false).size());
}

bool istBIC(QStringView text)
{
    return pain001BicForm().match(blank(text)).hasMatch();
}

bool behaeltZeichen(QStringView name)
{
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
    throw Fehler(u"Das SEPA-Format „%1“ kann nicht geschrieben werden. Möglich ist %2."_s.arg(
        fassung.left(60), zitiert.join(u" oder "_s)));
}

QString iban(QStringView text, const QString& wer)
{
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
    static const QRegularExpression form(u"^[A-Z]{2}$"_s);
    return code(text, form, u"Das Land %1 ist kein zweistelliger Ländercode: „%2“."_s, wer, 20);
}

} // namespace pruefung

} // namespace pq::Pain001Export
