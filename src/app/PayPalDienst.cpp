/*
 * Supplies the program's PayPal fetch: a hidden implementation keeps one `PayPal::Umgebung` and
 * hands every call, with its stop token, to `PayPalAbruf::hole`.
 */
#include "app/PayPalDienst.h"

namespace pq {
namespace {

class EchterPayPalDienst final : public PayPalDienst
{
public:
    explicit EchterPayPalDienst(PayPal::Umgebung umgebung)
        : m_umgebung(std::move(umgebung))
    {
    }

    PayPalAbruf::Abruf hole(const BankAccount& konto, const PayPal::Zugang& zugang, const QDateTime& jetzt,
        const PayPal::Fortschritt& fortschritt, std::stop_token stopp) override
    {
        return PayPalAbruf::hole(konto, zugang, jetzt, fortschritt, std::move(stopp), m_umgebung);
    }

private:
    const PayPal::Umgebung m_umgebung;
};

} // namespace

std::shared_ptr<PayPalDienst> PayPalDienst::echt(PayPal::Umgebung umgebung)
{
    // Returned as a pointer to the base, so callers see only `PayPalDienst`.
    return std::make_shared<EchterPayPalDienst>(std::move(umgebung));
}

} // namespace pq
