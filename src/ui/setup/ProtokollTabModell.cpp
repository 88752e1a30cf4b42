/*
 * Holds the log tab's state and actions on top of Protokoll, Arbeitsplatz and AccountStore
 * references that it does not own. Only the switch is cached, in m_aktiv, which is read from the
 * log once at construction. Folder, size and file presence are asked of the log on every call. The
 * store's phaseChanged signal is relayed as geaendert, so views re-check dateienAktiv when the
 * store locks or unlocks. setzeAktiv and loeschen emit geaendert themselves. The clock stamps log
 * entries and picks today's file.
 */
#include "ui/setup/ProtokollTabModell.h"

#include "platform/Protokoll.h"
#include "store/AccountStore.h"
#include "ui/common/Arbeitsplatz.h"
#include "ui/setup/DatenbankModell.h"

namespace pq {

ProtokollTabModell::ProtokollTabModell(
    Protokoll& protokoll, Arbeitsplatz& arbeitsplatz, AccountStore& store, Uhr uhr, QObject* parent)
    : QObject(parent)
    , m_protokoll(protokoll)
    , m_arbeitsplatz(arbeitsplatz)
    , m_store(store)
    , m_uhr(uhr ? std::move(uhr) : Uhr([] { return QDateTime::currentDateTime(); }))
    , m_aktiv(protokoll.aktiv())
{
    // A signal-to-signal connection: every store phase change reaches the view as geaendert.
    connect(&store, &AccountStore::phaseChanged, this, &ProtokollTabModell::geaendert);
}

QString ProtokollTabModell::erklaerung()
{
    return QStringLiteral(
        "Schreibt mit, was beim Austausch mit der Bank geschieht: die Schritte des Dialogs, die Rückmeldecodes und die "
        "Fehlertexte des Rechenzentrums. Damit lässt sich ein Problem klären, das sich am Telefon nicht fassen lässt. "
        "Es ist eingeschaltet, weil man es sonst erst anschaltet, wenn der Fehler schon vorbei ist.");
}

QString ProtokollTabModell::warnung()
{
    return QStringLiteral(
        "PIN und TAN kommen nie hinein. Kontonummern, Namen und Beträge dagegen schon – ohne sie nützt das Protokoll "
        "nichts. Es bleibt auf diesem Rechner und wird nach sieben Tagen weggeräumt; sehen Sie die Datei trotzdem "
        "durch, bevor Sie sie weitergeben.");
}

QString ProtokollTabModell::fussnote()
{
    return QStringLiteral(
        "Für jeden Tag entsteht eine eigene Datei, etwa pennyquill-2026-11-17.log; die letzten sieben Tage bleiben "
        "erhalten. Wer einen Fehler meldet, schickt die Datei von dem Tag, an dem er auftrat.");
}

QString ProtokollTabModell::ordner() const
{
    return m_protokoll.ordner();
}

QString ProtokollTabModell::groesse() const
{
    // The log size uses the same byte formatting as the database size in DatabaseModell.
    return DatenbankModell::groesseText(m_protokoll.groesse());
}

bool ProtokollTabModell::vorhanden() const
{
    return m_protokoll.vorhanden();
}

bool ProtokollTabModell::dateienAktiv() const
{
    return m_store.phase() == AccountStore::Phase::unlocked && vorhanden();
}

void ProtokollTabModell::setzeAktiv(bool an)
{
    // Repeated calls with the same value write no second on/off line and emit nothing.
    if (an == m_aktiv)
        return;
    m_aktiv = an;
    const QString ablage = QStringLiteral("Ablage");
    // The order differs by direction so that both lines are written while the log is on: switching
    // on enables the log first, and switching off writes first.
    if (an) {
        m_protokoll.setzeAktiv(true);
        m_protokoll.schreibe(QStringLiteral("Protokoll eingeschaltet"), ablage, m_uhr());
    } else {
        m_protokoll.schreibe(QStringLiteral("Protokoll ausgeschaltet"), ablage, m_uhr());
        m_protokoll.setzeAktiv(false);
    }
    Q_EMIT geaendert();
}

void ProtokollTabModell::zeigen()
{
    // This is checked here as well as through the button state, because the slot can be called
    // directly.
    if (dateienAktiv())
        m_arbeitsplatz.zeigeImDateimanager(m_protokoll.datei(m_uhr()));
}

void ProtokollTabModell::loeschen()
{
    // Only the lock is checked, not vorhanden, so leeren runs even when no day file exists.
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    m_protokoll.leeren();
    // Lets the view refresh the size and disable the buttons once the files are gone.
    Q_EMIT geaendert();
}

} // namespace pq

#include "moc_ProtokollTabModell.cpp"
