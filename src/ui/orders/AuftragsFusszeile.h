#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace pq {

// The footer of an order window: the gear menu (its entries are the window's), the hint, and
// two buttons. In save mode "Abbrechen" and "Speichern" (Return); otherwise "Schließen" and
// "Weiter" (never Return). Each button emits exactly one signal; the footer stores, sends and
// closes nothing itself.
class AuftragsFusszeile : public QWidget
{
    Q_OBJECT

public:
    struct Stand
    {
        QString hinweis;
        bool nurSpeichern = false;
        bool bereit = false;
        QString speichernHilfe;
        bool absenden = false; // the window has a send action
        bool operator==(const Stand&) const = default;
    };

    // What the two buttons show and do for a state.
    struct Knoepfe
    {
        QString links;
        QString linksHilfe;
        QString rechts;
        QString rechtsHilfe;
        bool rechtsAktiv = false;
        bool rechtsMitReturn = false;
        bool operator==(const Knoepfe&) const = default;
    };
    static Knoepfe knoepfe(const Stand& stand);

    explicit AuftragsFusszeile(QWidget* parent = nullptr);

    void setze(const Stand& stand);
    const Stand& stand() const { return m_stand; }

    // The gear menu; the window fills it.
    QMenu* zahnrad() const { return m_menue; }
    QToolButton* zahnradKnopf() const { return m_zahnrad; }
    QLabel* hinweis() const { return m_hinweis; }
    QLabel* hinweisSymbol() const { return m_symbol; }
    // "Abbrechen" or "Schließen".
    QPushButton* linkerKnopf() const { return m_links; }
    // "Speichern" or "Weiter".
    QPushButton* rechterKnopf() const { return m_rechts; }

Q_SIGNALS:
    void speichern();
    void schliessen();
    void absenden();

private:
    Stand m_stand;
    QToolButton* m_zahnrad;
    QMenu* m_menue;
    QLabel* m_symbol;
    QLabel* m_hinweis;
    QPushButton* m_links;
    QPushButton* m_rechts;
};

} // namespace pq
