/*
 * Lays out the "Konto hinzufügen" sheet in two sections: the first holds the fields, IBAN hint
 * lines and group picker, the second the PayPal note or the offline switch with its note. All
 * state is kept in a KontoAnlegenModell it owns. User edits go to the model's setters, and every
 * change of the model runs zeige, which rewrites every widget from the model. ibanZeileText and
 * abschnittHinweisText read back whichever label is currently shown.
 */
#include "ui/bank/KontoAnlegenView.h"

#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pq {

// A sheet 520 wide with "Anlegen" as confirm label and no help text.
KontoAnlegenView::KontoAnlegenView(const QStringList& gruppen, const QString& vorgabeKontoart,
    const QList<BankAccount>& vorhandene, KontoAnlegenModell::Anlegen anlegen, std::function<void()> close,
    KontoAnlegenModell::Zufall zufall, QWidget* parent)
    : Kontoblatt(520, QStringLiteral("Anlegen"), std::nullopt, std::move(close), parent)
{
    m_modell = new KontoAnlegenModell(
        gruppen, vorgabeKontoart, vorhandene, std::move(anlegen), schliesser(), std::move(zufall), this);
    setzeAbbruch([this] { m_modell->abbrechen(); });

    // The first section is kept in m_erster so zeige can show or hide the new-group row.
    QFormLayout* form = m_erster = abschnitt();
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("zum Beispiel Bargeldkasse"));
    form->addRow(QStringLiteral("Name:"), m_name);

    m_iban = new QLineEdit(this);
    m_iban->setObjectName(QStringLiteral("iban"));
    m_iban->setFont(Design::festschrift(m_iban));
    form->addRow(QStringLiteral("IBAN:"), m_iban);
    // symbolzeile fills m_ibanInfoText with the row's text label, which is styled right after.
    m_ibanInfo = symbolzeile(*form, QStringLiteral("info.circle"), Design::sekundaerText(*this), m_ibanInfoText);
    Design::alsSekundaertext(*m_ibanInfoText);
    m_ibanWarnung
        = symbolzeile(*form, QStringLiteral("exclamationmark.triangle"), Design::achtungText(*this), m_ibanWarnungText);
    Design::alsAchtungstext(*m_ibanWarnungText);
    // The plain note that shows the bank's name and city.
    m_ibanBank = notiz(*form, QStringLiteral("bankname"));

    m_kontoart = new QComboBox(this);
    m_kontoart->setObjectName(QStringLiteral("kontoart"));
    // Each kind is its own item data, so findData in zeige can select the model's kind.
    for (const QString& art : BankAccount::kontoarten())
        m_kontoart->addItem(art, art);
    form->addRow(QStringLiteral("Kontoart:"), m_kontoart);

    m_inhaber = new QLineEdit(this);
    m_inhaber->setObjectName(QStringLiteral("inhaber"));
    m_inhaber->setPlaceholderText(QStringLiteral("freiwillig"));
    form->addRow(QStringLiteral("Kontoinhaber:"), m_inhaber);

    m_kontostand = new QLineEdit(this);
    m_kontostand->setObjectName(QStringLiteral("kontostand"));
    m_kontostand->setPlaceholderText(QStringLiteral("0,00"));
    form->addRow(QStringLiteral("Kontostand:"), m_kontostand);

    m_gruppe = new QComboBox(this);
    m_gruppe->setObjectName(QStringLiteral("gruppe"));
    // Group items carry their name as data. The separator is added only when there are groups, and
    // "Neue Gruppe …" carries an empty string, which matches the model's empty m_gruppe.
    for (const QString& name : gruppen)
        m_gruppe->addItem(name, name);
    if (!gruppen.isEmpty())
        m_gruppe->insertSeparator(m_gruppe->count());
    m_gruppe->addItem(QStringLiteral("Neue Gruppe …"), QString());
    form->addRow(QStringLiteral("Gruppe:"), m_gruppe);

    m_neueGruppe = new QLineEdit(this);
    m_neueGruppe->setObjectName(QStringLiteral("neueGruppe"));
    m_neueGruppe->setPlaceholderText(QStringLiteral("zum Beispiel Liechtenstein"));
    form->addRow(QStringLiteral("Name der Gruppe:"), m_neueGruppe);

    QFormLayout* zweiter = abschnitt();
    m_paypal = symbolzeile(*zweiter, QStringLiteral("arrow.down.circle"), Design::sekundaerText(*this), m_paypalText);
    Design::alsSekundaertext(*m_paypalText);
    m_offline = new QCheckBox(QStringLiteral("Offline-Konto (wird nie abgerufen)"), this);
    m_offline->setObjectName(QStringLiteral("offline"));
    zweiter->addRow(m_offline);
    m_offlineText = notiz(*zweiter, QStringLiteral("offlineHinweis"));

    connect(m_name, &QLineEdit::textEdited, m_modell, &KontoAnlegenModell::setzeName);
    connect(m_iban, &QLineEdit::textEdited, m_modell, &KontoAnlegenModell::setzeIban);
    // activated fires only on a user's choice, not on setCurrentIndex in zeige, so it does not
    // loop.
    connect(m_kontoart, &QComboBox::activated, this,
        [this](int i) { m_modell->setzeKontoart(m_kontoart->itemData(i).toString()); });
    connect(m_inhaber, &QLineEdit::textEdited, m_modell, &KontoAnlegenModell::setzeInhaber);
    connect(m_kontostand, &QLineEdit::textEdited, m_modell, &KontoAnlegenModell::setzeKontostand);
    connect(m_gruppe, &QComboBox::activated, this,
        [this](int i) { m_modell->setzeGruppe(m_gruppe->itemData(i).toString()); });
    connect(m_neueGruppe, &QLineEdit::textEdited, m_modell, &KontoAnlegenModell::setzeNeueGruppe);
    // toggled also fires when zeige calls setChecked, but it then carries the value the model
    // already holds.
    connect(m_offline, &QCheckBox::toggled, m_modell, &KontoAnlegenModell::setzeOffline);
    connect(bestaetigenKnopf(), &QPushButton::clicked, m_modell, &KontoAnlegenModell::uebernehmen);
    connect(m_modell, &KontoAnlegenModell::geaendert, this, &KontoAnlegenView::zeige);
    zeige();
}

