#pragma once

#include "model/AccountGroup.h"
#include "model/Category.h"
#include "model/Vorlage.h"
#include "model/Vorlagenordner.h"
#include "ui/sidebar/SidebarItem.h"
#include "ui/sidebar/Sidebartexte.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pq {

// The rows of the sidebar as one tree: the sections "Konten" (the account tree), "Zahlungen",
// "Dokumente" (the filed statements), "Vorlagen" and "Kategorien". Every row has a stable key (the
// account's, group's or category's id, fixed keys for the others); a new input is compared with
// the rows on show and changes them in place: changed rows emit dataChanged, new, removed and
// moved rows the insert, remove and move signals, never a reset. So the view's expansion and
// selection survive every change of the store.
class SidebarModell : public QAbstractItemModel
{
    Q_OBJECT

public:
    // What one row shows; compared to decide whether a row changed.
    struct Zeile
    {
        enum class Art {
            sektion,
            gruppe,
            konto,
            eintrag,
            auszugsbank,
            hinweis,
            vorlagenordner,
            vorlage,
            vorlagenknopf
        };

        Art art = Art::eintrag;
        QString titel;
        QString symbol;
        std::optional<QString> farbname; // the symbol's colour; none: the secondary colour
        QString hilfe;
        int badge = 0; // 0 shows none
        QString betrag; // a balance or the group's totals
        bool betragRot = false;
        bool neu = false; // new postings since last looked at
        bool imAbruf = false;
        std::optional<QString> fehler; // shown only while not being fetched
        bool saldoTrotzFehler = false; // the balance came with the fetch that failed
        bool aufgeloest = false;
        std::optional<SidebarItem> tag; // rows without one cannot be selected
        int level = 0; // groups: depth below the root
        int platz = 0; // groups: place among the parent's sub-groups
        int geschwister = 1;

        bool operator==(const Zeile&) const = default;
    };

    // One row of the wanted tree, with the value behind it (not compared).
    struct Knoten
    {
        QString schluessel;
        Zeile zeile;
        QList<Knoten> kinder;
        std::optional<AccountGroup> gruppe;
        std::optional<BankAccount> konto;
        std::optional<Vorlagenordner> ordner;
        std::optional<Vorlage> vorlage;
    };

    // Everything the sidebar shows, as the main window reads it from the store.
    struct Eingaben
    {
        AccountGroup root = AccountGroup::leereWurzel();
        QList<Category> categories;
        int ausgangskorb = 0;
        int geplant = 0;
        bool vorlagenLeer = true; // neither templates nor template folders
        // The store's templates and template folders, unfiltered, in the store's order.
        QList<Vorlage> vorlagen;
        QList<Vorlagenordner> vorlagenordner;
        QList<Auszugsbestand> auszuege;
        std::optional<QString> imAbruf;
        // Whether an account has new postings; BankAccount::hasNewPostings when not given.
        std::function<bool(const BankAccount&)> hatNeue;
    };

    // The rows of the template tree under "Vorlagen"; by default the folders and templates of
    // the input (`VorlagenZweig::zeilen`).
    using Vorlagenzweig = std::function<QList<Knoten>(const Eingaben&)>;

    explicit SidebarModell(QObject* parent = nullptr);
    ~SidebarModell() override;

    // Compares the new input with the rows on show and changes them in place.
    void setze(const Eingaben& eingaben);
    // Marks the account being fetched (none: no fetch runs); changes only the two rows concerned.
    void setzeImAbruf(const std::optional<QString>& kontoID);
    void setzeVorlagenzweig(Vorlagenzweig zweig);
    // What a drop of a template or folder does (the main window's `ziehen`).
    using Ziehen = std::function<void(const QString& id, const std::optional<QString>& ziel)>;
    void setzeZiehen(Ziehen ziehen) { m_ziehen = std::move(ziehen); }
    const Eingaben& eingaben() const { return m_eingaben; }

    // The wanted tree for an input: pure, the model's rows follow it.
    static QList<Knoten> baue(const Eingaben& eingaben, const Vorlagenzweig& vorlagen = {});
    static QString schluessel(const SidebarItem& item);

    QModelIndex index(const SidebarItem& item) const;
    QModelIndex nachSchluessel(const QString& schluessel) const;
    const Zeile* zeile(const QModelIndex& index) const;
    QString schluessel(const QModelIndex& index) const;
    std::optional<AccountGroup> gruppe(const QModelIndex& index) const;
    std::optional<BankAccount> konto(const QModelIndex& index) const;
    std::optional<Vorlagenordner> vorlagenordner(const QModelIndex& index) const;
    // The template of a row as the input holds it now.
    std::optional<Vorlage> vorlage(const QModelIndex& index) const;
    // The phase of the fetch spinner, advanced by a timer while a fetch runs.
    int spinnerphase() const { return m_spinnerphase; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Folders and templates are dragged as their id in plain text; folders and the button
    // "Ordner anlegen …" take drops.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(
        const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
    bool dropMimeData(
        const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;

    struct Vorrat;

private:
    struct Eintrag;

    static QList<Knoten> baue(const Eingaben& eingaben, const Vorlagenzweig& vorlagen, Vorrat* vorrat);

    Eintrag* eintrag(const QModelIndex& index) const;
    QModelIndex indexVon(const Eintrag* e) const;
    int zeilennummer(const Eintrag* e) const;
    void entferneUngewollte(Eintrag* eltern, const QSet<QString>& gewuenscht, const QSet<const Eintrag*>& ganz);
    void gleicheAb(Eintrag* eltern, const QList<Knoten>& soll);
    void vergiss(const Eintrag* e);
    void entferne(Eintrag* e);
    void drehe();
    // The folder a drop onto `parent` goes to (none: the top level); false when it takes none.
    bool ablageziel(const QModelIndex& parent, std::optional<QString>& ziel) const;

    std::unique_ptr<Eintrag> m_wurzel;
    QHash<QString, Eintrag*> m_nachSchluessel;
    std::unique_ptr<Vorrat> m_vorrat;
    Eingaben m_eingaben;
    Vorlagenzweig m_vorlagenzweig;
    Ziehen m_ziehen;
    QTimer m_spinner;
    int m_spinnerphase = 0;
};

} // namespace pq
