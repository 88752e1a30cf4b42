#include "app/Bankdienst.h"

namespace pq {
namespace {

class EchterBankdienst final : public Bankdienst
{
public:
    explicit EchterBankdienst(FinTSDienst::Umgebung umgebung)
        : m_umgebung(std::move(umgebung))
    {
    }

    FinTSDienst::Abruf abrufen(const QList<BankAccount>&, FinTSFreigabe*, const Fortschritt&, const BeimKonto&,
        std::stop_token) override
    {
        return {};
    }
    FinTSDienst::Erteilt erteile(
        const Zahlungsauftrag&, const BankAccount&, FinTSFreigabe*, const Fortschritt&, std::stop_token) override
    {
        return {};
    }
    FinTSDienst::Erteilt loesche(
        const Zahlungsauftrag&, const BankAccount&, FinTSFreigabe*, const Fortschritt&, std::stop_token) override
    {
        return {};
    }
    FinTSDienst::Erteilt aendere(const Zahlungsauftrag&, const Zahlungsauftrag&, const BankAccount&, FinTSFreigabe*,
        const Fortschritt&, std::stop_token) override
    {
        return {};
    }

private:
    const FinTSDienst::Umgebung m_umgebung;
};

} // namespace

std::shared_ptr<Bankdienst> Bankdienst::echt(FinTSDienst::Umgebung umgebung)
{
    return std::make_shared<EchterBankdienst>(std::move(umgebung));
}

} // namespace pq
