/*
 * Keeps the typed fields of the "Konto hinzufügen" sheet and derives everything the sheet shows
 * from them: title, IBAN hint line, section note and whether "Anlegen" is enabled. bereit joins
 * four checks: a name, a usable IBAN, no duplicate and a readable balance. neuesKonto turns the
 * fields into a BankAccount only when bereit holds. uebernehmen passes that account and zielgruppe
 * to the anlegen callback and then closes.
 */
#include "ui/bank/KontoAnlegenModell.h"

#include "model/BankDirectory.h"
#include "model/IBAN.h"
#include "model/Kassenbuch.h"
#include "model/Suchtext.h"

#include <QSet>
#include <QUuid>
#include <algorithm>

namespace pq {

namespace {

// WithoutBraces makes the UUID text start with hex digits, so left(8) takes the first eight of
// them.
QString zufallsteil()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
}

} // namespace

// An empty zufall falls back to zufallsteil. The PayPal kind prefills the name "PayPal". value(0)
// on an empty list yields an empty string, which means "new group".
KontoAnlegenModell::KontoAnlegenModell(QStringList gruppen, const QString& vorgabeKontoart,
    QList<BankAccount> vorhandene, Anlegen anlegen, std::function<void()> close, Zufall zufall, QObject* parent)
    : Blattmodell(std::move(close), parent)
    , m_gruppen(std::move(gruppen))
    , m_vorhandene(std::move(vorhandene))
    , m_anlegen(std::move(anlegen))
    , m_zufall(zufall ? std::move(zufall) : Zufall(zufallsteil))
    , m_name(vorgabeKontoart == QStringLiteral("PayPal") ? QStringLiteral("PayPal") : QString())
    , m_kontoart(vorgabeKontoart)
    // The picker stands on the first group, or on "Neue Gruppe …" when there is none.
    , m_gruppe(m_gruppen.value(0))
{
}

void KontoAnlegenModell::setzeName(const QString& text)
{
    aendere([&] { m_name = text; });
}

void KontoAnlegenModell::setzeIban(const QString& text)
{
    aendere([&] { m_iban = text; });
}

void KontoAnlegenModell::setzeKontoart(const QString& art)
{
    aendere([&] { m_kontoart = art; });
}

void KontoAnlegenModell::setzeInhaber(const QString& text)
{
    aendere([&] { m_inhaber = text; });
}

void KontoAnlegenModell::setzeKontostand(const QString& text)
{
    aendere([&] { m_kontostand = text; });
}

void KontoAnlegenModell::setzeOffline(bool an)
{
    aendere([&] { m_offline = an; });
}

void KontoAnlegenModell::setzeGruppe(const QString& name)
{
    aendere([&] { m_gruppe = name; });
}

void KontoAnlegenModell::setzeNeueGruppe(const QString& text)
{
    aendere([&] { m_neueGruppe = text; });
}

QString KontoAnlegenModell::titel() const
{
    return istPayPal() ? QStringLiteral("PayPal-Konto hinzufügen") : QStringLiteral("Konto hinzufügen");
}

QString KontoAnlegenModell::ibanPlatzhalter() const
{
    // Mirrors ibanBrauchbar: the IBAN is shown as required only for an account that is fetched and
    // is not PayPal.
    return m_offline || istPayPal() ? QStringLiteral("freiwillig") : QStringLiteral("erforderlich");
}

bool KontoAnlegenModell::ibanBrauchbar() const
{
    // As typed: a field of blanks counts as filled in, and no IBAN is valid.
    if (!m_iban.isEmpty())
        return IBAN::isValid(m_iban);
    // m_offline starts as true, so an empty IBAN is acceptable until the switch is turned off.
    return m_offline || istPayPal();
}

bool KontoAnlegenModell::gibtEsSchon() const
{
    const QString n = IBAN::normalized(m_iban);
    // Without an IBAN there is nothing to match; an account without IBAN gets a random id in
    // neuesKonto.
    if (n.isEmpty())
        return false;
    // The id is built as neuesKonto builds it, with "offline" as bank code when germanBankCode
    // yields none, so an id clash is found before it is made.
    const QString id = BankAccount::kennung(IBAN::germanBankCode(n).value_or(QStringLiteral("offline")), n);
    return std::any_of(m_vorhandene.cbegin(), m_vorhandene.cend(), [&](const BankAccount& a) {
        // Stored IBANs are normalized too, so the same IBAN typed with other spacing still counts
        // as a duplicate.
        return a.id == id || (a.iban && !a.iban->isEmpty() && IBAN::normalized(*a.iban) == n);
    });
}

