/*
 * Builds the reset sheet as a QDialog with one page per model step in a single column, plus an
 * error line and a row of four buttons. Each geaendert runs zeige, which shows the page whose
 * index equals the step's enum value, the buttons of that step and the error and backup texts,
 * then resizes the dialog. User input goes only to the model (password text, Weiter, Zurücksetzen,
 * hiding sample data). The dialog itself only rejects on Abbrechen and accepts on Fertig or on
 * Return in the final step.
 */
#include "ui/setup/DatenbankZuruecksetzenView.h"

#include "ui/common/Design.h"
#include "ui/common/Symbolbild.h"
#include "ui/setup/Formular.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

using Schritt = DatenbankZuruecksetzenModell::Schritt;

DatenbankZuruecksetzenView::DatenbankZuruecksetzenView(DatenbankZuruecksetzenModell* modell, QWidget* parent)
    : QDialog(parent)
    , m_modell(modell)
{
    // Reparenting makes the dialog own the model. When the dialog is deleted, the model goes with
    // it and the reset callback's QPointer becomes null.
    modell->setParent(this);
    setWindowTitle(QStringLiteral("Datenbank zurücksetzen"));
    setFixedWidth(460);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(20, 20, 20, 20);
    spalte->setSpacing(16);

    auto* kopf = new QHBoxLayout;
    m_symbol = new QLabel(this);
    m_titel = new QLabel(this);
    m_titel->setObjectName(QStringLiteral("titel"));
    Design::alsTitel(*m_titel);
    kopf->addWidget(m_symbol);
    kopf->addWidget(m_titel, 1);
    spalte->addLayout(kopf);

    // One page per step; only the current one takes space, so the sheet fits each step.
    m_schritte = { baueWarnung(), bauePasswort(), baueAbschluss() };
    // The build order must match the Schritt enum, because zeige shows page i only when i equals
    // int(step): warnung is 0, passwort 1, fertig 2.
    for (QWidget* seite : std::as_const(m_schritte)) {
        seite->setParent(this);
        spalte->addWidget(seite);
    }

    m_fehler = Formular::fehlerzeile(this, QStringLiteral("fehler"));
    spalte->addWidget(m_fehler);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechen->setObjectName(QStringLiteral("abbrechen"));
    m_weiter = new QPushButton(QStringLiteral("Weiter"), this);
    m_weiter->setObjectName(QStringLiteral("weiter"));
    m_zuruecksetzen = new QPushButton(QStringLiteral("Zurücksetzen"), this);
    m_zuruecksetzen->setObjectName(QStringLiteral("zuruecksetzenKnopf"));
    m_fertig = new QPushButton(QStringLiteral("Fertig"), this);
    m_fertig->setObjectName(QStringLiteral("fertig"));
    for (QPushButton* knopf : { m_abbrechen, m_weiter, m_zuruecksetzen, m_fertig }) {
        // Return is handled below, by step: no button may take it on its own.
        knopf->setAutoDefault(false);
        knoepfe->addWidget(knopf);
    }
    spalte->addLayout(knoepfe);

    // These connects use m_passwort and m_ausblenden, which the page builders above create;
    // building the pages after this block would connect pointers not yet set.
    connect(m_passwort, &QLineEdit::textEdited, modell, &DatenbankZuruecksetzenModell::setzePasswort);
    connect(m_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_weiter, &QPushButton::clicked, modell, &DatenbankZuruecksetzenModell::weiter);
    connect(m_zuruecksetzen, &QPushButton::clicked, modell, &DatenbankZuruecksetzenModell::zuruecksetzen);
    connect(m_fertig, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ausblenden, &QPushButton::clicked, modell, &DatenbankZuruecksetzenModell::beispieldatenAusblenden);
    connect(modell, &DatenbankZuruecksetzenModell::geaendert, this, &DatenbankZuruecksetzenView::zeige);
    // Run once now, so the first view already shows only the warning page and its buttons.
    zeige();
}

QWidget* DatenbankZuruecksetzenView::baueWarnung()
{
    // Created without a parent; the constructor reparents each page to the dialog.
    auto* seite = new QWidget;
    auto* spalte = new QVBoxLayout(seite);
    spalte->setContentsMargins(0, 0, 0, 0);
    auto* einleitung = new QLabel(QStringLiteral("Alles in dieser Datenbank wird gelöscht:"), seite);
    einleitung->setWordWrap(true);
    spalte->addWidget(einleitung);
    auto* liste = new QVBoxLayout;
    liste->setSpacing(3);
    // One dash-prefixed line per entry of the model's static list, so an entry added there appears
    // here.
    for (const QString& verlust : DatenbankZuruecksetzenModell::verluste()) {
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(new QLabel(QStringLiteral("–"), seite));
        zeile->addWidget(Formular::klein(verlust, seite), 1);
        liste->addLayout(zeile);
    }
    spalte->addLayout(liste);
    spalte->addWidget(
        Formular::notiz(QStringLiteral("Rückgängig machen lässt sich das nicht. Vorher wird der jetzige Stand als "
                                       "„vor-dem-zuruecksetzen.pqdb“ in den Sicherungsordner gelegt."),
            seite));
    spalte->addWidget(Formular::notiz(DatenbankZuruecksetzenModell::bleibtText(), seite, QStringLiteral("bleibt")));
    return seite;
}

