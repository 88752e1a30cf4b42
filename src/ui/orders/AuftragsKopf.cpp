/*
 * Builds the header of an order window: a title, and a labelled combo box for choosing the account
 * to be charged, drawn on a translucent highlight colour. Each combo entry holds the account's id
 * as its data. A choice made by the user is reported as `quelleGewaehlt` with that id, while
 * `setzeQuelle` changes the selection without any signal.
 */
#include "ui/orders/AuftragsKopf.h"

#include "ui/common/Design.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pq {

AuftragsKopf::AuftragsKopf(const QString& titel, const QList<BankAccount>& konten, const std::optional<QString>& quelle,
    const QString& beschriftung, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("auftragsKopf"));
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(16, 16, 16, 16);
    spalte->setSpacing(10);
    m_titel = new QLabel(titel, this);
    m_titel->setObjectName(QStringLiteral("auftragsTitel"));
    Design::alsTitel(*m_titel, Design::Schrift::fensterTitel);
    spalte->addWidget(m_titel);

    auto* reihe = new QHBoxLayout;
    m_beschriftung = new QLabel(beschriftung, this);
    Design::alsSekundaertext(*m_beschriftung);
    m_wahl = new QComboBox(this);
    m_wahl->setObjectName(QStringLiteral("belastetesKonto"));
    m_wahl->setAccessibleName(beschriftung);
    m_wahl->setMaximumWidth(280);
    m_wahl->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const BankAccount& k : konten)
        m_wahl->addItem(k.displayName, k.id);
    // As the label's buddy, the combo box receives focus when the label's shortcut is used.
    m_beschriftung->setBuddy(m_wahl);
    reihe->addWidget(m_beschriftung);
    reihe->addStretch(1);
    reihe->addWidget(m_wahl);
    spalte->addLayout(reihe);
    // The starting account is set before the connection exists, and silently in any case.
    setzeQuelle(quelle);
    connect(m_wahl, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            Q_EMIT quelleGewaehlt(m_wahl->itemData(index).toString());
    });
}

void AuftragsKopf::setzeQuelle(const std::optional<QString>& quelle)
{
    const QSignalBlocker still(m_wahl);
    // The signal blocker keeps the change from being reported. No source, or an id with no entry
    // (where `findData` returns -1), leaves nothing selected.
    m_wahl->setCurrentIndex(quelle ? m_wahl->findData(*quelle) : -1);
}

std::optional<QString> AuftragsKopf::quelle() const
{
    // Index -1 means no account is chosen.
    if (m_wahl->currentIndex() < 0)
        return std::nullopt;
    return m_wahl->currentData().toString();
}

void AuftragsKopf::paintEvent(QPaintEvent*)
{
    QPainter maler(this);
    QColor fill = palette().color(QPalette::Highlight);
    // The highlight colour is thinned to the `Design::headerFill` opacity before the whole area is
    // filled.
    fill.setAlphaF(Design::headerFill);
    maler.fillRect(rect(), fill);
}

} // namespace pq

#include "moc_AuftragsKopf.cpp"
