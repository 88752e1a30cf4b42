#include "ui/orders/DauerauftragFenster.h"

#include "model/Dauerauftragsplan.h"
#include "platform/Einstellungen.h"
#include "ui/common/AuftragsFeld.h"
#include "ui/common/BankHinweis.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Design.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/common/IbanFeld.h"
#include "ui/common/KalenderFeld.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/AuftragsKopf.h"
#include "ui/orders/Auftragszeilen.h"
#include "ui/orders/Formularbindung.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pq {
namespace dauerauftragfenster {

// Refills a picker with (text, value) entries only when they changed, so an open list stays.
void fuelle(QComboBox* wahl, const QList<std::pair<QString, int>>& eintraege, int gewaehlt)
{
    const QSignalBlocker still(wahl);
    bool gleich = wahl->count() == eintraege.size();
    for (int i = 0; gleich && i < eintraege.size(); ++i)
        gleich = wahl->itemText(i) == eintraege.at(i).first && wahl->itemData(i).toInt() == eintraege.at(i).second;
    if (!gleich) {
        wahl->clear();
        for (const auto& [text, wert] : eintraege)
            wahl->addItem(text, wert);
    }
    wahl->setCurrentIndex(wahl->findData(gewaehlt));
}

} // namespace dauerauftragfenster

DauerauftragFenster::DauerauftragFenster(Auftragsargumente argumente, QWidget* parent)
    : DauerauftragFenster(new DauerauftragModell(std::move(argumente), Einstellungen::shared()), parent)
{
}

DauerauftragFenster::DauerauftragFenster(DauerauftragModell* modell, QWidget* parent)
    : Auftragsdialog(parent)
    , m_modell(modell)
{
    setObjectName(QStringLiteral("dauerauftrag"));
    setWindowTitle(QStringLiteral("Dauerauftrag"));
    setFixedWidth(breite);
    baue();
    bindeModell(
        *m_modell, [this] { zeige(); }, m_empfaenger);
    qApp->installEventFilter(this);
}

DauerauftragFenster::~DauerauftragFenster()
{
    qApp->removeEventFilter(this);
}

void DauerauftragFenster::baue()
{
    DauerauftragModell* m = m_modell;
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    m_kopf = new AuftragsKopf(
        QStringLiteral("Dauerauftrag"), m->argumente().konten, m->quelle, QStringLiteral("Zu belastendes Konto"), this);
    connect(m_kopf, &AuftragsKopf::quelleGewaehlt, m, [m](const QString& id) {
        m->quelle = id;
        m->geaendert();
    });
    spalte->addWidget(m_kopf);

    auto* form = new QWidget(this);
    auto* formspalte = new QVBoxLayout(form);
    formspalte->setContentsMargins(16, 16, 16, 16);
    formspalte->setSpacing(14);
    QWidget* empfaenger = baueEmpfaengerKarte();
    formspalte->addWidget(empfaenger);
    formspalte->addWidget(baueWiederholung());
    formspalte->addWidget(Auftragszeilen::tanKarte(m_tan, form));
    connect(m_tan, &QComboBox::activated, m, [this, m](int index) {
        m->tanVerfahren = m_tan->itemText(index);
        m->geaendert();
    });
    // The suggestion list of the payee field lies over the cards below.
    empfaenger->raise();
    spalte->addWidget(form);

    auto* linie = new QFrame(this);
    linie->setFrameShape(QFrame::HLine);
    spalte->addWidget(linie);

    m_fuss = new AuftragsFusszeile(this);
    baueMenue();
    connect(m_fuss, &AuftragsFusszeile::speichern, m, &DauerauftragModell::speichere);
    connect(m_fuss, &AuftragsFusszeile::absenden, m, &DauerauftragModell::sende);
    connect(m_fuss, &AuftragsFusszeile::schliessen, m, &DauerauftragModell::schliesse);
    spalte->addWidget(m_fuss);

    m_vorlageSteuerung = bindeVorlagenblatt(*this, m);
}

