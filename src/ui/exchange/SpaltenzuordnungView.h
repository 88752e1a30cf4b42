#pragma once

#include "ui/exchange/SpaltenzuordnungModell.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace pq {

// The sheet "Spalten zuordnen": a thin view of SpaltenzuordnungModell, 620 pixels wide. One
// picker per posting field, the first three rows as they would be read, the status and
// "Abbrechen" (Escape) and "Weiter" (Return) at the bottom. It does not close itself.
class SpaltenzuordnungView : public QDialog
{
    Q_OBJECT

public:
    SpaltenzuordnungView(const QStringList& kopf, const CSV::Zeilen& proben,
        std::function<void(const Spaltenzuordnung::Zuordnung&)> uebernehmen, std::function<void()> close,
        QWidget* parent = nullptr);

    SpaltenzuordnungModell& modell() { return *m_modell; }
    QComboBox* wahl(Spaltenzuordnung::Feld feld) const { return m_wahl.value(feld); }
    QLabel* status() const { return m_status; }
    QPushButton* weiterKnopf() const { return m_weiter; }
    QPushButton* abbrechenKnopf() const { return m_abbrechen; }
    // The labels of the preview rows, top to bottom (date, amount, name, purpose of each).
    QList<QLabel*> vorschauTexte() const;
    QLabel* leerText() const { return m_leer; }
    // Says how many columns the file has when the pickers offer only the first ones; null else.
    QLabel* spaltenHinweis() const { return m_spaltenHinweis; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void zeige();

    SpaltenzuordnungModell* m_modell = nullptr;
    QMap<Spaltenzuordnung::Feld, QComboBox*> m_wahl;
    struct Zeile
    {
        QLabel* datum = nullptr;
        QLabel* betrag = nullptr;
        QLabel* name = nullptr;
        QLabel* zweck = nullptr;
    };
    QList<Zeile> m_zeilen;
    QLabel* m_leer = nullptr;
    QLabel* m_spaltenHinweis = nullptr;
    QLabel* m_statusBild = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_abbrechen = nullptr;
    QPushButton* m_weiter = nullptr;
    bool m_schliesst = false;
};

} // namespace pq
