#pragma once

#include "model/BankAccount.h"
#include "model/PayPalZugang.h"

#include <QObject>

namespace pq {

class AccountStore;
class Hauptbereich;
class Hauptzustand;
class Schluesselbund;

// The sheets that set up, edit and remove accounts and groups: the bank wizard (also renewing a
// login), a new account by hand or PayPal with its access, the account and group editors, a new
// group, and the questions before postings, an account or a group go. It lives as long as the
// split view it serves.
class Kontenblaetter : public QObject
{
    Q_OBJECT

public:
    Kontenblaetter(AccountStore& store, Hauptbereich& bereich);

    // The keychain the PayPal credentials go to (the system's by default); it must outlive this.
    void verwendeSchluesselbund(Schluesselbund& schluesselbund) { m_schluesselbund = &schluesselbund; }

private:
    void baueBlaetter();
    void sichereZugang(const BankAccount& konto, const PayPal::Zugang& zugang);

    AccountStore& m_store;
    Hauptbereich& m_bereich;
    Hauptzustand& m_zustand;
    Schluesselbund* m_schluesselbund;
};

} // namespace pq
