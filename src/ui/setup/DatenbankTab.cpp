/*
 * Builds the database tab's five sections (location, backups, foreign lock, hint, reset) and four
 * dialogs, and binds them to a DatenbankModell. Buttons call the model's actions or set one of its
 * pending fields. Each dialog is a Blattsteuerung given a check on one such field, a callback that
 * clears it and a factory, and it follows the model's geaendert. The same signal calls zeige,
 * which reads everything from the model again. The backup rows are rebuilt only when the list of
 * backups differs from the one last shown.
 */
#include "ui/setup/DatenbankTab.h"

#include "store/Sicherungen.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Design.h"
#include "ui/common/Klartext.h"
#include "ui/common/Symbolbild.h"
#include "ui/common/Arbeitsplatz.h"
#include "ui/setup/DatenbankZuruecksetzenView.h"
#include "ui/setup/Formular.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

namespace {

// Builds a warning box that uses the title as both window title and main text and has no standard
// buttons; each caller adds its own.
QMessageBox* meldung(QWidget& eltern, const QString& titel, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, titel, titel, QMessageBox::NoButton, &eltern);
    box->setInformativeText(text);
    Klartext::setze(*box);
    return box;
}

} // namespace

DatenbankTab::DatenbankTab(DatenbankModell* modell, AccountStore& store, Einstellungen& einstellungen,
    Arbeitsplatz& arbeitsplatz, QWidget* parent)
    : QWidget(parent)
    , m_modell(modell)
    , m_arbeitsplatz(arbeitsplatz)
{
    // The tab takes the model as a Qt child, so the model is deleted together with the tab.
    modell->setParent(this);
    QVBoxLayout* spalte = Formular::tabspalte(*this, true);
    QWidget* inhalt = spalte->parentWidget();

    // 1. Location.
    auto* ort = Formular::abschnitt({}, inhalt);
    // One form, so the values of all rows line up; the rows of a missing file are hidden.
    m_ortForm = new QFormLayout(ort);
    // Formular::zeigePfad fills this row from the model's file path in zeige.
    m_ort = Formular::pfadzeile(ort, QStringLiteral("ort"));
    m_ortForm->addRow(QStringLiteral("Ort:"), m_ort);
    m_groesse = new QLabel(ort);
    m_groesse->setObjectName(QStringLiteral("groesse"));
    m_geaendert = new QLabel(ort);
    m_geaendert->setObjectName(QStringLiteral("geaendert"));
    m_ortForm->addRow(QStringLiteral("Größe:"), m_groesse);
    m_ortForm->addRow(QStringLiteral("Zuletzt gesichert:"), m_geaendert);
    // Shown in place of the size and time rows while there is no database file.
    m_keineDatenbank = Formular::notiz(QStringLiteral("Noch keine Datenbank angelegt."), ort);
    m_ortForm->addRow(m_keineDatenbank);
    auto* knoepfe = new QHBoxLayout;
    m_zeigen = new QPushButton(QStringLiteral("Im Dateimanager zeigen"), ort);
    m_zeigen->setObjectName(QStringLiteral("zeigen"));
    m_wechseln = new QPushButton(QStringLiteral("Ordner wechseln …"), ort);
    m_wechseln->setObjectName(QStringLiteral("wechseln"));
    m_standardort = new QPushButton(QStringLiteral("Zurück an den Standardort"), ort);
    m_standardort->setObjectName(QStringLiteral("standardort"));
    knoepfe->addWidget(m_zeigen);
    knoepfe->addWidget(m_wechseln);
    knoepfe->addWidget(m_standardort);
    knoepfe->addStretch();
    m_ortForm->addRow(knoepfe);
    spalte->addWidget(ort);

    // 2. Backups.
    auto* sicherungen = Formular::abschnitt(QStringLiteral("Sicherungen"), inhalt);
    auto* sSpalte = new QVBoxLayout(sicherungen);
    // Holds one row per backup; zeigeSicherungen empties and refills it.
    m_sicherungsliste = new QVBoxLayout;
    m_sicherungsliste->setSpacing(2);
    sSpalte->addLayout(m_sicherungsliste);
    m_keineSicherung
        = Formular::notiz(DatenbankModell::keineSicherungText(), sicherungen, QStringLiteral("keineSicherung"));
    sSpalte->addWidget(m_keineSicherung);
    m_sicherungenZeigen = new QPushButton(QStringLiteral("Im Dateimanager zeigen"), sicherungen);
    m_sicherungenZeigen->setObjectName(QStringLiteral("sicherungenZeigen"));
    // Left-aligned so the button keeps its natural width.
    sSpalte->addWidget(m_sicherungenZeigen, 0, Qt::AlignLeft);
    sSpalte->addWidget(Formular::notiz(DatenbankModell::sicherungenText(), sicherungen));
    spalte->addWidget(sicherungen);

    // 3. Another run holds the file.
    m_sperre = Formular::abschnitt({}, inhalt);
    // zeige hides this whole section unless the model reports a foreign lock.
    auto* sperrZeile = new QHBoxLayout(m_sperre);
    auto* warnsymbol = new QLabel(m_sperre);
    warnsymbol->setPixmap(
        Symbolbild::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 16, Design::achtungText(*m_sperre)));
    sperrZeile->addWidget(warnsymbol, 0, Qt::AlignTop);
    // Its text is set by zeige from the model's sperrwarnung.
    m_sperrtext = Formular::klein({}, m_sperre, QStringLiteral("sperre"));
    sperrZeile->addWidget(m_sperrtext, 1);
    spalte->addWidget(m_sperre);

    // 4. Hint.
    auto* hinweis = Formular::abschnitt({}, inhalt);
    auto* hSpalte = new QVBoxLayout(hinweis);
    m_hinweis = Formular::notiz({}, hinweis, QStringLiteral("hinweis"));
    hSpalte->addWidget(m_hinweis);
    spalte->addWidget(hinweis);

    // 5. Reset.
    auto* zuruecksetzen = Formular::abschnitt(QStringLiteral("Zurücksetzen"), inhalt);
    auto* zSpalte = new QVBoxLayout(zuruecksetzen);
    m_zuruecksetzenKnopf = new QPushButton(QStringLiteral("Datenbank zurücksetzen …"), zuruecksetzen);
    m_zuruecksetzenKnopf->setObjectName(QStringLiteral("zuruecksetzen"));
    zSpalte->addWidget(m_zuruecksetzenKnopf, 0, Qt::AlignLeft);
    zSpalte->addWidget(Formular::notiz(DatenbankModell::zuruecksetzenText(), zuruecksetzen));
    spalte->addWidget(zuruecksetzen);
    spalte->addStretch();

    // The dialogs, each following its field.
    m_zuruecksetzen = new Blattsteuerung(
        *this, [modell] { return modell->zeigtZuruecksetzen(); }, [modell] { modell->setzeZeigtZuruecksetzen(false); },
        [modell, &store, &einstellungen](QWidget& eltern) -> QDialog* {
            // Each opening builds a fresh reset view with its own model over the store and
            // settings. That model's callback clears zeigtZuruecksetzen on the tab's model.
            return new DatenbankZuruecksetzenView(new DatenbankZuruecksetzenModell(store, einstellungen,
                                                      [modell] { modell->setzeZeigtZuruecksetzen(false); }),
                &eltern);
        });
    m_fehlerBlatt = new Blattsteuerung(
        *this, [modell] { return modell->fehler().has_value(); }, [modell] { modell->setzeFehler(std::nullopt); },
        [modell](QWidget& eltern) -> QDialog* {
            // Dereferences the error, so this factory is meant to run only while fehler() holds a
            // value, which is the check this sheet is given.
            QMessageBox* box = meldung(eltern, QStringLiteral("Verschieben nicht möglich"), *modell->fehler());
            // The only button has the reject role, so this box offers no accepting action.
            box->addButton(QStringLiteral("Verstanden"), QMessageBox::RejectRole)
                ->setObjectName(QStringLiteral("verstanden"));
            return box;
        });
    m_syncBlatt = new Blattsteuerung(
        *this, [modell] { return modell->fragtNachSync().has_value(); },
        [modell] { modell->setzeFragtNachSync(std::nullopt); },
        [modell](QWidget& eltern) -> QDialog* {
            QMessageBox* box
                = meldung(eltern, QStringLiteral("Dieser Ordner wird synchronisiert"), modell->syncNachricht());
            // Only this button is wired to the model. Pressing it runs syncBestaetigt, which
            // clears the pending folder and moves the database there.
            QPushButton* dorthin = box->addButton(QStringLiteral("Trotzdem dorthin"), QMessageBox::AcceptRole);
            dorthin->setObjectName(QStringLiteral("trotzdem"));
            box->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole)
                ->setObjectName(QStringLiteral("abbrechen"));
            QObject::connect(dorthin, &QPushButton::clicked, modell, &DatenbankModell::syncBestaetigt);
            return box;
        });
    m_zurueckholenBlatt = new Blattsteuerung(
        *this, [modell] { return modell->zumZurueckholen().has_value(); },
        [modell] { modell->setzeZumZurueckholen(std::nullopt); },
        [modell](QWidget& eltern) -> QDialog* {
            QMessageBox* box
                = meldung(eltern, QStringLiteral("Sicherung zurückholen"), modell->zurueckholenNachricht());
            QPushButton* holen = box->addButton(QStringLiteral("Zurückholen"), QMessageBox::DestructiveRole);
            holen->setObjectName(QStringLiteral("zurueckholen"));
            QPushButton* abbrechen = box->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
            abbrechen->setObjectName(QStringLiteral("abbrechen"));
            // The restore button has the destructive role and Abbrechen is made the default, so
            // pressing Enter cancels instead of restoring.
            box->setDefaultButton(abbrechen);
            // Only the restore button reaches the model, through zurueckholen, which takes the
            // pending backup.
            QObject::connect(holen, &QPushButton::clicked, modell, &DatenbankModell::zurueckholen);
            return box;
        });
    for (Blattsteuerung* blatt : { m_zuruecksetzen, m_fehlerBlatt, m_syncBlatt, m_zurueckholenBlatt })
        blatt->folgt(modell, &DatenbankModell::geaendert);

    connect(m_zeigen, &QPushButton::clicked, modell, &DatenbankModell::zeigeDatei);
    // The folder picker answers later through a callback; the QPointer turns the answer into a
    // no-op if the model has been deleted in the meantime.
    connect(m_wechseln, &QPushButton::clicked, this, [this] {
        m_arbeitsplatz.waehleOrdner(*this, DatenbankModell::ordnerNachricht(), std::nullopt,
            [modell = QPointer<DatenbankModell>(m_modell)](const std::optional<QString>& ordner) {
                if (modell)
                    modell->ordnerGewaehlt(ordner);
            });
    });
    connect(m_standardort, &QPushButton::clicked, modell, &DatenbankModell::zurueckAnStandardort);
    connect(m_sicherungenZeigen, &QPushButton::clicked, modell, &DatenbankModell::zeigeSicherungsordner);
    // The button only sets the model's flag; the reset dialog is built by its Blattsteuerung.
    connect(m_zuruecksetzenKnopf, &QPushButton::clicked, modell, [modell] { modell->setzeZeigtZuruecksetzen(true); });
    connect(modell, &DatenbankModell::geaendert, this, &DatenbankTab::zeige);
    // Initial fill before the tab is first shown.
    zeige();
}

