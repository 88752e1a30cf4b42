#pragma once

#include "ui/exchange/ImportModell.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace pq {

class Fliesstext;

// The sheet "Umsätze importieren": a thin view of ImportModell, 560 pixels wide and as tall as
// its content. The summary of the postings read, then "Wohin?" with the account picker and the
// fields of a new account or the balance switch of an existing one; "Abbrechen" (Escape) and
// "Importieren" (Return) at the bottom right.
class ImportView : public QDialog
{
    Q_OBJECT

public:
    using Vorschlag = ImportModell::Vorschlag;
    using Ziel = ImportModell::Ziel;

    ImportView(MoneyMoneyImport::Ergebnis ergebnis, QList<BankAccount> konten, QString waehrung,
        std::optional<Vorschlag> vorschlag, ImportModell::Uebernehmen uebernehmen, std::function<void()> close,
        QWidget* parent = nullptr);

    ImportModell& modell() { return *m_modell; }
    QComboBox* kontoWahl() const { return m_konto; }
    QLineEdit* nameFeld() const { return m_name; }
    QLineEdit* ibanFeld() const { return m_iban; }
    QLineEdit* neuerStandFeld() const { return m_neuerStand; }
    QCheckBox* offlineSchalter() const { return m_offline; }
    QCheckBox* standSetzenSchalter() const { return m_standSetzen; }
    QLineEdit* standFeld() const { return m_stand; }
    QLabel* meldung() const { return m_meldung; }
    // The warning about the file (mixed encodings); null without one.
    QLabel* dateiHinweis() const { return m_dateiHinweis; }
    QPushButton* importierenKnopf() const { return m_importieren; }
    QPushButton* abbrechenKnopf() const { return m_abbrechen; }
    // The value of a summary line by its label ("Gefunden:"), or null when it is left out.
    QLabel* zusammenfassung(const QString& label) const;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void zeige();
    int zeileVon(const Ziel& ziel) const;

    ImportModell* m_modell = nullptr;
    QComboBox* m_konto = nullptr;
    Fliesstext* m_hinweisKeines = nullptr;
    QWidget* m_neu = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_iban = nullptr;
    QLineEdit* m_neuerStand = nullptr;
    QCheckBox* m_offline = nullptr;
    Fliesstext* m_hinweisNeu = nullptr;
    QWidget* m_vorhanden = nullptr;
    QCheckBox* m_standSetzen = nullptr;
    QWidget* m_standZeile = nullptr;
    QLineEdit* m_stand = nullptr;
    QLabel* m_meldung = nullptr;
    QLabel* m_dateiHinweis = nullptr;
    QProgressBar* m_kreisel = nullptr;
    QPushButton* m_abbrechen = nullptr;
    QPushButton* m_importieren = nullptr;
    QList<std::pair<QString, QLabel*>> m_zeilen;
};

} // namespace pq
