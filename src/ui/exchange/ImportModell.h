#pragma once

#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/Decimal.h"
#include "model/Importvorschlag.h"
#include "model/MoneyMoneyImport.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace pq {

// The state of the import preview: the postings read from a file, the account they go to (a
// new one or one of `konten`), the new account's fields and the balance to set. The sheet never
// touches the store: "Importieren" hands the decision to `uebernehmen` and shows the count the
// store gives back. A running import is not tied to the sheet: it completes when the sheet is
// closed before it ends.
class ImportModell : public QObject
{
    Q_OBJECT

public:
    using Vorschlag = Importvorschlag;

    struct Ziel
    {
        enum class Art { keines, neues, vorhandenes };
        Art art = Art::keines;
        QString konto; // the account's id for `vorhandenes`

        static Ziel keines() { return {}; }
        static Ziel neues() { return { Art::neues, {} }; }
        static Ziel vorhandenes(const QString& id) { return { Art::vorhandenes, id }; }
        bool operator==(const Ziel&) const = default;
    };

    // The existing target, the new account, the new categories and the balance to set; gives
    // the number of postings the store added.
    using Uebernehmen
        = std::function<QFuture<int>(const std::optional<QString>& ziel, const std::optional<BankAccount>& neuesKonto,
            const QList<Category>& neueKategorien, const std::optional<Decimal>& kontostand)>;

    ImportModell(MoneyMoneyImport::Ergebnis ergebnis, QList<BankAccount> konten, QString waehrung,
        std::optional<Vorschlag> vorschlag, Uebernehmen uebernehmen, std::function<void()> close,
        QObject* parent = nullptr);

    // A balance text as typed: blanks and tabs trimmed, empty gives none; read as a typed
    // balance ("1.234,56", "1234,56", "1234.56", "-50", "0"); unreadable gives none.
    static std::optional<Decimal> stand(const QString& text);

    const MoneyMoneyImport::Ergebnis& ergebnis() const { return m_ergebnis; }
    const QList<BankAccount>& konten() const { return m_konten; }
    const QString& waehrung() const { return m_waehrung; }

    // The summary lines; the optional ones are absent when the sheet leaves them out.
    QString gefundenText() const;
    std::optional<QString> zeitraumText() const;
    QString summeText() const;
    std::optional<QString> neueKategorienText() const;
    std::optional<QString> uebersprungenText() const;

    const Ziel& ziel() const { return m_ziel; }
    const QString& neuerName() const { return m_neuerName; }
    const QString& neueIBAN() const { return m_neueIBAN; }
    const QString& kontostand() const { return m_kontostand; }
    bool offline() const { return m_offline; }
    bool standSetzen() const { return m_standSetzen; }
    bool laeuft() const { return m_laeuft; }
    const std::optional<QString>& meldung() const { return m_meldung; }

    void setzeZiel(const Ziel& ziel);
    void setzeNeuerName(const QString& text);
    void setzeNeueIBAN(const QString& text);
    void setzeKontostand(const QString& text);
    void setzeOffline(bool an);
    void setzeStandSetzen(bool an);

    // "Importieren" may be pressed (apart from a running import).
    bool bereit() const;
    bool importierenAktiv() const { return bereit() && !m_laeuft; }
    std::optional<Decimal> zuSetzenderStand() const;
    QString hinweisNeu() const;
    // The account a new target becomes.
    BankAccount neuesKonto() const;

    // Fills the target and the new account's fields from the file's suggestion; run each
    // time the sheet shows.
    void vorbelegen();
    // "Importieren": hands the decision over, then shows the count and closes.
    void starten();
    // "Abbrechen" and Escape.
    void abbrechen();

Q_SIGNALS:
    void geaendert();

private:
    void schliesse();

    MoneyMoneyImport::Ergebnis m_ergebnis;
    QList<BankAccount> m_konten;
    QString m_waehrung;
    std::optional<Vorschlag> m_vorschlag;
    Uebernehmen m_uebernehmen;
    std::function<void()> m_close;

    Ziel m_ziel;
    QString m_neuerName;
    QString m_neueIBAN;
    QString m_kontostand;
    bool m_offline = false;
    bool m_standSetzen = false;
    bool m_laeuft = false;
    std::optional<QString> m_meldung;
    bool m_geschlossen = false;
};

} // namespace pq
