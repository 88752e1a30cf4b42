#include "formats/bank/MT940.h"

#include "formats/bank/Lesehilfen.h"
#include "model/IBAN.h"
#include "platform/Dateien.h"

#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>

namespace pq::MT940 {

namespace {

using L = QLatin1StringView;

std::optional<QString> nichtLeer(QStringView s)
{
    if (s.isEmpty())
        return std::nullopt;
    return s.toString();
}

// Only the tags of MT940 and MT942 open a field. A purpose wrapped in the middle of a time
// ("…T16" and then ":26:37 Folgenr. 007") looks like a field line of its own otherwise, and
// the rest of the purpose and the name behind it would be lost.
bool istFeldkennung(QStringView tag)
{
    static const QLatin1StringView kennungen[] = { L("20"), L("21"), L("25"), L("28"), L("28C"), L("60F"), L("60M"),
        L("61"), L("62F"), L("62M"), L("64"), L("65"), L("86"), L("13"), L("13D"), L("34F"), L("90C"), L("90D") };
    return std::find(std::begin(kennungen), std::end(kennungen), tag) != std::end(kennungen);
}

std::optional<Feld> kennungUndInhalt(QStringView zeile)
{
    if (!zeile.startsWith(u':'))
        return std::nullopt;
    const qsizetype ende = zeile.indexOf(u':', 1);
    if (ende < 0)
        return std::nullopt;
    const QStringView tag = zeile.sliced(1, ende - 1);
    if (!istFeldkennung(tag))
        return std::nullopt;
    return Feld { tag.toString(), zeile.sliced(ende + 1).toString() };
}

// A line of a SWIFT envelope ("{1:…}{2:…}{4:" before the message, "-}" or "-}{5:…}" after
// it) is no part of any field. Appending the trailer to the last field would make the
// closing balance unreadable; a purpose continuation line may still begin with "-".
bool istSwiftBlockgrenze(QStringView zeile)
{
    return zeile.startsWith(u'{') || zeile.startsWith(u"-}");
}

// Calls `weiter` with each field of the text in order, without holding them all: a
// file of millions of tiny fields must not become millions of records at once.
// Some banks deliver MT940 over FinTS with "@@" in place of each line end.
template <class Fn> void jedeMT940Zeile(QStringView text, Fn&& weiter)
{
    lesehilfen::jedeZeile(text, [&](QStringView zeile) {
        for (qsizetype trenner = zeile.indexOf(u"@@"); trenner >= 0; trenner = zeile.indexOf(u"@@")) {
            weiter(zeile.first(trenner));
            zeile = zeile.sliced(trenner + 2);
        }
        weiter(zeile);
    });
}

// Joins lines into fields. The text may arrive in pieces that end at line ends: the last
// field stays open until the next field line or the end.
class Feldsammler
{
public:
    template <class Fn> void teil(QStringView text, Fn&& weiter)
    {
        jedeMT940Zeile(text, [&](QStringView zeile) {
            if (zeile.trimmed() == u"-")
                return;
            if (std::optional<Feld> feld = kennungUndInhalt(zeile)) {
                if (m_hatFeld)
                    weiter(std::move(m_letztes));
                m_letztes = std::move(*feld);
                m_hatFeld = true;
                m_offen = true;
            } else if (istSwiftBlockgrenze(zeile)) {
                m_offen = false;
            } else if (m_offen) {
                m_letztes.inhalt += zeile;
            }
        });
    }

