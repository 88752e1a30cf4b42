#pragma once

#include "model/KontoDruck.h"

#include <QList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace pq {

class Einstellungen;

// The seven print options of a statement beside its preview: six check boxes, the order
// choice and a summary line per option. Every change writes all seven option keys at once and
// then reports the new options.
class DruckZubehoer : public QWidget
{
    Q_OBJECT

public:
    DruckZubehoer(Einstellungen& einstellungen, const KontoDruck::Optionen& optionen, QWidget* parent = nullptr);

    KontoDruck::Optionen optionen() const { return m_optionen; }
    // Sets every choice and writes the keys (also when nothing changed).
    void setzeOptionen(const KontoDruck::Optionen& optionen);
    // Called with the new options after every change.
    void setzeGeaendert(std::function<void(const KontoDruck::Optionen&)> geaendert)
    {
        m_geaendert = std::move(geaendert);
    }

    // The summary lines, name and description, in their order.
    QList<std::pair<QString, QString>> zusammenfassung() const;

private:
    void uebernimm();
    void zeigeOptionen();

    Einstellungen& m_einstellungen;
    KontoDruck::Optionen m_optionen;
    std::function<void(const KontoDruck::Optionen&)> m_geaendert;
    QList<std::pair<QCheckBox*, bool KontoDruck::Optionen::*>> m_haken;
    QComboBox* m_reihenfolge;
    QList<QLabel*> m_beschreibungen;
};

} // namespace pq
