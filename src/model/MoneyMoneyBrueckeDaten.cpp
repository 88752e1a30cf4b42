#include "model/MoneyMoneyBrueckeDaten.h"

#include "model/IBAN.h"

#include <QHash>
#include <algorithm>

namespace pq::MoneyMoneyBruecke {

namespace {

// Only ASCII counts: an IBAN or BIC written with other letters or digits names no account.
bool istBuchstabe(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool istZiffer(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<QString> Eintrag::iban() const
{
    const QString text = IBAN::normalized(kontonummer);
    if (text.size() < 15 || text.size() > 34)
        return std::nullopt;
    if (!istBuchstabe(text[0]) || !istBuchstabe(text[1]) || !istZiffer(text[2]) || !istZiffer(text[3]))
        return std::nullopt;
    return text;
}

std::optional<QString> Eintrag::bic() const
{
    if (bankkennung.size() != 8 && bankkennung.size() != 11)
        return std::nullopt;
    for (qsizetype i = 0; i < bankkennung.size(); ++i) {
        const QChar c = bankkennung[i];
        if (!istBuchstabe(c) && (i < 6 || !istZiffer(c)))
            return std::nullopt;
    }
    return bankkennung.toUpper();
}

std::optional<QString> Eintrag::bankleitzahl() const
{
    if (bankkennung.size() == 8 && std::all_of(bankkennung.cbegin(), bankkennung.cend(), istZiffer))
        return bankkennung;
    if (const std::optional<QString> i = iban())
        return IBAN::germanBankCode(*i);
    return std::nullopt;
}

size_t qHash(const Eintrag& e, size_t seed)
{
    return qHashMulti(seed, e.kennung, e.name, e.besitzer, e.art, e.kontonummer, e.bankkennung, e.waehrung, e.istGruppe,
        e.istDepot, e.einrueckung, e.saldo.has_value(), e.saldo.value_or(Decimal()));
}

size_t qHash(const Kategorieeintrag& e, size_t seed)
{
    return qHashMulti(seed, e.kennung, e.name, e.istGruppe, e.einrueckung, e.regeln);
}

namespace {

QString beschreibung(Fehler::Fall fall, int nummer, const QString& detail)
{
    using Fall = Fehler::Fall;

    switch (fall) {
    case Fall::abgewiesen:
        // AppleScript's published numbers: not allowed to control the application, an
        // object it does not know, and a request that timed out.
        if (nummer == -1743)
            return QStringLiteral("Pennyquill darf MoneyMoney nicht steuern. Erlauben Sie es in den "
                                  "Systemeinstellungen unter „Datenschutz & Sicherheit“ → „Automation“ und "
                                  "versuchen Sie es noch einmal.");
        if (nummer == -1728)
            return QStringLiteral("MoneyMoney kennt dieses Konto nicht mehr. Rufen Sie die Kontenliste neu ab.");
        if (nummer == -1712)
            return QStringLiteral(
                "MoneyMoney hat nicht geantwortet. Vielleicht wartet es auf eine Eingabe - sehen Sie dort nach.");
        if (!detail.isEmpty())
            return QString(QStringLiteral("MoneyMoney meldet: ") + detail);
        return QString(QStringLiteral("MoneyMoney hat die Anfrage abgewiesen (Fehler ") + QString::number(nummer)
            + QStringLiteral(")."));
    case Fall::unlesbar:
        return QString(
            QStringLiteral("Die Antwort von MoneyMoney war nicht zu lesen (") + detail + QStringLiteral(")."));
    case Fall::nichtInstalliert:
        return QStringLiteral("MoneyMoney wurde auf diesem Rechner nicht gefunden. Für die Übernahme muss es "
                              "installiert sein und die Datenbank geöffnet.");
    case Fall::leereAntwort:
        break;
    }
    return QStringLiteral("MoneyMoney hat nichts zurückgegeben. Ist die Datenbank geöffnet?");
}

} // namespace

Fehler::Fehler(Fall fall, int nummer, const QString& detail)
    : UserErrorBase(beschreibung(fall, nummer, detail))
    , m_fall(fall)
    , m_nummer(nummer)
    , m_detail(detail)
{
}

Fehler Fehler::abgewiesen(int nummer, const QString& meldung)
{
    return Fehler(Fall::abgewiesen, nummer, meldung);
}

Fehler Fehler::unlesbar(const QString& detail)
{
    return Fehler(Fall::unlesbar, 0, detail);
}

Fehler Fehler::nichtInstalliert()
{
    return Fehler(Fall::nichtInstalliert, 0, QString());
}

Fehler Fehler::leereAntwort()
{
    return Fehler(Fall::leereAntwort, 0, QString());
}

QStringList gruppenweg(qsizetype index, const QList<Eintrag>& liste)
{
    if (index <= 0 || index >= liste.size())
        return {};
    int ebene = liste[index].einrueckung;
    if (ebene < 1)
        return {};
    QStringList weg;
    for (qsizetype i = index - 1; i >= 0 && ebene > 0; --i) {
        const Eintrag& e = liste[i];
        if (!e.istGruppe || e.einrueckung >= ebene)
            continue;
        if (e.einrueckung == 0)
            break;
        weg.prepend(e.name);
        ebene = e.einrueckung;
    }
    return weg;
}

QList<Knoten> baum(const QList<Eintrag>& liste)
{
    // The open groups from the top level down, each with the depth of its children and the
    // children collected so far; a group is closed (its children handed to it) when an entry
    // indented less than that depth arrives. Built without recursion, so that a deep list
    // cannot exhaust the stack.
    struct Ebene
    {
        int tiefe;
        QList<Knoten> knoten;
    };
    QList<Ebene> offen { Ebene { 0, {} } };
    const auto schliesse = [&offen] {
        QList<Knoten> kinder = offen.takeLast().knoten;
        offen.last().knoten.last().kinder = std::move(kinder);
    };
    for (const Eintrag& e : liste) {
        // The top level takes every entry, also one indented below 0, so that nothing after
        // such an entry silently drops out of the take-over.
        while (offen.size() > 1 && e.einrueckung < offen.last().tiefe)
            schliesse();
        const int tiefe = offen.last().tiefe + 1;
        offen.last().knoten.append(Knoten { e, {} });
        if (e.istGruppe)
            offen.append(Ebene { tiefe, {} });
    }
    while (offen.size() > 1)
        schliesse();
    return offen.takeFirst().knoten;
}

} // namespace pq::MoneyMoneyBruecke
