/*
 * Plays a scripted bank for FinTS dialog tests. `versand` hands the dialog a sender that passes
 * each outgoing message to `beantworte`, which encodes it, reads it back, opens the PIN/TAN
 * envelope and pulls out the dialog id, message number, security function, PIN and TAN. Under
 * `m_mutex` it records the request, takes the script step with the same index and lets `pruefe`
 * check the request against the dialog state left by the previous answer. It then runs the step's
 * hook and either stays silent, throws, or builds the answer, updating `m_dialogID` and
 * `m_nachrichtennummer` for the next request. `schritteAus` turns a recorded transcript into such
 * steps.
 */
#include "support/SkriptBank.h"

#include "fints/message/FinTSDialog.h"
#include "fints/message/FinTSLesen.h"
#include "fints/message/FinTSLeser.h"

#include <QTimeZone>
#include <condition_variable>
#include <gtest/gtest.h>

namespace pq::test {

namespace {

// Linear search that returns a pointer into `segmente`, so the pointer is valid only while that
// list lives; with duplicate ids the earliest one wins.
const FinTS::Segment* erstes(const QList<FinTS::Segment>& segmente, const QString& kennung)
{
    for (const FinTS::Segment& s : segmente) {
        if (s.kopf.kennung == kennung)
            return &s;
    }
    return nullptr;
}

// A missing segment and an unreadable element both give an empty string, so callers can pass the
// result of `erstes` straight into comparisons.
QString text(const FinTS::Segment* segment, qsizetype n)
{
    return segment ? FinTS::Lesen::text(*segment, n).value_or(QString()) : QString();
}

// The inner message of a PIN/TAN envelope (signature head and closing included); the message
// itself when it has no envelope.
QList<FinTS::Segment> innere(const FinTS::Nachricht& nachricht)
{
    const FinTS::Segment* hnvsd = erstes(nachricht.segmente, QStringLiteral("HNVSD"));
    if (!hnvsd)
        return nachricht.segmente;
    // Data element 0 of the envelope holds the inner message as binary; if it cannot be read, the
    // result is an empty list rather than the outer segments.
    const std::optional<QByteArray> bytes = FinTS::Lesen::binaer(*hnvsd, 0);
    return bytes ? FinTSLeser::lies(*bytes).segmente : QList<FinTS::Segment> {};
}

// The segments between the signature head and closing (between the frame segments for a
// message without envelope).
QList<FinTS::Segment> geschaeftssegmente(const QList<FinTS::Segment>& segmente)
{
    QList<FinTS::Segment> ergebnis;
    for (const FinTS::Segment& s : segmente) {
        // Frame, signature and envelope segments are dropped wherever they stand, so the same
        // filter serves inner lists taken from an envelope and bare messages.
        static const QStringList rahmen { QStringLiteral("HNHBK"), QStringLiteral("HNHBS"), QStringLiteral("HNSHK"),
            QStringLiteral("HNSHA"), QStringLiteral("HNVSK"), QStringLiteral("HNVSD") };
        if (!rahmen.contains(s.kopf.kennung))
            ergebnis.append(s);
    }
    return ergebnis;
}

struct Signatur
{
    QString pin;
    std::optional<QString> tan;
};

std::optional<Signatur> signatur(const QList<FinTS::Segment>& segmente)
{
    const FinTS::Segment* hnsha = erstes(segmente, QStringLiteral("HNSHA"));
    if (!hnsha)
        return std::nullopt;
    // Element 2 of the closing is split into parts: part 0 is the PIN and a second part, when
    // present, is the TAN; an empty second part still gives an empty-string TAN rather than none.
    const QStringList teile = FinTS::Lesen::teile(*hnsha, 2);
    Signatur s;
    s.pin = teile.value(0);
    if (teile.size() > 1)
        s.tan = teile.at(1);
    return s;
}

// The wire text of a segment as compared: the product's registration and version in HKVVB are
// another client's in a transcript.
QString vergleichstext(
    FinTS::Segment segment, const QString& platzhalter, const QString& dialogID, const QStringList& nurKennung)
{
    // Segments listed in `nurKennung` reduce to their id, so their element content can never cause
    // a mismatch.
    if (nurKennung.contains(segment.kopf.kennung))
        return segment.kopf.kennung;
    for (FinTS::Element& e : segment.elemente) {
        for (FinTS::Teil& t : e.teile) {
            // Only a part equal to the placeholder is replaced; with no open dialog the
            // placeholder text is left as it stands.
            if (t.alsText() == platzhalter && !dialogID.isEmpty())
                t = FinTS::Teil::text(dialogID);
        }
    }
    // Elements 3 and 4 of HKVVB, where present, are overwritten with the same marker on both
    // sides, so a transcript from another client still matches.
    if (segment.kopf.kennung == u"HKVVB") {
        for (qsizetype n : { 3, 4 }) {
            if (n < segment.elemente.size())
                segment.elemente[n] = FinTS::Element::text(QStringLiteral("<Produkt>"));
        }
    }
    // The segment was taken by value, so these edits never reach the caller's list.
    return FinTS::schreibe(segment);
}

} // namespace

QList<FinTS::Segment> segmente(const QString& draht)
{
    return FinTSLeser::lies(QStringView(draht)).segmente;
}

QStringList BankAnfrage::kennungen() const
{
    QStringList ids;
    for (const FinTS::Segment& s : segmente)
        ids.append(s.kopf.kennung);
    return ids;
}

const FinTS::Segment* BankAnfrage::segment(const QString& kennung) const
{
    return erstes(segmente, kennung);
}

// Walks the transcript in pairs: a client record directly followed by a bank record becomes one
// step, and both records are consumed; any other record is skipped alone. For example, the records
// client, client, bank give one step, made from the second and third records.
QList<BankSchritt> schritteAus(const QList<Aufzeichnung>& transkript)
{
    QList<BankSchritt> schritte;
    for (qsizetype i = 0; i + 1 < transkript.size(); ++i) {
        const Aufzeichnung& anfrage = transkript.at(i);
        const Aufzeichnung& antwort = transkript.at(i + 1);
        if (!anfrage.vomKunden || antwort.vomKunden)
            continue;
        BankSchritt schritt;
        // Steps are numbered by the steps made so far, not by record index; the second pair gives
        // "<datei> step 2".
        schritt.name = anfrage.datei + QStringLiteral(" step ") + QString::number(schritte.size() + 1);
        const FinTS::Nachricht gesendet = FinTSLeser::lies(anfrage.bytes);
        const QList<FinTS::Segment> inhalt = anfrage.vollstaendig ? innere(gesendet) : gesendet.segmente;
        schritt.erwartet = geschaeftssegmente(inhalt);
        // Security function and TAN come only from full captures. For other captures `tan` stays
        // unset, which `pruefe` reads as "must carry no TAN".
        if (anfrage.vollstaendig) {
            if (const FinTS::Segment* hnshk = erstes(inhalt, QStringLiteral("HNSHK")))
                schritt.sicherheitsfunktion = text(hnshk, 1);
            if (const std::optional<Signatur> s = signatur(inhalt))
                schritt.tan = s->tan;
        }
        // A full reply is replayed byte for byte; a partial one is put into an envelope at run
        // time by `beantworte`.
        if (antwort.vollstaendig)
            schritt.vollstaendig = antwort.bytes;
        else
            schritt.antwort = FinTSLeser::lies(antwort.bytes).segmente;
        schritte.append(schritt);
        // Skips the reply record so that it is not tried as a request.
        ++i;
    }
    return schritte;
}

SkriptBank::SkriptBank(QString pin, QList<BankSchritt> schritte)
    : m_pin(std::move(pin))
    , m_schritte(std::move(schritte))
{
}

SkriptBank::Versand SkriptBank::versand()
{
    // The stop token is passed through so that a silent step can be ended by the job's stop.
    return [this](const FinTS::Nachricht& nachricht, const QString& adresse, std::stop_token stopp) {
        return beantworte(nachricht, adresse, stopp);
    };
}

QList<BankAnfrage> SkriptBank::anfragen() const
{
    std::lock_guard sperre(m_mutex);
    return m_anfragen;
}

bool SkriptBank::fertig() const
{
    std::lock_guard sperre(m_mutex);
    // A request past the end of the script is still recorded, so one surplus request makes this
    // false.
    return m_anfragen.size() == m_schritte.size();
}

// Runs with `m_mutex` held and reads the dialog id and message number that the previous answer
// left, so it must run before `beantworte` updates them.
void SkriptBank::pruefe(const BankSchritt& schritt, const BankAnfrage& anfrage, const QString& wo)
{
    const std::string ort = wo.toStdString();
    // A new dialog starts with id "0" and message 1; within a dialog the id is echoed and the
    // numbers count on by one.
    if (anfrage.dialogID == u"0") {
        EXPECT_EQ(anfrage.nachrichtennummer, 1) << ort << ": the first message of a dialog has number 1";
    } else {
        // Any id other than "0" needs an open dialog, that dialog's id and the next number; after
        // an answer to message 2, the next request must be number 3.
        EXPECT_FALSE(m_dialogID.isEmpty())
            << ort << ": dialog id " << anfrage.dialogID.toStdString() << " sent while no dialog is open";
        EXPECT_EQ(anfrage.dialogID, m_dialogID) << ort << ": the dialog id is not echoed";
        EXPECT_EQ(anfrage.nachrichtennummer, m_nachrichtennummer + 1) << ort << ": message number";
    }
    const FinTS::Segment* hnhbs = erstes(anfrage.nachricht.segmente, QStringLiteral("HNHBS"));
    // A missing HNHBS compares as an empty string and fails.
    EXPECT_EQ(text(hnhbs, 0), QString::number(anfrage.nachrichtennummer)) << ort << ": HNHBS number";

    EXPECT_EQ(anfrage.pin, m_pin) << ort << ": PIN in the signature";
    // Compared every time, so an unset step TAN requires the request to carry none.
    EXPECT_EQ(anfrage.tan, schritt.tan) << ort << ": TAN in the signature";
    if (schritt.sicherheitsfunktion) {
        EXPECT_EQ(anfrage.sicherheitsfunktion, *schritt.sicherheitsfunktion) << ort << ": security function";
    }
    if (schritt.kennungen) {
        EXPECT_EQ(anfrage.kennungen(), *schritt.kennungen) << ort << ": segments";
    }
    if (schritt.erwartet) {
        QStringList erwartet;
        for (const FinTS::Segment& s : *schritt.erwartet)
            erwartet.append(vergleichstext(s, platzhalterDialogID, m_dialogID, schritt.nurKennung));
        QStringList gesendet;
        for (const FinTS::Segment& s : anfrage.segmente)
            gesendet.append(vergleichstext(s, platzhalterDialogID, m_dialogID, schritt.nurKennung));
        // Both sides are normalised the same way and joined into one text, so a difference in
        // count or order shows up as one diff.
        EXPECT_EQ(gesendet.join(u'\n').toStdString(), erwartet.join(u'\n').toStdString()) << ort;
    }
}

FinTSTransport::Sendeergebnis SkriptBank::beantworte(
    const FinTS::Nachricht& nachricht, const QString& adresse, const std::stop_token& stopp)
{
    Q_UNUSED(adresse);
    // What travels: the message written and read back, as the bank would see it.
    const std::optional<QByteArray> bytes = FinTS::daten(nachricht);
    if (!bytes) {
        // Recorded before the throw, so the test fails even if the exception is caught further up.
        ADD_FAILURE() << "the dialog handed over a message that cannot be encoded";
        throw FinTS::Zeichensatzfehler();
    }
    BankAnfrage anfrage;
    anfrage.nachricht = FinTSLeser::lies(*bytes);
    const FinTS::Segment* hnhbk = erstes(anfrage.nachricht.segmente, QStringLiteral("HNHBK"));
    // HNHBK element 2 is the dialog id and element 3 the message number; a missing or non-numeric
    // number reads as 0.
    anfrage.dialogID = text(hnhbk, 2);
    anfrage.nachrichtennummer = text(hnhbk, 3).toInt();
    const QList<FinTS::Segment> inhalt = innere(anfrage.nachricht);
    anfrage.segmente = geschaeftssegmente(inhalt);
    anfrage.sicherheitsfunktion = text(erstes(inhalt, QStringLiteral("HNSHK")), 1);
    const std::optional<Signatur> s = signatur(inhalt);
    EXPECT_TRUE(s.has_value()) << "a message without signature closing";
    if (s) {
        anfrage.pin = s->pin;
        anfrage.tan = s->tan;
    }
    // The signature head's element 2 must match the closing's element 0; if both segments are
    // missing, the two empty strings compare equal.
    EXPECT_EQ(text(erstes(inhalt, QStringLiteral("HNSHK")), 2), text(erstes(inhalt, QStringLiteral("HNSHA")), 0))
        << "security reference of signature head and closing";

    BankSchritt schritt;
    {
        std::lock_guard sperre(m_mutex);
        const qsizetype n = m_anfragen.size();
        // Appended before the end-of-script check, so `anfragen()` also lists a request the script
        // had no step for.
        m_anfragen.append(anfrage);
        if (n >= m_schritte.size()) {
            ADD_FAILURE() << "request " << n + 1
                          << " beyond the script: " << anfrage.kennungen().join(u' ').toStdString();
            throw FinTSTransport::Fehler::verbindungGescheitert(QStringLiteral("Das Skript der Bank ist zu Ende."));
        }
        // The step is copied so that the lock can be released before the hook runs or the bank
        // goes silent.
        schritt = m_schritte.at(n);
        const QString wo = schritt.name.isEmpty() ? QStringLiteral("request %1").arg(n + 1) : schritt.name;
        pruefe(schritt, anfrage, wo);
    }
    // Runs outside the lock, so a hook can call `anfragen()` or `fertig()` without deadlocking on
    // the non-recursive mutex.
    if (schritt.danach)
        schritt.danach();
    if (schritt.schweigen) {
        std::mutex mutex;
        std::condition_variable_any bedingung;
        std::unique_lock sperre(mutex);
        // The predicate is never true, so the wait returns only once a stop is requested; the
        // local mutex and condition exist only to block.
        bedingung.wait(sperre, stopp, [] { return false; });
        throw FinTSTransport::Fehler::abgebrochen();
    }
    // The dialog state stays untouched, so the next request is checked against the previous
    // answer.
    if (schritt.fehler)
        throw *schritt.fehler;

    std::lock_guard sperre(m_mutex);
    FinTS::Nachricht antwort;
    QString empfangen;
    if (schritt.vollstaendig) {
        empfangen = QString::fromLatin1(*schritt.vollstaendig);
        antwort = FinTSLeser::lies(*schritt.vollstaendig);
        // The dialog id of a replayed reply becomes the current one.
        m_dialogID = text(erstes(antwort.segmente, QStringLiteral("HNHBK")), 2);
    } else {
        // A new id is made only when a dialog opens; the second dialog of a run gets
        // "SKRIPTDIALOG2".
        if (anfrage.dialogID == u"0")
            m_dialogID = QStringLiteral("SKRIPTDIALOG%1").arg(++m_dialoge);
        FinTS::Dialogstand stand = FinTS::Dialogstand::neu(text(hnhbk, 2), QString(), QString());
        stand.dialogID = m_dialogID;
        stand.nachrichtennummer = anfrage.nachrichtennummer;
        FinTS::Zugang bank;
        // The answer echoes the request's message number and uses a fixed time, so the same script
        // always produces the same answers.
        antwort = FinTS::baueSigniert(stand, bank, QString(), std::nullopt, schritt.antwort, 1234567,
            QDateTime(QDate(2026, 11, 17), QTime(9, 30), Qt::UTC));
        empfangen = FinTS::schreibe(antwort);
    }
    m_nachrichtennummer = anfrage.nachrichtennummer;
    // HKEND closes the dialog, so the next request must open a new one with id "0".
    if (anfrage.segment(QStringLiteral("HKEND")))
        m_dialogID.clear();
    return { antwort, FinTSTransport::Mitschnitt { QString::fromLatin1(*bytes), empfangen, dauer, 200 } };
}

} // namespace pq::test
