/*
 * Downloads the bank list and its signature and decides whether to adopt them. aktualisieren
 * performs two blocking GETs through hole, turns any transport or status failure into
 * NichtErreichbar, hands both bodies to Bankenliste::befund, and only for a usable verdict stores
 * the files and reloads the bank directory. aktualisierungStarten runs that on one jthread kept in
 * a function-static Zustand; its laeuft flag refuses a second start, and the outcome is posted
 * back to the GUI thread. titel, text, istWarnung and erklaerung turn an outcome into the words of
 * the alert.
 */
#include "app/BankenlisteAbruf.h"

#include "app/UIState.h"
#include "model/BankDirectory.h"
#include "platform/HttpAnfrage.h"
#include "platform/Protokoll.h"

#include <QCoreApplication>
#include <QPointer>
#include <thread>

namespace pq::BankenlisteAbruf {

namespace {

void protokolliere(const QString& text)
{
    // Every entry of this file goes to the log under the one category "Bankliste".
    Protokoll::geteilt().schreibe(text, QStringLiteral("Bankliste"));
}

QString zahl(qint64 n)
{
    return QString::number(n);
}

// The state of the one download that may run, on the GUI thread. The worker is kept so
// that the program's end stops and joins it instead of leaving it running into teardown.
struct Zustand
{
    // Set in aktualisierungStarten and cleared in the posted lambda, both on the GUI thread.
    bool laeuft = false;
    std::jthread arbeiter;
};

Zustand& zustand()
{
    // The singletons the worker uses are made first, so they are destroyed after this state
    // (whose worker is joined on destruction). Dropping the held directory here costs at
    // most one more read of the lists.
    static Zustand z = [] {
        Protokoll::geteilt();
        BankDirectory::neuLaden();
        return Zustand {};
    }();
    return z;
}

// At quit a running download is stopped (its pending request aborts at once) and joined
// while everything it touches still exists; its outcome is then no longer shown.
void beimBeendenAnhalten()
{
    // The quit handler is connected once; without an application object nothing is connected and
    // the flag stays false, so a later start tries again.
    static bool verbunden = false;
    QCoreApplication* app = QCoreApplication::instance();
    if (verbunden || !app)
        return;
    verbunden = true;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        Zustand& z = zustand();
        if (z.arbeiter.joinable()) {
            // The stop reaches the pending request through its token, and the worker then sees
            // stop_requested and posts nothing.
            z.arbeiter.request_stop();
            z.arbeiter.join();
        }
    });
}

