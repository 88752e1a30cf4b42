/*
 * Keeps the payee book as a plain list of entries keyed by normalised IBAN and answers the
 * questions asked of it. Every function returns a new list and leaves its input unchanged.
 * Recording uses goes through Nachtrag, which indexes the list once and then adds entries or
 * updates the first entry with the same IBAN, both for a single order and for every posting of a
 * fetch or import. Suggestions, sorting and sort keys only read the entries.
 */
#include "model/Empfaengerbuch.h"

#include "model/Graphem.h"
#include "model/IBAN.h"
#include "model/Lokalisierung.h"
#include "model/Sepazeichen.h"
#include "model/Suchtext.h"

#include <QHash>
#include <algorithm>

namespace pq::Empfaengerbuch {
namespace {

bool nachNameVorher(const Empfaenger& a, const Empfaenger& b)
{
    return Lokalisierung::vergleiche(a.name, b.name) < 0;
}

// The most used payee comes first; equal counts fall back to the name order, and the stable sort
// keeps the list order for names that compare equal.
void sortiereNachGebrauch(QList<Empfaenger>& gruppe)
{
    std::stable_sort(gruppe.begin(), gruppe.end(), [](const Empfaenger& a, const Empfaenger& b) {
        if (a.anzahl != b.anzahl)
            return a.anzahl > b.anzahl;
        return nachNameVorher(a, b);
    });
}

} // namespace

QString schluessel(const QString& iban)
{
    return IBAN::normalized(iban);
}

// Names of at most the limit in code units with only characters below U+0100, Æ and æ excepted,
// are returned unchanged without grapheme work. Any other name, such as one with Æ, goes through
// both cuts below.
QString gekappterName(QStringView name)
{
    // Up to the limit in code units below U+0100, each character is one that the bank counts
    // as at most one, but for Æ and æ, which it writes with two.
    const bool schlicht = name.size() <= hoechsteNamenslaenge && std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() < 0x100 && c.unicode() != 0xC6 && c.unicode() != 0xE6;
    });
    if (schlicht)
        return name.toString();
    const QStringView sichtbar = Graphem::erste(name, hoechsteNamenslaenge);
    // First at most the limit of graphemes, then the longest start of those whose length by
    // Sepazeichen::laenge stays within the limit.
    return Graphem::innerhalb(sichtbar, hoechsteNamenslaenge, Sepazeichen::laenge).toString();
}

namespace {

// Records uses in one book in place. The keys of the stored entries are made once, not per
// use: a fetch or import records every posting, and a book of many payees would otherwise
// normalise every stored IBAN again for each of them.
class Nachtrag
{
public:
    explicit Nachtrag(QList<Empfaenger>& buch)
        : m_buch(buch)
    {
        m_index.reserve(buch.size());
        for (qsizetype i = 0; i < buch.size(); ++i)
            merke(schluessel(buch[i].iban), i);
    }

    void ergaenze(const QString& name, const QString& iban, const std::optional<QString>& bic,
        const std::optional<QDateTime>& datum)
    {
        // Trimmed before capping so leading blanks take no room, and again after it because the
        // cut may end on a blank.
        const QString getrimmt = gekappterName(QStringView(name).trimmed()).trimmed();
        const QString key = schluessel(iban);
        if (getrimmt.isEmpty() || key.isEmpty())
            return;
        const bool mitBIC = bic && !bic->isEmpty();
        const auto treffer = m_index.constFind(key);
        if (treffer == m_index.constEnd()) {
            Empfaenger neu;
            neu.name = getrimmt;
            neu.iban = key;
            neu.bic = mitBIC ? bic : std::nullopt;
            neu.zuletzt = datum;
            neu.anzahl = 1;
            // The key is new here, so merke records the position the entry gets once appended.
            merke(schluessel(neu.iban), m_buch.size());
            m_buch.append(neu);
            return;
        }
        // An existing entry keeps its stored name and BIC; only empty ones are filled, and the
        // last use moves only to a later date.
        Empfaenger& e = m_buch[*treffer];
        e.anzahl += 1;
        if (e.name.isEmpty())
            e.name = getrimmt;
        if (!e.bic && mitBIC)
            e.bic = bic;
        if (datum && (!e.zuletzt || *datum > *e.zuletzt))
            e.zuletzt = datum;
    }

private:
    // The first entry of a key is the one that counts.
    void merke(const QString& key, qsizetype index)
    {
        if (!m_index.contains(key))
            m_index.insert(key, index);
    }

