#include "ui/orders/UeberweisungModell.h"

#include "formats/bank/Pain001Export.h"
#include "model/CSV.h"
#include "model/Eingabetext.h"
#include "model/IBAN.h"
#include "model/Kassenbuch.h"
#include "model/Sepazeichen.h"
#include "model/Skonto.h"
#include "model/Suchtext.h"
#include "model/Uuid.h"
#include "ui/orders/Auftragsstand.h"

using namespace Qt::StringLiterals;

namespace pq {
namespace {

// A text from an invoice for a field of `hoechstens` characters as the bank counts them (the
// count of the order's check): without control characters and direction marks, trimmed, and
// cut at a character boundary; `gekuerzt` is set when something was cut.
QString ueberweisungFeldtext(QStringView text, qsizetype hoechstens, bool mitZeilen, bool& gekuerzt)
{
    const QString sauber = Eingabetext::bereinigt(text, mitZeilen).trimmed();
    const QString passend = Eingabetext::gekappt(sauber, hoechstens, Sepazeichen::laenge);
    if (passend.size() == sauber.size())
        return sauber;
    gekuerzt = true;
    return passend.trimmed();
}

const QString ueberweisungGekuerzt = QStringLiteral(
    " Name oder Verwendungszweck waren länger, als die Bank sie nimmt, und sind gekürzt – bitte prüfen.");

} // namespace

UeberweisungModell::UeberweisungModell(Auftragsargumente argumente, Uhr uhr, Kennungen kennungen, QObject* parent)
    : Auftragsmodell(std::move(argumente), std::move(uhr), std::move(kennungen), parent)
{
    termin = m_uhr();
}

void UeberweisungModell::beimOeffnen()
{
    quelle = anfangskonto();
    if (!m_arg.vorlage) {
        Q_EMIT stateChanged();
        return;
    }
    const Zahlungsauftrag& v = *m_arg.vorlage;
    empfaenger = v.empfaenger;
    iban = IBAN::formatted(v.iban);
    bic = v.bic.value_or(QString());
    betrag = Skonto::geldText(v.betrag);
    zweck = v.zweck;
    sofort = !v.termin.has_value();
    termin = v.termin.value_or(m_uhr());
    tanVerfahren = v.tanVerfahren;
    inAusgangskorb = true;
    Q_EMIT stateChanged();
}

std::optional<Decimal> UeberweisungModell::betragWert() const
{
    return Kassenbuch::betrag(betrag, Kassenbuch::BetragOptionen::auftrag());
}

std::optional<QString> UeberweisungModell::textFehler() const
{
    const QString b = ohneBlanks(bic);
    return Auftragspruefung::textFehler(
        ohneBlanks(empfaenger), zweck.trimmed(), b.isEmpty() ? std::nullopt : std::optional<QString>(b));
}

std::optional<QString> UeberweisungModell::sendeFehler() const
{
    if (!quelle)
        return std::nullopt;
    for (const BankAccount& k : m_arg.konten)
        if (k.id == *quelle)
            return Auftragspruefung::vorfallFehler(Zahlungsauftrag::Art::ueberweisung, k);
    return std::nullopt;
}

Auftragspruefung::Laenge UeberweisungModell::zweckLaenge() const
{
    return Auftragspruefung::zweck(zweck.trimmed());
}

Auftragspruefung::Laenge UeberweisungModell::nameLaenge() const
{
    return Auftragspruefung::name(ohneBlanks(empfaenger));
}

bool UeberweisungModell::vollstaendig() const
{
    return !ohneBlanks(empfaenger).isEmpty() && IBAN::isValid(iban) && betragWert().has_value() && !textFehler();
}

bool UeberweisungModell::istTermin() const
{
    return !sofort && termin.toLocalTime().date() > m_uhr().toLocalTime().date();
}

std::optional<Zahlungsauftrag> UeberweisungModell::alsAuftrag() const
{
    const std::optional<Decimal> wert = betragWert();
    if (!vollstaendig() || !wert || !quelle)
        return std::nullopt;
    Zahlungsauftrag a;
    a.id = m_arg.vorlage ? m_arg.vorlage->id : m_kennungen();
    a.kontoID = *quelle;
    a.empfaenger = ohneBlanks(empfaenger);
    a.iban = IBAN::formatted(iban);
    const QString b = Suchtext::ohneBlanks(bic).toString();
    if (!b.isEmpty())
        a.bic = b;
    a.betrag = *wert;
    a.zweck = zweck.trimmed();
    if (!sofort)
        a.termin = termin;
    a.tanVerfahren = tanVerfahren;
    a.erstelltAm = m_arg.vorlage ? m_arg.vorlage->erstelltAm : m_uhr();
    a.art = Zahlungsauftrag::Art::ueberweisung;
    return a;
}

void UeberweisungModell::skontoAbziehen(const Decimal& prozent)
{
    const std::optional<Decimal> wert = betragWert();
    if (!wert)
        return;
    const Decimal abzug = Skonto::abzug(*wert, prozent);
    if (!(abzug > Decimal(0)))
        return;
    betrag = Skonto::geldText(*wert - abzug);
    const QString h = Skonto::hinweis(prozent, abzug);
    const QString z = zweck.trimmed();
    zweck = z.isEmpty() ? h : z + u'\n' + h;
    Q_EMIT stateChanged();
}

void UeberweisungModell::waehleKopfkonto(const QString& id)
{
    quelle = id;
    geaendert();
}

void UeberweisungModell::uebernimm(const Empfaenger& eintrag)
{
    uebernimmEmpfaenger(eintrag, empfaenger, iban, bic);
}

QString UeberweisungModell::fusszeilenHinweis() const
{
    // A template's order lies nowhere yet: its window tells what saving and sending do.
    if (const auto f = textFehler())
        return *f;
    if (const auto f = sendeFehler(); f && bankknopf())
        return *f;
    if (m_arg.vorlage && !m_arg.ausVorlage)
        return QStringLiteral(
            "Liegt im Ausgangskorb und ist nicht abgeschickt. Speichern übernimmt die Änderungen, Esc verwirft sie.");
    if (istTermin())
        return Auftragsstand::termin;
    if (inAusgangskorb)
        return QStringLiteral("Wird im Ausgangskorb abgelegt und nicht abgeschickt.");
    if (m_arg.absenden)
        return Auftragsstand::absendbar;
    return Auftragsstand::nochNichtAbsendbar;
}

bool UeberweisungModell::bankknopf() const
{
    return m_arg.absenden && !inAusgangskorb && !istTermin();
}

bool UeberweisungModell::nurSpeichern() const
{
    return inAusgangskorb || istTermin();
}

QString UeberweisungModell::speichernHilfe() const
{
    if (const auto f = textFehler())
        return *f;
    return vollstaendig() ? QStringLiteral("In den Ausgangskorb legen")
                          : QStringLiteral("Empfänger, gültige IBAN und Betrag fehlen noch");
}

QString UeberweisungModell::vorlagenVorschlag() const
{
    return ohneBlanks(empfaenger);
}

void UeberweisungModell::rechnungUebernehmen(const Rechnungsfund& fund, const QString& name)
{
    if (geschlossen())
        return; // a reading that ends after the window closed changes nothing
    switch (fund.art) {
    case Rechnungsfund::Art::giroCode:
        if (fund.giroCode) {
            giroCodeUebernehmen(*fund.giroCode, name);
            return;
        }
        break;
    case Rechnungsfund::Art::fliesstext:
        erkannteUebernehmen(fund.erkannt, name);
        return;
    case Rechnungsfund::Art::giroCodeAbgelehnt:
        meldung = Ablagemeldung { Ablagemeldung::Art::fehler, u"Import aus "_s + name, fund.grund };
        Q_EMIT stateChanged();
        return;
    case Rechnungsfund::Art::nichtsZuLesen:
        break;
    }
    meldung = Ablagemeldung { Ablagemeldung::Art::fehler, u"Nichts zu lesen in "_s + name,
        u"Eingescannte Rechnungen ohne Texterkennung sind für uns leere Seiten."_s };
    Q_EMIT stateChanged();
}

void UeberweisungModell::giroCodeUebernehmen(const GiroCodeDaten& g, const QString& name)
{
    bool gekuerzt = g.gekuerzt;
    empfaenger = ueberweisungFeldtext(g.empfaenger, Pain001Export::nameHoechstens, false, gekuerzt);
    iban = IBAN::formatted(g.iban);
    if (g.bic)
        bic = Eingabetext::bereinigt(*g.bic, false);
    if (g.betrag)
        betrag = CSV::decimalString(*g.betrag);
    if (g.verwendungszweck)
        zweck = ueberweisungFeldtext(*g.verwendungszweck, Pain001Export::zweckHoechstens, false, gekuerzt);
    const QString zusatz = gekuerzt ? ueberweisungGekuerzt : QString();
    if (!g.waehrung || *g.waehrung == u"EUR")
        meldung = Ablagemeldung { Ablagemeldung::Art::erfolg, u"Import aus "_s + name,
            u"GiroCode gelesen – die Angaben stammen vom Rechnungssteller."_s + zusatz };
    else
        meldung = Ablagemeldung { Ablagemeldung::Art::fehler, u"Import aus "_s + name,
            u"GiroCode gelesen – Achtung: Der Betrag lautet auf "_s + *g.waehrung + u", nicht auf Euro."_s + zusatz };
    Q_EMIT stateChanged();
}

void UeberweisungModell::fliesstextLesen(const QString& text, const QString& quelle)
{
    erkannteUebernehmen(InvoiceScan::erkenne(text), quelle);
}

void UeberweisungModell::erkannteUebernehmen(const ErkannteRechnung& r, const QString& name)
{
    if (r.istLeer()) {
        meldung = Ablagemeldung { Ablagemeldung::Art::fehler, u"Keine Zahlungsdaten in "_s + name,
            u"Weder IBAN noch Betrag ließen sich belegen."_s };
        Q_EMIT stateChanged();
        return;
    }
    bool gekuerzt = false;
    if (r.iban)
        iban = IBAN::formatted(*r.iban);
    if (r.bic && bic.isEmpty())
        bic = Eingabetext::bereinigt(*r.bic, false);
    if (r.betrag)
        betrag = CSV::decimalString(*r.betrag);
    if (r.verwendungszweck && zweck.isEmpty())
        zweck = ueberweisungFeldtext(*r.verwendungszweck, Pain001Export::zweckHoechstens, false, gekuerzt);
    if (r.empfaenger && empfaenger.isEmpty())
        empfaenger = ueberweisungFeldtext(*r.empfaenger, Pain001Export::nameHoechstens, false, gekuerzt);
    meldung = Ablagemeldung { Ablagemeldung::Art::hinweis, u"Import aus "_s + name,
        u"Aus dem Fließtext gelesen – bitte vor dem Absenden prüfen."_s
            + (gekuerzt ? ueberweisungGekuerzt : QString()) };
    Q_EMIT stateChanged();
}

void UeberweisungModell::nichtsInDerZwischenablage()
{
    meldung = Ablagemeldung { Ablagemeldung::Art::fehler, u"Nichts Lesbares in der Zwischenablage"_s,
        u"Kopieren Sie die Rechnung als Datei, als PDF, als Bild oder den Text der E-Mail."_s };
    Q_EMIT stateChanged();
}

void UeberweisungModell::ablageGesehen(int stand, const std::optional<Zwischenablage::Vorschau>& vorschau)
{
    if (stand == ablageStand)
        return;
    ablageStand = stand;
    ablageVorschau = vorschau;
    Q_EMIT stateChanged();
}

} // namespace pq

#include "moc_UeberweisungModell.cpp"
