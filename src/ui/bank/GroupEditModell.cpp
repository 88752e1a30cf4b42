#include "ui/bank/GroupEditModell.h"

#include "model/Suchtext.h"
#include "platform/NachErfolg.h"
#include "ui/common/Geldtexte.h"

namespace pq {

GroupEditModell::GroupEditModell(AccountGroup gruppe, Speichern speichern, std::function<void()> close, QObject* parent)
    : QObject(parent)
    , m_gruppe(std::move(gruppe))
    , m_speichern(std::move(speichern))
    , m_close(std::move(close))
    , m_name(m_gruppe.name)
    , m_symbol(m_gruppe.symbolName.value_or(QStringLiteral("building.columns")))
    , m_farbe(m_gruppe.colorName.value_or(QStringLiteral("grau")))
{
}

void GroupEditModell::aendere(const std::function<void()>& aenderung)
{
    aenderung();
    Q_EMIT geaendert();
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
    return m_name.isEmpty() ? m_gruppe.name : m_name;
}

QString GroupEditModell::summenText() const
{
    return Geldtexte::summen(m_gruppe.totals());
}

bool GroupEditModell::sichernAktiv() const
{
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
    if (!sichernAktiv() || m_sichert)
        return;
    if (!m_speichern) {
        abbrechen();
        return;
    }
    aendere([&] { m_sichert = true; });
    // The sheet closes once the store has finished; a sheet closed meanwhile drops this.
    nachErfolg(m_speichern(geaenderteGruppe()), this, [this] {
        aendere([&] { m_sichert = false; });
        if (m_close)
            m_close();
    });
}

void GroupEditModell::abbrechen()
{
    if (m_close)
        m_close();
}

} // namespace pq

#include "moc_GroupEditModell.cpp"
