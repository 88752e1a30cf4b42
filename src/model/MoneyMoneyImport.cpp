#include "model/MoneyMoneyImport.h"

#include "model/BankDirectory.h"
#include "model/Eingabetext.h"
#include "model/IBAN.h"
#include "model/Suchtext.h"
#include "model/Textvorrat.h"
#include "platform/Abgebrochen.h"
#include "platform/Arbeitsspeicher.h"
#include "platform/Auffaecherung.h"

#include <QHash>
#include <QThread>
#include <algorithm>
#include <unicode/ucurr.h>
#include <unordered_map>
#include <vector>

namespace pq::MoneyMoneyImport {

namespace {

using Feld = Spaltenzuordnung::Feld;

// Cell texts as hash keys, looked up by view without making a string.
struct TextHash
{
    using is_transparent = void;
    size_t operator()(QStringView text) const noexcept { return qHash(text); }
};
struct TextGleich
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

// What the rows of one chunk of a table give before their categories and the ids of
// repeated contents, which only the rows of the whole in order decide: new categories take
// their colours in the order they are made, and the n-th posting of equal content gets an
// id that counts the ones before it.
struct Teil
{
    QList<Posting> umsaetze; // with the id of a first content, without category
    struct Nachtrag
    {
        QDate lokalerTag; // the booking's calendar day, which the content id takes
        QString kategorie; // the category cell
        // Name and purpose as read where cleaning changed them: the id of a repeat is made
        // from them, as the first's was.
        std::optional<std::pair<QString, QString>> gelesen;
    };
    QList<Nachtrag> nachtraege; // one for each posting
    int uebersprungen = 0;
    int waehrungErsetzt = 0;
};

// Reads rows into a Teil. Each chunk of a text has its own on its own thread.
class Zeilenleser
{
public:
    Zeilenleser(const Spaltenzuordnung::Zuordnung& zuordnung, QString zielwaehrung, QDateTime jetzt)
        : m_zielwaehrung(std::move(zielwaehrung))
        , m_jetzt(std::move(jetzt))
    {
        for (Feld feld : Spaltenzuordnung::alleFelder())
            m_spalten[static_cast<size_t>(feld)] = zuordnung.value(feld, -1);
    }

    // Room for the postings at once, as the statement readers make it: a list that grows
    // step by step takes fresh memory again and again.
    void reserviere(qsizetype zeilen)
    {
        m_teil.nachtraege.reserve(zeilen);
        QList<Posting>& umsaetze = m_teil.umsaetze;
        umsaetze.reserve(zeilen);
        Arbeitsspeicher::grosseSeiten(umsaetze.data(), std::size_t(umsaetze.capacity()) * sizeof(Posting));
    }
    // A row of strings (a spreadsheet's) or of views (CSV text's).
    template <class Zeile> void lies(const Zeile& zeile);
    // The rows of a chunk of CSV text, with room made for the rows of `platzFuer`
    // characters of text like it.
    void liesText(QStringView text, QChar trennzeichen, qsizetype platzFuer);
    Teil teil() && { return std::move(m_teil); }

private:
    // Noon of a day in local time and its calendar day there, which the content id takes.
    struct Mittag
    {
        QDateTime zeit;
        QDate lokalerTag;
    };

    template <class Zeile> QStringView zelle(const Zeile& zeile, Feld feld) const
    {
        const int spalte = m_spalten[static_cast<size_t>(feld)];
        if (spalte < 0 || spalte >= zeile.size())
            return {};
        const QStringView text(zeile[spalte]);
        // Only a blank or tab at an end needs the look for blanks beyond ASCII.
        const auto schlicht = [](QChar c) { return c.unicode() < 0x80 && c != u' ' && c != u'\t'; };
        if (text.isEmpty() || (schlicht(text.front()) && schlicht(text.back())))
            return text;
        return Suchtext::ohneLeerzeichen(text);
    }
    // A local time costs a look at the zone file, and a table holds few distinct days.
    std::optional<Mittag> datum(QStringView zelle);
    QString waehrungAus(QStringView text);