// One GET, blocking this thread until the answer, the time limit or a stop. Absent for 404.
// The body is capped: nothing from the server is trusted, not even its size.
std::optional<QByteArray> hole(
    const QUrl& adresse, qsizetype hoechstens, const Umgebung& umgebung, std::stop_token stopp)
{
    Http::Anfrage anfrage;
    anfrage.adresse = adresse;
    anfrage.kopfzeilen = { { QByteArrayLiteral("User-Agent"), QByteArrayLiteral("Pennyquill") } };
    anfrage.zusaetzlicheStammzertifikate = umgebung.zusaetzlicheStammzertifikate;
    // The list is signed, so where it comes from matters less than for a bank; a moved file
    // on the web server keeps working.
    anfrage.umleitungenFolgen = true;
    anfrage.frist = umgebung.frist;
    // A body above this cap ends as zuGross and is thrown away.
    anfrage.hoechstens = hoechstens;
    const Http::Ergebnis ergebnis = Http::sende(anfrage, std::move(stopp));

    // Every ending other than fertig and abgerissen throws; abgerissen falls through so the status
    // is judged first.
    switch (ergebnis.ende) {
    case Http::Ende::stopp:
        throw Fehler(QStringLiteral("Der Abruf wurde abgebrochen."));
    case Http::Ende::frist: {
        const auto sekunden = std::chrono::duration_cast<std::chrono::seconds>(umgebung.frist).count();
        // A 20000 ms limit reads "20 Sekunden"; a 500 ms limit truncates to 0 and is shown as 1.
        throw Fehler(QStringLiteral("Der Server hat nicht innerhalb von %1 Sekunden geantwortet.")
                         .arg(qMax<qint64>(sekunden, 1)));
    }
    case Http::Ende::zuGross:
        throw Fehler(QStringLiteral("Die Antwort des Servers war zu groß und wurde verworfen."));
    case Http::Ende::tlsFehler:
        throw Fehler(QStringLiteral("Die Verbindung zum Server ist nicht sicher: ") + ergebnis.fehlertext);
    case Http::Ende::verbindungsfehler:
        throw Fehler(QStringLiteral("Die Verbindung zum Server ist gescheitert: ") + ergebnis.fehlertext);
    case Http::Ende::fertig:
    case Http::Ende::abgerissen:
        break;
    }
    // No file at the address is no error: the caller makes NichtsBereitgestellt of a missing list
    // and ohneSignatur of a missing signature.
    if (ergebnis.status == 404)
        return std::nullopt;
    // A status of 500, for example, gives "Der Server antwortete mit 500." and keeps 500 in the
    // error.
    if (ergebnis.status < 200 || ergebnis.status > 299)
        throw Fehler(QStringLiteral("Der Server antwortete mit ") + zahl(ergebnis.status) + u'.', ergebnis.status);
    // A body that broke off after the success status is not the whole file.
    if (ergebnis.ende == Http::Ende::abgerissen)
        throw Fehler(QStringLiteral("Die Verbindung zum Server ist gescheitert: ") + ergebnis.fehlertext);
    return ergebnis.koerper;
}

} // namespace

QUrl quelle()
{
    static const QUrl adresse(QStringLiteral("https://pennyquill.de/wp-content/pennyquill/banken.json"));
    return adresse;
}

QUrl signaturquelle()
{
    QUrl adresse = quelle();
    // Only the path grows: ".../banken.json" becomes ".../banken.json.sig", host and scheme stay.
    adresse.setPath(adresse.path() + QStringLiteral(".sig"));
    return adresse;
}

Fehler::Fehler(QString text, int status)
    : UserErrorBase(std::move(text))
    , m_status(status)
{
}

Ergebnis aktualisieren(const Bankenliste::Kopf& vorhanden, const Umgebung& umgebung, std::stop_token stopp)
{
    protokolliere(QStringLiteral("Bankdaten aktualisieren: frage ") + umgebung.von.toString());
    std::optional<QByteArray> liste;
    std::optional<QByteArray> signatur;
    try {
        // The signature is requested only when a list exists; stopp is copied, not moved, because
        // both requests need it.
        liste = hole(umgebung.von, Bankenliste::maxListengroesse, umgebung, stopp);
        if (!liste)
            return NichtsBereitgestellt {};
        signatur = hole(umgebung.signatur, Bankenliste::maxSignaturgroesse, umgebung, stopp);
        if (!signatur)
            return Abgelehnt { Bankenliste::Befund::nur(Bankenliste::Befund::Fall::ohneSignatur) };
    } catch (const Fehler& f) {
        protokolliere(QStringLiteral("Bankdaten: nicht erreichbar - ") + f.text());
        return NichtErreichbar { f.text() };
    }

    const Bankenliste::Befund befund = Bankenliste::befund(*liste, signatur, vorhanden, umgebung.schluessel);
    switch (befund.fall) {
    case Bankenliste::Befund::Fall::brauchbar: {
        const Bankenliste::Kopf neu = *befund.kopf;
        try {
            // The only step that writes files; if it fails the directory is not reloaded and the
            // list already in use stays.
            Bankenliste::lege(*liste, *signatur, umgebung.ordner);
        } catch (const UserError& f) {
            return NichtGespeichert { f.text() };
        }
        // Reloading the shared directory makes the new addresses count without a restart.
        BankDirectory::neuLaden();
        protokolliere(QStringLiteral("Bankdaten: Fassung ") + zahl(vorhanden.fassung) + QStringLiteral(" durch ")
            + zahl(neu.fassung) + QStringLiteral(" ersetzt, ") + zahl(neu.anzahl) + QStringLiteral(" Institute, Stand ")
            + neu.stand);
        return Aktualisiert { vorhanden, neu };
    }
    case Bankenliste::Befund::Fall::schonAktuell:
        protokolliere(QStringLiteral("Bankdaten: schon aktuell (Fassung ") + zahl(befund.kopf->fassung) + u')');
        return SchonAktuell { *befund.kopf };
    // Reached by keinSchluessel, ohneSignatur, gefaelscht and unlesbar; the verdict travels on for
    // erklaerung.
    default:
        protokolliere(QStringLiteral("Bankdaten: abgelehnt (") + Bankenliste::name(befund.fall) + u')');
        return Abgelehnt { befund };
    }
}

