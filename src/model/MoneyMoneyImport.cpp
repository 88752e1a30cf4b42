#include "model/MoneyMoneyImport.h"

#include "model/BankDirectory.h"
#include "model/IBAN.h"

namespace pq::MoneyMoneyImport {

BankAccount neuesKonto(const QString& name, const QString& iban, const QList<Posting>& umsaetze,
    const std::optional<Decimal>& kontostand, bool offline)
{
    const QString normalisiert = IBAN::normalized(iban);
    const QString bankCode = IBAN::germanBankCode(normalisiert).value_or(QStringLiteral("0"));
    BankAccount konto = BankAccount::neu(bankCode, normalisiert.isEmpty() ? name : normalisiert, name);
    if (const std::optional<BankInfo> bank = BankDirectory::shared().bank(bankCode)) {
        konto.productName = bank->name;
        konto.bic = bank->bic;
    }
    if (!normalisiert.isEmpty())
        konto.iban = IBAN::formatted(normalisiert);
    konto.balance = kontostand.value_or(Decimal());
    if (!umsaetze.isEmpty())
        konto.currencyCode = umsaetze.first().currencyCode;
    if (offline)
        konto.offline = true;
    konto.postings = umsaetze;
    return konto;
}

} // namespace pq::MoneyMoneyImport
