#pragma once

#include "model/BankAccount.h"
#include "model/Vorlage.h"
#include "model/Vorlagenordner.h"
#include "model/Zahlungsauftrag.h"
#include "ui/sidebar/Vorlagenaktionen.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

namespace pq {

class AccountStore;
class Hauptbereich;
class Hauptzustand;

// The request that opens the name alert for a new template folder: its title and the parent
// folder (none: the top level). The alert always creates a folder; `umbenennen` is not read.
struct Ordnerabfrage
{
    QUuid id = QUuid::createUuid();
    QString titel;
    std::optional<QString> ordner;
    bool umbenennen = false;
    bool operator==(const Ordnerabfrage&) const = default;
};

// The templates: the page of the selected template with its order window embedded, the actions
// of the sidebar's template tree, and the sheets of that tree (new folder, rename, remove, folder
// editor, the batch direct debit of a folder) with their fields. It lives as long as the split
// view it serves.
class Vorlagensteuerung : public QObject
{
    Q_OBJECT

public:
    // The order window of a template's order, as a child of `eltern` (`ausVorlage` true: every
    // save files a copy); `beimSchliessen` runs when it closes. Null opens none.
    using Auftragsoeffner = std::function<QDialog*(
        QWidget& eltern, const Zahlungsauftrag& auftrag, bool ausVorlage, std::function<void()> beimSchliessen)>;

    // The batch direct debit of a template folder: the folder, the templates directly in it,
    // the accounts, the item limit (none: the bank's) and the action that files the orders.
    using Sammelfabrik = std::function<QDialog*(QWidget& eltern, const Vorlagenordner& ordner,
        const QList<Vorlage>& vorlagen, const QList<BankAccount>& konten, std::optional<int> hoechstens,
        std::function<void(const QList<Zahlungsauftrag>&)> speichern, std::function<void()> close)>;
    // The fields of the sheets; each change notifies through `felderGeaendert`. The folder whose
    // direct debits the batch sheet collects, the name alert of a new folder, the text field
    // shared by that alert and the rename alert, the folder to remove or edit and the template
    // to rename.
    struct Felder
    {
        std::optional<Vorlagenordner> sammelordner;
        std::optional<Ordnerabfrage> ordnerAbfrage;
        QString ordnername;
        std::optional<Vorlagenordner> ordnerZumEntfernen;
        std::optional<Vorlagenordner> ordnerZumBearbeiten;
        std::optional<Vorlage> vorlageZumUmbenennen;
    };

    // Gives the sidebar the template tree's actions.
    Vorlagensteuerung(AccountStore& store, Hauptbereich& bereich, Auftragsoeffner auftragsfenster);

    // Also offers the template folders' batch direct debit.
    void setzeSammellastschrift(Sammelfabrik fabrik);
    // The template tree's actions: folder questions and sheets through the fields here, moves and
    // removals as store calls. The batch direct debit stays empty until its sheet is given.
    Vorlagenaktionen vorlagenaktionen();
    const Felder& felder() const { return m_felder; }
    void aendere(const std::function<void(Felder&)>& aenderung);
    // The alerts and sheets; a name is trimmed of blanks and tabs at both ends and an empty one
    // changes nothing.
    void ordnerAnlegenBestaetigt(const QString& name);
    void vorlageUmbenennenBestaetigt(const QString& name);
    void ordnerEntfernenBestaetigt();
    void ordnerBearbeitet(const Vorlagenordner& ordner);

    // The template page on show, or null; its order window, or null.
    QWidget* vorlagenseite() const { return m_vorlagenseite; }
    QDialog* vorlagenfenster() const;

Q_SIGNALS:
    void felderGeaendert();

private:
    void baueBlaetter();
    void zeigeVorlage(const Vorlage& vorlage);
    void verwirfVorlagenseite();

    AccountStore& m_store;
    Hauptbereich& m_bereich;
    Hauptzustand& m_zustand;
    Auftragsoeffner m_auftragsfenster;
    Sammelfabrik m_sammelfabrik;
    Felder m_felder;
    QWidget* m_vorlagenseite = nullptr;
    QString m_vorlagenseiteFuer;
    // Cleared before the page goes, so its window's close action does not move the selection.
    std::shared_ptr<bool> m_vorlagenseiteAktiv;
};

} // namespace pq
