/*
 * Backs the about window: one flag, zeigtLizenzen, decides the button text and the window width.
 * Its setter emits zeigtLizenzenChanged only when uebernimm returns true. The static texts need no
 * instance, and the version line is built from Programmversion's two parts.
 */
#include "app/AboutModell.h"

#include "platform/Programmversion.h"
#include "platform/Uebernimm.h"

namespace pq {

AboutModell::AboutModell(QObject* parent)
    : QObject(parent)
{
}

void AboutModell::setzeZeigtLizenzen(bool zeigen)
{
    if (uebernimm(m_zeigtLizenzen, zeigen))
        Q_EMIT zeigtLizenzenChanged();
}

QString AboutModell::knopfText() const
{
    return m_zeigtLizenzen ? QStringLiteral("Lizenzen ausblenden") : QStringLiteral("Lizenzen …");
}

QString AboutModell::versionszeile(const std::optional<QString>& kurz, const std::optional<QString>& build)
{
    // An empty string counts as missing too, so kurz "1.2" with build nullopt gives "Version 1.2
    // (?)".
    const auto oderFrage
        = [](const std::optional<QString>& teil) { return teil && !teil->isEmpty() ? *teil : QStringLiteral("?"); };
    return QStringLiteral("Version ") + oderFrage(kurz) + QStringLiteral(" (") + oderFrage(build) + u')';
}

QString AboutModell::versionszeile()
{
    return versionszeile(Programmversion::version(), Programmversion::buildnummer());
}

QString AboutModell::beschreibung()
{
    return QStringLiteral("Kontostände und Umsätze deutscher Banken über FinTS – lesend, lokal, verschlüsselt.");
}

} // namespace pq

#include "moc_AboutModell.cpp"
