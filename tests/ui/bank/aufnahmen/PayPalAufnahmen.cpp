// Shows the PayPal access sheet in its states over a small window and on a full 1440×900
// screen, and saves each as a PNG into the folder given as the first argument.
// Run under a virtual X server (xvfb-run); not a test.

#include "paypal/PayPal.h"
#include "support/Aufnahmehilfe.h"
#include "ui/bank/PayPalZugangView.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTest>
#include <cstdio>
#include <thread>

using namespace pq;
using test::speichere;

int main(int argc, char** argv)
{
    const auto aufnahme = test::Aufnahmehilfe::beginne(argc, argv);
    if (!aufnahme)
        return 2;
    QApplication app(argc, argv);
    const QDir& ziel = aufnahme->ziel();
    bool ok = true;

    for (const QSize groesse : { QSize(700, 520), QSize(1440, 900) }) {
        const QString masz = QStringLiteral("%1x%2").arg(groesse.width()).arg(groesse.height());
        QMainWindow fenster;
        fenster.resize(groesse);
        fenster.show();
        QTest::qWaitForWindowExposed(&fenster);

        // Empty, signature kind.
        {
            PayPalZugangView sheet(QStringLiteral("PayPal – Geschäftskonto"), std::nullopt, {}, {}, {}, &fenster);
            sheet.open();
            QTest::qWaitForWindowExposed(&sheet);
            ok &= speichere(&sheet, ziel, QStringLiteral("paypal-leer-") + masz);
        }
        // REST kind in the sandbox, refused by PayPal.
        {
            const PayPal::Zugang z { PayPal::Zugangsart::restAPI, {}, {}, {}, QStringLiteral("AbCdEf-0123456789"),
                QStringLiteral("EKx-geheim-987"), true };
            PayPalZugangView sheet(
                QStringLiteral("PayPal"), z, {}, {},
                [](const PayPal::Zugang&, std::stop_token) { throw PayPal::PayPalFehler::abrufAbgelehnt(403, {}); },
                &fenster);
            sheet.open();
            QTest::qWaitForWindowExposed(&sheet);
            sheet.modell().pruefenUndSichern();
            QTest::qWaitFor(
                [&] { return sheet.modell().pruefung().art == PayPalZugangModell::Pruefstand::Art::schlecht; });
            ok &= speichere(&sheet, ziel, QStringLiteral("paypal-rest-abgelehnt-") + masz);
        }
        // Signature kind in the sandbox while PayPal is being asked.
        {
            const PayPal::Zugang z { PayPal::Zugangsart::signatur, QStringLiteral("shop_api1.example.com"),
                QStringLiteral("QWERTZ12345"), QStringLiteral("A1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6Q7r8S9t0"), {}, {},
                true };
            PayPalZugangView sheet(
                QStringLiteral("PayPal – Privat"), z, {}, {},
                [](const PayPal::Zugang&, std::stop_token stopp) {
                    while (!stopp.stop_requested())
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                },
                &fenster);
            sheet.open();
            QTest::qWaitForWindowExposed(&sheet);
            sheet.modell().pruefenUndSichern();
            ok &= speichere(&sheet, ziel, QStringLiteral("paypal-laeuft-") + masz);
        }
    }
    return ok ? 0 : 1;
}
