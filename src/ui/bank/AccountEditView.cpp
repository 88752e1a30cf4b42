/*
 * Builds the account-settings sheet on a Kontoblatt. The constructor creates an AccountEditModell
 * parented to the view and lays out sections for the name fields and kind, read-only bank rows,
 * the balance with its offline switch and warning, the closed state, colour and symbol. It
 * connects every input to a model setter. Data flows in a loop: user edits go to the model, the
 * model's geaendert signal calls zeige(), and zeige() writes the model's state back into every
 * widget. The bank rows and bank note are built once, because they depend only on the stored
 * account.
 */
#include "ui/bank/AccountEditView.h"

#include "ui/common/Auswahlfelder.h"
#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pq {

AccountEditView::AccountEditView(
    const BankAccount& konto, AccountEditModell::Speichern speichern, std::function<void()> close, QWidget* parent)
    : Kontoblatt(520, QStringLiteral("Sichern"), HelpTexts::kontoBearbeiten, std::move(close), parent)
{
    // The model gets schliesser() as its close callback and lives as a Qt child of the view.
    // Cancelling the sheet goes through the model's abbrechen.
    m_modell = new AccountEditModell(konto, std::move(speichern), schliesser(), this);
    setzeAbbruch([this] { m_modell->abbrechen(); });
    setWindowTitle(QStringLiteral("Kontoeinstellungen"));
    titelLabel()->setText(QStringLiteral("Kontoeinstellungen"));

    // The preview labels come from baueVorschau and are kept so that zeige can fill them.
    const Vorschau v = baueVorschau();
    m_vorschauSymbol = v.symbol;
    m_vorschauName = v.name;
    m_vorschauBeschreibung = v.unterzeile;
    m_vorschauSaldo = v.betrag;

    QFormLayout* form = abschnitt();
    // Creates a named line edit with a placeholder and adds it as a row of the first section.
    auto feld = [this, form](const char* name, const QString& titel, const QString& platzhalter) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setPlaceholderText(platzhalter);
        form->addRow(titel, f);
        return f;
    };
    m_name = feld("name", QStringLiteral("Name:"), QStringLiteral("zum Beispiel Giro Direkt"));
    m_beschreibung = feld("beschreibung", QStringLiteral("Beschreibung:"), QStringLiteral("freiwillig"));
    m_inhaber = feld("inhaber", QStringLiteral("Kontoinhaber:"), QStringLiteral("steht im Ausdruck im Kopf"));
    m_kontoart = new QComboBox(this);
    m_kontoart->setObjectName(QStringLiteral("kontoart"));
    // Each kind is both the shown text and the item data, which zeige finds again with findData.
    for (const QString& art : BankAccount::kontoarten())
        m_kontoart->addItem(art, art);
    form->addRow(QStringLiteral("Kontoart:"), m_kontoart);

    QFormLayout* bank = abschnitt(QStringLiteral("Bank"));
    // Plain, selectable, right-aligned labels. They are never updated after construction, matching
    // the bank rows' reliance on the stored account.
    for (const AccountEditModell::Bankzeile& z : m_modell->bankzeilen()) {
        auto* wert = new QLabel(z.wert, this);
        wert->setTextFormat(Qt::PlainText);
        wert->setTextInteractionFlags(Qt::TextSelectableByMouse);
        wert->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        wert->setWordWrap(true);
        Design::alsSekundaertext(*wert);
        bank->addRow(z.titel, wert);
    }
    notiz(*bank, QStringLiteral("bankHinweis"))->setText(m_modell->bankHinweis());

    QFormLayout* stand = abschnitt(QStringLiteral("Kontostand"));
    m_kontostand = new QLineEdit(this);
    m_kontostand->setObjectName(QStringLiteral("kontostand"));
    m_kontostand->setPlaceholderText(QStringLiteral("0,00"));
    stand->addRow(QStringLiteral("Kontostand:"), m_kontostand);
    m_offline = new QCheckBox(QStringLiteral("Offline-Konto (wird nie abgerufen)"), this);
    m_offline->setObjectName(QStringLiteral("offline"));
    stand->addRow(m_offline);
    m_standHinweis = notiz(*stand, QStringLiteral("standHinweis"));
    Fliesstext* warnung = nullptr;
    // The warning row gets its not-a-number text once; zeige only toggles its visibility.
    m_warnung = symbolzeile(*stand, QStringLiteral("exclamationmark.triangle"), Design::achtungText(*this), warnung);
    Design::alsAchtungstext(*warnung);
    warnung->setText(AccountEditModell::keineZahlText());

    QFormLayout* bestand = abschnitt(QStringLiteral("Bestand"));
    m_aufgeloest = new QCheckBox(QStringLiteral("Das Konto wurde aufgelöst"), this);
    m_aufgeloest->setObjectName(QStringLiteral("aufgeloest"));
    bestand->addRow(m_aufgeloest);
    m_bestandHinweis = notiz(*bestand, QStringLiteral("bestandHinweis"));

    m_farbe = new ColorChoiceRow(this);
    abschnitt(QStringLiteral("Farbe"))->addRow(m_farbe);
    m_symbol = new SymbolChoiceGrid(BankAccount::symbolChoices(), this);
    abschnitt(QStringLiteral("Symbol"))->addRow(m_symbol);

    // textEdited fires only for user edits, not for setText, so zeige writing the fields back does
    // not call the setters again.
    connect(m_name, &QLineEdit::textEdited, m_modell, &AccountEditModell::setzeName);
    connect(m_beschreibung, &QLineEdit::textEdited, m_modell, &AccountEditModell::setzeBeschreibung);
    connect(m_inhaber, &QLineEdit::textEdited, m_modell, &AccountEditModell::setzeInhaber);
    // activated fires only on a user choice; the kind handed over is the item data, not the index.
    connect(m_kontoart, &QComboBox::activated, this,
        [this](int i) { m_modell->setzeKontoart(m_kontoart->itemData(i).toString()); });
    connect(m_kontostand, &QLineEdit::textEdited, m_modell, &AccountEditModell::setzeKontostand);
    connect(m_offline, &QCheckBox::toggled, m_modell, &AccountEditModell::setzeOffline);
    connect(m_aufgeloest, &QCheckBox::toggled, m_modell, &AccountEditModell::setzeAufgeloest);
    connect(m_farbe, &ColorChoiceRow::auswahlGeaendert, m_modell, &AccountEditModell::setzeFarbe);
    connect(m_symbol, &SymbolChoiceGrid::auswahlGeaendert, m_modell, &AccountEditModell::setzeSymbol);
    // The model's sichern closes the sheet through the close callback once saving has finished; it
    // does nothing while saving is disabled.
    connect(bestaetigenKnopf(), &QPushButton::clicked, m_modell, &AccountEditModell::sichern);
    connect(m_modell, &AccountEditModell::geaendert, this, &AccountEditView::zeige);
    // Fills every widget once from the model's initial state.
    zeige();
}