QWidget* DauerauftragFenster::baueEmpfaengerKarte()
{
    DauerauftragModell* m = m_modell;
    auto* karte = new Karte(Design::Radius::panel, Design::cardFill, this);
    karte->setObjectName(QStringLiteral("empfaengerKarte"));
    auto* spalte = new QVBoxLayout(karte);
    spalte->setContentsMargins(16, 16, 16, 16);
    spalte->setSpacing(10);

    m_empfaenger = bindeEmpfaenger(m);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Empfänger"), m_empfaenger, karte));

    m_iban = bindeIban(m);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("IBAN"), m_iban, karte));

    QWidget* bicZeile = Auftragszeilen::bic(m_bic, m_bankHinweis);
    connect(m_bic, &QLineEdit::textEdited, m, [m](const QString& text) {
        m->bic = text;
        m->geaendert();
    });
    spalte->addWidget(new AuftragsFeld(QStringLiteral("BIC"), bicZeile, karte));

    QWidget* betragZeile = Auftragszeilen::betrag(m_betrag);
    connect(m_betrag, &QLineEdit::textEdited, m, [m](const QString& text) {
        m->betrag = text;
        m->geaendert();
    });
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Betrag"), betragZeile, karte));

    QWidget* zweck = Auftragszeilen::zweck(m_zweck, 70, m_zaehler);
    bindeZweck(m_zweck, m);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Verwendungszweck"), zweck, karte));
    return karte;
}

