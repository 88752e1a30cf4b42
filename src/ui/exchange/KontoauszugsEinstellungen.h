#pragma once

#include "model/BankAccount.h"

#include <QDialog>
#include <QList>
#include <functional>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace pq {

// The sheet that switches statement fetching per account. It keeps no copy of the choices: each
// switch shows the account as last handed in (`setzeKonten` when the store has the change), and a
// change goes to `setze(id, wert)`. "Fertig" (Return) calls `schliessen`.
class KontoauszugsEinstellungen : public QDialog
{
    Q_OBJECT

public:
    using Setze = std::function<void(const QString& id, bool wert)>;

    KontoauszugsEinstellungen(
        const QList<BankAccount>& konten, Setze setze, std::function<void()> schliessen, QWidget* parent = nullptr);

    // Rows anew for these accounts; the sheet follows the store with it.
    void setzeKonten(const QList<BankAccount>& konten);
    const QList<BankAccount>& konten() const { return m_konten; }

    // The status line of a row.
    static QString status(const BankAccount& konto);

    void reject() override;

private:
    void baueZeilen();
    void zeigeWerte();

    struct Zeileninhalt
    {
        QLabel* name;
        QLabel* status;
        QCheckBox* schalter;
    };

    QList<BankAccount> m_konten;
    Setze m_setze;
    std::function<void()> m_schliessen;
    QWidget* m_liste = nullptr;
    QVBoxLayout* m_zeilen = nullptr;
    QList<Zeileninhalt> m_zeileninhalt;
};

} // namespace pq
