#pragma once

#include "model/Decimal.h"
#include "ui/orders/Auftragsdialog.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pq {

// The sheet "Skonto abziehen": a percentage (3 to start with) and at once what it takes off the
// invoice amount and what is left to pay. "Abziehen" (Return) hands the percentage back; the
// sheet neither edits the order nor closes itself.
class SkontoBlatt : public Auftragsdialog
{
    Q_OBJECT

public:
    struct Vorschau
    {
        std::optional<Decimal> prozent;
        Decimal abzug;
        Decimal zuZahlen;
        bool nutzbar = false; // above 0, at most 100, and a discount of at least a cent
        bool operator==(const Vorschau&) const = default;
    };
    // The percentage typed, read with the percent option of the amount reader.
    static std::optional<Decimal> prozent(const QString& text);
    static Vorschau vorschau(const Decimal& betrag, const QString& prozentText);

    SkontoBlatt(const Decimal& betrag, std::function<void(const Decimal& prozent)> uebernehmen,
        std::function<void()> abbrechen, QWidget* parent = nullptr);

    QLineEdit* prozentFeld() const { return m_feld; }
    QPushButton* abziehenKnopf() const { return m_abziehen; }
    QPushButton* abbrechenKnopf() const { return m_abbrechen; }
    // The preview's values as shown ("100,00 €" …); empty rows are hidden.
    QString rechnungsbetragText() const;
    QString skontoText() const;
    QString zuZahlenText() const;
    QString meldungText() const;
    bool zeigtMeldung() const;

    // Reads the field afresh and hands a usable percentage back.
    void anwenden();

protected:
    void escape() override;

private:
    void zeige();

    Decimal m_betrag;
    std::function<void(const Decimal&)> m_uebernehmen;
    std::function<void()> m_abbrechen_;
    QLineEdit* m_feld;
    QLabel* m_rechnung;
    QWidget* m_abzugsteil;
    QLabel* m_skonto;
    QLabel* m_zuZahlen;
    QLabel* m_meldung;
    QPushButton* m_abziehen;
    QPushButton* m_abbrechen;
};

} // namespace pq