QWidget* DauerauftragFenster::baueWiederholung()
{
    DauerauftragModell* m = m_modell;
    auto* karte = new Karte(Design::Radius::panel, Design::cardFill, this);
    karte->setObjectName(QStringLiteral("wiederholungKarte"));
    auto* spalte = new QVBoxLayout(karte);
    spalte->setContentsMargins(16, 16, 16, 16);
    spalte->setSpacing(10);

    auto* wiederholung = new QWidget;
    auto* reihe = new QHBoxLayout(wiederholung);
    reihe->setContentsMargins(0, 0, 0, 0);
    reihe->setSpacing(10);
    m_rhythmus = new QComboBox(wiederholung);
    m_rhythmus->setObjectName(QStringLiteral("rhythmus"));
    m_rhythmus->setAccessibleName(QStringLiteral("Wiederholung"));
    m_rhythmus->setFixedWidth(170);
    connect(m_rhythmus, &QComboBox::activated, m,
        [this, m](int index) { m->waehleRhythmus(Zahlungsauftrag::Rhythmus(m_rhythmus->itemData(index).toInt())); });
    m_tag = new QComboBox(wiederholung);
    m_tag->setObjectName(QStringLiteral("ausfuehrungstag"));
    m_tag->setAccessibleName(QStringLiteral("Ausführungstag"));
    m_tag->setFixedWidth(130);
    connect(m_tag, &QComboBox::activated, m, [this, m](int index) { m->waehleTag(m_tag->itemData(index).toInt()); });
    reihe->addWidget(m_rhythmus);
    reihe->addWidget(m_tag);
    reihe->addStretch(1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Wiederholung"), wiederholung, karte));

    auto* ersteZeile = new QWidget;
    auto* ersteReihe = new QHBoxLayout(ersteZeile);
    ersteReihe->setContentsMargins(0, 0, 0, 0);
    m_erste = new KalenderFeld(
        m->ersteAusfuehrung, QStringLiteral("Erste Ausführung wählen \u2013 mit Kalenderwochen"), ersteZeile);
    m_erste->setObjectName(QStringLiteral("ersteAusfuehrung"));
    connect(m_erste, &KalenderFeld::datumGeaendert, m, [m](const QDateTime& tag) {
        m->ersteAusfuehrung = tag;
        m->geaendert();
    });
    ersteReihe->addWidget(m_erste);
    ersteReihe->addStretch(1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Erste Ausführung"), ersteZeile, karte));

    auto* letzteZeile = new QWidget;
    auto* letzteReihe = new QHBoxLayout(letzteZeile);
    letzteReihe->setContentsMargins(0, 0, 0, 0);
    letzteReihe->setSpacing(10);
    m_unbegrenzt = new QCheckBox(QStringLiteral("unbegrenzt"), letzteZeile);
    m_unbegrenzt->setObjectName(QStringLiteral("unbegrenzt"));
    connect(m_unbegrenzt, &QCheckBox::toggled, m, [m](bool an) {
        if (m->unbegrenzt == an)
            return;
        m->unbegrenzt = an;
        m->geaendert();
    });
    m_letzte = new KalenderFeld(m->letzteAusfuehrung, QStringLiteral("Letzte Ausführung wählen"), letzteZeile);
    m_letzte->setObjectName(QStringLiteral("letzteAusfuehrung"));
    connect(m_letzte, &KalenderFeld::datumGeaendert, m, [m](const QDateTime& tag) {
        m->letzteAusfuehrung = tag;
        m->geaendert();
    });
    letzteReihe->addWidget(m_unbegrenzt);
    letzteReihe->addWidget(m_letzte);
    letzteReihe->addStretch(1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Letzte Ausführung"), letzteZeile, karte));
    return karte;
}

void DauerauftragFenster::baueMenue()
{
    DauerauftragModell* m = m_modell;
    QMenu* menue = m_fuss->zahnrad();
    if (!m->hatVorlage()) {
        m_geplant = menue->addAction(QStringLiteral("Unter \u201EGeplant\u201C speichern"));
        m_geplant->setCheckable(true);
        connect(m_geplant, &QAction::toggled, m, [m](bool an) {
            m->inGeplant = an;
            m->geaendert();
        });
    }
    m_vorlageEintrag = bindeVorlagenEintrag(*menue, m);
}

void DauerauftragFenster::zeige()
{
    const DauerauftragModell& m = *m_modell;
    m_kopf->setzeQuelle(m.quelle);
    m_empfaenger->setzeName(m.empfaenger);
    Auftragszeilen::setzeText(m_iban, m.iban);
    Auftragszeilen::setzeText(m_bic, m.bic);
    m_bankHinweis->setzeIban(m.iban);
    Auftragszeilen::setzeText(m_betrag, m.betrag);
    if (m_zweck->toPlainText() != m.zweck) {
        const QSignalBlocker still(m_zweck);
        m_zweck->setPlainText(m.zweck);
    }
    QList<std::pair<QString, int>> rhythmen;
    for (const Zahlungsauftrag::Rhythmus r : m.rhythmen())
        rhythmen.append({ titel(r), int(r) });
    dauerauftragfenster::fuelle(m_rhythmus, rhythmen, int(m.rhythmus));
    m_rhythmus->setToolTip(m.rhythmusHilfe());
    QList<std::pair<QString, int>> tage;
    for (const int t : m.tage())
        tage.append({ Dauerauftragsplan::tagTitel(t), t });
    dauerauftragfenster::fuelle(m_tag, tage, m.ausfuehrungstag);
    m_tag->setToolTip(m.tagHilfe());
    m_tag->setVisible(m.mitTag());
    if (m_erste->datum() != m.ersteAusfuehrung)
        m_erste->setzeDatum(m.ersteAusfuehrung);
    {
        const QSignalBlocker still(m_unbegrenzt);
        m_unbegrenzt->setChecked(m.unbegrenzt);
    }
    if (m_letzte->datum() != m.letzteAusfuehrung)
        m_letzte->setzeDatum(m.letzteAusfuehrung);
    m_letzte->setVisible(!m.unbegrenzt);
    Auftragszeilen::zeigeTan(*m_tan, m.tanVerfahren);
    if (m_vorlageEintrag)
        m_vorlageEintrag->setEnabled(m.vollstaendig());
    if (m_geplant) {
        const QSignalBlocker still(m_geplant);
        m_geplant->setChecked(m.inGeplant);
    }
    Auftragszeilen::zeigeZaehler(*m_zaehler,
        { { QStringLiteral("Verwendungszweck"), m.zweckLaenge() }, { QStringLiteral("Empfänger"), m.nameLaenge() } });
    m_fuss->setze(m.fusszeile());
    setzeReturnKnopf(m.nurSpeichern() ? m_fuss->rechterKnopf() : nullptr);
}

QDialog* DauerauftragFenster::vorlagenBlatt() const
{
    return m_vorlageSteuerung->dialog();
}

bool DauerauftragFenster::eventFilter(QObject* objekt, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_empfaenger->offen()) {
        auto* w = qobject_cast<QWidget*>(objekt);
        if (w && w->window() == this && !m_empfaenger->inListe(w))
            m_empfaenger->setzeOffen(false);
    }
    return Auftragsdialog::eventFilter(objekt, event);
}

void DauerauftragFenster::escape()
{
    m_modell->schliesse();
}

} // namespace pq

#include "moc_DauerauftragFenster.cpp"
