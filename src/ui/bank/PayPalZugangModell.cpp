/*
 * Holds the PayPal credentials being edited and drives their test. Each setter changes m_zugang
 * and emits geaendert, and the view answers by redrawing. pruefenUndSichern runs the tester on a
 * background job with a copy of the credentials; beendet then either hands that copy to sichern
 * and closes, or records the error text. m_pruefnummer ties each job's callback to its test: the
 * destructor, abbrechen and each new test increase it, so a stale outcome is ignored.
 */
#include "ui/bank/PayPalZugangModell.h"

#include "paypal/PayPal.h"
#include "platform/Uebernimm.h"
#include "platform/UserError.h"

namespace pq {

PayPalZugangModell::PayPalZugangModell(QString kontoname, std::optional<PayPal::Zugang> vorhanden,
    std::function<void(const PayPal::Zugang&)> sichern, std::function<void()> close, Pruefer pruefer, QObject* parent)
    : QObject(parent)
    , m_kontoname(std::move(kontoname))
    , m_zugang(vorhanden.value_or(PayPal::Zugang {}))
    , m_sichern(std::move(sichern))
    , m_close(std::move(close))
    , m_pruefer(std::move(pruefer))
{
    if (!m_pruefer)
        m_pruefer = [](const PayPal::Zugang& zugang, std::stop_token stopp) { PayPal::pruefe(zugang, stopp); };
}

PayPalZugangModell::~PayPalZugangModell()
{
    // The number goes up before the job is stopped, so a callback that still arrives carries an
    // old number and is ignored.
    ++m_pruefnummer;
    if (m_auftrag)
        m_auftrag->stoppe();
}

namespace {

// Maps a field to a pointer to member, so text and setzeText share one switch. The last return
// covers values outside the enum.
QString PayPal::Zugang::*glied(PayPalZugangModell::Feld feld)
{
    using Feld = PayPalZugangModell::Feld;
    switch (feld) {
    case Feld::benutzer:
        return &PayPal::Zugang::benutzer;
    case Feld::passwort:
        return &PayPal::Zugang::passwort;
    case Feld::signatur:
        return &PayPal::Zugang::signatur;
    case Feld::clientID:
        return &PayPal::Zugang::clientID;
    case Feld::geheimnis:
        return &PayPal::Zugang::geheimnis;
    }
    return &PayPal::Zugang::benutzer;
}

} // namespace

QString PayPalZugangModell::text(Feld feld) const
{
    return m_zugang.*glied(feld);
}

PayPalZugangModell::Feld PayPalZugangModell::ersterFokus() const
{
    // Access through the REST API starts at the client ID; every other kind starts at the user
    // name.
    return m_zugang.art == PayPal::Zugangsart::restAPI ? Feld::clientID : Feld::benutzer;
}

void PayPalZugangModell::setzeArt(PayPal::Zugangsart art)
{
    if (art == m_zugang.art)
        return;
    m_zugang.art = art;
    // A result belongs to the kind it was tested with. A running test keeps running: its
    // outcome still concerns the copy it tests.
    if (m_pruefung.art != Pruefstand::Art::laeuft)
        m_pruefung = {};
    Q_EMIT geaendert();
}

void PayPalZugangModell::setzeText(Feld feld, const QString& text)
{
    QString& ziel = m_zugang.*glied(feld);
    // geaendert is emitted only when uebernimm returns true.
    if (uebernimm(ziel, text))
        Q_EMIT geaendert();
}

void PayPalZugangModell::setzeSandbox(bool sandbox)
{
    if (uebernimm(m_zugang.sandbox, sandbox))
        Q_EMIT geaendert();
}

QUrl PayPalZugangModell::anleitung() const
{
    return m_zugang.sandbox
        ? QUrl(QStringLiteral("https://developer.paypal.com/dashboard/accounts"))
        : QUrl(QStringLiteral("https://www.paypal.com/businessprofile/mytools/apiaccess/firstparty"));
}

QString PayPalZugangModell::hinweis() const
{
    if (m_zugang.art == PayPal::Zugangsart::restAPI)
        return QStringLiteral("Client-ID und Geheimnis gehören zu einer App im Entwicklerbereich von PayPal. Dort muss "
                              "unter „Features ▸ Add-on services“ zusätzlich der Haken bei „Transaction search“ "
                              "gesetzt sein, sonst gibt PayPal keine Umsätze heraus.");
    if (!m_zugang.sandbox)
        return QStringLiteral("Die drei Angaben stellt PayPal selbst aus: anmelden, die Seite „API-Zugriff“ öffnen und "
                              "„API-Signatur“ wählen. Pennyquill liest damit nur Umsätze und Kontostand; Zahlungen "
                              "sind darüber nicht möglich.");
    return QStringLiteral("Im Entwicklerbereich von PayPal unter „Testing Tools ▸ Sandbox Accounts“ das Geschäftskonto "
                          "aufklappen und „View/Edit account ▸ API credentials“ öffnen. Die Sandbox ist eine "
                          "Übungswelt mit erfundenem Geld – echte Umsätze stehen dort nicht.");
}

bool PayPalZugangModell::pruefenAktiv() const
{
    // A test is possible only when istLeer reports false and no test is running.
    return !m_zugang.istLeer() && m_pruefung.art != Pruefstand::Art::laeuft;
}

void PayPalZugangModell::pruefenUndSichern()
{
    if (!pruefenAktiv())
        return;
    // The copy keeps edits made during the test out of both what is tested and what is stored.
    const PayPal::Zugang kopie = m_zugang;
    // Example: if the last test was 3, this one is 4. If abbrechen then raises the counter to 5,
    // the callback for 4 is dropped.
    const quint64 nummer = ++m_pruefnummer;
    m_pruefung = { Pruefstand::Art::laeuft, {} };
    Q_EMIT geaendert();
    // The previous job has ended (the button is disabled while one runs); replacing it joins it.
    m_auftrag = std::make_unique<Hintergrundauftrag<void>>(
        [pruefer = m_pruefer, kopie](std::stop_token stopp) { pruefer(kopie, stopp); }, this,
        [this, nummer, kopie](const Hintergrundauftrag<void>::Ausgang& ausgang) {
            if (nummer == m_pruefnummer)
                beendet(ausgang, kopie);
        });
}

void PayPalZugangModell::beendet(const Hintergrundauftrag<void>::Ausgang& ausgang, const PayPal::Zugang& geprueft)
{
    // On success, the credentials handed to sichern are the tested copy, not the fields as they
    // are now. The sheet then closes.
    if (!ausgang.fehler) {
        m_pruefung = { Pruefstand::Art::gut, {} };
        Q_EMIT geaendert();
        if (m_sichern)
            m_sichern(geprueft);
        if (m_close)
            m_close();
        return;
    }
    // The failure becomes a text: a UserError's own text, a std::exception's what() read as UTF-8,
    // or a general message for anything else.
    QString text;
    try {
        std::rethrow_exception(ausgang.fehler);
    } catch (const UserError& e) {
        text = e.text();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Die Prüfung ist gescheitert.");
    }
    m_pruefung = { Pruefstand::Art::schlecht, text };
    Q_EMIT geaendert();
}

void PayPalZugangModell::abbrechen()
{
    // Whatever the running test still brings is dropped: credentials the user walked away
    // from are neither stored nor fetched with.
    ++m_pruefnummer;
    if (m_auftrag)
        m_auftrag->stoppe();
    // Only a running state is cleared; a shown good or bad result stays.
    if (m_pruefung.art == Pruefstand::Art::laeuft)
        m_pruefung = {};
    if (m_close)
        m_close();
}

} // namespace pq

#include "moc_PayPalZugangModell.cpp"
