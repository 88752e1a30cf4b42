/*
 * Builds the direct-debit window and keeps it in step with its LastschriftModell. The constructor
 * builds the head, three cards (debtor, mandate, collection) and the footer, then binds the model
 * with `zeige` as its refresh. Each input writes its value back into the model: text fields
 * through `bindeText`, date fields and the scheme box by setting the field and calling
 * `geaendert`, and rhythm and sequence through the model's `waehle…` methods, which may change
 * other fields. `zeige` then copies the whole model state back into the widgets and the creditor
 * and date notices.
 */
#include "ui/orders/LastschriftView.h"

#include "platform/Einstellungen.h"
#include "ui/common/AuftragsFeld.h"
#include "ui/common/BankHinweis.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Design.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/common/IbanFeld.h"
#include "ui/common/KalenderFeld.h"
#include "ui/common/Symbolbild.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/AuftragsKopf.h"
#include "ui/orders/Auftragszeilen.h"
#include "ui/orders/Formularbindung.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pq {
namespace lastschriftview {

// A note in the callout size and the secondary colour, wrapping.
QLabel* notiz(QWidget* eltern, const QString& name)
{
    // Plain text, so a name or reference with markup characters shows as typed.
    auto* l = new QLabel(eltern);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    Design::alsHinweis(*l);
    Design::alsSekundaertext(*l);
    return l;
}

// Picks the item whose data equals `wert`. `findData` gives -1 when no item carries it, and index
// -1 clears the box. For the rhythm box, an absent rhythm is passed as -1 and selects the
// "einmalig" item, which stores -1 as its data.
void waehle(QComboBox* wahl, int wert)
{
    // Blocks the box's signals while the index is set from the model, so listeners on index
    // changes do not react to a refresh.
    const QSignalBlocker still(wahl);
    wahl->setCurrentIndex(wahl->findData(wert));
}

} // namespace lastschriftview

LastschriftView::LastschriftView(LastschriftModell* modell, QWidget* parent)
    : Auftragsdialog(QStringLiteral("lastschrift"), QStringLiteral("Lastschrift"), breite, parent)
    , m_modell(modell)
{
    // `zeige` dereferences every widget pointer, so all widgets must exist before it is bound as
    // the refresh.
    baue();
    bindeModell(
        *m_modell, [this] { zeige(); }, m_zahlung.empfaenger);
    schliesstVorschlaege(m_zahlung.empfaenger);
}

void LastschriftView::baue()
{
    LastschriftModell* m = m_modell;
    baueKopf(*m, QStringLiteral("Lastschrift"), QStringLiteral("Gutschrift auf Konto"));

    QVBoxLayout* formspalte = nullptr;
    QWidget* form = Auftragszeilen::formular(this, formspalte);
    QWidget* zahler = baueZahlerKarte();
    formspalte->addWidget(zahler);
    formspalte->addWidget(baueMandatKarte());
    formspalte->addWidget(baueEinzugKarte());
    // The suggestion list of the debtor field lies over the cards below.
    zahler->raise();
    baueFuss(form);
    // A direct debit is kept as a mandate; the entry stands first in the gear menu, without separator.
    QAction* eintrag
        = bindeVorlagenEintrag(*fusszeile()->zahnrad(), m, QStringLiteral("Als Mandat speichern …"), false);
    if (eintrag)
        eintrag->setObjectName(QStringLiteral("alsMandatSpeichern"));
    // Receives the mandate entry, so the template list is built around it.
    baueVorlagen(eintrag);
}

