#pragma once

#include "model/BankAccount.h"

#include <QList>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;

namespace pq {

// The header strip of an order window: the title, and the picker of the account to debit
// (one entry per account, labelled with its display name, in the given order; no entry stands
// for no account). Only a choice of the user writes the account id out, through `quelleGewaehlt`.
class AuftragsKopf : public QWidget
{
    Q_OBJECT

public:
    AuftragsKopf(const QString& titel, const QList<BankAccount>& konten, const std::optional<QString>& quelle,
        const QString& beschriftung = QStringLiteral("Zu belastendes Konto"), QWidget* parent = nullptr);

    // Shows the account of that id as chosen; none, or an id not offered, shows no choice.
    void setzeQuelle(const std::optional<QString>& quelle);
    std::optional<QString> quelle() const;

    QLabel* titelfeld() const { return m_titel; }
    QLabel* beschriftung() const { return m_beschriftung; }
    QComboBox* kontenwahl() const { return m_wahl; }

Q_SIGNALS:
    void quelleGewaehlt(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_titel;
    QLabel* m_beschriftung;
    QComboBox* m_wahl;
};

} // namespace pq
