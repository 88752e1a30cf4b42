/*
 * Builders and fixtures for the account page tests: postings and accounts with fixed defaults, a
 * printer that records statements, and Seite. Seite is a page model with a settable clock whose
 * actions only append their arguments to lists. Tests change Seite's fields, call the model, then
 * read the lists to see which action fired and with what.
 */
#pragma once

#include "model/BankAccount.h"
#include "model/KontoDruck.h"
#include "platform/Einstellungen.h"
#include "support/ModelTestHilfen.h"
#include "ui/account/KontoseiteModell.h"

#include <QTemporaryDir>

namespace pq::test {

// Keeps the statements instead of printing them.
struct Druckfang : Kontodrucker
{
    // One entry per drucken call, in call order.
    QList<KontoDruck::Auszug> auszuege;
    void drucken(const KontoDruck::Auszug& auszug) override { auszuege.append(auszug); }
};

inline Posting umsatz(const char* id, const QDateTime& wann, const char* betrag, bool vorgemerkt = false,
    const char* name = "Laden", const char* zweck = "Einkauf")
{
    Posting p;
    p.id = QString::fromUtf8(id);
    // Stored in UTC whatever the time zone of wann. The amount is parsed from its decimal string
    // by d, and the currency is always EUR.
    p.bookingDate = wann.toUTC();
    p.amount = d(betrag);
    p.currencyCode = QStringLiteral("EUR");
    p.counterpartyName = QString::fromUtf8(name);
    p.purpose = QString::fromUtf8(zweck);
    p.isPending = vorgemerkt;
    return p;
}

inline BankAccount girokonto(const char* id = "10020030:1", QList<Posting> umsaetze = {}, const char* saldo = "100")
{
    BankAccount k;
    k.id = QString::fromUtf8(id);
    k.displayName = QStringLiteral("Girokonto");
    // Balance 100 unless given.
    k.balance = d(saldo);
    k.postings = std::move(umsaetze);
    return k;
}

inline BankAccount kasse(const char* id = "offline:kasse", QList<Posting> umsaetze = {})
{
    // Same builder with balance 50. The offline flag marks it as hand-kept, the kind of account on
    // which the page allows entering postings.
    BankAccount k = girokonto(id, std::move(umsaetze), "50");
    k.displayName = QStringLiteral("Kasse");
    k.offline = true;
    return k;
}

// A page model with a fake clock, its own settings file and every action recorded.
struct Seite
{
    // Declared before einstellungen, whose file lies in it, so the folder exists first and is
    // removed last.
    QTemporaryDir tmp;
    Einstellungen einstellungen { tmp.filePath(QStringLiteral("e.conf")) };
    UIState ui;
    // The model's clock returns this value, so a test moves time by assigning to it.
    QDateTime jetzt = lokal(2026, 5, 15, 12, 0);
    Druckfang drucker;
    QStringList gesehen;
    QList<std::pair<QString, std::optional<QString>>> zugewiesen;
    QList<std::pair<QString, Posting>> erfasst;
    QList<std::pair<QString, Posting>> geaendert;
    QList<std::pair<QString, QString>> geloescht;
    QStringList abgerufen;
    QStringList kopiert;
    QList<std::pair<QString, std::optional<QString>>> fenster;
    std::shared_ptr<const Umsatzfilter> vorbereitet; // what the store would hand out
    // Constructed last: aktionen() runs while it is initialised, and its lambdas write into the
    // lists above.
    KontoseiteModell modell { ui, einstellungen, aktionen(), [this] { return jetzt; }, berlin };

    Seite()
    {
        einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
        modell.setzeDrucker(&drucker);
        modell.setzeVerzeichnis(BankDirectory {});
    }

    KontoseiteModell::Aktionen aktionen()
    {
        KontoseiteModell::Aktionen a;
        a.assign = [this](const QString& u, const std::optional<QString>& k) { zugewiesen.append({ u, k }); };
        a.markiereGesehen = [this](const QString& k) { gesehen.append(k); };
        a.erfasseUmsatz = [this](const QString& k, const Posting& p) { erfasst.append({ k, p }); };
        a.aendereUmsatz = [this](const QString& k, const Posting& p) { geaendert.append({ k, p }); };
        a.loescheUmsatz = [this](const QString& k, const QString& u) { geloescht.append({ k, u }); };
        a.rufePayPalAb = [this](const BankAccount& k) { abgerufen.append(QStringLiteral("paypal:") + k.id); };
        a.bankAbrufen = [this](const BankAccount& k) { abgerufen.append(QStringLiteral("bank:") + k.id); };
        a.oeffneFenster = [this](const QString& id, const std::optional<QString>& w) { fenster.append({ id, w }); };
        a.kopiere = [this](const QString& t) { kopiert.append(t); };
        // Hands out vorbereitet, which stays null until a test sets it.
        a.vorbereiteteUmsaetze = [this](const BankAccount&, const QTimeZone&) { return vorbereitet; };
        return a;
    }

    // Shows the page with the account.
    void zeige(const BankAccount& konto)
    {
        modell.setzeKonto(konto);
        modell.erscheint();
    }
};

} // namespace pq::test