QString KontoAnlegenView::ibanZeileText() const
{
    // After zeige at most one of the three rows is visible; the order only decides what is read
    // back.
    if (!m_ibanInfo->isHidden())
        return m_ibanInfoText->text();
    if (!m_ibanWarnung->isHidden())
        return m_ibanWarnungText->text();
    if (!m_ibanBank->isHidden())
        return m_ibanBank->text();
    return {};
}

QString KontoAnlegenView::abschnittHinweisText() const
{
    // The PayPal note is read while its row is shown, and the offline note otherwise.
    return m_paypal->isHidden() ? m_offlineText->text() : m_paypalText->text();
}

void KontoAnlegenView::showEvent(QShowEvent* event)
{
    Kontoblatt::showEvent(event);
    // Focus goes to the name field on each show, after the base class has handled the event.
    m_name->setFocus(Qt::OtherFocusReason);
}

void KontoAnlegenView::zeige()
{
    const KontoAnlegenModell& m = *m_modell;
    const QString titel = m.titel();
    setWindowTitle(titel);
    titelLabel()->setText(titel);
    // Writing only on a difference keeps the cursor in place while the user types.
    auto setze = [](QLineEdit* feld, const QString& text) {
        if (feld->text() != text)
            feld->setText(text);
    };
    setze(m_name, m.name());
    setze(m_iban, m.iban());
    setze(m_inhaber, m.inhaber());
    setze(m_kontostand, m.kontostand());
    setze(m_neueGruppe, m.neueGruppe());
    m_iban->setPlaceholderText(m.ibanPlatzhalter());

    const KontoAnlegenModell::IbanZeile zeile = m.ibanZeile();
    using Art = KontoAnlegenModell::IbanZeile::Art;
    m_ibanInfo->setVisible(zeile.art == Art::info);
    m_ibanWarnung->setVisible(zeile.art == Art::warnung);
    m_ibanBank->setVisible(zeile.art == Art::bank);
    (zeile.art == Art::info             ? m_ibanInfoText
            : zeile.art == Art::warnung ? m_ibanWarnungText
                                        : m_ibanBank)
        ->setText(zeile.text);

    // A kind the list lacks shows no selection.
    m_kontoart->setCurrentIndex(m_kontoart->findData(m.kontoart()));
    // The model's empty group selects "Neue Gruppe …" through its empty item data.
    m_gruppe->setCurrentIndex(m_gruppe->findData(m.gruppe()));
    // The field for a new group's name is shown only while "Neue Gruppe …" is picked.
    m_erster->setRowVisible(m_neueGruppe, m.zeigtNeueGruppe());

    const bool paypal = m.istPayPal();
    m_paypal->setVisible(paypal);
    // Both notes get the same text from abschnittHinweis; the visibility above decides which one
    // is seen.
    m_paypalText->setText(m.abschnittHinweis());
    m_offline->setVisible(!paypal);
    m_offline->setChecked(m.offline());
    m_offlineText->setVisible(!paypal);
    m_offlineText->setText(m.abschnittHinweis());

    bestaetigenKnopf()->setEnabled(m.bereit());
    // Shown and hidden rows change the sheet's needed height, so it is fitted after each update.
    passeHoeheAn();
}

} // namespace pq

#include "moc_KontoAnlegenView.cpp"