    int m_spalten[8] = {}; // column of each field, -1 when not mapped
    QString m_zielwaehrung;
    QString m_letzteWaehrungszelle;
    std::optional<QString> m_letzteWaehrung;
    QDateTime m_jetzt;
    Teil m_teil;
    // Names, purposes and categories repeat from row to row; each kind has its own pool, so
    // that the unique purposes do not push out the repeated names.
    Textvorrat m_namen;
    Textvorrat m_zwecke { 140 }; // a SEPA purpose line
    Textvorrat m_kategorien;
    QHash<qint64, Mittag> m_tage;
    // The last two date cells read: booking and value dates alternate, and neighbouring
    // rows mostly share them.
    std::pair<QString, Mittag> m_zuletzt[2];
};

template <class Zeile> void Zeilenleser::lies(const Zeile& zeile)
{
    const std::optional<Mittag> buchung = datum(zelle(zeile, Feld::datum));
    const std::optional<Decimal> betrag = buchung ? Spaltenzuordnung::betrag(zelle(zeile, Feld::betrag)) : std::nullopt;
    if (!buchung || !betrag) {
        ++m_teil.uebersprungen;
        return;
    }
    Posting p;
    p.bookingDate = buchung->zeit;
    const QStringView wertstellung = zelle(zeile, Feld::wertstellung);
    if (!wertstellung.isEmpty()) {
        if (const std::optional<Mittag> tag = datum(wertstellung))
            p.valueDate = tag->zeit;
    }
    p.amount = *betrag;
    p.currencyCode = waehrungAus(zelle(zeile, Feld::waehrung));
    // A text cell written with a leading apostrophe to keep spreadsheets from taking it
    // as a formula gets its own text back.
    p.counterpartyName = m_namen.text(CSV::ohneFormelschutz(zelle(zeile, Feld::name)));
    const QStringView gegenkonto = zelle(zeile, Feld::gegenkonto);
    if (!gegenkonto.isEmpty()) {
        QString iban = gegenkonto.toString();
        iban.removeIf([](QChar c) { return c.isSpace(); });
        if (!iban.isEmpty())
            p.counterpartyIBAN = std::move(iban);
    }
    p.purpose = m_zwecke.text(CSV::ohneFormelschutz(zelle(zeile, Feld::zweck)));
    p.isPending = false;
    p.addedAt = m_jetzt;
    // The id the first posting of this content gets; the digest is most of the work of a
    // row, and so it is made here, on the chunk's thread.
    p.id = p.inhaltsKennung();
    // What is shown and kept is cleaned here, where the posting was just made.
    QString name = p.counterpartyName;
    QString zweck = p.purpose;
    Teil::Nachtrag nachtrag { buchung->lokalerTag, m_kategorien.text(zelle(zeile, Feld::kategorie)), std::nullopt };
    if (Eingabetext::bereinigeTexte(p))
        nachtrag.gelesen.emplace(std::move(name), std::move(zweck));
    m_teil.umsaetze.append(std::move(p));
    m_teil.nachtraege.append(std::move(nachtrag));
}

void Zeilenleser::liesText(QStringView text, QChar trennzeichen, qsizetype platzFuer)
{
    qsizetype zeilen = 0;
    CSV::jedeZeile(text, trennzeichen, [&](const QList<QStringView>& zeile) {
        lies(zeile);
        // Postings take some 300 bytes each, and a list that grows step by step copies
        // them again and again: after the first rows, the list gets room for as many as
        // the text holds at the same length per row.
        constexpr qsizetype probe = 1024;
        if (++zeilen != probe)
            return;
        for (qsizetype i = zeile.size() - 1; i >= 0; --i) {
            // Where the row ends, from its last field that is a chunk of the text.
            const qsizetype ende = zeile[i].data() - text.data() + zeile[i].size();
            if (zeile[i].data() >= text.data() && ende > 0 && ende <= text.size()) {
                reserviere(qsizetype(double(probe) * double(platzFuer) / double(ende) * 1.0625 + 64));
                break;
            }
        }
    });
}

auto Zeilenleser::datum(QStringView zelle) -> std::optional<Mittag>
{
    for (const auto& [schon, mittag] : m_zuletzt) {
        if (mittag.zeit.isValid() && schon == zelle)
            return mittag;
    }
    const std::optional<QDate> tag = Spaltenzuordnung::tag(zelle);
    if (!tag)
        return std::nullopt;
    const qint64 schluessel = tag->toJulianDay();
    auto it = m_tage.constFind(schluessel);
    if (it == m_tage.cend()) {
        if (m_tage.size() >= 20'000)
            m_tage.clear(); // a hostile file of endless distinct days
        const QDateTime zeit(*tag, QTime(12, 0));
        it = m_tage.insert(schluessel, Mittag { zeit, zeit.toLocalTime().date() });
    }
    m_zuletzt[1] = std::move(m_zuletzt[0]);
    m_zuletzt[0] = { zelle.toString(), *it };
    return *it;
}

QString Zeilenleser::waehrungAus(QStringView text)
{
    if (text.isEmpty())
        return m_zielwaehrung;
    // Every row of a table mostly names the same currency.
    if (text != m_letzteWaehrungszelle) {
        m_letzteWaehrungszelle = text.toString();
        m_letzteWaehrung = waehrung(text);
    }
    if (m_letzteWaehrung)
        return *m_letzteWaehrung;
    // "eur" or "Euro" would reach the account as its currency and make every later
    // statement export invalid; the row takes the target's currency and is reported.
    ++m_teil.waehrungErsetzt;
    return m_zielwaehrung;
}

// Takes the chunks' postings in the order of the rows and gives them their categories and
// the ids of repeated contents.
class Abschluss
{
public:
    explicit Abschluss(const QList<Category>& kategorien)
        : m_kategorien(kategorien)
    {
        for (const Category& k : m_kategorien)
            m_nachName.insert(k.name.toCaseFolded(), k.id); // the first of equal names wins
    }

    // Room for the contents of `anzahl` postings in the id table at once.
    void erwarte(qsizetype anzahl) { m_vorkommen.reserve(anzahl); }
    void uebernimm(Teil&& teil);
    Ergebnis ergebnis() &&;

private:
    std::optional<QString> kategorie(QStringView zelle);
    std::optional<QString> neueKategorie(const QString& name);

    QList<Category> m_kategorien;
    QHash<QString, QString> m_nachName; // case-folded name to id
    // The id of each category cell text seen; texts are few and repeat on every row.
    std::unordered_map<QString, std::optional<QString>, TextHash, TextGleich> m_nachZelle;
    // How often each content came so far, by the id of its first posting (Posting::stableID,
    // which Kennungsvergabe gives the first), and the ids of the repeats: as one
    // Kennungsvergabe over all postings in order numbers them, without its digest of every
    // first content again.
    QHash<Umsatzkennung, int> m_vorkommen;
    Kennungsvergabe m_wiederholungen;
    Ergebnis m_ergebnis;
};

void Abschluss::uebernimm(Teil&& teil)
{
    for (qsizetype i = 0; i < teil.umsaetze.size(); ++i) {
        Posting& p = teil.umsaetze[i];
        const Teil::Nachtrag& nachtrag = teil.nachtraege[i];
        p.categoryID = kategorie(nachtrag.kategorie);
        const int n = ++m_vorkommen[p.id];
        if (n == 1)
            continue;
        // The id is the digest of the texts as read, the cleaned ones shown and kept.
        Posting gelesen;
        if (nachtrag.gelesen) {
            gelesen = p;
            gelesen.counterpartyName = nachtrag.gelesen->first;
            gelesen.purpose = nachtrag.gelesen->second;
        }
        const Posting& roh = nachtrag.gelesen ? gelesen : p;
        if (n == 2)
            m_wiederholungen.kennung(nachtrag.lokalerTag, roh); // the first, which kept its id
        p.id = m_wiederholungen.kennung(nachtrag.lokalerTag, roh);
    }
    m_ergebnis.uebersprungen += teil.uebersprungen;
    m_ergebnis.waehrungErsetzt += teil.waehrungErsetzt;
    QList<Posting>& umsaetze = m_ergebnis.umsaetze;
    // The first chunk's list has room for the others' postings (Zeilenleser::liesText).
    if (umsaetze.isEmpty())
        umsaetze = std::move(teil.umsaetze);
    else
        umsaetze.append(std::move(teil.umsaetze));
}

std::optional<QString> Abschluss::kategorie(QStringView zelle)
{
    if (zelle.isEmpty())
        return std::nullopt;
    if (const auto it = m_nachZelle.find(zelle); it != m_nachZelle.end())
        return it->second;
    const QString name = zelle.toString();
    const std::optional<QString> id = neueKategorie(name);
    if (m_nachZelle.size() < 20'000) // a hostile file of endless distinct names
        m_nachZelle.emplace(name, id);
    return id;
}

std::optional<QString> Abschluss::neueKategorie(const QString& name)
{
    const QString schluessel = name.toCaseFolded();
    if (const auto it = m_nachName.constFind(schluessel); it != m_nachName.cend())
        return *it;
    const QStringList& farben = Category::colorNames();
    const Category neu
        = Category::neu(std::nullopt, name, farben[static_cast<int>(m_kategorien.size() % farben.size())]);
    m_kategorien.append(neu);
    m_ergebnis.neueKategorien.append(neu);
    m_nachName.insert(schluessel, neu.id);
    return neu.id;
}

Ergebnis Abschluss::ergebnis() &&
{
    // Our own export writes the newest first already; sorting would only move every posting.
    const auto neuereZuerst = [](const Posting& a, const Posting& b) { return a.bookingDate > b.bookingDate; };
    if (!std::is_sorted(m_ergebnis.umsaetze.cbegin(), m_ergebnis.umsaetze.cend(), neuereZuerst))
        sortiereNachBuchungsdatum(m_ergebnis.umsaetze);
    return std::move(m_ergebnis);
}

// A text shorter than this is read on one thread: starting threads would cost more.
constexpr qsizetype kleinstesStueck = 64 * 1024;
constexpr unsigned hoechstensFaeden = 4;

} // namespace

Decimal Ergebnis::summe() const
{
    Decimal summe;
    for (const Posting& p : umsaetze)
        summe += p.amount;
    return summe;
}

std::optional<Ergebnis::Zeitraum> Ergebnis::zeitraum() const
{
    if (umsaetze.isEmpty())
        return std::nullopt;
    Zeitraum z { umsaetze.first().bookingDate, umsaetze.first().bookingDate };
    for (const Posting& p : umsaetze) {
        z.von = std::min(z.von, p.bookingDate);
        z.bis = std::max(z.bis, p.bookingDate);
    }
    return z;
}

ImportError ImportError::unbekanntesFormat(const QString& kopf)
{
    return ImportError(QStringLiteral("Die Datei hat nicht das erwartete Format. Erwartet werden die Spalten Datum, "
                                      "Betrag, Name, Verwendungszweck, Kategorie, Konto, Bank und Währung. Erste "
                                      "Zeile: ")
            + kopf,
        kopf);
}

Ergebnis parse(const QString& text, const QList<Category>& vorhandeneKategorien, const QString& zielwaehrung)
{
    const QStringView ganz = CSV::ohneBom(text);
    const QChar trennzeichen = CSV::trennzeichen(ganz);
    // The first row with content is the header.
    QStringList kopf;
    qsizetype kopfEnde = 0;
    while (kopf.isEmpty() && kopfEnde < ganz.size()) {
        const qsizetype ende = CSV::zeilenende(ganz, kopfEnde);
        CSV::jedeZeile(ganz.sliced(kopfEnde, ende - kopfEnde), trennzeichen, [&kopf](const QList<QStringView>& zeile) {
            for (const QStringView zelle : zeile)
                kopf.append(zelle.toString());
        });
        kopfEnde = ende;
    }
    if (kopf.isEmpty())
        throw ImportError::unbekanntesFormat(QStringLiteral("(leer)"));
    const Spaltenzuordnung::Zuordnung zuordnung = Spaltenzuordnung::erraten(kopf);
    if (!Spaltenzuordnung::vollstaendig(zuordnung))
        throw ImportError::unbekanntesFormat(kopf.join(u';'));

    // The rows are read in chunks on several threads, each chunk into its own list; ids and
    // categories are given in the order of the rows as each chunk is done.
    const QStringView rest = ganz.sliced(kopfEnde);
    const unsigned faeden = std::clamp(static_cast<unsigned>(QThread::idealThreadCount()), 1u, hoechstensFaeden);
    const QList<QStringView> stuecke
        = CSV::stuecke(rest, std::clamp<qsizetype>(rest.size() / kleinstesStueck, 1, faeden));
    const QDateTime jetzt = QDateTime::currentDateTimeUtc();
    std::vector<Teil> teile(std::size_t(stuecke.size()));
    Abschluss abschluss(vorhandeneKategorien);
    auffaechern(
        teile.size(),
        [&](std::size_t i, int) {
            Zeilenleser leser(zuordnung, zielwaehrung, jetzt);
            // The first chunk's list becomes the result's: it gets room for all rows.
            const QStringView stueck = stuecke[qsizetype(i)];
            leser.liesText(stueck, trennzeichen, i == 0 ? rest.size() : stueck.size());
            teile[i] = std::move(leser).teil();
        },
        [&](std::size_t i) {
            // As many as the first chunk's list has room for: the rows of the whole text.
            if (i == 0)
                abschluss.erwarte(teile[0].umsaetze.capacity());
            abschluss.uebernimm(std::move(teile[i]));
        });
    return std::move(abschluss).ergebnis();
}

Ergebnis parseTabelle(
    const CSV::Zeilen& tabelle, const QList<Category>& vorhandeneKategorien, const QString& zielwaehrung)
{
    CSV::Zeilen zeilen;
    zeilen.reserve(tabelle.size());
    for (const QStringList& z : tabelle) {
        if (std::any_of(z.begin(), z.end(), [](const QString& f) { return !f.isEmpty(); }))
            zeilen.append(z);
    }
    if (zeilen.isEmpty())
        throw ImportError::unbekanntesFormat(QStringLiteral("(leer)"));
    const Spaltenzuordnung::Zuordnung zuordnung = Spaltenzuordnung::erraten(zeilen.first());
    if (!Spaltenzuordnung::vollstaendig(zuordnung))
        throw ImportError::unbekanntesFormat(zeilen.first().join(u';'));
    return parse(zeilen, zuordnung, vorhandeneKategorien, zielwaehrung);
}

Ergebnis parse(const CSV::Zeilen& zeilen, const Spaltenzuordnung::Zuordnung& zuordnung,
    const QList<Category>& vorhandeneKategorien, const QString& zielwaehrung)
{
    Zeilenleser leser(zuordnung, zielwaehrung, QDateTime::currentDateTimeUtc());
    leser.reserviere(zeilen.size());
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        if (i % 1024 == 1)
            pruefeStopp();
        leser.lies(zeilen[i]);
    }
    Teil teil = std::move(leser).teil();
    Abschluss abschluss(vorhandeneKategorien);
    abschluss.erwarte(teil.umsaetze.size());
    abschluss.uebernimm(std::move(teil));
    return std::move(abschluss).ergebnis();
}

std::optional<QString> waehrung(QStringView zelle)
{
    const QStringView text = zelle.trimmed();
    if (text == u"€")
        return QStringLiteral("EUR");
    if (text.size() != 3)
        return std::nullopt;
    UChar code[4] = {};
    for (int i = 0; i < 3; ++i) {
        const char16_t c = text[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return std::nullopt;
        code[i] = c;
    }
    if (ucurr_getNumericCode(code) == 0)
        return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(code), 3);
}

BankAccount neuesKonto(const QString& name, const QString& iban, const QList<Posting>& umsaetze,
    const std::optional<Decimal>& kontostand, bool offline)
{
    const QString normalisiert = IBAN::normalized(iban);
    const QString bankCode = IBAN::germanBankCode(normalisiert).value_or(QStringLiteral("0"));
    BankAccount konto = BankAccount::neu(bankCode, normalisiert.isEmpty() ? name : normalisiert, name);
    if (const std::optional<BankInfo> bank = BankDirectory::shared().bank(bankCode)) {
        konto.productName = bank->name;
        konto.bic = bank->bic;
    }
    if (!normalisiert.isEmpty())
        konto.iban = IBAN::formatted(normalisiert);
    konto.balance = kontostand.value_or(Decimal());
    if (!umsaetze.isEmpty())
        konto.currencyCode = umsaetze.first().currencyCode;
    if (offline)
        konto.offline = true;
    konto.postings = umsaetze;
    return konto;
}

} // namespace pq::MoneyMoneyImport