void aktualisierungStarten(UIState* melden, Melder melde, Umgebung umgebung)
{
    Zustand& z = zustand();
    // A start while one runs returns at once; its Melder is dropped and never called.
    if (z.laeuft)
        return;
    z.laeuft = true;
    // The quit handler is wired on the first start, before any worker exists.
    beimBeendenAnhalten();
    if (melden)
        melden->setzeMenuvorgang(QStringLiteral("Hole die Bankdaten …"));
    // The previous worker posted its outcome as its last step; it has ended or is ending.
    if (z.arbeiter.joinable())
        z.arbeiter.join();

    // A guarded pointer, so a progress target destroyed during the download is skipped instead of
    // touched.
    const QPointer<UIState> ziel(melden);
    z.arbeiter = std::jthread([ziel, melde = std::move(melde), umgebung = std::move(umgebung)](std::stop_token stopp) {
        // The header in use is read on the worker when the run begins, not when the start was
        // requested.
        const Ergebnis ergebnis = aktualisieren(BankDirectory::shared().kopf, umgebung, stopp);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || stopp.stop_requested())
            return; // the program is ending; nobody is left to tell
        // Queued on the application object, so the lambda runs on the GUI thread with its own copy
        // of the outcome.
        QMetaObject::invokeMethod(
            app,
            [ziel, melde, ergebnis] {
                if (ziel)
                    ziel->setzeMenuvorgang(QString());
                // Cleared before melde runs, so a Melder that starts another download is not
                // refused.
                zustand().laeuft = false;
                if (melde)
                    melde(ergebnis);
            },
            Qt::QueuedConnection);
    });
}

bool laeuft()
{
    return zustand().laeuft;
}

QString titel(const Ergebnis& ergebnis)
{
    struct
    {
        QString operator()(const Aktualisiert&) const { return QStringLiteral("Bankdaten aktualisiert"); }
        QString operator()(const SchonAktuell&) const { return QStringLiteral("Ihre Bankdaten sind aktuell"); }
        QString operator()(const NichtErreichbar&) const { return QStringLiteral("Der Server ist nicht erreichbar"); }
        QString operator()(const Abgelehnt&) const { return QStringLiteral("Die geholte Liste wurde abgewiesen"); }
        QString operator()(const NichtGespeichert&) const
        {
            return QStringLiteral("Die Liste ließ sich nicht ablegen");
        }
        QString operator()(const NichtsBereitgestellt&) const
        {
            return QStringLiteral("Zurzeit liegt keine neuere Liste bereit");
        }
    } besucher;
    // std::visit needs a case for every alternative; a new outcome must get one here and in text.
    return std::visit(besucher, ergebnis);
}

