#pragma once

#include "ui/bank/GemeldeteKontenModell.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace pq {

class ColorChoiceRow;
class Fliesstext;
class Karte;
class SymbolChoiceGrid;

// The wizard's last page: the reported accounts with a tick each, the group they go into,
// and name, colour and symbol of the marked one; a thin view of GemeldeteKontenModell.
class GemeldeteKontenView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int breite = 640;
    static constexpr int hoehe = 650;

    GemeldeteKontenView(const QString& bankname, const QList<FinTS::GemeldetesKonto>& konten,
        const QList<BankAccount>& vorhandene, const std::optional<QString>& gruppenvorschlag,
        std::function<void()> onCancel, std::function<void(const QString&, const QList<KontoUebernahme>&)> onFinish,
        QWidget* parent = nullptr);

    GemeldeteKontenModell& modell() { return *m_modell; }
    QLabel* titelzeile() const { return m_titel; }
    Fliesstext* erklaerung() const { return m_erklaerung; }
    QLineEdit* gruppenfeld() const { return m_gruppe; }
    QListWidget* liste() const { return m_liste; }
    // The tick of the row at `index`.
    QCheckBox* haken(int index) const;
    // The row widget at `index`.
    QWidget* zeile(int index) const;
    Karte* einzelheiten() const { return m_einzelheiten; }
    QLineEdit* namensfeld() const { return m_name; }
    ColorChoiceRow* farben() const { return m_farben; }
    SymbolChoiceGrid* symbole() const { return m_symbole; }
    QPushButton* alleKnopf() const { return m_alle; }
    QPushButton* keineKnopf() const { return m_keine; }
    QPushButton* abbrechenKnopf() const { return m_abbrechen; }
    QPushButton* uebernehmenKnopf() const { return m_uebernehmen; }

protected:
    // Space (or Select) on the list ticks or unticks the current row, as its check box does.
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    struct Zeile
    {
        QWidget* widget = nullptr;
        QCheckBox* haken = nullptr;
        QLabel* symbol = nullptr;
        QLabel* name = nullptr;
    };

    void baueListe();
    void aktualisiere();

    GemeldeteKontenModell* m_modell = nullptr;
    QLabel* m_titel = nullptr;
    Fliesstext* m_erklaerung = nullptr;
    QLineEdit* m_gruppe = nullptr;
    QListWidget* m_liste = nullptr;
    QList<Zeile> m_zeilen;
    Karte* m_einzelheiten = nullptr;
    QLineEdit* m_name = nullptr;
    ColorChoiceRow* m_farben = nullptr;
    SymbolChoiceGrid* m_symbole = nullptr;
    QPushButton* m_alle = nullptr;
    QPushButton* m_keine = nullptr;
    QPushButton* m_abbrechen = nullptr;
    QPushButton* m_uebernehmen = nullptr;
};

} // namespace pq
