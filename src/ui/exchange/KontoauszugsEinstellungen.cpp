/*
 * A dialog with one row per account: its name, a status line and a switch for fetching PDF
 * statements. `m_konten` and `m_zeileninhalt` run in parallel, index i of both meaning the same
 * account. A click on a switch first resets every switch to the held accounts and then reports the
 * wish through `m_setze`. The caller hands the changed accounts back through `setzeKonten`, which
 * updates values in place when ids and order match and rebuilds the rows otherwise. Both "Fertig"
 * and Escape go through `m_schliessen`.
 */
#include "ui/exchange/KontoauszugsEinstellungen.h"

#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace pq {

KontoauszugsEinstellungen::KontoauszugsEinstellungen(
    const QList<BankAccount>& konten, Setze setze, std::function<void()> schliessen, QWidget* parent)
    : QDialog(parent)
    , m_konten(konten)
    , m_setze(std::move(setze))
    , m_schliessen(std::move(schliessen))
{
    setWindowTitle(QStringLiteral("Einstellungen für Kontoauszüge"));
    // The fixed width keeps the status lines wrapping at one width; the later `resize` changes
    // only the height.
    setFixedWidth(520);
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);

    auto* kopf = new QVBoxLayout;
    kopf->setContentsMargins(20, 20, 20, 20);
    kopf->setSpacing(6);
    auto* titel = new QLabel(QStringLiteral("Einstellungen für Kontoauszüge"), this);
    titel->setObjectName(QStringLiteral("titel"));
    Design::alsTitel(*titel, Design::Schrift::blattTitel);
    kopf->addWidget(titel);
    auto* erklaerung = new Fliesstext(QStringLiteral(
        "Die Bank gibt jeden Kontoauszug <b>nur einmal</b> heraus und merkt ihn sich danach als abgeholt – wie "
        "der Drucker in der Filiale. Holt Pennyquill ihn, finden Sie ihn dort nicht mehr."), this);
    erklaerung->setObjectName(QStringLiteral("erklaerung"));
    erklaerung->setTextFormat(Qt::RichText);
    Design::alsSekundaertext(*erklaerung);
    kopf->addWidget(erklaerung);
    haupt->addLayout(kopf);
    haupt->addWidget(Design::trennlinie(this));

    auto* bereich = new QScrollArea(this);
    bereich->setObjectName(QStringLiteral("liste"));
    bereich->setWidgetResizable(true);
    bereich->setFrameShape(QFrame::NoFrame);
    bereich->setMinimumHeight(220);
    bereich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_liste = new QWidget(bereich);
    m_zeilen = new QVBoxLayout(m_liste);
    m_zeilen->setContentsMargins(20, 4, 20, 4);
    m_zeilen->setSpacing(0);
    bereich->setWidget(m_liste);
    haupt->addWidget(bereich, 1);
    haupt->addWidget(Design::trennlinie(this));

    auto* fuss = new QHBoxLayout;
    fuss->setContentsMargins(16, 16, 16, 16);
    fuss->setSpacing(8);
    fuss->addStretch(1);
    auto* fertig = new QPushButton(QStringLiteral("Fertig"), this);
    fertig->setObjectName(QStringLiteral("fertig"));
    // As default button, Return triggers "Fertig".
    fertig->setDefault(true);
    fertig->setAutoDefault(true);
    connect(fertig, &QPushButton::clicked, this, [this] {
        if (m_schliessen)
            m_schliessen();
    });
    fuss->addWidget(fertig);
    haupt->addLayout(fuss);

    // The rows need `m_liste` and `m_zeilen`, which exist only from here on.
    baueZeilen();
    resize(520, 440);
}

QString KontoauszugsEinstellungen::status(const BankAccount& konto)
{
    // Offline accounts are checked first, whatever their flag says. An unset flag counts as off.
    if (!konto.istAbrufbar())
        return QStringLiteral("Offline-Konto – es wird mit keiner Bank gesprochen.");
    if (konto.holeKontoauszuege.value_or(false))
        return QStringLiteral("Wird beim Abruf mitgeholt.");
    return QStringLiteral("Der Abruf von PDF-Kontoauszügen kann eingeschaltet werden.");
}