QString text(const Ergebnis& ergebnis)
{
    struct
    {
        QString operator()(const Aktualisiert& a) const
        {
            return zahl(a.nachher.anzahl) + QStringLiteral(" Institute, Stand ") + lesbar(a.nachher.stand)
                + QStringLiteral(".\nFassung ") + zahl(a.vorher.fassung) + QStringLiteral(" wurde durch Fassung ")
                + zahl(a.nachher.fassung)
                + QStringLiteral(" ersetzt.\n\nDie neuen Adressen gelten sofort, auch ohne Neustart.");
        }
        QString operator()(const SchonAktuell& s) const
        {
            // A header with version 0 gets the text for the list shipped with the program.
            if (s.kopf.fassung == 0)
                return QStringLiteral("Es liegt keine neuere Liste vor als die mitgelieferte.");
            return QStringLiteral("Fassung ") + zahl(s.kopf.fassung)
                + QStringLiteral(" ist die neueste. Es gibt nichts zu holen.");
        }
        QString operator()(const NichtErreichbar& n) const
        {
            return n.meldung
                + QStringLiteral("\n\nVersuchen Sie es später noch einmal. Ihr Programm arbeitet unterdessen mit der "
                                 "Liste weiter, die es schon hat.");
        }
        QString operator()(const Abgelehnt& a) const { return erklaerung(a.befund); }
        QString operator()(const NichtGespeichert& n) const { return n.meldung; }
        QString operator()(const NichtsBereitgestellt&) const
        {
            return QStringLiteral("Unter ") + quelle().host()
                + QStringLiteral(" liegt derzeit keine Liste zum Nachladen.\n\nDas ist kein Fehler: Ihr Programm "
                                 "arbeitet mit der mitgelieferten Liste weiter.");
        }
    } besucher;
    return std::visit(besucher, ergebnis);
}

bool istWarnung(const Ergebnis& ergebnis)
{
    // Only forged or unreadable lists warn; keinSchluessel and ohneSignatur refusals show in the
    // plain style.
    const auto* abgelehnt = std::get_if<Abgelehnt>(&ergebnis);
    return abgelehnt
        && (abgelehnt->befund.fall == Bankenliste::Befund::Fall::gefaelscht
            || abgelehnt->befund.fall == Bankenliste::Befund::Fall::unlesbar);
}

QString erklaerung(const Bankenliste::Befund& befund)
{
    switch (befund.fall) {
    case Bankenliste::Befund::Fall::keinSchluessel:
        return QStringLiteral("In dieser Programmfassung ist kein Prüfschlüssel hinterlegt, deshalb wurde nichts "
                              "geholt.\n\nEine Bankenliste bestimmt, wohin Ihre Zugangsdaten geschickt werden. "
                              "Ungeprüft nehmen wir keine an.");
    case Bankenliste::Befund::Fall::ohneSignatur:
        return QStringLiteral("Zu der Liste fehlt die Unterschrift. Ohne sie wird sie nicht angenommen.");
    case Bankenliste::Befund::Fall::gefaelscht:
        return QStringLiteral("Die Unterschrift passt nicht zu der Liste. Sie wurde verworfen.\n\nIhr Programm "
                              "arbeitet unverändert mit der bisherigen Liste weiter. Wenn das wiederholt vorkommt, "
                              "schreiben Sie uns bitte.");
    case Bankenliste::Befund::Fall::unlesbar:
        return QStringLiteral("Die Liste ließ sich nicht lesen. Sie wurde verworfen.");
    case Bankenliste::Befund::Fall::brauchbar:
    case Bankenliste::Befund::Fall::schonAktuell:
        break;
    }
    // brauchbar and schonAktuell end here with an empty text.
    return {};
}

QString lesbar(const QString& datum)
{
    // Empty parts are skipped, so "2026--11-17" also becomes "17.11.2026"; "26-11-17" fails the
    // four-digit year test and stays unchanged.
    const QStringList teile = datum.split(u'-', Qt::SkipEmptyParts);
    if (teile.size() == 3 && teile[0].size() == 4)
        return teile[2] + u'.' + teile[1] + u'.' + teile[0];
    return datum;
}

} // namespace pq::BankenlisteAbruf
