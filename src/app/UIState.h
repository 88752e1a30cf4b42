#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace pq {

// The shared state of the user interface: menu commands write flags, commands and wishes
// here, and the window that owns the matching sheet or action watches the field, clears it
// and runs it. The main window and the account page write back the state of the selected
// account and the number of marked postings so the menus can enable their items.
// Lives on the GUI thread; every setter notifies only when the value really changes.
class UIState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool zeigeImport READ zeigeImport WRITE setzeZeigeImport NOTIFY zeigeImportChanged)
    Q_PROPERTY(bool zeigeMoneyMoney READ zeigeMoneyMoney WRITE setzeZeigeMoneyMoney NOTIFY zeigeMoneyMoneyChanged)
    Q_PROPERTY(bool zeigeExport READ zeigeExport WRITE setzeZeigeExport NOTIFY zeigeExportChanged)
    Q_PROPERTY(
        bool zeigeKontenbericht READ zeigeKontenbericht WRITE setzeZeigeKontenbericht NOTIFY zeigeKontenberichtChanged)
    Q_PROPERTY(bool zeigeKategorienbericht READ zeigeKategorienbericht WRITE setzeZeigeKategorienbericht NOTIFY
            zeigeKategorienberichtChanged)
    // The progress note of a job started from the menu; a null string means none is shown.
    Q_PROPERTY(QString menuvorgang READ menuvorgang WRITE setzeMenuvorgang NOTIFY menuvorgangChanged)
    Q_PROPERTY(int markierte READ markierte WRITE setzeMarkierte NOTIFY markierteChanged)

public:
    // The state of the account selected in the main window; all false when none is.
    struct Kontolage
    {
        bool vorhanden = false;
        bool istAbrufbar = false;
        bool istOffline = false;
        bool operator==(const Kontolage&) const = default;
    };

    enum class Kontobefehl {
        kontoAnlegen,
        gruppeAnlegen,
        aktualisieren,
        alleAktualisieren,
        neueKontenSuchen,
        zugangsdaten,
        einstellungen,
        umsatzErfassen,
        drucken,
        kategorienVerwalten,
        ausgangskorb,
        geplant,
        umsaetzeLoeschen,
        kontoEntfernen,
    };
    Q_ENUM(Kontobefehl)

    // A command for the marked postings of the account page. `kategorie` with no id removes
    // the category, which differs from having no command at all.
    struct Umsatzbefehl
    {
        enum class Art { kategorie, aendern, loeschen, markierungAufheben };
        Art art = Art::markierungAufheben;
        std::optional<QString> kategorieID; // only for `kategorie`

        static Umsatzbefehl kategorie(std::optional<QString> id) { return { Art::kategorie, std::move(id) }; }
        static Umsatzbefehl aendern() { return { Art::aendern, std::nullopt }; }
        static Umsatzbefehl loeschen() { return { Art::loeschen, std::nullopt }; }
        static Umsatzbefehl markierungAufheben() { return { Art::markierungAufheben, std::nullopt }; }
        bool operator==(const Umsatzbefehl&) const = default;
    };

    explicit UIState(QObject* parent = nullptr);

    // The one instance of the program, created on first use (on the GUI thread).
    static UIState& geteilt();

    bool zeigeImport() const { return m_zeigeImport; }
    bool zeigeMoneyMoney() const { return m_zeigeMoneyMoney; }
    bool zeigeExport() const { return m_zeigeExport; }
    bool zeigeKontenbericht() const { return m_zeigeKontenbericht; }
    bool zeigeKategorienbericht() const { return m_zeigeKategorienbericht; }
    const std::optional<QString>& druckWunsch() const { return m_druckWunsch; }
    const QString& menuvorgang() const { return m_menuvorgang; }
    bool hatMenuvorgang() const { return !m_menuvorgang.isNull(); }
    const Kontolage& kontolage() const { return m_kontolage; }
    const std::optional<QString>& auftragswunsch() const { return m_auftragswunsch; }
    const std::optional<Kontobefehl>& kontobefehl() const { return m_kontobefehl; }
    int markierte() const { return m_markierte; }
    const std::optional<Umsatzbefehl>& umsatzbefehl() const { return m_umsatzbefehl; }

    void setzeZeigeImport(bool wert);
    void setzeZeigeMoneyMoney(bool wert);
    void setzeZeigeExport(bool wert);
    void setzeZeigeKontenbericht(bool wert);
    void setzeZeigeKategorienbericht(bool wert);
    void setzeDruckWunsch(const std::optional<QString>& kontoID);
    // A null string clears the note.
    void setzeMenuvorgang(const QString& text);
    void setzeKontolage(const Kontolage& lage);
    void setzeAuftragswunsch(const std::optional<QString>& art);
    void setzeKontobefehl(const std::optional<Kontobefehl>& befehl);
    void setzeMarkierte(int anzahl);
    void setzeUmsatzbefehl(const std::optional<Umsatzbefehl>& befehl);

Q_SIGNALS:
    void zeigeImportChanged();
    void zeigeMoneyMoneyChanged();
    void zeigeExportChanged();
    void zeigeKontenberichtChanged();
    void zeigeKategorienberichtChanged();
    void druckWunschChanged();
    void menuvorgangChanged();
    void kontolageChanged();
    void auftragswunschChanged();
    void kontobefehlChanged();
    void markierteChanged();
    void umsatzbefehlChanged();

private:
    bool m_zeigeImport = false;
    bool m_zeigeMoneyMoney = false;
    bool m_zeigeExport = false;
    bool m_zeigeKontenbericht = false;
    bool m_zeigeKategorienbericht = false;
    std::optional<QString> m_druckWunsch;
    QString m_menuvorgang;
    Kontolage m_kontolage;
    std::optional<QString> m_auftragswunsch;
    std::optional<Kontobefehl> m_kontobefehl;
    int m_markierte = 0;
    std::optional<Umsatzbefehl> m_umsatzbefehl;
};

} // namespace pq
