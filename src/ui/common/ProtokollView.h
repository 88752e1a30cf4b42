#pragma once

#include "app/ProtokollModell.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace pq {

class Leerzustand;
class Textfenster;

// The log window's content: the switch, the choice of day and reload above; the day's text (or the
// empty state) in the middle; delete, copy, save, reveal and the privacy note below. Lists the
// day files when it is shown.
class ProtokollView : public QWidget
{
    Q_OBJECT

public:
    explicit ProtokollView(Protokoll& protokoll, QWidget* parent = nullptr);

    ProtokollModell& modell() { return m_modell; }
    QCheckBox* schalter() const { return m_schalter; }
    QComboBox* tagwahl() const { return m_tag; }
    QPushButton* neuLaden() const { return m_neuLaden; }
    Textfenster* textfenster() const { return m_text; }
    Leerzustand* leer() const { return m_leer; }
    QPushButton* loeschenKnopf() const { return m_loeschen; }
    QPushButton* kopierenKnopf() const { return m_kopieren; }
    QPushButton* sichernKnopf() const { return m_sichern; }
    QPushButton* zeigenKnopf() const { return m_zeigen; }
    // The open confirmation, save dialog or alert, or null.
    QMessageBox* frage() const { return m_frage; }
    QFileDialog* sicherungsdialog() const { return m_dialog; }

    // Asks to delete every day file (window-modal).
    void fragLoeschen();
    // Opens the save dialog (window-modal); the shown text is written where the user chooses.
    void sichern();
    // Writes the shown text to `ziel`; a failure shows the alert "Sichern nicht möglich".
    void sichereNach(const QString& ziel);
    void imDateimanagerZeigen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void zeige();
    QWidget* baueKopf();
    QWidget* baueFuss();

    ProtokollModell m_modell;
    QCheckBox* m_schalter;
    QLabel* m_tagLabel;
    QComboBox* m_tag;
    QPushButton* m_neuLaden;
    QStackedWidget* m_mitte;
    Textfenster* m_text;
    Leerzustand* m_leer;
    QPushButton* m_loeschen;
    QPushButton* m_kopieren;
    QPushButton* m_sichern;
    QPushButton* m_zeigen;
    QPointer<QMessageBox> m_frage;
    QPointer<QFileDialog> m_dialog;
};

} // namespace pq
