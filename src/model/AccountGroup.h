#pragma once

#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/Decimal.h"
#include "model/Json.h"
#include "model/Posting.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace pq {

// A node of the account tree ("Bereich"): accounts and nested groups in display order.
// The whole tree is the root group with id "alle". The operations never take the group
// they are called on as the target of a search (except updateGroup and gruppe(mitID)).
struct AccountGroup
{
    QString id;
    QString name;
    std::optional<QString> symbolName;
    std::optional<QString> colorName;
    QList<BankAccount> accounts;
    QList<AccountGroup> groups;

    bool operator==(const AccountGroup&) const = default;

    enum class Richtung { hoch, runter, anfang, ende };

    // One row of a group's overview: an account and the name of the group it was found in.
    struct Eintrag
    {
        BankAccount konto;
        QString herkunft;

        bool operator==(const Eintrag&) const = default;
        const QString& id() const { return konto.id; }
    };

    static QString wurzelID() { return QStringLiteral("alle"); }
    // The empty root: id "alle", name "Alle Konten", nothing else.
    static AccountGroup leereWurzel();
    static const QStringList& symbolChoices();

    // Reading.
    QList<BankAccount> allAccounts() const;
    // The balances of the accounts that are not closed, summed per currency code.
    QMap<QString, Decimal> totals() const;
    bool hatLebendeKonten() const;
    QStringList alleGruppennamen() const;
    QList<Eintrag> eintraege(const QString& ab = {}) const;
    std::optional<AccountGroup> gruppe(const QString& mitID) const;
    std::optional<QString> gruppenname(const QString& kontoID) const;
    QString farbname() const;
    Anzeigefarbe color() const { return Category::color(farbname()); }
    QString symbol(int level) const;

    // An id for a new group named `name` that no group of this subtree holds: the name in
    // lower case when free, else with "-2", "-3", … appended. "alle" is the root's and never free.
    QString freieGruppenID(const QString& name) const;

    // Changing.
    void updateGroup(const AccountGroup& gruppe);
    void updateAccount(const BankAccount& konto);
    void updateAccountFields(const QString& kontoID, const std::function<void(BankAccount&)>& aenderung);
    // Changes the postings `betrifft` selects (with `nurErster` only the first of the tree) and
    // says whether there was one. The postings are read first and only an account with a hit is
    // written: the others keep sharing their lists with copies of the tree (the save queue's,
    // the views').
    bool updatePostings(const std::function<bool(const Posting&)>& betrifft,
        const std::function<void(Posting&)>& aenderung, bool nurErster = false);
    // Gives every account's postings to `neu` and takes the list it returns; an account for
    // which it returns nothing stays untouched (and shared), as above.
    void replacePostings(const std::function<std::optional<QList<Posting>>(const BankAccount&)>& neu);
    void addPostings(const QList<Posting>& neue, const QString& kontoID);
    void removeAccount(const QString& kontoID);
    bool addAccount(const BankAccount& konto, const QString& gruppenname);
    bool fuege(const BankAccount& konto, const std::optional<QString>& in);
    bool fuege(const AccountGroup& gruppe, const std::optional<QString>& in);
    bool verschiebeGruppe(const QString& gruppenID, Richtung richtung);
    bool verschiebeKonto(const QString& kontoID, Richtung richtung);
    void removeGroup(const QString& gruppenID);

private:
    void sammleSummen(QMap<QString, Decimal>& summen) const;
};

namespace json {
template <> struct Codec<AccountGroup>
{
    static void write(Writer& w, const AccountGroup& g);
    static AccountGroup read(const Value& v);
};
} // namespace json

} // namespace pq
