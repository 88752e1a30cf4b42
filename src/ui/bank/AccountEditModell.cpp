/*
 * Holds the edit state of the account-settings sheet. The constructor copies the stored account
 * into editable strings and flags, and each setter changes one of them. The getters and text
 * methods derive the preview, hints and bank rows from that state. einstellungen() turns the
 * edited fields into a Kontoeinstellungen, passing texts through Suchtext::ohneBlanks and dropping
 * empty optional ones, and sichern() hands it to the save callback through sichereUndSchliesse.
 * m_konto itself is never changed. The bank rows and bank note read its stored offline flag, while
 * the balance hint follows the edited switch.
 */
#include "ui/bank/AccountEditModell.h"

#include "model/BankDirectory.h"
#include "model/Geldformat.h"
#include "model/Kassenbuch.h"
#include "model/Skonto.h"
#include "model/Suchtext.h"

namespace pq {

namespace {

// Shows an unset or empty optional text as a dash, so an account without IBAN gets "–" in its IBAN
// row.
QString oderStrich(const std::optional<QString>& text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("–");
}

// Turns an empty text into no value, so an emptied description or owner is handed over as unset
// rather than as an empty string.
std::optional<QString> oderNichts(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

// A missing colour starts as "grau". A missing kind starts as "Bargeld" for an offline account and
// "Girokonto" otherwise. The balance text from Skonto::geldText is kept twice, so einstellungen()
// can tell whether the user changed it.
AccountEditModell::AccountEditModell(
    BankAccount konto, Speichern speichern, std::function<void()> close, QObject* parent)
    : Blattmodell(std::move(close), parent)
    , m_konto(std::move(konto))
    , m_speichern(std::move(speichern))
    , m_name(m_konto.displayName)
    , m_beschreibung(m_konto.productName.value_or(QString()))
    , m_symbol(m_konto.symbolName)
    , m_farbe(m_konto.colorName.value_or(QStringLiteral("grau")))
    , m_kontostand(Skonto::geldText(m_konto.balance))
    , m_kontostandAnfang(m_kontostand)
    , m_offline(m_konto.istOffline())
    , m_aufgeloest(m_konto.istAufgeloest())
    , m_inhaber(m_konto.owner.value_or(QString()))
    , m_kontoart(
          m_konto.kontoart.value_or(m_konto.istOffline() ? QStringLiteral("Bargeld") : QStringLiteral("Girokonto")))
{
}

// Every setter assigns its field inside aendere, inherited from Blattmodell; the view redraws on
// the model's geaendert signal.
void AccountEditModell::setzeName(const QString& text)
{
    aendere([&] { m_name = text; });
}

void AccountEditModell::setzeBeschreibung(const QString& text)
{
    aendere([&] { m_beschreibung = text; });
}

void AccountEditModell::setzeSymbol(const QString& name)
{
    aendere([&] { m_symbol = name; });
}

void AccountEditModell::setzeFarbe(const QString& name)
{
    aendere([&] { m_farbe = name; });
}

// The text is stored as typed; whether it is an amount is judged only by standLesbar.
void AccountEditModell::setzeKontostand(const QString& text)
{
    aendere([&] { m_kontostand = text; });
}

void AccountEditModell::setzeOffline(bool an)
{
    aendere([&] { m_offline = an; });
}

void AccountEditModell::setzeAufgeloest(bool an)
{
    aendere([&] { m_aufgeloest = an; });
}

void AccountEditModell::setzeInhaber(const QString& text)
{
    aendere([&] { m_inhaber = text; });
}

void AccountEditModell::setzeKontoart(const QString& art)
{
    aendere([&] { m_kontoart = art; });
}

// An empty field is readable because saving then leaves the balance alone. Otherwise the text left
// after ohneBlanks must be non-empty and parse with the balance options, so a field that
// ohneBlanks reduces to nothing counts as unreadable.
bool AccountEditModell::standLesbar() const
{
    if (m_kontostand.isEmpty())
        return true;
    const QString text = Suchtext::ohneBlanks(m_kontostand).toString();
    return !text.isEmpty() && Kassenbuch::betrag(text, Kassenbuch::BetragOptionen::saldo()).has_value();
}

bool AccountEditModell::sichernAktiv() const
{
    // Saving needs a name that is not empty after ohneBlanks and a readable balance text.
    return !Suchtext::ohneBlanks(m_name).isEmpty() && standLesbar();
}

QString AccountEditModell::vorschauName() const
{
    // While the name field is empty the preview keeps the stored name instead of going blank.
    return m_name.isEmpty() ? m_konto.displayName : m_name;
}

QString AccountEditModell::vorschauSaldo() const
{
    // The stored balance, not the typed text, in the account's own currency.
    return formattedMoney(m_konto.balance, m_konto.currencyCode);
}

QString AccountEditModell::kontostandHinweis() const
{
    if (m_offline)
        return QStringLiteral("Ein Offline-Konto lebt von Importen und diesem Wert. Kein Abruf fasst es an – auch dann "
                              "nicht, wenn die Bank später ein Konto mit derselben Kennung liefert.");
    return QStringLiteral("Beim nächsten Abruf liefert die Bank den Kontostand und überschreibt diesen Wert. Bis dahin "
                          "trägt er die Tagessalden in der Umsatzliste.");
}

QString AccountEditModell::bestandHinweis() const
{
    if (m_aufgeloest)
        return QStringLiteral("Das Konto bleibt mit allen Umsätzen stehen und zählt weiter in die Summen – es wird nur "
                              "nicht mehr abgerufen. So bleibt die Geschichte nachschlagbar, auch Jahre später.");
    return QStringLiteral(
        "Haken setzen, wenn es das Konto bei der Bank nicht mehr gibt – gekündigt, umgezogen, geschlossen.");
}

QList<AccountEditModell::Bankzeile> AccountEditModell::bankzeilen() const
{
    // The BIC is the account's own when set, else the directory entry's for the account's bank
    // code, else a dash.
    const std::optional<BankInfo> bank = BankDirectory::shared().bank(m_konto.bankCode());
    QString bic = QStringLiteral("–");
    if (m_konto.bic && !m_konto.bic->isEmpty())
        bic = *m_konto.bic;
    else if (bank && !bank->bic.isEmpty())
        bic = bank->bic;
    QList<Bankzeile> zeilen {
        { QStringLiteral("IBAN:"), oderStrich(m_konto.iban) },
        { QStringLiteral("BIC:"), bic },
        { QStringLiteral("Bankleitzahl:"), m_konto.bankCode() },
        { QStringLiteral("Name der Bank:"),
            bank ? bank->name + QStringLiteral(", ") + bank->city : QStringLiteral("nicht in der Liste") },
        { QStringLiteral("Kontonummer:"), oderStrich(m_konto.accountNumber) },
    };
    // The stored flag decides, not the switch: the sheet describes the account as it is.
    if (!m_konto.istOffline())
        zeilen.append({ QStringLiteral("FinTS-Adresse:"),
            bank && !bank->fintsURL.isEmpty() ? bank->fintsURL : QStringLiteral("nicht bekannt") });
    return zeilen;
}

QString AccountEditModell::bankHinweis() const
{
    if (m_konto.istOffline())
        return QStringLiteral("Offline-Konto – es wird mit keiner Bank gesprochen.");
    return QStringLiteral("Dorthin spricht Pennyquill beim Abruf – verschlüsselt über TLS. Die Adresse stammt aus der "
                          "mitgelieferten Bankenliste; eine neuere holt Hilfe ▸ Bankdaten aktualisieren.");
}

Kontoeinstellungen AccountEditModell::einstellungen() const
{
    Kontoeinstellungen e;
    e.displayName = Suchtext::ohneBlanks(m_name).toString();
    e.productName = oderNichts(Suchtext::ohneBlanks(m_beschreibung).toString());
    e.symbolName = m_symbol;
    e.colorName = m_farbe;
    // An emptied field, or the text the sheet opened with, leaves the stored balance alone:
    // the balance a fetch brought meanwhile stays.
    const QString stand = Suchtext::ohneBlanks(m_kontostand).toString();
    // Example: opened with "1.234,56" and left so, no balance is handed over; changed to
    // "1.300,00", it is parsed with the balance options and handed over.
    if (!stand.isEmpty() && stand != m_kontostandAnfang)
        e.balance = Kassenbuch::betrag(stand, Kassenbuch::BetragOptionen::saldo());
    // The switches are written only when on; a switch that is off leaves the field at its default
    // value.
    if (m_offline)
        e.offline = true;
    if (m_aufgeloest)
        e.aufgeloest = true;
    e.owner = oderNichts(Suchtext::ohneBlanks(m_inhaber).toString());
    e.kontoart = m_kontoart;
    return e;
}

void AccountEditModell::sichern()
{
    // Nothing happens while saving is disabled.
    if (!sichernAktiv())
        return;
    // The settings are built when sichereUndSchliesse calls the lambda, not here; without a save
    // callback it gets nullptr.
    sichereUndSchliesse(
        m_speichern ? std::function<QFuture<void>()>([this] { return m_speichern(einstellungen()); }) : nullptr);
}

} // namespace pq

#include "moc_AccountEditModell.cpp"
