#pragma once

#include "paypal/PayPal.h"

#include <QDateTime>
#include <memory>
#include <stop_token>

namespace pq {

// The PayPal fetch of one account as the main window's fetch uses it; the program's one calls
// `PayPalAbruf::hole`, tests put a scripted one in its place. Called on a job's worker thread.
class PayPalDienst
{
public:
    virtual ~PayPalDienst() = default;

    virtual PayPalAbruf::Abruf hole(const BankAccount& konto, const PayPal::Zugang& zugang, const QDateTime& jetzt,
        const PayPal::Fortschritt& fortschritt, std::stop_token stopp)
        = 0;

    static std::shared_ptr<PayPalDienst> echt(PayPal::Umgebung umgebung = {});
};

} // namespace pq