    template <class Fn> void ende(Fn&& weiter)
    {
        if (m_hatFeld)
            weiter(std::move(m_letztes));
        m_hatFeld = false;
        m_offen = false;
    }

private:
    Feld m_letztes;
    bool m_hatFeld = false;
    bool m_offen = false; // whether continuation lines still belong to the last field
};

template <class Fn> void jedesFeld(QStringView text, Fn&& weiter)
{
    Feldsammler sammler;
    sammler.teil(text, weiter);
    sammler.ende(weiter);
}

std::optional<QDateTime> datum(QStringView yymmdd, lesehilfen::Mittage& mittage);
std::optional<QDateTime> buchungstag(QStringView mmdd, const QDateTime& valuta, lesehilfen::Mittage& mittage);
std::optional<Saldo> saldo(const QString& inhalt, lesehilfen::Mittage& mittage);
std::optional<Umsatzkopf> umsatzkopf(const QString& inhalt, lesehilfen::Mittage& mittage);

std::optional<QString> referenz(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.compare(u"NONREF", Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return t.toString();
}

class Leser
{
public:
    Ergebnis lies(QStringView text)
    {
        teil(text);
        return abschluss();
    }
    // The text in pieces, each ending at a line end, then the end.
    void teil(QStringView text)
    {
        m_felder.teil(text, [this](Feld&& feld) { nimm(std::move(feld)); });
    }
    Ergebnis abschluss();

private:
    void behandle(const Feld& feld);
    void konto(const QString& inhalt);
    void schliesseUmsatz(const std::optional<Verwendung>& verwendung);
    void schliesseAuszug();
    void zaehleEintrag()
    {
        if (++m_eintraege > lesehilfen::maxEintraege)
            throw LeseFehler::zuGross();
    }

    void nimm(Feld&& feld)
    {
        m_hatUmsatzfelder = m_hatUmsatzfelder || feld.kennung == L("25") || feld.kennung == L("61");
        behandle(feld);
    }

    Feldsammler m_felder;
    bool m_hatUmsatzfelder = false;
    Kennungsvergaben m_kennungen;
    Kennungsvergabe* m_vergabe = nullptr; // of the current account
    lesehilfen::Mittage m_mittage;
    std::optional<Auszug> m_auszug;
    QString m_kontokennung;
    std::optional<Umsatzkopf> m_kopf;
    QList<Auszug> m_fertig;
    int m_uebersprungen = 0;
    qsizetype m_eintraege = 0;
};

Ergebnis Leser::abschluss()
{
    m_felder.ende([this](Feld&& feld) { nimm(std::move(feld)); });
    if (!m_hatUmsatzfelder)
        throw LeseFehler::keinMT940();
    schliesseAuszug();
    if (m_fertig.isEmpty())
        throw LeseFehler::leer();
    return Ergebnis { std::move(m_fertig), m_uebersprungen };
}

void Leser::behandle(const Feld& feld)
{
    const QString& k = feld.kennung;
    if (k == L("25")) {
        konto(feld.inhalt);
    } else if (k == L("28") || k == L("28C")) {
        schliesseUmsatz(std::nullopt);
        if (m_auszug && !m_auszug->auszugsnummer)
            m_auszug->auszugsnummer = feld.inhalt.trimmed();
    } else if (k == L("60F") || k == L("60M")) {
        schliesseUmsatz(std::nullopt);
        const std::optional<Saldo> s = saldo(feld.inhalt, m_mittage);
        if (s && m_auszug) {
            if (!m_auszug->anfangssaldo)
                m_auszug->anfangssaldo = s->wert;
            if (m_auszug->waehrung == L("EUR"))
                m_auszug->waehrung = s->waehrung;
        }
    } else if (k == L("62F") || k == L("62M")) {
        schliesseUmsatz(std::nullopt);
        const std::optional<Saldo> s = saldo(feld.inhalt, m_mittage);
        if (s && m_auszug) {
            m_auszug->schlusssaldo = s->wert;
            m_auszug->schlusssaldoAm = s->am;
        }
    } else if (k == L("61")) {
        schliesseUmsatz(std::nullopt);
        m_kopf = umsatzkopf(feld.inhalt, m_mittage);
        if (!m_kopf)
            ++m_uebersprungen;
    } else if (k == L("86")) {
        if (m_kopf)
            schliesseUmsatz(verwendung(feld.inhalt));
    } else {
        schliesseUmsatz(std::nullopt);
    }
}

void Leser::konto(const QString& inhalt)
{
    const Kontozeile zeile = kontoZeile(inhalt);
    if (m_auszug && zeile.kennung == m_kontokennung) {
        schliesseUmsatz(std::nullopt);
        return;
    }
    schliesseAuszug();
    zaehleEintrag();
    Auszug neu;
    neu.kontokennung = zeile.kennung;
    neu.iban = zeile.iban;
    neu.waehrung = zeile.waehrung.value_or(QStringLiteral("EUR"));
    m_auszug = std::move(neu);
    m_kontokennung = zeile.kennung;
    m_vergabe = nullptr;
}

void Leser::schliesseUmsatz(const std::optional<Verwendung>& v)
{
    if (!m_kopf)
        return;
    const Umsatzkopf kopf = *std::exchange(m_kopf, std::nullopt);
    if (!m_auszug)
        return; // statement lines before the first :25: belong to no account
    zaehleEintrag();

    Posting p;
    p.bookingDate = kopf.buchung;
    p.valueDate = kopf.valuta;
    p.amount = kopf.betrag;
    p.currencyCode = m_auszug->waehrung;
    // An empty name or booking text would show as a blank counterparty.
    if (v && v->name && !v->name->isEmpty())
        p.counterpartyName = *v->name;
    else if (v && v->buchungstext && !v->buchungstext->isEmpty())
        p.counterpartyName = *v->buchungstext;
    else
        p.counterpartyName = QStringLiteral("Unbekannt");
    if (v && v->iban) {
        const QString iban = IBAN::normalized(*v->iban);
        if (IBAN::isValid(iban))
            p.counterpartyIBAN = iban;
    }
    p.purpose = v ? v->zweck : QString();
    p.transactionText = v && v->buchungstext ? v->buchungstext : kopf.art;
    if (kopf.bankreferenz)
        p.bankReference = kopf.bankreferenz;
    else if (v && v->endeZuEnde)
        p.bankReference = v->endeZuEnde;
    else
        p.bankReference = kopf.kundenreferenz;
    p.isPending = false;
    // The booking date is noon of the day read, in the zone of this read: its date is the local day.
    if (!m_vergabe)
        m_vergabe = &m_kennungen.fuer(m_kontokennung);
    p.id = m_vergabe->kennung(kopf.buchung.date(), p);
    m_auszug->umsaetze.append(std::move(p));
}

void Leser::schliesseAuszug()
{
    schliesseUmsatz(std::nullopt);
    if (m_auszug && (!m_auszug->umsaetze.isEmpty() || m_auszug->schlusssaldo))
        m_fertig.append(std::move(*m_auszug));
    m_auszug.reset();
    m_kontokennung.clear();
    m_vergabe = nullptr;
}

} // namespace

QString Auszug::anzeigename() const
{
    if (iban && !iban->isEmpty())
        return IBAN::formatted(*iban);
    if (kontokennung && !kontokennung->isEmpty())
        return *kontokennung;
    return QStringLiteral("Importiertes Konto");
}

QList<Posting> Ergebnis::umsaetze() const
{
    if (auszuege.size() == 1)
        return auszuege.first().umsaetze; // shared, not copied
    qsizetype anzahl = 0;
    for (const Auszug& a : auszuege)
        anzahl += a.umsaetze.size();
    QList<Posting> alle;
    alle.reserve(anzahl);
    for (const Auszug& a : auszuege)
        alle += a.umsaetze;
    return alle;
}

LeseFehler LeseFehler::keinMT940()
{
    return LeseFehler(Art::keinMT940,
        QStringLiteral("Die Datei ist kein Kontoauszug im Format MT940. Erwartet werden Zeilen mit Feldkennungen wie "
                       ":20:, :25: und :61:."));
}

LeseFehler LeseFehler::leer()
{
    return LeseFehler(Art::leer, QStringLiteral("In der Datei steht kein Umsatz."));
}

LeseFehler LeseFehler::zuGross()
{
    return LeseFehler(Art::zuGross,
        QStringLiteral("Die Datei ist zu groß, um sie als Kontoauszug zu lesen (höchstens 64 MB und eine Million "
                       "Umsätze)."));
}

Ergebnis liesDatei(const QString& pfad)
{
    return lies(Dateien::lies(pfad, lesehilfen::maxBytes));
}

Ergebnis lies(const QByteArray& daten)
{
    if (daten.size() > lesehilfen::maxBytes)
        throw LeseFehler::zuGross();
    // Decoded and read in pieces that end at a line feed (never inside a UTF-8 sequence):
    // a text of the whole file in UTF-16 would take twice its size at once.
    constexpr qsizetype stueck = 256 * 1024;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text;
    Leser leser;
    for (qsizetype anfang = 0; anfang < daten.size();) {
        qsizetype ende = std::min(anfang + stueck, daten.size());
        if (ende < daten.size()) {
            const qsizetype zeilenende = daten.indexOf('\n', ende - 1);
            ende = zeilenende < 0 ? daten.size() : zeilenende + 1;
        }
        const QByteArrayView teil = QByteArrayView(daten).sliced(anfang, ende - anfang);
        text.resize(utf8.requiredSpace(teil.size()));
        const QChar* bis = utf8.appendToBuffer(text.data(), teil);
        if (utf8.hasError())
            return lies(QString::fromLatin1(daten)); // no valid UTF-8: ISO Latin-1, read afresh
        text.truncate(bis - text.constData());
        leser.teil(text);
        anfang = ende;
    }
    return leser.abschluss();
}

Ergebnis lies(const QString& text)
{
    if (text.size() > lesehilfen::maxBytes)
        throw LeseFehler::zuGross();
    Leser leser;
    return leser.lies(text);
}

QList<Feld> felder(const QString& text)
{
    QList<Feld> ergebnis;
    jedesFeld(text, [&ergebnis](Feld&& feld) { ergebnis.append(std::move(feld)); });
    return ergebnis;
}

Kontozeile kontoZeile(const QString& inhalt)
{
    const QString t = inhalt.trimmed();
    Kontozeile zeile { t, std::nullopt, std::nullopt };
    const qsizetype strich = t.lastIndexOf(u'/');
    if (strich >= 0) {
        const QStringView nach = QStringView(t).sliced(strich + 1);
        if (nach.size() == 3 && std::all_of(nach.begin(), nach.end(), [](QChar c) { return c.isUpper(); })) {
            zeile.kennung = t.first(strich);
            zeile.waehrung = nach.toString();
        }
    }
    QString ohneLeerzeichen = zeile.kennung;
    ohneLeerzeichen.remove(u' ');
    const QString iban = IBAN::normalized(ohneLeerzeichen);
    if (IBAN::isValid(iban))
        zeile.iban = iban;
    return zeile;
}

std::optional<Saldo> saldo(const QString& inhalt)
{
    lesehilfen::Mittage mittage;
    return saldo(inhalt, mittage);
}

std::optional<QDateTime> datum(QStringView yymmdd)
{
    lesehilfen::Mittage mittage;
    return datum(yymmdd, mittage);
}

std::optional<QDateTime> buchungstag(QStringView mmdd, const QDateTime& valuta)
{
    lesehilfen::Mittage mittage;
    return buchungstag(mmdd, valuta, mittage);
}

std::optional<Umsatzkopf> umsatzkopf(const QString& inhalt)
{
    lesehilfen::Mittage mittage;
    return umsatzkopf(inhalt, mittage);
}

namespace {

std::optional<Saldo> saldo(const QString& inhalt, lesehilfen::Mittage& mittage)
{
    const QStringView t = QStringView(inhalt).trimmed();
    if (t.isEmpty() || (t[0] != u'C' && t[0] != u'D'))
        return std::nullopt;
    if (t.size() - 1 < 10)
        return std::nullopt;
    const std::optional<QDateTime> am = datum(t.sliced(1, 6), mittage);
    if (!am)
        return std::nullopt;
    // A balance written without its currency ("C020315105000,00") would otherwise read the
    // first digits of the amount as the currency and give a wrong balance.
    const QStringView waehrung = t.sliced(7, 3);
    if (!std::all_of(waehrung.begin(), waehrung.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
        return std::nullopt;
    const std::optional<Decimal> wert = betrag(t.sliced(10));
    if (!wert)
        return std::nullopt;
    return Saldo { t[0] == u'D' ? -*wert : *wert, t.sliced(7, 3).toString(), *am };
}

std::optional<QDateTime> datum(QStringView yymmdd, lesehilfen::Mittage& mittage)
{
    if (yymmdd.size() != 6 || !lesehilfen::nurZiffern(yymmdd))
        return std::nullopt;
    const int jj = lesehilfen::zahlAus(yymmdd.first(2));
    const int monat = lesehilfen::zahlAus(yymmdd.sliced(2, 2));
    const int tag = lesehilfen::zahlAus(yymmdd.sliced(4, 2));
    if (monat < 1 || monat > 12 || tag < 1 || tag > 31)
        return std::nullopt;
    return mittage.um12(jj >= 80 ? 1900 + jj : 2000 + jj, monat, tag);
}

std::optional<QDateTime> buchungstag(QStringView mmdd, const QDateTime& valuta, lesehilfen::Mittage& mittage)
{
    if (mmdd.size() != 4 || !lesehilfen::nurZiffern(mmdd))
        return std::nullopt;
    const int monat = lesehilfen::zahlAus(mmdd.first(2));
    const int tag = lesehilfen::zahlAus(mmdd.sliced(2));
    if (monat < 1 || monat > 12 || tag < 1 || tag > 31)
        return std::nullopt;
    const QDate v = valuta.date();
    int jahr = v.year();
    if (monat == 12 && v.month() == 1)
        --jahr;
    else if (monat == 1 && v.month() == 12)
        ++jahr;
    return mittage.um12(jahr, monat, tag);
}

std::optional<Umsatzkopf> umsatzkopf(const QString& inhalt, lesehilfen::Mittage& mittage)
{
    QStringView rest(inhalt);
    if (rest.size() < 6)
        return std::nullopt;
    const std::optional<QDateTime> valuta = datum(rest.first(6), mittage);
    if (!valuta)
        return std::nullopt;
    rest = rest.sliced(6);

    Umsatzkopf kopf;
    kopf.valuta = *valuta;
    kopf.buchung = *valuta;
    if (rest.size() > 4 && lesehilfen::nurZiffern(rest.first(4)) && rest[4].isLetter()) {
        kopf.buchung = buchungstag(rest.first(4), *valuta, mittage).value_or(*valuta);
        rest = rest.sliced(4);
    }
    if (rest.isEmpty())
        return std::nullopt;
    if (rest[0] == u'R') {
        kopf.storno = true;
        rest = rest.sliced(1);
        if (rest.isEmpty())
            return std::nullopt;
    }
    if (rest[0] != u'C' && rest[0] != u'D')
        return std::nullopt;
    const bool soll = rest[0] == u'D';
    rest = rest.sliced(1);
    if (!rest.isEmpty() && rest[0].isLetter())
        rest = rest.sliced(1); // funds code
    qsizetype laenge = 0;
    while (laenge < rest.size()
        && ((rest[laenge] >= u'0' && rest[laenge] <= u'9') || rest[laenge] == u',' || rest[laenge] == u'.'))
        ++laenge;
    const std::optional<Decimal> wert = betrag(rest.first(laenge));
    if (!wert)
        return std::nullopt;
    rest = rest.sliced(laenge);
    kopf.betrag = soll != kopf.storno ? -*wert : *wert;

    if (rest.startsWith(u'N') && rest.size() >= 4) {
        kopf.art = rest.first(4).toString();
        rest = rest.sliced(4);
    }
    const qsizetype trenner = rest.indexOf(u"//");
    if (trenner >= 0) {
        kopf.kundenreferenz = referenz(rest.first(trenner));
        kopf.bankreferenz = referenz(rest.sliced(trenner + 2));
    } else {
        kopf.kundenreferenz = referenz(rest);
    }
    return kopf;
}

} // namespace

std::optional<Decimal> betrag(QStringView text)
{
    return lesehilfen::kommabetrag(text.trimmed());
}

Verwendung verwendung(const QString& inhalt)
{
    Verwendung v;
    // Only a field that opens with its three-digit transaction code and "?" is made of
    // subfields; in free text ("Miete Januar? Danke") a "?" is just a question mark.
    const QStringView anfang = QStringView(inhalt).trimmed();
    const bool strukturiert = anfang.size() >= 4 && lesehilfen::nurZiffern(anfang.first(3)) && anfang[3] == u'?';
    if (!strukturiert) {
        v.zweck = inhalt.trimmed();
        return v;
    }
    QString zweckzeilen;
    QString namenszeilen;
    std::optional<QString> konto;
    // The pieces after each "?", walked without a list of them.
    const QStringView ganz(inhalt);
    for (qsizetype frage = ganz.indexOf(u'?'); frage >= 0;) {
        const qsizetype naechste = ganz.indexOf(u'?', frage + 1);
        const QStringView teil = naechste < 0 ? ganz.sliced(frage + 1) : ganz.sliced(frage + 1, naechste - frage - 1);
        frage = naechste;
        if (teil.size() < 2)
            continue;
        const QStringView code = teil.first(2);
        const QStringView wert = teil.sliced(2);
        if (code == u"00") {
            v.buchungstext = wert.trimmed().toString();
        } else if ((code >= u"20" && code <= u"29") || (code >= u"60" && code <= u"63")) {
            zweckzeilen += wert;
        } else if (code == u"30") {
            v.bankkennung = wert.trimmed().toString();
        } else if (code == u"31") {
            konto = wert.trimmed().toString();
        } else if (code == u"32" || code == u"33") {
            namenszeilen += wert;
        }
    }
    const SepaFelder sepa = sepaFelder(zweckzeilen);
    v.zweck = sepa.zweck.value_or(zweckzeilen).trimmed();
    v.name = nichtLeer(sepa.abweichend.value_or(namenszeilen).trimmed());
    v.iban = sepa.iban ? sepa.iban : konto;
    v.endeZuEnde = sepa.endeZuEnde;
    v.mandat = sepa.mandat;
    v.glaeubiger = sepa.glaeubiger;
    return v;
}

SepaFelder sepaFelder(const QString& text)
{
    static const QLatin1StringView schluessel[] = { L("EREF+"), L("KREF+"), L("MREF+"), L("CRED+"), L("DEBT+"),
        L("COAM+"), L("OAMT+"), L("SVWZ+"), L("ABWA+"), L("ABWE+"), L("IBAN+"), L("BIC+") };
    struct Fund
    {
        qsizetype anfang;
        qsizetype ende;
        int art;
    };
    // Every keyword ends in its only "+", and none is the end of another one: so each "+"
    // ends at most one keyword, and walking the "+" signs finds every occurrence once, in
    // order, in one pass instead of one search per keyword.
    QVarLengthArray<Fund, 16> funde;
    const QStringView t(text);
    for (qsizetype plus = t.indexOf(u'+'); plus >= 0; plus = t.indexOf(u'+', plus + 1)) {
        for (int art = 0; art < int(std::size(schluessel)); ++art) {
            const qsizetype anfang = plus + 1 - schluessel[art].size();
            if (anfang >= 0 && t.sliced(anfang, schluessel[art].size()) == schluessel[art]) {
                funde.append({ anfang, plus + 1, art });
                break;
            }
        }
    }

    std::optional<QString> werte[std::size(schluessel)];
    for (qsizetype i = 0; i < funde.size(); ++i) {
        const qsizetype bis = i + 1 < funde.size() ? funde[i + 1].anfang : text.size();
        // Every keyword ends in "+" and holds no other "+", so two occurrences never overlap.
        const QStringView wert = QStringView(text).sliced(funde[i].ende, bis - funde[i].ende).trimmed();
        if (!wert.isEmpty())
            werte[funde[i].art] = wert.toString();
    }
    SepaFelder f;
    f.endeZuEnde = werte[0];
    f.mandat = werte[2];
    f.glaeubiger = werte[3];
    f.zweck = werte[7];
    f.abweichend = werte[8] ? werte[8] : werte[9];
    f.iban = werte[10];
    return f;
}

} // namespace pq::MT940