void DatenbankTab::zeige()
{
    Formular::zeigePfad(*m_ort, m_modell->datei());
    const auto angaben = m_modell->angaben();
    // The size and time rows are hidden rather than cleared, so their texts are updated only while
    // the file exists.
    m_ortForm->setRowVisible(m_groesse, angaben.has_value());
    m_ortForm->setRowVisible(m_geaendert, angaben.has_value());
    m_ortForm->setRowVisible(m_keineDatenbank, !angaben);
    if (angaben) {
        m_groesse->setText(angaben->groesse);
        m_geaendert->setText(angaben->geaendert);
    }
    m_zeigen->setEnabled(angaben.has_value());
    // Showing and moving both need an existing file; with none, both buttons are disabled.
    m_wechseln->setEnabled(angaben.has_value());
    // Visible only while a user-chosen folder is stored in the settings.
    m_standardort->setVisible(m_modell->zurueckAnStandardortSichtbar());
    zeigeSicherungen();
    const auto warnung = m_modell->sperrwarnung();
    m_sperre->setVisible(warnung.has_value());
    m_sperrtext->setText(warnung.value_or(QString()));
    m_hinweis->setText(m_modell->hinweis());
    // Enabled only in the store's unlocked phase.
    m_zuruecksetzenKnopf->setEnabled(m_modell->zuruecksetzenAktiv());
}