QWidget* LastschriftView::baueZahlerKarte()
{
    LastschriftModell* m = m_modell;
    QVBoxLayout* spalte = nullptr;
    Karte* k = Auftragszeilen::karte(this, QStringLiteral("zahlerKarte"), spalte);

    // The payee here is the debtor.
    Auftragszeilen::empfaengerzeile(m_zahlung, *m, k, spalte, QStringLiteral("Zahlungspflichtiger"));
    // The shared payee row serves as the debtor field, so only its texts differ from a transfer.
    m_zahlung.empfaenger->feld()->setPlaceholderText(QStringLiteral("Von wem wird eingezogen?"));
    m_zahlung.empfaenger->setAccessibleName(QStringLiteral("Zahlungspflichtiger"));
    Auftragszeilen::ibanzeile(m_zahlung, *m, k, spalte);
    m_zahlung.iban->setPlaceholderText(QStringLiteral("DE00 0000 0000 0000 0000 00"));
    Auftragszeilen::biczeile(m_zahlung, *m, k, spalte);
    Auftragszeilen::betragzeile(m_zahlung, *m, k, spalte);

    m_zweck = new QLineEdit(k);
    m_zweck->setObjectName(QStringLiteral("zweck"));
    m_zweck->setAccessibleName(QStringLiteral("Verwendungszweck"));
    m_zweck->setPlaceholderText(QStringLiteral("Wofür wird eingezogen?"));
    // Edits land in the model's `zweck`, and `zeige` writes that value back.
    bindeText(m_zweck, m, &LastschriftModell::zweck);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Verwendungszweck"), m_zweck, k));
    // Within the card as well, the debtor row is raised above the rows added after it.
    m_zahlung.empfaengerZeile->raise();
    return k;
}

