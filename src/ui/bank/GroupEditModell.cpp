/*
 * Holds the edited name, symbol and colour of one account group apart from the stored group, so
 * that the stored group stays untouched until saving. The view pushes each field through a setter
 * that goes through aendere. geaenderteGruppe merges the fields into a copy of the stored group,
 * and sichern hands that copy to the save function.
 */
#include "ui/bank/GroupEditModell.h"

#include "model/Suchtext.h"
#include "ui/common/Geldtexte.h"

namespace pq {

// The fields read m_gruppe, which works only because m_gruppe is declared before them. A group
// without a stored symbol or colour starts on "building.columns" and "grau", so both pickers have
// a choice.
GroupEditModell::GroupEditModell(AccountGroup gruppe, Speichern speichern, std::function<void()> close, QObject* parent)
    : Blattmodell(std::move(close), parent)
    , m_gruppe(std::move(gruppe))
    , m_speichern(std::move(speichern))
    , m_name(m_gruppe.name)
    , m_symbol(m_gruppe.symbolName.value_or(QStringLiteral("building.columns")))
    , m_farbe(m_gruppe.colorName.value_or(QStringLiteral("grau")))
{
}

void GroupEditModell::setzeName(const QString& text)
{
    aendere([&] { m_name = text; });
}

void GroupEditModell::setzeSymbol(const QString& name)
{
    aendere([&] { m_symbol = name; });
}

void GroupEditModell::setzeFarbe(const QString& name)
{
    aendere([&] { m_farbe = name; });
}

QString GroupEditModell::vorschauName() const
{
    // A cleared field previews the stored name, although sichernAktiv is then false.
    return m_name.isEmpty() ? m_gruppe.name : m_name;
}

QString GroupEditModell::summenText() const
{
    return Geldtexte::summen(m_gruppe.totals());
}

bool GroupEditModell::sichernAktiv() const
{
    // A name of only blanks, such as "   ", disables saving just as an empty one does.
    return !Suchtext::ohneBlanks(m_name).isEmpty();
}

AccountGroup GroupEditModell::geaenderteGruppe() const
{
    AccountGroup g = m_gruppe;
    g.name = Suchtext::ohneBlanks(m_name).toString();
    g.symbolName = m_symbol;
    g.colorName = m_farbe;
    return g;
}

void GroupEditModell::sichern()
{
    if (!sichernAktiv())
        return;
    // The lambda builds the changed group only when the save runs. Without a save function, a null
    // function goes to sichereUndSchliesse.
    sichereUndSchliesse(
        m_speichern ? std::function<QFuture<void>()>([this] { return m_speichern(geaenderteGruppe()); }) : nullptr);
}

} // namespace pq

#include "moc_GroupEditModell.cpp"
