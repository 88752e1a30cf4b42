// Tab walks every order window's inputs in the order they stand: payee, account, BIC, amount,
// purpose, then what the kind adds. The chain is read from the window as Qt keeps it.

#include "model/GlaeubigerID.h"
#include "platform/Einstellungen.h"
#include "ui/orders/DauerauftragFenster.h"
#include "ui/orders/FremdwaehrungFenster.h"
#include "ui/orders/LastschriftView.h"
#include "ui/orders/UeberweisungFenster.h"
#include "ui/orders/UmbuchungFenster.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

Auftragsargumente fkArgumente()
{
    BankAccount giro = BankAccount::neu(u"12030000"_s, u"1"_s, u"Giro"_s);
    giro.iban = u"DE02120300000000202051"_s;
    BankAccount tagesgeld = BankAccount::neu(u"12030000"_s, u"2"_s, u"Tagesgeld"_s);
    tagesgeld.iban = u"DE02120300000000202052"_s;
    Auftragsargumente a;
    a.konten = { giro, tagesgeld };
    a.vorauswahl = giro.id;
    a.speichern = [](const Zahlungsauftrag&) {};
    a.alsVorlage = [](const QString&, const std::optional<QString>&, const Zahlungsauftrag&) {};
    return a;
}

// The widgets Tab stops at, named by object name (or class), in the window's focus chain.
QStringList fkKette(QWidget& fenster)
{
    QStringList namen;
    QWidget* w = &fenster;
    for (int i = 0; i < 2000; ++i) {
        w = w->nextInFocusChain();
        if (w == &fenster)
            break;
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        namen.append(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    return namen;
}

} // namespace

// One row a window: the header's account, the payment rows the windows share (built once for
// all), what the kind adds, the footer.
TEST(AuftragsfensterFokus, TabFollowsTheRowsInEveryOrderWindow)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    Einstellungen einstellungen(ordner.filePath(u"einstellungen.ini"_s));
    einstellungen.setzen(GlaeubigerID::schluessel(), u"DE98ZZZ09999999999"_s);
    UeberweisungFenster ueberweisung(new UeberweisungModell(fkArgumente()));
    DauerauftragFenster dauerauftrag(new DauerauftragModell(fkArgumente(), einstellungen));
    LastschriftView lastschrift(new LastschriftModell(fkArgumente(), einstellungen));
    FremdwaehrungFenster fremdwaehrung(new FremdwaehrungModell(fkArgumente()));
    UmbuchungFenster umbuchung(new UmbuchungModell(fkArgumente()));
    const std::pair<QWidget*, const char*> faelle[] = {
        { &ueberweisung,
            "belastetesKonto empfaengerName iban bic betrag skonto zweck sofort termin kalenderKnopf tanVerfahren "
            "einfuegen zahnrad schliessen bestaetigen" },
        { &dauerauftrag,
            "belastetesKonto empfaengerName iban bic betrag zweck rhythmus ausfuehrungstag kalenderKnopf unbegrenzt "
            "kalenderKnopf tanVerfahren zahnrad schliessen bestaetigen" },
        { &lastschrift,
            "belastetesKonto empfaengerName iban bic betrag zweck mandatsreferenz kalenderKnopf art rhythmus sequenz "
            "kalenderKnopf zahnrad schliessen bestaetigen" },
        { &fremdwaehrung,
            "belastetesKonto empfaengerName strasse ort land konto bic bankName bankStrasse bankOrt betrag waehrung "
            "gebuehren zweck tanVerfahren zahnrad schliessen bestaetigen" },
        { &umbuchung, "belastetesKonto ziel betrag zweck tanVerfahren zahnrad schliessen bestaetigen" },
    };
    for (const auto& [fenster, erwartet] : faelle) {
        SCOPED_TRACE(fenster->objectName().toStdString());
        EXPECT_EQ(fkKette(*fenster).join(u' '), QString::fromUtf8(erwartet));
    }
}