bool AccountEditView::zeigtWarnung() const
{
    return !m_warnung->isHidden();
}

void AccountEditView::showEvent(QShowEvent* event)
{
    // Focus moves to the name field each time the sheet is shown, after the base class has handled
    // the event.
    Kontoblatt::showEvent(event);
    m_name->setFocus(Qt::OtherFocusReason);
}

// Rewrites the preview, fields, switches, hints, warning and button state from the model after
// every change.
void AccountEditView::zeige()
{
    const AccountEditModell& m = *m_modell;
    zeigeSymbol(*m_vorschauSymbol, m.symbol(), m.farbe());
    m_vorschauName->setText(m.vorschauName());
    m_vorschauBeschreibung->setText(m.beschreibung());
    m_vorschauBeschreibung->setVisible(!m.beschreibung().isEmpty());
    m_vorschauSaldo->setText(m.vorschauSaldo());

    // Setting only differing text matters because setText moves the cursor and drops the selection
    // of the field being typed in.
    auto setze = [](QLineEdit* feld, const QString& text) {
        if (feld->text() != text)
            feld->setText(text);
    };
    setze(m_name, m.name());
    setze(m_beschreibung, m.beschreibung());
    setze(m_inhaber, m.inhaber());
    setze(m_kontostand, m.kontostand());
    // A stored kind the list lacks shows no selection.
    m_kontoart->setCurrentIndex(m_kontoart->findData(m.kontoart()));
    // Only the model's state is shown here; whether to write it through is the setters' business.
    m_offline->setChecked(m.offline());
    m_standHinweis->setText(m.kontostandHinweis());
    // The warning shows when the balance text is neither empty nor an amount.
    m_warnung->setVisible(!m.standLesbar());
    m_aufgeloest->setChecked(m.aufgeloest());
    m_bestandHinweis->setText(m.bestandHinweis());
    m_farbe->setzeAuswahl(m.farbe());
    m_symbol->setzeFarbname(m.farbe());
    m_symbol->setzeAuswahl(m.symbol());
    // The button follows sichernAktiv: a non-empty name and a readable balance.
    bestaetigenKnopf()->setEnabled(m.sichernAktiv());
    // Runs last because hint texts, the warning and the description may have changed in length or
    // visibility.
    passeHoeheAn();
}

} // namespace pq

#include "moc_AccountEditView.cpp"
