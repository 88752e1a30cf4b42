#include "model/Empfaengerbuch.h"

#include "model/IBAN.h"
#include "model/Lokalisierung.h"
#include "model/Suchtext.h"

#include <algorithm>

namespace pq::Empfaengerbuch {
namespace {

// Blanks and tabs, not line breaks.
bool istLeerzeichen(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString ohneLeerzeichenAussen(const QString& text)
{
    qsizetype anfang = 0;
    qsizetype ende = text.size();
    while (anfang < ende && istLeerzeichen(text[anfang]))
        ++anfang;
    while (ende > anfang && istLeerzeichen(text[ende - 1]))
        --ende;
    return text.mid(anfang, ende - anfang);
}

bool nachNameVorher(const Empfaenger& a, const Empfaenger& b)
{
    return Lokalisierung::vergleiche(a.name, b.name) < 0;
}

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

QList<Empfaenger> ergaenze(const QList<Empfaenger>& buch, const QString& name, const QString& iban,
    const std::optional<QString>& bic, const std::optional<QDateTime>& datum)
{
    const QString getrimmt = name.trimmed();
    const QString key = schluessel(iban);
    if (getrimmt.isEmpty() || key.isEmpty())
        return buch;
    const bool mitBIC = bic && !bic->isEmpty();

    QList<Empfaenger> ergebnis = buch;
    const auto treffer = std::find_if(
        ergebnis.begin(), ergebnis.end(), [&](const Empfaenger& e) { return schluessel(e.iban) == key; });
    if (treffer == ergebnis.end()) {
        Empfaenger neu;
        neu.name = getrimmt;
        neu.iban = key;
        neu.bic = mitBIC ? bic : std::nullopt;
        neu.zuletzt = datum;
        neu.anzahl = 1;
        ergebnis.append(neu);
        return ergebnis;
    }
    Empfaenger& e = *treffer;
    e.anzahl += 1;
    if (e.name.isEmpty())
        e.name = getrimmt;
    if (!e.bic && mitBIC)
        e.bic = bic;
    if (datum && (!e.zuletzt || *datum > *e.zuletzt))
        e.zuletzt = datum;
    return ergebnis;
}

QList<Empfaenger> ausUmsaetzen(const QList<Posting>& postings, const QList<Empfaenger>& buch)
{
    QList<Empfaenger> ergebnis = buch;
    for (const Posting& p : postings) {
        if (!p.counterpartyIBAN || p.counterpartyIBAN->isEmpty())
            continue;
        ergebnis = ergaenze(ergebnis, p.counterpartyName, *p.counterpartyIBAN, std::nullopt, p.bookingDate);
    }
    return ergebnis;
}

QList<Empfaenger> vorschlaege(const QString& zu, const QList<Empfaenger>& aus, int hoechstens)
{
    const QString eingabe = ohneLeerzeichenAussen(zu);
    if (eingabe.isEmpty() || hoechstens <= 0)
        return {};
    const QString gefaltet = Suchtext::ausgeschrieben(eingabe);
    QList<Empfaenger> anfang;
    QList<Empfaenger> irgendwo;
    for (const Empfaenger& e : aus) {
        if (Suchtext::ausgeschrieben(e.name).startsWith(gefaltet))
            anfang.append(e);
        else if (Suchtext::enthaelt(e.name, eingabe) || Suchtext::enthaelt(e.iban, eingabe))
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
    return QString::fromUcs4(U"\U0010FFFF", 1);
}

QDateTime sortZuletzt(const Empfaenger& e)
{
    return e.zuletzt.value_or(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
}

} // namespace pq::Empfaengerbuch