KontoAnlegenModell::IbanZeile KontoAnlegenModell::ibanZeile() const
{
    using Art = IbanZeile::Art;
    // The checks run in order and the first one that fits wins: the missing-IBAN note, then
    // invalid, then duplicate, then the bank's name. An offline account with an empty field gets
    // an empty line.
    if (m_iban.isEmpty() && !m_offline && !istPayPal())
        return { Art::info,
            QStringLiteral(
                "Ein Konto, das abgerufen werden soll, braucht die IBAN – aus ihr erkennt Pennyquill die Bank. "
                "Für eine Bargeldkasse den Schalter unten umlegen.") };
    if (!ibanBrauchbar())
        return { Art::warnung, QStringLiteral("Diese IBAN stimmt nicht.") };
    if (gibtEsSchon())
        return { Art::warnung, gibtEsSchonText() };
    // The bank is looked up from the raw field text.
    if (const std::optional<BankInfo> bank = BankDirectory::shared().bankAus(m_iban))
        return { Art::bank, bank->name + QStringLiteral(", ") + bank->city };
    return {};
}

std::optional<Decimal> KontoAnlegenModell::startsaldo() const
{
    // An empty field means zero, but a field of only blanks gives no value at all, so "  " keeps
    // "Anlegen" disabled while "" does not.
    if (m_kontostand.isEmpty())
        return Decimal();
    const QString text = Suchtext::ohneBlanks(m_kontostand).toString();
    if (text.isEmpty())
        return std::nullopt;
    return Kassenbuch::betrag(text, Kassenbuch::BetragOptionen::saldo());
}

bool KontoAnlegenModell::bereit() const
{
    // The trimmed name must be non-empty, the IBAN usable and new, and the balance readable.
    return !Suchtext::ohneBlanks(m_name).isEmpty() && ibanBrauchbar() && !gibtEsSchon() && startsaldo().has_value();
}

QString KontoAnlegenModell::zielgruppe() const
{
    // A picked group wins. Otherwise the trimmed new name is used, and "Eigene Konten" when that
    // is empty too.
    if (!m_gruppe.isEmpty())
        return m_gruppe;
    const QString neu = Suchtext::ohneBlanks(m_neueGruppe).toString();
    return neu.isEmpty() ? QStringLiteral("Eigene Konten") : neu;
}

QString KontoAnlegenModell::abschnittHinweis() const
{
    if (istPayPal())
        return QStringLiteral("PayPal wird abgerufen, nicht von Hand geführt. Nach dem Anlegen fragt Pennyquill nach "
                              "den Zugangsdaten; sie liegen im Schlüsselbund.");
    if (m_offline)
        return QStringLiteral(
            "Das Konto wird von Hand geführt: Umsätze erfassen, ändern, löschen – oder aus einer CSV importieren.");
    return QStringLiteral("Ohne Offline-Kennzeichen erwartet Pennyquill, dass dieses Konto von einer Bank abgerufen "
                          "wird. Eingerichtet wird die Bank über den Assistenten.");
}

std::optional<BankAccount> KontoAnlegenModell::neuesKonto() const
{
    if (!bereit())
        return std::nullopt;
    const QString n = IBAN::normalized(m_iban);
    const QString bankCode = IBAN::germanBankCode(n).value_or(QStringLiteral("offline"));
    // With an IBAN the normalized IBAN is the id's own part; otherwise a random part is drawn.
    QString kennung = n;
    if (kennung.isEmpty()) {
        // The store refuses an id it holds: draw until the id is free.
        QSet<QString> belegt;
        for (const BankAccount& a : m_vorhandene)
            belegt.insert(a.id);
        // Clashes are checked on the full id with the bank code, because that is what the store
        // holds.
        do
            kennung = m_zufall();
        while (belegt.contains(BankAccount::kennung(bankCode, kennung)));
    }
    BankAccount konto = BankAccount::neu(bankCode, kennung, Suchtext::ohneBlanks(m_name).toString());
    // The bank found for the code supplies the product name and, when it has one, the BIC.
    const std::optional<BankInfo> bank = BankDirectory::shared().bank(bankCode);
    if (bank) {
        konto.productName = bank->name;
        if (!bank->bic.isEmpty())
            konto.bic = bank->bic;
    }
    if (!n.isEmpty())
        konto.iban = IBAN::formatted(n);
    konto.balance = startsaldo().value_or(Decimal());
    // PayPal gets "p.circle", an offline account "banknote" and any other "building.columns".
    konto.symbolName = istPayPal() ? QStringLiteral("p.circle")
        : m_offline                ? QStringLiteral("banknote")
                                   : QStringLiteral("building.columns");
    // For PayPal the offline switch is ignored, so a PayPal account is never marked offline.
    if (m_offline && !istPayPal())
        konto.offline = true;
    const QString inhaber = Suchtext::ohneBlanks(m_inhaber).toString();
    if (!inhaber.isEmpty())
        konto.owner = inhaber;
    konto.kontoart = m_kontoart;
    return konto;
}

void KontoAnlegenModell::uebernehmen()
{
    const std::optional<BankAccount> konto = neuesKonto();
    if (!konto)
        return;
    if (m_anlegen)
        m_anlegen(*konto, zielgruppe());
    // Closes even when no anlegen callback was given.
    schliesse();
}

} // namespace pq

#include "moc_KontoAnlegenModell.cpp"
