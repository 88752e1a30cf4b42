#include "model/MoneyMoneyImport.h"

#include "model/BankDirectory.h"
#include "model/IBAN.h"
#include "model/Suchtext.h"
#include "platform/Arbeitsspeicher.h"

#include <QHash>
#include <algorithm>
#include <unicode/ucurr.h>
#include <unordered_map>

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

class Zeilenleser
{
public:
    Zeilenleser(const Spaltenzuordnung::Zuordnung& zuordnung, const QList<Category>& kategorien, QString zielwaehrung)
        : m_kategorien(kategorien)
        , m_zielwaehrung(std::move(zielwaehrung))
        , m_jetzt(QDateTime::currentDateTimeUtc())
    {
        for (Feld feld : Spaltenzuordnung::alleFelder())
            m_spalten[static_cast<size_t>(feld)] = zuordnung.value(feld, -1);
        for (const Category& k : m_kategorien)
            m_nachName.insert(k.name.toCaseFolded(), k.id); // the first of equal names wins
    }

    // Room for the postings and their contents at once, as the statement readers make it: a
    // list and an id table that grow step by step take fresh memory again and again.
    void reserviere(qsizetype zeilen)
    {
        QList<Posting>& umsaetze = m_ergebnis.umsaetze;
        m_kennungen.erwarte(zeilen - umsaetze.size());
        umsaetze.reserve(zeilen);
        Arbeitsspeicher::grosseSeiten(umsaetze.data(), std::size_t(umsaetze.capacity()) * sizeof(Posting));
    }
    // A row of strings (a spreadsheet's) or of views (CSV text's).
    template <class Zeile> void lies(const Zeile& zeile);
    Ergebnis ergebnis() &&;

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
    std::optional<QString> kategorie(QStringView zelle);
    std::optional<QString> neueKategorie(const QString& name);
    // A local time costs a look at the zone file, and a table holds few distinct days.
    std::optional<Mittag> datum(QStringView zelle);
    QString waehrungAus(QStringView text);

    int m_spalten[8] = {}; // column of each field, -1 when not mapped
    QList<Category> m_kategorien;
    QHash<QString, QString> m_nachName; // case-folded name to id
    // The id of each category cell text seen; texts are few and repeat on every row.
    std::unordered_map<QString, std::optional<QString>, TextHash, TextGleich> m_nachZelle;
    QString m_zielwaehrung;
    QString m_letzteWaehrungszelle;
    std::optional<QString> m_letzteWaehrung;
    QDateTime m_jetzt;
    Kennungsvergabe m_kennungen;
    Ergebnis m_ergebnis;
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
        ++m_ergebnis.uebersprungen;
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
    p.counterpartyName = CSV::ohneFormelschutz(zelle(zeile, Feld::name).toString());
    const QStringView gegenkonto = zelle(zeile, Feld::gegenkonto);
    if (!gegenkonto.isEmpty()) {
        QString iban = gegenkonto.toString();
        iban.removeIf([](QChar c) { return c.isSpace(); });
        if (!iban.isEmpty())
            p.counterpartyIBAN = iban;
    }
    p.purpose = CSV::ohneFormelschutz(zelle(zeile, Feld::zweck).toString());
    p.isPending = false;
    p.categoryID = kategorie(zelle(zeile, Feld::kategorie));
    p.addedAt = m_jetzt;
    p.id = m_kennungen.kennung(buchung->lokalerTag, p);
    m_ergebnis.umsaetze.append(std::move(p));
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

std::optional<QString> Zeilenleser::kategorie(QStringView zelle)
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

std::optional<QString> Zeilenleser::neueKategorie(const QString& name)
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
    ++m_ergebnis.waehrungErsetzt;
    return m_zielwaehrung;
}

Ergebnis Zeilenleser::ergebnis() &&
{
    // Our own export writes the newest first already; sorting would only move every posting.
    const auto neuereZuerst = [](const Posting& a, const Posting& b) { return a.bookingDate > b.bookingDate; };
    if (!std::is_sorted(m_ergebnis.umsaetze.cbegin(), m_ergebnis.umsaetze.cend(), neuereZuerst))
        sortiereNachBuchungsdatum(m_ergebnis.umsaetze);
    return std::move(m_ergebnis);
}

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
    // Row by row, as parseTabelle reads the rows of CSV::parseErraten, without a string
    // for every cell of the file.
    std::optional<Zeilenleser> leser;
    // Where a row ends in the text, from its last field that is a piece of it.
    const auto ende = [&text](const QList<QStringView>& zeile) -> qsizetype {
        for (qsizetype i = zeile.size() - 1; i >= 0; --i) {
            const qsizetype anfang = zeile[i].data() - text.constData();
            if (anfang >= 0 && anfang <= text.size())
                return anfang + zeile[i].size();
        }
        return -1;
    };
    qsizetype kopfEnde = 0;
    qsizetype zeilen = 0;
    CSV::jedeZeile(text, CSV::trennzeichen(text), [&](const QList<QStringView>& zeile) {
        if (leser) {
            leser->lies(zeile);
            // Postings take some 300 bytes each, and a list that grows step by step copies
            // them again and again: after the first rows, the list gets room for as many
            // as the rest of the text holds at the same length per row.
            constexpr qsizetype probe = 1024;
            if (++zeilen == probe) {
                const qsizetype gelesen = ende(zeile) - kopfEnde;
                if (gelesen > 0)
                    leser->reserviere(
                        qsizetype(double(probe) * double(text.size() - kopfEnde) / double(gelesen) * 1.0625 + 64));
            }
            return;
        }
        QStringList kopf;
        kopf.reserve(zeile.size());
        for (const QStringView zelle : zeile)
            kopf.append(zelle.toString());
        const Spaltenzuordnung::Zuordnung zuordnung = Spaltenzuordnung::erraten(kopf);
        if (!Spaltenzuordnung::vollstaendig(zuordnung))
            throw ImportError::unbekanntesFormat(kopf.join(u';'));
        leser.emplace(zuordnung, vorhandeneKategorien, zielwaehrung);
        kopfEnde = std::max<qsizetype>(ende(zeile), 0);
    });
    if (!leser)
        throw ImportError::unbekanntesFormat(QStringLiteral("(leer)"));
    return std::move(*leser).ergebnis();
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
    Zeilenleser leser(zuordnung, vorhandeneKategorien, zielwaehrung);
    leser.reserviere(zeilen.size());
    for (qsizetype i = 1; i < zeilen.size(); ++i)
        leser.lies(zeilen[i]);
    return std::move(leser).ergebnis();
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
