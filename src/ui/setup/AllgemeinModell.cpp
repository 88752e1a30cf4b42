/*
 * Backs the general settings tab. Each getter and setter reads or writes one Einstellungen key
 * directly. `geaendert` fires when one of the watched keys changes and whenever the status
 * snapshot of the message service is replaced. That snapshot is retaken on `gezeigt`, after a
 * look-up and after hidden messages are shown again. `m_meldungen` may be null, and then both
 * message actions stay inactive.
 */
#include "ui/setup/AllgemeinModell.h"

#include "app/AppConfig.h"
#include "app/Meldungsquelle.h"
#include "model/GlaeubigerID.h"
#include "model/Lokalisierung.h"
#include "platform/Einstellungen.h"
#include "platform/Einstellungsschluessel.h"
#include "store/AccountStore.h"

namespace pq {

AllgemeinModell::Meldungsstand AllgemeinModell::Meldungsstand::jetzt(const Meldungsquelle* quelle)
{
    // Without a message source, the snapshot holds "noch nie", zero counts and the program's own
    // version.
    if (!quelle)
        return { QStringLiteral("noch nie"), QStringLiteral("0"), QStringLiteral("0"), AppConfig::fassung() };
    const std::optional<QDateTime> zuletzt = quelle->zuletztGeprueft();
    return {
        zuletzt ? Lokalisierung::zeitpunktNachSkelett(*zuletzt, QStringLiteral("yMMMdjmm"))
                : QStringLiteral("noch nie"),
        QString::number(quelle->anzahlImVorrat().value_or(0)),
        QString::number(quelle->anzahlAusgeblendet()),
        quelle->fassungImBetrieb(),
    };
}

AllgemeinModell::AllgemeinModell(
    Einstellungen& einstellungen, AccountStore& store, Meldungsquelle* meldungen, Uhr uhr, QObject* parent)
    : QObject(parent)
    , m_einstellungen(einstellungen)
    , m_store(store)
    , m_meldungen(meldungen)
    , m_uhr(uhr ? std::move(uhr) : Uhr([] { return QDateTime::currentDateTimeUtc(); }))
    , m_stand(Meldungsstand::jetzt(meldungen))
{
    // Only these keys raise `geaendert`; changes to any other setting are ignored. The list is
    // captured by value in the lambda.
    const QStringList schluessel { tagessaldoSchluessel(), zeitraumSchluessel(), Meldungsquelle::schalterSchluessel(),
        Einstellungsschluessel::beispieldatenZeigen(), GlaeubigerID::schluessel() };
    connect(&einstellungen, &Einstellungen::geaendert, this, [this, schluessel](const QString& key) {
        if (schluessel.contains(key))
            Q_EMIT geaendert();
    });
}

QList<std::pair<int, QString>> AllgemeinModell::zeitraeume()
{
    // The first number pairs with its label; by those labels, -1 and 0 are codes, not day counts.
    return {
        { -1, QStringLiteral("Dieses Jahr (im Januar auch das letzte)") },
        { 0, QStringLiteral("Alle anzeigen") },
        { 30, QStringLiteral("Letzte 30 Tage") },
        { 90, QStringLiteral("Letzte 90 Tage") },
        { 365, QStringLiteral("Letzte 12 Monate") },
    };
}

bool AllgemeinModell::tagessaldo() const
{
    return m_einstellungen.wahrheitswert(tagessaldoSchluessel());
}

int AllgemeinModell::zeitraumTage() const
{
    return m_einstellungen.ganzzahl(zeitraumSchluessel());
}

bool AllgemeinModell::meldungen() const
{
    return m_einstellungen.wahrheitswert(Meldungsquelle::schalterSchluessel());
}

bool AllgemeinModell::beispieldaten() const
{
    return m_einstellungen.wahrheitswert(Einstellungsschluessel::beispieldatenZeigen());
}

QString AllgemeinModell::glaeubigerID() const
{
    return m_einstellungen.text(GlaeubigerID::schluessel());
}

// The setters emit nothing themselves. The change comes back as `geaendert` through the
// Einstellungen signal, because every key written here is in the watched list.
void AllgemeinModell::setzeTagessaldo(bool an)
{
    m_einstellungen.setzen(tagessaldoSchluessel(), an);
}

void AllgemeinModell::setzeZeitraumTage(int tage)
{
    m_einstellungen.setzen(zeitraumSchluessel(), tage);
}

void AllgemeinModell::setzeMeldungen(bool an)
{
    m_einstellungen.setzen(Meldungsquelle::schalterSchluessel(), an);
}

void AllgemeinModell::setzeBeispieldaten(bool an)
{
    // An unchanged value returns early, so `beispieldatenPruefen` runs only on a real switch.
    if (an == beispieldaten())
        return;
    m_einstellungen.setzen(Einstellungsschluessel::beispieldatenZeigen(), an);
    // The store is called only after the new value is in the settings.
    m_store.beispieldatenPruefen();
}

void AllgemeinModell::setzeGlaeubigerID(const QString& kennung)
{
    m_einstellungen.setzen(GlaeubigerID::schluessel(), kennung);
}

bool AllgemeinModell::nachsehenAktiv() const
{
    // Needs both a message source and the message switch turned on.
    return m_meldungen && meldungen();
}

bool AllgemeinModell::wiederZeigenAktiv() const
{
    // Active only while at least one message is hidden.
    return m_meldungen && m_meldungen->anzahlAusgeblendet() > 0;
}

void AllgemeinModell::setzeStand(const Meldungsstand& stand)
{
    // Emits even when the new snapshot equals the old one.
    m_stand = stand;
    Q_EMIT geaendert();
}

void AllgemeinModell::gezeigt()
{
    setzeStand(Meldungsstand::jetzt(m_meldungen));
}

void AllgemeinModell::jetztNachsehen()
{
    if (!nachsehenAktiv())
        return;
    // The service outlives the tab; a tab closed meanwhile ignores the answer. The last
    // look-up to return wins.
    m_meldungen->pruefe(m_uhr(), true)
        .then(m_meldungen.data(), [selbst = QPointer<AllgemeinModell>(this)](const Meldungsquelle::Ergebnis& e) {
            // The QPointer turns null once the model is destroyed, so a late answer touches
            // nothing.
            if (!selbst)
                return;
            selbst->m_rueckmeldung = e.klartext();
            // The feedback text is stored before `setzeStand`, so the `geaendert` it emits already
            // carries the answer.
            selbst->setzeStand(Meldungsstand::jetzt(selbst->m_meldungen));
        });
}

void AllgemeinModell::ausgeblendeteWiederZeigen()
{
    if (!wiederZeigenAktiv())
        return;
    m_meldungen->zeigeAusgeblendeteWieder(m_uhr());
    // The text is set before `setzeStand`, so listeners of `geaendert` see it together with the
    // new counts.
    m_rueckmeldung = QStringLiteral("Ausgeblendete Meldungen erscheinen wieder.");
    setzeStand(Meldungsstand::jetzt(m_meldungen));
}

} // namespace pq

#include "moc_AllgemeinModell.cpp"
