/*
 * Drives the three-step reset sheet. weiter moves from the warning to the password step.
 * zuruecksetzen hands the password to AccountStore::setzeZurueck; when the asynchronous result
 * arrives, it either moves to the final step with the backup path or records an error text. State
 * changes are announced through geaendert, which the view redraws from, and the store's
 * sample-data flag changes are forwarded on the same signal. The model holds only references to
 * the store and the settings, so both must outlive it; closing goes through the injected callback.
 */
#include "ui/setup/DatenbankZuruecksetzenModell.h"

#include "app/AppConfig.h"
#include "platform/Einstellungen.h"
#include "platform/Einstellungsschluessel.h"
#include "platform/Uebernimm.h"
#include "store/AccountStore.h"
#include "store/DatabaseKey.h"

#include <QPointer>

namespace pq {

DatenbankZuruecksetzenModell::DatenbankZuruecksetzenModell(
    AccountStore& store, Einstellungen& einstellungen, std::function<void()> close, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_einstellungen(einstellungen)
    , m_close(std::move(close))
{
    // Forwarding lets the final step show or hide its sample-data note when the store's flag
    // flips, for example after beispieldatenAusblenden.
    connect(&store, &AccountStore::showingSampleDataChanged, this, &DatenbankZuruecksetzenModell::geaendert);
}

QStringList DatenbankZuruecksetzenModell::verluste()
{
    return { QStringLiteral("Konten und Kontengruppen"), QStringLiteral("alle Umsätze"),
        QStringLiteral("Kategorien und ihre Regeln"), QStringLiteral("Vorlagen und Ordner"),
        QStringLiteral("vorbereitete Aufträge und Daueraufträge"), QStringLiteral("die Empfängerliste") };
}

QString DatenbankZuruecksetzenModell::beispieldatenText()
{
    return QStringLiteral(
        "Im Kontenbaum stehen jetzt die Beispieldaten – zwei erfundene Institute mit erfundenen IBANs. Sie erscheinen, "
        "solange kein eigenes Konto da ist, und werden nie gespeichert. Sobald du ein Konto anlegst oder importierst, "
        "verschwinden sie.");
}

QString DatenbankZuruecksetzenModell::bleibtText()
{
    return DatabaseKey::biometryAvailable
        ? QStringLiteral("Passwort, Touch ID und der Ort der Datenbank bleiben, wie sie sind.")
        : QStringLiteral("Das Passwort und der Ort der Datenbank bleiben, wie sie sind.");
}

QString DatenbankZuruecksetzenModell::ueberschrift() const
{
    return m_schritt == Schritt::fertig ? QStringLiteral("Datenbank zurückgesetzt")
                                        : QStringLiteral("Datenbank zurücksetzen");
}

bool DatenbankZuruecksetzenModell::zeigtBeispieldaten() const
{
    return m_store.showingSampleData();
}

void DatenbankZuruecksetzenModell::setzePasswort(const QString& text)
{
    if (uebernimm(m_passwort, text))
        Q_EMIT geaendert();
}

void DatenbankZuruecksetzenModell::weiter()
{
    if (m_schritt != Schritt::warnung)
        return;
    m_fehler.reset();
    m_schritt = Schritt::passwort;
    Q_EMIT geaendert();
}

void DatenbankZuruecksetzenModell::zuruecksetzen()
{
    if (m_schritt != Schritt::passwort || !zuruecksetzenAktiv())
        return;
    // With m_laeuft set, zuruecksetzenAktiv is false, so a second click or Return while the reset
    // runs stops at the guard above.
    m_laeuft = true;
    m_fehler.reset();
    Q_EMIT geaendert();
    // The store finishes a reset even when the sheet closes meanwhile; the sheet then
    // ignores the outcome.
    m_store.setzeZurueck(m_passwort, true)
        .then(&m_store, [selbst = QPointer<DatenbankZuruecksetzenModell>(this)](const AccountStore::Ruecksetzung& r) {
            if (!selbst)
                return;
            // On success the password is dropped and the backup path kept for the final step. On
            // either failure the step stays at passwort, so the user can retry with the text still
            // in the field.
            switch (r.art) {
            case AccountStore::Ruecksetzung::Art::fertig:
                selbst->m_sicherung = r.sicherung;
                selbst->m_passwort.clear();
                selbst->m_schritt = Schritt::fertig;
                break;
            case AccountStore::Ruecksetzung::Art::fehler:
                selbst->m_fehler = r.text;
                break;
            case AccountStore::Ruecksetzung::Art::falschesPasswort:
                selbst->m_fehler = QStringLiteral("Das Passwort stimmt nicht.");
                break;
            }
            // Cleared on every outcome, which enables the button again after an error.
            selbst->m_laeuft = false;
            Q_EMIT selbst->geaendert();
        });
}

void DatenbankZuruecksetzenModell::beispieldatenAusblenden()
{
    m_einstellungen.setzen(Einstellungsschluessel::beispieldatenZeigen(), false);
    m_store.beispieldatenPruefen();
    Q_EMIT geaendert();
}

void DatenbankZuruecksetzenModell::schliessen()
{
    if (m_close)
        m_close();
}

} // namespace pq

#include "moc_DatenbankZuruecksetzenModell.cpp"
