#pragma once

#include "ui/bank/BankWizardModell.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace pq {

class Fliesstext;
class GemeldeteKontenView;
class WizardFrame;

// The bank setup wizard as a window-modal dialog: one page at a time on a stack, each input
// page in the wizard frame, the last one the reported accounts. A thin view of
// BankWizardModell. Escape does nothing; closing the window, "Abbrechen" and a close from
// outside (a lock) cancel: the running bank operation stops at once and nothing is stored.
class BankWizardView : public QDialog
{
    Q_OBJECT

public:
    explicit BankWizardView(BankWizardModell::Eingaben eingaben, QWidget* parent = nullptr);
    ~BankWizardView() override;

    BankWizardModell& modell() { return *m_modell; }
    QStackedWidget* stapel() const { return m_stapel; }
    // The frame of an input page; null for the accounts page.
    WizardFrame* rahmen(BankWizardModell::Step step) const;
    // The frame on show, or null on the accounts page.
    WizardFrame* aktuellerRahmen() const;
    QLineEdit* bankfeld() const { return m_bankfeld; }
    QLabel* statuszeile() const { return m_statusText; }
    QWidget* statusbereich() const { return m_status; }
    QToolButton* adressknopf() const { return m_adressknopf; }
    QWidget* adressbereich() const { return m_adressbereich; }
    QLineEdit* adressfeld() const { return m_adressfeld; }
    Fliesstext* adresshinweis() const { return m_adresshinweis; }
    QLineEdit* anmeldefeld() const { return m_anmeldename; }
    QLineEdit* pinfeld() const { return m_pin; }
    QCheckBox* pinSpeichern() const { return m_pinSpeichern; }
    // The red error line of the page.
    Fliesstext* fehlerzeile(BankWizardModell::Step step) const;
    QComboBox* verfahrensliste() const { return m_verfahren; }
    QWidget* entkoppeltZeile() const { return m_entkoppelt; }
    Fliesstext* verfahrensmeldung() const { return m_verfahrensmeldung; }
    QComboBox* medienliste() const { return m_medien; }
    GemeldeteKontenView* konten() const { return m_konten; }

public Q_SLOTS:
    void reject() override;
    void done(int ergebnis) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* baueIdentify();
    QWidget* baueCredentials();
    QWidget* baueTanMethod();
    QWidget* baueTanMedium();
    WizardFrame* rahme(BankWizardModell::Step step, QWidget* inhalt);
    void aktualisiere();
    void zeigeKonten();

    BankWizardModell* m_modell = nullptr;
    std::function<void(const BankEinrichtung&)> m_onFinish;
    std::function<void()> m_onCancel;
    bool m_geschlossen = false;
    QStackedWidget* m_stapel = nullptr;
    QHash<int, WizardFrame*> m_rahmen;
    QHash<int, Fliesstext*> m_fehler;
    QLineEdit* m_bankfeld = nullptr;
    QWidget* m_status = nullptr;
    QLabel* m_statusSymbol = nullptr;
    QLabel* m_statusText = nullptr;
    QLabel* m_statusOrt = nullptr;
    QWidget* m_adresse = nullptr;
    QToolButton* m_adressknopf = nullptr;
    QWidget* m_adressbereich = nullptr;
    QLineEdit* m_adressfeld = nullptr;
    QLabel* m_adresswarnsymbol = nullptr;
    Fliesstext* m_adresshinweis = nullptr;
    std::optional<bool> m_adresswarnung;
    QLineEdit* m_anmeldename = nullptr;
    QLineEdit* m_pin = nullptr;
    QCheckBox* m_pinSpeichern = nullptr;
    Fliesstext* m_credentialsFuss = nullptr;
    Fliesstext* m_tanFrage = nullptr;
    QComboBox* m_verfahren = nullptr;
    QWidget* m_entkoppelt = nullptr;
    Fliesstext* m_verfahrensmeldung = nullptr;
    Fliesstext* m_tanFuss = nullptr;
    Fliesstext* m_mediumFrage = nullptr;
    QComboBox* m_medien = nullptr;
    GemeldeteKontenView* m_konten = nullptr;
};

} // namespace pq