    QList<Empfaenger>& m_buch;
    QHash<QString, qsizetype> m_index; // normalised IBAN → first entry with it
};

} // namespace

QList<Empfaenger> ergaenze(const QList<Empfaenger>& buch, const QString& name, const QString& iban,
    const std::optional<QString>& bic, const std::optional<QDateTime>& datum)
{
    QList<Empfaenger> ergebnis = buch;
    Nachtrag(ergebnis).ergaenze(name, iban, bic, datum);
    return ergebnis;
}

QList<Empfaenger> ausUmsaetzen(const QList<Posting>& postings, const QList<Empfaenger>& buch)
{
    QList<Empfaenger> ergebnis = buch;
    Nachtrag nachtrag(ergebnis);
    for (const Posting& p : postings) {
        if (!p.counterpartyIBAN || p.counterpartyIBAN->isEmpty())
            continue;
        // Postings carry no BIC here, so a payee learnt from statements never gains one this way.
        nachtrag.ergaenze(p.counterpartyName, *p.counterpartyIBAN, std::nullopt, p.bookingDate);
    }
    return ergebnis;
}

// Entries whose folded name starts with the input come first, then those matching elsewhere in the
// name or IBAN, each group sorted by use. With hoechstens 5, three prefix matches and four other
// matches give the three and then the first two of the others.
QList<Empfaenger> vorschlaege(const QString& zu, const QList<Empfaenger>& aus, int hoechstens)
{
    const QString eingabe = Suchtext::ohneLeerzeichen(zu).toString();
    if (eingabe.isEmpty() || hoechstens <= 0)
        return {};
    const Suchtext::Begriff begriff(eingabe);
    const QString& gefaltet = begriff.ausgeschrieben.muster();
    QList<Empfaenger> anfang;
    QList<Empfaenger> irgendwo;
    for (const Empfaenger& e : aus) {
        const Suchtext::Faltungen name = Suchtext::beide(e.name);
        if (name.ausgeschrieben.startsWith(gefaltet))
            anfang.append(e);
        else if (begriff.in(name) || begriff.in(Suchtext::beide(e.iban)))
            irgendwo.append(e);
    }
    sortiereNachGebrauch(anfang);
    sortiereNachGebrauch(irgendwo);
    anfang.append(irgendwo);
    return anfang.mid(0, hoechstens);
}

QList<Empfaenger> nachNamen(const QList<Empfaenger>& buch)
{
    QList<Empfaenger> ergebnis = buch;
    std::stable_sort(ergebnis.begin(), ergebnis.end(), nachNameVorher);
    return ergebnis;
}

QString ibanFormatiert(const Empfaenger& e)
{
    return IBAN::formatted(e.iban);
}

QString sortName(const Empfaenger& e)
{
    return Lokalisierung::sortierform(e.name);
}

QString sortBIC(const Empfaenger& e)
{
    if (e.bic && !e.bic->isEmpty())
        return *e.bic;
    // A missing BIC gets the highest code point, so such entries sort after the ones with a BIC.
    return QString::fromUcs4(U"\U0010FFFF", 1);
}

QDateTime sortZuletzt(const Empfaenger& e)
{
    // A missing last use sorts as the oldest date.
    return e.zuletzt.value_or(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
}

} // namespace pq::Empfaengerbuch