QWidget* DatenbankZuruecksetzenView::bauePasswort()
{
    auto* seite = new QWidget;
    auto* spalte = new QVBoxLayout(seite);
    spalte->setContentsMargins(0, 0, 0, 0);
    auto* bitte = new QLabel(QStringLiteral("Zum Bestätigen bitte das Datenbank-Passwort eingeben."), seite);
    bitte->setWordWrap(true);
    spalte->addWidget(bitte);
    // Kept as a member: zeige syncs it with the model's password and focuses it on the password
    // step.
    m_passwort = new QLineEdit(seite);
    m_passwort->setObjectName(QStringLiteral("passwort"));
    m_passwort->setEchoMode(QLineEdit::Password);
    m_passwort->setPlaceholderText(QStringLiteral("Datenbank-Passwort"));
    m_passwort->setAccessibleName(QStringLiteral("Datenbank-Passwort"));
    spalte->addWidget(m_passwort);
    spalte->addWidget(
        Formular::notiz(QStringLiteral("Nicht als Förmlichkeit: Das Passwort wird wirklich geprüft."), seite));
    return seite;
}

QWidget* DatenbankZuruecksetzenView::baueAbschluss()
{
    auto* seite = new QWidget;
    auto* spalte = new QVBoxLayout(seite);
    spalte->setContentsMargins(0, 0, 0, 0);
    auto* leer = new QLabel(
        QStringLiteral("Die Datenbank ist leer. Du kannst jetzt Konten anlegen oder Umsätze importieren."), seite);
    leer->setWordWrap(true);
    spalte->addWidget(leer);
    // zeige hides the note and its button unless the step is fertig and the store shows sample
    // data.
    m_beispieldaten
        = Formular::notiz(DatenbankZuruecksetzenModell::beispieldatenText(), seite, QStringLiteral("beispieldaten"));
    spalte->addWidget(m_beispieldaten);
    m_ausblenden = new QPushButton(QStringLiteral("Beispieldaten ausblenden"), seite);
    m_ausblenden->setObjectName(QStringLiteral("ausblenden"));
    // Like the bottom buttons, it must not catch Return, which keyPressEvent handles.
    m_ausblenden->setAutoDefault(false);
    spalte->addWidget(m_ausblenden, 0, Qt::AlignLeft);
    m_sicherungTitel = Formular::notiz(QStringLiteral("Der vorherige Stand liegt hier:"), seite);
    spalte->addWidget(m_sicherungTitel);
    m_sicherung = Formular::pfadzeile(seite, QStringLiteral("sicherung"));
    m_sicherung->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    spalte->addWidget(m_sicherung);
    return seite;
}

void DatenbankZuruecksetzenView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return resets only as the button would, and closes only the last step.
        switch (m_modell->schritt()) {
        // In the warning step Return does nothing; the user must press Weiter.
        case Schritt::warnung:
            break;
        case Schritt::passwort:
            // zuruecksetzen checks for itself, so Return with an empty field or during a run does
            // nothing.
            m_modell->zuruecksetzen();
            break;
        case Schritt::fertig:
            accept();
            break;
        }
        // Return and Enter are consumed in every step, so QDialog's default handling never sees
        // them.
        return;
    }
    QDialog::keyPressEvent(event);
}

void DatenbankZuruecksetzenView::zeige()
{
    const Schritt s = m_modell->schritt();
    const bool fertig = s == Schritt::fertig;
    m_titel->setText(m_modell->ueberschrift());
    m_symbol->setPixmap(Symbolbild::pixmap(
        fertig ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill"), 22,
        fertig ? Design::erfolgText(*this) : Design::achtungText(*this)));
    for (int i = 0; i < m_schritte.size(); ++i)
        m_schritte[i]->setVisible(i == int(s));
    // setText does not emit textEdited, so this cannot loop back into setzePasswort. The
    // comparison avoids resetting the cursor while the user types.
    if (m_passwort->text() != m_modell->passwort())
        m_passwort->setText(m_modell->passwort());
    m_beispieldaten->setVisible(fertig && m_modell->zeigtBeispieldaten());
    m_ausblenden->setVisible(fertig && m_modell->zeigtBeispieldaten());
    // Only a successful reset sets sicherung, so the path and its title appear only on the final
    // step.
    m_sicherungTitel->setVisible(m_modell->sicherung().has_value());
    m_sicherung->setVisible(m_modell->sicherung().has_value());
    if (m_modell->sicherung())
        Formular::zeigePfad(*m_sicherung, *m_modell->sicherung());
    m_fehler->setVisible(m_modell->fehler().has_value());
    m_fehler->setText(m_modell->fehler().value_or(QString()));
    m_abbrechen->setVisible(!fertig);
    m_weiter->setVisible(s == Schritt::warnung);
    m_zuruecksetzen->setVisible(s == Schritt::passwort);
    m_zuruecksetzen->setEnabled(m_modell->zuruecksetzenAktiv());
    m_fertig->setVisible(fertig);
    // Focusing on the password step lets typing start right after Weiter.
    if (s == Schritt::passwort && !m_passwort->hasFocus())
        m_passwort->setFocus();
    // Hidden pages take no room, so adjustSize fits the fixed-width dialog to the visible page.
    adjustSize();
}

} // namespace pq

#include "moc_DatenbankZuruecksetzenView.cpp"
