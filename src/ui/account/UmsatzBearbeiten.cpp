/*
 * Provides the dialog that enters a new posting in an account of an AccountStore or changes an
 * existing one, together with static helpers for the delete confirmation. The constructor looks up
 * the account and the posting and seeds an Eingabe. Then baue creates the widgets and connects
 * them, fuelle writes the Eingabe into them, and zeige enables Sichern only when the input is
 * complete; baue has to run first because the other two use its widget pointers. Each user edit
 * writes back into m_eingabe. On Sichern, fertigerUmsatz turns the input into a Posting, which
 * goes to aendere or erfasse on the store. The static helpers bereit, hilfetext and fertigerUmsatz
 * work without a dialog.
 */
#include "ui/account/UmsatzBearbeiten.h"

#include "model/Geldformat.h"
#include "model/Kassenbuch.h"
#include "model/Skonto.h"
#include "model/Suchtext.h"
#include "store/AccountStore.h"
#include "ui/common/AuftragsFeld.h"
#include "ui/common/KalenderFeld.h"
#include "ui/common/Klartext.h"
#include "ui/common/Design.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {
namespace {

// The database keeps whole seconds; a posting made with milliseconds would differ from its
// stored self after the next unlock.
QDateTime ganzeSekunden(const QDateTime& t)
{
    // This truncates the milliseconds, so for example 12:00:00.750 UTC becomes 12:00:00 UTC.
    return QDateTime::fromSecsSinceEpoch(t.toSecsSinceEpoch(), Qt::UTC);
}

std::optional<BankAccount> kontoMit(const AccountStore& store, const QString& id)
{
    // A linear search by id that returns a copy of the account. An unknown id gives nullopt.
    for (const BankAccount& k : store.accounts()) {
        if (k.id == id)
            return k;
    }
    return std::nullopt;
}

} // namespace

UmsatzBearbeiten::Eingabe UmsatzBearbeiten::ausUmsatz(const Posting& umsatz)
{
    // The amount goes back through Skonto::geldText so that it can be edited as text and parsed
    // again by bereit.
    return { Skonto::geldText(umsatz.amount), umsatz.bookingDate, umsatz.counterpartyName, umsatz.purpose,
        umsatz.categoryID };
}

bool UmsatzBearbeiten::bereit(const Eingabe& eingabe)
{
    // Both the amount text must parse and the recipient must be non-empty after
    // Suchtext::ohneBlanks; for example, a recipient of only spaces fails.
    return Kassenbuch::betrag(eingabe.betrag).has_value() && !Suchtext::ohneBlanks(eingabe.empfaenger).isEmpty();
}

QString UmsatzBearbeiten::hilfetext(bool bereit)
{
    return bereit ? QStringLiteral("Umsatz übernehmen") : QStringLiteral("Betrag und Empfänger werden gebraucht");
}

std::optional<Posting> UmsatzBearbeiten::fertigerUmsatz(
    const Eingabe& eingabe, const std::optional<Posting>& vorhanden, const QString& waehrung, const QDateTime& jetzt)
{
    // The dereference below depends on this check, which already parsed the amount successfully.
    if (!bereit(eingabe))
        return std::nullopt;
    const Decimal betrag = *Kassenbuch::betrag(eingabe.betrag);
    // `jetzt` and `waehrung` are used only for a new posting; an existing one keeps its own.
    if (!vorhanden)
        return Kassenbuch::neuerUmsatz(
            eingabe.datum, betrag, eingabe.empfaenger, eingabe.zweck, eingabe.kategorie, waehrung, jetzt);
    // Only the five edited fields are overwritten. The id and every other field of the stored
    // posting are kept, so the store can match the changed posting to the old one.
    Posting p = *vorhanden;
    p.amount = betrag;
    p.bookingDate = eingabe.datum;
    p.counterpartyName = Suchtext::ohneBlanks(eingabe.empfaenger).toString();
    p.purpose = eingabe.zweck.trimmed();
    p.categoryID = eingabe.kategorie;
    return p;
}

