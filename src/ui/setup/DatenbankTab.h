/*
 * Declares the database tab as a QWidget that owns its DatenbankModell and keeps four
 * Blattsteuerung pointers, readable through the accessors so that other code can reach those
 * sheets. Of the references the constructor receives, only the Arbeitsplatz is kept as a member;
 * the store and the settings are not stored as fields.
 */
#pragma once

#include "ui/setup/DatenbankModell.h"

#include <QWidget>

class QFormLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace pq {

class AccountStore;
class Arbeitsplatz;
class Blattsteuerung;
class Einstellungen;

// The database tab, bound to its model; presents the reset sheet, the restore confirmation,
// the sync question and the error alert.
class DatenbankTab : public QWidget
{
    Q_OBJECT

public:
    // Takes ownership of `modell`.
    DatenbankTab(DatenbankModell* modell, AccountStore& store, Einstellungen& einstellungen, Arbeitsplatz& arbeitsplatz,
        QWidget* parent = nullptr);

    DatenbankModell* modell() const { return m_modell; }
    Blattsteuerung* zuruecksetzenBlatt() const { return m_zuruecksetzen; }
    Blattsteuerung* fehlerBlatt() const { return m_fehlerBlatt; }
    Blattsteuerung* syncBlatt() const { return m_syncBlatt; }
    Blattsteuerung* zurueckholenBlatt() const { return m_zurueckholenBlatt; }

private:
    void zeige();
    void zeigeSicherungen();

    DatenbankModell* m_modell;
    // A reference rather than a pointer, so the Arbeitsplatz passed to the constructor must
    // outlive this tab.
    Arbeitsplatz& m_arbeitsplatz;
    QLabel* m_ort;
    QLabel* m_groesse;
    QLabel* m_geaendert;
    QFormLayout* m_ortForm;
    QLabel* m_keineDatenbank;
    QPushButton* m_zeigen;
    QPushButton* m_wechseln;
    QPushButton* m_standardort;
    QVBoxLayout* m_sicherungsliste;
    QLabel* m_keineSicherung;
    QPushButton* m_sicherungenZeigen;
    QWidget* m_sperre;
    QLabel* m_sperrtext;
    QLabel* m_hinweis;
    QPushButton* m_zuruecksetzenKnopf;
    QStringList m_gezeigteSicherungen;
    Blattsteuerung* m_zuruecksetzen;
    Blattsteuerung* m_fehlerBlatt;
    Blattsteuerung* m_syncBlatt;
    Blattsteuerung* m_zurueckholenBlatt;
};

} // namespace pq
