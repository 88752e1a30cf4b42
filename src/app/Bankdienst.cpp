/*
 * Provides the program's Bankdienst: each of the four operations forwards to the matching
 * FinTSDienst function with the environment and product data held since construction. The product
 * pairs the FinTS registration from AppConfig with the program version, both read once when the
 * service is made. Callers get it through echt as a shared pointer to the base.
 */
#include "app/Bankdienst.h"

#include "app/AppConfig.h"

namespace pq {
namespace {

// The FinTS service with the program's registration; each call opens and ends its own dialog.
class EchterBankdienst final : public Bankdienst
{
public:
    explicit EchterBankdienst(FinTSDienst::Umgebung umgebung)
        : m_umgebung(std::move(umgebung))
        , m_produkt { AppConfig::fintsProductID(), AppConfig::fassung() }
    {
    }

    FinTSDienst::Abruf abrufen(const QList<BankAccount>& konten, std::shared_ptr<FinTSFreigabe> freigabe,
        const Fortschritt& fortschritt, const BeimKonto& beimKonto, std::stop_token stopp) override
    {
        return FinTSDienst::abrufen(
            konten, 90, m_produkt, std::move(freigabe), fortschritt, beimKonto, std::move(stopp), m_umgebung);
    }
    FinTSDienst::Erteilt erteile(const Zahlungsauftrag& auftrag, const BankAccount& von,
        std::shared_ptr<FinTSFreigabe> freigabe, const Fortschritt& fortschritt, std::stop_token stopp,
        std::stop_token ende) override
    {
        // stopp and ende go to different parameter positions; the environment sits between them in
        // this call, unlike in the interface.
        return FinTSDienst::erteile(
            auftrag, von, m_produkt, std::move(freigabe), fortschritt, std::move(stopp), m_umgebung, std::move(ende));
    }
    FinTSDienst::Erteilt loesche(const Zahlungsauftrag& auftrag, const BankAccount& von,
        std::shared_ptr<FinTSFreigabe> freigabe, const Fortschritt& fortschritt, std::stop_token stopp,
        std::stop_token ende) override
    {
        // loesche and aendere take an extra optional argument in FinTSDienst; this service always
        // passes no value there.
        return FinTSDienst::loesche(auftrag, von, std::nullopt, m_produkt, std::move(freigabe), fortschritt,
            std::move(stopp), m_umgebung, std::move(ende));
    }
    FinTSDienst::Erteilt aendere(const Zahlungsauftrag& neu, const Zahlungsauftrag& bisher, const BankAccount& von,
        std::shared_ptr<FinTSFreigabe> freigabe, const Fortschritt& fortschritt, std::stop_token stopp,
        std::stop_token ende) override
    {
        return FinTSDienst::aendere(neu, bisher, von, std::nullopt, m_produkt, std::move(freigabe), fortschritt,
            std::move(stopp), m_umgebung, std::move(ende));
    }

private:
    const FinTSDienst::Umgebung m_umgebung;
    const FinTSDienst::Produkt m_produkt;
};

} // namespace

std::shared_ptr<Bankdienst> Bankdienst::echt(FinTSDienst::Umgebung umgebung)
{
    // The concrete type stays inside this file; callers see only the Bankdienst interface.
    return std::make_shared<EchterBankdienst>(std::move(umgebung));
}

} // namespace pq
