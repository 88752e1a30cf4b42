#include "model/MoneyMoneyImport.h"

#include "model/BankDirectory.h"
#include "model/IBAN.h"
#include "model/Suchtext.h"

#include <QHash>
#include <algorithm>
#include <unicode/ucurr.h>

namespace pq::MoneyMoneyImport {

namespace {

using Feld = Spaltenzuordnung::Feld;

class Zeilenleser
{
public:
    Zeilenleser(const Spaltenzuordnung::Zuordnung& zuordnung, const QList<Category>& kategorien, QString zielwaehrung)
        : m_zuordnung(zuordnung)
        , m_kategorien(kategorien)
        , m_zielwaehrung(std::move(zielwaehrung))
        , m_jetzt(QDateTime::currentDateTimeUtc())
    {
        for (const Category& k : m_kategorien)
            m_nachName.insert(k.name.toCaseFolded(), k.id); // the first of equal names wins
    }

    void reserviere(qsizetype zeilen) { m_ergebnis.umsaetze.reserve(zeilen); }
    void lies(const QStringList& zeile);
    Ergebnis ergebnis() &&;

private:
    QString zelle(const QStringList& zeile, Feld feld) const
    {
        const int spalte = m_zuordnung.value(feld, -1);
        if (spalte < 0 || spalte >= zeile.size())
            return {};
        return Suchtext::ohneLeerzeichen(zeile[spalte]).toString();
    }
    std::optional<QString> kategorie(const QString& name);
    // A local time costs a look at the zone file, and a table holds few distinct days
    // (booking and value dates alternate, so one remembered cell is not enough).
    std::optional<QDateTime> datum(const QString& zelle)
    {
        if (const auto it = m_tage.constFind(zelle); it != m_tage.cend())
            return *it;
        if (m_tage.size() >= 20'000)
            m_tage.clear(); // a hostile file of endless distinct texts
        const std::optional<QDateTime> tag = Spaltenzuordnung::datum(zelle);
        m_tage.insert(zelle, tag);
        return tag;
    }
    QString waehrungAus(const QString& text);

    const Spaltenzuordnung::Zuordnung& m_zuordnung;
    QList<Category> m_kategorien;
    QHash<QString, QString> m_nachName; // case-folded name to id
    QString m_zielwaehrung;
    QDateTime m_jetzt;
    Kennungsvergabe m_kennungen;
    Ergebnis m_ergebnis;
    QHash<QString, std::optional<QDateTime>> m_tage;
};

void Zeilenleser::lies(const QStringList& zeile)
{
    const std::optional<QDateTime> buchung = datum(zelle(zeile, Feld::datum));
    const std::optional<Decimal> betrag = buchung ? Spaltenzuordnung::betrag(zelle(zeile, Feld::betrag)) : std::nullopt;
    if (!buchung || !betrag) {
        ++m_ergebnis.uebersprungen;
        return;
    }
    Posting p;
    p.bookingDate = *buchung;
    const QString wertstellung = zelle(zeile, Feld::wertstellung);
    p.valueDate = wertstellung.isEmpty() ? std::nullopt : datum(wertstellung);
    p.amount = *betrag;
    p.currencyCode = waehrungAus(zelle(zeile, Feld::waehrung));
    // A text cell written with a leading apostrophe to keep spreadsheets from taking it
    // as a formula gets its own text back.
    p.counterpartyName = CSV::ohneFormelschutz(zelle(zeile, Feld::name));
    QString iban = zelle(zeile, Feld::gegenkonto);
    iban.removeIf([](QChar c) { return c.isSpace(); });
    if (!iban.isEmpty())
        p.counterpartyIBAN = iban;
    p.purpose = CSV::ohneFormelschutz(zelle(zeile, Feld::zweck));
    p.isPending = false;
    p.categoryID = kategorie(zelle(zeile, Feld::kategorie));
    p.addedAt = m_jetzt;
    p.id = m_kennungen.kennung(p);
    m_ergebnis.umsaetze.append(std::move(p));
}

std::optional<QString> Zeilenleser::kategorie(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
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

QString Zeilenleser::waehrungAus(const QString& text)
{
    if (text.isEmpty())
        return m_zielwaehrung;
    if (const std::optional<QString> code = waehrung(text))
        return *code;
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
    return parseTabelle(CSV::parseErraten(text), vorhandeneKategorien, zielwaehrung);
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
