/*
 * Computes the hint for an IBAN with the static zeile() and shows it as an icon and a text label.
 * zeige() runs again whenever the IBAN or the directory source changes, and it asks the source for
 * the directory anew on each run. The text label uses the secondary colour for every kind except a
 * bank match.
 */
#include "ui/common/BankHinweis.h"

#include "model/IBAN.h"
#include "model/Lokalisierung.h"
#include "ui/common/Design.h"
#include "ui/common/Symbolbild.h"

#include <QHBoxLayout>
#include <QLabel>

namespace pq {

std::optional<BankHinweis::Zeile> BankHinweis::zeile(
    const QString& iban, const BankDirectory& verzeichnis, const QString& gebietsschema)
{
    if (iban.isEmpty())
        return std::nullopt;
    // The checks run in order: a bank found in the directory wins. After that, a valid IBAN whose
    // country code is not DE is named by its country (plus the SEPA note), any other valid IBAN
    // reports a bank missing from the list, and everything else counts as not valid yet.
    if (const auto bank = verzeichnis.bankAus(iban))
        return Zeile { Art::bank, QStringLiteral("checkmark.circle.fill"),
            bank->name + QStringLiteral(", ") + bank->city };
    const bool gueltig = IBAN::isValid(iban);
    if (gueltig) {
        // An empty gebietsschema falls back to Lokalisierung::gebietsschema() for the language of
        // the country name.
        const QString ort = gebietsschema.isEmpty() ? Lokalisierung::gebietsschema() : gebietsschema;
        const auto land = IBAN::landName(iban, QLocale(ort));
        if (land && IBAN::laendercode(iban) != QStringLiteral("DE")) {
            QString text = *land;
            if (IBAN::istSepa(iban))
                text += QStringLiteral(" \u2013 SEPA-Raum");
            return Zeile { Art::land, QStringLiteral("globe"), text };
        }
        return Zeile { Art::unbekannt, QStringLiteral("info.circle"),
            QStringLiteral("Gültige IBAN, Bank nicht in der Liste") };
    }
    return Zeile { Art::ungueltig, QStringLiteral("exclamationmark.triangle"),
        QStringLiteral("Noch keine gültige IBAN") };
}

BankHinweis::BankHinweis(const QString& iban, QWidget* parent)
    : QWidget(parent)
    , m_iban(iban)
    , m_quelle([] { return BankDirectory::shared(); })
{
    setObjectName(QStringLiteral("bankHinweis"));
    auto* reihe = new QHBoxLayout(this);
    reihe->setContentsMargins(0, 0, 0, 0);
    reihe->setSpacing(5);
    m_symbol = new QLabel(this);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    Design::alsHinweis(*m_text);
    reihe->addWidget(m_symbol);
    reihe->addWidget(m_text, 1);
    zeige();
}

void BankHinweis::setzeVerzeichnis(std::function<BankDirectory()> quelle)
{
    m_quelle = std::move(quelle);
    zeige();
}

void BankHinweis::setzeIban(const QString& iban)
{
    if (iban == m_iban)
        return;
    m_iban = iban;
    zeige();
}

void BankHinweis::zeige()
{
    // Without a source, a default-constructed directory is looked up instead.
    m_zeile = zeile(m_iban, m_quelle ? m_quelle() : BankDirectory {});
    m_symbol->setVisible(m_zeile.has_value());
    m_text->setVisible(m_zeile.has_value());
    // For an empty IBAN, both labels are hidden and the old text is cleared.
    if (!m_zeile) {
        m_text->clear();
        return;
    }
    m_text->setText(m_zeile->text);
    const bool bank = m_zeile->art == Art::bank;
    QPalette p = palette();
    // Only a bank match keeps the normal text colour and a success-coloured icon; every other kind
    // shows text and icon in the secondary colour.
    p.setColor(QPalette::WindowText, bank ? palette().color(QPalette::WindowText) : Design::sekundaerText(*this));
    m_text->setPalette(p);
    m_symbol->setPixmap(
        Symbolbild::pixmap(m_zeile->symbol, 13, bank ? Design::erfolgText(*this) : Design::sekundaerText(*this)));
}

} // namespace pq

#include "moc_BankHinweis.cpp"