QWidget* LastschriftView::baueMandatKarte()
{
    LastschriftModell* m = m_modell;
    QVBoxLayout* spalte = nullptr;
    Karte* k = Auftragszeilen::karte(this, QStringLiteral("mandatKarte"), spalte);

    m_referenz = new QLineEdit(k);
    m_referenz->setObjectName(QStringLiteral("mandatsreferenz"));
    m_referenz->setAccessibleName(QStringLiteral("Mandatsreferenz"));
    m_referenz->setPlaceholderText(QStringLiteral("eindeutig, z. B. MANDAT-0001"));
    // Fixed-width font, so a reference can be compared character by character.
    m_referenz->setFont(Design::festschrift(m_referenz));
    bindeText(m_referenz, m, &LastschriftModell::mandatsreferenz);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Mandatsreferenz"), m_referenz, k));

    QHBoxLayout* r = nullptr;
    QWidget* datumZeile = Auftragszeilen::reihe(r);
    m_mandatsdatum = new KalenderFeld(m->mandatsdatum, QStringLiteral("Datum wählen"), datumZeile);
    m_mandatsdatum->setObjectName(QStringLiteral("mandatsdatum"));
    // Any date picked is stored unchecked; the model's checks decide whether the order is
    // complete.
    connect(m_mandatsdatum, &KalenderFeld::datumGeaendert, m, [m](const QDateTime& tag) {
        m->mandatsdatum = tag;
        m->geaendert();
    });
    QLabel* unterschrift = lastschriftview::notiz(datumZeile, QStringLiteral("unterschriftHinweis"));
    unterschrift->setText(QStringLiteral("Tag der Unterschrift auf dem Mandat"));
    r->addWidget(m_mandatsdatum);
    r->addWidget(unterschrift, 1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Unterschrieben am"), datumZeile, k));

    QWidget* glaeubigerZeile = Auftragszeilen::reihe(r);
    m_glaeubiger = new QLabel(glaeubigerZeile);
    m_glaeubiger->setObjectName(QStringLiteral("glaeubigerID"));
    m_glaeubiger->setTextFormat(Qt::PlainText);
    m_glaeubiger->setFont(Design::festschrift(m_glaeubiger));
    // Selectable, so the stored identifier can be copied. It is never edited here, because it is
    // read from the settings.
    m_glaeubiger->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_glaeubigerSymbol = new QLabel(glaeubigerZeile);
    m_glaeubigerWarnung = lastschriftview::notiz(glaeubigerZeile, QStringLiteral("glaeubigerWarnung"));
    // Stays on one line beside the identifier and the symbol; the stretch after them takes the
    // rest.
    m_glaeubigerWarnung->setWordWrap(false);
    Design::alsAchtungstext(*m_glaeubigerWarnung);
    r->addWidget(m_glaeubiger);
    r->addWidget(m_glaeubigerSymbol);
    r->addWidget(m_glaeubigerWarnung);
    r->addStretch(1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Gläubiger-ID"), glaeubigerZeile, k));
    return k;
}

QWidget* LastschriftView::baueEinzugKarte()
{
    LastschriftModell* m = m_modell;
    QVBoxLayout* spalte = nullptr;
    Karte* k = Auftragszeilen::karte(this, QStringLiteral("einzugKarte"), spalte);

    QHBoxLayout* r = nullptr;
    QWidget* artZeile = Auftragszeilen::reihe(r);
    m_art = new QComboBox(artZeile);
    m_art->setObjectName(QStringLiteral("art"));
    m_art->setAccessibleName(QStringLiteral("Art"));
    m_art->setMaximumWidth(320);
    for (const auto a : Zahlungsauftrag::allCases<Zahlungsauftrag::Lastschriftart>())
        m_art->addItem(titel(a), int(a));
    // `activated` fires only on the user's choice, so selections made by `zeige` do not write back
    // into the model.
    connect(m_art, &QComboBox::activated, m, [this, m](int index) {
        m->art = Zahlungsauftrag::Lastschriftart(m_art->itemData(index).toInt());
        m->geaendert();
    });
    r->addWidget(m_art);
    r->addStretch(1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Art"), artZeile, k));

    QWidget* rhythmusZeile = Auftragszeilen::reihe(r);
    m_rhythmus = new QComboBox(rhythmusZeile);
    m_rhythmus->setObjectName(QStringLiteral("rhythmus"));
    m_rhythmus->setAccessibleName(QStringLiteral("Rhythmus"));
    m_rhythmus->setFixedWidth(180);
    // -1 is the item for no rhythm, because no enum case uses it.
    m_rhythmus->addItem(QStringLiteral("einmalig"), -1);
    for (const auto rh : Zahlungsauftrag::allCases<Zahlungsauftrag::Rhythmus>())
        m_rhythmus->addItem(titel(rh).remove(QStringLiteral(" am")), int(rh));
    connect(m_rhythmus, &QComboBox::activated, m, [this, m](int index) {
        const int wert = m_rhythmus->itemData(index).toInt();
        // Goes through `waehleRhythmus` rather than setting the field, so the sequence type
        // follows the rhythm.
        m->waehleRhythmus(wert < 0 ? std::nullopt : std::optional(Zahlungsauftrag::Rhythmus(wert)));
    });
    m_rhythmusText = lastschriftview::notiz(rhythmusZeile, QStringLiteral("rhythmusText"));
    r->addWidget(m_rhythmus);
    r->addWidget(m_rhythmusText, 1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Rhythmus"), rhythmusZeile, k));

    QWidget* folgeZeile = Auftragszeilen::reihe(r);
    m_sequenz = new QComboBox(folgeZeile);
    m_sequenz->setObjectName(QStringLiteral("sequenz"));
    m_sequenz->setAccessibleName(QStringLiteral("Folge"));
    m_sequenz->setFixedWidth(180);
    for (const auto s : Zahlungsauftrag::allCases<Zahlungsauftrag::Sequenz>())
        m_sequenz->addItem(titel(s), int(s));
    connect(m_sequenz, &QComboBox::activated, m,
        [this, m](int index) { m->waehleSequenz(Zahlungsauftrag::Sequenz(m_sequenz->itemData(index).toInt())); });
    m_sequenzText = lastschriftview::notiz(folgeZeile, QStringLiteral("sequenzText"));
    r->addWidget(m_sequenz);
    r->addWidget(m_sequenzText, 1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Folge"), folgeZeile, k));

    QWidget* terminZeile = Auftragszeilen::reihe(r);
    m_faelligkeit = new KalenderFeld(m->faelligkeit, QStringLiteral("Datum wählen"), terminZeile);
    m_faelligkeit->setObjectName(QStringLiteral("faelligkeit"));
    connect(m_faelligkeit, &KalenderFeld::datumGeaendert, m, [m](const QDateTime& tag) {
        // The model's day-of-collection warning is updated by the refresh that follows
        // `geaendert`.
        m->faelligkeit = tag;
        m->geaendert();
    });
    m_terminSymbol = new QLabel(terminZeile);
    m_termin = lastschriftview::notiz(terminZeile, QStringLiteral("terminzeile"));
    r->addWidget(m_faelligkeit);
    r->addWidget(m_terminSymbol);
    r->addWidget(m_termin, 1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Einzug am"), terminZeile, k));

    QWidget* ankuendigung = Auftragszeilen::reihe(r);
    auto* brief = new QLabel(ankuendigung);
    brief->setPixmap(Symbolbild::pixmap(QStringLiteral("envelope"), 14, Design::sekundaerText(*this)));
    brief->setAlignment(Qt::AlignTop);
    QLabel* text = lastschriftview::notiz(ankuendigung, QStringLiteral("ankuendigung"));
    text->setText(QStringLiteral("Kündige den Einzug rechtzeitig an – mit Betrag und Datum. Ohne Vorabankündigung "
                                 "kann die Lastschrift zurückgehen."));
    r->addWidget(brief, 0, Qt::AlignTop);
    r->addWidget(text, 1);
    spalte->addWidget(ankuendigung);
    return k;
}

void LastschriftView::zeige()
{
    const LastschriftModell& m = *m_modell;
    Auftragszeilen::zeige(m_zahlung, m);
    Auftragszeilen::setzeText(m_zweck, m.zweck);
    Auftragszeilen::setzeText(m_referenz, m.mandatsreferenz);
    // Set only when it differs, so a refresh caused by this field's own change does not set it
    // again.
    if (m_mandatsdatum->datum() != m.mandatsdatum)
        m_mandatsdatum->setzeDatum(m.mandatsdatum);

    // When the identifier is invalid, its text turns the secondary colour and the warning and
    // symbol appear; when it is valid, only the text shows, in the normal colour.
    const bool gueltig = m.glaeubigerGueltig();
    m_glaeubiger->setText(m.glaeubigerText());
    QPalette p = m_glaeubiger->palette();
    p.setColor(
        QPalette::WindowText, gueltig ? palette().color(QPalette::WindowText) : Design::sekundaerText(*m_glaeubiger));
    m_glaeubiger->setPalette(p);
    m_glaeubigerWarnung->setText(m.glaeubigerWarnung());
    m_glaeubigerWarnung->setVisible(!gueltig);
    m_glaeubigerSymbol->setPixmap(
        Symbolbild::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 13, Design::achtungText(*this)));
    m_glaeubigerSymbol->setVisible(!gueltig);

    lastschriftview::waehle(m_art, int(m.art));
    // No rhythm maps to -1 and so selects "einmalig".
    lastschriftview::waehle(m_rhythmus, m.rhythmus ? int(*m.rhythmus) : -1);
    m_rhythmusText->setText(m.rhythmusText());
    lastschriftview::waehle(m_sequenz, int(m.sequenz));
    m_sequenzText->setText(m.sequenzText());
    if (m_faelligkeit->datum() != m.faelligkeit)
        m_faelligkeit->setzeDatum(m.faelligkeit);
    // The model's `zuFrueh` flag decides how the date line and its symbol are shown.
    Auftragszeilen::zeigeTermin(*m_termin, *m_terminSymbol, m.terminzeile(), m.zuFrueh());
    zeigeGeruest();
}

} // namespace pq

#include "moc_LastschriftView.cpp"
