/*
 * Builds the colours tab: a button that opens a colour dialog, one checkable swatch per model
 * proposal, a reset button and a note. Clicks go straight to the model, which writes the setting.
 * The tab redraws only in zeige, run on each geaendert. zeige marks the swatch whose text equals
 * the stored one, enables reset while a colour is stored, and paints the picker button in the
 * current accent.
 */
#include "ui/setup/FarbenTab.h"

#include "ui/common/Design.h"
#include "ui/setup/Formular.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pq {

namespace {

// A 22 × 22 swatch with rounded corners; its border is strong while it is the stored colour.
class Farbmuster : public QToolButton
{
public:
    Farbmuster(QString hex, QWidget* parent)
        : QToolButton(parent)
        , m_hex(std::move(hex))
    {
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
    }

    void setzeMarkiert(bool markiert)
    {
        setChecked(markiert);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter maler(this);
        maler.setRenderHint(QPainter::Antialiasing);
        QPainterPath pfad;
        pfad.addRoundedRect(QRectF(rect()), 4, 4);
        // Filling through Design::accent makes the house-colour swatch, whose text is empty,
        // follow the palette like the real accent.
        maler.fillPath(pfad, Design::accent(m_hex, palette()));
        QColor rand = palette().color(QPalette::WindowText);
        const bool markiert = isChecked();
        rand.setAlphaF(markiert ? 0.85f : 0.15f);
        // The outline is inset by half the pen width, so a 2-pixel border stays inside the
        // 22-pixel square instead of being clipped.
        const qreal breite = markiert ? 2 : 1;
        QPainterPath innen;
        innen.addRoundedRect(QRectF(rect()).adjusted(breite / 2, breite / 2, -breite / 2, -breite / 2), 4, 4);
        maler.setPen(QPen(rand, breite));
        maler.drawPath(innen);
    }

private:
    QString m_hex;
};

} // namespace

FarbenTab::FarbenTab(FarbenModell* modell, QWidget* parent)
    : QWidget(parent)
    , m_modell(modell)
{
    modell->setParent(this);
    QVBoxLayout* spalte = Formular::tabspalte(*this, false);

    auto* akzent = Formular::abschnitt(QStringLiteral("Akzentfarbe"), this);
    auto* form = new QFormLayout(akzent);
    m_waehler = new QPushButton(akzent);
    m_waehler->setObjectName(QStringLiteral("waehler"));
    m_waehler->setFixedSize(44, 22);
    m_waehler->setAccessibleName(QStringLiteral("Akzentfarbe"));
    form->addRow(QStringLiteral("Akzentfarbe:"), m_waehler);
    auto* reihe = new QHBoxLayout;
    reihe->setSpacing(8);
    for (const auto& [name, hex] : FarbenModell::vorschlaege()) {
        auto* muster = new Farbmuster(hex, akzent);
        // Checkable so that isChecked can hold the mark that setzeMarkiert gives it.
        muster->setCheckable(true);
        muster->setObjectName(QStringLiteral("muster_") + name);
        muster->setToolTip(name);
        muster->setAccessibleName(name);
        // hex is copied into the capture because the list returned by vorschlaege is a temporary.
        connect(muster, &QToolButton::clicked, modell, [modell, hex = hex] { modell->waehle(hex); });
        reihe->addWidget(muster);
        m_muster.append(muster);
    }
    reihe->addStretch();
    m_zuruecksetzen = new QPushButton(QStringLiteral("Zurücksetzen"), akzent);
    m_zuruecksetzen->setObjectName(QStringLiteral("zuruecksetzen"));
    reihe->addWidget(m_zuruecksetzen);
    form->addRow(reihe);
    spalte->addWidget(akzent);

    auto* notiz = Formular::abschnitt({}, this);
    auto* nSpalte = new QVBoxLayout(notiz);
    nSpalte->addWidget(Formular::notiz(
        QStringLiteral("Die Farbe trägt Seitenleiste, Kontokopf, Tagestrenner und das Diagramm. Die Hausfarbe wechselt "
                       "mit hellem und dunklem Erscheinungsbild; eine selbst gewählte gilt für beide."),
        notiz));
    spalte->addWidget(notiz);
    spalte->addStretch();

    connect(m_waehler, &QPushButton::clicked, this, [this] {
        // The dialog opens on the colour as the current palette resolves it, so the house colour
        // starts from its light or dark variant.
        auto* dialog = new QColorDialog(m_modell->farbe(palette()), this);
        dialog->setOption(QColorDialog::ShowAlphaChannel, false);
        dialog->setWindowModality(Qt::WindowModal);
        // Opened window-modally with open() and deleted on close, so nothing keeps it alive after
        // a choice or a cancel.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QColorDialog::colorSelected, m_modell, &FarbenModell::farbeGewaehlt);
        dialog->open();
    });
    connect(m_zuruecksetzen, &QPushButton::clicked, modell, &FarbenModell::zuruecksetzen);
    connect(modell, &FarbenModell::geaendert, this, &FarbenTab::zeige);
    zeige();
}

void FarbenTab::zeige()
{
    const auto vorschlaege = FarbenModell::vorschlaege();
    for (int i = 0; i < m_muster.size(); ++i)
        static_cast<Farbmuster*>(m_muster[i])->setzeMarkiert(m_modell->markiert(vorschlaege[i].second));
    m_zuruecksetzen->setEnabled(m_modell->zuruecksetzenAktiv());
    const QColor farbe = m_modell->farbe(palette());
    // farbe.name() yields #rrggbb, which the style sheet takes as the background.
    m_waehler->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid palette(mid); "
                                            "border-radius: 4px; }")
                                 .arg(farbe.name()));
}

} // namespace pq

#include "moc_FarbenTab.cpp"