UmsatzBearbeiten::UmsatzBearbeiten(
    AccountStore& store, const QString& kontoID, const std::optional<QString>& umsatzID, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_kontoID(kontoID)
{
    setObjectName(QStringLiteral("umsatzBearbeiten"));
    setWindowModality(Qt::WindowModal);
    // The dialog deletes itself when closed, so callers must not keep its pointer past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    const std::optional<BankAccount> konto = kontoMit(store, kontoID);
    // If the account is not found, the currency falls back to EUR.
    m_waehrung = konto ? konto->currencyCode : QStringLiteral("EUR");
    // If the posting id is not found in the account, m_vorhanden stays empty and the dialog enters
    // a new posting instead.
    if (konto && umsatzID) {
        const Umsatzkennung gesucht(*umsatzID);
        for (const Posting& p : konto->postings) {
            if (p.id == gesucht) {
                m_vorhanden = p;
                break;
            }
        }
    }
    // A new posting defaults to the present moment in whole seconds. An existing posting replaces
    // the whole Eingabe, its date included.
    m_eingabe.datum = ganzeSekunden(QDateTime::currentDateTimeUtc());
    if (m_vorhanden)
        m_eingabe = ausUmsatz(*m_vorhanden);
    baue(m_vorhanden ? titelAendern() : titelNeu(), m_waehrung, store.categories());
    fuelle();
    zeige();
}

void UmsatzBearbeiten::baue(const QString& titel, const QString& waehrung, const QList<Category>& kategorien)
{
    setWindowTitle(titel);
    // The card is 620 minus the two 20-pixel margins wide, so it fills the column exactly.
    setFixedWidth(620);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(20, 20, 20, 20);
    spalte->setSpacing(14);
    spalte->setSizeConstraint(QLayout::SetFixedSize);

    auto* kopf = new QLabel(titel, this);
    kopf->setObjectName(QStringLiteral("umsatzTitel"));
    Design::alsTitel(*kopf, 1.3);
    spalte->addWidget(kopf);

    auto* karte = new Karte(Design::Radius::panel, Design::cardFill, this);
    karte->setFixedWidth(620 - 2 * 20);
    auto* form = new QVBoxLayout(karte);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(10);
    // baueBetragszeile creates m_betrag, which the connection further down needs, so it must run
    // before the connect calls.
    form->addWidget(new AuftragsFeld(QStringLiteral("Betrag"), baueBetragszeile(waehrung), karte));

    auto* datumszeile = new QWidget;
    auto* datumsreihe = new QHBoxLayout(datumszeile);
    datumsreihe->setContentsMargins(0, 0, 0, 0);
    m_datum = new KalenderFeld(m_eingabe.datum, QStringLiteral("Buchungstag wählen"), datumszeile);
    m_datum->setObjectName(QStringLiteral("umsatzDatum"));
    m_datum->setAccessibleName(QStringLiteral("Buchungstag wählen"));
    datumsreihe->addWidget(m_datum);
    datumsreihe->addStretch(1);
    form->addWidget(new AuftragsFeld(QStringLiteral("Datum"), datumszeile, karte));

    m_empfaenger = new QLineEdit;
    m_empfaenger->setObjectName(QStringLiteral("umsatzEmpfaenger"));
    m_empfaenger->setPlaceholderText(QStringLiteral("wer oder wofür"));
    form->addWidget(new AuftragsFeld(QStringLiteral("Empfänger"), m_empfaenger, karte));

    auto* zweckkarte = new Karte(Design::Radius::control, Design::cardFill);
    auto* zweckrahmen = new QVBoxLayout(zweckkarte);
    zweckrahmen->setContentsMargins(4, 4, 4, 4);
    m_zweck = new QPlainTextEdit(zweckkarte);
    m_zweck->setObjectName(QStringLiteral("umsatzZweck"));
    m_zweck->setFrameShape(QFrame::NoFrame);
    m_zweck->viewport()->setAutoFillBackground(false);
    m_zweck->setTabChangesFocus(true);
    // The 4-pixel margins on both sides of the frame bring the outer card to 60 pixels.
    m_zweck->setFixedHeight(60 - 8);
    zweckrahmen->addWidget(m_zweck);
    form->addWidget(new AuftragsFeld(QStringLiteral("Verwendungszweck"), zweckkarte, karte));

    auto* kategoriezeile = new QWidget;
    auto* kategoriereihe = new QHBoxLayout(kategoriezeile);
    kategoriereihe->setContentsMargins(0, 0, 0, 0);
    m_kategorie = new QComboBox(kategoriezeile);
    m_kategorie->setObjectName(QStringLiteral("umsatzKategorie"));
    m_kategorie->setAccessibleName(QStringLiteral("Kategorie"));
    m_kategorie->setMaximumWidth(260);
    m_kategorie->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_kategorie->setMinimumContentsLength(16);
    // The first entry carries no data, so choosing it clears the category.
    m_kategorie->addItem(QStringLiteral("Unkategorisiert"));
    for (const Category& k : kategorien)
        m_kategorie->addItem(k.name, k.id);
    kategoriereihe->addWidget(m_kategorie);
    kategoriereihe->addStretch(1);
    form->addWidget(new AuftragsFeld(QStringLiteral("Kategorie"), kategoriezeile, karte));
    spalte->addWidget(karte);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechen->setObjectName(QStringLiteral("umsatzAbbrechen"));
    // Only Sichern is the default button, so Enter saves instead of cancelling.
    m_abbrechen->setAutoDefault(false);
    knoepfe->addWidget(m_abbrechen);
    m_sichern = new QPushButton(QStringLiteral("Sichern"), this);
    m_sichern->setObjectName(QStringLiteral("umsatzSichern"));
    m_sichern->setDefault(true);
    knoepfe->addWidget(m_sichern);
    spalte->addLayout(knoepfe);

    // textEdited fires only on user edits, so the setText calls in fuelle do not feed back into
    // m_eingabe.
    connect(m_betrag, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_eingabe.betrag = t;
        zeige();
    });
    connect(m_empfaenger, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_eingabe.empfaenger = t;
        zeige();
    });
    connect(m_zweck, &QPlainTextEdit::textChanged, this, [this] { m_eingabe.zweck = m_zweck->toPlainText(); });
    connect(m_datum, &KalenderFeld::datumGeaendert, this, [this](const QDateTime& gewaehlt) {
        // The day changes; the time of day stays, so an unchanged posting keeps its exact date.
        const QDate tag = gewaehlt.date();
        const QDateTime lokal = m_eingabe.datum.toLocalTime();
        // Picking the same day leaves the stored UTC value untouched. Another day keeps the local
        // time of day; for example, a posting at 14:30 local stays at 14:30 on the new day.
        if (tag != lokal.date())
            m_eingabe.datum = QDateTime(tag, lokal.time()).toUTC();
    });
    connect(m_kategorie, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_kategorie->itemData(index);
        // Entry 0 has an invalid QVariant as its data and maps to no category.
        m_eingabe.kategorie = id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt;
    });
    connect(m_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_sichern, &QPushButton::clicked, this, &UmsatzBearbeiten::sichern);
}

