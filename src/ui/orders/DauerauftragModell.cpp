/*
 * Holds the standing-order form state and decides what the window's footer offers. The constructor
 * sets both dates to the injected clock's time. beimOeffnen then either moves them to the next
 * date of the execution day or copies a stored order. Every change passes through geaendert, which
 * first points the settings watch at the debit account's bank code and then emits stateChanged.
 * Rhythms, days and hints are recomputed from the stored bank parameters on each call, while
 * fall() classifies the order and the footer text, buttons and sende all branch on it.
 */
#include "ui/orders/DauerauftragModell.h"

#include "fints/dialog/BankZugangSpeicher.h"
#include "model/Dauerauftragsplan.h"
#include "model/Uuid.h"
#include "platform/Einstellungen.h"
#include "ui/orders/Auftragsstand.h"

#include <QTimeZone>

namespace pq {
DauerauftragModell::DauerauftragModell(
    Auftragsargumente argumente, Einstellungen& einstellungen, Uhr uhr, Kennungen kennungen, QObject* parent)
    : Auftragsmodell(std::move(argumente), std::move(uhr), std::move(kennungen), parent)
    , m_einstellungen(einstellungen)
{
    // Equal dates at the start make the check that the last date is not before the first hold
    // before opening.
    ersteAusfuehrung = m_uhr();
    letzteAusfuehrung = ersteAusfuehrung;
}

DauerauftragModell::~DauerauftragModell()
{
    // Drops the watch on the settings key of the bank last observed.
    QObject::disconnect(m_parameterVerbindung);
}

void DauerauftragModell::beimOeffnen()
{
    quelle = anfangskonto();
    // Without a stored order the form starts new: only the debit account and the dates are set.
    if (!m_arg.vorlage) {
        // When naechsterTag yields nothing, both dates stay at the clock's time from the
        // constructor.
        if (const auto tag = Dauerauftragsplan::naechsterTag(ausfuehrungstag, m_uhr(), QTimeZone::systemTimeZone())) {
            ersteAusfuehrung = *tag;
            letzteAusfuehrung = *tag;
        }
        geaendert();
        return;
    }
    const Zahlungsauftrag& v = *m_arg.vorlage;
    uebernimmZahlung(v);
    // Fields the stored order lacks fall back to monthly, day 1 and the current time.
    rhythmus = v.rhythmus.value_or(Rhythmus::monatlich);
    ausfuehrungstag = v.ausfuehrungstag.value_or(1);
    ersteAusfuehrung = v.ersteAusfuehrung.value_or(m_uhr());
    unbegrenzt = !v.letzteAusfuehrung.has_value();
    // No last date means unlimited; the hidden last date then copies the first date (or now), so
    // switching limits on starts from a valid range.
    letzteAusfuehrung = v.letzteAusfuehrung ? *v.letzteAusfuehrung : v.ersteAusfuehrung.value_or(m_uhr());
    tanVerfahren = v.tanVerfahren;
    // A stored order opens filed under "Geplant", which fall() treats as the geplant case unless
    // the bank holds it.
    inGeplant = true;
    geaendert();
}

void DauerauftragModell::geaendert()
{
    // The watch is updated before the signal, so listeners already see the parameters of the new
    // bank.
    beobachteParameter();
    Q_EMIT stateChanged();
}

std::optional<QString> DauerauftragModell::bankleitzahl() const
{
    const std::optional<BankAccount> konto = kontoMit(quelle);
    return konto ? std::optional<QString>(konto->bankCode()) : std::nullopt;
}

void DauerauftragModell::beobachteParameter()
{
    const std::optional<QString> blz = bankleitzahl();
    // The same bank code, or none both times, keeps the existing connection; switching between two
    // accounts of one bank does not reconnect.
    if (blz == m_beobachtet)
        return;
    QObject::disconnect(m_parameterVerbindung);
    m_beobachtet = blz;
    // The key joins the prefix with the code, e.g. "dauerauftrag." and "12345678" give
    // "dauerauftrag.12345678"; a change there only emits stateChanged, since the form fields are
    // unchanged.
    if (blz)
        m_parameterVerbindung = m_einstellungen.beiAenderung(
            QStringLiteral("dauerauftrag.") + *blz, this, [this] { Q_EMIT stateChanged(); });
}

std::optional<FinTS::Dauerauftragsparameter> DauerauftragModell::bankparameter() const
{
    const std::optional<QString> blz = bankleitzahl();
    if (!blz)
        return std::nullopt;
    // Read from the settings on every call, so the lists follow what was stored at the last logon.
    return Dauerauftragsspeicher::fuer(*blz, m_einstellungen);
}

QList<DauerauftragModell::Rhythmus> DauerauftragModell::rhythmen() const
{
    const auto p = bankparameter();
    // Without parameters both lists are empty; the current rhythm is passed along with them.
    return Dauerauftragsplan::erlaubteRhythmen(
        p ? p->turnusMonate : QList<int>(), p ? p->turnusWochen : QList<int>(), rhythmus);
}

QString DauerauftragModell::rhythmusHilfe() const
{
    const auto p = bankparameter();
    // The weekly hint appears only when parameters exist and rule out weekly orders.
    return p && !p->kannWoechentlich() ? QStringLiteral("Dieses Haus führt keine wöchentlichen Daueraufträge")
                                       : QStringLiteral("Wie oft die Bank zahlen soll");
}

bool DauerauftragModell::mitTag() const
{
    return monate(rhythmus).has_value();
}

QList<int> DauerauftragModell::tage() const
{
    const auto p = bankparameter();
    return Dauerauftragsplan::erlaubteTage(p ? p->ausfuehrungstage : QList<int>(), ausfuehrungstag);
}

QString DauerauftragModell::tagHilfe() const
{
    return ausfuehrungstag == Dauerauftragsplan::monatsletzter
        ? QStringLiteral("Die Bank zahlt am letzten Tag des Monats")
        : QStringLiteral("Im Februar rückt ein später Tag auf den Monatsletzten");
}

void DauerauftragModell::waehleRhythmus(Rhythmus neu)
{
    if (rhythmus == neu)
        return;
    rhythmus = neu;
    geaendert();
}

void DauerauftragModell::waehleTag(int tag)
{
    if (ausfuehrungstag == tag)
        return;
    ausfuehrungstag = tag;
    // Only the first date moves; the last date stays, so a limited order whose last date now lies
    // before the first becomes incomplete.
    if (const auto naechster = Dauerauftragsplan::naechsterTag(tag, m_uhr(), QTimeZone::systemTimeZone()))
        ersteAusfuehrung = *naechster;
    geaendert();
}

void DauerauftragModell::waehleKopfkonto(const QString& id)
{
    quelle = id;
    geaendert();
}

std::optional<QString> DauerauftragModell::sendeFehler() const
{
    // A change of an order the bank holds goes out as another segment.
    if (fall() != Fall::einrichten)
        return std::nullopt;
    return vorfallFehler(Zahlungsauftrag::Art::dauerauftrag, quelle);
}

bool DauerauftragModell::vollstaendig() const
{
    // The dates matter only when limited: erste 1 March and letzte 1 February fail unless
    // unbegrenzt.
    return zahlungVollstaendig() && (unbegrenzt || letzteAusfuehrung >= ersteAusfuehrung) && !textFehler();
}

std::optional<Zahlungsauftrag> DauerauftragModell::alsAuftrag() const
{
    const std::optional<Decimal> wert = betragWert();
    if (!vollstaendig() || !wert || !quelle)
        return std::nullopt;
    Zahlungsauftrag a = zahlung(*quelle, *wert, Zahlungsauftrag::Art::dauerauftrag);
    a.tanVerfahren = tanVerfahren;
    a.rhythmus = rhythmus;
    // The day goes into the order only for rhythms counted in months.
    if (monate(rhythmus))
        a.ausfuehrungstag = ausfuehrungstag;
    a.ersteAusfuehrung = ersteAusfuehrung;
    if (!unbegrenzt)
        a.letzteAusfuehrung = letzteAusfuehrung;
    // Carries the stored order's bank reference, which a change at the bank needs.
    if (m_arg.vorlage)
        a.bankauftrag = m_arg.vorlage->bankauftrag;
    return a;
}

DauerauftragModell::Fall DauerauftragModell::fall() const
{
    // The checks follow the enum's order, so a held order never counts as geplant even with the
    // switch on.
    const bool gehalten = m_arg.vorlage && m_arg.vorlage->istBeiDerBank();
    if (gehalten && m_arg.aendern)
        return Fall::aendernBeiBank;
    if (gehalten)
        return Fall::gehalten;
    if (inGeplant || m_arg.vorlage)
        return Fall::geplant;
    if (m_arg.absenden)
        return Fall::einrichten;
    return Fall::nichtAbsendbar;
}

QString DauerauftragModell::fusszeilenHinweis() const
{
    // A text error wins over a send error, and both win over the case's explanation.
    if (const auto f = textFehler())
        return *f;
    if (const auto f = sendeFehler())
        return *f;
    switch (fall()) {
    case Fall::aendernBeiBank:
        return QStringLiteral("\u201EWeiter\u201C ändert den Dauerauftrag bei der Bank. Dafür geht das ganze Dokument "
                              "neu hinaus, und vor der Freigabe prüft die Bank, ob der Empfängername zum Konto passt.");
    case Fall::gehalten:
        return QStringLiteral("Dieser Dauerauftrag liegt bei der Bank. Was Sie hier ändern, ändert ihn dort nicht. "
                              "Löschen geht unter \u201EGeplant\u201C.");
    case Fall::geplant:
        return QStringLiteral("Wird unter \u201EGeplant\u201C abgelegt und nicht abgeschickt. Ausgeführt wird ein "
                              "Dauerauftrag später von der Bank, nicht von Pennyquill.");
    case Fall::einrichten:
        return QStringLiteral("\u201EWeiter\u201C richtet den Dauerauftrag bei der Bank ein. Ausgeführt wird er dann "
                              "von ihr, nicht von Pennyquill.");
    case Fall::nichtAbsendbar:
        break;
    }
    return Auftragsstand::nochNichtAbsendbar;
}

bool DauerauftragModell::nurSpeichern() const
{
    const Fall f = fall();
    return f == Fall::gehalten || f == Fall::geplant;
}

bool DauerauftragModell::bankknopf() const
{
    const Fall f = fall();
    return f == Fall::aendernBeiBank || f == Fall::einrichten;
}

QString DauerauftragModell::speichernHilfe() const
{
    if (const auto f = textFehler())
        return *f;
    return vollstaendig() ? QStringLiteral("Unter \u201EGeplant\u201C ablegen")
                          : QStringLiteral("Empfänger, gültige IBAN und Betrag fehlen noch");
}

void DauerauftragModell::sende()
{
    // Every case but a change at the bank goes through the base class's sending.
    if (fall() != Fall::aendernBeiBank) {
        Auftragsmodell::sende();
        return;
    }
    if (!absendebereit())
        return;
    const auto auftrag = alsAuftrag();
    if (!auftrag)
        return;
    // Reached only in aendernBeiBank, which requires a change action, so the callable is set; the
    // window closes after handing the order over.
    m_arg.aendern(*auftrag);
    schliesse();
}

} // namespace pq

#include "moc_DauerauftragModell.cpp"
