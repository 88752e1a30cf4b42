#pragma once

#include "model/Vorlage.h"
#include "model/Zahlungsauftrag.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace pq {

class AccountStore;
class Hauptbereich;
class Hauptzustand;

// The templates: the page of the selected template with its order window embedded, and the
// sheets of the template tree (new folder, rename, remove, folder editor, the batch direct debit
// of a folder). It lives as long as the split view it serves.
class Vorlagensteuerung : public QObject
{
    Q_OBJECT

public:
    // The order window of a template's order, as a child of `eltern` (`ausVorlage` true: every
    // save files a copy); `beimSchliessen` runs when it closes. Null opens none.
    using Auftragsoeffner = std::function<QDialog*(
        QWidget& eltern, const Zahlungsauftrag& auftrag, bool ausVorlage, std::function<void()> beimSchliessen)>;

    Vorlagensteuerung(AccountStore& store, Hauptbereich& bereich, Auftragsoeffner auftragsfenster);

    // The template page on show, or null; its order window, or null.
    QWidget* vorlagenseite() const { return m_vorlagenseite; }
    QDialog* vorlagenfenster() const;

private:
    void baueBlaetter();
    void zeigeVorlage(const Vorlage& vorlage);
    void verwirfVorlagenseite();

    AccountStore& m_store;
    Hauptbereich& m_bereich;
    Hauptzustand& m_zustand;
    Auftragsoeffner m_auftragsfenster;
    QWidget* m_vorlagenseite = nullptr;
    QString m_vorlagenseiteFuer;
    // Cleared before the page goes, so its window's close action does not move the selection.
    std::shared_ptr<bool> m_vorlagenseiteAktiv;
};

} // namespace pq
