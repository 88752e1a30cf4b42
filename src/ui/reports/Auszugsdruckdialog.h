#pragma once

#include "model/KontoDruck.h"

#include <QDialog>

class QPrinter;
class QPushButton;

namespace pq {

class AuszugDruckansicht;
class DruckZubehoer;
class Einstellungen;

// The "Drucken" dialog of a statement: its pages in a preview beside the seven print options.
// A changed option is stored at once and rebuilds the preview; "Drucken …" asks for the
// printer and prints, "Abbrechen" closes (the stored options stay).
class Auszugsdruckdialog : public QDialog
{
    Q_OBJECT

public:
    // The printer must outlive the dialog. The statement's options become the stored ones.
    Auszugsdruckdialog(
        const KontoDruck::Auszug& auszug, QPrinter& drucker, Einstellungen& einstellungen, QWidget* parent = nullptr);

    QPrinter& drucker() const { return m_drucker; }
    AuszugDruckansicht* vorschau() const { return m_vorschau; }
    DruckZubehoer* zubehoer() const { return m_zubehoer; }
    QPushButton* druckenKnopf() const { return m_drucken; }
    QPushButton* abbrechenKnopf() const { return m_abbrechen; }

private:
    // Opens the system's print dialog on this one; printing ends this dialog.
    void waehleDrucker();

    QPrinter& m_drucker;
    AuszugDruckansicht* m_vorschau;
    DruckZubehoer* m_zubehoer;
    QPushButton* m_drucken;
    QPushButton* m_abbrechen;
};

} // namespace pq
