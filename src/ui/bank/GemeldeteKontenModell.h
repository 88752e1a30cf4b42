#pragma once

#include "app/BankEinrichtung.h"
#include "model/BankAccount.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace pq {

// The state of the wizard's last page: the accounts the bank reported (stand-ins left out),
// which of them to take over with what name, colour and symbol, and the group they go into.
// Accounts the store already holds are listed, but cannot be ticked.
class GemeldeteKontenModell : public QObject
{
    Q_OBJECT

public:
    GemeldeteKontenModell(QString bankname, const QList<FinTS::GemeldetesKonto>& konten,
        const QList<BankAccount>& vorhandene, const std::optional<QString>& gruppenvorschlag,
        std::function<void()> onCancel, std::function<void(const QString&, const QList<KontoUebernahme>&)> onFinish,
        QObject* parent = nullptr);

    // A reported account as an entry: ticked unless present, the bank's name proposal, the
    // symbol of its kind, grey.
    static KontoUebernahme eintrag(const FinTS::GemeldetesKonto& konto, bool bereitsVorhanden);

    const QString& bankname() const { return m_bankname; }
    const QList<KontoUebernahme>& eintraege() const { return m_eintraege; }
    const QString& gruppenname() const { return m_gruppenname; }
    const std::optional<QString>& markiert() const { return m_markiert; }
    // The index of the marked entry.
    std::optional<int> markierterIndex() const;

    QList<KontoUebernahme> neue() const;
    QList<KontoUebernahme> auswahl() const;

    QString titel() const;
    QString erklaerung() const;
    QString knopftitel() const;
    bool alleAktiv() const { return !neue().isEmpty(); }
    bool keineAktiv() const { return !auswahl().isEmpty(); }
    bool uebernehmenAktiv() const { return !auswahl().isEmpty() && !m_gruppenname.isEmpty(); }
    // The details panel shows for a marked entry that is not present; it is enabled while the
    // entry is ticked.
    bool zeigtEinzelheiten() const;
    bool einzelheitenAktiv() const;
    // The line under an entry's name: the IBAN in groups of four, else "Konto" and the
    // number; the holder after " · ".
    static QString detailzeile(const KontoUebernahme& eintrag);

    void setzeGruppenname(const QString& name);
    void markiere(const std::optional<QString>& id);
    void setzeUebernehmen(int index, bool an);
    void setzeName(int index, const QString& name);
    void setzeFarbe(int index, const QString& farbe);
    void setzeSymbol(int index, const QString& symbol);
    void setzeAlle(bool an);

    void uebernehmen();
    void abbrechen();

Q_SIGNALS:
    void geaendert();

private:
    bool gueltig(int index) const { return index >= 0 && index < m_eintraege.size(); }

    QString m_bankname;
    QList<KontoUebernahme> m_eintraege;
    QString m_gruppenname;
    std::optional<QString> m_markiert;
    std::function<void()> m_onCancel;
    std::function<void(const QString&, const QList<KontoUebernahme>&)> m_onFinish;
};

} // namespace pq