QWidget* UmsatzBearbeiten::baueBetragszeile(const QString& waehrung)
{
    auto* zeile = new QWidget;
    auto* reihe = new QHBoxLayout(zeile);
    reihe->setContentsMargins(0, 0, 0, 0);
    reihe->setSpacing(10);
    m_betrag = new QLineEdit(zeile);
    m_betrag->setObjectName(QStringLiteral("umsatzBetrag"));
    m_betrag->setAccessibleName(QStringLiteral("Betrag"));
    // setFixedWidth and setMaxLength keep the amount field compact.
    m_betrag->setPlaceholderText(QStringLiteral("\u221212,34"));
    m_betrag->setFixedWidth(140);
    m_betrag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_betrag->setMaxLength(40);
    reihe->addWidget(m_betrag, 0, Qt::AlignVCenter);
    // Euro is shown as its sign; any other currency is shown as its code, as plain text.
    m_einheit = new QLabel(waehrung == u"EUR" ? QStringLiteral("€") : waehrung, zeile);
    m_einheit->setObjectName(QStringLiteral("umsatzEinheit"));
    m_einheit->setTextFormat(Qt::PlainText);
    Design::alsSekundaertext(*m_einheit);
    reihe->addWidget(m_einheit, 0, Qt::AlignVCenter);
    auto* hinweis = new QLabel(QStringLiteral("Ausgaben mit Minus"), zeile);
    Design::alsHinweis(*hinweis, 0.9);
    Design::alsSekundaertext(*hinweis);
    reihe->addWidget(hinweis, 0, Qt::AlignVCenter);
    reihe->addStretch(1);
    return zeile;
}

