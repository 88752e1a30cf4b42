#pragma once

#include "model/BankDirectory.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace pq {

// The line beside or under an IBAN field: which bank or country the IBAN typed so far belongs
// to, or that it is not valid yet. Nothing for an empty field.
class BankHinweis : public QWidget
{
    Q_OBJECT

public:
    enum class Art { bank, land, ungueltig, unbekannt };
    struct Zeile
    {
        Art art = Art::ungueltig;
        QString symbol;
        QString text;
        bool operator==(const Zeile&) const = default;
    };

    // The line for `iban` as typed, looked up in `verzeichnis`, countries named in `gebietsschema`
    // (empty: the current one); absent for the empty text.
    static std::optional<Zeile> zeile(
        const QString& iban, const BankDirectory& verzeichnis, const QString& gebietsschema = {});

    // Looks banks up in the shared bank directory at every change, unless given another source.
    explicit BankHinweis(const QString& iban = {}, QWidget* parent = nullptr);

    void setzeVerzeichnis(std::function<BankDirectory()> quelle);
    void setzeIban(const QString& iban);
    const std::optional<Zeile>& angezeigt() const { return m_zeile; }
    QLabel* textfeld() const { return m_text; }

private:
    void zeige();

    QString m_iban;
    std::function<BankDirectory()> m_quelle;
    std::optional<Zeile> m_zeile;
    QLabel* m_symbol;
    QLabel* m_text;
};

} // namespace pq
