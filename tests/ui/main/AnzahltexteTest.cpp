/*
 * Gathers count-before-noun texts into one table checked case by case: the shared helper, the
 * fetch summary, the confirmations for clearing postings and removing an account or group, the
 * group tooltip and the overview count. anzahltextKonto makes an account with a chosen number of
 * empty postings, so each text sees exactly the count under test.
 */
#include "app/AbrufSteuerung.h"
#include "model/AccountGroup.h"
#include "model/BankAccount.h"
#include "platform/Anzahltext.h"
#include "ui/main/Hauptzustand.h"
#include "ui/sidebar/KontenUebersichtModell.h"
#include "ui/sidebar/Sidebartexte.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// The name serves as id and display name; the postings are default ones, as only their number
// matters here.
BankAccount anzahltextKonto(const char* name, int umsaetze)
{
    BankAccount k;
    k.id = QString::fromUtf8(name);
    k.displayName = QString::fromUtf8(name);
    for (int i = 0; i < umsaetze; ++i)
        k.postings.append(Posting {});
    return k;
}

} // namespace

// Every text that puts a count before a noun: singular for exactly one, plural otherwise.
TEST(Anzahltexte, EinsIstEinzahlUeberall)
{
    struct Fall
    {
        const char* wo;
        QString text;
        QString erwartet;
    };
    // One group with one account holding one posting, so both counts in the remove-group text are
    // one.
    AccountGroup eins;
    eins.name = u"Bank"_s;
    eins.accounts = { anzahltextKonto("Giro", 1) };
    // The section calls keep only the part before the first comma, dot or colon, which holds the
    // count; in the fetch summary the second count shows even at zero, while the four trailing
    // zeros add nothing.
    const QList<Fall> faelle {
        { "helper 1", Anzahltext::mit(1, u"Konto", u"Konten"), u"1 Konto"_s },
        { "helper 0", Anzahltext::mit(0, u"Konto", u"Konten"), u"0 Konten"_s },
        { "helper 2", Anzahltext::mit(2, u"Konto", u"Konten"), u"2 Konten"_s },
        { "fetch summary", AbrufSteuerung::teile({ 1, 1, 0, 0, 0, 0 }).join(u", "), u"1 neuer Umsatz, 1 bestätigt"_s },
        { "fetch summary 2", AbrufSteuerung::teile({ 2, 0, 0, 0, 0, 0 }).join(u", "),
            u"2 neue Umsätze, 0 bestätigt"_s },
        { "clear postings", Hauptzustand::umsaetzeLoeschenText(anzahltextKonto("A", 1)).section(u',', 0, 0),
            u"1 Umsatz wird entfernt"_s },
        { "clear postings 2", Hauptzustand::umsaetzeLoeschenText(anzahltextKonto("A", 2)).section(u',', 0, 0),
            u"2 Umsätze werden entfernt"_s },
        { "remove account", Hauptzustand::kontoEntfernenText(anzahltextKonto("A", 1)).section(u'.', 0, 0),
            u"Das Konto verschwindet mit 1 Umsatz aus Pennyquill"_s },
        { "remove account 3", Hauptzustand::kontoEntfernenText(anzahltextKonto("A", 3)).section(u'.', 0, 0),
            u"Das Konto verschwindet mit allen 3 Umsätzen aus Pennyquill"_s },
        { "remove group", Hauptzustand::gruppeEntfernenText(eins).section(u':', 0, 0),
            u"Mit dem Bereich wird 1 Konto gelöscht, dazu 1 Umsatz"_s },
        { "group tooltip", Sidebartexte::gruppenhilfe(u"Bank"_s, 1), u"Bank\n1 Konto\nRechtsklick zum Bearbeiten"_s },
        { "group tooltip 0", Sidebartexte::gruppenhilfe(u"Bank"_s, 0),
            u"Bank\n0 Konten\nRechtsklick zum Bearbeiten"_s },
        { "overview count", KontenUebersichtModell::anzahlText(3), u"3 Konten"_s },
    };
    for (const Fall& f : faelle) {
        // SCOPED_TRACE names the failing case in each message.
        SCOPED_TRACE(f.wo);
        EXPECT_EQ(f.text, f.erwartet);
    }
}