void KontoauszugsEinstellungen::setzeKonten(const QList<BankAccount>& konten)
{
    // An identical list changes nothing.
    if (konten == m_konten)
        return;
    // The four-iterator form also compares lengths, so an added, removed or reordered account
    // forces a rebuild.
    const bool gleicheZeilen = std::equal(konten.cbegin(), konten.cend(), m_konten.cbegin(), m_konten.cend(),
        [](const BankAccount& a, const BankAccount& b) { return a.id == b.id; });
    m_konten = konten;
    if (gleicheZeilen)
        zeigeWerte();
    else
        baueZeilen();
}

void KontoauszugsEinstellungen::zeigeWerte()
{
    // Bounded by both lists, so a size mismatch never reads past either.
    for (qsizetype i = 0; i < m_konten.size() && i < m_zeileninhalt.size(); ++i) {
        const BankAccount& konto = m_konten[i];
        const Zeileninhalt& z = m_zeileninhalt[i];
        z.name->setText(konto.displayName);
        z.status->setText(status(konto));
        z.schalter->setChecked(konto.holeKontoauszuege.value_or(false));
        // An offline account's switch shows its stored flag but cannot be changed.
        z.schalter->setEnabled(konto.istAbrufbar());
    }
}

void KontoauszugsEinstellungen::baueZeilen()
{
    // Rows go later: a switch's own click may have brought the new list.
    while (QLayoutItem* item = m_zeilen->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The stored pointers would otherwise point to rows awaiting deletion.
    m_zeileninhalt.clear();
    for (const BankAccount& konto : m_konten) {
        auto* zeile = new QWidget(m_liste);
        zeile->setObjectName(QStringLiteral("zeile:") + konto.id);
        auto* h = new QHBoxLayout(zeile);
        h->setContentsMargins(0, 4, 0, 4);
        auto* spalte = new QVBoxLayout;
        spalte->setSpacing(2);
        auto* name = new QLabel(zeile);
        name->setTextFormat(Qt::PlainText);
        spalte->addWidget(name);
        auto* text = new Fliesstext(QString(), zeile);
        text->setObjectName(QStringLiteral("status"));
        text->setTextFormat(Qt::PlainText);
        Design::alsBeschriftung(*text);
        Design::alsSekundaertext(*text);
        spalte->addWidget(text);
        h->addLayout(spalte, 1);
        auto* schalter = new QCheckBox(zeile);
        schalter->setObjectName(QStringLiteral("schalter:") + konto.id);
        schalter->setAccessibleName(QStringLiteral("Kontoauszüge holen für ") + konto.displayName);
        h->addWidget(schalter, 0, Qt::AlignTop);
        // The id is copied, so the handler does not refer to the loop's account.
        const QString id = konto.id;
        connect(schalter, &QCheckBox::clicked, this, [this, id](bool wert) {
            // The switch shows what the store holds: back to the account's value until the
            // changed account comes in through `setzeKonten`.
            zeigeWerte();
            // The switch is reset before reporting, so it shows the stored value until
            // `setzeKonten` brings in the changed account.
            if (m_setze)
                m_setze(id, wert);
        });
        m_zeilen->addWidget(zeile);
        m_zeileninhalt.append({ name, text, schalter });
    }
    // The stretch keeps rows at the top; the next rebuild removes it with the rows.
    m_zeilen->addStretch(1);
    zeigeWerte();
}

void KontoauszugsEinstellungen::reject()
{
    // Escape closes like "Fertig": the sheet has nothing to cancel.
    if (m_schliessen)
        m_schliessen();
    else
        QDialog::reject();
}

} // namespace pq

#include "moc_KontoauszugsEinstellungen.cpp"
