/*
 * Declares the sheet as a QDialog that owns its model and widgets. The accessors hand out the
 * model and each widget, so the sheet can be driven and inspected from outside.
 */
#pragma once

#include "ui/categories/KategorienVerwaltungModell.h"

#include <QDialog>
#include <QMap>
#include <QMessageBox>
#include <QPointer>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace pq {

// The sheet "Kategorien": a thin view of KategorienVerwaltungModell with the list and the new
// field on the left, the editor of the selected category on the right and the rules run below.
class KategorienVerwaltung : public QDialog
{
    Q_OBJECT

public:
    KategorienVerwaltung(
        const QList<Category>& kategorien, KategorienVerwaltungModell::Aktionen aktionen, QWidget* parent = nullptr);

    KategorienVerwaltungModell& modell() { return *m_modell; }
    QListWidget* liste() const { return m_liste; }
    QLineEdit* neuFeld() const { return m_neu; }
    QPushButton* anlegenKnopf() const { return m_anlegen; }
    QStackedWidget* editor() const { return m_editor; }
    QWidget* leer() const { return m_leer; }
    QLineEdit* nameFeld() const { return m_name; }
    QToolButton* farbKnopf(const QString& farbe) const { return m_farben.value(farbe); }
    QPlainTextEdit* regelFeld() const { return m_regeln; }
    QLabel* regelPlatzhalter() const { return m_platzhalter; }
    QPushButton* loeschenKnopf() const { return m_loeschen; }
    QPushButton* uebernehmenKnopf() const { return m_uebernehmen; }
    QPushButton* anwendenKnopf() const { return m_anwenden; }
    QLabel* meldung() const { return m_meldung; }
    QPushButton* fertigKnopf() const { return m_fertig; }
    // The open delete question, or null.
    QMessageBox* loeschFrage() const { return m_frage; }

protected:
    // Runs the model's close action before the dialog is rejected.
    void reject() override;
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    void zeigeListe();
    void zeigeEditor();
    void zeige();
    void frageNachLoeschen();

    // Created in the constructor as a child of the dialog, which owns it.
    KategorienVerwaltungModell* m_modell = nullptr;
    QListWidget* m_liste = nullptr;
    QLineEdit* m_neu = nullptr;
    QPushButton* m_anlegen = nullptr;
    QStackedWidget* m_editor = nullptr;
    QWidget* m_leer = nullptr;
    QWidget* m_bearbeitung = nullptr;
    QLineEdit* m_name = nullptr;
    // Keyed by colour name; farbKnopf returns null for a name without a button.
    QMap<QString, QToolButton*> m_farben;
    QPlainTextEdit* m_regeln = nullptr;
    QLabel* m_platzhalter = nullptr;
    QPushButton* m_loeschen = nullptr;
    QPushButton* m_uebernehmen = nullptr;
    QPushButton* m_anwenden = nullptr;
    QLabel* m_meldung = nullptr;
    QPushButton* m_fertig = nullptr;
    // A QPointer, so loeschFrage returns null once the box has deleted itself on close.
    QPointer<QMessageBox> m_frage;
    // True while the sheet writes model state into widgets; the list and rule-text handlers ignore
    // their signals then.
    bool m_zeigt = false;
};

} // namespace pq