void UmsatzBearbeiten::fuelle()
{
    m_betrag->setText(m_eingabe.betrag);
    m_datum->setzeDatum(m_eingabe.datum);
    m_empfaenger->setText(m_eingabe.empfaenger);
    m_zweck->setPlainText(m_eingabe.zweck);
    // With no category set, the list shows entry 0.
    const int index = m_eingabe.kategorie ? m_kategorie->findData(*m_eingabe.kategorie) : 0;
    // An id the list does not offer shows no entry and is kept unless another is chosen.
    m_kategorie->setCurrentIndex(index);
}

void UmsatzBearbeiten::zeige()
{
    // This runs at construction and after each edit of the amount or the recipient, the only
    // inputs that bereit checks.
    const bool ok = bereit(m_eingabe);
    m_sichern->setEnabled(ok);
    m_sichern->setToolTip(hilfetext(ok));
}

void UmsatzBearbeiten::sichern()
{
    // This guard is needed because sichern can also be called directly, not only through the
    // button, which is disabled while the input is incomplete.
    const std::optional<Posting> umsatz
        = fertigerUmsatz(m_eingabe, m_vorhanden, m_waehrung, ganzeSekunden(QDateTime::currentDateTimeUtc()));
    if (!umsatz)
        return;
    if (m_vorhanden)
        m_store.aendere(*umsatz, m_kontoID);
    else
        m_store.erfasse(*umsatz, m_kontoID);
    // accept closes the dialog, and with WA_DeleteOnClose that also deletes it.
    accept();
}

QString UmsatzBearbeiten::loeschtext(const Posting& umsatz, const QString& waehrung)
{
    return QStringLiteral("Der Umsatz über ") + formattedMoney(umsatz.amount, waehrung) + QStringLiteral(" an ")
        + umsatz.counterpartyName + QStringLiteral(" wird gelöscht und der Kontostand entsprechend zurückgerechnet.");
}

QMessageBox* UmsatzBearbeiten::loeschfrage(
    AccountStore& store, const QString& kontoID, const Posting& umsatz, QWidget* parent)
{
    const std::optional<BankAccount> konto = kontoMit(store, kontoID);
    auto* frage = new QMessageBox(parent);
    frage->setObjectName(QStringLiteral("umsatzLoeschen"));
    frage->setAttribute(Qt::WA_DeleteOnClose);
    frage->setWindowModality(Qt::WindowModal);
    frage->setIcon(QMessageBox::Warning);
    frage->setWindowTitle(QStringLiteral("Löschen"));
    frage->setText(QStringLiteral("Löschen"));
    // The account's currency is preferred; if the account is not found, the posting's own currency
    // is used.
    frage->setInformativeText(loeschtext(umsatz, konto ? konto->currencyCode : umsatz.currencyCode));
    Klartext::setze(*frage);
    QPushButton* loeschen = frage->addButton(QStringLiteral("Löschen"), QMessageBox::DestructiveRole);
    loeschen->setObjectName(QStringLiteral("loeschenBestaetigen"));
    QPushButton* abbrechen = frage->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    abbrechen->setObjectName(QStringLiteral("loeschenAbbrechen"));
    // Both Enter and Esc pick Abbrechen, so deleting needs an explicit click.
    frage->setDefaultButton(abbrechen);
    frage->setEscapeButton(abbrechen);
    // The store and the account id are taken now: the deletion hits this account even when
    // another one has been selected while the question was open.
    const QString umsatzID = umsatz.id.text();
    // `frage` is the context of the connection, so it ends when the box is destroyed. The store is
    // captured by reference and must outlive the box.
    QObject::connect(loeschen, &QPushButton::clicked, frage,
        [&store, kontoID, umsatzID] { store.entferneUmsatz(umsatzID, kontoID); });
    // The box is returned unshown; the caller opens it, and it deletes itself on close.
    return frage;
}

} // namespace pq

#include "moc_UmsatzBearbeiten.cpp"
