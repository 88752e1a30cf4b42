#pragma once

#include "model/Category.h"
#include "model/Decimal.h"
#include "model/Posting.h"
#include "platform/UserError.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The records the MoneyMoney bridge reads MoneyMoney's answers into, its error, and the pure
// functions over its account list. The bridge itself (AppleScript, property lists) lives with
// the file formats; these live here so that the take-over window and the store share them.
namespace pq::MoneyMoneyBruecke {

// One line of MoneyMoney's account list: an account or an account group.
struct Eintrag
{
    QString kennung;
    QString name;
    QString besitzer;
    QString art; // MoneyMoney's text for the kind of account
    QString kontonummer; // account number or IBAN
    QString bankkennung; // bank code or BIC
    QString waehrung = QStringLiteral("EUR");
    bool istGruppe = false;
    bool istDepot = false;
    int einrueckung = 0; // nesting depth in MoneyMoney's list
    std::optional<Decimal> saldo;

    bool operator==(const Eintrag&) const = default;

    const QString& id() const { return kennung; }

    // `kontonummer` normalised when it has the shape of an IBAN (15 to 34 characters, two
    // letters, two digits); the check digits are not verified.
    std::optional<QString> iban() const;
    // `bankkennung` in upper case when it has the shape of a BIC.
    std::optional<QString> bic() const;
    // `bankkennung` when it is eight digits, else the German bank code of `iban`.
    std::optional<QString> bankleitzahl() const;
};

size_t qHash(const Eintrag& e, size_t seed = 0);

// One line of MoneyMoney's category list.
struct Kategorieeintrag
{
    QString kennung;
    QString name;
    bool istGruppe = false;
    int einrueckung = 0;
    QStringList regeln;

    bool operator==(const Kategorieeintrag&) const = default;

    const QString& id() const { return kennung; }
};

size_t qHash(const Kategorieeintrag& e, size_t seed = 0);

// A node of the account tree built from the flat list.
struct Knoten
{
    Eintrag eintrag;
    QList<Knoten> kinder;

    bool operator==(const Knoten&) const = default;

    const QString& id() const { return eintrag.kennung; }
};

// What was read for one account.
struct Ausbeute
{
    QList<Posting> umsaetze; // newest booking date first
    QList<Category> neueKategorien; // made for names that were new, in the order made
    int uebersprungen = 0; // transactions skipped as unreadable

    bool operator==(const Ausbeute&) const = default;

    static Ausbeute leer() { return {}; }
};

// A failure of the bridge, with the German text the take-over window shows.
class Fehler : public UserErrorBase<Fehler>
{
public:
    enum class Fall { abgewiesen, unlesbar, nichtInstalliert, leereAntwort };

    // AppleScript reported an error: its number and message.
    static Fehler abgewiesen(int nummer, const QString& meldung);
    // The answer could not be read; `detail` says why.
    static Fehler unlesbar(const QString& detail);
    static Fehler nichtInstalliert();
    static Fehler leereAntwort();

    Fall fall() const { return m_fall; }
    int nummer() const { return m_nummer; } // 0 unless `abgewiesen`
    const QString& detail() const { return m_detail; } // the message of `abgewiesen`, the detail of `unlesbar`

    bool operator==(const Fehler& o) const
    {
        return m_fall == o.m_fall && m_nummer == o.m_nummer && m_detail == o.m_detail;
    }

private:
    Fehler(Fall fall, int nummer, const QString& detail);

    Fall m_fall;
    int m_nummer;
    QString m_detail;
};

// The names of the groups enclosing the entry at `index`, outermost first. Top-level groups
// (indentation 0) are never part of a path; an index outside the list, or 0, gives none.
QStringList gruppenweg(qsizetype index, const QList<Eintrag>& liste);

// The list as a tree: a group holds the entries after it that are indented deeper.
QList<Knoten> baum(const QList<Eintrag>& liste);

} // namespace pq::MoneyMoneyBruecke
