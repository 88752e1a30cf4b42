#pragma once

#include "model/Category.h"
#include "model/PostingFilter.h"

#include <QColor>
#include <QDateTime>
#include <QFrame>
#include <QList>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace pq {

// The five arrangements of the filter bar, widest first.
enum class Anordnung { einzeilig, einzeiligKnapp, einzeiligOhneBeschriftung, zweizeilig, dreizeilig };

// The first arrangement whose natural width (`breiten`, in the order above) fits `verfuegbar`;
// the last when none does.
Anordnung waehleAnordnung(int verfuegbar, const QList<int>& breiten);

// The search field's states: closed (a magnifier button) or open (a text field).
struct Suchzustand
{
    bool sucheOffen = false; // opened by the user

    // Open while the user opened it or while there is search text (as stored, not trimmed).
    bool offen(const QString& suchtext) const { return sucheOffen || !suchtext.isEmpty(); }
    void oeffnen() { sucheOffen = true; }
    // Focus lost: an empty search closes, one with text stays.
    void fokusVerloren(const QString& suchtext)
    {
        if (suchtext.isEmpty())
            sucheOffen = false;
    }
    // Escape and the clear button empty the text (the caller writes it) and close.
    void beenden() { sucheOffen = false; }
};

// The strip above a posting list that narrows it: period, status, amount class, category and
// search text, and the daily-balance switch. It edits the filter through `filterSetzen` and holds
// no posting logic. One set of controls is moved between five arrangements as the width changes.
class Filterleiste : public QFrame
{
    Q_OBJECT

public:
    struct Bindung
    {
        std::function<PostingFilter()> filter;
        std::function<void(const PostingFilter&)> filterSetzen;
        std::function<bool()> tagessaldo;
        std::function<void(bool)> tagessaldoSetzen;
        std::function<QDateTime()> jetzt;
    };

    Filterleiste(Bindung bindung, QTimeZone zone, QWidget* parent = nullptr);

    void setzeKategorien(const QList<Category>& kategorien);
    // Brings every control in line with the filter and the daily-balance setting.
    void aktualisiere();

    Anordnung anordnung() const { return m_anordnung; }
    // The natural widths of the five arrangements with the controls as they are now.
    QList<int> breiten() const;
    bool sucheOffen() const;
    QAction* suchaktion() const { return m_suchaktion; }
    QLineEdit* suchtext() const { return m_suchtext; }
    QWidget* zeitraumFenster() const { return m_zeitraumFenster; }
    // "Benutzerdefiniert …": copies a custom period's dates, opens the popup and applies its range.
    void benutzerdefiniert();

    static inline const QString suchhilfe
        = QStringLiteral("Durchsucht Empfängername, Verwendungszweck, Buchungstext, Gegen-IBAN und Betrag");

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void baueSteuerelemente();
    void ordneAn(Anordnung a);
    void passeAn();
    void setze(const std::function<void(PostingFilter&)>& aenderung);
    void zuruecksetzen();
    void oeffneSuche();
    void fuelleZeitraumMenue();
    void fuelleKategorieMenue();
    void wendeZeitraumAn();
    QString kategorieTitel(const PostingFilter& f) const;
    int breite(Anordnung a, int saldoMitText, int saldoOhne) const;

    Bindung m_bindung;
    QTimeZone m_zone;
    QList<Category> m_kategorien;
    Suchzustand m_suche;
    Anordnung m_anordnung = Anordnung::einzeilig;
    bool m_ordnet = false;
    bool m_setzt = false; // handing a change to the owner: its call back to aktualisiere() waits
    std::optional<bool> m_zeichenAktiv; // the state and colours the symbols were drawn for
    QColor m_zeichenfarbe;
    QColor m_suchfarbe;
    QDateTime m_customFrom;
    QDateTime m_customTo;

    QToolButton* m_zeichen;
    QLabel* m_zeitraumLabel;
    QToolButton* m_zeitraum;
    QMenu* m_zeitraumMenue;
    QLabel* m_statusLabel;
    QComboBox* m_status;
    QLabel* m_betragLabel;
    QComboBox* m_betrag;
    QLabel* m_kategorieLabel;
    QToolButton* m_kategorie;
    QMenu* m_kategorieMenue;
    QPushButton* m_zuruecksetzen;
    QToolButton* m_suchknopf;
    QFrame* m_suchfeld;
    QLineEdit* m_suchtext;
    QToolButton* m_suchLeeren;
    QAction* m_suchaktion;
    QCheckBox* m_tagessaldo;
    QFrame* m_zeitraumFenster;
    QDateEdit* m_vom;
    QDateEdit* m_an;
    QVBoxLayout* m_zeilen;
};

} // namespace pq
