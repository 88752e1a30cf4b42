/*
 * Runs checks for the maker's messages file. `pruefe` first evaluates the cached file and then,
 * when a download is due, starts a worker thread that posts its result back to the GUI thread
 * through a queued call to `empfangen`. Each pending check is a `Lauf` kept in `m_laeufe` under a
 * running number. Whichever of `empfangen` or `anhalten` takes it out of the map answers its
 * future, so each future gets one result. The settings hold the switch, the last download time,
 * the cached bytes and the dismissed ids; only the open message lives in memory.
 */
#include "app/Meldungsdienst.h"

#include "app/Meldungen.h"
#include "platform/Einstellungen.h"
#include "platform/HttpAnfrage.h"
#include "platform/Uebernimm.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>
#include <thread>

namespace pq {

// One pending check, owned by `m_laeufe` until `empfangen` or `anhalten` takes it out. It holds
// the time the check was asked for, the promise behind the future `pruefe` returned, and the
// worker doing the download. That time is later stamped as the last download and used to evaluate
// the new file.
struct Meldungsdienst::Lauf
{
    QDateTime jetzt;
    QPromise<Ergebnis> versprechen;
    std::jthread arbeiter;
};

namespace {

// One GET of the messages file on this worker thread; absent for anything but a whole body
// with status 200 within the bound.
std::optional<QByteArray> lade(const QUrl& adresse, const Meldungsdienst::Umgebung& umgebung, std::stop_token stopp)
{
    Http::Anfrage anfrage;
    anfrage.adresse = adresse;
    // The product name alone: the server needs to learn no more than that the program ran.
    anfrage.kopfzeilen = { { QByteArrayLiteral("User-Agent"), QByteArrayLiteral("Pennyquill") } };
    // Extra root certificates join the trusted ones, so a server signed by its own CA can be
    // reached.
    anfrage.zusaetzlicheStammzertifikate = umgebung.zusaetzlicheStammzertifikate;
    anfrage.umleitungenFolgen = true; // Qt refuses a redirect from https to http
    anfrage.frist = umgebung.frist;
    // The same 65536 bytes as `Meldungen::hoechstenBytes`, the largest file the reader accepts.
    anfrage.hoechstens = Meldungsdienst::hoechstenBytes;
    const Http::Ergebnis ergebnis = Http::sende(anfrage, std::move(stopp));
    // Anything but a finished transfer with status 200 yields nothing, which `empfangen` reports
    // as `nichtErreichbar`.
    if (ergebnis.ende != Http::Ende::fertig || ergebnis.status != 200)
        return std::nullopt;
    return ergebnis.koerper;
}

} // namespace

// A function-local static: it is built on the first call and destroyed at program exit, where its
// destructor stops and joins any worker still running.
Meldungsdienst& Meldungsdienst::geteilt()
{
    static Meldungsdienst dienst(Einstellungen::shared());
    return dienst;
}

Meldungsdienst::Meldungsdienst(Einstellungen& speicher, QObject* parent)
    : Meldungsdienst(speicher, Umgebung {}, parent)
{
}

Meldungsdienst::Meldungsdienst(Einstellungen& speicher, Umgebung umgebung, QObject* parent)
    : Meldungsquelle(parent)
    , m_speicher(speicher)
    , m_umgebung(std::move(umgebung))
{
    // With true as the default, the service looks for messages until the user switches it off.
    m_speicher.registriereStandardwerte({ { schalterSchluessel(), true } });
    // The settings window writes the switch directly; switched off, no message stays open.
    m_speicher.beiAenderung(schalterSchluessel(), this, [this] {
        if (!eingeschaltet())
            setzeOffen(std::nullopt);
    });
    // When no application object exists, only the destructor stops the workers.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Meldungsdienst::anhalten);
}

Meldungsdienst::~Meldungsdienst()
{
    // Joins every worker before the members go away, so no worker outlives the object.
    anhalten();
}

bool Meldungsdienst::eingeschaltet() const
{
    return m_speicher.wahrheitswert(schalterSchluessel());
}

void Meldungsdienst::setzeEingeschaltet(bool an)
{
    m_speicher.setzen(schalterSchluessel(), an);
    // `setzeOffen` emits only on a real change, so closing here as well as in the change hook
    // costs nothing.
    if (!an)
        setzeOffen(std::nullopt);
}

std::optional<QDateTime> Meldungsdienst::zuletztGeprueft() const
{
    const QVariant wert = m_speicher.wert(zuletztSchluessel());
    // Only a valid QDateTime counts. A stored value of any other type reads as "never checked", so
    // the next check is due.
    if (wert.metaType().id() != QMetaType::QDateTime || !wert.toDateTime().isValid())
        return std::nullopt;
    return wert.toDateTime();
}

bool Meldungsdienst::hatVorrat() const
{
    // Any non-empty bytes count, readable or not; `anzahlImVorrat` tells the two apart.
    return !m_speicher.daten(zwischenspeicherSchluessel()).isEmpty();
}

QSet<QString> Meldungsdienst::gesehen() const
{
    const QStringList liste = m_speicher.textliste(gesehenSchluessel());
    // Duplicate ids in the stored list collapse into one.
    return QSet<QString>(liste.begin(), liste.end());
}

std::optional<int> Meldungsdienst::anzahlImVorrat() const
{
    // Absent both when nothing is cached and when the cached bytes no longer read; 0 means a
    // readable file with no messages.
    if (!hatVorrat())
        return std::nullopt;
    const auto meldungen = Meldungen::lies(m_speicher.daten(zwischenspeicherSchluessel()));
    if (!meldungen)
        return std::nullopt;
    return int(meldungen->size());
}

void Meldungsdienst::setzeOffen(const std::optional<Meldung>& meldung)
{
    // Emits only when `uebernimm` returns true, which keeps the promise that `offenGeaendert`
    // fires on a real change only.
    if (uebernimm(m_offen, meldung))
        Q_EMIT offenGeaendert();
}

void Meldungsdienst::werteAus(const QDateTime& jetzt)
{
    // Re-reads and re-cleans the cached bytes on every evaluation; an unreadable cache closes any
    // open message.
    const auto meldungen = Meldungen::lies(m_speicher.daten(zwischenspeicherSchluessel()));
    if (!meldungen) {
        setzeOffen(std::nullopt);
        return;
    }
    // Dismissed ids are passed as `gesehen`; when nothing is due, the open message closes.
    setzeOffen(Meldungen::naechste(*meldungen, m_umgebung.fassung, jetzt, gesehen()));
}

Meldungsquelle::Ergebnis Meldungsdienst::ausVorrat(Ergebnis::Art sonst) const
{
    // Whenever a message is open, the result is `zeigt` with it; `sonst` is returned only when
    // none is.
    if (m_offen)
        return Ergebnis::zeigt(*m_offen);
    return { sonst, std::nullopt };
}

QFuture<Meldungsquelle::Ergebnis> Meldungsdienst::pruefe(const QDateTime& jetzt, bool erzwingen)
{
    using Art = Ergebnis::Art;
    // Switched off: there is no evaluation and no download, the open message closes, and the
    // future is ready at once.
    if (!eingeschaltet()) {
        setzeOffen(std::nullopt);
        return QtFuture::makeReadyFuture(Ergebnis { Art::abgeschaltet, std::nullopt });
    }
    // The cache is evaluated before any download, so a message that is due shows even when no
    // download follows or the network is slow.
    werteAus(jetzt);
    if (!m_umgebung.adresse)
        return QtFuture::makeReadyFuture(ausVorrat(Art::keineAdresse));
    // `erzwingen` skips only the once-a-day rule, not the switch or the address. Example: last
    // download today at 08:00, a cache present, now 15:00 the same day, so nothing is due and the
    // result is `nichtsFaellig` or the open message.
    if (!erzwingen && !Meldungen::istFaellig(zuletztGeprueft(), jetzt, hatVorrat()))
        return QtFuture::makeReadyFuture(ausVorrat(Art::nichtsFaellig));

    // A fresh number per check ties the queued answer to its `Lauf`; several checks may run at
    // once, each on its own worker.
    const int nummer = m_naechsteNummer++;
    auto lauf = std::make_unique<Lauf>();
    lauf->jetzt = jetzt;
    lauf->versprechen.start();
    QFuture<Ergebnis> zukunft = lauf->versprechen.future();
    // The worker gets a QPointer and copies of the address and the environment, so it reads none
    // of the object's members while the GUI thread works.
    const QPointer<Meldungsdienst> selbst(this);
    lauf->arbeiter
        = std::jthread([selbst, nummer, adresse = *m_umgebung.adresse, umgebung = m_umgebung](std::stop_token stopp) {
              const std::optional<QByteArray> daten = lade(adresse, umgebung, stopp);
              if (stopp.stop_requested())
                  return; // `anhalten` answers the check itself
              // Posted to the service's thread, where `empfangen` runs; the lambda checks the
              // pointer again before use.
              QMetaObject::invokeMethod(
                  selbst.data(),
                  [selbst, nummer, daten] {
                      if (selbst)
                          selbst->empfangen(nummer, daten);
                  },
                  Qt::QueuedConnection);
          });
    m_laeufe.emplace(nummer, std::move(lauf));
    return zukunft;
}

void Meldungsdienst::empfangen(int nummer, const std::optional<QByteArray>& daten)
{
    const auto gefunden = m_laeufe.find(nummer);
    // A missing number means `anhalten` already took and answered this check, so the late answer
    // is dropped.
    if (gefunden == m_laeufe.end())
        return;
    std::unique_ptr<Lauf> lauf = std::move(gefunden->second);
    m_laeufe.erase(gefunden);
    lauf->arbeiter.join(); // it posted this as its last step

    using Art = Ergebnis::Art;
    Ergebnis ergebnis;
    // No body: the last download time stays as it was, so the next check is due again.
    if (!daten) {
        ergebnis = { Art::nichtErreichbar, std::nullopt };
    } else {
        // Stamped before the bytes are read: an unreadable file uses up the day's download too.
        m_speicher.setzen(zuletztSchluessel(), lauf->jetzt);
        // An unreadable download leaves the previous cached file in place.
        if (!Meldungen::lies(*daten)) {
            ergebnis = { Art::unlesbar, std::nullopt };
        } else {
            m_speicher.setzen(zwischenspeicherSchluessel(), *daten);
            // Evaluates with the time the check was asked for, the same time just stamped.
            werteAus(lauf->jetzt);
            // The result is `zeigt` when the new file has a due message, else `nichtsFaellig`.
            ergebnis = ausVorrat(Art::nichtsFaellig);
        }
    }
    lauf->versprechen.addResult(ergebnis);
    lauf->versprechen.finish();
}

void Meldungsdienst::anhalten()
{
    // Every worker is asked to stop first, so they wind down together before the joins wait one by
    // one.
    for (auto& [nummer, lauf] : m_laeufe)
        lauf->arbeiter.request_stop();
    // Moving the map out means a queued `empfangen` finds nothing. `clear` leaves the moved-from
    // map in a known empty state.
    auto laeufe = std::move(m_laeufe);
    m_laeufe.clear();
    for (auto& [nummer, lauf] : laeufe) {
        lauf->arbeiter.join();
        // A stopped check is answered as `nichtErreichbar`, even if its download had already
        // finished.
        lauf->versprechen.addResult(Ergebnis { Ergebnis::Art::nichtErreichbar, std::nullopt });
        lauf->versprechen.finish();
    }
}

void Meldungsdienst::wegklicken(const Meldung& meldung)
{
    // The set has no order; when it outgrows its bound, the id just dismissed stays first, then
    // the ids of messages the cached file still holds, so that no current message comes back.
    QStringList behalten { meldung.id };
    const auto vorrat = Meldungen::lies(m_speicher.daten(zwischenspeicherSchluessel()));
    QSet<QString> imVorrat;
    if (vorrat)
        for (const Meldung& m : *vorrat)
            imVorrat.insert(m.id);
    const QStringList bisher = m_speicher.textliste(gesehenSchluessel());
    // Makes two passes over the old list: first the ids still in the cached file, then the rest,
    // each in its old order and without duplicates. Example: dismissing c with the old list [x, a,
    // y] and a cache holding a and c gives [c, a, x, y].
    for (const bool ausVorrat : { true, false })
        for (const QString& id : bisher)
            if (imVorrat.contains(id) == ausVorrat && !behalten.contains(id))
                behalten.append(id);
    // The cut to 200 drops from the tail, so ids no longer in the cache fall off first.
    m_speicher.setzen(gesehenSchluessel(), behalten.mid(0, hoechstensGesehen));
    // Only the dismissed message closes; a different open message stays.
    if (m_offen && m_offen->id == meldung.id)
        setzeOffen(std::nullopt);
}

void Meldungsdienst::zeigeAusgeblendeteWieder(const QDateTime& jetzt)
{
    // Every dismissed id is forgotten, and the evaluation that follows can show a due message
    // again.
    m_speicher.entfernen(gesehenSchluessel());
    werteAus(jetzt);
}

} // namespace pq

#include "moc_Meldungsdienst.cpp"