void DatenbankTab::zeigeSicherungen()
{
    const QStringList liste = m_modell->sicherungen();
    // The empty note and the show button follow the list on every call, even when the rows are
    // kept.
    m_keineSicherung->setVisible(liste.isEmpty());
    m_sicherungenZeigen->setEnabled(!liste.isEmpty());
    // zeige runs on every model and store change, so an unchanged list of backup paths, compared
    // by value, skips the rebuild.
    if (liste == m_gezeigteSicherungen)
        return;
    m_gezeigteSicherungen = liste;
    // takeAt(0) returns null once the layout is empty. Each row widget and its layout item are
    // deleted, which also drops the row's button connection.
    while (QLayoutItem* eintrag = m_sicherungsliste->takeAt(0)) {
        delete eintrag->widget();
        delete eintrag;
    }
    for (const QString& datei : liste) {
        // Created without a parent; adding it to the list layout below reparents it to the backups
        // section.
        auto* zeile = new QWidget;
        zeile->setObjectName(QStringLiteral("sicherung"));
        auto* layout = new QHBoxLayout(zeile);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(Formular::klein(DatenbankModell::beschriftung(datei), zeile, QStringLiteral("beschriftung")));
        layout->addStretch();
        // Each backup's size is read anew from Sicherungen during the rebuild.
        QLabel* groesse = Formular::notiz(DatenbankModell::groesseText(Sicherungen::groesse(datei)), zeile);
        groesse->setWordWrap(false);
        layout->addWidget(groesse);
        auto* holen = new QPushButton(QStringLiteral("Zurückholen …"), zeile);
        holen->setObjectName(QStringLiteral("holen"));
        // The path is captured by value and the model is the context, so the connection ends with
        // the model. Pressing only records the backup as pending; the confirmation dialog asks
        // before zurueckholen runs.
        connect(holen, &QPushButton::clicked, m_modell,
            [modell = m_modell, datei] { modell->setzeZumZurueckholen(datei); });
        layout->addWidget(holen);
        m_sicherungsliste->addWidget(zeile);
    }
}

} // namespace pq

#include "moc_DatenbankTab.cpp"
