// Shows the sheets for accounts and groups (new account, account editor, group editor) and the
// PayPal access sheet over a small window and on a full 1440×900 screen, and saves each as a
// PNG into the folder given as the first argument.
// Run under a virtual X server (xvfb-run); not a test.

#include "model/BankDirectory.h"
#include "support/Aufnahmehilfe.h"
#include "ui/bank/AccountEditView.h"
#include "ui/bank/GroupEditView.h"
#include "ui/bank/KontoAnlegenView.h"
#include "ui/bank/PayPalZugangView.h"
#include "ui/common/Auswahlfelder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

using namespace pq;
using test::speichere;

namespace {

QFuture<void> nichts(const auto&)
{
    return QtFuture::makeReadyFuture();
}

void tippe(QLineEdit* feld, const QString& text)
{
    feld->selectAll();
    QTest::keyClicks(feld, text);
}

BankAccount giro()
{
    BankAccount k = BankAccount::neu(
        QStringLiteral("10020030"), QStringLiteral("DE27100200300012345678"), QStringLiteral("Giro Direkt"));
    k.iban = QStringLiteral("DE27 1002 0030 0012 3456 78");
    k.bic = QStringLiteral("TESTDEBBXXX");
    k.accountNumber = QStringLiteral("12345678");
    k.productName = QStringLiteral("Privatgirokonto");
    k.owner = QStringLiteral("Erika Mustermann");
    k.kontoart = QStringLiteral("Girokonto");
    k.balance = Decimal::parse(QStringLiteral("2481.37")).value();
    k.colorName = QStringLiteral("blau");
    k.symbolName = QStringLiteral("building.columns");
    return k;
}

} // namespace

int main(int argc, char** argv)
{
    const auto aufnahme = test::Aufnahmehilfe::beginne(argc, argv);
    if (!aufnahme)
        return 2;
    QApplication app(argc, argv);
    const QDir& ziel = aufnahme->ziel();
    bool ok = true;

    // A bank list of one bank, so the bank rows show a name, a BIC and an address.
    QTemporaryDir ordner;
    {
        QFile datei(ordner.filePath(QStringLiteral("banken.json")));
        if (!datei.open(QIODevice::WriteOnly))
            return 1;
        datei.write(R"({"10020030":{"n":"Testbank","o":"Berlin","b":"TESTDEBBXXX",)"
                    R"("u":"https://fints.testbank.example/pintan"}})");
        datei.close();
        BankDirectory::setzeQuellen({ datei.fileName(), ordner.filePath(QStringLiteral("leer")), QString() });
    }
    const QStringList gruppen { QStringLiteral("Testbank"), QStringLiteral("Bargeld") };
    const QList<BankAccount> vorhandene { giro() };

    for (const QSize groesse : { QSize(700, 520), QSize(1440, 900) }) {
        const QString masz = QStringLiteral("%1x%2").arg(groesse.width()).arg(groesse.height());
        QMainWindow fenster;
        fenster.resize(groesse);
        fenster.show();
        QTest::qWaitForWindowExposed(&fenster);
        auto zeige = [&](QDialog& blatt, const QString& name) {
            blatt.open();
            QTest::qWaitForWindowExposed(&blatt);
            ok &= speichere(&blatt, ziel, name + QLatin1Char('-') + masz);
        };

        // New account: the cash book as it opens, a bank account whose IBAN the tree holds,
        // a new bank account into a new group, and PayPal.
        {
            KontoAnlegenView blatt(gruppen, QStringLiteral("Bargeld"), vorhandene, {}, {}, {}, &fenster);
            zeige(blatt, QStringLiteral("konto-anlegen-leer"));
        }
        {
            KontoAnlegenView blatt(gruppen, QStringLiteral("Girokonto"), vorhandene, {}, {}, {}, &fenster);
            tippe(blatt.nameFeld(), QStringLiteral("Zweitkonto"));
            blatt.modell().setzeOffline(false);
            tippe(blatt.ibanFeld(), QStringLiteral("DE27 1002 0030 0012 3456 78"));
            zeige(blatt, QStringLiteral("konto-anlegen-gibt-es-schon"));
        }
        {
            KontoAnlegenView blatt(gruppen, QStringLiteral("Girokonto"), vorhandene, {}, {}, {}, &fenster);
            tippe(blatt.nameFeld(), QStringLiteral("Tagesgeld"));
            blatt.modell().setzeOffline(false);
            tippe(blatt.ibanFeld(), QStringLiteral("DE62 1002 0030 0011 1111 11"));
            tippe(blatt.kontostandFeld(), QStringLiteral("1.234,56"));
            blatt.modell().setzeGruppe(QString());
            blatt.modell().setzeNeueGruppe(QStringLiteral("Rücklagen"));
            zeige(blatt, QStringLiteral("konto-anlegen-bank"));
        }
        {
            KontoAnlegenView blatt(gruppen, QStringLiteral("Girokonto"), vorhandene, {}, {}, {}, &fenster);
            blatt.modell().setzeOffline(false);
            zeige(blatt, QStringLiteral("konto-anlegen-ohne-iban"));
        }
        {
            KontoAnlegenView blatt(gruppen, QStringLiteral("PayPal"), vorhandene, {}, {}, {}, &fenster);
            zeige(blatt, QStringLiteral("konto-anlegen-paypal"));
        }

        // Account editor: a bank account, and an offline account with a balance that is no number.
        {
            AccountEditView blatt(giro(), nichts<Kontoeinstellungen>, {}, &fenster);
            zeige(blatt, QStringLiteral("konto-bearbeiten-bank"));
        }
        {
            BankAccount kasse = BankAccount::neu(
                QStringLiteral("offline"), QStringLiteral("0badf00d"), QStringLiteral("Bargeldkasse"));
            kasse.offline = true;
            kasse.aufgeloest = true;
            kasse.balance = Decimal::parse(QStringLiteral("-12.3")).value();
            AccountEditView blatt(kasse, nichts<Kontoeinstellungen>, {}, &fenster);
            tippe(blatt.kontostandFeld(), QStringLiteral("1 234,56"));
            zeige(blatt, QStringLiteral("konto-bearbeiten-offline"));
        }

        // Group editor, with totals in two currencies.
        {
            BankAccount dollar
                = BankAccount::neu(QStringLiteral("offline"), QStringLiteral("usd"), QStringLiteral("USD"));
            dollar.currencyCode = QStringLiteral("USD");
            dollar.balance = Decimal::parse(QStringLiteral("310")).value();
            const AccountGroup gruppe { QStringLiteral("testbank"), QStringLiteral("Testbank"), std::nullopt,
                QStringLiteral("gruen"), { giro(), dollar }, {} };
            GroupEditView blatt(gruppe, nichts<AccountGroup>, {}, &fenster);
            zeige(blatt, QStringLiteral("gruppe-bearbeiten"));
        }

        // PayPal access, as it opens after a PayPal account was added.
        {
            PayPalZugangView blatt(QStringLiteral("PayPal"), std::nullopt, {}, {}, {}, &fenster);
            zeige(blatt, QStringLiteral("paypal-zugang"));
        }
    }
    BankDirectory::setzeQuellen({});
    return ok ? 0 : 1;
}
