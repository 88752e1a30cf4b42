/*
 * Builds the sheet for editing an account group and leaves all state to a GroupEditModell it owns.
 * Widget signals feed the model's setters and the confirm button. Each change of the model calls
 * zeige, which writes the model back into the preview row, the fields and the button state.
 */
#include "ui/bank/GroupEditView.h"

#include "ui/common/Auswahlfelder.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pq {

GroupEditView::GroupEditView(
    const AccountGroup& gruppe, GroupEditModell::Speichern speichern, std::function<void()> close, QWidget* parent)
    : Kontoblatt(480, QStringLiteral("Sichern"), HelpTexts::kontoBearbeiten, std::move(close), parent)
{
    // schliesser() hands the sheet's own closing to the model, so the model decides when the sheet
    // goes away.
    m_modell = new GroupEditModell(gruppe, std::move(speichern), schliesser(), this);
    setzeAbbruch([this] { m_modell->abbrechen(); });
    setWindowTitle(QStringLiteral("Bereich bearbeiten"));
    titelLabel()->setText(QStringLiteral("Bereich bearbeiten"));

    const Vorschau v = baueVorschau();
    m_vorschauSymbol = v.symbol;
    m_vorschauName = v.name;
    // A group row has no subtitle, so only symbol, name and totals stay in the preview.
    v.unterzeile->hide();
    m_vorschauSumme = v.betrag;
    // The stored group's totals do not change while the sheet is open.
    m_vorschauSumme->setText(m_modell->summenText());

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("zum Beispiel Stadtsparkasse"));
    abschnitt()->addRow(QStringLiteral("Name:"), m_name);
    m_farbe = new ColorChoiceRow(this);
    abschnitt(QStringLiteral("Farbe"))->addRow(m_farbe);
    m_symbol = new SymbolChoiceGrid(AccountGroup::symbolChoices(), this);
    abschnitt(QStringLiteral("Symbol"))->addRow(m_symbol);

    // textEdited fires only on typing, not on setText, so zeige writing the field does not feed
    // back into the model.
    connect(m_name, &QLineEdit::textEdited, m_modell, &GroupEditModell::setzeName);
    connect(m_farbe, &ColorChoiceRow::auswahlGeaendert, m_modell, &GroupEditModell::setzeFarbe);
    connect(m_symbol, &SymbolChoiceGrid::auswahlGeaendert, m_modell, &GroupEditModell::setzeSymbol);
    connect(bestaetigenKnopf(), &QPushButton::clicked, m_modell, &GroupEditModell::sichern);
    connect(m_modell, &GroupEditModell::geaendert, this, &GroupEditView::zeige);
    // Runs once by hand so the fields, preview and button match the model before the first change.
    zeige();
}

void GroupEditView::showEvent(QShowEvent* event)
{
    Kontoblatt::showEvent(event);
    // Focus goes to the name field on each show, after the base class has handled the event.
    m_name->setFocus(Qt::OtherFocusReason);
}

void GroupEditView::zeige()
{
    const GroupEditModell& m = *m_modell;
    zeigeSymbol(*m_vorschauSymbol, m.symbol(), m.farbe());
    m_vorschauName->setText(m.vorschauName());
    // setText would move the cursor to the end while typing, so the field is only written when it
    // differs.
    if (m_name->text() != m.name())
        m_name->setText(m.name());
    m_farbe->setzeAuswahl(m.farbe());
    // The symbol grid is tinted in the chosen colour, so a colour change also repaints the
    // symbols.
    m_symbol->setzeFarbname(m.farbe());
    m_symbol->setzeAuswahl(m.symbol());
    bestaetigenKnopf()->setEnabled(m.sichernAktiv());
    passeHoeheAn();
}

} // namespace pq

#include "moc_GroupEditView.cpp"
